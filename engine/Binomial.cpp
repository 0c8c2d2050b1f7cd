#include "engine/Binomial.h"

#include <algorithm>
#include <cmath>

namespace {

// A chance and its complement, each to full relative precision: the smaller
// of the two is exact (a given p below 1/2, or 1 - p, which is exact for p of
// 1/2 and more), and the logarithm of the larger comes from the smaller.
struct TChancePair {
  double P, Q;        // P + Q = 1 up to rounding of the larger one
  double LogP, LogQ;  // to full precision
};

TChancePair PairOf(double p) {
  TChancePair c{p, 1.0 - p, 0, 0};
  if (p < 0.5) {
    c.LogP = std::log(p);
    c.LogQ = std::log1p(-p);
  } else {
    c.LogP = std::log1p(-c.Q);
    c.LogQ = std::log(c.Q);
  }
  return c;
}

TChancePair Swapped(const TChancePair& c) { return {c.Q, c.P, c.LogQ, c.LogP}; }

// log(m!) - log(sqrt(2 pi m) (m / e)^m), the error of Stirling's formula, for
// a whole m >= 1: from the log-gamma function in extended precision for small
// m, from its asymptotic series beyond.
double StirlingError(double m) {
  if (m <= 15) {
    const long double x = m;
    constexpr long double kLogSqrtTwoPi = 0.918938533204672741780329736405617639861L;
    return static_cast<double>(std::lgamma(x + 1) - (x + 0.5L) * std::log(x) + x - kLogSqrtTwoPi);
  }
  constexpr double s0 = 1.0 / 12, s1 = 1.0 / 360, s2 = 1.0 / 1260, s3 = 1.0 / 1680, s4 = 1.0 / 1188;
  const double mm = m * m;
  if (m > 500) return (s0 - s1 / mm) / m;
  if (m > 80) return (s0 - (s1 - s2 / mm) / mm) / m;
  if (m > 35) return (s0 - (s1 - (s2 - s3 / mm) / mm) / mm) / m;
  return (s0 - (s1 - (s2 - (s3 - s4 / mm) / mm) / mm) / mm) / m;
}

// x log(x / mean) + mean - x, without the cancellation of that formula when x
// lies near the mean: there a series in ((x - mean) / (x + mean))^2.
double Deviance(double x, double mean) {
  if (std::abs(x - mean) < 0.1 * (x + mean)) {
    double v = (x - mean) / (x + mean);
    double sum = (x - mean) * v;
    double term = 2 * x * v;
    v *= v;
    for (int j = 1; j < 1000; ++j) {
      term *= v;
      const double next = sum + term / (2 * j + 1);
      if (next == sum) break;
      sum = next;
    }
    return sum;
  }
  return x * std::log(x / mean) + mean - x;
}

// The chance of exactly k of n, 0 <= k <= n, by the saddle-point form: the
// logarithm is a sum of small terms, so it keeps its relative precision for
// any n.
double Chance(double k, double n, const TChancePair& c) {
  if (c.P == 0) return k == 0 ? 1 : 0;
  if (c.Q == 0) return k == n ? 1 : 0;
  if (k == 0) return std::exp(n * c.LogQ);
  if (k == n) return std::exp(n * c.LogP);
  const double logTerms = StirlingError(n) - StirlingError(k) - StirlingError(n - k) -
                          Deviance(k, n * c.P) - Deviance(n - k, n * c.Q);
  constexpr double kLogTwoPi = 1.83787706640934548356065947281123527972;
  const double logSpread = kLogTwoPi + std::log(k) + std::log1p(-k / n);  // log(2 pi k (n - k) / n)
  return std::exp(logTerms - 0.5 * logSpread);
}

// P(X >= k) for 1 <= k <= n as the regularised incomplete beta function
// I_p(k, n - k + 1) = Chance(k) * q * F, with F its continued fraction
// (evaluated by Lentz's method). F converges quickly when k lies above the
// mean, p < (k + 1) / (n + 3), and in at most a few times sqrt(n) terms at
// the mean itself.
double UpperTailByFraction(double k, double n, const TChancePair& c) {
  const double a = k, b = n - k + 1, x = c.P;
  constexpr double kTiny = 1e-300;
  const auto kept = [](double v) { return std::abs(v) < kTiny ? kTiny : v; };
  double front = 1;
  double d = 1 / kept(1 - (a + b) * x / (a + 1));
  double fraction = d;
  for (double m = 1; m < 1e7; ++m) {
    const double even = m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m));
    d = 1 / kept(1 + even * d);
    front = kept(1 + even / front);
    fraction *= d * front;
    const double odd = -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1));
    d = 1 / kept(1 + odd * d);
    front = kept(1 + odd / front);
    const double step = d * front;
    fraction *= step;
    if (std::abs(step - 1) < 1e-16) break;
  }
  return Chance(k, n, c) * c.Q * fraction;
}

double UpperTail(double k, double n, const TChancePair& c) {
  if (k <= 0) return 1;
  if (k > n) return 0;
  if (c.P == 0) return 0;
  if (c.Q == 0) return 1;
  if (c.P * (n + 3) < k + 1) return std::min(1.0, UpperTailByFraction(k, n, c));
  // At or below the mean: one minus the lower tail P(X <= k - 1), which is the
  // upper tail P(n - X >= n - k + 1) of the failures.
  return std::max(0.0, 1 - UpperTailByFraction(n - k + 1, n, Swapped(c)));
}

}  // namespace

double BinomialChance(std::uint64_t k, std::uint64_t n, double p) {
  if (k > n) return 0;
  return Chance(static_cast<double>(k), static_cast<double>(n), PairOf(p));
}

double BinomialUpperTail(std::uint64_t k, std::uint64_t n, double p) {
  return UpperTail(static_cast<double>(k), static_cast<double>(n), PairOf(p));
}

double BinomialLowerTail(std::uint64_t k, std::uint64_t n, double p) {
  if (k >= n) return 1;
  // X <= k exactly when the failures n - X number at least n - k.
  return UpperTail(static_cast<double>(n - k), static_cast<double>(n), Swapped(PairOf(p)));
}
