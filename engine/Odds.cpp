#include "engine/Odds.h"

TTeamRoundTable ComputeExactOdds(const TGameChances& chances, const TResults& results) {
  RequireConsistent(results);
  TTeamRoundTable odds{};
  // reach[t]: the chance that team t has won every game before this round.
  std::array<double, kTeamCount> reach;
  reach.fill(1.0);
  for (int round = 0; round < kRoundCount; ++round) {
    const int half = 1 << round;  // teams in each side of one game of this round
    for (int game = 0; game < kTeamCount / (2 * half); ++game) {
      const int first = game * 2 * half;  // the side whose winner is the game's first team
      const int second = first + half;
      // A decided game is won by its winner's side for certain.
      const int winner = results.Winner[round][game] - 1;
      for (int a = first; a < second; ++a) {
        for (int b = second; b < second + half; ++b) {
          const double meet = reach[a] * reach[b];
          const double firstWins = winner < 0 ? chances.Beats(a, b)
                                              : winner < second ? 1.0 : 0.0;
          odds[a][round] += meet * firstWins;
          odds[b][round] += meet * (1.0 - firstWins);
        }
      }
    }
    for (int t = 0; t < kTeamCount; ++t) reach[t] = odds[t][round];
  }
  return odds;
}

int LikelyChampion(const TTeamRoundTable& exact) {
  int best = 0;
  for (int t = 1; t < kTeamCount; ++t)
    if (exact[t][kRoundCount - 1] > exact[best][kRoundCount - 1]) best = t;
  return best + 1;
}

std::vector<int> LikelyChampions(const TTeamRoundTable& exact) {
  const double best = exact[LikelyChampion(exact) - 1][kRoundCount - 1];
  std::vector<int> slots;
  for (int t = 0; t < kTeamCount; ++t)
    if (exact[t][kRoundCount - 1] >= best * (1 - 1e-12)) slots.push_back(t + 1);
  return slots;
}
