#include "engine/Odds.h"

#include <string>

#include "engine/Game.h"
#include "engine/Strength.h"

EUnplayableRecord::EUnplayableRecord(int slot, std::string_view name, int round,
                                     const std::string& reason)
    : EProgramError("slot " + std::to_string(slot) + " (\"" + std::string(name) +
                    "\"): no strength number in round " + std::to_string(round + 1) + ": " +
                    reason),
      Slot(slot),
      Round(round),
      Reason(reason) {}

TTeamRoundTable ComputeRoundStrengths(const TTable<64>& teams) {
  TTeamRoundTable strengths{};
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    const TTeam& team = teams[slot];
    for (int round = 0; round < kRoundCount; ++round) {
      // The run adds one win per round won, wrapping like a 32-bit count.
      const auto wins = static_cast<std::int32_t>(static_cast<std::uint32_t>(team.Wins) +
                                                  static_cast<std::uint32_t>(round));
      try {
        strengths[slot - 1][round] = PlayedStrength(WinProbability(team.Rank, wins, team.Losses));
      } catch (const EMathError& e) {
        throw EUnplayableRecord(slot, team.Name.View(), round, e.what());
      }
    }
  }
  return strengths;
}

TTeamRoundTable ComputeExactOdds(const TTeamRoundTable& strengths, const TResults& results) {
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
          const double firstWins = winner < 0 ? FirstTeamWinChance(strengths[a][round], strengths[b][round])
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
