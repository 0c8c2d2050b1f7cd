/*
 * Checks the fast simulation against two independent measures: the tournament played game by game
 * through the global records, and the exact odds. The fixture fills Teams with 64 uniquely named
 * teams and derives from them the chances and the pass thresholds that the simulation draws
 * against. Single tournaments are compared winner by winner and by the generator's end state.
 * Larger runs are compared as counts per team and round, which must be the same for any tested
 * number of threads. Thread start failures are set by a global switch, which a test has to turn
 * back to 0 after use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/RandomSource.h"
#include "engine/Simulation.h"
#include "engine/Tournament.h"
#include "tests/TestTeams.h"

namespace {

struct TDiscardedField : TResultField {
  void SetText(std::string_view) override {}
};

class SimulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 64; ++n)
      Teams[n] = MakeTeam("Team " + std::to_string(n), (n * 5) % 16 + 1, 8 + (n * 11) % 30, (n * 3) % 17);
    Chances = GameRuleChances(ComputeRoundStrengths(LineupOf(Teams)));
    // Strengths() gives a null pointer for chances that come from a plain table. These are built
    // from strength numbers, so the pointer can be followed.
    Pass = ComputePassThresholds(*Chances.Strengths());
  }
  // The slot - 1 in Teams of a result record, by its unique name.
  static int SlotOf(const TTeam& result) {
    for (int n = 1; n <= 64; ++n)
      if (Teams[n].Name.View() == result.Name.View()) return n - 1;
    // No winner has the index -1, so a record that matches no team fails the comparison instead of
    // passing as some slot.
    return -1;
  }
  TGameChances Chances;
  TPassTable Pass{};
};

TEST_F(SimulationTest, ATournamentEndsLikeTheRunFromItsStartState) {
  TDiscardedField field;
  const TBracketFields fields = EveryGameIn(field);
  for (const std::uint32_t seed : {0u, 1u, 49530250u, 86399999u, 4294967295u}) {
    const std::uint32_t start = TournamentStartState(seed, 0);
    RandomState = start;
    PlayTournament(fields);
    std::uint32_t state = start;
    TTournamentWinners result;
    PlayTournamentDraws(Pass, state, result);
    // Equal end states show that both ways took the same number of draws, which equal winners
    // alone would not.
    EXPECT_EQ(state, RandomState) << "seed " << seed;

    const auto winner = [&](int round, int d) { return static_cast<int>(result.Winners[round][d]); };
    // Winners counts games and teams from 0, the global round records count games from 1, hence d
    // + 1.
    for (int d = 0; d < 32; ++d) EXPECT_EQ(winner(0, d), SlotOf(RoundOf32[d + 1])) << seed;
    for (int d = 0; d < 16; ++d) EXPECT_EQ(winner(1, d), SlotOf(RoundOf16[d + 1])) << seed;
    for (int d = 0; d < 8; ++d) EXPECT_EQ(winner(2, d), SlotOf(RoundOf8[d + 1])) << seed;
    for (int d = 0; d < 4; ++d) EXPECT_EQ(winner(3, d), SlotOf(RoundOf4[d + 1])) << seed;
    for (int d = 0; d < 2; ++d) EXPECT_EQ(winner(4, d), SlotOf(RoundOf2[d + 1])) << seed;
    EXPECT_EQ(winner(5, 0), SlotOf(Champion)) << seed;

    // A simulation of one tournament is that same tournament: one win for each
    // of its 63 winners, nothing else.
    const TSimulationCounts one = SimulateTournaments(Pass, 1, seed);
    EXPECT_EQ(one.Played, 1u);
    std::array<std::array<std::uint64_t, kRoundCount>, kTeamCount> expected{};
    for (int round = 0; round < kRoundCount; ++round)
      for (int d = 0; d < (kTeamCount >> (round + 1)); ++d) ++expected[winner(round, d)][round];
    EXPECT_EQ(one.Won, expected) << seed;

    // Under the strength numbers' chances, the same draws.
    std::uint32_t chancesState = start;
    TTournamentWinners chancesResult;
    PlayTournamentDraws(TGameDraws(Chances), chancesState, chancesResult);
    EXPECT_EQ(chancesState, RandomState) << seed;
    EXPECT_EQ(chancesResult.Winners, result.Winners) << seed;
    EXPECT_EQ(SimulateTournaments(Chances, 1, seed).Won, expected) << seed;
  }
}

TEST(TournamentStartState, EveryTournamentAndSeedStartsElsewhere) {
  // Neighbouring tournament numbers and seeds give unrelated states: not one
  // of them lies within a tournament's length of draws (a few thousand steps)
  // after another, as consecutive runs or overlapping stretches would.
  std::vector<std::uint32_t> starts;
  for (std::uint64_t i = 0; i < 32; ++i) starts.push_back(TournamentStartState(7, i));
  for (std::uint32_t seed = 0; seed < 32; ++seed) starts.push_back(TournamentStartState(seed, 1000));
  starts.push_back(TournamentStartState(7, kMostSimulatedTournaments - 1));
  std::sort(starts.begin(), starts.end());
  // Equal starts need their own check, as the walk below looks only at states at least one step
  // on. Sorting first is what both adjacent_find and binary_search rely on.
  ASSERT_EQ(std::adjacent_find(starts.begin(), starts.end()), starts.end());
  // Walking forward from each start is enough: if two stretches overlap, one start lies ahead of
  // the other and is met from there.
  for (const std::uint32_t from : starts) {
    std::uint32_t state = from;
    for (int step = 1; step <= 5000; ++step) {
      state = NextRandomState(state);
      ASSERT_FALSE(std::binary_search(starts.begin(), starts.end(), state)) << from << " step " << step;
    }
  }
}

TEST_F(SimulationTest, TheResultDoesNotDependOnTheThreadsThatPlayIt) {
  // The expected number includes the calling thread: 3 threads with one failed start leave 2, and
  // with every start failing 1 remains.
  const struct {
    unsigned threads, failingStarts, expectedThreads;
  } cases[] = {
      {2, 0, 2},
      {7, 0, 7},
      {3, 1, 2},                           // one thread could not be started
      {2, kMostSimulationThreads, 1},      // none could: the calling thread plays
  };
  for (const std::uint64_t n : {100u, 20000u}) {
    TSimulationControl oneThread;
    oneThread.Threads = 1;
    const TSimulationCounts reference = SimulateTournaments(Pass, n, 777, oneThread);
    EXPECT_EQ(reference.Played, n);
    // Every tournament has 32 first-round winners and one champion.
    std::uint64_t firstRound = 0, champions = 0;
    for (const auto& team : reference.Won) firstRound += team[0], champions += team[5];
    EXPECT_EQ(firstRound, 32 * n);
    EXPECT_EQ(champions, n);

    for (const auto& c : cases) {
      TSimulationControl control;
      control.Threads = c.threads;
      FailThreadStartsForTesting(c.failingStarts);
      const TSimulationCounts counts = SimulateTournaments(Pass, n, 777, control);
      // The switch is not part of the control, so it would outlast this run and disturb later
      // simulations if left on.
      FailThreadStartsForTesting(0);
      EXPECT_EQ(counts.Played, n);
      EXPECT_EQ(counts.Won, reference.Won) << n << " tournaments on " << c.threads << " threads";
      // A small run has fewer chunks than threads; only as many threads start.
      if (n == 20000) {
        EXPECT_EQ(counts.Threads, c.expectedThreads) << c.threads;
      }
    }
  }
}

TEST_F(SimulationTest, TheCallingThreadAloneStillReportsProgress) {
  TSimulationControl control;
  control.Threads = 2;
  // An interval of zero leaves no waiting time between reports, so even this short run must give
  // at least one.
  control.ProgressIntervalSeconds = 0;
  std::vector<std::uint64_t> reports;
  // The vector needs no lock, because with every thread start failing only the calling thread
  // runs.
  control.Progress = [&reports](std::uint64_t played) { reports.push_back(played); };
  FailThreadStartsForTesting(kMostSimulationThreads);
  const TSimulationCounts counts = SimulateTournaments(Pass, 10000, 5, control);
  FailThreadStartsForTesting(0);
  EXPECT_EQ(counts.Played, 10000u);
  ASSERT_FALSE(reports.empty());
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  EXPECT_LE(reports.back(), 10000u);
}

TEST_F(SimulationTest, AgreesWithTheExactOddsAndFlagsAWrongFigure) {
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams))));
  const std::uint64_t n = 200000;
  // The fixed seed gives the same counts on every run, so the 384 comparisons below cannot fail
  // now and then by chance. Another seed or other team records would be a new sample.
  const TSimulationCounts counts = SimulateTournaments(Pass, n, 20261215);
  ASSERT_EQ(counts.Played, n);
  int wrongFiguresTried = 0;
  for (int t = 0; t < 64; ++t)
    for (int round = 0; round < kRoundCount; ++round) {
      const std::uint64_t count = counts.Won[t][round];
      const TEstimate e = CompareWithExact(count, n, exact[t][round]);
      EXPECT_FALSE(e.Flagged) << "slot " << t + 1 << " round " << round + 1 << ": " << e.Estimate
                              << " against " << exact[t][round] << " (se " << e.StandardError << ")";
      // An exact figure 10 standard errors off is caught wherever the count
      // is large enough to tell (a chance of 1e-6 is not told from 1e-5 by
      // 200,000 tries).
      if (count < 200 || n - count < 200) continue;
      for (const double sign : {-1.0, 1.0}) {
        // For a count of 200 the chance is about 0.001 and its standard error about 0.00007, so
        // the wrong figures tried are near 0.0003 and 0.0017.
        const double wrong = exact[t][round] + sign * 10 * e.StandardError;
        if (wrong <= 0 || wrong >= 1) continue;
        ++wrongFiguresTried;
        EXPECT_TRUE(CompareWithExact(count, n, wrong).Flagged) << "slot " << t + 1 << " round " << round + 1;
      }
    }
  // The skips above could leave nothing to try, and the check for wrong figures would then pass
  // without testing anything. At most 768 can be tried, two for each team and round.
  EXPECT_GT(wrongFiguresTried, 100);
}

TEST_F(SimulationTest, AStopRequestEndsItEarly) {
  // Already set before the run starts, so the test does not hang on timing. Played then tells how
  // many tournaments were really counted, and the test asks only that it falls short of the
  // billion.
  std::atomic<bool> stop{true};
  TSimulationControl control;
  control.Stop = &stop;
  const TSimulationCounts counts = SimulateTournaments(Pass, 1'000'000'000, 1, control);
  EXPECT_LT(counts.Played, 1'000'000'000u);
}

}  // namespace
