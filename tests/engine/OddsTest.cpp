#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "engine/Game.h"
#include "engine/Odds.h"
#include "engine/Strength.h"
#include "tests/TestTeams.h"

namespace {

double Strength(std::int32_t rank, std::int32_t wins, std::int32_t losses) {
  return WinProbability(rank, wins, losses);
}

TEST(GameChance, DocumentedFigures) {
  EXPECT_NEAR(FirstTeamWinChance(Strength(8, 20, 10), Strength(9, 20, 10)), 0.5387, 0.00005);
  EXPECT_NEAR(FirstTeamWinChance(Strength(1, 39, 0), Strength(16, 1, 39)), 0.99901, 0.000005);
  // Swapping the teams gives the other side of the same game.
  EXPECT_DOUBLE_EQ(FirstTeamWinChance(Strength(9, 20, 10), Strength(8, 20, 10)),
                   1.0 - FirstTeamWinChance(Strength(8, 20, 10), Strength(9, 20, 10)));
  EXPECT_EQ(FirstTeamWinChance(Strength(4, 22, 9), Strength(4, 22, 9)), 0.5);
}

TEST(GameChance, CountsPassingDrawsOnTheGeneratorsLattice) {
  // A strength of exactly k / 2^32 is passed by the k + 1 states 0..k; one
  // just below it by k states only. The game chance must see the difference.
  const std::uint32_t k = 0x60000000u;  // 0.375
  const double at = std::ldexp(static_cast<double>(k), -32);
  const double below = std::nextafter(at, 0.0);
  EXPECT_EQ(PassThreshold(at), k);
  EXPECT_EQ(PassThreshold(below), k - 1);

  // What a draw does at those states agrees with the thresholds.
  for (const double p : {at, below}) {
    for (const std::uint32_t state : {k - 1, k, k + 1}) {
      const double draw = std::ldexp(static_cast<double>(state), -32);
      EXPECT_EQ(draw <= p, state <= PassThreshold(p)) << p << " " << state;
    }
  }

  // The chance from pass chances counted on the lattice: (k + 1) / 2^32 and k / 2^32.
  const auto chance = [](double pA, double pB) {
    const double a = pA * (1 - pB), b = (1 - pA) * pB;
    return a * (1 - b) / (a * (1 - b) + b * (1 - a));
  };
  const double other = 0.5;  // exactly 2^31 / 2^32; passed by 2^31 + 1 states
  const double otherPass = std::ldexp(2147483649.0, -32);
  EXPECT_DOUBLE_EQ(FirstTeamWinChance(at, other), chance(std::ldexp(k + 1.0, -32), otherPass));
  EXPECT_DOUBLE_EQ(FirstTeamWinChance(below, other), chance(std::ldexp(k + 0.0, -32), otherPass));
  EXPECT_NE(FirstTeamWinChance(at, other), FirstTeamWinChance(below, other));
}

TEST(GameChance, KeepsStrengthsWithinThePlayedBounds) {
  EXPECT_EQ(FirstTeamWinChance(1.0, 0.3), FirstTeamWinChance(kHighestPlayedStrength, 0.3));
  EXPECT_EQ(FirstTeamWinChance(0.0, 0.3), FirstTeamWinChance(kLowestPlayedStrength, 0.3));
}

class ExactOddsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearTeams(); }
  static TTeamRoundTable Odds() { return ComputeExactOdds(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams)))); }
};

TEST_F(ExactOddsTest, IdenticalRecordsHalveTheirChancesEachRound) {
  for (int n = 1; n <= 64; ++n) Teams[n] = MakeTeam("Team " + std::to_string(n), 5, 20, 8);
  const TTeamRoundTable odds = Odds();
  for (int t = 0; t < 64; ++t)
    for (int round = 0; round < kRoundCount; ++round)
      EXPECT_EQ(odds[t][round], std::ldexp(1.0, -(round + 1))) << "slot " << t + 1 << " round " << round;
}

