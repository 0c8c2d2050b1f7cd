// What tallyforge-odds prints: the chances as a table for people, or as CSV
// or JSON for other programs.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "engine/Odds.h"
#include "engine/Simulation.h"

// The simulation that went with a report, if one was asked for.
struct TSimulationReport {
  TSimulationCounts Counts;
  std::uint32_t Seed = 0;
  unsigned Threads = 0;
};

// Everything a report shows. Teams holds the lineup.
struct TOddsReport {
  std::string LineupName;  // the file it was read from, as given
  TTeamRoundTable Exact{};
  std::optional<TSimulationReport> Simulation;
};

enum class TReportFormat { Table, Csv, Json };

// The names of the rounds, for headers: what a team has done when it wins
// the game of that round.
extern const char* const kRoundTitles[kRoundCount];  // "2nd round" ... "Champion"
extern const char* const kRoundKeys[kRoundCount];    // "second_round" ... "champion"
// The region of a slot: "South", "East", "West" or "Mid West".
const char* RegionOfSlot(int slot);

// The slot (1-64) with the highest chance to be champion; the lowest slot on a tie.
int LikelyChampion(const TTeamRoundTable& exact);

void WriteReport(const TOddsReport& report, TReportFormat format, std::ostream& out);
