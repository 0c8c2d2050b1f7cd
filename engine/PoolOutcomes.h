// The tournament outcomes the pool-winning search (engine/PoolWin.h) scores
// brackets on: drawn champion first, each with the weight that keeps averages
// unbiased, from a seed, a stream and the outcome's number alone.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Odds.h"
#include "engine/Results.h"

// One drawn outcome: its 63 winners and its weight.
struct TWeightedOutcome {
  TResults Winners;
  double Weight = 1;
};
// Outcome `number` of stream `stream` of a seed, given results; `exact` the
// odds given them.
TWeightedOutcome DrawOutcome(const TGameChances& chances, const TTeamRoundTable& exact, const TResults& results,
                             std::uint32_t seed, std::uint32_t stream, std::uint64_t number);

// ---- For the search ---------------------------------------------------------

// The draws of one outcome: splitmix64 from a counter, one stream per outcome.
// Spread is the outcome's draw of its champion: the stream's outcomes take
// their champion draws from a Weyl sequence (a random start, then steps of
// the golden ratio's fraction), so that any first n of them hold each
// champion close to n times its share, where independent draws would leave
// those counts to chance. Each one alone is still uniform, so averages stay
// unbiased; what the counts' chance added to their spread is gone.
struct TOutcomeGenerator {
  std::uint64_t State;
  double Spread;
  TOutcomeGenerator(std::uint32_t seed, std::uint32_t stream, std::uint64_t number);
  double Next();  // in [0, 1)
};

// The chance each champion is drawn with: half in proportion to the square
// root of its chance, so that unlikely champions get more outcomes than their
// share (and their weights less), half spread evenly over the possible ones
// of `leading` (indexes), the champions whose outcomes decide what is worked
// out (the search's starts, the brackets being compared or measured).
struct TChampionDraw {
  std::array<double, kTeamCount> Cumulative{};
  std::array<double, kTeamCount> Weight{};
};
TChampionDraw MakeChampionDraw(const TTeamRoundTable& exact, const std::vector<int>& leading = {});

// The champions (indexes) of `brackets`, each once, in slot order.
std::vector<int> ChampionsOf(const std::vector<TResults>& brackets);

// One outcome: its champion by `champions`, then the rest of the tournament
// exactly as the games' chances play it given that champion.
TWeightedOutcome DrawWeightedOutcome(const TGameChances& chances, const TTeamRoundTable& exact,
                                     const TResults& results, const TChampionDraw& champions,
                                     TOutcomeGenerator generator);
