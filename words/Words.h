// The program's words, each spelled once for the command's reports, the
// pictures, the main window and the readout: the names of the rounds and the
// regions, the texts of chances, numbers and scorings, and the suffixes of the
// files pictures are drawn into. Numbers are written the same under every
// locale. Nothing here needs Qt.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

#include "engine/Forecast.h"
#include "engine/Odds.h"
#include "engine/Picks.h"

// The rounds, by the games played in them, first to last: "1st round", "2nd
// round", "3rd round", "regional final", "Final Four", "final". Winning a game
// of one round is reaching the next.
extern const char* const kRoundNames[kRoundCount];
// What the chance of each round counts, as a header in two parts (for two
// lines): {"Reaches", "2nd round"} ... {"Reaches", "final"}, {"Wins", "title"}.
struct TReachTitle {
  const char* Verb;
  const char* Goal;
};
extern const TReachTitle kReachTitles[kRoundCount];
// The same on one line: "Reaches 2nd round" ... "Wins title".
std::string ReachTitle(int round);
// The keys of CSV and JSON, kept as callers read them: "second_round" ... "champion".
extern const char* const kRoundKeys[kRoundCount];

// A chance as a person reads it, wherever one is shown: a percentage with
// `decimals` decimals (one, or the precision of a simulated figure beside it);
// a chance above 0 that would show as 0.0% shows as "<0.1%", one below 1 that
// would show as 100.0% as ">99.9%"; never in scientific notation.
std::string ChanceText(double chance, int decimals = 1);
// The same with every digit it needs to read back as itself, in fixed
// notation: "12.345678901234567%".
std::string FullChanceText(double chance);
// The chance of something as rare as a whole bracket coming true, in words:
// "about 1 in 4.4 million", "about 1 in 1,200", "about 1 in 2"; two
// significant digits; "certain" for 1, "no chance" for 0, and "less than 1 in
// 1,000 decillion" beyond the named numbers.
std::string OneInText(double probability);
// A number as std::to_chars writes it, the same under every locale: the
// shortest form that reads back as the same double, or `format` with
// `precision`; as long as it takes (a fixed-point 1e308 has 309 digits).
std::string NumberText(double value);
// A standard error of a chance in percentage points, two significant digits
// (fixed from 1e-4 up to 50, the largest there is): "0.021", "<0.0001".
std::string StandardErrorText(double standardError);
// A whole number with its thousands apart: "1,000,000".
std::string GroupedNumber(std::uint64_t number);
std::string NumberText(double value, std::chars_format format);
std::string NumberText(double value, std::chars_format format, int precision);

// The regions in slot order: "South", "East", "West", "Mid West".
extern const char* const kRegionNames[4];
// The region of a slot (1-64): one of kRegionNames.
const char* RegionOfSlot(int slot);

// The sentence that names the likely champion of `lineup` with its
// chance as ChanceText writes it, "Likely champion: NAME (REGION, slot N) 12.3%", or, when
// several tie for the top chance, says so: "Likely champion: none alone; K
// teams tie at 1.6% (slots A, B, ...)". The name as VisibleName shows it.
std::string ChampionSentence(const TLineup& lineup, const TTeamRoundTable& exact);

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
// True for one ending in ".pdf", in either case: a bracket on paper goes as PDF.
bool IsPdfFileName(const std::string& fileName);

// What a forecast is, for the line that says which one a figure is worked
// out under: "a strength number per team", "a chance for every pair of
// teams", "round chances, fitted by one rating per team to within 0.00012
// percentage points" (the largest difference, two significant digits).
std::string ForecastKindText(const TForecast& forecast);
// The whole line: "chances from forecast.csv: " and the kind. `name` as the
// user named the file.
std::string ForecastSentence(const std::string& name, const TForecast& forecast);
