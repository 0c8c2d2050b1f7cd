// The Pool page's model without a window: what it asks to have worked out as
// the results and the entries' folder change, which result it takes, and a
// cancelled work asked for again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>

#include "files/ResultsFile.h"
#include "tests/TempDirTest.h"
#include "engine/Odds.h"
#include "ui/PoolStandings.h"
#include "ui/PoolWinChoice.h"
#include "words/Words.h"

namespace {

// Every game won by its first team, but the final by its second when `upset`.
TResults Bracket(bool upset) {
  TResults bracket;
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) {
      const TEntrants two = Entrants(bracket, round, game);
      bracket.Winner[round][game - 1] = upset && round == kRoundCount - 1 ? two.Second : two.First;
    }
  return bracket;
}

// Every game of the first four rounds decided, under the doubling scoring.
constexpr double kDecidedPoints = 32 * kDoublingScoring[0] + 16 * kDoublingScoring[1] + 8 * kDoublingScoring[2] +
                                  4 * kDoublingScoring[3];

class PoolModelTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (int slot = 1; slot <= kTeamCount; ++slot)
      Question.Lineup.Teams[static_cast<std::size_t>(slot - 1)] = {"Team " + std::to_string(slot), 1, 10, 5};
    // A table of chances of its own: the lower slot wins 60% of its games.
    Question.Chances = TGameChances([](int, int, int) { return 0.6; });
    // The semifinals and the final left open.
    Results = Bracket(false);
    Results.Winner[4] = {};
    Results.Winner[5] = {};
    std::filesystem::create_directory("entries");
    Save("entries/favourite.csv", Bracket(false));
    Save("entries/upset.csv", Bracket(true));
  }
  void Save(const std::string& file, const TResults& bracket) { SaveResultsFile(Question.Lineup, file, bracket); }
  // Works out a request as the page does, off any window.
  static TPoolOdds Worked(const TPoolStandings::TRequest& request) {
    const std::atomic<bool> stop{false};
    return TPoolStandings::Work(request, stop, nullptr);
  }
  // The points so far of the entry named `name` in the standings taken.
  static std::string PointsOf(const TPoolStandings& pool, const std::string& name) {
    for (const TStandingsLine& line : pool.Lines())
      if (line.Name == name) return line.Points;
    return "none";
  }

  TQuestion Question;
  TResults Results;
  TPoolStandings Pool;
};

TEST_F(PoolModelTest, TheStandingsFollowTheResultsAndTakeOnlyTheLastAskedFor) {
  const auto first = Pool.Follow(Question, Results);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Entries.size(), 2u);
  EXPECT_TRUE(Pool.Working());
  EXPECT_FALSE(Pool.Follow(Question, Results)) << "the same inputs are being worked out already";
  ASSERT_TRUE(Pool.Take(first->Id, Worked(*first)));
  EXPECT_FALSE(Pool.Working());
  EXPECT_EQ(PointsOf(Pool, "favourite"), PointsText(kDecidedPoints));
  EXPECT_FALSE(Pool.Follow(Question, Results)) << "nothing changed";

  // Slot 1 wins its semifinal: both entries picked it.
  Results.Winner[4][0] = 1;
  const auto second = Pool.Follow(Question, Results);
  ASSERT_TRUE(second);
  EXPECT_NE(second->Id, first->Id);
  EXPECT_FALSE(Pool.Take(first->Id, Worked(*first))) << "an older result is not taken";
  EXPECT_EQ(PointsOf(Pool, "favourite"), PointsText(kDecidedPoints)) << "the standings shown stay until the new ones come";
  ASSERT_TRUE(Pool.Take(second->Id, Worked(*second)));
  EXPECT_EQ(PointsOf(Pool, "favourite"), PointsText(kDecidedPoints + kDoublingScoring[4]));
  EXPECT_EQ(PointsOf(Pool, "upset"), PointsText(kDecidedPoints + kDoublingScoring[4]));
}

