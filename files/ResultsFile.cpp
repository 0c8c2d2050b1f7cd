/*
 * Reads, checks and writes results files. A file's text is fetched by a guarded open and a capped
 * read, split into rows once its header is accepted, and turned row by row into a table of
 * winners; only then is each winner checked against the games that feed it. The row and result
 * stages are callable apart, so rows can be grouped in between, and faults keep their line because
 * each row carries its own. Writing uses the same slot names that reading compares with.
 */
#include "files/ResultsFile.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "files/CodePage.h"
#include "files/Csv.h"
#include "files/FileIo.h"

namespace {

// ReadRow and ResultsOfRows take fields by position, so this order has to match their indexes 0 to
// 3.
constexpr std::string_view kHeader[] = {"round", "game", "slot", "name"};

}  // namespace

namespace {

using TFail = std::function<EResultsFileError(int line, const std::string& reason)>;

// The header, which must be the first line; it is looked at before the rest
// is split, so that a file of another kind is told as that.
void CheckHeader(std::string_view text, const TFail& fail) {
  int badLine = 0;
  const auto header = SplitCsv(text.substr(0, text.find_first_of("\r\n")), badLine);
  // Columns past the fourth are allowed, so "round,game,slot,name,entry" passes. The comparison is
  // exact: "Round" or a padded name fails.
  bool headerRight = header && !header->empty() && header->front().Fields.size() >= std::size(kHeader);
  for (std::size_t i = 0; headerRight && i < std::size(kHeader); ++i)
    headerRight = header->front().Fields[i] == kHeader[i];
  if (!headerRight) throw fail(1, "not a results file: the first line must be the header round,game,slot,name");
}

// True for a row with no field filled, such as ",,," from a spreadsheet.
bool IsEmptyRow(const TCsvRow& row) {
  return std::all_of(row.Fields.begin(), row.Fields.end(), [](const std::string& field) { return field.empty(); });
}

// A decided game as one row gives it, each number checked on its own.
struct TRowGame {
  int Round, Game, Slot;  // Round from 0
};

TRowGame ReadRow(const TCsvRow& row, const TFail& fail) {
  if (row.Fields.size() < 3) throw fail(row.Line, "a row needs at least round, game and slot, separated by commas");
  const auto round = WholeNumberField(row.Fields[0]);
  const auto game = WholeNumberField(row.Fields[1]);
  const auto slot = WholeNumberField(row.Fields[2]);
  if (!round) throw fail(row.Line, "the round is not a whole number: " + QuotedField(row.Fields[0]));
  if (!game) throw fail(row.Line, "the game is not a whole number: " + QuotedField(row.Fields[1]));
  if (!slot) throw fail(row.Line, "the slot is not a whole number: " + QuotedField(row.Fields[2]));
  if (*round < 1 || *round > kRoundCount)
    throw fail(row.Line, "no round " + row.Fields[0] + ": rounds are 1 to " + std::to_string(kRoundCount));
  // The order of checks matters from here: GamesIn and the slot range need a valid round, and the
  // slot range a valid game. The values returned are then fit to index Winner and lineOf without
  // another check.
  const int rd = *round - 1;
  if (*game < 1 || *game > GamesIn(rd))
    throw fail(row.Line, "no game " + row.Fields[1] + " in round " + row.Fields[0] + ": its games are 1 to " +
                             std::to_string(GamesIn(rd)));
  if (*slot < 1 || *slot > kTeamCount)
    throw fail(row.Line, "no slot " + row.Fields[2] + ": slots are 1 to " + std::to_string(kTeamCount));
  if (*slot < FirstSlotOf(rd, *game) || *slot > LastSlotOf(rd, *game))
    throw fail(row.Line, "slot " + std::to_string(*slot) + " cannot play game " + std::to_string(*game) +
                             " of round " + std::to_string(*round) + ", which slots " +
                             std::to_string(FirstSlotOf(rd, *game)) + " to " + std::to_string(LastSlotOf(rd, *game)) +
                             " play");
  return {rd, *game, *slot};
}

using TLines = std::array<std::array<int, kTeamCount / 2>, kRoundCount>;

// Every row read: each game after the first round against its feeding games,
// in file order.
void CheckFeedingGames(const TResults& results, const TLines& lineOf, const TFail& fail) {
  struct TGiven {
    int Line, Round, Game;
  };
  // Rows may come in any order, so a final can stand above its semifinals. That is why feeding
  // games are looked at only when the whole table is filled, and why the games are sorted back by
  // line: the fault told is the first in the file, not the first in bracket order.
  std::vector<TGiven> given;
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game)
      if (lineOf[round][game - 1] != 0) given.push_back({lineOf[round][game - 1], round, game});
  std::sort(given.begin(), given.end(), [](const TGiven& a, const TGiven& b) { return a.Line < b.Line; });
  for (const TGiven& g : given) {
    const std::string problem = ResultProblem(results, g.Round, g.Game, results.Winner[g.Round][g.Game - 1]);
    if (!problem.empty()) throw fail(g.Line, problem);
  }
}

}  // namespace

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx). The loop stops on the first
// byte of character 61, so the cut never splits a character; a text of exactly 60 runs to its end
// and comes back whole, without the ellipsis.
std::string ClippedText(const std::string& utf8) {
  constexpr std::size_t kLongest = 60;
  std::size_t characters = 0, at = 0;
  for (; at < utf8.size(); ++at)
    if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80 && ++characters > kLongest) break;
  return at < utf8.size() ? utf8.substr(0, at) + "\xE2\x80\xA6" : utf8;
}

