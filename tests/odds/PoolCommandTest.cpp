// Runs the built tallyforge-odds --pool as a user would, in an empty working
// directory, and checks its reports against the engine and its refusals.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Pool.h"
#include "engine/Question.h"
#include "files/ResultsFile.h"
#include "tests/TempDirTest.h"
#include "tests/TestTeams.h"

namespace {

// What one run of the program left behind. Status starts at -1, which no normal exit can produce,
// so a run killed by a signal differs from every expected status.
struct TRun {
  int Status = -1;
  std::string Out, Err;
};

// With `secondsAllowed`, a run that would wait for ever is ended by SIGALRM
// and fails the test (its status is then -1).
TRun RunOdds(const std::vector<std::string>& args, unsigned secondsAllowed = 0) {
  // execv takes pointers to non-const char, hence the casts. The vector holds bare pointers into
  // args, which must outlive the call, and its last element must be the null pointer that ends an
  // argument list.
  std::vector<char*> argv{const_cast<char*>(TALLYFORGE_ODDS_PROGRAM)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child redirects its own stdout and stderr to files in the working directory, so the test
    // process keeps its streams. Files, unlike pipes, need no reader while the program runs, so
    // long output cannot block it. _exit skips the stdio flush and exit handlers inherited from
    // the test process. Status 126 means the redirection failed, 127 below that execv did.
    if (!std::freopen("out.txt", "wb", stdout) || !std::freopen("err.txt", "wb", stderr)) ::_exit(126);
    // A pending alarm survives execv, while a handler would not, so SIGALRM has its default action
    // in the new program and ends it.
    if (secondsAllowed != 0) ::alarm(secondsAllowed);
    ::execv(TALLYFORGE_ODDS_PROGRAM, argv.data());
    ::_exit(127);
  }
  // Waiting for this very pid leaves alone other children, such as the writer that the pipe test
  // forks. After it returns, both files are complete and can be read.
  int status = 0;
  ::waitpid(pid, &status, 0);
  TRun run;
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Binary mode keeps each byte as written, so the comparisons below also see line endings.
  std::ifstream out("out.txt", std::ios::binary), err("err.txt", std::ios::binary);
  run.Out.assign(std::istreambuf_iterator<char>(out), {});
  run.Err.assign(std::istreambuf_iterator<char>(err), {});
  // Both files go before returning, so that they are not among the working directory's files when
  // the next run starts.
  std::filesystem::remove("out.txt");
  std::filesystem::remove("err.txt");
  return run;
}

// Splits at line feeds and commas without regard to quotes, which is enough for the simple names
// used here. An empty last field is dropped: "a,b," gives two fields. A carriage return would stay
// in the last field and make a comparison fail.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    rows.emplace_back();
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) rows.back().push_back(field);
  }
  return rows;
}

// The whole text must be one number: "12x", " 12" and "" all give NaN. Since NaN equals nothing,
// not even itself, an EXPECT_EQ on a malformed field fails instead of passing by accident.
// from_chars ignores the locale and gives the nearest double, so digits written for a round trip
// restore the engine's value bit for bit.
double NumberOf(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : std::nan("");
}

// The number after `key` in a JSON object's text; NaN when it is not there.
double JsonNumber(const std::string& json, const std::string& key) {
  // The quotes are part of the search, so "win" does not match "win_se". The first occurrence
  // counts, which matters when a key is repeated inside nested objects.
  const std::size_t at = json.find("\"" + key + "\": ");
  if (at == std::string::npos) return std::nan("");
  // The 4 is the two quotes, the colon and the space: for seed, the number starts 8 characters
  // after the opening quote. It runs up to a comma, line end or brace. A string value starts with
  // a quote and so becomes NaN.
  const std::size_t from = at + key.size() + 4;
  return NumberOf(json.substr(from, json.find_first_of(",\n}", from) - from));
}

// The search resumes one character after each match, so overlapping matches would count too. The
// parts searched for here begin with a brace that they do not repeat, so each object counts once.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The fixture puts a lineup, a folder of three entries and a results file into the working
// directory, and keeps the same data in memory. Each test can therefore give the program the files
// and the engine the objects, and compare the two. RunOdds' child inherits the working directory,
// which is why relative names work for both sides.
class PoolCommandTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::string lineup;
    for (int n = 1; n <= 64; ++n) {
      // Team 17, for example, has rank 1, 27 wins and 8 losses. The cycles of 16, 20 and 9 give
      // the teams differing records while ranks stay within 1 to 16, wins within 10 to 29 and
      // losses within 0 to 8.
      const int rank = (n - 1) % 16 + 1, wins = 10 + n % 20, losses = n % 9;
      Teams[n] = MakeTeam("Team " + std::to_string(n), rank, wins, losses);
      // Each row ends with a comma, so its last field is empty, and with CR LF, so every run also
      // reads that line ending.
      lineup += "Team " + std::to_string(n) + "," + std::to_string(rank) + "," + std::to_string(wins) + "," +
                std::to_string(losses) + ",\r\n";
    }
    WriteFile("brackets.txt", lineup);
    // Three entries: the first team of every game, the last, and the first
    // but for slot 33 as champion. The first two rounds are played, the first
    // team winning every game: 15 games are left.
    for (int kind = 0; kind < 3; ++kind) {
      // Rounds and the Winner index count from 0, games from 1, hence game - 1. The values stored
      // are slots from 1 to 64.
      TResults& picks = Entries[kind];
      for (int round = 0; round < kRoundCount; ++round)
        for (int game = 1; game <= GamesIn(round); ++game)
          picks.Winner[round][game - 1] = kind == 1 ? LastSlotOf(round, game) : FirstSlotOf(round, game);
      // Round index 5 is the final. Slot 33 is the first slot of the second semifinal and so
      // already this entry's winner there, which keeps the bracket consistent with slot 33 as
      // champion.
      if (kind == 2) picks.Winner[5][0] = 33;
    }
    // 32 games of round 1 and 16 of round 2 make the 48 decided games. With 15 left, the pool
    // stays within the 24 games up to which chances are worked out exactly.
    Results.Winner[0] = Entries[0].Winner[0];
    Results.Winner[1] = Entries[0].Winner[1];
    std::filesystem::create_directory("pool");
    WriteFile("pool/firsts.csv", ResultsFileText(LineupOf(Teams), Entries[0]));
    WriteFile("pool/seconds.csv", ResultsFileText(LineupOf(Teams), Entries[1]));
    WriteFile("pool/upset.csv", ResultsFileText(LineupOf(Teams), Entries[2]));
    WriteFile("decided.csv", ResultsFileText(LineupOf(Teams), Results));
  }
  // The names equal the file names without folder and extension, which is how the program names
  // entries. The order is fixed: the tests use 0, 1 and 2 as indexes into the engine's Standings,
  // which follow this order and not the ranking.
  std::vector<TPoolEntry> PoolEntries() const {
    return {{"firsts", Entries[0]}, {"seconds", Entries[1]}, {"upset", Entries[2]}};
  }
  // Entries holds the picks in the order of PoolEntries, and Results the 48 decided games that
  // decided.csv also holds.
  TResults Entries[3], Results;
};

