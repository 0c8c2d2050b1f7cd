/*
 * Checks the reading and writing of results files, CSV text with one decided game per row. Most
 * tests parse text directly: faulty texts go through Refusal, which returns the reason and line,
 * and valid ones are compared with the expected winners. The later tests save a whole bracket and
 * a part of one, read them back, and try files that cannot or must not be read. All of them use
 * the global Teams filled in SetUp, since names in a file are checked against the lineup.
 */
#include <gtest/gtest.h>

#include "engine/Picks.h"
#include "files/CodePage.h"
#include "files/ResultsFile.h"
#include "tests/TempDirTest.h"
#include "tests/TestTeams.h"

namespace {

class ResultsFileTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (int n = 1; n <= 64; ++n) Teams[n] = MakeTeam("Team " + std::to_string(n), (n - 1) % 16 + 1, 20, 10);
    Teams[3].Name.Assign("A, \"quoted\" one");  // a name CSV must quote
    Teams[4].Name.Assign("Caf\xE9");            // é in the lineup's code page, two bytes in UTF-8
  }
  // The reason ParseResultsText gives for `text`, with its line; "" when it takes it.
  static std::string Refusal(const std::string& text, int* line = nullptr) {
    // rfind with position 0 tests whether what() starts with the file name and line. The line
    // pointer may be left null by callers that need only the reason.
    try {
      ParseResultsText(LineupOf(Teams), text, "r.csv");
    } catch (const EResultsFileError& e) {
      if (line) *line = e.Line;
      EXPECT_EQ(std::string(e.what()).rfind("r.csv:" + std::to_string(e.Line) + ": ", 0), 0u) << e.what();
      return e.Reason;
    }
    return "";
  }
};

TEST_F(ResultsFileTest, EveryFaultIsToldWithItsLine) {
  const std::string header = "round,game,slot,name\n";
  const struct {
    std::string Text;
    int Line;
    const char* Reason;  // a part of the reason
  } cases[] = {
      {"", 1, "header"},
      {"round,game,slot\n1,1,1\n", 1, "header"},
      {"Round,game,slot,name\n", 1, "header"},
      {header + "1,1\n", 2, "at least round, game and slot"},
      {header + "1,1,x,\n", 2, "slot is not a whole number"},
      {header + "one,1,1,\n", 2, "round is not a whole number"},
      {header + "1,-1,1,\n", 2, "game is not a whole number"},
      {header + "1, 1,1,\n", 2, "game is not a whole number"},
      {header + "1,1,1,\"Team 1\n", 2, "quote"},
      {header + "1,1,1,Te\"am 1\n", 2, "quote"},
      {header + "\n\n1,1,1,\"Team 1\"x\n", 4, "quote"},
      {header + "0,1,1,\n", 2, "no round 0"},
      {header + "7,1,1,\n", 2, "no round 7"},
      {header + "1,33,1,\n", 2, "no game 33 in round 1"},
      {header + "6,2,1,\n", 2, "no game 2 in round 6"},
      {header + "1,1,0,\n", 2, "no slot 0"},
      {header + "1,1,65,\n", 2, "no slot 65"},
      {header + "1,1,3,\n", 2, "cannot play game 1 of round 1"},
      {header + "2,2,1,\n", 2, "cannot play game 2 of round 2"},
      {header + "1,1,1,\n1,2,3,\n1,1,2,\n", 4, "given twice (first on line 2)"},
      {header + "1,1,1,Team 2\n", 2, "'Team 1' in the lineup, not 'Team 2'"},
      {header + "1,1,1,team 1\n", 2, "not 'team 1'"},
      {header + "1,1,1, Team 1\n", 2, "not ' Team 1'"},
      {header + "1,2,4,Caf\xE9\n", 2, "not 'Caf\xEF\xBF\xBD'"},  // a byte that is no UTF-8, shown as U+FFFD
      {header + "2,1,1,\n1,1,1,\n", 2, "cannot be decided before games 1 and 2 of round 1"},
      {header + "1,1,1,\n1,2,3,\n2,1,2,\n", 4, "slot 2 is not in game 1 of round 2"},
      {header + "2,1,4,\n1,1,2,\n1,2,3,\n", 2, "slot 4 is not in game 1 of round 2"},
  };
  for (const auto& c : cases) {
    int line = -1;
    const std::string reason = Refusal(c.Text, &line);
    EXPECT_NE(reason.find(c.Reason), std::string::npos) << "text: " << c.Text << "\nreason: " << reason;
    EXPECT_EQ(line, c.Line) << c.Text;
  }
}

