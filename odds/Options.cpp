/*
 * Turns the command line's arguments into a filled TOptions, a usage error or a text to show, and
 * builds the --help text from the same table that drives the reading. ParseArguments walks the
 * arguments, splits off an inline "=value" and hands each option to ReadOption, which finds its
 * row in kOptionTable and either sets a flag or passes the value to the row's reader. A reader
 * judges one value by itself and writes it into the shared TOptions. CombinationProblem weighs the
 * options against each other only after the last argument, so they may be given in any order. The
 * first problem met ends the work, and throughout an empty string means that nothing is wrong.
 */
#include "odds/Options.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "engine/Pool.h"
#include "engine/Simulation.h"
#include "odds/OddsReport.h"
#include "words/PoolWords.h"
#include "words/Words.h"

namespace {

// HelpText puts this between the usage line and the option list. The raw string keeps its line
// breaks as typed, the one right after the opening parenthesis included, and it ends just after
// "Options:" so that the first option starts on the next line.
const char* const kAbout = R"(
Print every team's exact chance to reach each round of a lineup's bracket (the
2nd round, the 3rd round, the regional final, the Final Four, the final) and to
win the title, under the program's strength numbers and game rule, or under a
forecast of your own (--forecast).

FILE is a text lineup in the format of brackets.txt, or a roster in the format
of roster.dat when its name ends in ".dat"; a regular file or a pipe. Without
FILE, brackets.txt or roster.dat in the working directory is read; with both
there, the one changed last (brackets.txt when they tie), said on standard
error.

Options:
)";

// Follows the last option in --help. HelpLines has already ended that option's line, so the line
// break this string opens with shows as a blank line between the two.
const char* const kExitStatus = R"(
Exit status: 0 done, 1 failed (a file that cannot be read or written, a
damaged lineup), 2 wrong usage. Ctrl-C stops a simulation and ends the
program by that signal.
)";

// Reads an option's value into the options: "" when taken, else the usage
// error.
using TValueReader = std::string (*)(const std::string& value, TOptions& options);

// ParseCount's result goes straight into Tournaments, so a refused value leaves it empty; that
// does no harm, as the error returned here ends the parsing. The limits in the message are typed
// out, here and in the other count readers: a changed constant needs this text and the option's
// help changed with it.
std::string ReadSimulate(const std::string& value, TOptions& options) {
  options.Tournaments = ParseCount(value, 1, kMostSimulatedTournaments);
  if (!options.Tournaments) return "--simulate takes a number from 1 to 1000000000, not '" + value + "'";
  return "";
}

// As with the other single-valued options, a repeated --seed overwrites the one before: "--seed 1
// --seed 2" leaves 2.
std::string ReadSeed(const std::string& value, TOptions& options) {
  // The upper limit is the largest 32-bit value, so the cast below cannot lose digits: 4294967295
  // is taken, 4294967296 is refused instead of wrapping round to 0.
  const auto seed = ParseCount(value, 0, 0xFFFFFFFFu);
  if (!seed) return "--seed takes a number from 0 to 4294967295, not '" + value + "'";
  options.Seed = static_cast<std::uint32_t>(*seed);
  return "";
}

// The lowest count is 1, which keeps 0 free to mean that no --threads was given;
// CombinationProblem relies on that when it tests Threads against 0.
std::string ReadThreads(const std::string& value, TOptions& options) {
  const auto threads = ParseCount(value, 1, kMostSimulationThreads);
  if (!threads) return "--threads takes a number from 1 to 1024, not '" + value + "'";
  options.Threads = static_cast<unsigned>(*threads);
  return "";
}

// Names are compared whole and with their case, so "CSV" or "js" is refused.
std::string ReadFormat(const std::string& value, TOptions& options) {
  // A new format needs a row here and its name in the message below and in the option's help.
  constexpr std::pair<std::string_view, TReportFormat> kFormats[] = {
      {"table", TReportFormat::Table}, {"csv", TReportFormat::Csv}, {"json", TReportFormat::Json}};
  for (const auto& [name, format] : kFormats)
    if (value == name) {
      options.Format = format;
      return "";
    }
  return "--format takes table, csv or json, not '" + value + "'";
}

// Goes by the file name alone. Whether a .pdf is allowed depends on --bracket or --entry, which
// may still follow on the command line, so BracketPictureProblem decides that later.
std::string ReadPicture(const std::string& value, TOptions& options) {
  if (!IsPictureFileName(value) && !IsPdfFileName(value))
    return "--picture takes a file name ending in .png, .svg or .pdf, not '" + value + "'";
  options.Picture = value;
  return "";
}

