// The lineup every benchmark plays: 64 named teams with ranks 1-16 in each
// region and varied records, so games are neither lopsided nor all even.
#pragma once

#include <string>

#include "engine/Tables.h"

inline void FillBenchLineup() {
  for (int n = 1; n <= 64; ++n) {
    Teams[n] = TTeam{};
    Teams[n].Name.Assign("Team " + std::to_string(n));
    Teams[n].Rank = (n - 1) % 16 + 1;
    Teams[n].Wins = 10 + n % 25;
    Teams[n].Losses = n % 12;
  }
}

// Results for the benchmarks given results: the first two rounds of the
// lineup's most likely bracket decided, 48 of the 63 games, as a tournament
// stands at its second weekend.
#include "engine/Odds.h"
#include "engine/Picks.h"

inline TResults BenchResults() {
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
  const TResults whole = ResultsOfPicks(MostLikelyBracket(GameRuleChances(strengths), ComputeExactOdds(GameRuleChances(strengths))));
  TResults results;
  results.Winner[0] = whole.Winner[0];
  results.Winner[1] = whole.Winner[1];
  return results;
}