// With a payout, every prize is paid out; the page ranks by points; the
// entry chosen gets whom to root for and its paths to first place. Here
// "favourite" is first (alone or tied) unless slot 33 is champion, which it
// is with 0.6 (it beats slot 49) times 0.4 (it is the later slot in the final).
TEST_F(PoolModelTest, PrizesRankingTheRootingGuideAndThePathsOfTheEntryChosen) {
  TResults seconds;
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game)
      seconds.Winner[round][game - 1] = Entrants(seconds, round, game).Second;
  Save("entries/seconds.csv", seconds);
  Pool.SetPayouts({60, 30, 10});
  const auto request = Pool.Follow(Question, Results);
  ASSERT_TRUE(request);
  ASSERT_TRUE(Pool.Take(request->Id, Worked(*request)));
  ASSERT_TRUE(Pool.HasPrizes());
  double paid = 0;
  for (std::size_t row = 0; row < Pool.Lines().size(); ++row) paid += Pool.StandingOfRow(row).Prize;
  EXPECT_NEAR(paid, 100, 1e-9) << "three entries take the three places";

  ASSERT_EQ(Pool.Lines().size(), 3u);
  EXPECT_EQ(Pool.Lines()[2].Name, "seconds");
  EXPECT_EQ(Pool.Lines()[2].Rank, "3");
  EXPECT_EQ(Pool.Lines()[0].Rank, "1");
  EXPECT_EQ(Pool.Lines()[1].Rank, "1") << "equal points share a rank";

  std::size_t favourite = 0;
  while (Pool.Lines()[favourite].Name != "favourite") ++favourite;
  const std::vector<std::string> rooting = Pool.RootingLines(favourite, 8);
  EXPECT_TRUE(std::any_of(rooting.begin(), rooting.end(),
                          [](const std::string& line) { return line.rfind("Root for Team 1 over Team 17:", 0) == 0; }))
      << "its champion plays the first semifinal";

  const auto paths = Pool.FollowEntry(favourite);
  ASSERT_TRUE(paths);
  EXPECT_FALSE(Pool.FollowEntry(favourite)) << "asked for already";
  EXPECT_TRUE(Pool.PathsLines(favourite).empty()) << "nothing before they are worked out";
  const std::atomic<bool> stop{false};
  ASSERT_TRUE(Pool.TakePaths(paths->Id, TPoolStandings::WorkPaths(*paths, stop, nullptr)));
  const std::vector<std::string> lines = Pool.PathsLines(favourite);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("favourite finishes first in " + ChanceText(1 - 0.6 * 0.4)), std::string::npos) << lines[0];
}

TEST_F(PoolModelTest, TheStandingsFollowTheEntriesInTheFolder) {
  const auto first = Pool.Follow(Question, Results);
  ASSERT_TRUE(first);
  ASSERT_TRUE(Pool.Take(first->Id, Worked(*first)));

  Save("entries/third.csv", Bracket(true));
  const auto added = Pool.Follow(Question, Results);
  ASSERT_TRUE(added) << "a new entry file";
  EXPECT_EQ(added->Entries.size(), 3u);
  ASSERT_TRUE(Pool.Take(added->Id, Worked(*added)));
  EXPECT_EQ(Pool.Lines().size(), 3u);

  // An entry edited: its semifinal pick changed (and the final's with it).
  TResults edited = Bracket(false);
  edited.Winner[4][0] = 17;
  edited.Winner[5][0] = 17;
  Save("entries/third.csv", edited);
  const auto changed = Pool.Follow(Question, Results);
  ASSERT_TRUE(changed) << "an entry file edited";
  ASSERT_EQ(changed->Entries[1].Name, "third");  // the files in name order
  EXPECT_EQ(changed->Entries[1].Picks, edited);
  ASSERT_TRUE(Pool.Take(changed->Id, Worked(*changed)));

  // A broken entry is named and left out; the others' standings stand.
  TempDirTest::WriteFile("entries/broken.csv", "round,game,slot,name\n1,1,99,Nobody\n");
  EXPECT_FALSE(Pool.Follow(Question, Results)) << "the same entries as the standings shown";
  EXPECT_EQ(Pool.Lines().size(), 3u);
  ASSERT_EQ(Pool.Read().Problems.size(), 1u);
  EXPECT_NE(Pool.Read().Problems[0].find("broken.csv"), std::string::npos);

  // No entry file left: nothing to work out, nothing shown.
  std::filesystem::remove_all("entries");
  EXPECT_FALSE(Pool.Follow(Question, Results));
  EXPECT_FALSE(Pool.HasStandings());
  EXPECT_FALSE(Pool.Working());
}