// An unknown word leaves Bracket as it was and returns the error. Bracket without a value means
// the chances are printed, so CombinationProblem tests both whether it is set and which kind it
// holds.
std::string ReadBracket(const std::string& value, TOptions& options) {
  if (value == "likely")
    options.Bracket = TBracketKind::Likely;
  else if (value == "best")
    options.Bracket = TBracketKind::Best;
  else if (value == "win")
    options.Bracket = TBracketKind::Win;
  else
    return "--bracket takes likely, best or win, not '" + value + "'";
  return "";
}

// Only the range is checked here. That the pool is larger than --entries is checked in
// CombinationProblem, because either option may come first.
std::string ReadPoolSize(const std::string& value, TOptions& options) {
  const auto size = ParseCount(value, kSmallestPool, kLargestPool);
  if (!size) return "--pool-size takes a number from 2 to 1000000, not '" + value + "'";
  options.PoolSize = static_cast<int>(*size);
  return "";
}

// Entries stays unset when the option is absent, and the checks then count it as 1 through
// value_or(1). Being unset still matters: an explicit "--entries 1" without --bracket win is
// refused, while leaving it out is not.
std::string ReadEntries(const std::string& value, TOptions& options) {
  const auto entries = ParseCount(value, 1, kMostPoolEntries);
  if (!entries) return "--entries takes a number from 1 to 10, not '" + value + "'";
  options.Entries = static_cast<int>(*entries);
  return "";
}

// favourites, model, or the name of a shares file.
std::string ReadField(const std::string& value, TOptions& options) {
  if (value.empty()) return "--field takes favourites, model or the name of a shares file";
  // Any text other than the two exact words is a file name, so "Model" names a file. A shares file
  // that is itself called model can be given as "./model", which no longer equals the word.
  options.Field = value == "favourites" ? TFieldKind::Favourites
                  : value == "model"    ? TFieldKind::Model
                                        : TFieldKind::Shares;
  // Emptied for the two built-in fields so that a repeated option leaves no stale name: "--field
  // shares.csv --field model" ends with Model and no file.
  options.FieldFile = *options.Field == TFieldKind::Shares ? value : "";
  return "";
}

// Appends where the other readers overwrite: "--pool a.csv --pool b.csv" keeps both, in that
// order. An empty Pool is how the later checks know that --pool was not given.
std::string ReadPool(const std::string& value, TOptions& options) {
  if (value.empty()) return "--pool takes the name of an entry's file or a folder of entries, and this name is empty";
  options.Pool.push_back(value);
  return "";
}

// An empty name, as from "--entry=", has to be refused here, since CombinationProblem takes an
// empty Entry to mean that the option was not given.
std::string ReadEntry(const std::string& value, TOptions& options) {
  if (value.empty()) return "--entry takes the name of an entry's file";
  options.Entry = value;
  return "";
}

// Paper is set only by one of the two exact words. Without the option it stays unset, which leaves
// the choice to the default the help describes and lets "--paper" without a .pdf be told apart
// from no --paper.
std::string ReadPaper(const std::string& value, TOptions& options) {
  if (value == "a4")
    options.Paper = TPaper::A4;
  else if (value == "letter")
    options.Paper = TPaper::Letter;
  else
    return "--paper takes a4 or letter, not '" + value + "'";
  return "";
}

// The prizes of 1st, 2nd, 3rd ... place: numbers of at least 0 separated by
// commas, read as --scoring reads its numbers, one of them above 0.
std::string ReadPayout(const std::string& value, TOptions& options) {
  // Filled by PayoutsOfText with the number it could not hold. It is looked at before the null
  // test so that such a number gets its own message and not the general one about how a list is
  // written.
  std::string outOfRange;
  std::optional<std::vector<double>> payouts = PayoutsOfText(value, &outOfRange);
  if (!outOfRange.empty())
    return "--payout: " + outOfRange + " is out of the range of numbers the program can hold";
  if (!payouts)
    return "--payout takes the prizes of 1st, 2nd, 3rd ... place, numbers of at least 0 separated by commas, such "
           "as 60,30,10, not '" + value + "'";
  // Judges the list as a whole, once each number has been read. Payouts is filled only after this
  // passes, and the later checks take a non-empty Payouts as the sign that --payout was given.
  if (const std::string problem = PayoutProblem(*payouts); !problem.empty())
    return "--payout: " + problem + ", in '" + value + "'";
  options.Payouts = std::move(*payouts);
  return "";
}