std::vector<TCsvRow> ResultsFileRows(std::string_view text, const std::string& fileName) {
  const TFail fail = [&](int line, const std::string& reason) { return EResultsFileError(fileName, line, reason); };
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF")
    throw fail(0, "UTF-16 text, which the program does not read: save the file as UTF-8");
  // Left in place, the mark would become part of the first field, and "round" would not match.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  CheckHeader(text, fail);
  int badLine = 0;
  // The text is split with its header, so line numbers are those of the file and the first row is
  // the header. Callers erase that first row without looking, which CheckHeader makes possible by
  // refusing a text without one.
  std::optional<std::vector<TCsvRow>> rows = SplitCsv(text, badLine);
  if (!rows) throw fail(badLine, "a quote out of place: a field is quoted whole, with quotes inside doubled");
  return std::move(*rows);
}

TResults ResultsOfRows(const TLineup& lineup, const std::vector<TCsvRow>& rows, const std::string& fileName,
                       TNames names) {
  const TFail fail = [&](int line, const std::string& reason) { return EResultsFileError(fileName, line, reason); };
  TResults results;
  // The line each decided game was given on, for the checks after reading.
  TLines lineOf{};
  for (const TCsvRow& row : rows) {
    if (IsEmptyRow(row)) continue;  // an empty line, or one of empty fields
    const TRowGame g = ReadRow(row, fail);
    if (const int earlier = lineOf[g.Round][g.Game - 1]; earlier != 0)
      throw fail(row.Line, "game " + std::to_string(g.Game) + " of round " + std::to_string(g.Round + 1) +
                               " is given twice (first on line " + std::to_string(earlier) + ")");
    // The name is optional: a row of three fields, or one with an empty fourth, is taken on its
    // slot alone.
    if (names == TNames::Check && row.Fields.size() >= 4 && !row.Fields[3].empty() &&
        row.Fields[3] != CsvSlotName(lineup, g.Slot))
      throw fail(row.Line, "slot " + std::to_string(g.Slot) + " is " + QuotedField(CsvSlotName(lineup, g.Slot)) +
                               " in the lineup, not " + QuotedField(row.Fields[3]));
    results.Winner[g.Round][g.Game - 1] = g.Slot;
    lineOf[g.Round][g.Game - 1] = row.Line;
  }
  CheckFeedingGames(results, lineOf, fail);
  return results;
}

TResults ParseResultsText(const TLineup& lineup, std::string_view text, const std::string& fileName,
                          TNames names) {
  std::vector<TCsvRow> rows = ResultsFileRows(text, fileName);
  rows.erase(rows.begin());  // the header
  return ResultsOfRows(lineup, rows, fileName, names);
}