TEST_F(ResultsFileTest, WhatItTakes) {
  // Slot 1 wins game 1, slot 3 wins game 2, and slot 3 then wins their meeting in round 2. Winner
  // counts rounds and games from 0, the file from 1.
  TResults expected;
  expected.Winner[0][0] = 1;
  expected.Winner[0][1] = 3;
  expected.Winner[1][0] = 3;
  const struct {
    std::string Text;
    TResults Results;
  } cases[] = {
      {"round,game,slot,name\n", kNoResults},
      {"round,game,slot,name", kNoResults},
      {"\xEF\xBB\xBFround,game,slot,name\r\n", kNoResults},
      // Any order, names given or not, CR LF, a BOM, quoted names, extra columns.
      {"\xEF\xBB\xBFround,game,slot,name,chance\r\n2,1,3,,0.5\r\n1,1,1,Team 1,1\r\n1,2,3,\"A, \"\"quoted\"\" one\",x\r\n",
       expected},
      {"round,game,slot,name\n1,2,3\n\n2,1,3,\"A, \"\"quoted\"\" one\"\n1,1,1,\"Team 1\"\n", expected},
  };
  for (const auto& c : cases) {
    // Asked first, so a text wrongly refused fails with its reason shown and the comparison below
    // is not reached.
    ASSERT_EQ(Refusal(c.Text), "") << c.Text;
    EXPECT_EQ(ParseResultsText(LineupOf(Teams), c.Text, "r.csv"), c.Results) << c.Text;
  }
}

TEST_F(ResultsFileTest, ABracketsCsvIsAResultsFileOfEveryGame) {
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
  // Picks a winner for every game from computed chances, so the test does not know in advance who
  // wins which one.
  const TBracketPicks picks = BestPoolBracket(GameRuleChances(strengths), ComputeExactOdds(GameRuleChances(strengths)));
  const TResults results = ResultsOfPicks(picks);
  // Saved, read back: the same 63 games, names and all.
  SaveResultsFile(LineupOf(Teams), "saved.csv", results);
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "saved.csv"), results);
  const std::string text = ReadFile("saved.csv");
  EXPECT_EQ(text.rfind("round,game,slot,name\n", 0), 0u);
  // The header and 32 + 16 + 8 + 4 + 2 + 1 = 63 games, each ending in a newline.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 64);
  // Game 2 of the first round, slot 3 or 4, by its name as CSV writes it.
  const bool quoted = text.find("1,2,3,\"A, \"\"quoted\"\" one\"\n") != std::string::npos;
  // The lineup holds this letter as the single byte E9; the file must hold it as the UTF-8 pair C3
  // A9.
  const bool utf8 = text.find("1,2,4,Caf\xC3\xA9\n") != std::string::npos;
  // Only one of the two teams can win the game, so either line will do, as long as its name is
  // written correctly.
  EXPECT_TRUE(quoted || utf8) << text;
  // Part of it saved: only those games.
  TResults part;
  part.Winner[0] = results.Winner[0];
  SaveResultsFile(LineupOf(Teams), "part.csv", part);
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "part.csv"), part);
}

TEST_F(ResultsFileTest, FilesThatCannotBeReadAreRefused) {
  // A file that cannot be opened raises the general I/O error, while a folder is refused as no
  // results file.
  EXPECT_THROW(ReadResultsFile(LineupOf(Teams), "missing.csv"), EInOutError);
  std::filesystem::create_directory("folder.csv");
  EXPECT_THROW(ReadResultsFile(LineupOf(Teams), "folder.csv"), EResultsFileError);
  // A valid header followed only by blank lines, so nothing but its size can be the reason for
  // refusing it. The header puts it 21 bytes over the limit.
  WriteFile("huge.csv", "round,game,slot,name\n" + std::string(kLargestResultsFile, '\n'));
  try {
    ReadResultsFile(LineupOf(Teams), "huge.csv");
    ADD_FAILURE() << "a file beyond the size of any results file was read";
  } catch (const EResultsFileError& e) {
    EXPECT_EQ(e.Line, 0);
    EXPECT_NE(e.Reason.find("too large"), std::string::npos);
  }
#ifndef _WIN32
  // This device never comes to an end, so a reader that went on until the end of the file would
  // not return.
  EXPECT_THROW(ReadResultsFile(LineupOf(Teams), "/dev/zero"), EResultsFileError);
#endif
}

}  // namespace
