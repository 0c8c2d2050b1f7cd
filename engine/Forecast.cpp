#include "engine/Forecast.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Game.h"
#include "engine/Odds.h"

namespace {

std::string SlotText(int team) { return "slot " + std::to_string(team + 1); }

// The chance that a team rated d (in logarithms) above its opponent wins,
// 1 / (1 + e^-d), from e^-|d| so that nothing overflows and a tiny chance
// keeps its digits instead of being one less a number near 1.
double RatingWinChance(double d) {
  const double e = std::exp(-std::abs(d));
  return d >= 0 ? 1.0 / (1.0 + e) : e / (1.0 + e);
}

// ---- The fit ----------------------------------------------------------------
//
// Levenberg-Marquardt on the 64 log-ratings, minimising half the sum of the
// squared differences between the exact round chances of the ratings and the
// given ones. The Jacobian is exact: the recursion of ComputeExactOdds
// differentiated alongside its values.
//
// Ratings only matter by their differences, so one rating, the reference,
// stays where the first guess put it and the others move against it. (A
// term on the mean instead would swamp the tiny curvature of teams whose
// chances are all near 0 or 1, and the fit would stall short of them.)

using TSquare = std::array<std::array<double, kTeamCount>, kTeamCount>;

constexpr int kMostIterations = 100;
// A fit this close is as close as the sums of the exact chances can tell.
constexpr double kCloseEnough = 1e-12;
// A step that takes less than this share off the sum of squares has stalled.
constexpr double kStalledShare = 1e-12;
constexpr double kFirstDamping = 1e-6;
constexpr double kLeastDamping = 1e-15;
constexpr double kMostDamping = 1e12;
// The first guess sets one side of a game this much at most above or below
// the other: a chance of e^-40 (4e-18) already meets 0 or 1.
constexpr double kLargestStartingShift = 40;

struct TEvaluation {
  TTeamRoundTable Odds{};
  double Cost = 0;     // half the sum of squares
  double Largest = 0;  // the largest |odds - given|
  TTeamNumbers Gradient{};
  TSquare Normal{};  // the Gauss-Newton matrix J^T J
};

// Room for the derivatives of the chances to reach each round.
struct TWork {
  TSquare Reach{}, Won{};  // [t][k]: d reach[t] / d x_k before the round, d odds[t][round] / d x_k
};

// The ratings' exact round chances against `given`, with the gradient and
// normal matrix. The chances are summed in the order of ComputeExactOdds.
void Evaluate(const TTeamNumbers& x, const TTeamRoundTable& given, TWork& work, TEvaluation& e) {
  e.Odds = {};
  e.Cost = 0;
  e.Largest = 0;
  e.Gradient = {};
  e.Normal = {};
  work.Reach = {};
  std::array<double, kTeamCount> reach;
  reach.fill(1.0);
  for (int round = 0; round < kRoundCount; ++round) {
    const int half = 1 << round;
    work.Won = {};
    for (int first = 0; first < kTeamCount; first += 2 * half) {
      const int second = first + half, end = second + half;
      // Per team: the sums over the other side of reach * chance to win and
      // of reach * p (1 - p), the chance's derivative.
      std::array<double, kTeamCount> winSum{}, slopeSum{};
      for (int a = first; a < second; ++a) {
        for (int b = second; b < end; ++b) {
          const double d = x[a] - x[b];
          const double ex = std::exp(-std::abs(d));
          const double p = d >= 0 ? 1.0 / (1.0 + ex) : ex / (1.0 + ex);
          const double slope = ex / ((1.0 + ex) * (1.0 + ex));
          const double meet = reach[a] * reach[b];
          e.Odds[a][round] += meet * p;
          e.Odds[b][round] += meet * (1.0 - p);
          winSum[a] += reach[b] * p;
          winSum[b] += reach[a] * (1.0 - p);
          slopeSum[a] += reach[b] * slope;
          slopeSum[b] += reach[a] * slope;
          // Through the other side's chance to get here, and its rating.
          for (int k = second; k < end; ++k) work.Won[a][k] += reach[a] * p * work.Reach[b][k];
          for (int k = first; k < second; ++k) work.Won[b][k] += reach[b] * (1.0 - p) * work.Reach[a][k];
          work.Won[a][b] -= meet * slope;
          work.Won[b][a] -= meet * slope;
        }
      }
      // Through the team's own chance to get here, and its own rating.
      for (int t = first; t < end; ++t) {
        const int from = t < second ? first : second;
        for (int k = from; k < from + half; ++k) work.Won[t][k] += work.Reach[t][k] * winSum[t];
        work.Won[t][t] += reach[t] * slopeSum[t];
      }
      for (int t = first; t < end; ++t) {
        const double difference = e.Odds[t][round] - given[t][round];
        for (int k = first; k < end; ++k) {
          e.Gradient[k] += difference * work.Won[t][k];
          for (int l = first; l < end; ++l) e.Normal[k][l] += work.Won[t][k] * work.Won[t][l];
        }
      }
    }
    for (int t = 0; t < kTeamCount; ++t) {
      reach[t] = e.Odds[t][round];
      const double difference = e.Odds[t][round] - given[t][round];
      e.Cost += 0.5 * difference * difference;
      e.Largest = std::max(e.Largest, std::abs(difference));
    }
    work.Reach = work.Won;
  }
}

// Solves m y = v in place (v becomes y) for a symmetric positive definite m
// of n rows, held row by row; false when m is not positive definite.
bool SolveCholesky(std::vector<double>& m, std::vector<double>& v, int n) {
  const auto at = [&](int i, int j) -> double& { return m[static_cast<std::size_t>(i * n + j)]; };
  for (int j = 0; j < n; ++j) {
    double d = at(j, j);
    for (int k = 0; k < j; ++k) d -= at(j, k) * at(j, k);
    if (!(d > 0)) return false;
    at(j, j) = std::sqrt(d);
    for (int i = j + 1; i < n; ++i) {
      double s = at(i, j);
      for (int k = 0; k < j; ++k) s -= at(i, k) * at(j, k);
      at(i, j) = s / at(j, j);
    }
  }
  for (int i = 0; i < n; ++i) {
    double s = v[i];
    for (int k = 0; k < i; ++k) s -= at(i, k) * v[k];
    v[i] = s / at(i, i);
  }
  for (int i = n - 1; i >= 0; --i) {
    double s = v[i];
    for (int k = i + 1; k < n; ++k) s -= at(k, i) * v[k];
    v[i] = s / at(i, i);
  }
  return true;
}

// How far to move side B's ratings against side A's so that one side wins
// their game with chance `share` (side B when `sideB`), with each side's
// chances to get there as the ratings within it make them. The side asked
// for is the less likely one, whose small chance keeps its digits.
double ShiftFor(const TTeamNumbers& x, const std::array<double, kTeamCount>& reach, int first, int half, bool sideB,
                double share) {
  const int second = first + half;
  // The side's chance when it gains v on the other, and its derivative in v.
  const auto chance = [&](double v, double& slope) {
    double sum = 0;
    slope = 0;
    for (int a = first; a < second; ++a)
      for (int b = second; b < second + half; ++b) {
        const double d = (sideB ? x[b] - x[a] : x[a] - x[b]) + v;
        const double ex = std::exp(-std::abs(d));
        const double meet = reach[a] * reach[b];
        sum += meet * (d >= 0 ? 1.0 / (1.0 + ex) : ex / (1.0 + ex));
        slope += meet * ex / ((1.0 + ex) * (1.0 + ex));
      }
    return sum;
  };
  const double sign = sideB ? 1 : -1;  // a gain of side A moves side B down
  // The side's lead as things stand, its ratings above the other's on
  // average over the games the two sides can play: the gain is sought
  // within kLargestStartingShift of undoing it.
  double lead = 0, meets = 0;
  for (int a = first; a < second; ++a)
    for (int b = second; b < second + half; ++b) {
      lead += reach[a] * reach[b] * (sideB ? x[b] - x[a] : x[a] - x[b]);
      meets += reach[a] * reach[b];
    }
  if (!(meets > 0)) return 0;  // the sides never meet as things stand
  lead /= meets;
  double lo = -lead - kLargestStartingShift, hi = -lead + kLargestStartingShift, slope = 0;
  if (share <= chance(lo, slope)) return sign * lo;
  if (share >= chance(hi, slope)) return sign * hi;
  // Newton's steps, kept within the bracket by halving it where they leave it.
  double v = -lead;
  for (int step = 0; step < 200 && hi - lo > 1e-13 * (1 + std::abs(lead)); ++step) {
    const double miss = chance(v, slope) - share;
    if (miss == 0) break;
    (miss < 0 ? lo : hi) = v;
    const double next = slope > 0 ? v - miss / slope : lo;
    v = next > lo && next < hi ? next : 0.5 * (lo + hi);
  }
  return sign * v;
}

// A team whose chance to win its first game is below kCloseEnough, or whose
// chance to be champion is within it of 1: its rating is a bound.
bool Hopeless(const TTeamRoundTable& rounds, int t) { return rounds[t][0] < kCloseEnough; }
bool Certain(const TTeamRoundTable& rounds, int t) { return rounds[t][kRoundCount - 1] > 1 - kCloseEnough; }

// A first guess that already makes any table that ratings make, up to the
// shifts' precision: round by round, each game's second side moved as a whole
// against its first so that each side's share of the game's given chances
// comes out. The ratings within a side, set by the earlier rounds, stay. The
// teams not at a bound are then centred on a mean of 0.
TTeamNumbers StartingRatings(const TTeamRoundTable& rounds) {
  TTeamNumbers x{};
  std::array<double, kTeamCount> reach;
  reach.fill(1.0);
  for (int round = 0; round < kRoundCount; ++round) {
    if (round > 0) {
      const TTeamRoundTable odds = ComputeExactOdds(RatingChances(x));
      for (int t = 0; t < kTeamCount; ++t) reach[t] = odds[t][round - 1];
    }
    const int half = 1 << round;
    for (int first = 0; first < kTeamCount; first += 2 * half) {
      double sideA = 0, sideB = 0;
      for (int t = first; t < first + 2 * half; ++t) (t < first + half ? sideA : sideB) += rounds[t][round];
      const double both = sideA + sideB;
      const double shareB = both > 0 ? sideB / both : 0.5;
      const double shift = shareB <= 0.5 ? ShiftFor(x, reach, first, half, true, shareB)
                                         : ShiftFor(x, reach, first, half, false, sideA / both);
      for (int t = first + half; t < first + 2 * half; ++t) x[t] += shift;
    }
  }
  double sum = 0;
  int free = 0;
  for (int t = 0; t < kTeamCount; ++t) {
    if (Hopeless(rounds, t) || Certain(rounds, t)) continue;
    sum += x[t];
    ++free;
  }
  for (int t = 0; t < kTeamCount; ++t) {
    if (Hopeless(rounds, t))
      x[t] = -kLargestLogRating;
    else if (Certain(rounds, t))
      x[t] = kLargestLogRating;
    else
      x[t] = std::clamp(x[t] - sum / free, -kLargestLogRating, kLargestLogRating);
  }
  return x;
}

}  // namespace