TEST_F(ExactOddsTest, TwoStrongTeamsInOneRegionWorkedByHand) {
  // South slots 1 and 3 are strong, everyone else the same weak record; slot 1
  // can meet slot 3 in the second round at the earliest.
  const TTeam strong = MakeTeam("Strong", 1, 35, 2), weak = MakeTeam("Weak", 12, 15, 15);
  for (int n = 1; n <= 64; ++n) Teams[n] = weak;
  Teams[1] = Teams[3] = strong;

  // Strength of a record after `won` games, and the chance of one game.
  const auto s = [](const TTeam& t, int won) { return WinProbability(t.Rank, t.Wins + won, t.Losses); };
  const auto beats = [&](const TTeam& a, const TTeam& b, int won) {
    return FirstTeamWinChance(s(a, won), s(b, won));
  };
  const double strongFirst = beats(strong, weak, 0);
  // Round 2: slot 1 meets the winner of slot 3 (strong) against slot 4 (weak).
  const double strongSecond =
      strongFirst * (strongFirst * beats(strong, strong, 1) + (1 - strongFirst) * beats(strong, weak, 1));
  // Slot 2 (weak) reaches round 2 with 1 - strongFirst, then meets 3 or 4.
  const double weakSecond = (1 - strongFirst) *
                            (strongFirst * beats(weak, strong, 1) + (1 - strongFirst) * beats(weak, weak, 1));
  // Slot 5 meets slot 6 (both weak), then the winner of 7 against 8 (weak).
  const double plainSecond = 0.5 * beats(weak, weak, 1);

  const TTeamRoundTable odds = Odds();
  EXPECT_DOUBLE_EQ(odds[0][0], strongFirst);
  EXPECT_DOUBLE_EQ(odds[1][0], 1 - strongFirst);
  EXPECT_DOUBLE_EQ(odds[0][1], strongSecond);
  EXPECT_DOUBLE_EQ(odds[2][1], strongSecond);  // slot 3's path is the mirror of slot 1's
  EXPECT_DOUBLE_EQ(odds[1][1], weakSecond);
  EXPECT_DOUBLE_EQ(odds[4][1], plainSecond);
  // Other regions are untouched by the South's strong teams until the semifinal.
  EXPECT_EQ(odds[16][2], 0.125);
}

TEST_F(ExactOddsTest, EachRoundsChancesAddUpToItsWinners) {
  for (int n = 1; n <= 64; ++n)
    Teams[n] = MakeTeam("T" + std::to_string(n), (n * 7) % 16 + 1, 5 + (n * 13) % 35, (n * 5) % 20);
  const TTeamRoundTable odds = Odds();
  for (int round = 0; round < kRoundCount; ++round) {
    double sum = 0;
    for (int t = 0; t < 64; ++t) {
      sum += odds[t][round];
      if (round > 0) {
        EXPECT_LE(odds[t][round], odds[t][round - 1]);
      }
    }
    EXPECT_NEAR(sum, 32 >> round, 1e-12) << "round " << round;
  }
}

TEST_F(ExactOddsTest, LikelyChampionsAreEveryTeamWithTheTopChance) {
  const TTeam strong = MakeTeam("Strong", 1, 35, 2), weak = MakeTeam("Weak", 12, 15, 15);
  const struct {
    std::vector<int> strongSlots;
    std::vector<int> champions;
  } cases[] = {
      {{}, {}},           // 64 equal teams: all of them
      {{20}, {20}},
      {{1, 3}, {1, 3}},   // mirror paths within a region
      {{1, 33}, {1, 33}}, // the first slots of the two semifinals
      {{1, 2}, {1, 2}},   // they meet at once, in an even game
  };
  for (const auto& c : cases) {
    for (int n = 1; n <= 64; ++n) Teams[n] = weak;
    for (const int slot : c.strongSlots) Teams[slot] = strong;
    std::vector<int> expected = c.champions;
    if (expected.empty())
      for (int n = 1; n <= 64; ++n) expected.push_back(n);
    const TTeamRoundTable odds = Odds();
    EXPECT_EQ(LikelyChampions(odds), expected);
    EXPECT_EQ(LikelyChampion(odds), expected.front());
  }
}

TEST_F(ExactOddsTest, ARecordWithoutAStrengthNumberNamesItsSlot) {
  const struct {
    int slot;
    std::int32_t wins, losses;
    int round;  // where the divisor first becomes zero
  } cases[] = {{7, -31, 0, 0}, {40, -32, 5, 1}, {64, -2, 0, 0}, {18, -36, 32, 2}};
  for (const auto& c : cases) {
    ClearTeams();
    Teams[c.slot] = MakeTeam("Damaged", 3, c.wins, c.losses);
    try {
      ComputeRoundStrengths(LineupOf(Teams));
      ADD_FAILURE() << "no error for slot " << c.slot;
    } catch (const EUnplayableRecord& e) {
      EXPECT_EQ(e.Slot, c.slot);
      const std::string text = e.what();
      EXPECT_NE(text.find("slot " + std::to_string(c.slot)), std::string::npos) << text;
      EXPECT_NE(text.find("Damaged"), std::string::npos) << text;
      EXPECT_NE(text.find("round " + std::to_string(c.round + 1)), std::string::npos) << text;
    }
  }
}

}  // namespace
