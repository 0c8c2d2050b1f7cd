#include "odds/OddsReport.h"

#include <cstdio>

#include "chart/Labels.h"
#include "files/CodePage.h"

namespace {

constexpr int kNameWidth = 18;

std::string Format(const char* pattern, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return std::string(width - std::min(width, text.size()), ' ') + text;
}

// Every digit a double needs to read back as itself.
std::string Full(double value) { return Format("%.17g", value); }

std::string NameOf(int slot) { return CodePageToUtf8(Teams[slot].Name.View()); }

// The name padded to the name column, counting characters, not bytes.
std::string PaddedName(int slot) {
  const std::string_view bytes = Teams[slot].Name.View();
  return CodePageToUtf8(bytes) + std::string(static_cast<std::size_t>(kNameWidth) -
                                                 std::min<std::size_t>(bytes.size(), kNameWidth), ' ');
}

TEstimate EstimateOf(const TOddsReport& report, int t, int round) {
  const TSimulationCounts& counts = report.Simulation->Counts;
  return CompareWithExact(counts.Won[t][round], counts.Played, report.Exact[t][round]);
}

int FlaggedCount(const TOddsReport& report) {
  int flagged = 0;
  for (int t = 0; t < kTeamCount; ++t)
    for (int round = 0; round < kRoundCount; ++round) flagged += EstimateOf(report, t, round).Flagged;
  return flagged;
}

void WriteTable(const TOddsReport& report, std::ostream& out) {
  const int champion = LikelyChampion(report.Exact);
  out << "Likely champion: " << NameOf(champion) << " (" << RegionOfSlot(champion) << ", slot "
      << champion << ") " << Format("%.1f", 100 * report.Exact[champion - 1][5]) << "%\n";
  out << "Chances in percent to reach each round, from " << report.LineupName << "\n";
  for (int r = 0; r < 4; ++r) {
    out << "\n" << RegionOfSlot(16 * r + 1) << "\n";
    out << "Slot  Name" << std::string(kNameWidth - 4, ' ') << " Rank Wins Loss";
    for (const char* title : kRoundTitles) out << ' ' << RightAligned(title, 10);
    out << "\n";
    for (int slot = 16 * r + 1; slot <= 16 * r + 16; ++slot) {
      const TTeam& team = Teams[slot];
      out << RightAligned(std::to_string(slot), 4) << "  " << PaddedName(slot);
      for (const std::int32_t number : {team.Rank, team.Wins, team.Losses})
        out << ' ' << RightAligned(std::to_string(number), 4);
      for (int round = 0; round < kRoundCount; ++round)
        out << Format(" %10.1f", 100 * report.Exact[slot - 1][round]);
      out << "\n";
      if (!report.Simulation) continue;
      out << std::string(6 + kNameWidth, ' ') << "   simulated  ";
      for (int round = 0; round < kRoundCount; ++round) {
        const TEstimate e = EstimateOf(report, slot - 1, round);
        out << Format(" %9.2f", 100 * e.Estimate) << (e.Flagged ? '!' : ' ');
      }
      out << "\n" << std::string(6 + kNameWidth, ' ') << "   std. error ";
      for (int round = 0; round < kRoundCount; ++round)
        out << Format(" %9.2f ", 100 * EstimateOf(report, slot - 1, round).StandardError);
      out << "\n";
    }
  }
  if (report.Simulation) {
    const TSimulationReport& sim = *report.Simulation;
    const int flagged = FlaggedCount(report);
    out << "\nSimulated " << sim.Counts.Played << " tournaments from seed " << sim.Seed << " on "
        << sim.Threads << (sim.Threads == 1 ? " thread" : " threads") << ". ";
    if (flagged == 0)
      out << "Every figure lies within " << kFlagStandardErrors
          << " standard errors of the exact one.\n";
    else
      out << flagged << (flagged == 1 ? " figure lies" : " figures lie") << " more than "
          << kFlagStandardErrors << " standard errors from the exact one (marked !).\n";
  }
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

void WriteCsv(const TOddsReport& report, std::ostream& out) {
  out << "slot,region,name,rank,wins,losses";
  for (const char* key : kRoundKeys) out << ',' << key;
  if (report.Simulation) {
    for (const char* prefix : {"simulated_", "standard_error_", "flagged_"})
      for (const char* key : kRoundKeys) out << ',' << prefix << key;
  }
  out << "\n";
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    const TTeam& team = Teams[slot];
    out << slot << ',' << CsvField(RegionOfSlot(slot)) << ',' << CsvField(NameOf(slot)) << ','
        << team.Rank << ',' << team.Wins << ',' << team.Losses;
    for (int round = 0; round < kRoundCount; ++round) out << ',' << Full(report.Exact[slot - 1][round]);
    if (report.Simulation) {
      for (int round = 0; round < kRoundCount; ++round) out << ',' << Full(EstimateOf(report, slot - 1, round).Estimate);
      for (int round = 0; round < kRoundCount; ++round) out << ',' << Full(EstimateOf(report, slot - 1, round).StandardError);
      for (int round = 0; round < kRoundCount; ++round) out << ',' << (EstimateOf(report, slot - 1, round).Flagged ? 1 : 0);
    }
    out << "\n";
  }
}

std::string JsonString(const std::string& utf8) {
  std::string s = "\"";
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += c;
    } else if (u < 0x20 || u == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", u);
      s += escape;
    } else {
      s += c;
    }
  }
  return s + "\"";
}

