// The command line's refusals, read by the parser itself: no program started.
#include "odds/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

struct TRefusal {
  std::vector<std::string> Arguments;
  std::string Message;
};

const TRefusal kRefusals[] = {
    {{"--bogus"}, "unknown option '--bogus'"},
    {{"-x"}, "unknown option '-x'"},
    {{"--bogus=1"}, "option '--bogus' takes no value"},
    {{"--quiet=yes"}, "option '--quiet' takes no value"},
    {{"--help=1"}, "option '--help' takes no value"},
    {{"--simulate"}, "option '--simulate' needs a value"},
    {{"--simulate", "0"}, "--simulate takes a number from 1 to 1000000000, not '0'"},
    {{"--simulate=1000000001"}, "--simulate takes a number from 1 to 1000000000, not '1000000001'"},
    {{"--simulate", "+5"}, "--simulate takes a number from 1 to 1000000000, not '+5'"},
    {{"--seed", "4294967296"}, "--seed takes a number from 0 to 4294967295, not '4294967296'"},
    {{"--seed", "99999999999999999999"}, "--seed takes a number from 0 to 4294967295, not '99999999999999999999'"},
    {{"--threads", "0"}, "--threads takes a number from 1 to 1024, not '0'"},
    {{"--threads", "1025"}, "--threads takes a number from 1 to 1024, not '1025'"},
    {{"--format", "xml"}, "--format takes table, csv or json, not 'xml'"},
    {{"--picture", "odds.gif"}, "--picture takes a file name ending in .png, .svg or .pdf, not 'odds.gif'"},
    {{"--entry", ""}, "--entry takes the name of an entry's file"},
    {{"--bracket", "best", "--picture", "b.pdf", "--paper", "a3"}, "--paper takes a4 or letter, not 'a3'"},
    {{"--bracket", "worst"}, "--bracket takes likely, best or win, not 'worst'"},
    {{"--results", ""}, "--results takes the name of a results file"},
    {{"--pool", ""}, "--pool takes the name of an entry's file or a folder of entries, and this name is empty"},
    {{"--bracket", "best", "--scoring", "1,2,4,8,16"},
     "--scoring takes six numbers of at least 0 separated by commas, such as 1,2,4,8,16,32, not '1,2,4,8,16'"},
    {{"--bracket", "best", "--scoring", "1,2,4,8,16,1e999"},
     "--scoring: 1e999 is out of the range of numbers the program can hold: write 0, or a number from 4.9e-324 to "
     "1.7e308"},
    {{"--bracket", "best", "--scoring", "1e308,1e308,0,0,0,0"},
     "--scoring: a bracket with every pick right would score too many points to count: '1e308,1e308,0,0,0,0'"},
    {{"a.txt", "b.txt"}, "more than one lineup file: 'b.txt'"},
    {{"--", "a.txt", "--quiet"}, "more than one lineup file: '--quiet'"},
    {{"--seed", "5"}, "--seed needs --simulate"},
    {{"--threads", "2"}, "--threads needs --simulate"},
    {{"--pool", "p", "--bracket", "likely"}, "--pool does not go with --bracket"},
    {{"--pool", "p", "--picture", "odds.png"}, "--pool does not go with --picture"},
    {{"--scoring", "1,2,4,8,16,32"}, "--scoring needs --bracket, --pool or --entry"},
    {{"--bracket", "likely", "--simulate", "10"}, "--simulate does not go with --bracket"},
    // A bracket on paper: a .pdf is a bracket's, an entry is drawn, one bracket a picture.
    {{"--picture", "odds.pdf"},
     "--picture: a .pdf is drawn of a bracket, with --bracket or --entry; the chances are a .png or .svg"},
    {{"--entry", "me.csv"}, "--entry needs --picture"},
    {{"--entry", "me.csv", "--bracket", "best", "--picture", "b.pdf"}, "--entry does not go with --bracket"},
    {{"--entry", "me.csv", "--pool", "p", "--picture", "b.pdf"}, "--entry does not go with --pool"},
    {{"--entry", "me.csv", "--simulate", "10", "--picture", "b.pdf"}, "--entry does not go with --simulate"},
    {{"--bracket", "best", "--picture", "b.png", "--paper", "a4"}, "--paper needs a .pdf --picture"},
    {{"--exact"}, "--exact needs --pool"},
    {{"--pool", "p", "--exact", "--simulate", "10"}, "--exact does not go with --simulate"},
    {{"--no-results", "--results", "r.csv"}, "--no-results does not go with --results"},
    {{"--no-results=1"}, "option '--no-results' takes no value"},
    {{"--no-forecast", "--forecast", "f.csv"}, "--no-forecast does not go with --forecast"},
    {{"--forecast="}, "--forecast takes the name of a forecast file"},
    // A pool's points are counted in whole steps of its scoring.
    {{"--pool", "p", "--scoring", "1,2,4,8,16,0.1234567"},
     "--scoring: round 6's points, 0.1234567, have more than 6 decimals"},
    {{"--bracket", "win", "--pool-size", "1"}, "--pool-size takes a number from 2 to 1000000, not '1'"},
    {{"--bracket", "win", "--pool-size", "1000001"}, "--pool-size takes a number from 2 to 1000000, not '1000001'"},
    {{"--bracket", "win", "--pool-size", "10", "--entries", "0"}, "--entries takes a number from 1 to 10, not '0'"},
    {{"--bracket", "win", "--pool-size", "100", "--entries", "11"}, "--entries takes a number from 1 to 10, not '11'"},
    {{"--bracket", "win", "--pool-size", "3", "--entries", "3"}, "--entries must be below --pool-size: 3 of a pool of 3"},
    {{"--bracket", "win", "--pool-size", "10", "--field", ""},
     "--field takes favourites, model or the name of a shares file"},
    {{"--bracket", "win"}, "--bracket win needs --pool-size"},
    {{"--bracket", "best", "--pool-size", "10"}, "--pool-size needs --bracket win"},
    {{"--field", "model"}, "--field needs --bracket win"},
    {{"--entries", "2"}, "--entries needs --bracket win"},
    {{"--pool", "p", "--bracket", "win", "--pool-size", "10"}, "--pool does not go with --bracket"},
    {{"--bracket", "win", "--pool-size", "10", "--simulate", "10"}, "--simulate does not go with --bracket"},
    {{"--bracket", "win", "--pool-size", "10", "--entries", "2", "--picture", "b.pdf"},
     "--picture draws one bracket: not with --entries above 1"},
    // A pool's prizes, rooting guide and paths to first place.
    {{"--pool", "p", "--payout", "60,-30"},
     "--payout takes the prizes of 1st, 2nd, 3rd ... place, numbers of at least 0 separated by commas, such as "
     "60,30,10, not '60,-30'"},
    {{"--pool", "p", "--payout", "60,,10"},
     "--payout takes the prizes of 1st, 2nd, 3rd ... place, numbers of at least 0 separated by commas, such as "
     "60,30,10, not '60,,10'"},
    {{"--pool", "p", "--payout", "sixty"},
     "--payout takes the prizes of 1st, 2nd, 3rd ... place, numbers of at least 0 separated by commas, such as "
     "60,30,10, not 'sixty'"},
    {{"--pool", "p", "--payout", "0,0.0,0e5"}, "--payout: every prize is 0, in '0,0.0,0e5'"},
    {{"--pool", "p", "--payout", "1e308,1e308"},
     "--payout: the prizes add up to more than the program can hold, in '1e308,1e308'"},
    {{"--payout", "60,30,10"}, "--payout needs --pool"},
    {{"--rooting"}, "--rooting needs --pool"},
    {{"--paths", "Ann"}, "--paths needs --pool"},
    {{"--pool", "p", "--paths", ""}, "--paths takes the name of an entry of the pool"},
    {{"--pool", "p", "--rooting", "--paths", "Ann"}, "--paths does not go with --rooting"},
    {{"--pool", "p", "--rooting", "--payout", "1"}, "--payout does not go with --rooting"},
    {{"--pool", "p", "--paths", "Ann", "--simulate", "10"},
     "--paths does not go with --simulate: paths are worked out exactly only"},
};

