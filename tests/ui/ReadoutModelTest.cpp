// The readout's rules without a window: choosing winners, clearing what no
// longer fits, following the lineup, loading and saving results, undoing.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "engine/Odds.h"
#include "engine/Picks.h"
#include "files/ResultsFile.h"
#include "tests/TempDirTest.h"
#include "tests/TestTeams.h"
#include "ui/Readout.h"

namespace {

TTeam LineupA(int n) { return MakeTeam("Team " + std::to_string(n), (n - 1) % 16 + 1, 5 + n % 30, n % 12); }
TTeam LineupB(int n) { return MakeTeam("Other " + std::to_string(n), (n * 7) % 16 + 1, 3 + (n * 13) % 35, n % 20); }

class ReadoutModelTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (int n = 1; n <= kTeamCount; ++n) Teams[n] = LineupA(n);
    Readout.SetLineup(LineupOf(Teams));
    ASSERT_TRUE(Readout.Playable());
  }
  void TearDown() override {
    Teams.Clear();
    TempDirTest::TearDown();
  }
  // The chances and picks are those of the results the readout holds.
  void ExpectFiguresFollowResults() const {
    const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
    const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(strengths), Readout.Results());
    EXPECT_EQ(Readout.Exact(), exact);
    EXPECT_EQ(Readout.Pick(kBestPick).Champion,
              BestPoolBracket(GameRuleChances(strengths), exact, kDoublingScoring, Readout.Results()).Champion);
  }

  TReadout Readout;
};

TEST_F(ReadoutModelTest, ChoosingAWinnerClearsTheLaterResultsThatNoLongerFitAndSaysSo) {
  EXPECT_EQ(Readout.Choose(0, 1, 2), 0);
  EXPECT_EQ(Readout.Choose(0, 2, 3), 0);
  EXPECT_EQ(Readout.Choose(1, 1, 2), 0);
  EXPECT_EQ(Readout.Results().Winner[1][0], 2);
  ExpectFiguresFollowResults();
  EXPECT_EQ(Readout.Choose(1, 1, 4), -1) << "slot 4 never played game 1 of round 2";
  EXPECT_EQ(Readout.Results().Winner[1][0], 2);
  Readout.TakeNote();

  EXPECT_EQ(Readout.Choose(0, 1, 1), 1);
  EXPECT_EQ(Readout.TakeNote(), "1 later result that depended on it was cleared.");
  EXPECT_EQ(Readout.TakeNote(), "") << "said once";
  EXPECT_EQ(Readout.Results().Winner[1][0], 0);
  EXPECT_EQ(DecidedGames(Readout.Results()), 2);
  ExpectFiguresFollowResults();

  Readout.Clear();
  EXPECT_EQ(Readout.Results(), kNoResults);
  EXPECT_EQ(Readout.TakeNote(), "Every result was cleared.");
  ExpectFiguresFollowResults();
}

TEST_F(ReadoutModelTest, NothingIsChosenBeforeAPlayableLineup) {
  Teams.Clear();
  TReadout empty;
  empty.SetLineup(LineupOf(Teams));
  EXPECT_EQ(empty.State(), TLineupState::NoLineup);
  EXPECT_EQ(empty.RowsWithoutNumbers(), kTeamCount);
  EXPECT_EQ(empty.Choose(0, 1, 1), -1);
  EXPECT_EQ(empty.Results(), kNoResults);
  // A record that cannot be played says which.
  for (int n = 1; n <= kTeamCount; ++n) Teams[n] = LineupA(n);
  Teams[5] = MakeTeam("Team 5", 3, -2, 0);  // a zero divisor, as only a damaged file holds
  empty.SetLineup(LineupOf(Teams));
  EXPECT_EQ(empty.State(), TLineupState::Unplayable);
  EXPECT_NE(empty.Why().find("Team 5"), std::string::npos) << empty.Why();
}

