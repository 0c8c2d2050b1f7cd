#include "engine/Strength.h"

#include <cmath>
#include <limits>

#include "engine/Errors.h"
#include "engine/ExtendedPrecision.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the strength model needs the 64-bit-significand extended format");

namespace {

using Extended = long double;

// The number nearest to pi with a 64-bit significand.
constexpr Extended kPi = 3.14159265358979323846264338327950288L;

// 32-bit sums wrap as two's complement, like the integer sums of the model.
std::int32_t WrappingSum(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// n / d in extended precision; a zero divisor is an error, not an infinity.
Extended Divide(Extended n, std::int32_t d) {
  if (d == 0) {
    if (n == 0) throw EInvalidOp();
    throw EZeroDivide();
  }
  return n / static_cast<Extended>(d);
}

// Rounds an extended value to double; the explicit cast is the rounding point.
double ToDouble(Extended x) { return static_cast<double>(x); }

const double s = ToDouble(1.0L / std::sqrt(kPi));
const double k = ToDouble(static_cast<Extended>(s) * static_cast<Extended>(s));

TALLYFORGE_EXTENDED_STEPS double ExtendedWinProbability(std::int32_t Rank, std::int32_t Wins,
                                                        std::int32_t Losses) {
  const std::int32_t n = WrappingSum(WrappingSum(Wins, Losses), 2);
  const double m = ToDouble(1.0L - Divide(Wins, n));
  const double h = ToDouble(Divide(Losses, n) / 2.0L);
  const double p = ToDouble((static_cast<Extended>(Rank) + 1.0L) / 19.0L);
  const double q = ToDouble(Divide(Rank, WrappingSum(Wins, 31)));

  const Extended ss = static_cast<Extended>(s) * s;
  const Extended pe = p, qe = q, me = m, he = h;
  const Extended a = (pe * pe + qe * qe) * 2.0L + ss;
  const Extended b = (me * me + he * he) * 2.0L + ss;
  return ToDouble(static_cast<Extended>(k) / std::sqrt(a * b));
}

}  // namespace

double WinProbability(std::int32_t Rank, std::int32_t Wins, std::int32_t Losses) {
  const TExtendedPrecision extended;
  return ExtendedWinProbability(Rank, Wins, Losses);
}
