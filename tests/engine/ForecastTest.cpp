#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/Forecast.h"
#include "engine/Odds.h"
#include "engine/Simulation.h"

namespace {

// From the raw bits, so that the numbers are the same with any standard library.
double Uniform(std::mt19937_64& random, double lo, double hi) {
  return lo + (hi - lo) * std::ldexp(static_cast<double>(random() >> 11), -53);
}

TTeamNumbers UniformRatings(std::uint64_t seed, double lo, double hi) {
  std::mt19937_64 random(seed);
  TTeamNumbers x{};
  for (double& r : x) r = Uniform(random, lo, hi);
  return x;
}

// The rating model written out plainly: fine for the differences below.
double Logistic(double d) { return 1.0 / (1.0 + std::exp(-d)); }

double SumOfSquares(const TTeamNumbers& logRatings, const TTeamRoundTable& given) {
  const TTeamRoundTable odds = ComputeExactOdds(RatingChances(logRatings));
  double sum = 0;
  for (int t = 0; t < kTeamCount; ++t)
    for (int r = 0; r < kRoundCount; ++r) sum += (odds[t][r] - given[t][r]) * (odds[t][r] - given[t][r]);
  return sum;
}

// ---- The three kinds against a bracket worked out by hand -------------------

// Teams 0-3 (a pod of two first-round games) beat every other team for
// certain, so each keeps from the second round on the chance it had to win
// the pod, and no other team wins from the round it would meet the pod in.
// `beats`: the chance of every game as the test works it out.
void ExpectPodWorkedOutByHand(const TGameChances& chances, const TPairTable& beats, const std::string& kind) {
  const TTeamRoundTable odds = ComputeExactOdds(chances);
  const auto& p = beats;
  const double q = 1 - p[0][1], s = 1 - p[2][3];  // teams 1 and 3 through their first games
  const std::array<double, 4> pod = {
      p[0][1] * (p[2][3] * p[0][2] + s * p[0][3]),
      q * (p[2][3] * p[1][2] + s * p[1][3]),
      p[2][3] * (p[0][1] * (1 - p[0][2]) + q * (1 - p[1][2])),
      s * (p[0][1] * (1 - p[0][3]) + q * (1 - p[1][3])),
  };
  for (int t = 0; t < 4; ++t)
    for (int r = 1; r < kRoundCount; ++r) EXPECT_NEAR(odds[t][r], pod[t], 1e-15) << kind << " team " << t << " round " << r;
  for (int t = 0; t < kTeamCount; t += 2) {
    EXPECT_NEAR(odds[t][0], p[t][t + 1], 1e-15) << kind << " team " << t;
    EXPECT_NEAR(odds[t + 1][0], 1 - p[t][t + 1], 1e-15) << kind << " team " << t + 1;
  }
  for (int t = 4; t < kTeamCount; ++t)
    for (int r = std::bit_width(static_cast<unsigned>(t)) - 1; r < kRoundCount; ++r)
      EXPECT_EQ(odds[t][r], 0.0) << kind << " team " << t << " round " << r;
}

TEST(ForecastChances, PairsAndRatingsGiveTheChancesOfABracketWorkedOutByHand) {
  const double pod[4][4] = {{0, 0.3, 0.65, 0.8}, {0, 0, 0.45, 0.55}, {0, 0, 0, 0.9}};
  std::mt19937_64 random(11);
  TPairTable beats{};
  for (int a = 0; a < kTeamCount; ++a)
    for (int b = a + 1; b < kTeamCount; ++b) beats[a][b] = a < 4 ? (b < 4 ? pod[a][b] : 1.0) : Uniform(random, 0, 1);
  ExpectPodWorkedOutByHand(PairForecastChances(beats), beats, "pairs");

  // The pod rated 54 or more above every other team, where a chance to lose
  // rounds to nothing.
  TTeamNumbers x = UniformRatings(12, -60, -55);
  x[0] = 0.7;
  x[1] = -0.4;
  x[2] = 1.3;
  x[3] = 0.1;
  TPairTable ratingBeats{};
  for (int a = 0; a < kTeamCount; ++a)
    for (int b = a + 1; b < kTeamCount; ++b) ratingBeats[a][b] = Logistic(x[a] - x[b]);
  ExpectPodWorkedOutByHand(RatingChances(x), ratingBeats, "ratings");
}

TEST(ForecastChances, RatingsFarApartKeepTheSmallChanceAndNeitherSideOverflows) {
  TTeamNumbers x{};
  x[0] = -50;
  x[1] = 0;
  x[2] = 700;
  x[3] = -700;
  const TGameChances chances = RatingChances(x);
  EXPECT_NEAR(chances.Beats(0, 1), std::exp(-50.0), 1e-14 * std::exp(-50.0));
  EXPECT_EQ(chances.Beats(2, 3), 1.0);
  EXPECT_EQ(chances.Beats(3, 2), 0.0);
  EXPECT_EQ(chances.Beats(1, 3), 1.0);
}

TEST(ForecastChances, StrengthsAreTheGameRuleOfEveryRoundKeptWithinThePlayedBounds) {
  std::mt19937_64 random(5);
  TTeamNumbers s{};
  for (double& v : s) v = Uniform(random, 0.05, 0.95);
  s[3] = 0.999;      // above the highest played strength
  s[7] = 0.001;      // below the lowest
  s[11] = 1.0 / 64;  // on it
  TTeamRoundTable table{};
  for (int t = 0; t < kTeamCount; ++t) table[t].fill(std::min(std::max(s[t], 1.0 / 64), 63.0 / 64));
  const TGameChances chances = StrengthForecastChances(s);
  EXPECT_EQ(chances, GameRuleChances(table));
  ASSERT_NE(chances.Strengths(), nullptr);
  EXPECT_EQ((*chances.Strengths())[3][5], 63.0 / 64);
  EXPECT_EQ((*chances.Strengths())[7][0], 1.0 / 64);
}

TEST(ForecastChances, NumbersThatAreNoChancesOrRatingsAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double bad : {nan, -0.1, 1.5}) {
    TPairTable beats{};
    beats[4][9] = bad;
    EXPECT_THROW(PairForecastChances(beats), std::invalid_argument) << bad;
    TTeamRoundTable rounds = ComputeExactOdds(TGameChances());
    rounds[20][3] = bad;
    EXPECT_THROW(FitRoundChances(rounds), std::invalid_argument) << bad;
  }
  for (const double bad : {nan, inf, -inf}) {
    TTeamNumbers x{};
    x[30] = bad;
    EXPECT_THROW(RatingChances(x), std::invalid_argument) << bad;
  }
  TTeamNumbers s{};
  s.fill(0.5);
  s[2] = nan;
  EXPECT_THROW(StrengthForecastChances(s), std::invalid_argument);
  // The other side of a pair is not read.
  TPairTable beats{};
  beats[9][4] = nan;
  EXPECT_EQ(PairForecastChances(beats).Beats(4, 9), 0.0);
}