TEST_F(ReadoutModelTest, ResultsStayWithTheirLineupAndGoWithAnother) {
  Readout.Choose(0, 5, 10);
  Readout.TakeNote();
  Readout.SetLineup(LineupOf(Teams));
  EXPECT_EQ(Readout.Results().Winner[0][4], 10) << "the same lineup again";
  EXPECT_EQ(Readout.TakeNote(), "");
  // New numbers for the same teams: the results stay, the figures follow.
  const TResults chosen = Readout.Results();
  Teams[9].Wins += 4;
  Teams[33].Losses += 2;
  Readout.SetLineup(LineupOf(Teams));
  EXPECT_EQ(Readout.Results(), chosen);
  EXPECT_EQ(Readout.TakeNote(), "");
  ExpectFiguresFollowResults();
  // Other teams: set aside, and Undo brings them back.
  for (int n = 1; n <= kTeamCount; ++n) Teams[n] = LineupB(n);
  Readout.SetLineup(LineupOf(Teams));
  EXPECT_EQ(Readout.Results(), kNoResults);
  EXPECT_NE(Readout.TakeNote().find("set aside"), std::string::npos);
  ExpectFiguresFollowResults();
  ASSERT_TRUE(Readout.CanUndo());
  Readout.Undo();
  EXPECT_EQ(Readout.Results(), chosen);
  ExpectFiguresFollowResults();
}

TEST_F(ReadoutModelTest, UndoTakesBackEachChangeLastFirst) {
  EXPECT_FALSE(Readout.CanUndo());
  Readout.Choose(0, 1, 2);
  Readout.Choose(0, 2, 3);
  Readout.Choose(1, 1, 3);
  const TResults three = Readout.Results();
  Readout.Choose(0, 2, 4);  // clears game 1 of round 2
  Readout.Clear();
  Readout.Undo();
  EXPECT_EQ(DecidedGames(Readout.Results()), 2);
  Readout.Undo();
  EXPECT_EQ(Readout.Results(), three);
  ExpectFiguresFollowResults();
  EXPECT_NE(Readout.TakeNote().find("undone"), std::string::npos);
  Readout.Undo();
  Readout.Undo();
  Readout.Undo();
  EXPECT_EQ(Readout.Results(), kNoResults);
  EXPECT_FALSE(Readout.CanUndo());
}

// Each lineup keeps its own results and its own steps back: coming back to
// a lineup shows what it had, and Undo walks its states one by one, never
// giving its slots the results chosen for other teams.
TEST_F(ReadoutModelTest, UndoWalksBackTheStatesOfTheseTeamsThroughAChangeOfLineupAndBack) {
  Readout.Choose(0, 1, 2);
  const TResults one = Readout.Results();
  Readout.Choose(0, 2, 3);
  const TResults two = Readout.Results();
  for (int n = 1; n <= kTeamCount; ++n) Teams[n] = LineupB(n);
  Readout.SetLineup(LineupOf(Teams));
  EXPECT_EQ(Readout.Results(), kNoResults);
  Readout.Choose(0, 1, 1);
  const TResults other = Readout.Results();
  for (int n = 1; n <= kTeamCount; ++n) Teams[n] = LineupA(n);
  Readout.SetLineup(LineupOf(Teams));
  EXPECT_EQ(Readout.Results(), two) << "the first teams get back what they had";
  ExpectFiguresFollowResults();
  Readout.TakeNote();
  for (const TResults& expected : {one, kNoResults}) {
    ASSERT_TRUE(Readout.CanUndo());
    Readout.Undo();
    EXPECT_EQ(Readout.Results(), expected);
    EXPECT_EQ(Readout.TakeNote(), "The last change of the results was undone.");
    ExpectFiguresFollowResults();
  }
  EXPECT_FALSE(Readout.CanUndo());
  Readout.Undo();
  EXPECT_EQ(Readout.Results(), kNoResults);
  EXPECT_EQ(Readout.TakeNote(), "Nothing to undo.");
  // The other teams too: theirs, then their one step back, then nothing.
  for (int n = 1; n <= kTeamCount; ++n) Teams[n] = LineupB(n);
  Readout.SetLineup(LineupOf(Teams));
  EXPECT_EQ(Readout.Results(), other);
  Readout.Undo();
  EXPECT_EQ(Readout.Results(), kNoResults);
  EXPECT_FALSE(Readout.CanUndo());
  Readout.TakeNote();
  Readout.Undo();
  EXPECT_EQ(Readout.TakeNote(), "Nothing to undo.");
}

