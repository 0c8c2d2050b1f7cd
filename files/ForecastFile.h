// The forecast file: a user's own chances for the games, in place of the
// lineup's strength numbers (engine/Forecast.h). CSV with a header line,
// whose columns tell the three kinds apart; teams are named as the bracket's
// CSV writes them (UTF-8, exactly: as files/ResultsFile.h matches names),
// each team of the lineup once:
//
//   name,strength                 a strength number per team, 0 < s < 1,
//   Alabama,0.82                  used with the game rule in every round
//
//   name,opponent,chance          the chance that name beats opponent, for
//   Alabama,Wyoming,0.93          each of the 2,016 pairs (once, in either
//                                 order; a pair given twice must agree)
//
//   name,second_round,third_round,regional_final,final_four,final,champion
//   Alabama,0.93,0.71,0.52,0.33,0.2,0.11
//                                 each team's chance to reach a round, as
//                                 the odds command's CSV prints them; ratings
//                                 are fitted to them
//
// Columns are found by their names in the header (any case, spaces around
// ignored); other columns are ignored, so the odds command's own CSV is a
// forecast. Numbers are fractions (no percent sign). UTF-8 with or without a
// byte-order mark; lines end in LF, CR LF or CR; fields as RFC 4180 has
// them; rows of empty fields only are skipped.
#pragma once

#include <string>
#include <string_view>

#include "engine/Errors.h"
#include "engine/Forecast.h"
#include "engine/Question.h"
#include "files/Csv.h"
#include "files/ResultsFile.h"

// The tournament folder's forecast, beside results.csv: used by the odds
// command and the readout when it is there.
inline constexpr const char* kForecastFileName = "forecast.csv";

// A forecast file that cannot be taken, with the line it fails on (the
// header is line 1; 0 when the fault is the file's as a whole). The message
// is "FILE:LINE: REASON", or "FILE: REASON" without a line.
class EForecastFileError : public ECsvFileError {
 public:
  using ECsvFileError::ECsvFileError;
};

// 2,016 pairs of two names and a number: well under this.
inline constexpr std::size_t kLargestForecastFile = 4 << 20;

// The forecast in `text`, the contents of file `fileName`, for `lineup`.
// Raises EForecastFileError for the first fault: an empty file; UTF-16; a
// quote out of place; a header of none of the three kinds. Then row by row:
// a row short of the kind's columns; a name that is no team of the lineup
// (or one the lineup gives to two teams); a team given twice (a pair given
// twice with chances that disagree); a team against itself; a number that is
// not one (NaN, infinities, a percent sign), too large (1e400) or outside its
// range; a round chance above the team's chance of the round before. Then a
// team or pair missing; then round chances that are not a bracket's: a
// region's 16 final_four chances, or the 64 champion chances, that do not
// add up to 1 within 1e-6.
TForecast ParseForecastText(const TLineup& lineup, std::string_view text, const std::string& fileName);

// Reads and parses forecast file `fileName`, a regular file or (with
// TPipes::Read) a pipe. Raises EInOutError when it cannot be read,
// EForecastFileError when it is no forecast or its contents fail. A device
// or folder, and with TPipes::Refuse a pipe, is refused unopened.
TForecast ReadForecastFile(const TLineup& lineup, const std::string& fileName, TPipes pipes = TPipes::Read);

// Its reading alone: the file's text, unparsed, with the same refusals.
std::string ReadForecastFileText(const std::string& fileName, TPipes pipes = TPipes::Read);

// Saves forecast text under `fileName` as the lineup files are saved (a
// failure never costs the old file). Raises EInOutError.
void SaveForecastFile(const std::string& fileName, const std::string& text);