// The engine's figures are first checked against an independent calculation, then the CSV and the
// table are checked against the engine.
TEST_F(PoolCommandTest, TheCsvHoldsTheEnginesFiguresSortedByChanceToWin) {
  const TRun run = RunOdds({"--pool", "pool", "--results", "decided.csv", "--format", "csv"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
  // The run names no scoring, so this also fixes the doubling scoring as the command's default.
  const TPoolOdds odds = ComputePoolOdds(GameRuleChances(strengths), Results, kDoublingScoring, PoolEntries());
  // The first and the third entry differ only in their champion, so each
  // wins with its champion and shares the rest.
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(strengths), Results);
  // Index 0 is slot 1, index 32 is slot 33, and column 5 is winning the final. If slot 1 wins with
  // 0.30 and slot 33 with 0.10, neither does with 0.60. The two entries then tie and split that,
  // giving 0.60 and 0.40, which add up to 1.
  const double neither = 1 - exact[0][5] - exact[32][5];
  EXPECT_NEAR(odds.Standings[0].WinChance, exact[0][5] + neither / 2, 1e-12);
  EXPECT_NEAR(odds.Standings[2].WinChance, exact[32][5] + neither / 2, 1e-12);
  // The entry of last slots picked a loser in all 32 games of round 1, and each of its later picks
  // is one of those losers. It has no points and can gain none.
  EXPECT_TRUE(odds.Standings[1].Out);

  const auto rows = CsvRows(run.Out);
  ASSERT_EQ(rows.size(), 4u) << run.Out;
  EXPECT_EQ(rows[0], (std::vector<std::string>{"entry", "points", "possible", "expected", "win", "method", "win_se",
                                               "out"}));
  // Which champion is likelier follows from the strength numbers, so the expected order is
  // computed and not written down. The entry without a chance comes last either way.
  const bool firstAhead = odds.Standings[0].WinChance > odds.Standings[2].WinChance;
  const std::vector<int> order = {firstAhead ? 0 : 2, firstAhead ? 2 : 0, 1};
  const char* const names[] = {"firsts", "seconds", "upset"};
  for (std::size_t place = 0; place < order.size(); ++place) {
    const auto& row = rows[place + 1];
    const TPoolStanding& s = odds.Standings[order[place]];
    ASSERT_EQ(row.size(), 8u);
    EXPECT_EQ(row[0], names[order[place]]);
    // These are exact comparisons of doubles. They hold because the CSV writes enough digits to
    // restore each value, so a shorter number format would fail here.
    EXPECT_EQ(NumberOf(row[1]), s.Points);
    EXPECT_EQ(NumberOf(row[2]), s.Possible);
    EXPECT_EQ(NumberOf(row[3]), s.Expected);
    EXPECT_EQ(NumberOf(row[4]), s.WinChance);
    // With 15 games left the chances come from every outcome, so there is no sampling error and
    // win_se is a plain 0.
    EXPECT_EQ(row[5], "exact");
    EXPECT_EQ(row[6], "0");
    EXPECT_EQ(row[7], s.Out ? "1" : "0");
  }

  // The table, the same order, with the entry that cannot win marked.
  const TRun table = RunOdds({"--pool", "pool/upset.csv", "--pool", "pool/seconds.csv", "--pool", "pool/firsts.csv",
                              "--results", "decided.csv"});
  ASSERT_EQ(table.Status, 0) << table.Err;
  // The files were named in reverse order on the command line, so finding rank 1 and rank 2 beside
  // these names shows that the table sorts by chance and does not keep the order given.
  const std::size_t first = table.Out.find(std::string("   1  ") + names[order[0]]);
  const std::size_t second = table.Out.find(std::string("   2  ") + names[order[1]]);
  const std::size_t last = table.Out.find("   3  seconds");
  ASSERT_NE(first, std::string::npos) << table.Out;
  EXPECT_LT(first, second) << table.Out;
  EXPECT_LT(second, last) << table.Out;
  // Takes the three characters just before the line end of the last entry's row, so the mark must
  // be the final thing on that line.
  EXPECT_EQ(table.Out.substr(table.Out.find('\n', last) - 3, 3), "out");
}

// --simulate forces a simulation although 15 games left would allow exact chances. Seed and number
// of tournaments fix the result, so the engine called with the same two must give identical
// figures.
TEST_F(PoolCommandTest, ASimulationIsToldWithItsTournamentsAndSeed) {
  const TRun run = RunOdds({"--pool", "pool", "--results", "decided.csv", "--format", "json", "--simulate", "2000",
                            "--seed", "17", "--threads", "2"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("\"method\": \"simulated\""), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("\"tournaments\": 2000,"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("\"seed\": 17,"), std::string::npos) << run.Out;
  // The control repeats the options of the run except the number of threads, which is left at its
  // default: the figures must not depend on it.
  TPoolControl control;
  control.Simulate = true;
  control.Tournaments = 2000;
  control.Seed = 17;
  const TPoolOdds odds = ComputePoolOdds(QuestionOf(LineupOf(Teams)).Chances, Results, kDoublingScoring, PoolEntries(), control);
  // The same figures as the engine's from that seed, on any number of threads.
  const std::size_t firsts = run.Out.find("{\"entry\": \"firsts\"");
  // Every entry has a "win" key, so the search starts at the entry's own object. The 7 is the
  // length of the key with its quotes, colon and space; for win_se below it is 10.
  const std::size_t win = run.Out.find("\"win\": ", firsts) + 7;
  ASSERT_NE(firsts, std::string::npos) << run.Out;
  EXPECT_EQ(NumberOf(run.Out.substr(win, run.Out.find(',', win) - win)), odds.Standings[0].WinChance) << run.Out;
  const std::size_t se = run.Out.find("\"win_se\": ", firsts) + 10;
  EXPECT_EQ(NumberOf(run.Out.substr(se, run.Out.find(',', se) - se)), odds.Standings[0].WinStandardError) << run.Out;
  // A standard error above 0 rules out that both sides agree merely because both fell back to
  // exact chances.
  EXPECT_GT(odds.Standings[0].WinStandardError, 0);
  // An entry that is out has a chance of exactly 0 even in a simulation, with no error, and its
  // zeros are written without decimals.
  EXPECT_NE(run.Out.find("{\"entry\": \"seconds\", \"points\": 0, \"possible\": 0, \"expected\": 0, \"win\": 0,"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("\"win_se\": 0, \"out\": true}"), std::string::npos) << run.Out;
}

// With more than 24 games left the pool is simulated unasked: the report says
// so with its seed, and that seed alone plays the same tournaments again.
TEST_F(PoolCommandTest, TheSeedAloneRepeatsASimulationMadeForTheGamesLeft) {
  // No results are given, so all 63 games are left, and the program has to pick a seed itself.
  const TRun first = RunOdds({"--pool", "pool"});
  ASSERT_EQ(first.Status, 0) << first.Err;
  EXPECT_NE(first.Out.find("Chances to win simulated, as more than 24 games are left"), std::string::npos) << first.Out;
  const std::size_t at = first.Out.find(" from seed ");
  ASSERT_NE(at, std::string::npos) << first.Out;
  // The 11 is the length of " from seed ". If the text is found at 100 and the comma stands at
  // 114, the seed is the 3 characters from 111 on.
  const std::string seed = first.Out.substr(at + 11, first.Out.find(',', at) - at - 11);
  EXPECT_NE(first.Out.find("--seed " + seed + " plays the same tournaments again."), std::string::npos) << first.Out;
  // --simulate is left out on purpose of the check: the seed alone must be enough. The outputs are
  // compared whole, so the second report must also word its seed line the same way.
  const TRun again = RunOdds({"--pool", "pool", "--seed", seed});
  ASSERT_EQ(again.Status, 0) << again.Err;
  EXPECT_EQ(again.Out, first.Out);
}

// The table's columns stay apart however wide their figures, whole points
// have no decimals, and each column of figures has one precision.
TEST_F(PoolCommandTest, TableColumnsStayApartWithOnePrecisionEach) {
  // At 19200000 points a game, the entry of first slots has 48 right, 921600000 points, and can
  // reach 1209600000 with all 63. Figures of nine and ten digits put the column widths to the
  // test.
  const TRun run = RunOdds({"--pool", "pool", "--results", "decided.csv", "--scoring",
                            "19200000,19200000,19200000,19200000,19200000,19200000", "--simulate", "3000", "--seed",
                            "5"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::istringstream lines(run.Out);
  std::vector<std::vector<std::string>> rows;  // the table's rows, split at spaces
  bool inTable = false;
  for (std::string line; std::getline(lines, line);) {
    // The table starts at the line beginning with "Rank" and ends at the first empty line, so the
    // text before and after it is not split into rows.
    inTable = inTable ? !line.empty() : line.rfind("Rank", 0) == 0;
    if (!inTable) continue;
    rows.emplace_back();
    // Splitting at white space is what detects touching columns: two figures without a space
    // between them become one word, and the row then has too few cells.
    std::istringstream words(line);
    for (std::string word; words >> word;) rows.back().push_back(word);
  }
  ASSERT_EQ(rows.size(), 4u) << run.Out;
  // Rank, Entry, Points, Possible, Expected, Win %, +/- (and "out").
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Rank", "Entry", "Points", "Possible", "Expected", "Win", "%", "+/-"}));
  for (std::size_t r = 1; r < rows.size(); ++r) {
    // A row has 7 words, or 8 with "out". The header has 8 for another reason: "Win %" is split in
    // two.
    ASSERT_GE(rows[r].size(), 7u) << run.Out;
    EXPECT_EQ(rows[r][2].find('.'), std::string::npos) << "whole points: " << rows[r][2];
    // "0.85" has 4 characters with the point at index 1, which gives 2 decimals. Cell 6 is the +/-
    // column, and each row is compared with the first row of figures.
    const auto decimals = [](const std::string& cell) { return cell.size() - cell.find('.') - 1; };
    EXPECT_EQ(decimals(rows[r][6]), decimals(rows[1][6])) << run.Out;
  }
}

// --payout, --rooting and --paths: the engine's figures, every digit.
TEST_F(PoolCommandTest, PrizesRootingAndPathsHoldTheEnginesFigures) {
  const TGameChances chances = QuestionOf(LineupOf(Teams)).Chances;
  const std::vector<TPoolEntry> entries = PoolEntries();
  // Finds the first row whose leading fields equal the key. Looking rows up by key keeps these
  // checks independent of the order in which the program sorts them. A row must have at least as
  // many fields as the key, since std::equal reads that many from it.
  const auto rowOf = [](const std::vector<std::vector<std::string>>& rows, const std::vector<std::string>& key) {
    return std::find_if(rows.begin(), rows.end(),
                        [&](const auto& row) { return std::equal(key.begin(), key.end(), row.begin()); });
  };
  const std::vector<std::string> pool = {"--pool", "pool", "--results", "decided.csv", "--format", "csv"};
  // The common options go in front and a test's own behind them. Where an option is given twice
  // the later one counts, which the --paths runs below rely on: their --format json or table
  // replaces the csv given here.
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), pool.begin(), pool.end());
    return RunOdds(args);
  };

  // One engine call with both payouts and rooting serves two separate runs, so neither option may
  // change the figures of the other.
  TPoolControl control;
  control.Payouts = {60, 30, 10};
  control.Rooting = true;
  const TPoolOdds odds = ComputePoolOdds(chances, Results, kDoublingScoring, entries, control);
  const TRun prizes = run({"--payout", "60,30,10"});
  ASSERT_EQ(prizes.Status, 0) << prizes.Err;
  const auto standings = CsvRows(prizes.Out);
  ASSERT_EQ(standings.size(), 4u);
  // The prize is a ninth column after the eight of the plain report, hence index 8 below.
  EXPECT_EQ(standings[0].back(), "prize");
  for (std::size_t e = 0; e < entries.size(); ++e)
    EXPECT_EQ(NumberOf(rowOf(standings, {entries[e].Name})->at(8)), odds.Standings[e].Prize) << entries[e].Name;

  const TRun rooting = run({"--rooting"});
  ASSERT_EQ(rooting.Status, 0) << rooting.Err;
  const auto rows = CsvRows(rooting.Out);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"entry", "round", "game", "slot", "name", "chance", "win_if"}));
  // Counts every team of every game in the engine's answer, for the check of the total number of
  // rows after the loops.
  std::size_t teams = 0;
  for (const TRootingGame& game : odds.Rooting)
    for (const TRootingTeam& team : game.Teams) {
      ++teams;
      for (std::size_t e = 0; e < entries.size(); ++e) {
        // The engine counts rounds from 0 and the report from 1, while games and slots already
        // count from 1 in both.
        const auto row = rowOf(rows, {entries[e].Name, std::to_string(game.Round + 1), std::to_string(game.Game),
                                      std::to_string(team.Slot), "Team " + std::to_string(team.Slot)});
        ASSERT_NE(row, rows.end()) << entries[e].Name << " " << team.Slot;
        EXPECT_EQ(NumberOf(row->at(5)), team.Chance);
        EXPECT_EQ(NumberOf(row->at(6)), team.WinIf[e]);
      }
    }
  // One header and one row per team and entry. Together with the lookups above, this shows that
  // the report has no rows beyond the engine's.
  EXPECT_EQ(rows.size(), 1 + teams * entries.size());
  // Simulated, its standard errors too, the same from the same seed on any threads.
  const TRun one = run({"--rooting", "--simulate", "3000", "--seed", "4", "--threads", "1"});
  const TRun two = run({"--rooting", "--simulate", "3000", "--seed", "4", "--threads", "2"});
  ASSERT_EQ(one.Status, 0) << one.Err;
  EXPECT_EQ(one.Out, two.Out);
  // The exact report's header ended with win_if; a simulated one gains this column.
  EXPECT_EQ(CsvRows(one.Out)[0].back(), "win_if_se");

  // The upset's paths, and those of an entry that cannot finish first.
  for (const std::size_t e : {std::size_t{2}, std::size_t{1}}) {
    const TPoolPaths paths = ComputePoolPaths(chances, Results, kDoublingScoring, entries, e);
    const TRun json = run({"--paths", entries[e].Name, "--format", "json"});
    ASSERT_EQ(json.Status, 0) << json.Err;
    // rfind with position 0 can match at the start alone, so this is a test for how the text
    // begins.
    EXPECT_EQ(json.Out.rfind("{\n  \"entry\": \"" + entries[e].Name + "\",\n  \"first\": ", 0), 0u) << json.Out;
    EXPECT_EQ(JsonNumber(json.Out, "first"), paths.First);
    // Needs and the games of the likeliest outcome are both written as objects starting with their
    // round. An entry that can finish first has its needs plus the 15 games left; for the other
    // both parts are empty and the count must be 0.
    EXPECT_EQ(Count(json.Out, "{\"round\": "), paths.Needs.size() + (paths.Likeliest ? 15 : 0)) << json.Out;
    const TRun table = run({"--paths", entries[e].Name, "--format", "table"});
    ASSERT_EQ(table.Status, 0) << table.Err;
    if (!paths.Likeliest) {
      EXPECT_NE(json.Out.find("\"needs\": [],\n  \"likeliest\": null\n}"), std::string::npos) << json.Out;
      EXPECT_NE(table.Out.find("\n" + entries[e].Name + " cannot finish first: it is first in no outcome of the 15 "
                                                          "games left.\n"),
                std::string::npos)
          << table.Out;
      // Must leave here: the lines below dereference Likeliest, which is empty for an entry that
      // cannot finish first.
      continue;
    }
    EXPECT_EQ(JsonNumber(json.Out, "chance"), paths.Likeliest->Chance);
    EXPECT_NE(table.Out.find("\n" + entries[e].Name + " finishes first in "), std::string::npos) << table.Out;
    EXPECT_NE(table.Out.find("\n  final: Team "), std::string::npos) << table.Out;
  }
}

