// What tallyforge-odds prints: the chances as a table for people, or as CSV
// or JSON for other programs. Numbers are written the same under every
// locale; names come out as valid UTF-8, in the table with control characters
// shown as U+FFFD.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Odds.h"
#include "engine/Simulation.h"

// The simulation that went with a report, if one was asked for.
struct TSimulationReport {
  TSimulationCounts Counts;
  std::uint32_t Seed = 0;
};

// Everything a report shows. Teams holds the lineup.
struct TOddsReport {
  std::string LineupName;  // the file it was read from, as given
  TTeamRoundTable Exact{};
  std::optional<TSimulationReport> Simulation;
};

enum class TReportFormat { Table, Csv, Json };

std::string ReportText(const TOddsReport& report, TReportFormat format);
