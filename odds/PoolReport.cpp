#include "odds/PoolReport.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "files/CodePage.h"
#include "files/Csv.h"
#include "odds/ReportText.h"
#include "words/Words.h"

namespace {

bool Simulated(const TPoolReport& report) { return report.Odds.Method == TPoolMethod::Simulated; }
const char* MethodKey(const TPoolReport& report) { return Simulated(report) ? "simulated" : "exact"; }

void WriteTable(const TPoolReport& report, std::string& out) {
  const TPoolOdds& odds = report.Odds;
  const std::size_t entries = odds.Standings.size();
  std::string line = "Pool of " + Whole(entries) + (entries == 1 ? " entry" : " entries") + " for " +
                     VisibleText(report.LineupName) + "; ";
  line += report.ResultsName.empty() ? std::string("no results so far")
                                     : Whole(report.DecidedGames) + " of 63 games decided (from " +
                                           VisibleText(report.ResultsName) + ")";
  EndLine(line, out);
  line = "Points per right pick, round by round: " + ScoringText(report.Scoring) + ".";
  EndLine(line, out);
  const std::string games = Whole(odds.UndecidedGames) + (odds.UndecidedGames == 1 ? " game" : " games");
  if (Simulated(report))
    line = "Chances to win simulated: " + Whole(odds.Tournaments) + " tournaments of the " + games +
           " left from seed " + Whole(odds.Seed) + ", with standard errors in percentage points.";
  else
    line = "Chances to win exact, over every outcome of the " + games + " left.";
  EndLine(line, out);
  EndLine(line, out);

  std::vector<std::string> names;
  std::size_t nameWidth = 5;
  for (const std::string& name : report.EntryNames) {
    names.push_back(VisibleText(name));
    nameWidth = std::max(nameWidth, Characters(names.back()));
  }
  constexpr std::size_t kWidth = 10;
  line = "Rank  " + LeftAligned("Entry", nameWidth) + RightAligned("Points", kWidth) +
         RightAligned("Possible", kWidth) + RightAligned("Expected", kWidth) + RightAligned("Win %", kWidth);
  if (Simulated(report)) line += RightAligned("+/-", 8);
  EndLine(line, out);
  const std::vector<int> order = StandingsOrder(report);
  int rank = 0;
  for (std::size_t place = 0; place < order.size(); ++place) {
    const TPoolStanding& s = odds.Standings[order[place]];
    // Entries equal in both keys share a rank.
    if (place == 0 || s.WinChance != odds.Standings[order[place - 1]].WinChance ||
        s.Expected != odds.Standings[order[place - 1]].Expected)
      rank = static_cast<int>(place) + 1;
    line = RightAligned(Whole(rank), 4) + "  " + LeftAligned(names[order[place]], nameWidth) +
           RightAligned(Points(s.Points), kWidth) + RightAligned(Points(s.Possible), kWidth) +
           RightAligned(Points(s.Expected), kWidth) + RightAligned(ChanceText(s.WinChance, Simulated(report) ? 2 : 1), kWidth);
    if (Simulated(report)) line += RightAligned(StandardErrorText(s.WinStandardError), 8);
    if (s.Out) line += "  out";
    EndLine(line, out);
  }
  EndLine(line, out);
  line = Simulated(report) ? "\"out\": cannot catch the leader even with every pick still alive right."
                           : "\"out\": first in no outcome of the games left.";
  EndLine(line, out);
}

void WriteCsv(const TPoolReport& report, std::string& out) {
  out += "entry,points,possible,expected,win,method\n";
  for (const int e : StandingsOrder(report)) {
    const TPoolStanding& s = report.Odds.Standings[e];
    out += CsvField(ValidUtf8(report.EntryNames[e])) + ',' + Full(s.Points) + ',' + Full(s.Possible) + ',' +
           Full(s.Expected) + ',' + Full(s.WinChance) + ',' + MethodKey(report) + '\n';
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
           ", \"win\": " + Full(s.WinChance) + ", \"method\": " + JsonString(MethodKey(report)) + "}" +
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
  std::string out;
  switch (format) {
    case TReportFormat::Table:
      WriteTable(report, out);
      break;
    case TReportFormat::Csv:
      WriteCsv(report, out);
      break;
    case TReportFormat::Json:
      WriteJson(report, out);
      break;
  }
  return out;
}