// Only an empty name is refused. Whether the pool has an entry of this name cannot be told yet, as
// the --pool options may still follow.
std::string ReadPaths(const std::string& value, TOptions& options) {
  if (value.empty()) return "--paths takes the name of an entry of the pool";
  options.Paths = value;
  return "";
}

// Refuses the empty name because an empty ForecastName stands for "not given" when
// CombinationProblem looks for a clash with --no-forecast.
std::string ReadForecast(const std::string& value, TOptions& options) {
  if (value.empty()) return "--forecast takes the name of a forecast file";
  options.ForecastName = value;
  return "";
}

// The empty name is refused for the same reason as in ReadForecast: the clash with --no-results is
// found by ResultsName not being empty.
std::string ReadResults(const std::string& value, TOptions& options) {
  if (value.empty()) return "--results takes the name of a results file";
  options.ResultsName = value;
  return "";
}

// Six numbers of at least 0 separated by commas, in the C locale's syntax
// whatever the user's: digits with an optional decimal point and exponent,
// no sign, no spaces.
std::string ReadScoring(const std::string& value, TOptions& options) {
  // Built once, before the reading, because several of the returns below share it.
  const std::string unreadable =
      "--scoring takes six numbers of at least 0 separated by commas, such as 1,2,4,8,16,32, not '" + value + "'";
  // Filled locally and copied into the options only when all six numbers and their total have
  // passed, so a refused value never leaves a half-read scoring behind.
  TScoring scoring{};
  const char* at = value.data();
  const char* const end = value.data() + value.size();
  // Each turn reads one number, and each but the first takes the comma before it. For "1,2" the
  // third turn finds the end where a comma should be and returns the error, so fewer than six
  // numbers never pass.
  for (int round = 0; round < kRoundCount; ++round) {
    // The end is tested before the character is read, and the increment steps past the comma only
    // when there was a character to look at.
    if (round > 0 && (at == end || *at++ != ',')) return unreadable;
    // No sign, no "inf" or "nan", no leading space: a digit or the point first.
    if (at == end || !((*at >= '0' && *at <= '9') || *at == '.')) return unreadable;
    // Reads the longest number it can and leaves `next` at the first character after it. In "1x,2"
    // it stops at the x, which the next turn's comma test refuses.
    const auto [next, error] = std::from_chars(at, end, scoring[round]);
    // Well written, but nearer 0 than the least double above it or beyond
    // the largest (the limits are std::numeric_limits<double>'s).
    if (error == std::errc::result_out_of_range)
      return "--scoring: " + std::string(at, next) +
             " is out of the range of numbers the program can hold: write 0, or a number from 4.9e-324 to 1.7e308";
    // Catches what the test of the first character lets through but is no number, such as a point
    // with no digit after it.
    if (error != std::errc()) return unreadable;
    // Moves on to just after the number, where the next turn expects a comma and the last one the
    // end of the text.
    at = next;
  }
  // Anything left after the sixth number is refused, so "1,2,4,8,16,32,64" fails on its ",64", and
  // so does a trailing comma.
  if (at != end) return unreadable;
  // Digits alone give no sign, infinity or NaN: a scoring read whole fails
  // only by its total.
  if (!IsValidScoring(scoring))
    return "--scoring: a bracket with every pick right would score too many points to count: '" + value + "'";
  options.Scoring = scoring;
  return "";
}

// What ReadOption does with an option. Value takes an argument and calls the row's reader; each
// other kind takes none and has its own case in the switch, so a new flag needs a kind here, a
// case there and a row in the table.
enum class TOptionKind { Value, Quiet, Exact, Rooting, NoResults, NoForecast, Help, Version };

// One option: its name (and a short name), what it does, and its lines in
// --help, wrapped as they are shown.
struct TOptionEntry {
  // Holds the dashes too, since FindOption compares it with the argument as typed.
  const char* Name;
  const char* ShortName;  // "" when none
  // Shown in --help only. Whether a value is read depends on Kind, so the two have to agree in
  // each row.
  const char* ValueName;  // "" when it takes no value
  TOptionKind Kind;
  // Must be set when Kind is Value, because ReadOption calls it without a test; the flags have
  // nullptr here.
  TValueReader Read;
  // Holds no indent and no line break at its end, as HelpLines adds both. Its lines begin at
  // kHelpColumn, which is the width to allow for when wrapping them.
  const char* Help;
};