TEST_F(PoolModelTest, ACancelledWorkIsAskedForAgainAndItsResultNeverTaken) {
  const auto asked = Pool.Follow(Question, Results);
  ASSERT_TRUE(asked);
  Pool.Forget();
  EXPECT_FALSE(Pool.Working());
  const auto again = Pool.Follow(Question, Results);
  ASSERT_TRUE(again) << "the same inputs, asked for again";
  EXPECT_FALSE(Pool.Take(asked->Id, Worked(*asked)));
  EXPECT_FALSE(Pool.HasStandings());
  ASSERT_TRUE(Pool.Take(again->Id, Worked(*again)));
  EXPECT_TRUE(Pool.HasStandings());
  EXPECT_EQ(Pool.EntryOfRow(0)->Picks, Pool.Lines()[0].Name == "favourite" ? Bracket(false) : Bracket(true));
}

}  // namespace

namespace {

// The third pick's model: its question, what it asks to have searched for
// as the question and the results change, and which result it takes. The
// search itself is the engine's; a result is made up here.
class PoolWinChoiceTest : public PoolModelTest {
 protected:
  TPoolWinResult MadeUp(double win) const {
    TPoolWinResult result;
    result.Entries = {PicksOfResults(Bracket(false))};
    result.Win = win;
    return result;
  }
  TTeamRoundTable Exact() const { return ComputeExactOdds(Question.Chances, Results); }
  TPoolWinChoice Choice;
};

TEST_F(PoolWinChoiceTest, TheQuestionAndTheResultsAskForANewSearchAndOnlyTheLastIsTaken) {
  const auto first = Choice.Follow(Question, Exact(), Results);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->PoolSize, kDefaultPoolSize);
  EXPECT_EQ(first->Field.Kind, TFieldKind::Favourites);
  EXPECT_FALSE(Choice.Follow(Question, Exact(), Results)) << "the same search is under way";
  ASSERT_TRUE(Choice.Take(first->Id, MadeUp(0.25)));
  ASSERT_TRUE(Choice.Result());
  EXPECT_NE(Choice.Figures().find("Chance to win a pool of 100 (99 others picking favourites): 25"), std::string::npos)
      << Choice.Figures();

  Choice.SetPoolSize(1000);
  const auto larger = Choice.Follow(Question, Exact(), Results);
  ASSERT_TRUE(larger);
  EXPECT_EQ(larger->PoolSize, 1000);
  EXPECT_FALSE(Choice.Result()) << "no bracket shown for a question it was not searched for";

  Results.Winner[4][0] = 1;
  const auto decided = Choice.Follow(Question, Exact(), Results);
  ASSERT_TRUE(decided);
  EXPECT_FALSE(Choice.Take(larger->Id, MadeUp(0.5))) << "a search for results no longer there";
  EXPECT_TRUE(Choice.Take(decided->Id, MadeUp(0.5)));
}

TEST_F(PoolWinChoiceTest, ACancelledSearchIsAskedForAgain) {
  const auto asked = Choice.Follow(Question, Exact(), Results);
  ASSERT_TRUE(asked);
  Choice.Forget();
  const auto again = Choice.Follow(Question, Exact(), Results);
  ASSERT_TRUE(again);
  EXPECT_FALSE(Choice.Take(asked->Id, MadeUp(0.1)));
  EXPECT_FALSE(Choice.Result());
}

