#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/Binomial.h"
#include "engine/Game.h"
#include "engine/Parallel.h"
#include "engine/Pool.h"
#include "engine/Simulation.h"
#include "tests/EveryOutcome.h"
#include "tests/TestTeams.h"

namespace {

// A whole bracket: `choose(round, game, a, b)` picks the winner of each game
// from the two teams the bracket itself put there, round by round.
using TChooser = std::function<int(int round, int game, int a, int b)>;
TResults Bracket(const TChooser& choose) {
  TResults picks;
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) {
      const auto [a, b] = Entrants(picks, round, game);
      picks.Winner[round][game - 1] = choose(round, game, a, b);
    }
  return picks;
}

// The first team of every game wins it: slots 1, 17, 33 and 49 reach the
// Final Four.
int FirstTeam(int, int, int a, int) { return a; }

// A fixed scatter of picks, different for each `salt`.
TChooser Scattered(unsigned salt) {
  return [salt](int round, int game, int a, int b) {
    const unsigned h = (salt * 2654435761u) ^ (static_cast<unsigned>(round * 64 + game) * 40503u);
    return ((h >> 7) ^ (h >> 13)) & 1u ? b : a;
  };
}

// Only the games that `keep` keeps, of a bracket.
TResults Only(const TResults& bracket, const std::function<bool(int round, int game)>& keep) {
  TResults results;
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game)
      if (keep(round, game)) results.Winner[round][game - 1] = bracket.Winner[round][game - 1];
  return results;
}

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 64; ++n)
      Teams[n] = MakeTeam("Team " + std::to_string(n), (n * 5) % 16 + 1, 8 + (n * 11) % 30, (n * 3) % 17);
    Strengths = ComputeRoundStrengths(LineupOf(Teams));
  }
  double Chance(int a, int b, int round) const { return FirstTeamWinChance(Strengths[a - 1][round], Strengths[b - 1][round]); }
  TTeamRoundTable Strengths{};
};

// Everything up to the Final Four decided (the first team of every game won),
// then two entries that differ in the last three games: A = 1 and B = 17 meet
// in one semifinal, C = 33 and D = 49 in the other.
TEST_F(PoolTest, TwoEntriesAndThreeGamesLeftAsWorkedOutByHand) {
  constexpr int A = 1, B = 17, C = 33, D = 49;
  const TResults results = Only(Bracket(FirstTeam), [](int round, int) { return round < 4; });
  ASSERT_EQ(DecidedGames(results), 60);
  const auto entry = [&](int semi1, int semi2, int champion) {
    TResults picks = Bracket(FirstTeam);
    picks.Winner[4][0] = semi1;
    picks.Winner[4][1] = semi2;
    picks.Winner[5][0] = champion;
    return picks;
  };
  const std::vector<TPoolEntry> entries = {{"first", entry(A, C, A)}, {"second", entry(B, C, C)}};

  const double pA = Chance(A, B, 4), pC = Chance(C, D, 4);
  const double aBeatsC = Chance(A, C, 5), aBeatsD = Chance(A, D, 5), bBeatsC = Chance(B, C, 5);
  const double aChampion = pA * (pC * aBeatsC + (1 - pC) * aBeatsD);
  const double cChampion = pC * (pA * (1 - aBeatsC) + (1 - pA) * (1 - bBeatsC));

  struct TCase {
    TScoring Scoring;
    // The first entry's chance to win: it needs A in the final, and loses
    // (or, with a final worth a semifinal, ties) only when C beats A.
    double FirstWins;
  };
  const TCase cases[] = {
      {{1, 2, 4, 8, 16, 32}, pA * (pC * aBeatsC + (1 - pC))},
      {{1, 2, 4, 8, 16, 16}, pA * (pC * (aBeatsC + (1 - aBeatsC) / 2) + (1 - pC))},
  };
  for (const TCase& c : cases) {
    const TPoolOdds odds = ComputePoolOdds(GameRuleChances(Strengths), results, c.Scoring, entries);
    ASSERT_EQ(odds.Method, TPoolMethod::Exact);
    EXPECT_EQ(odds.UndecidedGames, 3);
    const double soFar = 32 * c.Scoring[0] + 16 * c.Scoring[1] + 8 * c.Scoring[2] + 4 * c.Scoring[3];
    const TPoolStanding& first = odds.Standings[0];
    const TPoolStanding& second = odds.Standings[1];
    EXPECT_DOUBLE_EQ(first.Points, soFar);
    EXPECT_DOUBLE_EQ(second.Points, soFar);
    EXPECT_DOUBLE_EQ(first.Possible, soFar + 2 * c.Scoring[4] + c.Scoring[5]);
    EXPECT_DOUBLE_EQ(first.Expected, soFar + c.Scoring[4] * (pA + pC) + c.Scoring[5] * aChampion);
    EXPECT_DOUBLE_EQ(second.Expected, soFar + c.Scoring[4] * (1 - pA + pC) + c.Scoring[5] * cChampion);
    EXPECT_NEAR(first.WinChance, c.FirstWins, 1e-14);
    EXPECT_NEAR(second.WinChance, 1 - c.FirstWins, 1e-14);
    EXPECT_FALSE(first.Out);
    EXPECT_FALSE(second.Out);
  }
}

