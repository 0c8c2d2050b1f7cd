/*
 * Checks a scoring, adds up a bracket's points under it, and turns its doubles into whole numbers
 * in two ways. DecimalUnitsOf is the gate for both: it refuses an unusable scoring with a reason,
 * which ScoringProblem passes on and ScoreUnitsOf throws. Past that gate ScoreUnitsOf first tries
 * ExactUnits on the doubles themselves, and falls back to CoarseUnits, which rounds the decimal
 * units to a larger step. Both finish in ReducedUnits.
 */
#include "engine/Scoring.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <stdexcept>

// Each round weighs in with its number of games: the doubling scoring gives 32 points in each of
// six rounds, 192 in all.
double PerfectScore(const TScoring& scoring) {
  double points = 0;
  for (int round = 0; round < kRoundCount; ++round) points += GamesIn(round) * scoring[round];
  return points;
}

bool IsValidScoring(const TScoring& scoring) {
  for (const double points : scoring)
    if (!std::isfinite(points) || points < 0) return false;
  // Six finite numbers can still have an infinite total: 1e308 for the first round is multiplied
  // by 32 games.
  return std::isfinite(PerfectScore(scoring));
}

void RequireValidScoring(const TScoring& scoring) {
  if (!IsValidScoring(scoring)) throw std::invalid_argument(kInvalidScoring);
}

TPickStanding StandingOfPick(const TResults& picks, const TResults& results, int round, int game) {
  const int pick = picks.Winner[round][game - 1], winner = results.Winner[round][game - 1];
  // Without this return, no pick in an undecided game would compare 0 with 0 and count as earned.
  if (pick == 0) return {};
  return {winner == pick, winner == pick || (winner == 0 && RoundKnockedOut(results, pick) < 0)};
}

TBracketPoints PointsOfPicks(const TResults& picks, const TResults& results, const TScoring& scoring) {
  TBracketPoints points;
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) {
      const TPickStanding standing = StandingOfPick(picks, results, round, game);
      if (standing.Earned) points.SoFar += scoring[round];
      // An earned pick is also still possible, so Possible includes SoFar and is never below it.
      if (standing.StillPossible) points.Possible += scoring[round];
    }
  return points;
}

