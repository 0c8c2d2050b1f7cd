/*
 * Turns the worked-out odds of a pool into text as a table, CSV or JSON, for the standings, the
 * rooting guide and one entry's paths to first place. The public functions at the end hand a
 * report and three writers to FormattedReport, and each writer appends to one output string. An
 * entry is known by its index in Odds.Standings, which also indexes EntryNames and the WinIf
 * vectors; a standings order is a list of such indexes, and the data stay where they are. In CSV
 * and JSON, entry names pass through ValidUtf8 and team names through CodePageToUtf8 before they
 * are quoted.
 */
#include "odds/PoolReport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "files/CodePage.h"
#include "files/Csv.h"
#include "odds/ReportText.h"
#include "words/PoolWords.h"
#include "words/Words.h"

namespace {

// The one test behind the error columns, the method key and the tournaments and seed in JSON, so
// these agree within a report.
bool Simulated(const TPoolReport& report) { return report.Odds.Method == TPoolMethod::Simulated; }
// Any method other than Simulated is written as "exact"; a third method would need its own key
// here.
const char* MethodKey(const TPoolReport& report) { return Simulated(report) ? "simulated" : "exact"; }

// One table column: its title, cells in standings order, and its side.
struct TColumn {
  // Cells holds one text per standings line, so Cells[row] belongs to the same entry in each
  // column.
  std::string Title;
  std::vector<std::string> Cells;
  bool Left = false;
};

// Shared by the column titles and the sentence on the method in the heading, so that the sentence
// names the column as the table shows it.
constexpr const char* kErrorTitle = "+/-";

// The columns and where each line's cell of it is.
std::string PayoutsText(const std::vector<double>& payouts) {
  // The same text goes into the heading of the table and between the brackets of "payout" in JSON,
  // so the separator has to suit both: three prizes give two ", " and none at the end.
  std::string text;
  for (const double prize : payouts) text += (text.empty() ? "" : ", ") + NumberText(prize);
  return text;
}

// Pairs each column with a pointer to the TStandingsLine member that fills it, so a new column
// needs one entry here and no change to the loops that measure and print.
std::vector<TColumn> TableColumns(const std::vector<TStandingsLine>& lines, bool simulated, bool prizes) {
  using TCell = std::string TStandingsLine::*;
  // The order here is the order on the page. Only the names are aligned left; the figures are
  // aligned right so that their last digits line up.
  std::vector<std::pair<TColumn, TCell>> columns = {
      {{"Rank", {}, false}, &TStandingsLine::Rank},         {{"Entry", {}, true}, &TStandingsLine::Name},
      {{"Points", {}, false}, &TStandingsLine::Points},     {{"Possible", {}, false}, &TStandingsLine::Possible},
      {{"Expected", {}, false}, &TStandingsLine::Expected}, {{"Win %", {}, false}, &TStandingsLine::Win}};
  // Pushed before the prize columns so that it stands directly after "Win %", the figure it
  // belongs to. With prizes and a simulation two columns bear this title, each to the right of its
  // own figure.
  if (simulated) columns.push_back({{kErrorTitle, {}, false}, &TStandingsLine::Error});
  if (prizes) columns.push_back({{"Prize", {}, false}, &TStandingsLine::Prize});
  if (prizes && simulated) columns.push_back({{kErrorTitle, {}, false}, &TStandingsLine::PrizeError});
  std::vector<TColumn> table;
  // Taken by reference because the filled column is moved out; the pairs are not read again
  // afterwards.
  for (auto& [column, cell] : columns) {
    for (const TStandingsLine& line : lines) column.Cells.push_back(line.*cell);
    table.push_back(std::move(column));
  }
  return table;
}

// The lines that say what the pool is and how its chances were worked out.
void WriteHeading(const TPoolReport& report, std::string& out) {
  const std::size_t entries = report.Odds.Standings.size();
  std::string line = "Pool of " + Whole(entries) + (entries == 1 ? " entry" : " entries") + " for " +
                     VisibleText(report.LineupName) + "; ";
  // The choice hangs on the file's name, not on the count: a results file with nothing decided yet
  // still gives "0 of 63 games decided" and its name.
  line += report.ResultsName.empty() ? std::string("no results so far")
                                     : Whole(report.DecidedGames) + " of 63 games decided (from " +
                                           VisibleText(report.ResultsName) + ")";
  EndLine(line, out);
  line = "Points per right pick, round by round: " + ScoringText(report.Scoring) + ".";
  EndLine(line, out);
  if (!report.Payouts.empty()) {
    line = "Prizes of 1st, 2nd, 3rd ... place: " + PayoutsText(report.Payouts) + ".";
    EndLine(line, out);
  }
  line = PoolMethodSentence(report.Odds, {report.SimulationAsked, true, kErrorTitle});
  EndLine(line, out);
  // The line is empty again after the call before, so this one adds the blank line between heading
  // and body.
  EndLine(line, out);
}

// Works in two passes, since a column's width is known only once all its cells are: first the
// texts and widths, then the title row and the rows.
void WriteTable(const TPoolReport& report, std::string& out) {
  WriteHeading(report, out);
  std::string line;
  const std::vector<TStandingsLine> lines = StandingsLines(report.Odds, report.EntryNames);
  const std::vector<TColumn> columns = TableColumns(lines, Simulated(report), report.Odds.HasPrizes);
  std::vector<std::size_t> widths;
  // A column is as wide as its longest text, title included: "7" and "12" under "Rank" still give
  // 4. Lengths are taken with Characters and not size(), because a name in UTF-8 can have more
  // bytes than characters.
  for (const TColumn& column : columns) {
    widths.push_back(Characters(column.Title));
    for (const std::string& cell : column.Cells) widths.back() = std::max(widths.back(), Characters(cell));
  }
  // Columns are two spaces apart, whatever their contents.
  const auto cell = [&](std::size_t c, const std::string& text) {
    return (c == 0 ? "" : "  ") + (columns[c].Left ? LeftAligned(text, widths[c]) : RightAligned(text, widths[c]));
  };
  // The row is built with += in the same string as the rows below, which relies on EndLine leaving
  // it empty.
  for (std::size_t c = 0; c < columns.size(); ++c) line += cell(c, columns[c].Title);
  EndLine(line, out);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    for (std::size_t c = 0; c < columns.size(); ++c) line += cell(c, columns[c].Cells[row]);
    // Added after the last column and without a title, so it takes no part in the widths and the
    // other rows are not padded for it.
    if (lines[row].Out) line += "  out";
    EndLine(line, out);
  }
  EndLine(line, out);
  line = OutMeaning(report.Odds);
  EndLine(line, out);
}