TEST(OptionsTest, RefusalsAreUsageErrorsWithTheirMessage) {
  for (const TRefusal& refusal : kRefusals) {
    const TParsedArguments parsed = ParseArguments(refusal.Arguments);
    const auto* error = std::get_if<TUsageError>(&parsed);
    ASSERT_NE(error, nullptr) << refusal.Message;
    EXPECT_EQ(error->Message, refusal.Message);
  }
}

TEST(OptionsTest, ReadsEveryOptionInEitherSpelling) {
  const TParsedArguments parsed =
      ParseArguments({"--simulate=1000", "--seed", "0", "--threads", "3", "--format=json", "--quiet", "--results",
                      "r.csv", "--pool", "a", "--pool=b", "--scoring", "1,2,3,5,8,13", "--", "-lineup.txt"});
  const auto* options = std::get_if<TOptions>(&parsed);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->Tournaments, 1000u);
  EXPECT_EQ(options->Seed, 0u);
  EXPECT_EQ(options->Threads, 3u);
  EXPECT_EQ(options->Format, TReportFormat::Json);
  EXPECT_TRUE(options->Quiet);
  EXPECT_EQ(options->ResultsName, "r.csv");
  EXPECT_EQ(options->Pool, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(options->Scoring, (TScoring{1, 2, 3, 5, 8, 13}));
  EXPECT_EQ(options->FileName, "-lineup.txt");
  // A pool simulated for its games left is played again from its seed alone.
  const TParsedArguments pool = ParseArguments({"--pool", "p", "--seed", "7"});
  ASSERT_TRUE(std::holds_alternative<TOptions>(pool));
  EXPECT_EQ(std::get<TOptions>(pool).Seed, 7u);
  const TParsedArguments payout = ParseArguments({"--pool", "p", "--payout=60,30.5,0,1e1", "--simulate", "9"});
  ASSERT_TRUE(std::holds_alternative<TOptions>(payout));
  EXPECT_EQ(std::get<TOptions>(payout).Payouts, (std::vector<double>{60, 30.5, 0, 10}));
  const TParsedArguments rooting = ParseArguments({"--pool", "p", "--rooting", "--simulate", "9"});
  ASSERT_TRUE(std::holds_alternative<TOptions>(rooting));
  EXPECT_TRUE(std::get<TOptions>(rooting).Rooting);
  const TParsedArguments paths = ParseArguments({"--pool", "p", "--paths=Ann Lee", "--exact"});
  ASSERT_TRUE(std::holds_alternative<TOptions>(paths));
  EXPECT_EQ(std::get<TOptions>(paths).Paths, "Ann Lee");
  // The search for a bracket to win a pool takes its seed and threads alone.
  const TParsedArguments win = ParseArguments({"--bracket=win", "--pool-size", "1000000", "--entries=10", "--field",
                                               "shares.csv", "--seed", "9", "--threads", "2"});
  const auto* winOptions = std::get_if<TOptions>(&win);
  ASSERT_NE(winOptions, nullptr);
  EXPECT_EQ(winOptions->Bracket, TBracketKind::Win);
  EXPECT_EQ(winOptions->PoolSize, 1000000);
  EXPECT_EQ(winOptions->Entries, 10);
  EXPECT_EQ(winOptions->Field, TFieldKind::Shares);
  EXPECT_EQ(winOptions->FieldFile, "shares.csv");
  EXPECT_EQ(winOptions->Seed, 9u);
  // A bracket on paper: a pick, the pool-winning one or an entry, with its paper.
  const TParsedArguments paper = ParseArguments({"--bracket", "best", "--picture", "b.PDF", "--paper=letter"});
  ASSERT_TRUE(std::holds_alternative<TOptions>(paper));
  EXPECT_EQ(std::get<TOptions>(paper).Picture, "b.PDF");
  EXPECT_EQ(std::get<TOptions>(paper).Paper, TPaper::Letter);
  const TParsedArguments entry =
      ParseArguments({"--entry", "me.csv", "--picture", "me.svg", "--results", "r.csv", "--scoring", "1,1,1,1,1,1"});
  ASSERT_TRUE(std::holds_alternative<TOptions>(entry));
  EXPECT_EQ(std::get<TOptions>(entry).Entry, "me.csv");
  EXPECT_FALSE(std::get<TOptions>(entry).Paper.has_value());
  EXPECT_TRUE(std::holds_alternative<TOptions>(
      ParseArguments({"--bracket", "win", "--pool-size", "10", "--picture", "w.png"})));
  for (const auto& [word, kind] : {std::pair{"favourites", TFieldKind::Favourites}, {"model", TFieldKind::Model}}) {
    const TParsedArguments field = ParseArguments({"--bracket", "win", "--pool-size", "2", "--field", word});
    ASSERT_TRUE(std::holds_alternative<TOptions>(field)) << word;
    EXPECT_EQ(std::get<TOptions>(field).Field, kind);
    EXPECT_EQ(std::get<TOptions>(field).FieldFile, "");
  }
}

// --help is made from the same table the parser reads: each option it
// accepts is listed, at the start of a line of its own.
TEST(OptionsTest, HelpListsEveryOptionTheParserTakes) {
  const TParsedArguments help = ParseArguments({"--help"});
  ASSERT_TRUE(std::holds_alternative<TShowText>(help));
  const std::string text = std::get<TShowText>(help).Text;
  EXPECT_EQ(text, HelpText());
  EXPECT_EQ(text.rfind(kUsageLine, 0), 0u);
  for (const char* option : {"--simulate N", "--seed S", "--threads K", "--format F", "--picture FILE", "--bracket B",
                             "--pool-size N", "--field F", "--entries K", "--entry FILE", "--paper P", "--pool ENTRY", "--payout P", "--rooting", "--paths NAME", "--results FILE", "--no-results", "--forecast FILE", "--no-forecast", "--scoring W", "--quiet", "-h, --help", "--version"})
    EXPECT_NE(text.find(std::string("\n  ") + option + " "), std::string::npos) << option;
  EXPECT_TRUE(std::holds_alternative<TShowText>(ParseArguments({"-h"})));
}

}  // namespace