TEST_F(PoolCommandTest, PoolQuestionsThatCannotBeAnsweredAreRefused) {
  // Standard error is compared as a whole, so an additional warning or a missing usage hint fails
  // the case.
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    std::string Message;  // the whole of standard error after the program's name
  };
  // Status 2 is for a wrong command line and comes with the usage hint; status 1 is for a question
  // that the data cannot answer and has none. The second case gives no --results, and decided.csv
  // is not a name read unasked, so all 63 games are left.
  const TCase cases[] = {
      {{"--pool", "pool", "--results", "decided.csv", "--paths", "nobody"},
       2,
       "--paths: no entry of the pool is named 'nobody'; its entries are firsts, seconds, upset\n"
       "Usage: tallyforge-odds [OPTION]... [FILE]\nTry 'tallyforge-odds --help' for more information.\n"},
      {{"--pool", "pool", "--paths", "firsts"},
       1,
       "--paths: 63 games are left, and paths to first place are worked out over every outcome, with at most 24 "
       "games left\n"},
      {{"--rooting", "--results", "decided.csv"},
       2,
       "--rooting needs --pool\nUsage: tallyforge-odds [OPTION]... [FILE]\nTry 'tallyforge-odds --help' for more "
       "information.\n"},
  };
  for (const TCase& c : cases) {
    const TRun run = RunOdds(c.Args);
    EXPECT_EQ(run.Status, c.Status) << c.Message;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "tallyforge-odds: " + c.Message);
  }
}