TFileHandle OpenInputFile(const std::string& fileName, TPipes pipes, const TKindCheck& refuse) {
  TFileKind kind = TFileKind::Other;
  int error = 0;
  if (!LookAtFile(fileName, kind, error)) throw EInOutError(error, fileName);
  refuse(fileName, kind);
  // The look above may be out of date by now, so with TPipes::Refuse the opening call itself has
  // to be one that does not wait on a pipe.
  TFileHandle file = pipes == TPipes::Refuse ? OpenRegularFile(fileName, O_RDONLY) : OpenExisting(fileName, O_RDONLY);
  if (!file.IsOpen()) throw EInOutError(LastSystemError(), fileName);
  // This asks the open handle, not the name, so the second refusal judges the very file that will
  // be read.
  if (!KindOfOpenFile(file, kind, error)) throw EInOutError(error, fileName);
  refuse(fileName, kind);  // replaced meanwhile
  return file;
}

std::string ReadResultsFileText(const std::string& fileName, TPipes pipes) {
  // Called before and after opening. Folders come first to get their own message; then Refuse lets
  // only regular files through, while Read also lets pipes pass.
  const auto refuse = [pipes](const std::string& name, TFileKind kind) {
    if (kind == TFileKind::Directory) throw EResultsFileError(name, 0, "a folder, not a results file");
    if (pipes == TPipes::Refuse && kind != TFileKind::Regular)
      throw EResultsFileError(name, 0, "not a regular file, so no results file");
    if (kind != TFileKind::Regular && kind != TFileKind::Fifo)
      throw EResultsFileError(name, 0, "not a regular file or a pipe, so no results file");
  };
  TFileHandle file = OpenInputFile(fileName, pipes, refuse);
  std::optional<std::string> text = ReadAtMost(file, kLargestResultsFile);
  if (!text)
    throw EResultsFileError(fileName, 0, "too large for a results file (over " +
                                             std::to_string(kLargestResultsFile >> 20) + " MiB)");
  return std::move(*text);
}

TResults ReadResultsFile(const TLineup& lineup, const std::string& fileName, TPipes pipes, TNames names) {
  return ParseResultsText(lineup, ReadResultsFileText(fileName, pipes), fileName, names);
}

std::optional<std::string> ReadAtMost(TFileHandle& file, std::size_t largest) {
  // The spare byte tells a full file from one too large: with a limit of 1048576, a file of that
  // size leaves the last byte unfilled and is returned, while one byte more fills the buffer and
  // gives nullopt.
  std::string text(largest + 1, '\0');
  std::size_t length = 0;
  // One read may bring less than asked for, as pipes often do, so only a read of 0 bytes counts as
  // the end.
  while (length < text.size()) {
    const std::size_t n = file.ReadUpTo(text.data() + length, text.size() - length);
    if (n == 0) break;
    length += n;
  }
  file.Close();
  if (length > largest) return std::nullopt;
  text.resize(length);
  return text;
}

std::string ResultsFileText(const TLineup& lineup, const TResults& results) {
  std::string text = "round,game,slot,name\n";
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game)
      if (const int slot = results.Winner[round][game - 1]; slot != 0)
        text += std::to_string(round + 1) + ',' + std::to_string(game) + ',' + std::to_string(slot) + ',' +
                CsvField(CsvSlotName(lineup, slot)) + '\n';
  return text;
}

void SaveResultsFile(const TLineup& lineup, const std::string& fileName, const TResults& results) {
  const std::string text = ResultsFileText(lineup, results);
  TReplacementFile file(fileName);
  file.Write(text.data(), text.size());
  file.Commit();
}

std::optional<int> WholeNumberField(const std::string& text) {
  // Nine digits are at most 999999999, which fits a 32-bit int, so the sum below cannot overflow.
  // Signs and spaces are refused, and leading zeros are accepted: "007" is 7.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string CsvSlotName(const TLineup& lineup, int slot) { return CodePageToUtf8(lineup.Name(slot)); }

std::string QuotedField(const std::string& text) { return "'" + ClippedText(VisibleText(text)) + "'"; }
