/*
 * Clicks Button2 on the window and checks the tournament it plays: the winners shown in the 63
 * result fields, the round tables behind them and the state left in the random source. The fixture
 * fills Teams with 64 uniquely named records, since a winner is traced back to its team by name
 * alone. Teams and RandomState are globals that the click reads, so a test sets them first and
 * looks at the fields, the round tables and Reports afterwards.
 */
#include <QStringList>
#include <cstring>
#include <vector>

#include "engine/RandomSource.h"
#include "tests/ui/FormTestSupport.h"
#include "engine/Tournament.h"

namespace {

// The result field of each of the 63 games, in the order they are played.
const char* const kGameFields[63] = {
    "Edit144", "Edit145", "Edit146", "Edit147", "Edit148", "Edit149", "Edit150", "Edit5",
    "Edit152", "Edit153", "Edit154", "Edit6",   "Edit156", "Edit157", "Edit158",
    "Edit217", "Edit218", "Edit219", "Edit220", "Edit221", "Edit222", "Edit223", "Edit224",
    "Edit225", "Edit226", "Edit227", "Edit228", "Edit229", "Edit230", "Edit231",
    "Edit375", "Edit376", "Edit377", "Edit378", "Edit379", "Edit380", "Edit381", "Edit382",
    "Edit383", "Edit384", "Edit385", "Edit386", "Edit387", "Edit388", "Edit389",
    "Edit454", "Edit455", "Edit456", "Edit457", "Edit458", "Edit459", "Edit460", "Edit461",
    "Edit462", "Edit463", "Edit464", "Edit465", "Edit466", "Edit467", "Edit468",
    "Edit7",   "Edit8",   "Edit9"};

// A result field that notes which winner each call showed, in call order.
struct TRecordingField : TResultField {
  // The log is borrowed and must outlive the field; copies of a field append to the same log.
  explicit TRecordingField(std::vector<std::string>* log) : Log(log) {}
  void SetText(std::string_view name) override { Log->emplace_back(name); }
  std::vector<std::string>* Log;
};

class RunTest : public FormTest {
 protected:
  // Ranks repeat every 16 slots, as in a region. Slot 17, for example, gets rank 16 % 16 + 1 = 1,
  // wins 5 + 17 = 22 and losses 17 % 12 = 5.
  void SetUp() override {
    FormTest::SetUp();
    for (int n = 1; n <= 64; ++n)
      Teams[n] = MakeTeam("Team " + std::to_string(n), (n - 1) % 16 + 1, 5 + n % 30, n % 12);
  }
  QStringList ShownWinners() const {
    QStringList shown;
    for (const char* field : kGameFields) shown << TextOf(field);
    return shown;
  }
  // The Teams record a result record came from, found by its unique name.
  static const TTeam& Origin(const TTeam& result) {
    // The first match wins, so this tells teams apart only while their names differ. The throw
    // makes the test fail instead of returning a wrong record.
    for (int n = 1; n <= 64; ++n)
      if (Teams[n].Name.View() == result.Name.View()) return Teams[n];
    throw std::runtime_error("a winner that is not in Teams");
  }
};

TEST_F(RunTest, WinnersAreReproducibleAndPlayedInBracketOrder) {
  RandomState = 424242;
  Click("Button2");
  const QStringList shown = ShownWinners();
  // The end state is kept too, because a run that drew a different number of times could still
  // show the same winners.
  const std::uint32_t after = RandomState;

  // The same draws without the window: every call shows its winner in the
  // field of the game that the window gave that place in the order.
  RandomState = 424242;
  std::vector<std::string> log;
  // The vector gets its full size here and is never resized, so the pointers into it taken below
  // stay valid.
  std::vector<TRecordingField> fields(63, TRecordingField(&log));
  TBracketFields bracket{};
  // g is not reset between regions: each takes 8 + 4 + 2 + 1 = 15 fields, so the second region
  // starts at index 15, Edit217, and the four end at 59.
  for (int r = 0, g = 0; r < 4; ++r) {
    for (auto& f : bracket.Regions[r].FirstRound) f = &fields[g++];
    for (auto& f : bracket.Regions[r].SecondRound) f = &fields[g++];
    for (auto& f : bracket.Regions[r].ThirdRound) f = &fields[g++];
    bracket.Regions[r].RegionalFinal = &fields[g++];
  }
  bracket.Semifinal1 = &fields[60];
  bracket.Semifinal2 = &fields[61];
  bracket.Final = &fields[62];
  PlayTournament(bracket);
  EXPECT_EQ(RandomState, after);
  // An assertion, not an expectation, because the loop below indexes the log up to 62.
  ASSERT_EQ(log.size(), 63u);
  for (int g = 0; g < 63; ++g) EXPECT_EQ(shown[g].toStdString(), log[g]) << kGameFields[g];

  // The second click starts with the results of the first still in place, so equal winners show
  // that old results do not influence a run.
  RandomState = 424242;
  Click("Button2");
  EXPECT_EQ(ShownWinners(), shown);
}

TEST_F(RunTest, TheFirstDrawsGoToTheFirstSouthGame) {
  // The two records differ in name only, so neither has an advantage and the draws alone decide
  // the game.
  Teams[1] = MakeTeam("First", 1, 1, 0);
  Teams[2] = MakeTeam("Second", 1, 1, 0);
  RandomState = 0;  // four draws: the second team wins the first attempt
  Click("Button2");
  EXPECT_EQ(TextOf("Edit144"), "Second");
}

TEST_F(RunTest, EveryWinnerComesFromItsGameAndGainsAWinPerRound) {
  // Comparing a full copy byte by byte also notices changes that the visible name would not show.
  TTable<64> before = Teams;
  RandomState = 99;
  Click("Button2");
  EXPECT_EQ(std::memcmp(&before, &Teams, sizeof Teams), 0) << "Teams is only read";

  auto fromGame = [](const TTeam& winner, const TTeam& a, const TTeam& b) {
    return winner.Name.View() == a.Name.View() || winner.Name.View() == b.Name.View();
  };
  // A result is a copy of the team's record in which only the wins have grown.
  auto checkCopy = [](const TTeam& result, int gained) {
    const TTeam& origin = Origin(result);
    EXPECT_EQ(result.Rank, origin.Rank);
    EXPECT_EQ(result.Losses, origin.Losses);
    EXPECT_EQ(result.Wins, origin.Wins + gained) << result.Name.View();
  };
  // The tables count from 1, so winner k comes from entries 2k - 1 and 2k of the round before: k =
  // 3 is the game of slots 5 and 6.
  for (int k = 1; k <= 32; ++k) {
    EXPECT_TRUE(fromGame(RoundOf32[k], Teams[2 * k - 1], Teams[2 * k]));
    checkCopy(RoundOf32[k], 1);
  }
  for (int k = 1; k <= 16; ++k) {
    EXPECT_TRUE(fromGame(RoundOf16[k], RoundOf32[2 * k - 1], RoundOf32[2 * k]));
    checkCopy(RoundOf16[k], 2);
  }
  for (int k = 1; k <= 8; ++k) {
    EXPECT_TRUE(fromGame(RoundOf8[k], RoundOf16[2 * k - 1], RoundOf16[2 * k]));
    checkCopy(RoundOf8[k], 3);
  }
  for (int k = 1; k <= 4; ++k) {
    EXPECT_TRUE(fromGame(RoundOf4[k], RoundOf8[2 * k - 1], RoundOf8[2 * k]));
    checkCopy(RoundOf4[k], 4);
  }
  for (int k = 1; k <= 2; ++k) {
    EXPECT_TRUE(fromGame(RoundOf2[k], RoundOf4[2 * k - 1], RoundOf4[2 * k]));
    checkCopy(RoundOf2[k], 5);
  }
  EXPECT_TRUE(fromGame(Champion, RoundOf2[1], RoundOf2[2]));
  // The final adds no win: the champion still has the 5 gained on the way to RoundOf2.
  checkCopy(Champion, 5);

  // The fields show the same bracket.
  EXPECT_TRUE(TextOf("Edit9") == TextOf("Edit7") || TextOf("Edit9") == TextOf("Edit8"));
  // Edit7 takes the winner of the first two regions, whose finals are Edit158 and Edit231; Edit8
  // takes that of the last two.
  EXPECT_TRUE(TextOf("Edit7") == TextOf("Edit158") || TextOf("Edit7") == TextOf("Edit231"));
  EXPECT_TRUE(TextOf("Edit8") == TextOf("Edit389") || TextOf("Edit8") == TextOf("Edit468"));
  EXPECT_TRUE(TextOf("Edit158") == TextOf("Edit156") || TextOf("Edit158") == TextOf("Edit157"));
  EXPECT_TRUE(TextOf("Edit144") == "Team 1" || TextOf("Edit144") == "Team 2");
  // Edit5 and Edit6 break the number sequence of their neighbours. They are the eighth game of the
  // first round and the fourth of the second, hence indexes 8 and 4.
  EXPECT_EQ(TextOf("Edit5").toStdString(), RoundOf32[8].Name.View());
  EXPECT_EQ(TextOf("Edit6").toStdString(), RoundOf16[4].Name.View());
  EXPECT_EQ(TextOf("Edit9").toStdString(), Champion.Name.View());
}

TEST_F(RunTest, ARunReplacesEveryResultAndLeavesTheTeamRowsAlone) {
  for (const char* field : kGameFields) Type(field, "stale");
  Type("Edit151", "typed, not saved");
  RoundOf8[3] = MakeTeam("From a text file", 1, 1, 1);
  Click("Button2");
  for (const char* field : kGameFields) EXPECT_NE(TextOf(field), "stale") << field;
  // Edit151 is a name field of East. A run neither clears it nor takes its text as a winner.
  EXPECT_EQ(TextOf("Edit151"), "typed, not saved");
  EXPECT_NE(RoundOf8[3].Name.View(), "From a text file");
  Click("Button2");
  for (const char* field : kGameFields) EXPECT_NE(TextOf(field), "stale") << field;
}

TEST_F(RunTest, AnEmptyLineupPlaysAllGamesWithEmptyNames) {
  ClearTeams();
  // The fields are filled first so that an empty text proves the run wrote to them.
  for (const char* field : kGameFields) Type(field, "x");
  Click("Button2");
  for (const char* field : kGameFields) EXPECT_EQ(TextOf(field), "") << field;
  // Entry 1 is the first used in each table, so first points there and k counts on from 0.
  const struct {
    const TTeam* first;
    int count, wins;
  } levels[] = {{&RoundOf32[1], 32, 1}, {&RoundOf16[1], 16, 2}, {&RoundOf8[1], 8, 3},
                {&RoundOf4[1], 4, 4},   {&RoundOf2[1], 2, 5}};
  for (const auto& level : levels) {
    for (int k = 0; k < level.count; ++k) {
      const TTeam& t = level.first[k];
      EXPECT_EQ(t.Wins, level.wins);
      // The OR is 0 only if all three values are 0.
      EXPECT_EQ(t.Name.Length | t.Rank | t.Losses, 0);
    }
  }
  EXPECT_TRUE(Reports.isEmpty());
}

TEST_F(RunTest, RecordsFromDamagedFilesPlayWithoutFault) {
  Teams[1] = MakeTeam("Top", 2147483647, 2147483647, 0);  // wins wrap as it advances
  // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
  Teams[2] = MakeTeam("Bottom", -2147483647 - 1, -2147483647 - 1, 0);
  Teams[3] = MakeTeam("Near one", -1, 2000000000, 0);
  Click("Button2");
  EXPECT_TRUE(Reports.isEmpty());
  EXPECT_FALSE(TextOf("Edit9").isEmpty());
}

TEST_F(RunTest, AZeroDivisorEndsTheRunWithAReport) {
  // Slot 5 plays in the third game, so Edit144 and Edit145 are filled before the error and Edit146
  // is the first field left empty.
  Teams[5] = MakeTeam("Damaged", 3, -31, 0);
  Click("Button2");
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_TRUE(Reports[0].contains("division by zero")) << Reports[0].toStdString();
  EXPECT_FALSE(TextOf("Edit144").isEmpty());
  EXPECT_FALSE(TextOf("Edit145").isEmpty()) << "the games before it were played and shown";
  EXPECT_TRUE(TextOf("Edit146").isEmpty()) << "the game of slot 5 raised before showing a winner";
  EXPECT_TRUE(TextOf("Edit9").isEmpty()) << "the run ended there";
}

}  // namespace