// ---- The fit ----------------------------------------------------------------

TEST(ForecastFit, FindsTheRatingsThatMadeTheChances) {
  const struct {
    const char* Name;
    TTeamNumbers Ratings;
    // Whether the chances tell every pair's chance: not when some games are
    // as good as certain, so that teams beyond them never meet.
    bool EveryPairTold;
  } cases[] = {
      {"within 3", UniformRatings(1, -3, 3), true},
      {"within 12", UniformRatings(2, -12, 12), true},
      {"a near hopeless team and a strong favourite", [] {
         TTeamNumbers x = UniformRatings(3, -3, 3);
         x[5] = -30;
         x[40] = 9;
         return x;
       }(), true},
      {"within 30", UniformRatings(1, -30, 30), false},
  };
  for (const auto& c : cases) {
    const TTeamRoundTable given = ComputeExactOdds(RatingChances(c.Ratings));
    const TRoundFit fit = FitRoundChances(given);
    EXPECT_LE(fit.LargestDifference, 1e-6) << c.Name;
    for (int a = 0; a < kTeamCount; ++a) {
      EXPECT_LE(std::abs(fit.LogRatings[a]), kLargestLogRating) << c.Name;
      for (int b = a + 1; b < kTeamCount && c.EveryPairTold; ++b)
        EXPECT_NEAR(Logistic(fit.LogRatings[a] - fit.LogRatings[b]), Logistic(c.Ratings[a] - c.Ratings[b]), 1e-6)
            << c.Name << ": " << a << " against " << b;
    }
    const TRoundFit again = FitRoundChances(given);
    EXPECT_EQ(std::memcmp(&again.LogRatings, &fit.LogRatings, sizeof fit.LogRatings), 0) << c.Name;
    EXPECT_EQ(again.Iterations, fit.Iterations) << c.Name;
  }
}