TEST_F(PoolWinChoiceTest, ASharesFileIsReadForTheLineupAndABadOneLeavesTheFieldAsItWas) {
  std::string shares = "slot,name,r1,r2,r3,r4,r5,r6\n";
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    const bool first = slot % 2 == 1;
    const double round1 = first ? 0.75 : 0.25;
    shares += std::to_string(slot) + ",Team " + std::to_string(slot) + "," + std::to_string(round1) + "," +
              std::to_string(round1 / 2) + "," + std::to_string(round1 / 4) + "," + std::to_string(round1 / 8) + "," +
              std::to_string(round1 / 16) + "," + std::to_string(round1 / 32) + "\n";
  }
  TempDirTest::WriteFile("shares.csv", shares);
  TempDirTest::WriteFile("other.csv", "slot,name,r1,r2,r3,r4,r5,r6\n1,Somebody,1,1,1,1,1,1\n");
  EXPECT_NE(Choice.TakeShares("other.csv", Question.Lineup).find("'Team 1' in the lineup, not 'Somebody'"),
            std::string::npos);
  EXPECT_EQ(Choice.Field().Kind, TFieldKind::Favourites);
  ASSERT_EQ(Choice.TakeShares("shares.csv", Question.Lineup), "");
  EXPECT_EQ(Choice.Field().Kind, TFieldKind::Shares);
  EXPECT_TRUE(Choice.SharesFit(Question.Lineup));
  TLineup renamed = Question.Lineup;
  renamed.Teams[0].Name = "Renamed";
  EXPECT_FALSE(Choice.SharesFit(renamed)) << "read for other teams: to be read again for these";
  TLineup renumbered = Question.Lineup;
  renumbered.Teams[0].Wins += 3;
  EXPECT_TRUE(Choice.SharesFit(renumbered)) << "the same teams, whatever their numbers";
  EXPECT_EQ(Choice.Field().Shares[0][0], 0.75);
  const auto request = Choice.Follow(Question, Exact(), Results);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->SharesFile, "shares.csv");
  Choice.SetField(TFieldKind::Model);
  EXPECT_EQ(Choice.SharesFile(), "");
  EXPECT_TRUE(Choice.Follow(Question, Exact(), Results)) << "another field, another search";
}

}  // namespace

namespace {

TEST_F(PoolWinChoiceTest, TheQuestionIsKeptWithTheFolderAndReadBack) {
  EXPECT_FALSE(TPoolWinChoice::ReadKept("pool.ini")) << "nothing kept yet";
  Choice.SetPoolSize(2500);
  Choice.SetField(TFieldKind::Model);
  Choice.Keep("pool.ini", "ignored.csv");
  auto kept = TPoolWinChoice::ReadKept("pool.ini");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->PoolSize, 2500);
  EXPECT_EQ(kept->Field, TFieldKind::Model);
  EXPECT_EQ(kept->SharesFile, "") << "a shares file only with the field it is for";

  // A hand edit: a section and keys of its own, spaces, CR LF; a size out of range.
  TempDirTest::WriteFile("pool.ini", "[General]\r\nnote = mine\r\n pool-size = 5000000 \r\nfield=shares\r\n"
                                     "shares=my shares.csv\r\n");
  kept = TPoolWinChoice::ReadKept("pool.ini");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->PoolSize, kLargestPool);
  EXPECT_EQ(kept->Field, TFieldKind::Shares);
  EXPECT_EQ(kept->SharesFile, "my shares.csv");
  // Shares without a file, or words it does not know, leave favourites.
  TempDirTest::WriteFile("pool.ini", "field=shares\npool-size=x\n");
  kept = TPoolWinChoice::ReadKept("pool.ini");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Field, TFieldKind::Favourites);
  EXPECT_EQ(kept->PoolSize, kDefaultPoolSize);
  std::filesystem::remove("pool.ini");
  std::filesystem::create_directory("pool.ini");
  EXPECT_FALSE(TPoolWinChoice::ReadKept("pool.ini")) << "a folder keeps nothing";
}

}  // namespace