// A home changed outside the readout (an editor, the command) is read again
// before anything is written to it: the edit stays, Undo brings back what the
// window had, and one changed so that it cannot be read is never written over.
TEST_F(ReadoutModelTest, AHomeChangedOutsideIsReadAgainBeforeItIsWritten) {
  TReadout kept("results.csv");
  kept.SetLineup(LineupOf(Teams));
  kept.Choose(0, 1, 2);
  const TResults window = kept.Results();
  TResults edited = window;
  edited.Winner[0][5] = 11;
  WriteFile("results.csv", ResultsFileText(LineupOf(Teams), edited));
  EXPECT_EQ(kept.Choose(0, 2, 3), 0);
  TResults expected = edited;
  expected.Winner[0][1] = 3;
  EXPECT_EQ(kept.Results(), expected) << "the edit and the choice";
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "results.csv"), expected);
  EXPECT_NE(kept.TakeNote().find("results.csv was changed"), std::string::npos);
  ExpectFiguresFollowResults();
  kept.Undo();
  EXPECT_EQ(kept.Results(), edited);
  kept.Undo();
  EXPECT_EQ(kept.Results(), window) << "what the window had before the file was read again";
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "results.csv"), window);

  // Changed so that it cannot be read: left alone from then on.
  const std::string broken = "round,game,slot,name\n1,1,1,\n1,1,2,\n";
  WriteFile("results.csv", broken);
  EXPECT_TRUE(kept.FollowHome());
  EXPECT_EQ(kept.HomeState(), THomeState::Unreadable);
  kept.Choose(0, 3, 5);
  EXPECT_EQ(kept.Results().Winner[0][2], 5);
  EXPECT_EQ(ReadFile("results.csv"), broken);
  EXPECT_FALSE(kept.FollowHome()) << "said once";
}

TEST_F(ReadoutModelTest, ResultsAreSavedAndLoadedAndAFailureReadsAlikeBothWays) {
  Readout.Choose(0, 1, 2);
  Readout.Choose(0, 2, 3);
  Readout.Choose(1, 1, 3);
  const TResults chosen = Readout.Results();
  EXPECT_EQ(Readout.Save("saved.csv"), "");
  EXPECT_EQ(ReadFile("saved.csv"), ResultsFileText(LineupOf(Teams), chosen));
  Readout.Clear();
  EXPECT_EQ(Readout.Load("saved.csv"), "");
  EXPECT_EQ(Readout.Results(), chosen);
  EXPECT_EQ(Readout.TakeNote(), "Loaded from saved.csv.");
  ExpectFiguresFollowResults();

  // Each failure: the results stay, and the message names the file and why.
  WriteFile("twice.csv", "round,game,slot,name\n1,1,1,\n1,1,2,\n");
  ASSERT_EQ(::mkfifo("pipe.csv", 0600), 0);
  std::filesystem::create_directory("folder");
  const struct {
    std::string Message, Expected;
  } failures[] = {
      {Readout.Load("twice.csv"), "Could not load results from twice.csv: line 3: "},
      {Readout.Load("missing.csv"), "Could not load results from missing.csv: "},
      {Readout.Load("pipe.csv"), "Could not load results from pipe.csv: "},
      {Readout.Save("folder"), "Could not save results to folder: "},
      {Readout.SaveEntry(kLikelyPick, "folder"), "Could not save the entry to folder: "},
  };
  for (const auto& f : failures) {
    EXPECT_EQ(f.Message.rfind(f.Expected, 0), 0u) << f.Message;
    EXPECT_GT(f.Message.size(), f.Expected.size()) << "a reason follows";
  }
  EXPECT_EQ(Readout.Results(), chosen);

  EXPECT_EQ(Readout.SaveEntry(kBestPick, "entry.csv"), "");
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "entry.csv"), ResultsOfPicks(Readout.Pick(kBestPick)));
}