TEST_F(PoolCommandTest, RefusalsNameTheFileAndLineAndPrintNothing) {
  std::string inconsistent = ResultsFileText(LineupOf(Teams), Entries[0]);
  inconsistent.replace(inconsistent.find("2,1,1,Team 1"), 12, "2,1,2,Team 2");
  std::filesystem::create_directory("bad");
  WriteFile("bad/inconsistent.csv", inconsistent);
  std::string incomplete = ResultsFileText(LineupOf(Teams), Entries[0]);
  // Cuts the file from the final's row to its end, leaving 62 picks.
  incomplete.erase(incomplete.find("6,1,1,Team 1"));
  WriteFile("bad/incomplete.csv", incomplete);
  std::filesystem::create_directory("other");
  WriteFile("other/upset.csv", ResultsFileText(LineupOf(Teams), Entries[2]));
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    const char* Message;
  };
  // The incomplete file appears twice with different outcomes: as an entry it is refused, since an
  // entry needs all 63 picks, while as results it is a tournament with its final still to play.
  const TCase cases[] = {
      {{"--pool", "bad/inconsistent.csv"}, 1, "bad/inconsistent.csv:34: slot 2 is not in game 1 of round 2"},
      {{"--pool", "bad/incomplete.csv"}, 1, "bad/incomplete.csv: round 6 game 1 is not picked"},
      {{"--pool", ""}, 2, "--pool takes the name of an entry's file or a folder of entries, and this name is empty"},
      {{"--pool", "missing.csv"}, 1, "missing.csv: "},
      {{"--pool", "pool", "--results", "bad/incomplete.csv"}, 0, ""},
      {{"--pool", "pool", "--results", "bad/inconsistent.csv"}, 1, "bad/inconsistent.csv:34: "},
      {{"--pool", "pool", "--bracket", "likely"}, 2, "--pool does not go with --bracket"},
      {{"--pool", "pool", "--picture", "p.png"}, 2, "--pool does not go with --picture"},
  };
  for (const TCase& c : cases) {
    const TRun run = RunOdds(c.Args);
    EXPECT_EQ(run.Status, c.Status) << c.Args[1] << run.Err;
    // The accepted case prints a report, so the checks for empty output and a message do not apply
    // to it.
    if (c.Status == 0) continue;
    EXPECT_EQ(run.Out, "") << c.Args[1];
    EXPECT_NE(run.Err.find(std::string("tallyforge-odds: ") + c.Message), std::string::npos) << run.Err;
  }
}