void WriteCsv(const TPoolReport& report, std::string& out) {
  // A prize's error needs both payouts and a simulation, while win_se is a column in either case.
  // The header and the rows test the same two flags; they must stay in step or the fields shift.
  const bool prizes = report.Odds.HasPrizes, errors = prizes && Simulated(report);
  out += std::string("entry,points,possible,expected,win,method,win_se,out") + (prizes ? ",prize" : "") +
         (errors ? ",prize_se" : "") + "\n";
  for (const int e : StandingsOrder(report)) {
    // The index e picks the standing here and the name below; the position in the order itself is
    // not written.
    const TPoolStanding& s = report.Odds.Standings[e];
    out += CsvField(ValidUtf8(report.EntryNames[e])) + ',' + Full(s.Points) + ',' + Full(s.Possible) + ',' +
           Full(s.Expected) + ',' + Full(s.WinChance) + ',' + MethodKey(report) + ',' + Full(s.WinStandardError) +
           ',' + (s.Out ? '1' : '0') + (prizes ? ',' + Full(s.Prize) : "") +
           (errors ? ',' + Full(s.PrizeStandardError) : "") + '\n';
  }
}

// The JSON object's fields on the pool as a whole, each line ending in a comma.
void WriteJsonHeading(const TPoolReport& report, std::string& out) {
  // Each member can end in a comma because both callers go on with one more, "entries" or
  // "rooting". A caller that added nothing would leave invalid JSON.
  const TPoolOdds& odds = report.Odds;
  out += "{\n  \"lineup\": " + JsonString(ValidUtf8(report.LineupName)) + ",\n  \"results\": " +
         (report.ResultsName.empty() ? std::string("null") : JsonString(ValidUtf8(report.ResultsName))) +
         ",\n  \"decided_games\": " + Whole(report.DecidedGames) + ",\n  \"scoring\": [" +
         ScoringText(report.Scoring) + "],\n";
  // Depends on the payouts of the report, whereas an entry's "prize" depends on Odds.HasPrizes.
  if (!report.Payouts.empty()) out += "  \"payout\": [" + PayoutsText(report.Payouts) + "],\n";
  out += "  \"method\": " + JsonString(MethodKey(report)) + ",\n";
  if (Simulated(report))
    out += "  \"tournaments\": " + Whole(odds.Tournaments) + ",\n  \"seed\": " + Whole(odds.Seed) + ",\n";
}

