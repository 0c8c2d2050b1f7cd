#include "engine/Game.h"

#include <algorithm>

#include "engine/RandomSource.h"
#include "engine/Strength.h"
#include "engine/Tables.h"

namespace {

double PlayedStrength(const TTeam& team) {
  return std::clamp(WinProbability(team.Rank, team.Wins, team.Losses), kLowestPlayedStrength,
                    kHighestPlayedStrength);
}

}  // namespace

void PlayGame(std::int32_t& IndexA, std::int32_t& IndexB) {
  const double pA = PlayedStrength(TeamA);
  const double pB = PlayedStrength(TeamB);
  for (;;) {
    // A team passes a draw when the draw is at most its strength number.
    bool ticketA = false;
    if (RandomFraction() <= pA) ticketA = RandomFraction() > pB;
    bool ticketB = false;
    if (RandomFraction() > pA) ticketB = RandomFraction() <= pB;
    if (ticketA != ticketB) {
      if (ticketA)
        IndexB = 0;
      else
        IndexA = 0;
      return;
    }
  }
}
