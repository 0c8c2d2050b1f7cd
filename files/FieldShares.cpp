#include "files/FieldShares.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "files/CodePage.h"
#include "files/Csv.h"
#include "files/FileIo.h"
#include "files/ResultsFile.h"

namespace {

constexpr std::size_t kFields = 2 + kRoundCount;

// The header names the slot column first and has a column for each round.
bool IsHeader(const TCsvRow& row) {
  if (row.Fields.size() < kFields) return false;
  std::string first(TrimmedField(row.Fields.front()));
  for (char& c : first) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return first == "slot";
}

// A round as the file's columns count them: "round 3" is the third round's
// share, as the results file numbers its rounds.
std::string RoundWord(int round) { return "round " + std::to_string(round + 1); }

// A share rounded to a whole percent is off by at most half a point: the two
// shares of a first-round game add up to 100% within 1 point, a round's 64
// shares to its winners within 32. A tiny part more for the sums' rounding.
constexpr double kHalfPoint = 0.005;
constexpr double kGameTolerance = 2 * kHalfPoint + 1e-9;
constexpr double kRoundTolerance = kTeamCount * kHalfPoint + 1e-9;
// Shares written apart as fractions and percentages compare within this.
constexpr double kSameShare = 1e-12;

// "96.88%": a sum of shares, in percent, for a message.
std::string PercentText(double fraction) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, 100 * fraction, std::chars_format::general, 5).ptr;
  return std::string(text, end) + "%";
}

}  // namespace

namespace {

using TShareFail = std::function<EFieldSharesError(int line, const std::string& reason)>;

// The six shares of one team's row, each a fraction no larger than the one
// before it.
void ReadRowShares(const TCsvRow& row, std::array<double, kRoundCount>& rowShares, const TShareFail& fail) {
  for (int round = 0; round < kRoundCount; ++round) {
    const std::size_t column = 2 + static_cast<std::size_t>(round);
    const std::string& field = row.Fields[column];
    const TNumberField share = NumberField(field);
    if (share.Fault == TNumberFault::NotANumber || share.Fault == TNumberFault::TooLarge)
      throw fail(row.Line, "the " + RoundWord(round) + " share is not a number: " + QuotedField(field));
    if (share.Fault == TNumberFault::TooSmall)
      throw fail(row.Line, "the " + RoundWord(round) + " share " + QuotedField(field) +
                               " is too small to be told from 0: write 0");
    if (share.Value < 0 || share.Value > 1)
      throw fail(row.Line, "the " + RoundWord(round) + " share " + QuotedField(field) +
                               " lies outside 0 to 100% (a fraction such as 0.25, or a percentage such as 25%)");
    // A pick to win a round is a pick to win every round before it.
    if (round > 0 && share.Value > rowShares[round - 1] + kSameShare)
      throw fail(row.Line, "the " + RoundWord(round) + " share " + QuotedField(field) + " is above the " +
                               RoundWord(round - 1) + " share " + QuotedField(row.Fields[column - 1]) +
                               ": whoever picks a team to win a round picks it to win the rounds before");
    rowShares[round] = share.Value;
  }
}

// Every entrant picks one team of each first-round game, and each round's
// winners in all.
void CheckShareSums(const TFieldShares& shares, const std::array<int, kTeamCount>& lineOf, const TShareFail& fail) {
  for (int game = 1; game <= GamesIn(0); ++game) {
    const int first = FirstSlotOf(0, game), second = LastSlotOf(0, game);
    const double sum = shares[first - 1][0] + shares[second - 1][0];
    if (std::fabs(sum - 1) > kGameTolerance)
      throw fail(std::max(lineOf[first - 1], lineOf[second - 1]),
                 "slots " + std::to_string(first) + " and " + std::to_string(second) +
                     " meet in the first round, and their shares add up to " + PercentText(sum) +
                     ", not 100%: every entrant picks one of the two");
  }
  for (int round = 1; round < kRoundCount; ++round) {
    double sum = 0;
    for (int slot = 1; slot <= kTeamCount; ++slot) sum += shares[slot - 1][round];
    const int winners = GamesIn(round);
    if (std::fabs(sum - winners) > kRoundTolerance)
      throw fail(0, "the " + RoundWord(round) + " shares add up to " + PercentText(sum) + ", not " +
                        PercentText(winners) + ": every entrant picks the round's " + std::to_string(winners) +
                        (winners == 1 ? " winner" : " winners"));
  }
}

}  // namespace

TFieldShares ParseFieldSharesText(const TLineup& lineup, std::string_view text, const std::string& fileName) {
  const TShareFail fail = [&](int line, const std::string& reason) {
    return EFieldSharesError(fileName, line, reason);
  };
  const std::vector<TCsvRow> rows =
      CsvFileRows(text, [&](int line, const std::string& reason) { throw fail(line, reason); });
  if (rows.empty() || !IsHeader(rows.front()))
    throw fail(1, "not a shares file: the first line must be the header, slot,name, then a column for each of the "
                  "six rounds' shares");

  TFieldShares shares{};
  std::array<int, kTeamCount> lineOf{};
  int lastLine = 1;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const TCsvRow& row = rows[r];
    lastLine = row.Line;
    if (IsBlankRow(row)) continue;  // an empty line, or one of empty fields from a spreadsheet
    if (row.Fields.size() < kFields)
      throw fail(row.Line, "a row needs slot, name and six shares, separated by commas");
    const auto slot = WholeNumberField(std::string(TrimmedField(row.Fields[0])));
    if (!slot || *slot < 1 || *slot > kTeamCount)
      throw fail(row.Line, "no slot " + QuotedField(row.Fields[0]) + ": slots are 1 to " + std::to_string(kTeamCount));
    const std::string slotText = std::to_string(*slot);
    if (const int earlier = lineOf[*slot - 1]; earlier != 0)
      throw fail(row.Line, "slot " + slotText + " is given twice (first on line " + std::to_string(earlier) + ")");
    if (!row.Fields[1].empty() && row.Fields[1] != CsvSlotName(lineup, *slot))
      throw fail(row.Line, "slot " + slotText + " is " + QuotedField(CsvSlotName(lineup, *slot)) + " in the lineup, not " +
                               QuotedField(row.Fields[1]));
    ReadRowShares(row, shares[*slot - 1], fail);
    lineOf[*slot - 1] = row.Line;
  }
  for (int slot = 1; slot <= kTeamCount; ++slot)
    if (lineOf[slot - 1] == 0)
      throw fail(lastLine + 1, "slot " + std::to_string(slot) + " (" + QuotedField(CsvSlotName(lineup, slot)) +
                                   ") is missing: the file needs a line for each of the 64 teams");
  CheckShareSums(shares, lineOf, fail);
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
