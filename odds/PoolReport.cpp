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

bool Simulated(const TPoolReport& report) { return report.Odds.Method == TPoolMethod::Simulated; }
const char* MethodKey(const TPoolReport& report) { return Simulated(report) ? "simulated" : "exact"; }

// One table column: its title, cells in standings order, and its side.
struct TColumn {
  std::string Title;
  std::vector<std::string> Cells;
  bool Left = false;
};

constexpr const char* kErrorTitle = "+/-";

std::vector<TColumn> TableColumns(const std::vector<TStandingsLine>& lines, bool simulated) {
  std::vector<TColumn> columns = {{"Rank", {}, false}, {"Entry", {}, true},    {"Points", {}, false},
                                  {"Possible", {}, false}, {"Expected", {}, false}, {"Win %", {}, false}};
  if (simulated) columns.push_back({kErrorTitle, {}, false});
  for (const TStandingsLine& line : lines) {
    const std::string* const cells[] = {&line.Rank,     &line.Name, &line.Points, &line.Possible,
                                        &line.Expected, &line.Win,  &line.Error};
    for (std::size_t c = 0; c < columns.size(); ++c) columns[c].Cells.push_back(*cells[c]);
  }
  return columns;
}

void WriteTable(const TPoolReport& report, std::string& out) {
  const std::size_t entries = report.Odds.Standings.size();
  std::string line = "Pool of " + Whole(entries) + (entries == 1 ? " entry" : " entries") + " for " +
                     VisibleText(report.LineupName) + "; ";
  line += report.ResultsName.empty() ? std::string("no results so far")
                                     : Whole(report.DecidedGames) + " of 63 games decided (from " +
                                           VisibleText(report.ResultsName) + ")";
  EndLine(line, out);
  line = "Points per right pick, round by round: " + ScoringText(report.Scoring) + ".";
  EndLine(line, out);
  line = PoolMethodSentence(report.Odds, {report.SimulationAsked, true, kErrorTitle});
  EndLine(line, out);
  EndLine(line, out);

  const std::vector<TStandingsLine> lines = StandingsLines(report.Odds, report.EntryNames);
  const std::vector<TColumn> columns = TableColumns(lines, Simulated(report));
  std::vector<std::size_t> widths;
  for (const TColumn& column : columns) {
    widths.push_back(Characters(column.Title));
    for (const std::string& cell : column.Cells) widths.back() = std::max(widths.back(), Characters(cell));
  }
  // Columns are two spaces apart, whatever their contents.
  const auto cell = [&](std::size_t c, const std::string& text) {
    return (c == 0 ? "" : "  ") + (columns[c].Left ? LeftAligned(text, widths[c]) : RightAligned(text, widths[c]));
  };
  for (std::size_t c = 0; c < columns.size(); ++c) line += cell(c, columns[c].Title);
  EndLine(line, out);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    for (std::size_t c = 0; c < columns.size(); ++c) line += cell(c, columns[c].Cells[row]);
    if (lines[row].Out) line += "  out";
    EndLine(line, out);
  }
  EndLine(line, out);
  line = OutMeaning(report.Odds);
  EndLine(line, out);
}

void WriteCsv(const TPoolReport& report, std::string& out) {
  out += "entry,points,possible,expected,win,method,win_se,out\n";
  for (const int e : StandingsOrder(report)) {
    const TPoolStanding& s = report.Odds.Standings[e];
    out += CsvField(ValidUtf8(report.EntryNames[e])) + ',' + Full(s.Points) + ',' + Full(s.Possible) + ',' +
           Full(s.Expected) + ',' + Full(s.WinChance) + ',' + MethodKey(report) + ',' + Full(s.WinStandardError) +
           ',' + (s.Out ? '1' : '0') + '\n';
  }
}

void WriteJson(const TPoolReport& report, std::string& out) {
  const TPoolOdds& odds = report.Odds;
  out += "{\n  \"lineup\": " + JsonString(ValidUtf8(report.LineupName)) + ",\n  \"results\": " +
         (report.ResultsName.empty() ? std::string("null") : JsonString(ValidUtf8(report.ResultsName))) +
         ",\n  \"decided_games\": " + Whole(report.DecidedGames) + ",\n  \"scoring\": [" +
         ScoringText(report.Scoring) + "],\n  \"method\": " + JsonString(MethodKey(report)) + ",\n";
  if (Simulated(report))
    out += "  \"tournaments\": " + Whole(odds.Tournaments) + ",\n  \"seed\": " + Whole(odds.Seed) + ",\n";
  out += "  \"entries\": [\n";
  const std::vector<int> order = StandingsOrder(report);
  for (std::size_t place = 0; place < order.size(); ++place) {
    const TPoolStanding& s = odds.Standings[order[place]];
    out += "    {\"entry\": " + JsonString(ValidUtf8(report.EntryNames[order[place]])) + ", \"points\": " +
           Full(s.Points) + ", \"possible\": " + Full(s.Possible) + ", \"expected\": " + Full(s.Expected) +
           ", \"win\": " + Full(s.WinChance) + ", \"method\": " + JsonString(MethodKey(report)) + ", \"win_se\": " + Full(s.WinStandardError) +
           ", \"out\": " + (s.Out ? "true" : "false") + "}" +
           (place + 1 < order.size() ? "," : "") + "\n";
  }
  out += "  ]\n}\n";
}

}  // namespace

std::vector<int> StandingsOrder(const TPoolReport& report) {
  std::vector<int> order;
  for (const TStandingsRow& row : StandingsRows(report.Odds)) order.push_back(row.Entry);
  return order;
}

std::string PoolReportText(const TPoolReport& report, TReportFormat format) {
  return FormattedReport<TPoolReport>(report, format, WriteTable, WriteCsv, WriteJson);
}
