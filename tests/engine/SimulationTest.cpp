#include <gtest/gtest.h>

#include <atomic>

#include "engine/RandomSource.h"
#include "engine/Simulation.h"
#include "engine/Tournament.h"
#include "tests/TestTeams.h"

namespace {

struct TDiscardedField : TResultField {
  void SetText(std::string_view) override {}
};

TBracketFields AllFields(TResultField& field) {
  TBracketFields fields{};
  for (auto& region : fields.Regions) {
    for (auto& f : region.FirstRound) f = &field;
    for (auto& f : region.SecondRound) f = &field;
    for (auto& f : region.ThirdRound) f = &field;
    region.RegionalFinal = &field;
  }
  fields.Semifinal1 = fields.Semifinal2 = fields.Final = &field;
  return fields;
}

class SimulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 64; ++n)
      Teams[n] = MakeTeam("Team " + std::to_string(n), (n * 5) % 16 + 1, 8 + (n * 11) % 30, (n * 3) % 17);
    Pass = ComputePassThresholds(ComputeRoundStrengths(Teams));
  }
  // The slot - 1 in Teams of a result record, by its unique name.
  static int SlotOf(const TTeam& result) {
    for (int n = 1; n <= 64; ++n)
      if (Teams[n].Name.View() == result.Name.View()) return n - 1;
    return -1;
  }
  TPassTable Pass{};
};

TEST_F(SimulationTest, ATournamentEndsLikeTheRunFromTheSameState) {
  TDiscardedField field;
  const TBracketFields fields = AllFields(field);
  for (const std::uint32_t seed : {0u, 1u, 49530250u, 86399999u, 4294967295u}) {
    RandomState = seed;
    PlayTournament(fields);
    std::uint32_t state = seed;
    TTournamentWinners result;
    PlayTournamentDraws(Pass, state, result);
    EXPECT_EQ(state, RandomState) << "seed " << seed;

    const auto winner = [&](int round, int d) { return static_cast<int>(result.Winners[round][d]); };
    for (int d = 0; d < 32; ++d) EXPECT_EQ(winner(0, d), SlotOf(RoundOf32[d + 1])) << seed;
    for (int d = 0; d < 16; ++d) EXPECT_EQ(winner(1, d), SlotOf(RoundOf16[d + 1])) << seed;
    for (int d = 0; d < 8; ++d) EXPECT_EQ(winner(2, d), SlotOf(RoundOf8[d + 1])) << seed;
    for (int d = 0; d < 4; ++d) EXPECT_EQ(winner(3, d), SlotOf(RoundOf4[d + 1])) << seed;
    for (int d = 0; d < 2; ++d) EXPECT_EQ(winner(4, d), SlotOf(RoundOf2[d + 1])) << seed;
    EXPECT_EQ(winner(5, 0), SlotOf(Champion)) << seed;

    // A simulation of one tournament is that same tournament.
    const TSimulationCounts one = SimulateTournaments(Pass, 1, seed);
    EXPECT_EQ(one.Played, 1u);
    EXPECT_EQ(one.Won[SlotOf(Champion)][5], 1u);
    EXPECT_EQ(one.Won[SlotOf(RoundOf2[1])][4], 1u);
  }
}

TEST_F(SimulationTest, TheResultDoesNotDependOnTheNumberOfThreads) {
  for (const std::uint64_t n : {100u, 5000u}) {
    TSimulationControl oneThread, twoThreads, many;
    oneThread.Threads = 1;
    twoThreads.Threads = 2;
    many.Threads = 7;
    const TSimulationCounts a = SimulateTournaments(Pass, n, 777, oneThread);
    const TSimulationCounts b = SimulateTournaments(Pass, n, 777, twoThreads);
    const TSimulationCounts c = SimulateTournaments(Pass, n, 777, many);
    EXPECT_EQ(a.Played, n);
    EXPECT_EQ(a.Won, b.Won) << n;
    EXPECT_EQ(a.Won, c.Won) << n;
    // Every tournament has 32 first-round winners and one champion.
    std::uint64_t firstRound = 0, champions = 0;
    for (const auto& team : a.Won) firstRound += team[0], champions += team[5];
    EXPECT_EQ(firstRound, 32 * n);
    EXPECT_EQ(champions, n);
  }
}

TEST_F(SimulationTest, AgreesWithTheExactOddsWithinTheFlagBound) {
  const TTeamRoundTable exact = ComputeExactOdds(ComputeRoundStrengths(Teams));
  const std::uint64_t n = 200000;
  const TSimulationCounts counts = SimulateTournaments(Pass, n, 20261215);
  ASSERT_EQ(counts.Played, n);
  for (int t = 0; t < 64; ++t)
    for (int round = 0; round < kRoundCount; ++round) {
      const TEstimate e = CompareWithExact(counts.Won[t][round], n, exact[t][round]);
      EXPECT_FALSE(e.Flagged) << "slot " << t + 1 << " round " << round + 1 << ": " << e.Estimate
                              << " against " << exact[t][round] << " (se " << e.StandardError << ")";
    }
}

TEST(SimulationFlag, FlagsFiguresBeyondTheBound) {
  // p = 0.5 over 10,000 tries: one standard error is 0.005.
  EXPECT_FALSE(CompareWithExact(5220, 10000, 0.5).Flagged);  // 4.4 standard errors
  EXPECT_TRUE(CompareWithExact(5230, 10000, 0.5).Flagged);   // 4.6
  EXPECT_TRUE(CompareWithExact(4770, 10000, 0.5).Flagged);
  EXPECT_DOUBLE_EQ(CompareWithExact(5230, 10000, 0.5).StandardError, 0.005);
}

TEST_F(SimulationTest, AStopRequestEndsItEarly) {
  std::atomic<bool> stop{true};
  TSimulationControl control;
  control.Stop = &stop;
  const TSimulationCounts counts = SimulateTournaments(Pass, 1'000'000'000, 1, control);
  EXPECT_LT(counts.Played, 1'000'000'000u);
}

TEST(RandomStateAfter, JumpsAsManySteps) {
  std::uint32_t state = 99;
  for (std::uint64_t steps = 0; steps <= 1000; ++steps) {
    ASSERT_EQ(RandomStateAfter(99, steps), state) << steps;
    state = NextRandomState(state);
  }
  EXPECT_EQ(RandomStateAfter(12345, std::uint64_t{1} << 32), 12345u);  // the full cycle
}

}  // namespace
