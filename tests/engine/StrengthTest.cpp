/*
 * Checks WinProbability from four sides: exact results for known records, strict order between
 * neighbouring records, exceptions for zero divisors, and finite results when the integer sums
 * wrap around. One table of known values serves both the plain test and, where TALLYFORGE_TEST_X87
 * is defined, a second test that makes the same calls while the x87 unit rounds to doubles. Both
 * compare with EXPECT_EQ, so a difference in the last bit fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>

#include "engine/Errors.h"
#include "engine/Strength.h"
#include "tests/X87Precision.h"

namespace {

struct StrengthCase {
  std::int32_t rank, wins, losses;
  double expected;
};

// Values computed by the extended-precision steps, in shortest round-trip form.
const StrengthCase kKnownValues[] = {
    {1, 44, 0, 0.9607152229699115},   {1, 39, 0, 0.9591854232497861},
    {1, 1, 0, 0.49508394358372393},   {8, 20, 10, 0.4375365528052312},
    {9, 20, 10, 0.4089002451178058},  {16, 44, 0, 0.3955628757195698},
    {16, 1, 39, 0.12558436995764197}, {0, 0, 0, 0.36736044957677233},
};

TEST(WinProbability, MatchesKnownValuesBitForBit) {
  for (const auto& c : kKnownValues) {
    EXPECT_EQ(WinProbability(c.rank, c.wins, c.losses), c.expected)
        << "Rank " << c.rank << " Wins " << c.wins << " Losses " << c.losses;
  }
}

#ifdef TALLYFORGE_TEST_X87
TEST(WinProbability, KeepsExtendedPrecisionOnAThreadThatRoundsToDoubles) {
  // Results are only collected inside the lambda and compared after it, so the EXPECT macros do
  // not run under the changed setting.
  double got[std::size(kKnownValues)];
  bool zeroDivideRaised = false;
  const bool settingKept = RunWithX87RoundingToDoubles([&] {
    for (std::size_t i = 0; i < std::size(kKnownValues); ++i)
      got[i] = WinProbability(kKnownValues[i].rank, kKnownValues[i].wins, kKnownValues[i].losses);
    // Caught inside the lambda, so the helper still returns and can report on the setting. The
    // divisor is -31 + 31 = 0.
    try {
      WinProbability(5, -31, 0);
    } catch (const EZeroDivide&) {
      zeroDivideRaised = true;
    }
  });
  for (std::size_t i = 0; i < std::size(kKnownValues); ++i)
    EXPECT_EQ(got[i], kKnownValues[i].expected) << "Rank " << kKnownValues[i].rank << " Wins "
                                                << kKnownValues[i].wins << " Losses " << kKnownValues[i].losses;
  EXPECT_TRUE(zeroDivideRaised);
  EXPECT_TRUE(settingKept) << "the caller's setting comes back, after an error too";
}
#endif

// Walks 16 * 44 * 40 = 28,160 records. Strict order between direct neighbours gives strict order
// along the whole axis, so no wider pairs need comparing.
TEST(WinProbability, IsMonotoneOverEveryPlayableRecord) {
  for (std::int32_t r = 1; r <= 16; ++r) {
    for (std::int32_t w = 1; w <= 44; ++w) {
      for (std::int32_t l = 0; l <= 39; ++l) {
        const double p = WinProbability(r, w, l);
        ASSERT_GT(p, 0.0);
        ASSERT_LT(p, 1.0);
        if (r < 16) { ASSERT_GT(p, WinProbability(r + 1, w, l)) << r << ' ' << w << ' ' << l; }
        if (w < 44) { ASSERT_LT(p, WinProbability(r, w + 1, l)) << r << ' ' << w << ' ' << l; }
        if (l < 39) { ASSERT_GT(p, WinProbability(r, w, l + 1)) << r << ' ' << w << ' ' << l; }
      }
    }
  }
}

TEST(WinProbability, ZeroDivisorIsAnError) {
  EXPECT_THROW(WinProbability(5, -31, 0), EZeroDivide);  // Rank / (Wins + 31)
  EXPECT_THROW(WinProbability(0, -31, 0), EInvalidOp);   // 0 / 0
  // Wins + 31 is 30 here, so only the second divisor, -1 - 1 + 2, is zero.
  EXPECT_THROW(WinProbability(1, -1, -1), EZeroDivide);  // Wins / (Wins + Losses + 2)
  EXPECT_THROW(WinProbability(1, 0, -2), EInvalidOp);    // 0 / 0
}

TEST(WinProbability, ExtremeArgumentsWrapWithoutFault) {
  constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
  // Wins + Losses + 2 and Wins + 31 wrap around; none of these makes them zero.
  const std::int32_t cases[][3] = {{hi, hi, hi - 1}, {lo, lo, lo}, {hi, hi - 30, 0},
                                   {lo, 1, hi},  {-1, 2000000000, 0}, {hi, lo, -1}};
  // In the first case Wins + Losses + 2 is 2^32 - 1, which wraps to -1. In the second, Wins + 31
  // is 2^31, which wraps to the lowest value.
  for (const auto& c : cases) {
    const double p = WinProbability(c[0], c[1], c[2]);
    EXPECT_TRUE(std::isfinite(p)) << c[0] << ' ' << c[1] << ' ' << c[2];
    EXPECT_GE(p, 0.0);
  }
}

}  // namespace
