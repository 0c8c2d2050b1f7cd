// The words the chances are shown with, in the command's reports, its picture
// and the window's readout, and the names of the pictures they are drawn
// into. Nothing here needs Qt.
#pragma once

#include <string>

#include "engine/Odds.h"

// The names of the rounds, for headers: what a team has done when it wins
// the game of that round.
extern const char* const kRoundTitles[kRoundCount];  // "2nd round" ... "Champion"
extern const char* const kRoundKeys[kRoundCount];    // "second_round" ... "champion"
// The region of a slot (1-64): "South", "East", "West" or "Mid West".
const char* RegionOfSlot(int slot);

// True for a file name that the picture can be drawn into: one ending in
// ".png" or ".svg", in either case.
bool IsPictureFileName(const std::string& fileName);
// True for one ending in ".svg", in either case: the picture goes as SVG.
bool IsSvgFileName(const std::string& fileName);