void WriteJson(const TPoolReport& report, std::string& out) {
  const TPoolOdds& odds = report.Odds;
  WriteJsonHeading(report, out);
  out += "  \"entries\": [\n";
  const std::vector<int> order = StandingsOrder(report);
  // Counts places instead of walking the order directly, because the last object must not be
  // followed by a comma.
  for (std::size_t place = 0; place < order.size(); ++place) {
    const TPoolStanding& s = odds.Standings[order[place]];
    out += "    {\"entry\": " + JsonString(ValidUtf8(report.EntryNames[order[place]])) + ", \"points\": " +
           Full(s.Points) + ", \"possible\": " + Full(s.Possible) + ", \"expected\": " + Full(s.Expected) +
           ", \"win\": " + Full(s.WinChance) + ", \"method\": " + JsonString(MethodKey(report)) + ", \"win_se\": " + Full(s.WinStandardError) +
           ", \"out\": " + (s.Out ? "true" : "false") +
           (odds.HasPrizes ? ", \"prize\": " + Full(s.Prize) : "") +
           (odds.HasPrizes && Simulated(report) ? ", \"prize_se\": " + Full(s.PrizeStandardError) : "") + "}" +
           (place + 1 < order.size() ? "," : "") + "\n";
  }
  out += "  ]\n}\n";
}

// ---- The rooting guide -------------------------------------------------------

void WriteRootingTable(const TPoolReport& report, std::string& out) {
  // Same heading as the standings, then a block for each entry in standings order.
  WriteHeading(report, out);
  const TPoolOdds& odds = report.Odds;
  const auto name = [&](int slot) { return VisibleName(report.Lineup.Name(slot)); };
  std::string line = "Whom each entry roots for in the games whose two teams are known, the game that";
  EndLine(line, out);
  line = "moves its chance to win most first:";
  EndLine(line, out);
  for (const int e : StandingsOrder(report)) {
    // The line is empty at this point, so this puts a blank line before each entry, the first one
    // included.
    EndLine(line, out);
    line = VisibleText(report.EntryNames[e]) + " (" + WinText(odds, odds.Standings[e].WinChance) + " now):";
    EndLine(line, out);
    // An entry that is out gets one sentence in place of its games; its choices are not worked
    // out.
    if (odds.Standings[e].Out) {
      line = "  " + RootingOutText(odds);
      EndLine(line, out);
      continue;
    }
    const std::vector<TRootingChoice> choices = RootingChoices(odds, e);
    // No choices leaves the loop below with nothing to do, so without this sentence the entry's
    // name would stand over an empty block.
    if (choices.empty()) {
      line = "  no undecided game has both its teams known yet";
      EndLine(line, out);
    }
    // The games are printed in the order RootingChoices returns them, and the heading's promise of
    // the weightiest game first rests on that order.
    for (const TRootingChoice& choice : choices) {
      line = "  " + RootingSentence(odds, choice, name(choice.For), name(choice.Against));
      EndLine(line, out);
    }
  }
}

// A figure a simulation may not have told (NaN): empty in CSV, null in JSON.
std::string FigureOrNothing(double value, const char* nothing) { return std::isnan(value) ? nothing : Full(value); }

