// A forecast of the user's own in place of the lineup's strength numbers:
// the chances of the games worked out from a strength number per team, from
// a chance for every pair of teams, or fitted to a published forecast's
// chances of each team reaching each round. Each gives a TGameChances
// (engine/Question.h), so every figure can be worked out under it.
#pragma once

#include <array>

#include "engine/Question.h"

// Per team (index slot - 1): one number.
using TTeamNumbers = std::array<double, kTeamCount>;
// Per two teams (indexes slot - 1): [w][o] the chance that w beats o.
using TPairTable = std::array<std::array<double, kTeamCount>, kTeamCount>;

// A strength number per team (0 < s < 1), used in every round with the
// program's own game rule exactly as a lineup's strength number is: kept
// within the played bounds (engine/Game.h), each game's chance that of the
// run's draws. The chances keep those strengths, so a simulation under them
// plays the run's own draws. Throws std::invalid_argument for a NaN.
TGameChances StrengthForecastChances(const TTeamNumbers& strengths);

// A chance for every pair: the game of a < b is won by a with beats[a][b]
// (beats[b][a] is not read). A simulation plays each game as one draw
// (TGameDraws, engine/Simulation.h). Throws std::invalid_argument for a
// chance outside 0 to 1, or NaN.
TGameChances PairForecastChances(const TPairTable& beats);

// Bradley-Terry ratings, as natural logarithms: team a beats team b with
// r_a / (r_a + r_b) = 1 / (1 + exp(logB - logA)), in whatever round,
// computed so that neither a large difference overflows nor a small chance
// loses its digits. Throws std::invalid_argument for a rating that is not
// finite.
TGameChances RatingChances(const TTeamNumbers& logRatings);

// The ratings whose exact chances (ComputeExactOdds without results) come
// closest to `rounds`, a team's chance to win its game of each round (the
// odds command's columns second_round ... champion, as fractions), and how
// close they come.
struct TRoundFit {
  TTeamNumbers LogRatings{};
  double LargestDifference = 0;  // the largest |fitted - given| over every team and round, a fraction
  // Steps of the fit (Levenberg-Marquardt) after its first guess, which
  // already makes about any table that ratings make: mostly 0 for those.
  int Iterations = 0;
};
// A table the ratings can make is reproduced to 1e-6 or better (1e-12 or so
// in practice); for one that no ratings make, the squared differences are
// made as small as the fit can make them, to a local least. Ratings are kept
// within +-kLargestLogRating, where a chance of 0 or 1 is met to far better
// than 1e-6: a team whose chance to win its first game is below 1e-12 gets
// the lower bound, one whose chance to be champion is within 1e-12 of 1 the
// upper. Only differences of ratings matter; the first guess centres the
// others on 0. The same table always gives the same fit, to the bit. Throws
// std::invalid_argument for a chance outside 0 to 1, or NaN.
inline constexpr double kLargestLogRating = 60;
TRoundFit FitRoundChances(const TTeamRoundTable& rounds);

// A forecast as given: its kind and the chances of the games under it; for
// round chances, the ratings fitted and how closely they meet the table.
enum class TForecastKind { Strengths, Pairs, Rounds };
struct TForecast {
  TForecastKind Kind = TForecastKind::Strengths;
  TGameChances Chances;
  TRoundFit Fit;  // Rounds only
};
