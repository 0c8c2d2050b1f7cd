#include "files/FieldShares.h"

#include <cmath>
#include <optional>
#include <vector>

#include "engine/NumberParse.h"
#include "files/CodePage.h"
#include "files/Csv.h"
#include "files/FileIo.h"
#include "files/ResultsFile.h"

namespace {

constexpr std::size_t kFields = 2 + kRoundCount;

// A share as a fraction: "0.25" or "25%" (spaces around allowed). nullopt
// when it is no number.
std::optional<double> ShareOf(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const bool percent = !text.empty() && text.back() == '%';
  if (percent) text.pop_back();
  double value = 0;
  try {
    if (text.empty() || !TextToReal(text, value) || !std::isfinite(value)) return std::nullopt;
  } catch (const EProgramError&) {
    return std::nullopt;  // too large for a double
  }
  return percent ? value / 100 : value;
}

const std::string kRoundNames[kRoundCount] = {"first round", "second round", "third round",
                                              "regional final", "semifinal", "final"};

}  // namespace

EFieldSharesError::EFieldSharesError(const std::string& fileName, int line, const std::string& reason)
    : EProgramError(fileName + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + reason),
      FileName(fileName),
      Line(line),
      Reason(reason) {}

TFieldShares ParseFieldSharesText(const TLineup& lineup, std::string_view text, const std::string& fileName) {
  const auto fail = [&](int line, const std::string& reason) { return EFieldSharesError(fileName, line, reason); };
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int badLine = 0;
  const std::optional<std::vector<TCsvRow>> rows = SplitCsv(text, badLine);
  if (!rows) throw fail(badLine, "a quote out of place: a field is quoted whole, with quotes inside doubled");
  if (rows->empty() || WholeNumberField(rows->front().Fields.front()))
    throw fail(1, "the first line must be a header: slot,name, then the six rounds' shares");

  TFieldShares shares{};
  std::array<int, kTeamCount> lineOf{};
  int lastLine = 1;
  for (std::size_t r = 1; r < rows->size(); ++r) {
    const TCsvRow& row = (*rows)[r];
    lastLine = row.Line;
    if (row.Fields.size() == 1 && row.Fields[0].empty()) continue;  // an empty line
    if (row.Fields.size() < kFields)
      throw fail(row.Line, "a row needs slot, name and six shares, separated by commas");
    const auto slot = WholeNumberField(row.Fields[0]);
    if (!slot || *slot < 1 || *slot > kTeamCount)
      throw fail(row.Line, "no slot " + QuotedField(row.Fields[0]) + ": slots are 1 to " + std::to_string(kTeamCount));
    if (const int earlier = lineOf[*slot - 1]; earlier != 0)
      throw fail(row.Line, "slot " + row.Fields[0] + " is given twice (first on line " + std::to_string(earlier) + ")");
    if (!row.Fields[1].empty() && row.Fields[1] != CsvSlotName(lineup, *slot))
      throw fail(row.Line, "slot " + row.Fields[0] + " is " + QuotedField(CsvSlotName(lineup, *slot)) + " in the lineup, not " +
                               QuotedField(row.Fields[1]));
    for (int round = 0; round < kRoundCount; ++round) {
      const std::string& field = row.Fields[2 + static_cast<std::size_t>(round)];
      const std::optional<double> share = ShareOf(field);
      if (!share) throw fail(row.Line, "the " + kRoundNames[round] + " share is not a number: " + QuotedField(field));
      if (*share < 0 || *share > 1)
        throw fail(row.Line, "the " + kRoundNames[round] + " share " + QuotedField(field) +
                                 " lies outside 0 to 100% (a fraction such as 0.25, or a percentage such as 25%)");
      shares[*slot - 1][round] = *share;
    }
    lineOf[*slot - 1] = row.Line;
  }
  for (int slot = 1; slot <= kTeamCount; ++slot)
    if (lineOf[slot - 1] == 0)
      throw fail(lastLine + 1, "slot " + std::to_string(slot) + " (" + QuotedField(CsvSlotName(lineup, slot)) +
                                   ") is missing: the file needs a line for each of the 64 teams");
  return shares;
}

TFieldShares ReadFieldSharesFile(const TLineup& lineup, const std::string& fileName) {
  const auto refuse = [](const std::string& name, TFileKind kind) {
    if (kind != TFileKind::Regular && kind != TFileKind::Fifo)
      throw EFieldSharesError(name, 0, "not a regular file or a pipe, so no shares file");
  };
  TFileHandle file = OpenInputFile(fileName, TPipes::Read, refuse);
  const std::optional<std::string> text = ReadAtMost(file, kLargestSharesFile);
  if (!text)
    throw EFieldSharesError(fileName, 0, "too large for a shares file (over " +
                                             std::to_string(kLargestSharesFile >> 20) + " MiB)");
  return ParseFieldSharesText(lineup, *text, fileName);
}