TEST_F(PoolTest, AnEntryWithEveryPickGoneIsOutAndThePossiblePointsStopAtTheDeadPicks) {
  const TResults results = Only(Bracket(FirstTeam), [](int round, int) { return round < 4; });
  const TResults allWrong = Bracket([](int, int, int, int b) { return b; });  // every decided game lost
  const TResults right = Bracket(FirstTeam);
  const std::vector<TPoolEntry> entries = {{"right", right}, {"wrong", allWrong}};
  const TPoolOdds odds = ComputePoolOdds(GameRuleChances(Strengths), results, kDoublingScoring, entries);
  EXPECT_EQ(odds.Standings[1].Points, 0);
  EXPECT_EQ(odds.Standings[1].Possible, 0);
  EXPECT_TRUE(odds.Standings[1].Out);
  EXPECT_EQ(odds.Standings[1].WinChance, 0);
  EXPECT_EQ(odds.Standings[0].WinChance, 1);
  EXPECT_EQ(odds.Standings[0].Possible, PerfectScore(kDoublingScoring));

  // Simulated, only what is certain is told: here it is.
  TPoolControl control;
  control.Simulate = true;
  control.Tournaments = 1000;
  const TPoolOdds simulated = ComputePoolOdds(GameRuleChances(Strengths), results, kDoublingScoring, entries, control);
  EXPECT_EQ(simulated.Method, TPoolMethod::Simulated);
  EXPECT_TRUE(simulated.Standings[1].Out);
  EXPECT_FALSE(simulated.Standings[0].Out);
}

TEST_F(PoolTest, IdenticalEntriesShareEveryOutcome) {
  // The first two rounds decided: 15 games left, gone through or simulated.
  const TResults results = Only(Bracket(FirstTeam), [](int round, int) { return round == 0 || round == 1; });
  const std::vector<TPoolEntry> entries = {
      {"a", Bracket(Scattered(1))}, {"b", Bracket(Scattered(1))}, {"c", Bracket(Scattered(1))}};
  for (const bool simulate : {false, true}) {
    TPoolControl control;
    control.Simulate = simulate;
    control.Tournaments = 5000;
    const TPoolOdds odds = ComputePoolOdds(GameRuleChances(Strengths), results, kDoublingScoring, entries, control);
    EXPECT_EQ(odds.Method, simulate ? TPoolMethod::Simulated : TPoolMethod::Exact);
    for (const TPoolStanding& standing : odds.Standings) {
      EXPECT_NEAR(standing.WinChance, 1.0 / 3, 1e-15) << simulate;
      EXPECT_EQ(standing.WinStandardError, 0);
      EXPECT_FALSE(standing.Out);
    }
  }
}

// Region one still in its second round, the other regions in their regional
// finals: 13 games undecided.
TResults ThirteenGamesLeft() {
  return Only(Bracket(Scattered(99)), [](int round, int game) {
    const int firstSlot = FirstSlotOf(round, game);
    return round == 0 || (firstSlot > 16 && round < 3);
  });
}

TEST_F(PoolTest, ChancesAddUpToOneAndDoNotDependOnTheThreads) {
  const TResults results = ThirteenGamesLeft();
  std::vector<TPoolEntry> entries;
  for (unsigned salt = 1; salt <= 12; ++salt) entries.push_back({std::to_string(salt), Bracket(Scattered(salt))});
  entries.push_back({"copy of 1", entries.front().Picks});
  for (const bool simulate : {false, true}) {
    TPoolControl control;
    control.Simulate = simulate;
    control.Tournaments = 20000;
    control.Seed = 7;
    control.Threads = 1;
    const TPoolOdds one = ComputePoolOdds(GameRuleChances(Strengths), results, kDoublingScoring, entries, control);
    EXPECT_EQ(one.UndecidedGames, 13);
    double sum = 0;
    for (const TPoolStanding& standing : one.Standings) sum += standing.WinChance;
    EXPECT_NEAR(sum, 1.0, 1e-12) << simulate;
    // More threads, one that cannot be started, and none (the calling
    // thread does it all).
    const struct {
      unsigned threads, failingStarts;
    } cases[] = {{2, 0}, {5, 0}, {3, 1}, {2, kMostThreads}};
    for (const auto& c : cases) {
      control.Threads = c.threads;
      FailThreadStartsForTesting(c.failingStarts);
      const TPoolOdds more = ComputePoolOdds(GameRuleChances(Strengths), results, kDoublingScoring, entries, control);
      FailThreadStartsForTesting(0);
      for (std::size_t e = 0; e < entries.size(); ++e) {
        EXPECT_EQ(more.Standings[e].WinChance, one.Standings[e].WinChance) << simulate << c.threads << c.failingStarts;
        EXPECT_EQ(more.Standings[e].WinStandardError, one.Standings[e].WinStandardError);
        EXPECT_EQ(more.Standings[e].Out, one.Standings[e].Out);
      }
    }
    // The copy shares every outcome its original wins.
    EXPECT_EQ(one.Standings.back().WinChance, one.Standings.front().WinChance);
  }
}

// Each simulated chance against the exact one by the exact binomial test, at
// fixed seeds. The pools below are made so that no two entries can tie: each
// simulated chance is then a count of tournaments won.
void ExpectSimulatedAgreesWithExact(const TGameChances& chances, const TResults& results,
                                    const TScoring& scoring, const std::vector<TPoolEntry>& entries) {
  const TPoolOdds exact = ComputePoolOdds(chances, results, scoring, entries);
  ASSERT_EQ(exact.Method, TPoolMethod::Exact);
  int possibleWinners = 0;
  for (const TPoolStanding& standing : exact.Standings) possibleWinners += standing.WinChance > 0.01;
  ASSERT_GE(possibleWinners, 2) << "a pool whose chances are worth checking";

  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    TPoolControl control;
    control.Simulate = true;
    control.Tournaments = 200000;
    control.Seed = seed;
    const TPoolOdds simulated = ComputePoolOdds(chances, results, scoring, entries, control);
    ASSERT_EQ(simulated.Tournaments, control.Tournaments);
    for (std::size_t e = 0; e < entries.size(); ++e) {
      const double won = std::round(simulated.Standings[e].WinChance * static_cast<double>(control.Tournaments));
      ASSERT_NEAR(won / static_cast<double>(control.Tournaments), simulated.Standings[e].WinChance, 1e-12)
          << "a tie happened, so the figure is no count";
      const TEstimate estimate =
          CompareWithExact(static_cast<std::uint64_t>(won), control.Tournaments, exact.Standings[e].WinChance);
      EXPECT_FALSE(estimate.Flagged) << "seed " << seed << " entry " << e << ": " << estimate.Estimate << " vs "
                                     << exact.Standings[e].WinChance;
    }
  }
}