// As the readout does: every entry that cannot be read is named, the others
// are ranked as a pool of them alone would be, and the exit status is 1.
TEST_F(PoolCommandTest, UnreadableEntriesAreNamedAndTheOthersRanked) {
  const std::vector<std::string> csv = {"--results", "decided.csv", "--format", "csv"};
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.end(), csv.begin(), csv.end());
    return RunOdds(args);
  };
  // The reference run must come before the broken files are written into the folder.
  const TRun good = run({"--pool", "pool"});
  ASSERT_EQ(good.Status, 0) << good.Err;
  std::string inconsistent = ResultsFileText(LineupOf(Teams), Entries[0]);
  // The same two changes as in the test above, but now inside the pool's folder next to the good
  // entries.
  inconsistent.replace(inconsistent.find("2,1,1,Team 1"), 12, "2,1,2,Team 2");
  WriteFile("pool/inconsistent.csv", inconsistent);
  std::string incomplete = ResultsFileText(LineupOf(Teams), Entries[0]);
  incomplete.erase(incomplete.find("6,1,1,Team 1"));
  WriteFile("pool/incomplete.csv", incomplete);
  std::filesystem::create_directory("other");
  // A copy of pool/upset.csv under another folder. Its name and picks are the same, so a pool that
  // takes this one and refuses the other must still give the reference output.
  WriteFile("other/upset.csv", ResultsFileText(LineupOf(Teams), Entries[2]));
  // In the first case the files are reported by name, incomplete before inconsistent, though they
  // were written the other way round. In the second the earlier file on the command line keeps the
  // name 'upset', and the later one is the one left out.
  const struct {
    std::vector<std::string> Args;
    std::string Err;  // the whole of standard error
  } cases[] = {
      {{"--pool", "pool"},
       "tallyforge-odds: pool/incomplete.csv: round 6 game 1 is not picked: an entry has all 63 games\n"
       "tallyforge-odds: pool/inconsistent.csv:34: slot 2 is not in game 1 of round 2: slots 1 and 3 play it\n"
       "tallyforge-odds: the standings leave out 2 files that could not be read\n"},
      {{"--pool", "pool/firsts.csv", "--pool", "other/upset.csv", "--pool", "pool/seconds.csv", "--pool",
        "pool/upset.csv"},
       "tallyforge-odds: pool/upset.csv: an entry named 'upset' is in the pool already, from other/upset.csv\n"
       "tallyforge-odds: the standings leave out 1 file that could not be read\n"},
  };
  for (const auto& c : cases) {
    const TRun left = run(c.Args);
    // Status 1 goes together with a full report here: a script can tell that entries are missing
    // although standings were printed.
    EXPECT_EQ(left.Status, 1);
    EXPECT_EQ(left.Err, c.Err);
    // The same entries ranked, the one from other/ in place of pool/'s.
    EXPECT_EQ(left.Out, good.Out);
  }
  // Nothing left to rank: no standings.
  const TRun none = run({"--pool", "pool/incomplete.csv", "--pool", "missing"});
  EXPECT_EQ(none.Status, 1);
  EXPECT_EQ(none.Out, "");
  EXPECT_NE(none.Err.find("tallyforge-odds: missing: "), std::string::npos) << none.Err;
  EXPECT_NE(none.Err.find("\ntallyforge-odds: no entry could be read, so there are no standings\n"),
            std::string::npos)
      << none.Err;
}

// What the command reads from its folder unasked, it reads only from a
// regular file, as the window does: a pipe under that name would wait for a
// writer for ever, a device could be read without end.
TEST_F(PoolCommandTest, TheFoldersFilesAreReadOnlyWhenTheyAreRegularFiles) {
  // Moved out of the way under a name the program does not read unasked; the end of the test uses
  // it for comparison.
  std::filesystem::rename("decided.csv", "kept.csv");
  struct TCase {
    const char* Name;
    const char* Kind;
    std::string Err;  // the end of standard error
  };
  const TCase cases[] = {
      {"results.csv", "fifo", "tallyforge-odds: results.csv: not a regular file, so no results file\n"},
      {"results.csv", "device", "tallyforge-odds: results.csv: not a regular file, so no results file\n"},
      {"results.csv", "folder", "tallyforge-odds: results.csv: a folder, not a results file\n"},
      {"brackets.txt", "fifo", "tallyforge-odds: brackets.txt: not a regular file, so no lineup\n"},
      {"brackets.txt", "device", "tallyforge-odds: brackets.txt: not a regular file, so no lineup\n"},
  };
  for (const TCase& c : cases) {
    // The real lineup steps aside in every case, so that brackets.txt is free to become a pipe or
    // a device. Cases about results.csv get a copy of it back below, since without a lineup the
    // program would stop for another reason.
    std::filesystem::rename("brackets.txt", "lineup.txt");
    const std::string kind = c.Kind;
    if (kind == "fifo") {
      ASSERT_EQ(::mkfifo(c.Name, 0600), 0);
    } else if (kind == "device") {
      // A link to an existing device needs no special rights, unlike making a device node, and
      // /dev/zero never reaches an end.
      std::filesystem::create_symlink("/dev/zero", c.Name);
    } else {
      std::filesystem::create_directory(c.Name);
    }
    if (std::string(c.Name) != "brackets.txt") std::filesystem::copy_file("lineup.txt", "brackets.txt");
    // Both the plain forecast and the pool report read these files, so each kind is tried with
    // both.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--pool", "pool"}}) {
      // A program that opened the pipe or read the device would hang; after 20 seconds the alarm
      // ends it and the status of -1 fails the next line.
      const TRun run = RunOdds(args, 20);
      EXPECT_EQ(run.Status, 1) << c.Name << " " << c.Kind;
      EXPECT_EQ(run.Out, "");
      // Without this guard, a message shorter than expected would make the subtraction wrap around
      // and substr throw. Just the end is compared, as other notes may come first.
      ASSERT_GE(run.Err.size(), c.Err.size()) << run.Err;
      EXPECT_EQ(run.Err.substr(run.Err.size() - c.Err.size()), c.Err);
    }
    // Removes the link and not the device behind it, and an empty folder as well as a pipe. In the
    // cases about brackets.txt the next line then finds nothing, which std::filesystem::remove
    // does not treat as an error.
    std::filesystem::remove(c.Name);
    std::filesystem::remove("brackets.txt");
    std::filesystem::rename("lineup.txt", "brackets.txt");
  }
  // Named, a pipe is read: a shell's process substitution.
  ASSERT_EQ(::mkfifo("given.csv", 0600), 0);
  // Opening a pipe for writing blocks until a reader opens it, so the writer needs a process of
  // its own while the program runs in another.
  const pid_t writer = ::fork();
  if (writer == 0) {
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // it. That has to happen before _exit, which flushes nothing, and the close is what gives the
    // reader its end of file.
    std::ofstream("given.csv") << ResultsFileText(LineupOf(Teams), Results);
    ::_exit(0);
  }
  const TRun named = RunOdds({"--results", "given.csv", "--format", "csv"}, 20);
  ::waitpid(writer, nullptr, 0);
  EXPECT_EQ(named.Status, 0) << named.Err;
  EXPECT_EQ(named.Out, RunOdds({"--results", "kept.csv", "--format", "csv"}).Out);
}

// The tournament folder: without --results, results.csv of the working
// directory is read and said so in one line; --no-results leaves it out; one
// that cannot be read is refused with its line and reason.
TEST_F(PoolCommandTest, ResultsOfTheWorkingDirectoryAreReadUnlessLeftOut) {
  // These three reference runs are made before results.csv exists, so none of them can pick it up.
  const TRun before = RunOdds({"--format", "csv"});
  const TRun given = RunOdds({"--format", "csv", "--results", "decided.csv"});
  const TRun pool = RunOdds({"--pool", "pool", "--format", "csv", "--results", "decided.csv"});
  std::filesystem::copy_file("decided.csv", "results.csv");
  // The pool is now read from another folder name, and the CSV must still be the same, as it holds
  // entry names without their folder.
  std::filesystem::rename("pool", "entries");
  const std::string said =
      "tallyforge-odds: reading results.csv: the results so far, from the working directory; --no-results leaves "
      "them out\n";
  // Expected is a reference to one of the runs above, which live until the end of the test.
  const struct {
    std::vector<std::string> Args;
    const TRun& Expected;
    std::string Err;
  } cases[] = {
      {{"--format", "csv"}, given, said},
      {{"--pool", "entries", "--format", "csv"}, pool, said},
      {{"--format", "csv", "--no-results"}, before, ""},
  };
  // Makes sure that the results change the forecast at all. If they did not, the cases below could
  // not tell whether the file was read.
  ASSERT_NE(before.Out, given.Out);
  for (const auto& c : cases) {
    const TRun run = RunOdds(c.Args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, c.Expected.Out) << c.Args[0];
    EXPECT_EQ(run.Err, c.Err);
  }
  WriteFile("results.csv", "round,game,slot,name\n1,1,1,\n1,1,2,\n");
  const TRun bad = RunOdds({});
  EXPECT_EQ(bad.Status, 1);
  EXPECT_EQ(bad.Out, "");
  EXPECT_EQ(bad.Err, said + "tallyforge-odds: results.csv:3: game 1 of round 1 is given twice (first on line 2)\n");
}

