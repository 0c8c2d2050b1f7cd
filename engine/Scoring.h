// A pool's scoring: the points a right pick earns in each round, when a
// scoring is one, what a bracket scores against the results, and the two ways
// points are counted exactly (a pool's standings in the scoring's smallest
// decimal step, the pool-winning search in small whole units).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/Results.h"

// The points a right pick earns in each round, first round to final.
using TScoring = std::array<double, kRoundCount>;
inline constexpr TScoring kDoublingScoring = {1, 2, 4, 8, 16, 32};

// The points of a bracket with every pick right: the most any bracket can
// expect. Infinite when they cannot be counted in a double.
double PerfectScore(const TScoring& scoring);

// True when each of the six numbers is finite and not negative, and so is
// their perfect score: every expected score is then a number.
bool IsValidScoring(const TScoring& scoring);
// What is wrong with a scoring that is not valid, in the program's one wording.
inline constexpr const char* kInvalidScoring =
    "points per round must be numbers of at least 0 with a perfect score a double holds";
// Throws std::invalid_argument(kInvalidScoring) for a scoring that is not valid.
void RequireValidScoring(const TScoring& scoring);

// How a pick stands against the results: it earned its round's points when
// its team won the game; it can still earn them while the game is undecided
// and its team has lost no game. A pick of 0 (no pick) earns nothing.
struct TPickStanding {
  bool Earned = false;
  bool StillPossible = false;  // earned, or can still be
};
TPickStanding StandingOfPick(const TResults& picks, const TResults& results, int round, int game);

// A bracket's points so far and its points still possible (so far plus every
// undecided pick still alive), under `scoring`.
struct TBracketPoints {
  double SoFar = 0;
  double Possible = 0;
};
TBracketPoints PointsOfPicks(const TResults& picks, const TResults& results, const TScoring& scoring);

// ---- A pool's standings: the scoring's smallest decimal step ---------------

inline constexpr int kMostScoringDecimals = 6;

// A scoring in whole units of its smallest decimal step (a scoring is read
// from text, so its decimals are those of the shortest text that reads back
// as the same double), so that 0.1 + 0.2 ties with 0.3.
struct TDecimalUnits {
  std::array<std::int64_t, kRoundCount> PerRound{};
  double PerPoint = 1;  // 10^decimals
  std::string Problem;  // as ScoringProblem tells it; the rest is empty then
};
TDecimalUnits DecimalUnitsOf(const TScoring& scoring);

// Why `scoring` cannot score a pool: "" when it can (it is valid, see
// IsValidScoring, and can be counted exactly), else the reason, a short
// clause such as "round 2's points, 0.1234567, have more than 6 decimals".
// Refused: a scoring that is not valid (kInvalidScoring); one with more than
// kMostScoringDecimals decimals; one whose perfect score is past 2^62 of
// its smallest step.
std::string ScoringProblem(const TScoring& scoring);

// ---- The pool-winning search: small whole units ----------------------------

// The search keeps, for every outcome it scores on, a number per unit of a
// perfect score, and works out the other entrants' points in time growing
// with the square of that count: the count is held to kMostScoreUnits, so
// that every scoring costs about what the doubling one does (192 units).
inline constexpr int kMostScoreUnits = 384;

// The points of each round in whole units, and a unit's worth. A scoring
// whose points are whole multiples of a unit no finer than 1/1000 of a point,
// at most kMostScoreUnits of them for a perfect score, is counted exactly.
// Another one is counted in steps (Coarse): each round's points rounded to
// the nearest whole step, the step the finest one that keeps a perfect score
// within kMostScoreUnits, so that scores less than a step apart may tie.
struct TScoreUnits {
  std::array<int, kRoundCount> Points{};
  double Unit = 1;
  int Perfect = 0;
  bool Coarse = false;
};
// Throws std::invalid_argument with ScoringProblem's reason for a scoring a
// pool cannot be scored with; any other scoring is counted.
TScoreUnits ScoreUnitsOf(const TScoring& scoring);