// The options in the order --help lists them.
const TOptionEntry kOptionTable[] = {
    {"--simulate", "", "N", TOptionKind::Value, ReadSimulate,
     R"(also play N tournaments (1 to 1000000000) with the program's
random generator, each from its own start state, and show
each estimate under the exact figure with its standard
error; a figure whose count is improbable under the exact
chance (a two-sided exact binomial test at the level of 4.5
standard errors) is flagged. The estimates converge to the
chances of a real run, which differ from the exact ones by
a fixed amount after the first region: runs started a few
hundred draws apart fall into step on the generator's one
cycle. No N is free of it; from about 67 million on, flags
can be that difference showing, on any seed. Under a
forecast of chances (not strength numbers), each game is
decided by one draw against its chance)"},
    {"--seed", "", "S", TOptionKind::Value, ReadSeed,
     R"(the seed of the tournaments' start states (0 to 4294967295;
default: the time of day, as the window seeds its generator);
with --pool also without --simulate: a pool simulated for its
games left is played again from the seed its report names;
with --bracket win: the seed of its search)"},
    {"--threads", "", "K", TOptionKind::Value, ReadThreads,
     R"(use at most K threads (1 to 1024; default: one per core))"},
    {"--format", "", "F", TOptionKind::Value, ReadFormat,
     R"(table (default), csv or json; csv and json hold every digit)"},
    {"--picture", "", "FILE", TOptionKind::Value, ReadPicture,
     R"(also draw the chances into FILE, a .png or .svg picture,
after the report (a picture that cannot be saved is told
after it, with exit status 1); with --bracket, that bracket
on paper instead, and with --entry the entry: FILE is then a
.pdf (one landscape page), .svg or .png (1800 by 1300)
picture of the bracket's tree, each pick marked right or
wrong against --results)"},
    {"--entry", "", "FILE", TOptionKind::Value, ReadEntry,
     R"(with --picture: draw the pool entry in FILE (a results file
of all 63 games, as for --pool) as a bracket on paper; with
--results, its picks are marked and its points so far and
still possible given under --scoring)"},
    {"--paper", "", "P", TOptionKind::Value, ReadPaper,
     R"(the paper of a .pdf bracket: a4 or letter (default: the
one the locale measures in, A4 unless US Letter))"},
    {"--bracket", "", "B", TOptionKind::Value, ReadBracket,
     R"(print a bracket to hand in to a pool instead of the chances:
B is likely (the bracket most likely to come true) or best
(the one with the most expected points); round by round,
1st round to final, each pick with its exact chance to win
its game (to reach the next round), then the bracket's
chance of coming true and its expected points. Not with
--simulate. B is win for the bracket with the
best chance to finish first in a pool of --pool-size
entries, a chance estimated from random tournaments (the
same --seed gives the same bracket and figures whatever
--threads says; without it, the seed used is said) beside
that of the best bracket for expected points, which is
given instead when the search does not beat it by more
than two standard errors. The chance depends on how the
rest of the pool really picks: see --field. --format csv
writes the bracket as a results file of all 63 games, an
entry for --pool)"},
    {"--pool-size", "", "N", TOptionKind::Value, ReadPoolSize,
     R"(with --bracket win: the pool's entries, ours included (2 to
1000000))"},
    {"--field", "", "F", TOptionKind::Value, ReadField,
     R"(with --bracket win: how the pool's other entrants pick, each
on its own, game by game from the 1st round, between the two
teams it has put in that game: favourites (the default)
takes the model's favourite more often than the model does
(the first team with p^2/(p^2+(1-p)^2), p the model's
chance of it there); model picks with the model's chances;
or F is a shares file of a real pool, as big bracket
contests publish how their entrants pick: CSV with a header
and one line per team, slot,name, then six shares, the part
of the entrants that pick the team to win its game in each
round, 1st round to final, as fractions (0.25) or
percentages (25%); an entrant picks between its two teams
in proportion to their shares for the round (both 0: the
model's chances). The shares must add up as picks do: a
1st-round game's two to 100% (within 1 point), a round's 64
to its winners (within 32), none above the round before. A
shares file that cannot be taken is told with its line,
exit status 1. For a real pool, copy
the "who picked whom" percentages its contest publishes, a
line such as 1,Alabama,98.5%,85%,60%,41%,25%,14% per team.
favourites fits most office pools; under model the best
bracket for expected points is usually the answer. The
chance to win is only as true as F is to the real pool)"},
    {"--entries", "", "K", TOptionKind::Value, ReadEntries,
     R"(with --bracket win: hand in K brackets (1 to 10, below the
pool's size; default 1), chosen together for the chance
that one of them finishes first; csv adds the entry's
number to each line, and --pool reads that file as K
entries, NAME#1 to NAME#K)"},
    {"--pool", "", "ENTRY", TOptionKind::Value, ReadPool,
     R"(print the standings of a pool instead of the chances: ENTRY
is an entry's file (a results file of all 63 games, such as
a bracket's CSV; named after its file without folder and
extension) or a folder whose .csv files are the entries, in
name order; give --pool again for more. Each entry's
points so far, points still possible (every undecided game
whose picked team has lost no game), expected points from
the exact chances, and chance to win the pool (a tie for
first between k entries gives each a k-th): exact over every
outcome when at most 24 games are undecided, otherwise
simulated (1000000 tournaments unless --simulate says how
many). "out" marks an entry that cannot finish first; when
simulated, only one that cannot catch the leader's points
even with every pick still alive right. --simulate makes the
chances simulated even with few games left; the simulation
draws from a generator of 64-bit state on the program's
lattice of draws, so it estimates the chances of the model
itself. An entry's file that cannot be read is named with
its line and reason and left out, the others ranked, exit
status 1. Not with --bracket or --picture)"},
    {"--exact", "", "", TOptionKind::Exact, nullptr,
     R"(with --pool: go through every outcome even when that would
take long (without it, a pool whose exact chances would take
more than about 30 s is simulated, and its report says so))"},
    {"--payout", "", "P", TOptionKind::Value, ReadPayout,
     R"(with --pool: the prizes of 1st, 2nd, 3rd ... place, in any
unit, numbers of at least 0 separated by commas, one above 0
(60,30,10: 60 to the winner, 30 to second, 10 to third; more
places than entries leave the rest unpaid). Adds each
entry's expected prize: in each outcome, entries tied on
points share equally the prizes of the places they hold
together (two tied for 2nd of 60,30,10 get 20 each); a
column prize in CSV (and prize_se, its standard error, when
simulated), prize in JSON)"},
    {"--rooting", "", "", TOptionKind::Rooting, nullptr,
     R"(with --pool: whom each entry roots for, instead of the
standings: for each undecided game whose two teams are
known, the entry's chance to win the pool if either team
wins, the game that moves it most first ("Root for A over B:
31.2% if A wins, 12.5% if B wins"). CSV has the columns
entry,round,game,slot,name,chance,win_if for each entry,
undecided game and team that can still win it: chance is the
team's to win the game given the results, win_if the entry's
chance to win the pool (ties split, as in win) if it does;
win_if_se, its standard error, when simulated (win_if empty
when no simulated tournament had the team win the game);
JSON the same. Exact with at most 24 games undecided, as the
standings are)"},
    {"--paths", "", "NAME", TOptionKind::Value, ReadPaths,
     R"(with --pool: how the entry named NAME can finish first,
instead of the standings: its chance to finish first (alone
or tied), the results it needs (those of every outcome in
which it finishes first) and the likeliest outcome in which
it does, with its chance and the winner of every game left.
Worked out exactly, over every outcome: with more than 24
games left it is refused (exit status 1). JSON: {"entry",
"first", "needs": [{"round", "game", "slot", "name"}],
"likeliest": {"chance", "games": [...]}}, likeliest null
when it cannot finish first; CSV one line per game left of
the likeliest outcome,
entry,first,likeliest,round,game,slot,name,needed)"},
    {"--results", "", "FILE", TOptionKind::Value, ReadResults,
     R"(the games of the real tournament decided so far: every
figure, the bracket and the simulation are then given those
results (a decided game is its winner's for certain). FILE is
CSV with the header round,game,slot,name and one row per
decided game in any order: the round (1 for the 1st round to
6 for the final), the game's number in that round as
--bracket numbers them, the winner's slot (1-64) and,
optionally, its name as the lineup has it. Columns after
these are ignored, so the CSV --bracket writes is a results
file of all 63 games. The table shows "out" for a team's
rounds from the one it lost; CSV and JSON add the round it
was knocked out in. Without --results, results.csv of the
working directory, where the readout window keeps the
results so far, is read when there is one, and standard
error says so)"},
    {"--no-results", "", "", TOptionKind::NoResults, nullptr,
     R"(leave results.csv of the working directory unread: the
figures of a tournament not yet begun)"},
    {"--forecast", "", "FILE", TOptionKind::Value, ReadForecast,
     R"(work every figure out under a forecast of your own instead
of the lineup's strength numbers (a run in the window still
plays the lineup's). FILE is CSV in UTF-8 with a header,
each team of the lineup once, named as the bracket's CSV
names it, numbers as fractions. Three kinds, told by the
header: name,strength (a strength number per team, 0 < s <
1, used with the game rule in every round, as a lineup's
is); name,opponent,chance (the chance that name beats
opponent, for each of the 2,016 pairs of teams, in whatever
round they meet; once, in either order); or name and the
chances to reach each round, second_round,third_round,
regional_final,final_four,final,champion (other columns are
ignored, so the CSV of this command is a forecast): one
rating per team is then fitted, i beating j with
r_i/(r_i+r_j), so that its exact chances come as close to
the file's as they can, and standard error says the largest
difference in percentage points (none for a forecast such
ratings made; published forecasts made by simulation are
met closely, not exactly). Without --forecast, forecast.csv
of the working directory is read when there is one, and
standard error says so; it names the forecast used)"},
    {"--no-forecast", "", "", TOptionKind::NoForecast, nullptr,
     R"(leave forecast.csv of the working directory unread: the
lineup's strength numbers)"},
    {"--scoring", "", "W", TOptionKind::Value, ReadScoring,
     R"(the points a right pick earns in each round, 1st round to
final: six numbers of at least 0 separated by commas,
decimals after a point (default 1,2,4,8,16,32); only with
--bracket, --pool or --entry; with --pool and --bracket win
at most 6 decimals; --bracket win counts at most 384 units
for a perfect bracket, in rounded steps past that)"},
    {"--quiet", "", "", TOptionKind::Quiet, nullptr, "no progress line while simulating or going through a pool's\noutcomes"},
    {"--help", "-h", "", TOptionKind::Help, nullptr, "show this help and exit"},
    {"--version", "", "", TOptionKind::Version, nullptr, "show the version and exit"},
};

// Where the help of an option starts on its line.
constexpr std::size_t kHelpColumn = 19;

// Lays out one option: the label indented by two, filled up to kHelpColumn, then the help text.
// For --help the label is "-h, --help", 12 characters with the indent, so 7 spaces follow before
// the text.
std::string HelpLines(const TOptionEntry& option) {
  std::string label = std::string(option.ShortName) + (*option.ShortName != '\0' ? ", " : "") + option.Name;
  if (*option.ValueName != '\0') label += std::string(" ") + option.ValueName;
  std::string text = "  " + label;
  // Pads a short label, but would also cut one longer than the column. The longest in the table,
  // "--forecast FILE", takes 17 of the 19 with its indent; a label longer than 16 characters would
  // leave no gap before the help, and needs a larger kHelpColumn.
  text.resize(kHelpColumn, ' ');
  // Each line break in the help is followed by the same indent, so that later lines stand under
  // the first.
  for (const char c : std::string_view(option.Help)) text += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
  return text + "\n";
}

// Matches whole names only, so "--sim" does not stand for --simulate. An empty ShortName is
// skipped, as it would otherwise equal an empty name. The pointer leads into the constant table
// and stays valid for the whole run; nullptr means no such option.
const TOptionEntry* FindOption(const std::string& name) {
  for (const TOptionEntry& option : kOptionTable)
    if (name == option.Name || (*option.ShortName != '\0' && name == option.ShortName)) return &option;
  return nullptr;
}

// What is wrong with the options of a bracket on paper; "" when nothing.
std::string BracketPictureProblem(const TOptions& options) {
  // A pool entry is drawn as it was handed in, so it goes with none of the options that print or
  // simulate something else; the message names the first clash in the order bracket, pool,
  // simulate.
  const bool entry = !options.Entry.empty();
  if (entry && (options.Bracket || !options.Pool.empty() || options.Tournaments))
    return std::string("--entry does not go with ") +
           (options.Bracket ? "--bracket" : !options.Pool.empty() ? "--pool" : "--simulate");
  if (entry && options.Picture.empty()) return "--entry needs --picture";
  // Reached only once --entry is known to have its --picture. A .pdf with neither option would
  // have to hold the chances, which are drawn as .png or .svg.
  if (IsPdfFileName(options.Picture) && !options.Bracket && !entry)
    return "--picture: a .pdf is drawn of a bracket, with --bracket or --entry; the chances are a .png or .svg";
  if (options.Paper && !IsPdfFileName(options.Picture)) return "--paper needs a .pdf --picture";
  // Matters for --bracket win, where --entries can ask for up to 10 brackets while --picture names
  // a single file. Without --entries the count is 1 and passes.
  if (!options.Picture.empty() && options.Entries.value_or(1) > 1)
    return "--picture draws one bracket: not with --entries above 1";
  return "";
}

// What is wrong with a pool's questions besides its standings: prizes, the
// rooting guide, one entry's paths; "" when nothing.
std::string PoolQuestionProblem(const TOptions& options) {
  // Of several options given without --pool, the message names just one, in the order payout,
  // rooting, paths: "--rooting --payout 60,30" is told that --payout needs --pool.
  const bool payout = !options.Payouts.empty(), paths = options.Paths.has_value();
  if (options.Pool.empty() && (payout || options.Rooting || paths))
    return std::string(payout ? "--payout" : options.Rooting ? "--rooting" : "--paths") + " needs --pool";
  // Each of the two is printed in place of the standings, so one report cannot hold both.
  if (paths && options.Rooting) return "--paths does not go with --rooting";
  // The rooting guide and the paths are about first place alone.
  if (payout && (options.Rooting || paths))
    return std::string("--payout does not go with ") + (paths ? "--paths" : "--rooting");
  if (paths && options.Tournaments) return "--paths does not go with --simulate: paths are worked out exactly only";
  return "";
}

// What is wrong with the options taken together; "" when nothing.
std::string CombinationProblem(const TOptions& options) {
  // A pool's exact chances use threads too, and a pool with too many games
  // left to go through every outcome is simulated with or without --simulate.
  const bool poolWin = options.Bracket == TBracketKind::Win;
  // Without a simulation, a pool or a search for a winning bracket there is nothing for a seed or
  // a thread count to act on: "--bracket likely --seed 7" is refused, "--bracket win --seed 7"
  // passes this test.
  if (!options.Tournaments && options.Pool.empty() && !poolWin && (options.Seed || options.Threads != 0))
    return std::string(options.Seed ? "--seed" : "--threads") + " needs --simulate";
  // These three describe the pool that a bracket is to win and mean nothing elsewhere. When
  // several are given, the message names the first in the order pool size, field, entries.
  if (!poolWin && (options.PoolSize || options.Field || options.Entries))
    return std::string(options.PoolSize ? "--pool-size" : options.Field ? "--field" : "--entries") +
           " needs --bracket win";
  // Has to stay ahead of the next test, which reads the value of PoolSize.
  if (poolWin && !options.PoolSize) return "--bracket win needs --pool-size";
  // At least one entry must belong to someone else: 4 of a pool of 5 pass, 5 of 5 do not. The
  // message can read Entries directly, because without --entries the count is 1, below the
  // smallest pool of 2, and this branch is not reached.
  if (poolWin && options.Entries.value_or(1) >= *options.PoolSize)
    return "--entries must be below --pool-size: " + std::to_string(*options.Entries) + " of a pool of " +
           std::to_string(*options.PoolSize);
  // Comes before the pool's own tests, so "--entry" together with "--pool" is told as a clash of
  // --entry.
  if (const std::string problem = BracketPictureProblem(options); !problem.empty()) return problem;
  if (!options.Pool.empty() && options.Bracket) return "--pool does not go with --bracket";
  if (!options.Pool.empty() && !options.Picture.empty()) return "--pool does not go with --picture";
  // Scoring holds a value only when the option was given, so even the default points typed out are
  // refused where no points are counted.
  if (options.Scoring && !options.Bracket && options.Pool.empty() && options.Entry.empty())
    return "--scoring needs --bracket, --pool or --entry";
  if (options.Exact && options.Pool.empty()) return "--exact needs --pool";
  if (const std::string problem = PoolQuestionProblem(options); !problem.empty()) return problem;
  // One asks for every outcome to be gone through, the other for random tournaments, and a pool's
  // chances come from one of them.
  if (options.Exact && options.Tournaments) return "--exact does not go with --simulate";
  if (options.NoResults && !options.ResultsName.empty()) return "--no-results does not go with --results";
  if (options.NoForecast && !options.ForecastName.empty()) return "--no-forecast does not go with --forecast";
  // A pool's points are counted in whole steps of its scoring, and the
  // search for a bracket to win one takes the same scorings.
  if (const std::string problem =
          options.Scoring && (!options.Pool.empty() || poolWin) ? ScoringProblem(*options.Scoring) : "";
      !problem.empty())
    return "--scoring: " + problem;
  // A bracket is printed instead of the chances, which the simulation checks.
  if (options.Bracket && options.Tournaments) return "--simulate does not go with --bracket";
  return "";
}

// One option, with its value taken from `inlineValue` or the next argument.
std::optional<TParsedArguments> ReadOption(const std::string& arg, const std::optional<std::string>& inlineValue,
                                           const std::vector<std::string>& arguments, std::size_t& i,
                                           TOptions& options) {
  // Returns a value when the parsing must stop, with a text to show or a usage error, and nullopt
  // when it may go on. `i` is the caller's loop index and moves on when the value is taken from
  // the next argument.
  const TOptionEntry* option = FindOption(arg);
  // Stops an inline value given to a flag, such as "--quiet=yes", before the switch below, which
  // has no place for one.
  if ((option == nullptr || option->Kind != TOptionKind::Value) && inlineValue)
    return TUsageError{"option '" + arg + "' takes no value"};
  if (option == nullptr) return TUsageError{"unknown option '" + arg + "'"};
  switch (option->Kind) {
    case TOptionKind::Help:
      // Returning the text ends the parsing at once: arguments after --help are not looked at and
      // the combinations are not checked. A wrong argument before it is still told first.
      return TShowText{HelpText()};
    case TOptionKind::Version:
      return TShowText{std::string(kProgram) + " (Tallyforge) " + TALLYFORGE_VERSION + "\n"};
    case TOptionKind::Quiet:
      options.Quiet = true;
      return std::nullopt;
    case TOptionKind::Exact:
      options.Exact = true;
      return std::nullopt;
    case TOptionKind::Rooting:
      options.Rooting = true;
      return std::nullopt;
    case TOptionKind::NoResults:
      options.NoResults = true;
      return std::nullopt;
    case TOptionKind::NoForecast:
      options.NoForecast = true;
      return std::nullopt;
    // The one kind that leaves the switch; each of the others has returned by now, so the rest of
    // the method deals with options that take a value.
    case TOptionKind::Value:
      break;
  }
  // An inline value wins, even an empty one: "--seed=" passes "" to the reader, which refuses it.
  // Otherwise the next argument is the value whatever it looks like, so "--entry --quiet" names a
  // file "--quiet". Stepping `i` past it keeps ParseArguments from reading it again as an option
  // or a lineup file.
  std::string value;
  if (inlineValue)
    value = *inlineValue;
  else if (i + 1 < arguments.size())
    value = arguments[++i];
  else
    return TUsageError{"option '" + arg + "' needs a value"};
  if (const std::string wrong = option->Read(value, options); !wrong.empty()) return TUsageError{wrong};
  return std::nullopt;
}

}  // namespace

// Takes plain decimal digits only, so "+5", "1e6" and " 5" give nullopt, while leading zeros are
// allowed: "007" is 7. Both limits count as allowed values.
std::optional<std::uint64_t> ParseCount(const std::string& text, std::uint64_t lowest, std::uint64_t highest) {
  // Nineteen digits are at most 9999999999999999999, below the 64-bit limit of
  // 18446744073709551615, so the loop cannot overflow and needs no test of its own. The length
  // counts leading zeros too.
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// Walks the same table that FindOption searches, so an option added there appears in --help
// without a change here.
std::string HelpText() {
  std::string text = std::string(kUsageLine) + kAbout;
  for (const TOptionEntry& option : kOptionTable) text += HelpLines(option);
  return text + kExitStatus;
}

// Expects the arguments without the program's own name: reading starts at index 0, where a name
// would be taken for the lineup file.
TParsedArguments ParseArguments(const std::vector<std::string>& arguments) {
  TOptions options;
  // haveFile is kept apart from FileName because an empty argument counts as a file name as well,
  // and a second file after it must still be refused.
  bool onlyFiles = false, haveFile = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string arg = arguments[i];
    // A lone "-" and an empty argument are too short to be options and count as file names. After
    // "--" everything does, so "-- -my.txt" reads a lineup whose name begins with a dash.
    if (onlyFiles || arg.size() < 2 || arg[0] != '-') {
      if (haveFile) return TUsageError{"more than one lineup file: '" + arg + "'"};
      options.FileName = arg;
      haveFile = true;
      continue;
    }
    // Only the first "--" gets here; a second one is caught by the test above and taken as a file
    // name.
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    std::optional<std::string> inlineValue;
    // Splits at the first "=", so the value may hold more of them: "--field=a=b.csv" gives
    // "a=b.csv". Only names with two dashes are split; "-h=1" stays whole and matches no option.
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      // The value has to be copied out before the next line cuts the argument down to its name.
      inlineValue = arg.substr(eq + 1);
      arg.resize(eq);
    }
    // ReadOption may move `i` past a value it used; the loop's own step then goes on to the next
    // unread argument.
    if (auto stop = ReadOption(arg, inlineValue, arguments, i, options)) return *stop;
  }
  // Run once, when all options are in, since a clash or a missing partner may be settled by the
  // last argument: "--pool-size 20 --bracket win" is fine although --pool-size comes first.
  if (const std::string wrong = CombinationProblem(options); !wrong.empty()) return TUsageError{wrong};
  return options;
}
