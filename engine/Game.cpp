#include "engine/Game.h"

#include <algorithm>

#include "engine/Strength.h"
#include "engine/Tables.h"

namespace {

constexpr double kTwoTo32 = 4294967296.0;

// The chance that a draw passes: how many of the 2^32 states are at most the
// threshold.
double PassChance(double playedStrength) {
  return (static_cast<double>(PassThreshold(playedStrength)) + 1.0) / kTwoTo32;
}

}  // namespace

double PlayedStrength(double strength) {
  return std::clamp(strength, kLowestPlayedStrength, kHighestPlayedStrength);
}

double PlayedStrength(const TTeam& team) {
  return PlayedStrength(WinProbability(team.Rank, team.Wins, team.Losses));
}

std::uint32_t PassThreshold(double playedStrength) {
  return static_cast<std::uint32_t>(playedStrength * kTwoTo32);  // truncation is the floor here
}

double FirstTeamWinChance(double strengthA, double strengthB) {
  const double pA = PassChance(PlayedStrength(strengthA));
  const double pB = PassChance(PlayedStrength(strengthB));
  // Per attempt, the first team's ticket is set with chance a, the second's
  // with chance b, independently; a void attempt starts over.
  const double a = pA * (1.0 - pB);
  const double b = (1.0 - pA) * pB;
  const double firstOnly = a * (1.0 - b);
  const double secondOnly = b * (1.0 - a);
  return firstOnly / (firstOnly + secondOnly);
}

void PlayGame(std::int32_t& IndexA, std::int32_t& IndexB) {
  const std::uint32_t passA = PassThreshold(PlayedStrength(TeamA));
  const std::uint32_t passB = PassThreshold(PlayedStrength(TeamB));
  if (FirstTeamWinsGame(passA, passB, RandomState))
    IndexB = 0;
  else
    IndexA = 0;
}
