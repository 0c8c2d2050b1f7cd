// The results file: the games of the real tournament decided so far, as CSV.
//
//   round,game,slot,name
//   1,1,1,Alabama
//
// One row per decided game, in any order: the round (1 for the first round to
// 6 for the final), the game's number in that round in bracket order
// (engine/Results.h), the winner's slot (1-64) and, optionally, its name.
// Columns after the fourth are ignored, so the CSV of a bracket from
// `tallyforge-odds --bracket ... --format csv` is a results file of all 63
// games. UTF-8 with or without a byte-order mark; lines end in LF, CR LF or
// CR; rows of empty fields only (",,,") are skipped;
// fields follow RFC 4180 (a field in double quotes may hold commas, quotes
// doubled and line ends). The header alone means no game decided.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "engine/Question.h"
#include "engine/Results.h"
#include "files/Csv.h"
#include "files/FileIo.h"

// The tournament folder, the working directory: beside the lineup files
// (brackets.txt, roster.dat), the results so far in this file, and a pool's
// entries, one results file each, in this folder.
inline constexpr const char* kResultsFileName = "results.csv";
inline constexpr const char* kEntriesFolderName = "entries";

// A results file that cannot be taken, with the line it fails on (the
// header is line 1; 0 when the fault is the file's as a whole). The message
// is "FILE:LINE: REASON", or "FILE: REASON" without a line.
class EResultsFileError : public ECsvFileError {
 public:
  using ECsvFileError::ECsvFileError;
};

// A results file is small: at most 63 rows. Larger files are refused unread.
inline constexpr std::size_t kLargestResultsFile = 1 << 20;

// The results in `text`, the contents of file `fileName`, checked against
// `lineup`. Raises EResultsFileError for the first fault, looked
// for row by row in file order: a row that does not parse; a round, game or
// slot out of range; a slot that cannot play that game; a game given twice
// (the later line is named); a name that is not the lineup's name for that
// slot as the bracket's CSV writes it (UTF-8, not trimmed). Then, with every
// row read, again in file order: a game after the first round whose feeding
// games are not both given, or whose winner is not one of theirs.
// With TNames::Ignore the names are not looked at: the results of whichever
// teams, which tells a file of another lineup's results from one that holds
// none.
enum class TNames { Check, Ignore };
TResults ParseResultsText(const TLineup& lineup, std::string_view text, const std::string& fileName,
                          TNames names = TNames::Check);

// The two halves of ParseResultsText, for a file that holds more than one
// set of results (a pool's entries, numbered by a column of their own): the
// rows of `text`, header first, once the file as a whole is found to be a
// results file; and the results of some of its rows (no header), checked as
// ParseResultsText checks them, each fault told at its row's own line.
std::vector<TCsvRow> ResultsFileRows(std::string_view text, const std::string& fileName);
TResults ResultsOfRows(const TLineup& lineup, const std::vector<TCsvRow>& rows, const std::string& fileName,
                       TNames names = TNames::Check);

// Text from a file (valid UTF-8) as a message quotes it: its first 60
// characters, then "…" when there are more, so that a message stays a line.
std::string ClippedText(const std::string& utf8);

// Whether a results file may be a pipe: the command reads one given by name
// (process substitution), a window must never wait on one.
enum class TPipes { Read, Refuse };

// The open-and-check step of every file read by name (a results file, an
// entry, a lineup): looks at what `fileName` leads to before opening it
// (opening a device can have effects of its own), opens it for reading, and
// looks again at what was opened, since the name may lead elsewhere by then.
// `refuse` is shown each kind seen and throws for one it does not read. With
// TPipes::Refuse the open itself never waits on a pipe. Raises EInOutError
// when the file cannot be looked at or opened.
using TKindCheck = std::function<void(const std::string& fileName, TFileKind kind)>;
TFileHandle OpenInputFile(const std::string& fileName, TPipes pipes, const TKindCheck& refuse);

// Pieces the readers of CSV files about the lineup share: a field that is a
// whole number of at most nine digits and nothing else; the name of a slot as
// the bracket's CSV writes it; a field quoted for a message, visible and cut
// short.
std::optional<int> WholeNumberField(const std::string& text);
std::string CsvSlotName(const TLineup& lineup, int slot);
std::string QuotedField(const std::string& text);

// Reads an open file to its end and closes it; nullopt once it holds more
// than `largest` bytes (no more than one byte past that is read).
std::optional<std::string> ReadAtMost(TFileHandle& file, std::size_t largest);

// Reads and parses results file `fileName`, a regular file or (with
// TPipes::Read) a pipe, as ParseResultsText. Raises EInOutError when it cannot
// be read, EResultsFileError when it is not a results file or its contents
// fail. A device or folder, and with TPipes::Refuse a pipe, is refused
// unopened, and the open itself never waits on one swapped in meanwhile.
TResults ReadResultsFile(const TLineup& lineup, const std::string& fileName, TPipes pipes = TPipes::Read,
                         TNames names = TNames::Check);
// Its reading alone: the file's text, unparsed, with the same refusals.
std::string ReadResultsFileText(const std::string& fileName, TPipes pipes = TPipes::Read);

// The text of a results file holding every decided game of `results`, in
// round and game order, names from `lineup`; LF line ends.
std::string ResultsFileText(const TLineup& lineup, const TResults& results);

// Saves that text under `fileName` as the lineup files are saved (a failure
// never costs the old file). Raises EInOutError.
void SaveResultsFile(const TLineup& lineup, const std::string& fileName, const TResults& results);