// The file that keeps the results: written at every change but a setting
// aside, read by a readout opened for the same teams, and read again when
// the lineup whose results were set aside comes back.
TEST_F(ReadoutModelTest, TheHomeKeepsEveryChangeAndIsReadForItsTeams) {
  TReadout kept("results.csv");
  kept.SetLineup(LineupOf(Teams));
  EXPECT_EQ(kept.HomeState(), THomeState::Kept);
  EXPECT_TRUE(Entries().empty()) << "nothing written before a change";
  kept.Choose(0, 1, 2);
  kept.Choose(0, 2, 3);
  kept.Choose(1, 1, 3);
  const TResults chosen = kept.Results();
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "results.csv"), chosen);
  kept.Clear();
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "results.csv"), kNoResults);
  kept.Undo();
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "results.csv"), chosen);

  Teams[9].Wins += 3;
  TReadout reopened("results.csv");
  reopened.SetLineup(LineupOf(Teams));
  EXPECT_EQ(reopened.Results(), chosen);
  EXPECT_EQ(reopened.TakeNote(), "Read from results.csv.");
  EXPECT_EQ(reopened.Exact(), ComputeExactOdds(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams))), chosen));

  for (int n = 1; n <= kTeamCount; ++n) Teams[n] = LineupB(n);
  kept.SetLineup(LineupOf(Teams));
  EXPECT_EQ(kept.Results(), kNoResults);
  EXPECT_EQ(kept.HomeState(), THomeState::SetAside);
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "results.csv", TPipes::Read, TNames::Ignore), chosen) << "left as it was";
  TReadout other("results.csv");  // opened for the other teams: the same
  other.SetLineup(LineupOf(Teams));
  EXPECT_EQ(other.Results(), kNoResults);
  EXPECT_EQ(other.HomeState(), THomeState::SetAside);
  EXPECT_NE(other.TakeNote().find("set aside"), std::string::npos);
  ASSERT_TRUE(other.CanUndo());
  // The first teams back: their results, from the file.
  for (int n = 1; n <= kTeamCount; ++n) Teams[n] = LineupA(n);
  kept.SetLineup(LineupOf(Teams));
  EXPECT_EQ(kept.Results(), chosen);
  EXPECT_EQ(kept.HomeState(), THomeState::Kept);
  // A result chosen for other teams takes the file's place.
  for (int n = 1; n <= kTeamCount; ++n) Teams[n] = LineupB(n);
  other.Choose(0, 4, 8);
  EXPECT_EQ(other.HomeState(), THomeState::Kept);
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "results.csv"), other.Results());
}

// A home that cannot be read as results is never written over; a save over
// it on purpose makes it the home again. One that cannot be saved is said so.
TEST_F(ReadoutModelTest, AHomeThatHoldsNoResultsIsNeverWrittenOver) {
  const struct {
    std::string Text, Trouble;
  } unreadable[] = {
      {"round,game,slot,name\n1,1,1,\n1,1,2,\n", "line 3: game 1 of round 1 is given twice (first on line 2)"},
      {"Team 1,1,6,1,\n", "line 1: not a results file"},
  };
  for (const auto& u : unreadable) {
    WriteFile("results.csv", u.Text);
    TReadout readout("results.csv");
    readout.SetLineup(LineupOf(Teams));
    EXPECT_EQ(readout.HomeState(), THomeState::Unreadable);
    EXPECT_EQ(readout.HomeTrouble().rfind(u.Trouble, 0), 0u) << readout.HomeTrouble();
    readout.Choose(0, 1, 2);
    EXPECT_EQ(readout.Results().Winner[0][0], 2);
    EXPECT_EQ(readout.Save("elsewhere.csv"), "");
    EXPECT_EQ(ReadFile("results.csv"), u.Text);
    EXPECT_EQ(readout.HomeState(), THomeState::Unreadable);
    EXPECT_EQ(readout.Save("results.csv"), "");
    EXPECT_EQ(readout.HomeState(), THomeState::Kept);
    readout.Choose(0, 2, 3);
    EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "results.csv"), readout.Results());
  }
  // A home that cannot be saved: said, with the results kept all the same.
  TReadout nowhere("no-such-folder/results.csv");
  nowhere.SetLineup(LineupOf(Teams));
  nowhere.Choose(0, 1, 2);
  EXPECT_EQ(nowhere.HomeState(), THomeState::NotSaved);
  EXPECT_FALSE(nowhere.HomeTrouble().empty());
  EXPECT_EQ(nowhere.Results().Winner[0][0], 2);
}

TEST_F(ReadoutModelTest, TheLineupIsNamedByItsTeams) {
  const TLineup a = LineupOf(Teams);
  EXPECT_EQ(a.Teams[6].Name, "Team 7");
  EXPECT_EQ(a.Teams[6].Rank, 7);
  // Bytes past a name are no part of it.
  Teams[7].Name.Chars[16] = 'x';
  EXPECT_EQ(LineupOf(Teams), a);
  Teams[7].Wins += 1;
  EXPECT_NE(LineupOf(Teams), a);
  EXPECT_TRUE(SameTeams(LineupOf(Teams), a)) << "other numbers, the same teams";
  Teams[7] = MakeTeam("Renamed", 7, 1, 1);
  EXPECT_FALSE(SameTeams(LineupOf(Teams), a));
}

}  // namespace
