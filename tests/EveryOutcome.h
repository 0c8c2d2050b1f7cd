// Every outcome of the games a tournament has left, each with its chance,
// gone through in the plainest way, apart from the engine's own walks, for
// tests to count figures over.
#pragma once

#include <functional>
#include <vector>

#include "engine/Results.h"

struct TOutcome {
  TResults Winners;
  double Chance = 1;
};

// The outcomes of the games `results` leaves undecided, game by game in
// round and game order, under `beats(w, o)`: the chance that team w beats
// team o (indexes, slot - 1).
inline std::vector<TOutcome> EveryOutcome(const TResults& results, const std::function<double(int w, int o)>& beats) {
  std::vector<TOutcome> outcomes{{results, 1.0}};
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) {
      if (results.Winner[round][game - 1] != 0) continue;
      std::vector<TOutcome> next;
      for (const TOutcome& o : outcomes) {
        const TEntrants two = Entrants(o.Winners, round, game);
        for (const int winner : {two.First, two.Second}) {
          TOutcome n = o;
          const int loser = winner == two.First ? two.Second : two.First;
          n.Winners.Winner[round][game - 1] = winner;
          n.Chance *= beats(winner - 1, loser - 1);
          next.push_back(n);
        }
      }
      outcomes = std::move(next);
    }
  return outcomes;
}
