/*
 * Turns forecast text into a TForecast, and reads and saves such text by file name.
 * ParseForecastText takes the header first, since it settles the kind and where the columns stand;
 * the rows after it, blank ones aside, go to ReadPairRow or ReadTeamRow, which fill one TRead.
 * CheckEveryTeam has to run after the last row and before the engine's functions, which would
 * otherwise be handed the starting value of a team or pair that was not given. Faults are built by
 * the fail function passed down to the helpers, and the first one thrown ends the parse.
 */
#include "files/ForecastFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "files/Csv.h"
#include "files/FileIo.h"

namespace {

using TFail = std::function<EForecastFileError(int line, const std::string& reason)>;

// The round columns, as the odds command's CSV names them.
constexpr std::array<const char*, kRoundCount> kRoundColumns = {"second_round", "third_round", "regional_final",
                                                                "final_four",   "final",       "champion"};

// Round chances that are a bracket's add up to 1 within this, where the
// teams of a region or of all the bracket share one place.
constexpr double kSumTolerance = 1e-6;
// A pair given in both orders agrees when its chances add up to 1 within
// this: "0.3" and "0.7" do not add up exactly in doubles.
constexpr double kSamePairChance = 1e-9;

// Changes A to Z alone, whatever the locale, and leaves the bytes of UTF-8 letters as they are.
// HeaderOf uses it for column names; team names do not pass through it, as they must match
// exactly.
std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower;
}

// "0.99998": a sum for a message, as far as it differs from 1.
std::string SumText(double sum) {
  // Ten significant digits keep a sum visibly apart from 1 when it misses by little more than
  // kSumTolerance: 1.0000011 would print as 1 with six. The text has no closing zero, so its end
  // comes from to_chars.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, sum, std::chars_format::general, 10).ptr;
  return std::string(text, end);
}

// The columns of the header: where each name the kinds use stands.
struct THeader {
  // Only the positions that belong to Kind are set; the others stay 0, which is also a real
  // column, so check Kind before using one.
  TForecastKind Kind = TForecastKind::Strengths;
  std::size_t Name = 0, Strength = 0, Opponent = 0, Chance = 0;
  std::array<std::size_t, kRoundCount> Rounds{};
  std::size_t Needed = 0;  // fields a row needs: one past the last column read
};

// Tries the kinds in a fixed order: pairs, then rounds, then strengths. A header with name, all
// six rounds and strength is therefore read as Rounds, and its strength column is ignored. Without
// a name column, or with none of the kinds complete, the result is nullopt.
std::optional<THeader> HeaderOf(const TCsvRow& row) {
  std::map<std::string, std::size_t> columns;
  // emplace keeps the first of two columns with the same name, so a repeated column further right
  // is ignored.
  for (std::size_t k = 0; k < row.Fields.size(); ++k) columns.emplace(LowerCase(TrimmedField(row.Fields[k])), k);
  const auto column = [&](const char* name) -> std::optional<std::size_t> {
    const auto at = columns.find(name);
    return at == columns.end() ? std::nullopt : std::optional<std::size_t>(at->second);
  };
  THeader header;
  const auto name = column("name");
  if (!name) return std::nullopt;
  header.Name = *name;
  header.Needed = *name + 1;
  // Passes a position through and widens Needed to cover it. For "name,seed,strength" Needed
  // starts at 1 and becomes 3 once strength is found at position 2. A column read without going
  // through here could lie past the end of a short row.
  const auto need = [&](std::size_t at) {
    header.Needed = std::max(header.Needed, at + 1);
    return at;
  };
  if (const auto opponent = column("opponent"), chance = column("chance"); opponent && chance) {
    header.Kind = TForecastKind::Pairs;
    header.Opponent = need(*opponent);
    header.Chance = need(*chance);
    return header;
  }
  bool everyRound = true;
  for (int round = 0; round < kRoundCount; ++round) {
    const auto at = column(kRoundColumns[static_cast<std::size_t>(round)]);
    everyRound = everyRound && at;
    if (at) header.Rounds[static_cast<std::size_t>(round)] = need(*at);
  }
  if (everyRound) {
    header.Kind = TForecastKind::Rounds;
    return header;
  }
  if (const auto strength = column("strength")) {
    header.Kind = TForecastKind::Strengths;
    header.Strength = need(*strength);
    return header;
  }
  return std::nullopt;
}