template <typename Value>
void WriteJsonArray(std::ostream& out, const char* key, Value value) {
  out << ", " << JsonString(key) << ": [";
  for (int round = 0; round < kRoundCount; ++round) out << (round ? ", " : "") << value(round);
  out << "]";
}

void WriteJson(const TOddsReport& report, std::ostream& out) {
  out << "{\n  \"lineup\": " << JsonString(report.LineupName) << ",\n  \"rounds\": [";
  for (int round = 0; round < kRoundCount; ++round) out << (round ? ", " : "") << JsonString(kRoundKeys[round]);
  out << "],\n  \"likely_champion\": " << LikelyChampion(report.Exact) << ",\n";
  if (report.Simulation) {
    const TSimulationReport& sim = *report.Simulation;
    out << "  \"simulation\": {\"tournaments\": " << sim.Counts.Played << ", \"seed\": " << sim.Seed
        << ", \"threads\": " << sim.Threads << ", \"flag_standard_errors\": " << kFlagStandardErrors
        << ", \"flagged\": " << FlaggedCount(report) << "},\n";
  }
  out << "  \"teams\": [\n";
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    const TTeam& team = Teams[slot];
    const int t = slot - 1;
    out << "    {\"slot\": " << slot << ", \"region\": " << JsonString(RegionOfSlot(slot))
        << ", \"name\": " << JsonString(NameOf(slot)) << ", \"rank\": " << team.Rank
        << ", \"wins\": " << team.Wins << ", \"losses\": " << team.Losses;
    WriteJsonArray(out, "exact", [&](int round) { return Full(report.Exact[t][round]); });
    if (report.Simulation) {
      WriteJsonArray(out, "simulated", [&](int round) { return Full(EstimateOf(report, t, round).Estimate); });
      WriteJsonArray(out, "standard_error",
                     [&](int round) { return Full(EstimateOf(report, t, round).StandardError); });
      WriteJsonArray(out, "flagged", [&](int round) {
        return std::string(EstimateOf(report, t, round).Flagged ? "true" : "false");
      });
    }
    out << "}" << (slot < kTeamCount ? "," : "") << "\n";
  }
  out << "  ]\n}\n";
}

}  // namespace

void WriteReport(const TOddsReport& report, TReportFormat format, std::ostream& out) {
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
}