// Each row of the rooting guide in order: entry, game and team.
template <typename TWriteRow>
void ForEachRootingRow(const TPoolReport& report, TWriteRow write) {
  // The games and teams are gone through again for each entry, those that are out included, unlike
  // in the table. Two entries and three games with two teams each make 2 x 3 x 2 = 12 rows.
  for (const int e : StandingsOrder(report))
    for (const TRootingGame& game : report.Odds.Rooting)
      for (const TRootingTeam& team : game.Teams) write(e, game, team);
}

// Rounds are held from 0 and written from 1, so Round 0 appears as 1; game and slot are written as
// held. WinIf has a figure per entry, hence the index e.
void WriteRootingCsv(const TPoolReport& report, std::string& out) {
  const bool errors = Simulated(report);
  out += std::string("entry,round,game,slot,name,chance,win_if") + (errors ? ",win_if_se" : "") + "\n";
  ForEachRootingRow(report, [&](int e, const TRootingGame& game, const TRootingTeam& team) {
    out += CsvField(ValidUtf8(report.EntryNames[e])) + ',' + Whole(game.Round + 1) + ',' + Whole(game.Game) + ',' +
           Whole(team.Slot) + ',' + CsvField(CodePageToUtf8(report.Lineup.Name(team.Slot))) + ',' +
           Full(team.Chance) + ',' + FigureOrNothing(team.WinIf[e], "") +
           (errors ? ',' + FigureOrNothing(team.WinIfStandardError[e], "") : "") + '\n';
  });
}

void WriteRootingJson(const TPoolReport& report, std::string& out) {
  WriteJsonHeading(report, out);
  out += "  \"rooting\": [";
  // The row callback cannot tell which row is the last, so the comma is written before each row
  // except the first.
  bool first = true;
  ForEachRootingRow(report, [&](int e, const TRootingGame& game, const TRootingTeam& team) {
    out += std::string(first ? "\n" : ",\n") + "    {\"entry\": " + JsonString(ValidUtf8(report.EntryNames[e])) +
           ", \"round\": " + Whole(game.Round + 1) + ", \"game\": " + Whole(game.Game) + ", \"slot\": " +
           Whole(team.Slot) + ", \"name\": " + JsonString(CodePageToUtf8(report.Lineup.Name(team.Slot))) +
           ", \"chance\": " + Full(team.Chance) + ", \"win_if\": " + FigureOrNothing(team.WinIf[e], "null") +
           (Simulated(report) ? ", \"win_if_se\": " + FigureOrNothing(team.WinIfStandardError[e], "null") : "") + "}";
    first = false;
  });
  // With no rows the bracket closes at once, giving "rooting": [] instead of a bracket on a line
  // of its own.
  out += first ? "]\n}\n" : "\n  ]\n}\n";
}

// ---- One entry's paths to first place ------------------------------------------

void WritePathsTable(const TPoolPathsReport& report, std::string& out) {
  const TPoolPaths& paths = report.Paths;
  const auto name = [&](int slot) { return VisibleName(report.Lineup.Name(slot)); };
  std::string line = "Paths to first place of " + VisibleText(report.EntryName) + " in the pool for " +
                     VisibleText(report.LineupName) + ", over every outcome of the " + Whole(paths.UndecidedGames) +
                     (paths.UndecidedGames == 1 ? " game left" : " games left") +
                     (report.ResultsName.empty() ? "" : " (results from " + VisibleText(report.ResultsName) + ")") + ".";
  EndLine(line, out);
  // Ends an empty line, which sets the title apart from the text.
  EndLine(line, out);
  line = PathsFirstSentence(paths, VisibleText(report.EntryName));
  EndLine(line, out);
  // Without a likeliest outcome the first sentence is the whole answer, and what follows would
  // have no outcome to describe.
  if (!paths.Likeliest) return;
  line = NeedsSentence(paths, report.Results, name);
  EndLine(line, out);
  line = LikeliestTitle(paths);
  EndLine(line, out);
  for (const auto& [round, games] : LikeliestRounds(paths, report.Results, name)) {
    line = "  " + round + ": " + games;
    EndLine(line, out);
  }
}