// The forecast of the folder: forecast.csv is read unasked and said so,
// --forecast names another, --no-forecast leaves it out. A forecast of every
// pair's chance, written with every digit from the lineup's own model, gives
// the very figures of the lineup's numbers, in every mode.
TEST_F(PoolCommandTest, AForecastOfTheFolderOrNamedTakesThePlaceOfTheStrengthNumbers) {
  const TGameChances model = GameRuleChances(ComputeRoundStrengths(LineupOf(Teams)));
  std::string pairs = "name,opponent,chance\n";
  // Each pair is written once, 64 * 63 / 2 = 2016 rows, with the first team's chance to beat the
  // second. The model counts teams from 0 and the names from 1.
  for (int a = 0; a < kTeamCount; ++a)
    for (int b = a + 1; b < kTeamCount; ++b) {
      char chance[40];
      // 17 significant digits restore any double exactly. With fewer, the outputs below could
      // differ in their last digits and the comparison of whole texts would fail.
      std::snprintf(chance, sizeof chance, "%.17g", model.Beats(a, b));
      pairs += "Team " + std::to_string(a + 1) + ",Team " + std::to_string(b + 1) + "," + chance + "\n";
    }
  WriteFile("pairs.csv", pairs);
  // One mode for each kind of report: the forecast, a bracket and a pool.
  const std::vector<std::vector<std::string>> modes = {
      {"--format", "csv"}, {"--bracket", "best", "--format", "csv"},
      {"--pool", "pool", "--results", "decided.csv", "--format", "csv"}};
  const std::string named = "tallyforge-odds: chances from pairs.csv: a chance for every pair of teams\n";
  for (const auto& mode : modes) {
    const TRun lineup = RunOdds(mode);
    std::vector<std::string> args = mode;
    args.insert(args.end(), {"--forecast", "pairs.csv"});
    const TRun forecast = RunOdds(args);
    EXPECT_EQ(forecast.Status, 0) << forecast.Err;
    EXPECT_EQ(forecast.Out, lineup.Out) << mode[0];
    EXPECT_EQ(forecast.Err, named);
  }
  // A forecast unlike the model changes the figures; in the folder it is read
  // unasked, and --no-forecast leaves it out.
  std::string strengths = "name,strength\n";
  // 29 is odd and so shares no factor with 64: the 64 slots get 64 different strengths, unrelated
  // to slot order. Slot 1 gets 0.1 + 0.8 * 29 / 64 = 0.4625 and slot 64 gets 0.1; the largest is
  // 0.8875.
  for (int slot = 1; slot <= kTeamCount; ++slot)
    strengths += "Team " + std::to_string(slot) + "," + std::to_string(0.1 + 0.8 * ((slot * 29) % 64) / 64.0) + "\n";
  WriteFile("forecast.csv", strengths);
  // forecast.csv is already in the folder, so equality with this run later stands for the lineup's
  // own numbers.
  const TRun lineup = RunOdds({"--format", "csv", "--no-forecast"});
  EXPECT_EQ(lineup.Err, "");
  const TRun folder = RunOdds({"--format", "csv"});
  EXPECT_EQ(folder.Status, 0) << folder.Err;
  EXPECT_NE(folder.Out, lineup.Out);
  EXPECT_EQ(folder.Err,
            "tallyforge-odds: reading forecast.csv: the forecast of the working directory, in place of the lineup's "
            "strength numbers; --no-forecast leaves it out\n"
            "tallyforge-odds: chances from forecast.csv: a strength number per team\n");
  // The named file wins over the one in the folder, and since it holds the lineup's own chances
  // the output returns to the lineup's figures.
  EXPECT_EQ(RunOdds({"--format", "csv", "--forecast", "pairs.csv"}).Out, lineup.Out);
  // The command's own CSV is a forecast of round chances, fitted.
  WriteFile("rounds.csv", lineup.Out);
  // Round chances do not determine the chance of every pair, so the fit is approximate. The
  // message has to name its error, and the figures are not compared.
  const TRun rounds = RunOdds({"--forecast", "rounds.csv", "--format", "csv"});
  EXPECT_EQ(rounds.Status, 0) << rounds.Err;
  EXPECT_NE(rounds.Err.find("chances from rounds.csv: round chances, fitted by one rating per team to within "),
            std::string::npos)
      << rounds.Err;
  // One that cannot be taken ends the command with its line and reason.
  WriteFile("forecast.csv", "name,strength\nTeam 1,0.5\nTeam 1,0.5\n");
  const TRun bad = RunOdds({});
  EXPECT_EQ(bad.Status, 1);
  EXPECT_EQ(bad.Out, "");
  EXPECT_NE(bad.Err.find("tallyforge-odds: forecast.csv:3: 'Team 1' is given twice (first on line 2)\n"),
            std::string::npos)
      << bad.Err;
  // mkfifo fails if the name exists, so the broken file has to go first.
  std::filesystem::remove("forecast.csv");
  ASSERT_EQ(::mkfifo("forecast.csv", 0600), 0);
  const TRun fifo = RunOdds({}, 20);
  EXPECT_EQ(fifo.Status, 1);
  EXPECT_NE(fifo.Err.find("forecast.csv: not a regular file, so no forecast"), std::string::npos) << fifo.Err;
}

// A file of the wrong kind is told as that, with what to do about it.
TEST_F(PoolCommandTest, MessagesSayWhatIsWrongAndWhatToDo) {
  // A picture's first bytes, with a quote where CSV allows none.
  constexpr char kPicture[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\"\"x\n\"";
  // The array contains zero bytes, so the length is passed explicitly; otherwise the string would
  // end at the first of them. The 1 taken off is the literal's own terminator.
  WriteFile("picture.csv", std::string(kPicture, sizeof kPicture - 1));
  // Little-endian UTF-16: two bytes of byte order mark and five letters of two bytes each make the
  // 12. The length is needed here too because of the zero bytes.
  WriteFile("utf16.csv", std::string("\xFF\xFEr\0o\0u\0n\0d\0", 12));
  // A name of 900000 characters must not be repeated in full: the message expected below shows 60
  // of them and an ellipsis.
  WriteFile("long.csv", "round,game,slot,name\n1,1,1," + std::string(900000, 'x') + "\n");
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    std::string Message;  // the whole of standard error
  };
  const TCase cases[] = {
      {{"pool/firsts.csv"},
       1,
       "pool/firsts.csv is a results file (round,game,slot,name); did you mean --results pool/firsts.csv?"},
      {{"--results", "picture.csv"}, 1, "picture.csv:1: not a results file: the first line must be the header "
                                        "round,game,slot,name"},
      {{"--results", "utf16.csv"}, 1, "utf16.csv: UTF-16 text, which the program does not read: save the file as UTF-8"},
      {{"--results", "long.csv"}, 1,
       "long.csv:2: slot 1 is 'Team 1' in the lineup, not '" + std::string(60, 'x') + "\u2026'"},
  };
  for (const TCase& c : cases) {
    const TRun run = RunOdds(c.Args);
    EXPECT_EQ(run.Status, c.Status) << c.Args.back();
    EXPECT_EQ(run.Out, "") << c.Args.back();
    // The whole of standard error is one line, so the advice is not followed by the usage hint.
    EXPECT_EQ(run.Err, "tallyforge-odds: " + c.Message + "\n");
  }
}