// Points so far a quarter apart and whole points for every game left.
TEST_F(PoolTest, SimulatedChancesAgreeWithTheExactOnesWithTheFirstRoundPlayed) {
  const TResults results = ThirteenGamesLeft();
  std::vector<TPoolEntry> entries;
  for (int wrong = 0; wrong < 3; ++wrong) {
    // Right in every decided game but the first `wrong` games of the first
    // round (whose region plays on), the games left scattered.
    entries.push_back({std::to_string(wrong), Bracket([&](int round, int game, int a, int b) {
                         const int winner = results.Winner[round][game - 1];
                         if (winner == 0) return Scattered(static_cast<unsigned>(wrong + 5))(round, game, a, b);
                         return round == 0 && game <= wrong ? (winner == a ? b : a) : winner;
                       })});
  }
  ExpectSimulatedAgreesWithExact(GameRuleChances(Strengths), results, {0.25, 1, 2, 4, 8, 16}, entries);

  // The same pool under chances of the user's own, not from strength
  // numbers: each game one draw. On the 2^-16 lattice, a draw's chance is
  // the game's chance exactly.
  const TGameChances own([](int round, int a, int b) {
    const unsigned h = static_cast<unsigned>((a * 64 + b) * 2654435761u + round) >> 16;
    return (6554 + h % 52429) / 65536.0;  // 0.1 to 0.9
  });
  ASSERT_EQ(own.Strengths(), nullptr);
  ExpectSimulatedAgreesWithExact(own, results, {0.25, 1, 2, 4, 8, 16}, entries);
}

// Two entries that differ in one first-round pick: under the doubling
// scoring their totals differ by an odd number, whatever happens.
TEST_F(PoolTest, SimulatedChancesAgreeWithTheExactOnesWithFirstRoundGamesLeft) {
  // Region one not begun, the others through their regional finals: 18 games.
  const TResults results = Only(Bracket(Scattered(42)), [](int round, int game) {
    return FirstSlotOf(round, game) > 16 && round < 4;
  });
  ASSERT_EQ(DecidedGames(results), 45);
  const TResults first = Bracket(Scattered(8));
  const TResults second = Bracket([&](int round, int game, int a, int b) {
    if (round == 0) return game == 3 ? (first.Winner[0][2] == a ? b : a) : first.Winner[0][game - 1];
    const int kept = first.Winner[round][game - 1];
    return kept == a || kept == b ? kept : Scattered(9)(round, game, a, b);
  });
  ExpectSimulatedAgreesWithExact(GameRuleChances(Strengths), results, kDoublingScoring, {{"first", first}, {"second", second}});
}

TEST_F(PoolTest, MoreThanTwentyFourGamesLeftAreSimulated) {
  // The first round and seven games of the second decided: 24 undecided;
  // one game more is past what is gone through.
  const TResults bracket = Bracket(Scattered(3));
  const TResults results = Only(bracket, [](int round, int game) { return round == 0 || (round == 1 && game <= 7); });
  ASSERT_EQ(63 - DecidedGames(results), 24);
  const std::vector<TPoolEntry> entries = {{"a", Bracket(Scattered(4))}, {"b", Bracket(Scattered(5))}};
  TResults fewer = results;
  fewer.Winner[1][6] = 0;  // 25 undecided
  TPoolControl control;
  control.Tournaments = 3000;
  control.Seed = 11;
  const TPoolOdds odds = ComputePoolOdds(GameRuleChances(Strengths), fewer, kDoublingScoring, entries, control);
  EXPECT_EQ(odds.UndecidedGames, 25);
  EXPECT_EQ(odds.Method, TPoolMethod::Simulated);
  EXPECT_EQ(odds.SimulationReason, TPoolSimulationReason::TooManyGames);
  EXPECT_EQ(odds.ExactSecondsEstimate, 0);
  EXPECT_EQ(odds.Tournaments, 3000u);
  EXPECT_EQ(odds.Seed, 11u);
  // 24 left are gone through: asked to stop at once, the exact way says so.
  const std::atomic<bool> stopped{true};
  control.Stop = &stopped;
  EXPECT_EQ(ComputePoolOdds(GameRuleChances(Strengths), results, kDoublingScoring, entries, control).Method, TPoolMethod::Exact);
}

TEST_F(PoolTest, EntriesResultsAndScoringsThatAreNoneAreRefused) {
  const TResults whole = Bracket(FirstTeam);
  EXPECT_EQ(EntryProblem(whole), "");
  TResults missing = whole;
  missing.Winner[2][3] = 0;
  EXPECT_EQ(EntryProblem(missing), "round 3 game 4 is not picked");
  TResults inconsistent = whole;
  inconsistent.Winner[1][0] = 2;  // slot 2 was not picked to win its first game
  EXPECT_NE(EntryProblem(inconsistent), "");

  const std::vector<TPoolEntry> bad = {{"x", missing}};
  EXPECT_THROW(ComputePoolOdds(GameRuleChances(Strengths), kNoResults, kDoublingScoring, bad), std::invalid_argument);
  const std::vector<TPoolEntry> good = {{"x", whole}};
  EXPECT_THROW(ComputePoolOdds(GameRuleChances(Strengths), inconsistent, kDoublingScoring, good), std::invalid_argument);
  EXPECT_THROW(ComputePoolOdds(GameRuleChances(Strengths), kNoResults, {1, 2, 4, 8, 16, -1}, good), std::invalid_argument);
  TPoolControl control;
  control.Tournaments = 0;
  EXPECT_THROW(ComputePoolOdds(GameRuleChances(Strengths), kNoResults, kDoublingScoring, good, control), std::invalid_argument);
}

