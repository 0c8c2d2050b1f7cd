// The shares file: how a real pool picks, as big bracket contests publish
// it, for the search of a bracket to win a pool (engine/PoolWin.h).
//
//   slot,name,round1,round2,round3,round4,round5,round6
//   1,Alabama,98.5%,85%,60%,41%,25%,14%
//
// A header line (its first column "slot", in any case, and a column for each
// round), then one line per team of the lineup, in any order: its slot
// (1-64), its name as the bracket's CSV writes it (may be left empty), then
// six shares, the fraction of entrants who pick the team to win its game in
// each round from the first to the final, each as a fraction (0.25) or a
// percentage (25%, or "25 %"). Columns after the eighth are ignored. UTF-8
// with or without a byte-order mark, LF, CR LF or CR line ends, fields as
// RFC 4180 has them; spaces and tabs around a slot or share are ignored, and
// so are rows of empty fields (",,,,,,," from a spreadsheet).
#pragma once

#include <string>
#include <string_view>

#include "engine/Errors.h"
#include "engine/PoolWin.h"
#include "files/Csv.h"

// A shares file that cannot be taken, with the line it fails on (the header
// is line 1; 0 when the fault is the file's as a whole). The message is
// "FILE:LINE: REASON", or "FILE: REASON" without a line.
class EFieldSharesError : public ECsvFileError {
 public:
  using ECsvFileError::ECsvFileError;
};

// 64 lines of a few dozen bytes; larger files are refused unread.
inline constexpr std::size_t kLargestSharesFile = 1 << 20;

// The shares in `text`, the contents of file `fileName`, checked against the
// `lineup`. Raises EFieldSharesError for the first fault: text in
// UTF-16 (line 0); a first line that is not the header. Then row by row in
// file order: a row that does not parse or has fewer than eight fields; a
// slot that is not a whole number from 1 to 64; a slot given twice (the later
// line is named); a name that is not the lineup's name for that slot (as
// files/ResultsFile.h compares them); a share that is not a number, is too
// small to tell from 0 (1e-400), lies outside 0 to 100%, or is above the
// team's share of the round before. Then a team that is missing, named at the
// line after the last. Then the sums, as whoever enters picks one team of
// each first-round game and each round's winners in all: two first-round
// shares of a game that do not add up to 100% (at the later of their lines),
// and a later round whose shares do not add up to its number of winners
// (line 0). Shares rounded to whole percents pass: a game's sum may be off by
// 1 percentage point, a round's by 32 (half a point a team).
TFieldShares ParseFieldSharesText(const TLineup& lineup, std::string_view text, const std::string& fileName);

// Reads and parses shares file `fileName`, a regular file or a pipe. Raises
// EInOutError when it cannot be read, EFieldSharesError when it is no shares
// file or its contents fail.
TFieldShares ReadFieldSharesFile(const TLineup& lineup, const std::string& fileName);