TEST(ForecastFit, TeamsWithNoChanceOrCertainToWinGoToTheBounds) {
  const TTeamNumbers x = UniformRatings(4, -3, 3);
  TPairTable beats{};
  for (int a = 0; a < kTeamCount; ++a)
    for (int b = a + 1; b < kTeamCount; ++b) beats[a][b] = Logistic(x[a] - x[b]);
  beats[6][7] = 1;  // team 7 cannot win its first game
  for (int t = 0; t < kTeamCount; ++t) {  // team 33 wins every game it plays
    if (t < 33) beats[t][33] = 0;
    if (t > 33) beats[33][t] = 1;
  }
  const TTeamRoundTable given = ComputeExactOdds(PairForecastChances(beats));
  ASSERT_NEAR(given[33][kRoundCount - 1], 1.0, 1e-15);  // 1 as far as the sums of chances tell
  ASSERT_EQ(given[32][0], 0.0);
  const TRoundFit fit = FitRoundChances(given);
  EXPECT_LE(fit.LargestDifference, 1e-6);
  EXPECT_EQ(fit.LogRatings[7], -kLargestLogRating);
  EXPECT_EQ(fit.LogRatings[32], -kLargestLogRating);
  EXPECT_EQ(fit.LogRatings[33], kLargestLogRating);
  for (const double r : fit.LogRatings) EXPECT_LE(std::abs(r), kLargestLogRating);
}

TEST(ForecastFit, ATableNoRatingsMakeIsFittedAsCloseAsNearbyRatingsGet) {
  TLineup lineup;
  for (int n = 1; n <= 64; ++n)
    lineup.Teams[n - 1] = {"Team " + std::to_string(n), (n * 5) % 16 + 1, 8 + (n * 11) % 30, (n * 3) % 17};
  // Chances from ratings, each moved by up to 0.1: every round still adds up.
  const TTeamNumbers x = UniformRatings(6, -2, 2);
  std::mt19937_64 random(7);
  TPairTable beats{};
  for (int a = 0; a < kTeamCount; ++a)
    for (int b = a + 1; b < kTeamCount; ++b)
      beats[a][b] = std::clamp(Logistic(x[a] - x[b]) + Uniform(random, -0.1, 0.1), 0.0, 1.0);
  const struct {
    const char* Name;
    TTeamRoundTable Given;
  } cases[] = {
      {"the program's own strength model", ComputeExactOdds(GameRuleChances(ComputeRoundStrengths(lineup)))},
      {"ratings' chances moved", ComputeExactOdds(PairForecastChances(beats))},
  };
  for (const auto& c : cases) {
    const TRoundFit fit = FitRoundChances(c.Given);
    const TTeamRoundTable odds = ComputeExactOdds(RatingChances(fit.LogRatings));
    double largest = 0;
    for (int t = 0; t < kTeamCount; ++t)
      for (int r = 0; r < kRoundCount; ++r) largest = std::max(largest, std::abs(odds[t][r] - c.Given[t][r]));
    EXPECT_EQ(fit.LargestDifference, largest) << c.Name;
    EXPECT_GT(largest, 1e-6) << c.Name << ": a table some ratings make";
    // No rating moved either way, alone or with its first-round opponent,
    // brings the chances closer.
    const double best = SumOfSquares(fit.LogRatings, c.Given);
    for (int k = 0; k < kTeamCount; ++k)
      for (const double h : {-1e-3, 1e-3}) {
        TTeamNumbers moved = fit.LogRatings;
        moved[k] += h;
        EXPECT_GE(SumOfSquares(moved, c.Given), best) << c.Name << " team " << k << " by " << h;
        moved[k ^ 1] -= h;
        EXPECT_GE(SumOfSquares(moved, c.Given), best) << c.Name << " teams " << k << " and " << (k ^ 1);
      }
  }
}

// ---- Simulations under chances of every pair --------------------------------

// Chances of every pair on the 2^-16 lattice, so that a game of one draw is
// won with exactly the chance the exact odds take.
TPairTable LatticePairs(std::uint64_t seed) {
  const TTeamNumbers x = UniformRatings(seed, -2, 2);
  TPairTable beats{};
  for (int a = 0; a < kTeamCount; ++a)
    for (int b = a + 1; b < kTeamCount; ++b) beats[a][b] = std::round(Logistic(x[a] - x[b]) * 65536) / 65536;
  return beats;
}