// The lineup's teams by the name the bracket's CSV gives them; a name two
// teams share is kept with both slots, so that a row naming it is told why
// it cannot be taken.
class TTeamNames {
 public:
  // Keeps a reference to the lineup, which must therefore outlive this object.
  explicit TTeamNames(const TLineup& lineup) : Lineup(lineup) {
    for (int slot = 1; slot <= kTeamCount; ++slot) {
      const auto [at, added] = Slots.emplace(CsvSlotName(lineup, slot), slot);
      // When the name is already there, emplace leaves the first slot in place and returns it.
      // With one name at slots 5, 9 and 12, Slots keeps 5 and Shared keeps the pair 5 and 9, which
      // is enough for the message.
      if (!added) Shared.emplace(at->first, std::make_pair(at->second, slot));
    }
  }
  // The slot of the team named in `field` of `row`.
  int SlotOf(const std::string& field, int line, const TFail& fail) const {
    const auto at = Slots.find(field);
    if (at == Slots.end())
      throw fail(line, QuotedField(field) + " is no team of the lineup (names are compared exactly, as the "
                                            "bracket's CSV writes them)");
    // Shared names are refused only when a row uses one, so the message can give that row's line.
    if (const auto shared = Shared.find(field); shared != Shared.end())
      throw fail(line, "the lineup gives the name " + QuotedField(field) + " to two teams (slots " +
                           std::to_string(shared->second.first) + " and " + std::to_string(shared->second.second) +
                           "), so a forecast cannot tell them apart: rename one in the lineup");
    return at->second;
  }
  std::string Named(int slot) const { return QuotedField(CsvSlotName(Lineup, slot)); }

 private:
  const TLineup& Lineup;
  std::map<std::string, int> Slots;
  std::map<std::string, std::pair<int, int>> Shared;
};

// A number of a row, checked against its range: `what` names it in a
// message ("the strength", "the final_four chance").
enum class TRange { Open, Closed };  // 0 < x < 1, or 0 <= x <= 1
// The faults of the text are told before the range is looked at, so the message gives the nearest
// reason: a number too large is called that, not outside 0 to 1.
double NumberOf(const std::string& field, const std::string& what, TRange range, int line, const TFail& fail) {
  const TNumberField number = NumberField(field);
  const std::string quoted = QuotedField(field);
  if (number.Fault == TNumberFault::NotANumber) throw fail(line, what + " is not a number: " + quoted);
  if (number.Fault == TNumberFault::TooLarge) throw fail(line, what + " " + quoted + " is too large");
  if (number.Percent)
    throw fail(line, what + " " + quoted + " has a percent sign: write it as a fraction (0.25 for 25%)");
  if (number.Fault == TNumberFault::TooSmall)
    throw fail(line, what + " " + quoted + " is too small to be told from 0: write 0");
  const double x = number.Value;
  // Written as "not inside" rather than "below or above", so that a NaN, for which every
  // comparison is false, would be refused too.
  if (range == TRange::Open && !(x > 0 && x < 1))
    throw fail(line, what + " " + quoted + " is not between 0 and 1 (both left out)");
  if (range == TRange::Closed && !(x >= 0 && x <= 1)) throw fail(line, what + " " + quoted + " lies outside 0 to 1");
  return x;
}

// What each kind reads from its rows, and the line each team or pair was
// first given on (0 when not given).
struct TRead {
  TTeamNumbers Strengths{};
  TPairTable Beats{};
  TTeamRoundTable Rounds{};
  std::array<int, kTeamCount> LineOf{};
  // Used only where the first index is the smaller, as in Beats: slots 3 and 10 are kept at
  // [2][9].
  std::array<std::array<int, kTeamCount>, kTeamCount> PairLineOf{};
};

// Takes one row of a Strengths or Rounds file. The row must already have Needed fields, as its
// columns are indexed without a check here.
void ReadTeamRow(const THeader& header, const TCsvRow& row, const TTeamNames& names, TRead& read, const TFail& fail) {
  const int slot = names.SlotOf(row.Fields[header.Name], row.Line, fail);
  const auto t = static_cast<std::size_t>(slot - 1);
  if (const int earlier = read.LineOf[t]; earlier != 0)
    throw fail(row.Line, names.Named(slot) + " is given twice (first on line " + std::to_string(earlier) + ")");
  read.LineOf[t] = row.Line;
  if (header.Kind == TForecastKind::Strengths) {
    read.Strengths[t] = NumberOf(row.Fields[header.Strength], "the strength", TRange::Open, row.Line, fail);
    return;
  }
  for (std::size_t round = 0; round < kRoundCount; ++round) {
    const std::string what = std::string("the ") + kRoundColumns[round] + " chance";
    const std::string& field = row.Fields[header.Rounds[round]];
    const double chance = NumberOf(field, what, TRange::Closed, row.Line, fail);
    // Reaching a round means having reached every round before it.
    if (round > 0 && chance > read.Rounds[t][round - 1])
      throw fail(row.Line, what + " " + QuotedField(field) + " is above the " + kRoundColumns[round - 1] +
                               " chance " + QuotedField(row.Fields[header.Rounds[round - 1]]) +
                               ": a team reaches a round only through the rounds before");
    read.Rounds[t][round] = chance;
  }
}