// Every outcome of the undecided games counted afresh: each entry's total
// summed anew from all its picks in whole units, the entries with the most
// sharing the outcome's chance. `tiedOutcomes` counts the outcomes with a
// tie for first.
void CountAfresh(const TTeamRoundTable& strengths, const TResults& results, const std::array<std::int64_t, kRoundCount>& units,
                 const std::vector<TPoolEntry>& entries, double chance, std::vector<double>& wins, int& tiedOutcomes) {
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) {
      if (results.Winner[round][game - 1] != 0) continue;
      const auto [a, b] = Entrants(results, round, game);
      const double firstWins = FirstTeamWinChance(strengths[a - 1][round], strengths[b - 1][round]);
      for (const auto& [winner, p] : {std::pair{a, firstWins}, std::pair{b, 1 - firstWins}}) {
        TResults next = results;
        next.Winner[round][game - 1] = winner;
        CountAfresh(strengths, next, units, entries, chance * p, wins, tiedOutcomes);
      }
      return;
    }
  std::vector<std::int64_t> totals;
  for (const TPoolEntry& entry : entries) {
    std::int64_t total = 0;
    for (int round = 0; round < kRoundCount; ++round)
      for (int game = 1; game <= GamesIn(round); ++game)
        if (entry.Picks.Winner[round][game - 1] == results.Winner[round][game - 1]) total += units[round];
    totals.push_back(total);
  }
  const std::int64_t best = *std::max_element(totals.begin(), totals.end());
  const auto sharing = std::count(totals.begin(), totals.end(), best);
  tiedOutcomes += sharing > 1;
  for (std::size_t e = 0; e < entries.size(); ++e)
    if (totals[e] == best) wins[e] += chance / static_cast<double>(sharing);
}

