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
// plays the run's own draws.
TGameChances StrengthForecastChances(const TTeamNumbers& strengths);

// A chance for every pair: the game of a < b is won by a with beats[a][b]
// (beats[b][a] is not read).
TGameChances PairForecastChances(const TPairTable& beats);

// Bradley-Terry ratings, as natural logarithms: team a beats team b with
// r_a / (r_a + r_b) = 1 / (1 + exp(logB - logA)), in whatever round.
TGameChances RatingChances(const TTeamNumbers& logRatings);

// The ratings whose exact chances (ComputeExactOdds without results) come
// closest to `rounds`, a team's chance to win its game of each round (the
// odds command's columns second_round ... champion, as fractions), and how
// close they come.
struct TRoundFit {
  TTeamNumbers LogRatings{};
  double LargestDifference = 0;  // the largest |fitted - given| over every team and round, a fraction
  int Iterations = 0;
};
// A table the ratings can make is reproduced to 1e-6 or better; for one that
// no ratings make, the squared differences are made as small as the fit can
// make them. Ratings are kept within +-kLargestLogRating, where a chance of
// 0 or 1 is met to far better than 1e-6.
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
