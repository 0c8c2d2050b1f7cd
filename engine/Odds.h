// Every team's exact chance to get how far in the bracket, under the
// program's own strength numbers and game rule.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Question.h"
#include "engine/Results.h"

// The exact chance of each team to win its game in each round, over the
// bracket as the run plays it: slot 2k-1 against 2k, then neighbouring
// winners, South against East and West against Mid West in the semifinals.
// Each round's chances add up to its number of winners (32, 16, ... 1).
//
// Each game is won with the chance `chances` give it. Given results
// (engine/Results.h), a decided game's winner wins it with chance 1 and its
// loser with 0, and every other game keeps its chance (under the program's
// own model the strengths of ComputeRoundStrengths, since a result counts as
// a won game for the winner's strength in later rounds, as a run counts it).
// Throws std::invalid_argument for results that are not consistent.
TTeamRoundTable ComputeExactOdds(const TGameChances& chances, const TResults& results = kNoResults);

// The slot (1-64) with the highest chance to be champion; the lowest slot on a tie.
int LikelyChampion(const TTeamRoundTable& exact);
// Every slot (1-64) with the highest chance to be champion, in slot order:
// more than one when they tie. Chances that differ only by the rounding of
// their sums (a relative 1e-12) tie.
std::vector<int> LikelyChampions(const TTeamRoundTable& exact);