// Compares whole TGameWinner values, so a game counts as needed only with the same winner, not
// merely because the game is listed.
bool IsNeeded(const TPoolPaths& paths, const TGameWinner& winner) {
  return std::find(paths.Needs.begin(), paths.Needs.end(), winner) != paths.Needs.end();
}

void WritePathsCsv(const TPoolPathsReport& report, std::string& out) {
  const TPoolPaths& paths = report.Paths;
  out += "entry,first,likeliest,round,game,slot,name,needed\n";
  // The two fields that open each row, with a trailing comma. They are the same for all rows, so
  // they are built once.
  const std::string entry = CsvField(ValidUtf8(report.EntryName)) + ',' + Full(paths.First) + ',';
  if (!paths.Likeliest) {
    // The prefix already ends in a comma; five more make seven, which leaves the six fields after
    // "first" empty and keeps the header's eight columns.
    out += entry + ",,,,,\n";
    return;
  }
  for (const TGameWinner& w : paths.Likeliest->Winners)
    out += entry + Full(paths.Likeliest->Chance) + ',' + Whole(w.Round + 1) + ',' + Whole(w.Game) + ',' +
           Whole(w.Slot) + ',' + CsvField(CodePageToUtf8(report.Lineup.Name(w.Slot))) + ',' +
           (IsNeeded(paths, w) ? '1' : '0') + '\n';
}

void WritePathsJson(const TPoolPathsReport& report, std::string& out) {
  const TPoolPaths& paths = report.Paths;
  // Writes a list of winners at either depth: indent is that of the closing bracket, and the
  // objects stand two spaces further in. With "  " the objects start at column four and the
  // bracket at two.
  const auto games = [&](const std::vector<TGameWinner>& winners, const std::string& indent) {
    std::string text = "[";
    for (std::size_t k = 0; k < winners.size(); ++k)
      text += std::string(k == 0 ? "\n" : ",\n") + indent + "  {\"round\": " + Whole(winners[k].Round + 1) +
              ", \"game\": " + Whole(winners[k].Game) + ", \"slot\": " + Whole(winners[k].Slot) +
              ", \"name\": " + JsonString(CodePageToUtf8(report.Lineup.Name(winners[k].Slot))) + "}";
    // An empty list closes on the same line as "[]".
    return text + (winners.empty() ? "]" : "\n" + indent + "]");
  };
  out += "{\n  \"entry\": " + JsonString(ValidUtf8(report.EntryName)) + ",\n  \"first\": " + Full(paths.First) +
         ",\n  \"needs\": " + games(paths.Needs, "  ") + ",\n  \"likeliest\": ";
  // "needs" is written in either case; only "likeliest" turns to null.
  if (paths.Likeliest)
    out += "{\n    \"chance\": " + Full(paths.Likeliest->Chance) + ",\n    \"games\": " +
           games(paths.Likeliest->Winners, "    ") + "\n  }";
  else
    out += "null";
  out += "\n}\n";
}

}  // namespace

// The three writers have the same signature, so the compiler would not notice two of them swapped;
// the order is table, CSV, JSON.
std::string PoolRootingReportText(const TPoolReport& report, TReportFormat format) {
  return FormattedReport<TPoolReport>(report, format, WriteRootingTable, WriteRootingCsv, WriteRootingJson);
}

std::string PoolPathsReportText(const TPoolPathsReport& report, TReportFormat format) {
  return FormattedReport<TPoolPathsReport>(report, format, WritePathsTable, WritePathsCsv, WritePathsJson);
}

// Keeps only the entry index of each row of StandingsRows. The result is indexes into
// Odds.Standings and EntryNames, not ranks: if entry 2 leads, the list starts with 2.
std::vector<int> StandingsOrder(const TPoolReport& report) {
  std::vector<int> order;
  for (const TStandingsRow& row : StandingsRows(report.Odds)) order.push_back(row.Entry);
  return order;
}

std::string PoolReportText(const TPoolReport& report, TReportFormat format) {
  return FormattedReport<TPoolReport>(report, format, WriteTable, WriteCsv, WriteJson);
}
