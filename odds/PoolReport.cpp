#include "odds/PoolReport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "files/CodePage.h"
#include "files/Csv.h"
#include "odds/ReportText.h"
#include "words/Words.h"

namespace {

bool Simulated(const TPoolReport& report) { return report.Odds.Method == TPoolMethod::Simulated; }
const char* MethodKey(const TPoolReport& report) { return Simulated(report) ? "simulated" : "exact"; }

// The sentence that says how the chances to win were worked out.
std::string MethodSentence(const TPoolReport& report) {
  const TPoolOdds& odds = report.Odds;
  const std::string games = Whole(odds.UndecidedGames) + (odds.UndecidedGames == 1 ? " game" : " games");
  if (!Simulated(report) && odds.UndecidedGames == 0) return "Chances to win final: all 63 games decided.";
  if (!Simulated(report)) return "Chances to win exact, over every outcome of the " + games + " left.";
  const std::string played = Whole(odds.Tournaments) + " tournaments of the " + games + " left from seed " +
                             Whole(odds.Seed) + ", with standard errors in percentage points.";
  if (report.SimulationAsked) return "Chances to win simulated: " + played;
  if (odds.SimulationReason == TPoolSimulationReason::TooLong) {
    const double minutes = std::max(1.0, std::ceil(odds.ExactSecondsEstimate / 60));
    return "Chances to win simulated, as going through every outcome would take long (exact would take about " +
           Whole(static_cast<std::uint64_t>(minutes)) + (minutes == 1 ? " minute" : " minutes") +
           "; --exact to wait for it): " + played + " --seed " + Whole(odds.Seed) + " plays the same tournaments again.";
  }
  return "Chances to win simulated, as more than " + Whole(kMostEnumeratedGames) +
         " games are left (too many to go through every outcome): " + played + " --seed " + Whole(odds.Seed) +
         " plays the same tournaments again.";
}

// Points as a table shows them: whole points without decimals.
std::string PointsCell(double points) {
  if (points == std::floor(points) && points < 1e15) return Whole(static_cast<long long>(points));
  return Points(points);
}

// One table column: its title, cells in standings order, and its side.
struct TColumn {
  std::string Title;
  std::vector<std::string> Cells;
  bool Left = false;
};

// The standard errors, in percentage points, to one number of decimals for
// the whole column: two significant digits of the largest.
std::vector<std::string> StandardErrorCells(const TPoolReport& report, const std::vector<int>& order) {
  double largest = 0;
  for (const TPoolStanding& s : report.Odds.Standings) largest = std::max(largest, 100 * s.WinStandardError);
  const int decimals = largest > 0 ? std::clamp(1 - static_cast<int>(std::floor(std::log10(largest))), 2, 6) : 2;
  std::vector<std::string> cells;
  for (const int e : order)
    cells.push_back(NumberText(100 * report.Odds.Standings[e].WinStandardError, std::chars_format::fixed, decimals));
  return cells;
}

std::vector<TColumn> TableColumns(const TPoolReport& report, const std::vector<int>& order) {
  const std::vector<TPoolStanding>& standings = report.Odds.Standings;
  std::vector<TColumn> columns = {{"Rank", {}, false}, {"Entry", {}, true},    {"Points", {}, false},
                                  {"Possible", {}, false}, {"Expected", {}, false}, {"Win %", {}, false}};
  int rank = 0;
  for (std::size_t place = 0; place < order.size(); ++place) {
    const TPoolStanding& s = standings[order[place]];
    // Entries equal in both keys share a rank.
    if (place == 0 || s.WinChance != standings[order[place - 1]].WinChance ||
        s.Expected != standings[order[place - 1]].Expected)
      rank = static_cast<int>(place) + 1;
    const std::string cells[] = {Whole(rank),          VisibleText(report.EntryNames[order[place]]),
                                 PointsCell(s.Points), PointsCell(s.Possible),
                                 Points(s.Expected),   ChanceText(s.WinChance, Simulated(report) ? 2 : 1)};
    for (std::size_t c = 0; c < std::size(cells); ++c) columns[c].Cells.push_back(cells[c]);
  }
  if (Simulated(report)) columns.push_back({"+/-", StandardErrorCells(report, order), false});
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
  line = MethodSentence(report);
  EndLine(line, out);
  EndLine(line, out);

  const std::vector<int> order = StandingsOrder(report);
  const std::vector<TColumn> columns = TableColumns(report, order);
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
  for (std::size_t row = 0; row < order.size(); ++row) {
    for (std::size_t c = 0; c < columns.size(); ++c) line += cell(c, columns[c].Cells[row]);
    if (report.Odds.Standings[order[row]].Out) line += "  out";
    EndLine(line, out);
  }
  EndLine(line, out);
  line = Simulated(report) ? "\"out\": cannot catch the leader even with every pick still alive right."
                           : "\"out\": first in no outcome of the games left.";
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
  const std::vector<TPoolStanding>& standings = report.Odds.Standings;
  std::vector<int> order(standings.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (standings[a].WinChance != standings[b].WinChance) return standings[a].WinChance > standings[b].WinChance;
    return standings[a].Expected > standings[b].Expected;
  });
  return order;
}

std::string PoolReportText(const TPoolReport& report, TReportFormat format) {
  return FormattedReport<TPoolReport>(report, format, WriteTable, WriteCsv, WriteJson);
}