TEST_F(PoolTest, PointsAreCountedExactlyAtEveryScale) {
  // Nine games left: two of the third round and all after them.
  const TResults nineLeft = Only(Bracket(Scattered(31)), [](int round, int game) { return round < 2 || (round == 2 && game > 2); });
  ASSERT_EQ(63 - DecidedGames(nineLeft), 9);
  std::vector<TPoolEntry> pool;
  for (int salt = 1; salt <= 6; ++salt) {
    // Right in the decided games but the first salt % 3 of the first round
    // (and what depends on them), the rest scattered.
    pool.push_back({std::to_string(salt), Bracket([&](int round, int game, int a, int b) {
                      const int winner = nineLeft.Winner[round][game - 1];
                      if (round == 0 && game <= salt % 3) return winner == a ? b : a;
                      if (winner == a || winner == b) return winner;
                      return Scattered(static_cast<unsigned>(salt))(round, game, a, b);
                    })});
  }
  // Every game decided; two entries right in the final, one of them wrong in
  // one first-round game whose winner went out next.
  const TResults played = Bracket(Scattered(21));
  TResults oneWrong = played;
  for (int game = 1; game <= GamesIn(0); ++game) {
    const int winner = played.Winner[0][game - 1];
    if (played.Winner[1][GameOfSlot(1, winner) - 1] == winner) continue;
    const auto [a, b] = Entrants(played, 0, game);
    oneWrong.Winner[0][game - 1] = winner == a ? b : a;
    break;
  }
  ASSERT_EQ(EntryProblem(oneWrong), "");
  const std::vector<TPoolEntry> twoAtTheTop = {{"right", played}, {"one wrong", oneWrong}, {"other", Bracket(Scattered(5))}};

  const struct {
    TScoring Scoring;
    std::array<std::int64_t, kRoundCount> Units;  // the scoring in whole units
    const TResults& Results;
    const std::vector<TPoolEntry>& Entries;
    bool NeedsTies;  // a case worth its name only when some outcome is a tie
  } cases[] = {
      {{1, 2, 4, 8, 16, 1e17}, {1, 2, 4, 8, 16, 100'000'000'000'000'000}, nineLeft, pool, false},
      {{1, 1, 1, 1, 1, 1e13}, {1, 1, 1, 1, 1, 10'000'000'000'000}, played, twoAtTheTop, false},
      {{0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, {1, 2, 3, 4, 5, 6}, nineLeft, pool, true},
      {{0.25, 0.5, 0.75, 1.5, 0.1, 0.2}, {25, 50, 75, 150, 10, 20}, nineLeft, pool, true},
  };
  for (const auto& c : cases) {
    std::vector<double> wins(c.Entries.size(), 0.0);
    int tiedOutcomes = 0;
    CountAfresh(Strengths, c.Results, c.Units, c.Entries, 1.0, wins, tiedOutcomes);
    if (c.NeedsTies) {
      EXPECT_GT(tiedOutcomes, 0) << c.Scoring[0];
    }
    for (const unsigned threads : {1u, 2u}) {
      TPoolControl control;
      control.Threads = threads;
      const TPoolOdds odds = ComputePoolOdds(GameRuleChances(Strengths), c.Results, c.Scoring, c.Entries, control);
      ASSERT_EQ(odds.Method, TPoolMethod::Exact);
      for (std::size_t e = 0; e < c.Entries.size(); ++e) {
        EXPECT_NEAR(odds.Standings[e].WinChance, wins[e], 1e-12) << c.Scoring[5] << " entry " << e;
        EXPECT_EQ(odds.Standings[e].Out, wins[e] == 0);
      }
    }
  }
}

TEST_F(PoolTest, ScoringsThatCannotBeCountedExactlyAreRefusedWithTheirReason) {
  const struct {
    TScoring Scoring;
    const char* Problem;  // a part of it; "" for none
  } cases[] = {
      {{1, 2, 4, 8, 16, 32}, ""},
      {{0.1, 0.25, 0.5, 1, 2.125, 0.000001}, ""},
      {{1, 2, 4, 8, 16, 1e17}, ""},
      {{1e17, 0, 0, 0, 0, 0}, ""},  // 3.2e18 units, under 2^62
      {{0.1234567, 1, 1, 1, 1, 1}, "round 1's points, 0.1234567, have more than 6 decimals"},
      {{1, 1, 1, 1, 1, 1e-7}, "round 6's points, 1e-07, have more than 6 decimals"},
      {{2e17, 0, 0, 0, 0, 0}, "too many points to count exactly"},
      {{1e12, 0, 0, 0, 0, 0.000001}, "too many points to count exactly"},  // 1e18 units a game
      {{1, 2, 4, 8, 16, -1}, kInvalidScoring},
      {{1, 2, 4, 8, 16, std::nan("")}, kInvalidScoring},
  };
  const std::vector<TPoolEntry> entries = {{"x", Bracket(FirstTeam)}};
  for (const auto& c : cases) {
    const std::string problem = ScoringProblem(c.Scoring);
    if (std::string(c.Problem).empty()) {
      EXPECT_EQ(problem, "") << c.Scoring[0];
      EXPECT_NO_THROW(ComputePoolOdds(GameRuleChances(Strengths), Bracket(FirstTeam), c.Scoring, entries));
      continue;
    }
    EXPECT_NE(problem.find(c.Problem), std::string::npos) << problem;
    try {
      ComputePoolOdds(GameRuleChances(Strengths), Bracket(FirstTeam), c.Scoring, entries);
      ADD_FAILURE() << "accepted " << problem;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), problem);
    }
  }
}

TEST_F(PoolTest, AnExactCountTooLongToWaitForIsSimulatedUnlessAskedForAndReportsProgress) {
  const TResults results = ThirteenGamesLeft();
  const std::vector<TPoolEntry> entries = {{"a", Bracket(Scattered(4))}, {"b", Bracket(Scattered(5))}};
  const double estimate = ExactPoolSecondsEstimate(13, entries.size());
  EXPECT_GT(estimate, 0);
  EXPECT_EQ(ExactPoolSecondsEstimate(14, entries.size()), 2 * estimate);  // twice the outcomes
  EXPECT_EQ(ExactPoolSecondsEstimate(13, 2 * entries.size()), 2 * estimate);
  struct TCase {
    bool Simulate, Exact;
    double LongestExactSeconds;
    TPoolMethod Method;
    TPoolSimulationReason Reason;
  };
  const TCase cases[] = {
      {false, false, 2 * estimate, TPoolMethod::Exact, {}},
      {false, false, estimate / 2, TPoolMethod::Simulated, TPoolSimulationReason::TooLong},
      {false, true, estimate / 2, TPoolMethod::Exact, {}},
      {true, true, 2 * estimate, TPoolMethod::Simulated, TPoolSimulationReason::Asked},
  };
  for (const TCase& c : cases) {
    TPoolControl control;
    control.Simulate = c.Simulate;
    control.Exact = c.Exact;
    control.LongestExactSeconds = c.LongestExactSeconds;
    control.Tournaments = 5000;
    control.Threads = 2;
    control.ProgressIntervalSeconds = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    control.Progress = [&](std::uint64_t done, std::uint64_t total) { reports.emplace_back(done, total); };
    // No thread starts: the calling thread does it all and reports between
    // its parts, every time at an interval of 0.
    FailThreadStartsForTesting(kMostThreads);
    const TPoolOdds odds = ComputePoolOdds(GameRuleChances(Strengths), results, kDoublingScoring, entries, control);
    FailThreadStartsForTesting(0);
    ASSERT_EQ(odds.Method, c.Method);
    EXPECT_EQ(odds.ExactSecondsEstimate, estimate);
    if (c.Method == TPoolMethod::Simulated) {
      EXPECT_EQ(odds.SimulationReason, c.Reason);
    }
    const std::uint64_t total = c.Method == TPoolMethod::Exact ? 256 : control.Tournaments;
    ASSERT_EQ(reports.size(), c.Method == TPoolMethod::Exact ? 256u : 5u);  // parts, or chunks of 1024
    EXPECT_EQ(reports.back(), std::pair(total, total));
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  }
}

// ---- Prizes, the rooting guide and the paths to first place ----------------

// Fifteen games left: region one's two 3rd-round games, region two's last
// four 2nd-round games, and every game after them, the first team having won
// every decided game. Slots 1 and 5 have the same strength numbers, and no
// entry picks 1 or 5 past the first round, so that the 3rd-round game between
// them changes no entry's chance.
class PoolFiguresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int slot = 1; slot <= kTeamCount; ++slot)
      for (int round = 0; round < kRoundCount; ++round)
        Strengths[slot - 1][round] = 0.2 + 0.6 * ((slot * 37 + round * 5) % 23) / 23.0;
    Strengths[4] = Strengths[0];
    Chances = GameRuleChances(Strengths);
    Results = Only(Bracket(FirstTeam), [](int round, int game) {
      return round == 0 || (round == 1 && (game < 5 || game > 8)) || (round == 2 && game > 4);
    });
    Entries = {{"s1", Entry(1, 0)}, {"s2", Entry(2, 0)}, {"s3", Entry(3, 1)},
               {"s4", Entry(4, 1)}, {"s5", Entry(5, 3)}, {"s6", Entry(6, 6)}};
    Entries.push_back({"twin of s3", Entries[2].Picks});
    // s1 but one first-round pick wrong that it drops after: a point behind
    // it in every outcome.
    TResults shadow = Entries[0].Picks;
    for (int game = 1; game <= GamesIn(0); ++game) {
      const int pick = shadow.Winner[0][game - 1];
      if (pick != Results.Winner[0][game - 1] || shadow.Winner[1][GameOfSlot(1, pick) - 1] == pick) continue;
      const auto [a, b] = Entrants(kNoResults, 0, game);
      shadow.Winner[0][game - 1] = pick == a ? b : a;
      break;
    }
    Entries.push_back({"shadow of s1", shadow});
    Entries.push_back({"seconds", Bracket([](int, int, int, int b) { return b; })});
    for (const TPoolEntry& e : Entries) ASSERT_EQ(EntryProblem(e.Picks), "") << e.Name;
    ASSERT_EQ(63 - DecidedGames(Results), 15);
  }
  // Right in the decided games but the first `wrong` of the first round; in
  // the games left, the team that `salt` ranks higher.
  TResults Entry(unsigned salt, int wrong) const {
    return Bracket([=, this](int round, int game, int a, int b) {
      if (round > 0 && (a == 1 || a == 5)) return b;
      if (round > 0 && (b == 1 || b == 5)) return a;
      const int winner = Results.Winner[round][game - 1];
      const auto rank = [salt](int slot) { return (static_cast<unsigned>(slot) * 2654435761u ^ salt * 40503u) % 1000u; };
      if (winner == 0) return rank(a) > rank(b) ? a : b;
      if (winner != a && winner != b) return a;  // lost already
      return round == 0 && game <= wrong ? (winner == a ? b : a) : winner;
    });
  }
  TTeamRoundTable Strengths{};
  TGameChances Chances;
  TResults Results;
  std::vector<TPoolEntry> Entries;
};

