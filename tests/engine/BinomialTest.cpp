#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Binomial.h"
#include "engine/Simulation.h"

namespace {

// The chance of each count 0..n by the textbook formula in extended precision,
// and the tails as plain sums of those chances: a reference for small n.
std::vector<long double> Chances(std::uint64_t n, double p) {
  std::vector<long double> chances(n + 1, 0.0L);
  if (p == 0 || p == 1) {
    chances[p == 0 ? 0 : n] = 1;
    return chances;
  }
  const long double ln = static_cast<long double>(n);
  for (std::uint64_t k = 0; k <= n; ++k) {
    const long double lk = static_cast<long double>(k);
    chances[k] = std::exp(std::lgamma(ln + 1) - std::lgamma(lk + 1) - std::lgamma(ln - lk + 1) +
                          lk * std::log(static_cast<long double>(p)) +
                          (ln - lk) * std::log1p(-static_cast<long double>(p)));
  }
  return chances;
}

long double SumOf(const std::vector<long double>& chances, std::uint64_t first, std::uint64_t last) {
  long double sum = 0;
  for (std::uint64_t k = first; k <= last && k < chances.size(); ++k) sum += chances[k];
  return sum;
}

// Relative agreement, with values below the double range counted as equal to
// anything as small.
::testing::AssertionResult Near(double got, long double expected, double relative) {
  const auto e = static_cast<double>(expected);
  if (std::abs(e) < 1e-290 && std::abs(got) < 1e-280) return ::testing::AssertionSuccess();
  if (std::abs(got - e) <= relative * std::abs(e)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " against " << e;
}

TEST(Binomial, AgreesWithDirectSumsOfTheChances) {
  const double chances[] = {0, 1e-12, 1e-3, 0.25, 0.5, 0.9, 1 - std::ldexp(1.0, -40), 1};
  for (const std::uint64_t n : {0u, 1u, 2u, 5u, 20u, 60u, 150u})
    for (const double p : chances) {
      const std::vector<long double> reference = Chances(n, p);
      for (std::uint64_t k = 0; k <= n + 1; ++k) {
        const std::string what = std::to_string(k) + " of " + std::to_string(n) + " at " + std::to_string(p);
        EXPECT_TRUE(Near(BinomialChance(k, n, p), k <= n ? reference[k] : 0.0L, 1e-11)) << what;
        EXPECT_TRUE(Near(BinomialUpperTail(k, n, p), SumOf(reference, k, n), 1e-11)) << "at least " << what;
        EXPECT_TRUE(Near(BinomialLowerTail(k, n, p), SumOf(reference, 0, k), 1e-11)) << "at most " << what;
      }
    }
}

TEST(Binomial, KnownValuesAtASimulationsLargestSize) {
  const std::uint64_t n = 1'000'000'000;
  // Tiny chances: the tails have closed forms in log1p and expm1.
  const double p = 1e-12;
  const long double logNone = static_cast<long double>(n) * std::log1p(-static_cast<long double>(p));
  const long double none = std::exp(logNone);
  const long double one = static_cast<long double>(n) * p * std::exp(logNone - std::log1p(-static_cast<long double>(p)));
  EXPECT_TRUE(Near(BinomialLowerTail(0, n, p), none, 1e-12));
  EXPECT_TRUE(Near(BinomialUpperTail(1, n, p), -std::expm1(logNone), 1e-12));
  EXPECT_TRUE(Near(BinomialUpperTail(2, n, p), -std::expm1(logNone) - one, 1e-10));
  EXPECT_TRUE(Near(BinomialChance(1, n, p), one, 1e-12));
  EXPECT_LT(BinomialUpperTail(5, n, p), 1e-16);

  // An even chance: 4.5 standard errors above the mean (with the half count
  // of continuity) the tail is the normal law's, to within terms of order 1/n.
  const double sd = std::sqrt(n * 0.25);
  const auto k = static_cast<std::uint64_t>(std::ceil(n * 0.5 + 4.5 * sd));
  const double z = (static_cast<double>(k) - 0.5 - n * 0.5) / sd;
  EXPECT_TRUE(Near(BinomialUpperTail(k, n, 0.5), 0.5 * std::erfc(z / std::sqrt(2.0)), 1e-4));
  EXPECT_TRUE(Near(BinomialLowerTail(n - k, n, 0.5), 0.5 * std::erfc(z / std::sqrt(2.0)), 1e-4));
  // The two tails at one count overlap by exactly its chance.
  const std::uint64_t mid = n / 2 + 1234;
  EXPECT_NEAR(BinomialUpperTail(mid, n, 0.5) + BinomialLowerTail(mid, n, 0.5), 1 + BinomialChance(mid, n, 0.5),
              1e-11);
}

TEST(Binomial, EdgesOfTheRange) {
  EXPECT_EQ(BinomialUpperTail(0, 10, 0.3), 1.0);
  EXPECT_EQ(BinomialUpperTail(11, 10, 0.3), 0.0);
  EXPECT_EQ(BinomialLowerTail(10, 10, 0.3), 1.0);
  EXPECT_EQ(BinomialLowerTail(0, 0, 0.3), 1.0);
  EXPECT_EQ(BinomialUpperTail(1, 1'000'000'000, 0.0), 0.0);
  EXPECT_EQ(BinomialLowerTail(0, 1'000'000'000, 0.0), 1.0);
  EXPECT_EQ(BinomialUpperTail(1'000'000'000, 1'000'000'000, 1.0), 1.0);
  EXPECT_EQ(BinomialLowerTail(999'999'999, 1'000'000'000, 1.0), 0.0);
  EXPECT_EQ(BinomialChance(11, 10, 0.3), 0.0);
}

// The flag against the exact test it stands for: a count is flagged exactly
// when one of its tails, summed directly, is below the level.
TEST(SimulationFlag, FlagsExactlyTheImprobableCounts) {
  const struct {
    std::uint64_t n;
    double p;
    std::uint64_t first, last;  // the counts tried
  } cases[] = {
      {10000, 0.5, 5150, 5300},  // the normal law's 4.5 standard errors: 5225
      {10000, 0.5, 4700, 4850},
      {10000, 0.01, 40, 200},    // skewed: the upper bound lies further out than the lower
      {100000, 1e-7, 0, 5},      // one hit in a hundred is no surprise, three are
      {1000, 0.0, 0, 2},
      {1000, 1.0, 998, 1000},
  };
  for (const auto& c : cases) {
    const std::vector<long double> reference = Chances(c.n, c.p);
    int flagged = 0;
    for (std::uint64_t k = c.first; k <= c.last; ++k) {
      const bool improbable = SumOf(reference, k, c.n) < kFlagTailChance || SumOf(reference, 0, k) < kFlagTailChance;
      const TEstimate e = CompareWithExact(k, c.n, c.p);
      EXPECT_EQ(e.Flagged, improbable) << k << " of " << c.n << " at " << c.p;
      flagged += e.Flagged;
    }
    EXPECT_GT(flagged, 0) << c.n << " at " << c.p;
    EXPECT_LE(flagged, static_cast<int>(c.last - c.first)) << c.n << " at " << c.p;
  }
  // The level is that of 4.5 standard errors of a normal law, two-sided.
  EXPECT_NEAR(2 * kFlagTailChance, std::erfc(kFlagStandardErrors / std::sqrt(2.0)), 1e-18);
  EXPECT_DOUBLE_EQ(CompareWithExact(5230, 10000, 0.5).StandardError, 0.005);
}

}  // namespace