// Lines ended by CR alone, and rows of empty fields as spreadsheets write
// them, read as the same results.
TEST_F(PoolCommandTest, ResultsFromASpreadsheetReadAsTheSame) {
  std::string text = ResultsFileText(LineupOf(Teams), Results);
  // Each line feed is overwritten in place, so the length stays the same and the search can go on
  // from the next position.
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) text[at] = '\r';
  // Two rows of four empty fields, as many as the header has columns, which must be skipped and
  // not reported as bad rows.
  WriteFile("spreadsheet.csv", text + ",,,\r,,,\r");
  const TRun lf = RunOdds({"--pool", "pool", "--results", "decided.csv", "--format", "csv"});
  const TRun cr = RunOdds({"--pool", "pool", "--results", "spreadsheet.csv", "--format", "csv"});
  EXPECT_EQ(cr.Status, 0) << cr.Err;
  EXPECT_EQ(cr.Out, lf.Out);
}

// A tournament over: the pool's chances are final, and a bracket that came
// true says so.
TEST_F(PoolCommandTest, AFinishedTournamentIsToldInItsOwnWords) {
  // The third entry's 63 picks become the results, so slot 33 is champion and no game is left.
  WriteFile("final.csv", ResultsFileText(LineupOf(Teams), Entries[2]));
  const TRun pool = RunOdds({"--pool", "pool", "--results", "final.csv"});
  ASSERT_EQ(pool.Status, 0) << pool.Err;
  EXPECT_NE(pool.Out.find("\nChances to win final: all 63 games decided.\n"), std::string::npos) << pool.Out;
  const TRun bracket = RunOdds({"--bracket", "likely", "--results", "final.csv"});
  ASSERT_EQ(bracket.Status, 0) << bracket.Err;
  EXPECT_NE(bracket.Out.find("\nCame true; expected points "), std::string::npos) << bracket.Out;
  // One bracket is left, so several entries are each that one, shown once.
  const TRun win =
      RunOdds({"--bracket", "win", "--pool-size", "10", "--entries", "3", "--results", "final.csv", "--seed", "1"});
  ASSERT_EQ(win.Status, 0) << win.Err;
  EXPECT_EQ(win.Out.rfind("All 63 games are decided, so one bracket is left: our 3 entries are each this one.\n", 0),
            0u)
      << win.Out;
  const std::size_t cameTrue = win.Out.find("\nCame true; expected points ");
  EXPECT_NE(cameTrue, std::string::npos) << win.Out;
  // The first and the last occurrence are the same, so the bracket is shown exactly once although
  // three entries were asked for.
  EXPECT_EQ(win.Out.rfind("\nCame true; expected points "), cameTrue) << win.Out;
  EXPECT_EQ(win.Out.find("Entry "), std::string::npos) << win.Out;
  EXPECT_EQ(win.Out.find("most likely champions"), std::string::npos) << win.Out;
}

// ---- --bracket win: the bracket to hand in to win a pool ---------------------