TEST(PairChanceSimulation, EachGameIsOneDrawBelowItsChanceOnTheLattice) {
  TPairTable beats = LatticePairs(21);
  beats[0][1] = 0.5;
  beats[2][3] = 0;
  beats[4][5] = 1;
  const TGameDraws draws(PairForecastChances(beats));
  EXPECT_EQ(draws.Pass(), nullptr);
  // The state before a first draw of exactly 2^31, the threshold of the
  // first game: by the inverse of the generator's multiplier mod 2^32
  // (Newton's steps, each doubling the bits that are right).
  std::uint32_t inverse = 134775813u;
  for (int step = 0; step < 5; ++step) inverse *= 2u - 134775813u * inverse;
  const std::uint32_t onTheThreshold = ((1u << 31) - 1u) * inverse;
  for (const std::uint32_t start : {0u, 1u, 123456789u, 4294967295u, onTheThreshold}) {
    std::uint32_t state = start;
    TTournamentWinners result;
    PlayTournamentDraws(draws, state, result);
    // The run's order: each region's four rounds, then the semifinals and the final.
    std::uint32_t s = start;
    std::array<std::array<int, 32>, kRoundCount> winners{};
    const auto play = [&](int round, int d) {
      const int a = round == 0 ? 2 * d : winners[round - 1][2 * d];
      const int b = round == 0 ? 2 * d + 1 : winners[round - 1][2 * d + 1];
      s = s * 134775813u + 1u;
      winners[round][d] = std::uint64_t{s} < static_cast<std::uint64_t>(std::llround(beats[a][b] * 4294967296.0)) ? a : b;
    };
    for (int region = 0; region < 4; ++region)
      for (int round = 0; round < 4; ++round)
        for (int d = region * (8 >> round); d < (region + 1) * (8 >> round); ++d) play(round, d);
    play(4, 0);
    play(4, 1);
    play(5, 0);
    EXPECT_EQ(state, s) << start;
    for (int round = 0; round < kRoundCount; ++round)
      for (int d = 0; d < (32 >> round); ++d) EXPECT_EQ(result.Winners[round][d], winners[round][d]) << start;
    EXPECT_EQ(result.Winners[0][1], 3);
    EXPECT_EQ(result.Winners[0][2], 4);
  }
  // A draw on the threshold is not below it: the second team wins.
  std::uint32_t state = onTheThreshold;
  TTournamentWinners result;
  PlayTournamentDraws(draws, state, result);
  EXPECT_EQ(result.Winners[0][0], 1);
}

TEST(PairChanceSimulation, GamesOfChanceOneOrNoneAreAlwaysOrNeverWon) {
  TPairTable beats = LatticePairs(22);
  beats[0][1] = 1;  // team 0 through its first game
  beats[2][3] = 0;  // team 3 through its first game
  for (int t = 0; t < kTeamCount; ++t) {
    if (t < 16) beats[t][16] = 0;  // team 16 champion
    if (t > 16) beats[16][t] = 1;
    if (t < 63) beats[t][63] = 1;  // team 63 out in its first game
  }
  const std::uint64_t n = 20000;
  const TSimulationCounts counts = SimulateTournaments(PairForecastChances(beats), n, 3);
  ASSERT_EQ(counts.Played, n);
  EXPECT_EQ(counts.Won[0][0], n);
  EXPECT_EQ(counts.Won[3][0], n);
  EXPECT_EQ(counts.Won[1][0] + counts.Won[2][0] + counts.Won[63][0], 0u);
  for (int r = 0; r < kRoundCount; ++r) EXPECT_EQ(counts.Won[16][r], n) << r;
}

TEST(PairChanceSimulation, AgreesWithTheExactOddsByTheExactBinomialTest) {
  const TGameChances chances = PairForecastChances(LatticePairs(23));
  const TTeamRoundTable exact = ComputeExactOdds(chances);
  const std::uint64_t n = 200000;
  const TSimulationCounts counts = SimulateTournaments(chances, n, 20261218);
  ASSERT_EQ(counts.Played, n);
  for (int t = 0; t < kTeamCount; ++t)
    for (int r = 0; r < kRoundCount; ++r) {
      const TEstimate e = CompareWithExact(counts.Won[t][r], n, exact[t][r]);
      EXPECT_FALSE(e.Flagged) << "slot " << t + 1 << " round " << r + 1 << ": " << e.Estimate << " against "
                              << exact[t][r] << " (se " << e.StandardError << ")";
    }
}

}  // namespace