// Every figure of one pool, counted outcome by outcome.
struct TCounted {
  std::vector<double> Win, Prize, First;
  // [entry][{round, game, slot}]: the chance to win the pool and that game.
  std::vector<std::map<std::array<int, 3>, double>> WinAnd;
  std::map<std::array<int, 3>, double> GameChance;
  // Per entry: each game's winners in outcomes where it is first, and the
  // likeliest such outcome's chance.
  std::vector<std::map<std::pair<int, int>, std::set<int>>> WinnersWhenFirst;
  std::vector<double> Likeliest;
  std::vector<TOutcome> Outcomes;
  int PaidTies = 0;  // outcomes in which entries tied on points share a paid place
};

TCounted CountEveryOutcome(const TGameChances& chances, const TResults& results, const TScoring& scoring,
                           const std::vector<TPoolEntry>& entries, const std::vector<double>& payouts) {
  const std::size_t n = entries.size();
  TCounted counted{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n), std::vector<std::map<std::array<int, 3>, double>>(n),
                   {}, std::vector<std::map<std::pair<int, int>, std::set<int>>>(n), std::vector<double>(n, 0.0), {}, 0};
  counted.Outcomes = EveryOutcome(results, [&](int w, int o) { return chances.Beats(w, o); });
  for (const TOutcome& outcome : counted.Outcomes) {
    std::vector<double> points(n, 0.0);
    for (std::size_t e = 0; e < n; ++e)
      for (int round = 0; round < kRoundCount; ++round)
        for (int game = 1; game <= GamesIn(round); ++game)
          if (entries[e].Picks.Winner[round][game - 1] == outcome.Winners.Winner[round][game - 1]) points[e] += scoring[round];
    for (int round = 0; round < kRoundCount; ++round)
      for (int game = 1; game <= GamesIn(round); ++game)
        if (results.Winner[round][game - 1] == 0)
          counted.GameChance[{round, game, outcome.Winners.Winner[round][game - 1]}] += outcome.Chance;
    bool paidTie = false;
    for (std::size_t e = 0; e < n; ++e) {
      const auto ahead = static_cast<std::size_t>(std::count_if(points.begin(), points.end(), [&](double p) { return p > points[e]; }));
      const auto tied = static_cast<std::size_t>(std::count(points.begin(), points.end(), points[e]));
      double prize = 0;
      for (std::size_t place = ahead; place < ahead + tied && place < payouts.size(); ++place) prize += payouts[place];
      counted.Prize[e] += outcome.Chance * prize / static_cast<double>(tied);
      paidTie = paidTie || (tied > 1 && ahead < payouts.size() && prize > 0);
      if (ahead > 0) continue;
      counted.Win[e] += outcome.Chance / static_cast<double>(tied);
      counted.First[e] += outcome.Chance;
      counted.Likeliest[e] = std::max(counted.Likeliest[e], outcome.Chance);
      for (int round = 0; round < kRoundCount; ++round)
        for (int game = 1; game <= GamesIn(round); ++game) {
          if (results.Winner[round][game - 1] != 0) continue;
          const int winner = outcome.Winners.Winner[round][game - 1];
          counted.WinAnd[e][{round, game, winner}] += outcome.Chance / static_cast<double>(tied);
          counted.WinnersWhenFirst[e][{round, game}].insert(winner);
        }
    }
    counted.PaidTies += paidTie;
  }
  return counted;
}

