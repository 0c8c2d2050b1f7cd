// Every team's exact chance to get how far in the bracket, under the
// program's own strength numbers and game rule.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Errors.h"
#include "engine/Results.h"
#include "engine/Tables.h"

// Per team slot (index slot - 1) and round: one number.
using TTeamRoundTable = std::array<std::array<double, kRoundCount>, kTeamCount>;

// A record whose strength number cannot be computed in some round (a zero
// divisor, which only a damaged lineup file can hold). Names the slot and team.
class EUnplayableRecord : public EProgramError {
 public:
  EUnplayableRecord(int slot, std::string_view name, int round, const std::string& reason);
  int Slot;
  int Round;           // from 0
  std::string Reason;  // the floating-point error
};

// The strength number of every team in every round, as the run computes it:
// from the team's record with one more win per round won (Wins wraps like the
// run's count), kept within the played bounds. Raises EUnplayableRecord.
TTeamRoundTable ComputeRoundStrengths(const TTable<64>& teams);

// The exact chance of each team to win its game in each round, over the
// bracket as the run plays it: slot 2k-1 against 2k, then neighbouring
// winners, South against East and West against Mid West in the semifinals.
// Each round's chances add up to its number of winners (32, 16, ... 1).
//
// Given results (engine/Results.h), a decided game's winner wins it with
// chance 1 and its loser with 0, and every other game is played by the run's
// rule; the strengths stay those of ComputeRoundStrengths, since a result
// counts as a won game for the winner's strength in later rounds, as a run
// counts it. Throws std::invalid_argument for results that are not consistent.
TTeamRoundTable ComputeExactOdds(const TTeamRoundTable& strengths, const TResults& results = kNoResults);

// The slot (1-64) with the highest chance to be champion; the lowest slot on a tie.
int LikelyChampion(const TTeamRoundTable& exact);
// Every slot (1-64) with the highest chance to be champion, in slot order:
// more than one when they tie. Chances that differ only by the rounding of
// their sums (a relative 1e-12) tie.
std::vector<int> LikelyChampions(const TTeamRoundTable& exact);
