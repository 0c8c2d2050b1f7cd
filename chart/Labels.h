// The words the chances are shown with, in the command's reports, its picture
// and the window's readout, and the names of the pictures they are drawn
// into. Numbers are written the same under every locale. Nothing here needs
// Qt.
#pragma once

#include <charconv>
#include <string>

#include "engine/Odds.h"
#include "engine/Picks.h"

// The names of the rounds, for headers: what a team has done when it wins
// the game of that round.
extern const char* const kRoundTitles[kRoundCount];  // "2nd round" ... "Champion"
extern const char* const kRoundKeys[kRoundCount];    // "second_round" ... "champion"
// A number as std::to_chars writes it, the same under every locale: the
// shortest form that reads back as the same double, or `format` with
// `precision`; as long as it takes (a fixed-point 1e308 has 309 digits).
std::string NumberText(double value);
std::string NumberText(double value, std::chars_format format, int precision);

// The region of a slot (1-64): "South", "East", "West" or "Mid West".
const char* RegionOfSlot(int slot);

// The sentence that names the likely champion of the lineup in Teams with its
// chance in percent, "Likely champion: NAME (REGION, slot N) 12.3%", or, when
// several tie for the top chance, says so: "Likely champion: none alone; K
// teams tie at 1.6% (slots A, B, ...)". The name as VisibleName shows it.
std::string ChampionSentence(const TTeamRoundTable& exact);

// The points of a right pick, round by round: "1, 2, 4, 8, 16, 32", each
// number with every digit it needs to read back as itself.
std::string ScoringText(const TScoring& scoring);

// A strength number as the captionless button writes it: fixed-point with
// three decimals, padded with spaces to at least four characters.
std::string StrengthText(double strength);

// True for a file name that the picture can be drawn into: one ending in
// ".png" or ".svg", in either case.
bool IsPictureFileName(const std::string& fileName);
// True for one ending in ".svg", in either case: the picture goes as SVG.
bool IsSvgFileName(const std::string& fileName);