TEST_F(PoolFiguresTest, PrizesAndTheRootingGuideAreThoseOfEveryOutcome) {
  // A pool of 21, twelve more entries, for many paid places.
  std::vector<TPoolEntry> bigger = Entries;
  for (unsigned salt = 7; salt <= 18; ++salt) bigger.push_back({"s" + std::to_string(salt), Entry(salt, salt % 4)});
  std::vector<double> manyPlaces;
  for (int prize = 20; prize > 0; --prize) manyPlaces.push_back(prize);
  const struct {
    TScoring Scoring;
    std::vector<double> Payouts;
    const std::vector<TPoolEntry>& Pool;
  } cases[] = {
      {kDoublingScoring, {60, 30, 10}, Entries},
      {{1, 1, 1, 1, 1, 1}, {60, 30, 10}, Entries},
      {{1, 1, 1, 1, 1, 1}, {0, 50, 0, 25, 25, 5, 5, 5, 5, 5}, Entries},  // more places than entries
      {kDoublingScoring, {100}, Entries},
      {kDoublingScoring, manyPlaces, bigger},
  };
  for (const auto& c : cases) {
    const std::vector<TPoolEntry>& pool = c.Pool;
    const TCounted counted = CountEveryOutcome(Chances, Results, c.Scoring, pool, c.Payouts);
    EXPECT_GT(counted.PaidTies, 0) << "no tie shares a paid place";
    TPoolControl control;
    control.Payouts = c.Payouts;
    control.Rooting = true;
    control.Threads = 1;
    const TPoolOdds odds = ComputePoolOdds(Chances, Results, c.Scoring, pool, control);
    ASSERT_EQ(odds.Method, TPoolMethod::Exact);
    EXPECT_TRUE(odds.HasPrizes);
    for (std::size_t e = 0; e < pool.size(); ++e) {
      EXPECT_NEAR(odds.Standings[e].WinChance, counted.Win[e], 1e-12) << pool[e].Name;
      EXPECT_NEAR(odds.Standings[e].Prize, counted.Prize[e], 1e-12) << pool[e].Name;
      EXPECT_EQ(odds.Standings[e].PrizeStandardError, 0);
    }
    // Every undecided game, each team with a chance to win it.
    ASSERT_EQ(odds.Rooting.size(), 15u);
    std::size_t teams = 0;
    for (const TRootingGame& game : odds.Rooting) {
      for (const TRootingTeam& team : game.Teams) {
        const std::array<int, 3> key = {game.Round, game.Game, team.Slot};
        ++teams;
        ASSERT_TRUE(counted.GameChance.count(key)) << game.Round << " " << game.Game << " " << team.Slot;
        EXPECT_NEAR(team.Chance, counted.GameChance.at(key), 1e-12);
        for (std::size_t e = 0; e < pool.size(); ++e) {
          const auto joint = counted.WinAnd[e].find(key);
          EXPECT_NEAR(team.WinIf[e], joint == counted.WinAnd[e].end() ? 0 : joint->second / counted.GameChance.at(key), 1e-12)
              << pool[e].Name << " if " << team.Slot << " wins round " << game.Round << " game " << game.Game;
          EXPECT_EQ(team.WinIfStandardError[e], 0);
        }
      }
    }
    EXPECT_EQ(teams, counted.GameChance.size());
    // Slots 1 and 5 alike, and picked by no one past the first round: their
    // game changes no entry's chance, though it is undecided and open.
    const TRootingGame& alike = odds.Rooting[4];
    ASSERT_EQ(std::pair(alike.Round, alike.Game), std::pair(2, 1));
    ASSERT_EQ(alike.Teams.size(), 2u);
    EXPECT_EQ(alike.Teams[0].Slot, 1);
    EXPECT_EQ(alike.Teams[1].Slot, 5);
    EXPECT_GT(odds.Standings[0].WinChance, 0);
    EXPECT_LT(odds.Standings[0].WinChance, 1);
    for (std::size_t e = 0; e < pool.size(); ++e)
      EXPECT_NEAR(alike.Teams[0].WinIf[e], alike.Teams[1].WinIf[e], 1e-12) << pool[e].Name;
    // The same figures on more threads.
    control.Threads = 3;
    const TPoolOdds more = ComputePoolOdds(Chances, Results, c.Scoring, pool, control);
    for (std::size_t e = 0; e < pool.size(); ++e) EXPECT_EQ(more.Standings[e].Prize, odds.Standings[e].Prize);
    for (std::size_t g = 0; g < odds.Rooting.size(); ++g)
      for (std::size_t t = 0; t < odds.Rooting[g].Teams.size(); ++t)
        EXPECT_EQ(more.Rooting[g].Teams[t].WinIf, odds.Rooting[g].Teams[t].WinIf);
  }
}