// Takes one row of a Pairs file and stores it from the side of the team in the lower slot, so both
// orders of a pair land in the same cell.
void ReadPairRow(const THeader& header, const TCsvRow& row, const TTeamNames& names, TRead& read, const TFail& fail) {
  const int name = names.SlotOf(row.Fields[header.Name], row.Line, fail);
  const int opponent = names.SlotOf(row.Fields[header.Opponent], row.Line, fail);
  if (name == opponent) throw fail(row.Line, names.Named(name) + " is given against itself");
  const double chance = NumberOf(row.Fields[header.Chance], "the chance", TRange::Closed, row.Line, fail);
  const auto a = static_cast<std::size_t>(std::min(name, opponent) - 1);
  const auto b = static_cast<std::size_t>(std::max(name, opponent) - 1);
  // If the team of slot 10 is given 0.3 against that of slot 3, the cell [2][9] gets 0.7, the
  // chance that slot 3 wins.
  const double firstWins = name < opponent ? chance : 1 - chance;
  // A repeat that agrees is dropped: the first chance and its line stay, so a later disagreement
  // is measured against and reported with the first row.
  if (const int earlier = read.PairLineOf[a][b]; earlier != 0) {
    if (std::fabs(read.Beats[a][b] - firstWins) > kSamePairChance)
      throw fail(row.Line, names.Named(name) + " against " + names.Named(opponent) + " is given twice, and the " +
                               "chances disagree (first on line " + std::to_string(earlier) + ")");
    return;
  }
  read.Beats[a][b] = firstWins;
  read.PairLineOf[a][b] = row.Line;
}

// Reports the first gap in slot order. For pairs only b above a is looked at, the half ReadPairRow
// fills: 64 * 63 / 2 = 2,016 cells. afterLast is the line a missing row could have stood on.
void CheckEveryTeam(const THeader& header, const TRead& read, const TTeamNames& names, int afterLast,
                    const TFail& fail) {
  if (header.Kind == TForecastKind::Pairs) {
    for (int a = 0; a < kTeamCount; ++a)
      for (int b = a + 1; b < kTeamCount; ++b)
        if (read.PairLineOf[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] == 0)
          throw fail(afterLast, "no chance for " + names.Named(a + 1) + " against " + names.Named(b + 1) +
                                    ": the file needs one for each of the 2,016 pairs of teams");
    return;
  }
  for (int slot = 1; slot <= kTeamCount; ++slot)
    if (read.LineOf[static_cast<std::size_t>(slot - 1)] == 0)
      throw fail(afterLast, names.Named(slot) + " (slot " + std::to_string(slot) +
                                ") is missing: the file needs a line for each of the 64 teams");
}

// Round chances are a bracket's: one team of each region reaches the Final
// Four, one team of all is champion.
void CheckRoundSums(const TTeamRoundTable& rounds, const TFail& fail) {
  // Positions in kRoundColumns; they must follow it if its order changes.
  constexpr std::size_t kFinalFour = 3, kChampion = 5;
  for (int region = 0; region < 4; ++region) {
    double sum = 0;
    // A region is 16 slots in a row: region 2 sums indexes 32 to 47, which the message calls slots
    // 33 to 48.
    for (int t = region * 16; t < region * 16 + 16; ++t) sum += rounds[static_cast<std::size_t>(t)][kFinalFour];
    if (std::fabs(sum - 1) > kSumTolerance)
      throw fail(0, "the final_four chances of slots " + std::to_string(region * 16 + 1) + " to " +
                        std::to_string(region * 16 + 16) + " (one region) add up to " + SumText(sum) +
                        ", not 1: one team of each region reaches the Final Four");
  }
  double sum = 0;
  for (const auto& team : rounds) sum += team[kChampion];
  if (std::fabs(sum - 1) > kSumTolerance)
    throw fail(0, "the champion chances add up to " + SumText(sum) + ", not 1: one team is champion");
}

}  // namespace