TEST_F(PoolCommandTest, TheTableShowsTheBracketKeepingDecidedGamesAndBothChances) {
  const TRun run = RunOdds({"--bracket", "win", "--pool-size", "10", "--results", "decided.csv", "--seed", "3"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // A seed chosen by the program would be told here; the CSV test below covers that.
  EXPECT_EQ(run.Err, "");  // the seed was given, and standard error is no terminal
  EXPECT_EQ(run.Out.rfind("Bracket to win a pool for brackets.txt\n", 0), 0u) << run.Out;
  EXPECT_NE(run.Out.find("Given the results so far, which it keeps: 48 of 63 games are decided"), std::string::npos);
  EXPECT_NE(run.Out.find("\nChance to win a pool of 10 (9 others picking favourites): "), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("; the best bracket for expected points: "), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("\nFrom seed 3 (--seed 3 gives this search again)."), std::string::npos) << run.Out;
}

// The CSV is a pool's entry: --pool takes it, and it keeps the decided games.
// Without --seed the seed is said, and that seed gives the same bracket
// again, on one thread or two.
TEST_F(PoolCommandTest, TheCsvIsAnEntryAndTheSeedSaidRepeatsItOnAnyThreads) {
  const std::vector<std::string> args = {"--bracket", "win", "--pool-size", "20", "--results", "decided.csv",
                                         "--format",  "csv"};
  // This run has no --seed, so the program must choose one and say it on standard error, leaving
  // the CSV clean on standard output.
  std::vector<std::string> oneThread = args;
  oneThread.insert(oneThread.end(), {"--threads", "1"});
  const TRun one = RunOdds(oneThread);
  ASSERT_EQ(one.Status, 0) << one.Err;
  const std::string said = "tallyforge-odds: seed ";
  ASSERT_EQ(one.Err.rfind(said, 0), 0u) << one.Err;
  // The seed is the text between the fixed beginning and the next space: for "seed 42 (--seed 42
  // repeats this search)" it is 42. The line is then rebuilt from it and compared whole, so both
  // mentions must agree.
  const std::string seed = one.Err.substr(said.size(), one.Err.find(' ', said.size()) - said.size());
  EXPECT_EQ(one.Err, said + seed + " (--seed " + seed + " repeats this search)\n");
  std::vector<std::string> twoThreads = args;
  twoThreads.insert(twoThreads.end(), {"--threads", "2", "--seed", seed});
  const TRun two = RunOdds(twoThreads);
  EXPECT_EQ(two.Err, "");
  EXPECT_EQ(two.Out, one.Out);

  const auto rows = CsvRows(one.Out);
  // A header and one row for each of the 63 games.
  ASSERT_EQ(rows.size(), 64u) << one.Out;
  EXPECT_EQ(rows[0], (std::vector<std::string>{"round", "game", "slot", "name"}));
  for (std::size_t r = 1; r <= 48; ++r) {  // the first two rounds, decided
    const int round = static_cast<int>(NumberOf(rows[r][0])), game = static_cast<int>(NumberOf(rows[r][1]));
    // The rows come in order of round and game, so the first 48 are the decided ones, and the
    // bracket must repeat their winners instead of picking against them.
    EXPECT_EQ(NumberOf(rows[r][2]), Results.Winner[round - 1][game - 1]) << r;
  }
  std::filesystem::create_directory("mine");
  // The unchanged output is used as an entry's file, and its name gives the entry the name looked
  // for below.
  WriteFile("mine/me.csv", one.Out);
  const TRun pool = RunOdds({"--pool", "pool", "--pool", "mine", "--results", "decided.csv"});
  EXPECT_EQ(pool.Status, 0) << pool.Err;
  EXPECT_NE(pool.Out.find("  me  "), std::string::npos) << pool.Out;

  // Several entries: each line ends with its entry's number.
  const TRun three = RunOdds({"--bracket", "win", "--pool-size", "20", "--entries", "3", "--results", "decided.csv",
                              "--format", "csv", "--seed", "11"});
  ASSERT_EQ(three.Status, 0) << three.Err;
  const auto entryRows = CsvRows(three.Out);
  ASSERT_EQ(entryRows.size(), 1u + 3 * 63) << three.Out;
  EXPECT_EQ(entryRows[0], (std::vector<std::string>{"round", "game", "slot", "name", "entry"}));
  // Integer division turns row numbers into entries: rows 1 to 63 give 1, row 64 gives 2 and row
  // 189, the last, gives 3.
  for (std::size_t r = 1; r < entryRows.size(); ++r) EXPECT_EQ(entryRows[r][4], std::to_string((r - 1) / 63 + 1));
}

// The CSV of several entries is as many entries of a pool, named after the
// file and their number, ranked among the others as the engine ranks them.
TEST_F(PoolCommandTest, TheCsvOfSeveralEntriesIsThatManyEntriesOfAPool) {
  const TRun three = RunOdds({"--bracket", "win", "--pool-size", "20", "--entries", "3", "--results", "decided.csv",
                              "--format", "csv", "--seed", "11"});
  ASSERT_EQ(three.Status, 0) << three.Err;
  std::vector<TPoolEntry> entries = PoolEntries();
  // The names follow the program's rule for a file of several entries: the file's name, # and the
  // number. Their picks start empty and are filled from the CSV.
  for (int k = 1; k <= 3; ++k) entries.push_back({"me#" + std::to_string(k), {}});
  for (const auto& row : CsvRows(three.Out)) {
    if (row[0] == "round") continue;
    // Three entries of the folder come first, so entry 1 of the CSV belongs at index 3, which is 2
    // + 1.
    TResults& picks = entries[2 + static_cast<std::size_t>(NumberOf(row[4]))].Picks;
    picks.Winner[static_cast<int>(NumberOf(row[0])) - 1][static_cast<int>(NumberOf(row[1])) - 1] =
        static_cast<int>(NumberOf(row[2]));
  }
  std::filesystem::create_directory("mine");
  WriteFile("mine/me.csv", three.Out);
  const TRun pool = RunOdds({"--pool", "pool", "--pool", "mine", "--results", "decided.csv", "--format", "csv"});
  ASSERT_EQ(pool.Status, 0) << pool.Err;
  const TPoolOdds odds = ComputePoolOdds(QuestionOf(LineupOf(Teams)).Chances, Results, kDoublingScoring, entries);
  const auto rows = CsvRows(pool.Out);
  ASSERT_EQ(rows.size(), 1 + entries.size()) << pool.Out;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    // The report is sorted by chance and the engine's standings follow the entries, so rows are
    // found by name.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r[0] == entries[k].Name; });
    ASSERT_NE(row, rows.end()) << entries[k].Name << "\n" << pool.Out;
    // Exact equality, as in the first test: the three generated entries change the figures of the
    // others too, so the whole pool must have been read the same way on both sides.
    EXPECT_EQ(NumberOf((*row)[3]), odds.Standings[k].Expected) << entries[k].Name;
    EXPECT_EQ(NumberOf((*row)[4]), odds.Standings[k].WinChance) << entries[k].Name;
  }
}

// JSON with a real pool's shares: every field, and each entry's 63 picks.
TEST_F(PoolCommandTest, TheJsonHoldsEveryField) {
  std::string shares = "slot,name,r1,r2,r3,r4,r5,r6\n";
  // Every team gets the same shares. Over 64 teams, 50% makes 32 winners of round 1 and 25% makes
  // 16 of round 2, but 12% makes 7.68 where 8 win; such rounded shares have to be accepted.
  for (int slot = 1; slot <= 64; ++slot)
    shares += std::to_string(slot) + ",Team " + std::to_string(slot) + ",50%,25%,12%,6%,3%,1.5%\n";
  WriteFile("shares.csv", shares);
  const TRun run = RunOdds({"--bracket", "win", "--pool-size", "8", "--entries", "2", "--field", "shares.csv",
                            "--results", "decided.csv", "--format", "json", "--seed", "4"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // JsonNumber gives NaN for a key that is missing or not a number, so this checks both.
  for (const char* key : {"pool_size", "entries_submitted", "seed", "win", "win_se", "expected_points_win",
                          "expected_points_win_se"})
    EXPECT_FALSE(std::isnan(JsonNumber(run.Out, key))) << key << run.Out;
  EXPECT_EQ(JsonNumber(run.Out, "pool_size"), 8);
  EXPECT_EQ(JsonNumber(run.Out, "entries_submitted"), 2);
  EXPECT_EQ(JsonNumber(run.Out, "seed"), 4);
  EXPECT_NE(run.Out.find("\"field\": \"shares.csv\""), std::string::npos);
  // One champion object for each of the two entries, and 63 game objects for each, 126 in all.
  EXPECT_EQ(Count(run.Out, "{\"champion\": "), 2u);
  EXPECT_EQ(Count(run.Out, "{\"round\": "), 2u * 63);
}

TEST_F(PoolCommandTest, PoolWinRefusalsAreToldWithTheirStatus) {
  WriteFile("wide.csv", "slot,name,r1,r2,r3,r4,r5,r6\n1,Team 1,1,1,1,1,1,1\n2,Team 2,150%,0,0,0,0,0\n");
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    const char* Message;
  };
  // A shares file that is missing or bad ends with status 1, a wrong option value with status 2.
  // An unknown name that resembles a built-in one gets a suggestion.
  const TCase cases[] = {
      {{"--field", "wide.csv"}, 1, "wide.csv:3: "},
      {{"--field", "missing.csv"}, 1, "missing.csv: "},
      {{"--field", "favorites"}, 2, "--field favorites: no such shares file; did you mean favourites?"},
      {{"--pool-size", "1000001"}, 2, "--pool-size takes a number from 2 to 1000000, not '1000001'"},
      {{"--pool-size", "4", "--entries", "4"}, 2, "--entries must be below --pool-size: 4 of a pool of 4"},
      // A scoring a pool's standings refuse, refused alike and naming the option.
      {{"--scoring", "0.0000001,1,1,1,1,1"}, 2, "--scoring: round 1's points, 1e-07, have more than 6 decimals"},
  };
  for (const TCase& c : cases) {
    // The options of a case follow these, and the later --pool-size counts: the case with 4 is
    // judged as a pool of 4 and not of 10.
    std::vector<std::string> args = {"--bracket", "win", "--pool-size", "10"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TRun run = RunOdds(args);
    EXPECT_EQ(run.Status, c.Status) << c.Args[1] << run.Err;
    EXPECT_EQ(run.Out, "") << c.Args[1];
    // The message must come first on standard error; what follows it is not checked.
    EXPECT_EQ(run.Err.rfind(std::string("tallyforge-odds: ") + c.Message, 0), 0u) << run.Err;
  }
}

}  // namespace