TEST_F(PoolFiguresTest, PathsToFirstPlaceAreThoseOfEveryOutcome) {
  // The whole pool, and two of it, where one entry is often certain of first
  // place with games left.
  const std::vector<TPoolEntry> pools[] = {Entries, {Entries[0], Entries[3]}};
  bool someNeed = false;
  for (const std::vector<TPoolEntry>& pool : pools) {
    const TCounted counted = CountEveryOutcome(Chances, Results, kDoublingScoring, pool, {1});
    for (std::size_t e = 0; e < pool.size(); ++e) {
      const TPoolPaths paths = ComputePoolPaths(Chances, Results, kDoublingScoring, pool, e);
      ASSERT_TRUE(paths.WorkedOut);
      EXPECT_EQ(paths.UndecidedGames, 15);
      EXPECT_NEAR(paths.First, counted.First[e], 1e-12) << pool[e].Name;
      std::vector<TGameWinner> needs;
      for (const auto& [game, winners] : counted.WinnersWhenFirst[e])
        if (winners.size() == 1) needs.push_back({game.first, game.second, *winners.begin()});
      EXPECT_EQ(paths.Needs, needs) << pool[e].Name;
      someNeed = someNeed || !needs.empty();
      if (counted.First[e] == 0) {
        EXPECT_FALSE(paths.Likeliest) << pool[e].Name;
        continue;
      }
      ASSERT_TRUE(paths.Likeliest) << pool[e].Name;
      EXPECT_NEAR(paths.Likeliest->Chance, counted.Likeliest[e], 1e-15);
      // Its games are an outcome of that chance in which the entry is first.
      ASSERT_EQ(paths.Likeliest->Winners.size(), 15u);
      TResults outcome = Results;
      for (const TGameWinner& w : paths.Likeliest->Winners) outcome.Winner[w.Round][w.Game - 1] = w.Slot;
      const auto found = std::find_if(counted.Outcomes.begin(), counted.Outcomes.end(),
                                      [&](const TOutcome& o) { return o.Winners == outcome; });
      ASSERT_NE(found, counted.Outcomes.end());
      EXPECT_NEAR(found->Chance, counted.Likeliest[e], 1e-15);
      for (const auto& [game, winners] : counted.WinnersWhenFirst[e])
        EXPECT_TRUE(winners.count(outcome.Winner[game.first][game.second - 1])) << pool[e].Name;
    }
  }
  EXPECT_TRUE(someNeed);
  // The shadow is a point behind s1 in every outcome.
  EXPECT_EQ(ComputePoolPaths(Chances, Results, kDoublingScoring, Entries, 7).First, 0);
}

TEST_F(PoolFiguresTest, ASimulationGivesTheSameFiguresFromTheSameSeedWithStandardErrors) {
  TPoolControl control;
  control.Simulate = true;
  control.Tournaments = 20000;
  control.Seed = 5;
  control.Payouts = {60, 30, 10};
  control.Rooting = true;
  control.Threads = 1;
  const TPoolOdds one = ComputePoolOdds(Chances, Results, kDoublingScoring, Entries, control);
  control.Threads = 2;
  const TPoolOdds two = ComputePoolOdds(Chances, Results, kDoublingScoring, Entries, control);
  control.Simulate = false;
  const TPoolOdds exact = ComputePoolOdds(Chances, Results, kDoublingScoring, Entries, control);
  ASSERT_EQ(one.Method, TPoolMethod::Simulated);
  for (std::size_t e = 0; e < Entries.size(); ++e) {
    EXPECT_EQ(two.Standings[e].Prize, one.Standings[e].Prize);
    EXPECT_EQ(two.Standings[e].PrizeStandardError, one.Standings[e].PrizeStandardError);
    EXPECT_EQ(one.Standings[e].PrizeStandardError > 0, exact.Standings[e].Prize > 0) << Entries[e].Name;
    EXPECT_LT(std::fabs(one.Standings[e].Prize - exact.Standings[e].Prize), 5 * one.Standings[e].PrizeStandardError + 1e-12);
  }
  ASSERT_EQ(one.Rooting.size(), exact.Rooting.size());
  int withError = 0;
  for (std::size_t g = 0; g < one.Rooting.size(); ++g) {
    ASSERT_EQ(one.Rooting[g].Teams.size(), exact.Rooting[g].Teams.size());
    for (std::size_t t = 0; t < one.Rooting[g].Teams.size(); ++t) {
      const TRootingTeam& team = one.Rooting[g].Teams[t];
      EXPECT_EQ(team.Chance, exact.Rooting[g].Teams[t].Chance);
      EXPECT_EQ(team.WinIf, two.Rooting[g].Teams[t].WinIf);
      EXPECT_EQ(team.WinIfStandardError, two.Rooting[g].Teams[t].WinIfStandardError);
      for (std::size_t e = 0; e < Entries.size(); ++e) {
        // A share of first place varies by at most p (1 - p) around its mean p.
        const double p = exact.Rooting[g].Teams[t].WinIf[e];
        const double largestError = std::sqrt(p * (1 - p) / (team.Chance * static_cast<double>(control.Tournaments)));
        EXPECT_LT(std::fabs(team.WinIf[e] - p), 5 * largestError + 1e-9) << Entries[e].Name;
        if (p == 0 || p == 1) {
          EXPECT_EQ(team.WinIf[e], p);
          EXPECT_EQ(team.WinIfStandardError[e], 0);
        }
        withError += team.WinIfStandardError[e] > 0;
      }
    }
  }
  EXPECT_GT(withError, 0);
}

TEST_F(PoolFiguresTest, PayoutsThatPayNoPlaceAreRefused) {
  const struct {
    std::vector<double> Payouts;
    const char* Problem;
  } cases[] = {
      {{60, 30, 10}, ""},
      {{0, 0, 1}, ""},
      {{}, "no place is paid"},
      {{0, 0}, "every prize is 0"},
      {{60, -1}, "the prize of place 2 is not a number of at least 0"},
      {{std::nan("")}, "the prize of place 1 is not a number of at least 0"},
      {{1e308, 1e308}, "the prizes add up to more than the program can hold"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PayoutProblem(c.Payouts), c.Problem);
    TPoolControl control;
    control.Payouts = c.Payouts;
    if (std::string(c.Problem).empty() || c.Payouts.empty()) {
      EXPECT_NO_THROW(ComputePoolOdds(Chances, Results, kDoublingScoring, Entries, control));
    } else {
      EXPECT_THROW(ComputePoolOdds(Chances, Results, kDoublingScoring, Entries, control), std::invalid_argument);
    }
  }
}

}  // namespace
