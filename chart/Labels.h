// The words the chances are shown with, in the command's reports, its picture
// and the window's readout.
#pragma once

#include "engine/Odds.h"

// The names of the rounds, for headers: what a team has done when it wins
// the game of that round.
extern const char* const kRoundTitles[kRoundCount];  // "2nd round" ... "Champion"
extern const char* const kRoundKeys[kRoundCount];    // "second_round" ... "champion"
// The region of a slot (1-64): "South", "East", "West" or "Mid West".
const char* RegionOfSlot(int slot);