namespace {

constexpr std::uint64_t kMostUnits = std::uint64_t{1} << 62;

// A number as Digits * 10^Exponent, from the shortest text that reads back
// as the same double.
struct TDecimal {
  std::uint64_t Digits = 0;
  int Exponent = 0;
};

TDecimal ShortestDecimal(double value) {
  char text[64];
  const char* const end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
  TDecimal decimal;  // d[.ddd]e±xx, at most 17 digits
  int fractionDigits = 0;
  bool afterPoint = false;
  const char* at = text;
  for (; at != end && *at != 'e'; ++at) {
    if (*at == '.') {
      afterPoint = true;
      continue;
    }
    decimal.Digits = decimal.Digits * 10 + static_cast<std::uint64_t>(*at - '0');
    fractionDigits += afterPoint;
  }
  int exponent = 0;
  // from_chars takes a minus sign but no plus sign, so the plus is stepped over.
  if (at != end && ++at != end && *at == '+') ++at;
  std::from_chars(at, end, exponent);
  decimal.Exponent = exponent - fractionDigits;
  return decimal;
}

std::string ShortestText(double value) {
  char text[64];
  return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// `digits` times 10^`exponent`, or more than kMostUnits when that is past it.
std::uint64_t ScaledUp(std::uint64_t digits, int exponent) {
  for (int k = 0; k < exponent && digits <= kMostUnits; ++k) digits *= 10;
  return digits;
}

}  // namespace

// Takes two passes, since no round can be scaled before the largest number of decimals is known.
// With 0.5 and 1.25 among the points, places is 2, the units are 50 and 125, and PerPoint is 100.
TDecimalUnits DecimalUnitsOf(const TScoring& scoring) {
  TDecimalUnits units;
  if (!IsValidScoring(scoring)) {
    units.Problem = kInvalidScoring;
    return units;
  }
  std::array<TDecimal, kRoundCount> decimals;
  int places = 0;
  for (int round = 0; round < kRoundCount; ++round) {
    decimals[round] = ShortestDecimal(scoring[round]);
    if (-decimals[round].Exponent > kMostScoringDecimals) {
      units.Problem = "round " + std::to_string(round + 1) + "'s points, " + ShortestText(scoring[round]) +
                      ", have more than " + std::to_string(kMostScoringDecimals) + " decimals";
      return units;
    }
    // places starts at 0, so round numbers such as 20, held as 2 * 10^1, do not make the unit
    // larger than one point.
    places = std::max(places, -decimals[round].Exponent);
  }
  std::uint64_t perfect = 0;
  for (int round = 0; round < kRoundCount; ++round) {
    const std::uint64_t value = ScaledUp(decimals[round].Digits, decimals[round].Exponent + places);
    const auto games = static_cast<std::uint64_t>(GamesIn(round));
    // Dividing the limit by the games, instead of multiplying first, keeps the product itself from
    // overflowing.
    if (value > kMostUnits / games || (perfect += value * games) > kMostUnits) {
      units.Problem = "a bracket with every pick right would score too many points to count exactly";
      return units;
    }
    units.PerRound[round] = static_cast<std::int64_t>(value);
  }
  units.PerPoint = std::pow(10.0, places);
  return units;
}

std::string ScoringProblem(const TScoring& scoring) { return DecimalUnitsOf(scoring).Problem; }

namespace {

// Each round's units divided by the whole gcd, with their perfect score.
TScoreUnits ReducedUnits(std::array<long long, kRoundCount> points, double unit) {
  long long common = 0;
  for (const long long p : points) common = std::gcd(common, p);
  // With every round at 0 points the gcd is 0, and the divisions below need at least 1.
  common = std::max(common, 1LL);
  TScoreUnits units;
  long long perfect = 0;
  for (int round = 0; round < kRoundCount; ++round) {
    units.Points[round] = static_cast<int>(points[round] / common);
    perfect += static_cast<long long>(GamesIn(round)) * units.Points[round];
  }
  // The unit grows by the factor the points were divided by, so points times unit stays the same:
  // 10 and 20 at unit 1 become 1 and 2 at unit 10.
  units.Unit = unit * static_cast<double>(common);
  units.Perfect = static_cast<int>(perfect);
  return units;
}

// The scoring in whole units of 1/scale of a point, when it is so counted
// within kMostScoreUnits.
bool ExactUnits(const TScoring& scoring, TScoreUnits& units) {
  static constexpr int kScales[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 25, 40, 50, 100, 200, 250, 500, 1000};
  // The scales rise, so the first one that makes every round whole is used: 0.5 and 0.25 fail at
  // 1, 2 and 3 and become 2 and 1 at 4.
  for (const int scale : kScales) {
    std::array<long long, kRoundCount> points{};
    bool whole = true;
    for (int round = 0; round < kRoundCount && whole; ++round) {
      const double scaled = scoring[round] * scale;
      // The tolerance absorbs the rounding of the product: 0.07 * 100 comes out slightly above 7
      // in doubles.
      whole = scaled < 1e9 && std::abs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, scaled);
      points[round] = std::llround(scaled);
    }
    if (!whole) continue;
    units = ReducedUnits(points, 1.0 / scale);
    return units.Perfect <= kMostScoreUnits;  // a larger scale only counts more units
  }
  return false;
}

// The decimal units rounded to the nearest multiple of the finest step that
// keeps a perfect score within kMostScoreUnits.
TScoreUnits CoarseUnits(const TDecimalUnits& decimal) {
  long long perfect = 0;
  for (int round = 0; round < kRoundCount; ++round) perfect += GamesIn(round) * decimal.PerRound[round];
  // Rounding can push the sum over the limit, so the step grows by about 1/64, at least 1, until
  // it fits. A perfect score of 1000 decimal units starts at step 2, where about 500 steps are too
  // many, and settles at 3.
  for (long long step = std::max(1LL, perfect / kMostScoreUnits);; step += std::max(1LL, step / 64)) {
    std::array<long long, kRoundCount> points{};
    long long sum = 0;
    for (int round = 0; round < kRoundCount; ++round) {
      // Rounds halves up by comparing the remainder, with no addition to the value: step 5 rounds
      // up from a remainder of 3, step 4 from 2.
      points[round] = decimal.PerRound[round] / step + (decimal.PerRound[round] % step >= step - step / 2);
      sum += GamesIn(round) * points[round];
    }
    if (sum > kMostScoreUnits) continue;
    // Dividing by PerPoint turns the step from decimal units back into points.
    TScoreUnits units = ReducedUnits(points, static_cast<double>(step) / decimal.PerPoint);
    units.Coarse = true;
    return units;
  }
}

}  // namespace

TScoreUnits ScoreUnitsOf(const TScoring& scoring) {
  // This must run first: it keeps infinite and NaN points away from the rounding in ExactUnits.
  const TDecimalUnits decimal = DecimalUnitsOf(scoring);
  if (!decimal.Problem.empty()) throw std::invalid_argument(decimal.Problem);
  TScoreUnits units;
  return ExactUnits(scoring, units) ? units : CoarseUnits(decimal);
}