TGameChances StrengthForecastChances(const TTeamNumbers& strengths) {
  TTeamRoundTable table{};
  for (int t = 0; t < kTeamCount; ++t) {
    if (std::isnan(strengths[t])) throw std::invalid_argument(SlotText(t) + ": the strength number is not a number");
    table[t].fill(PlayedStrength(strengths[t]));
  }
  return GameRuleChances(table);
}

TGameChances PairForecastChances(const TPairTable& beats) {
  for (int a = 0; a < kTeamCount; ++a)
    for (int b = a + 1; b < kTeamCount; ++b)
      if (!(beats[a][b] >= 0 && beats[a][b] <= 1))
        throw std::invalid_argument(SlotText(a) + " against " + SlotText(b) + ": a chance outside 0 to 1");
  return TGameChances([&beats](int, int a, int b) { return beats[a][b]; });
}

TGameChances RatingChances(const TTeamNumbers& logRatings) {
  for (int t = 0; t < kTeamCount; ++t)
    if (!std::isfinite(logRatings[t])) throw std::invalid_argument(SlotText(t) + ": the rating is not a finite number");
  return TGameChances([&logRatings](int, int a, int b) { return RatingWinChance(logRatings[a] - logRatings[b]); });
}

TRoundFit FitRoundChances(const TTeamRoundTable& rounds) {
  for (int t = 0; t < kTeamCount; ++t)
    for (int r = 0; r < kRoundCount; ++r)
      if (!(rounds[t][r] >= 0 && rounds[t][r] <= 1))
        throw std::invalid_argument(SlotText(t) + " round " + std::to_string(r + 1) + ": a chance outside 0 to 1");

  TRoundFit fit;
  TTeamNumbers x = StartingRatings(rounds);
  const auto work = std::make_unique<TWork>();
  auto now = std::make_unique<TEvaluation>();
  auto trial = std::make_unique<TEvaluation>();
  Evaluate(x, rounds, *work, *now);
  // The reference: of the teams not at a bound, the one the chances tell the
  // most about.
  int reference = -1;
  for (int k = 0; k < kTeamCount; ++k)
    if (!Hopeless(rounds, k) && !Certain(rounds, k) &&
        (reference < 0 || now->Normal[k][k] > now->Normal[reference][reference]))
      reference = k;
  double damping = kFirstDamping;
  std::vector<int> free;
  std::vector<double> m, step;
  while (reference >= 0 && fit.Iterations < kMostIterations && now->Largest >= kCloseEnough) {
    ++fit.Iterations;
    // A rating at a bound that the chances would take past it, or leave
    // where it is, stays there.
    free.clear();
    for (int k = 0; k < kTeamCount; ++k) {
      const bool held = k == reference || Hopeless(rounds, k) || Certain(rounds, k) ||
                        (x[k] <= -kLargestLogRating && now->Gradient[k] >= 0) ||
                        (x[k] >= kLargestLogRating && now->Gradient[k] <= 0);
      if (!held) free.push_back(k);
    }
    if (free.empty()) break;
    const int n = static_cast<int>(free.size());
    double largestDiagonal = 0;
    for (const int k : free) largestDiagonal = std::max(largestDiagonal, now->Normal[k][k]);
    m.assign(static_cast<std::size_t>(n * n), 0.0);
    step.assign(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) m[static_cast<std::size_t>(i * n + j)] = now->Normal[free[i]][free[j]];
      // Marquardt's damping, scaled by each rating's own curvature, with a
      // floor for a rating the chances hardly see.
      m[static_cast<std::size_t>(i * n + i)] +=
          damping * std::max(now->Normal[free[i]][free[i]], 1e-30 * largestDiagonal);
      step[static_cast<std::size_t>(i)] = -now->Gradient[free[i]];
    }
    if (!SolveCholesky(m, step, n)) {
      damping *= 10;
      if (damping > kMostDamping) break;
      continue;
    }
    TTeamNumbers next = x;
    for (int i = 0; i < n; ++i)
      next[free[i]] = std::clamp(x[free[i]] + step[static_cast<std::size_t>(i)], -kLargestLogRating, kLargestLogRating);
    Evaluate(next, rounds, *work, *trial);
    if (!(trial->Cost < now->Cost)) {
      damping *= 10;
      if (damping > kMostDamping) break;
      continue;
    }
    const double gained = now->Cost - trial->Cost;
    const double before = now->Cost;
    x = next;
    std::swap(now, trial);
    damping = std::max(damping / 10, kLeastDamping);
    if (gained <= kStalledShare * before) break;
  }
  fit.LogRatings = x;
  const TTeamRoundTable odds = ComputeExactOdds(RatingChances(x));
  for (int t = 0; t < kTeamCount; ++t)
    for (int r = 0; r < kRoundCount; ++r)
      fit.LargestDifference = std::max(fit.LargestDifference, std::abs(odds[t][r] - rounds[t][r]));
  return fit;
}