// The order of the steps decides which fault is told when a text has several: the CSV's own form,
// the header, the rows from the top, missing teams or pairs, and last the sums of the rounds.
TForecast ParseForecastText(const TLineup& lineup, std::string_view text, const std::string& fileName) {
  // Builds the error without throwing it, so that each caller writes "throw fail(...)" and the end
  // of the path shows there.
  const TFail fail = [&](int line, const std::string& reason) { return EForecastFileError(fileName, line, reason); };
  if (text.empty()) throw fail(0, "the file is empty: a forecast starts with its header line");
  const std::vector<TCsvRow> rows =
      CsvFileRows(text, [&](int line, const std::string& reason) { throw fail(line, reason); });
  // The header has to be the very first row; blank rows are skipped only below it.
  const std::optional<THeader> header = rows.empty() ? std::nullopt : HeaderOf(rows.front());
  if (!header)
    throw fail(1, "not a forecast: the first line must be a header of one of three kinds: name,strength; "
                  "name,opponent,chance; or name and the six rounds' chances "
                  "(second_round,third_round,regional_final,final_four,final,champion)");

  const TTeamNames names(lineup);
  TRead read;
  int lastLine = 1;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const TCsvRow& row = rows[r];
    // Set before blank rows are skipped, so the line given for a missing team lies after those at
    // the end as well.
    lastLine = row.Line;
    if (IsBlankRow(row)) continue;
    // Must come before the two readers, which index the fields by the header's positions. Extra
    // fields are allowed.
    if (row.Fields.size() < header->Needed)
      throw fail(row.Line, "a row needs a field for each of the header's columns, separated by commas");
    if (header->Kind == TForecastKind::Pairs)
      ReadPairRow(*header, row, names, read, fail);
    else
      ReadTeamRow(*header, row, names, read, fail);
  }
  CheckEveryTeam(*header, read, names, lastLine + 1, fail);

  TForecast forecast;
  forecast.Kind = header->Kind;
  switch (header->Kind) {
    case TForecastKind::Strengths:
      forecast.Chances = StrengthForecastChances(read.Strengths);
      break;
    case TForecastKind::Pairs:
      forecast.Chances = PairForecastChances(read.Beats);
      break;
    case TForecastKind::Rounds:
      // Runs once every team is known to be there; otherwise a missing team would show up as a
      // wrong sum. It comes before the fit, so that ratings are not fitted to chances no bracket
      // could have.
      CheckRoundSums(read.Rounds, fail);
      forecast.Fit = FitRoundChances(read.Rounds);
      forecast.Chances = RatingChances(forecast.Fit.LogRatings);
      break;
  }
  return forecast;
}

std::string ReadForecastFileText(const std::string& fileName, TPipes pipes) {
  // Refuses by throwing; returning lets the kind through. A folder is told apart first, since the
  // two tests below would also catch it with a vaguer message. A pipe passes only with
  // TPipes::Read.
  const auto refuse = [pipes](const std::string& name, TFileKind kind) {
    if (kind == TFileKind::Directory) throw EForecastFileError(name, 0, "a folder, not a forecast");
    if (pipes == TPipes::Refuse && kind != TFileKind::Regular)
      throw EForecastFileError(name, 0, "not a regular file, so no forecast");
    if (kind != TFileKind::Regular && kind != TFileKind::Fifo)
      throw EForecastFileError(name, 0, "not a regular file or a pipe, so no forecast");
  };
  TFileHandle file = OpenInputFile(fileName, pipes, refuse);
  std::optional<std::string> text = ReadAtMost(file, kLargestForecastFile);
  if (!text)
    throw EForecastFileError(fileName, 0, "too large for a forecast (over " +
                                              std::to_string(kLargestForecastFile >> 20) + " MiB)");
  // The move is needed to avoid copying up to 4 MiB: a return moves a local variable by itself,
  // but not the contents of an optional.
  return std::move(*text);
}

TForecast ReadForecastFile(const TLineup& lineup, const std::string& fileName, TPipes pipes) {
  return ParseForecastText(lineup, ReadForecastFileText(fileName, pipes), fileName);
}

// Nothing is put in place before Commit: when Write raises, Commit is not reached.
void SaveForecastFile(const std::string& fileName, const std::string& text) {
  TReplacementFile file(fileName);
  file.Write(text.data(), text.size());
  file.Commit();
}
