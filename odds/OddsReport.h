// What tallyforge-odds prints: the chances, or a bracket to hand in to a
// pool, as a table for people, or as CSV or JSON for other programs. Numbers
// are written the same under every locale, whole whatever their size; names
// come out as valid UTF-8, in the table with control characters shown as
// U+FFFD.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Odds.h"
#include "engine/Picks.h"
#include "engine/Results.h"
#include "engine/Simulation.h"
#include "odds/ReportText.h"

// The simulation that went with a report, if one was asked for.
struct TSimulationReport {
  TSimulationCounts Counts;
  std::uint32_t Seed = 0;
};

// The results so far that a report was given, and the file they came from.
struct TGivenResults {
  std::string FileName;
  TResults Results;
};

// Everything a report shows.
struct TOddsReport {
  std::string LineupName;  // the file it was read from, as given
  TLineup Lineup;
  TTeamRoundTable Exact{};  // given the results, when there are any
  std::optional<TSimulationReport> Simulation;
  // With results, the table says how many games are decided and shows a
  // team's chances as "out" from the round it lost; CSV and JSON add the
  // round each team was knocked out in.
  std::optional<TGivenResults> Given;
};

std::string ReportText(const TOddsReport& report, TReportFormat format);

// The brackets the command picks: the one most likely to come true, the one
// with the most expected points, and the one with the best chance to win a
// pool (odds/PoolWinReport.h).
enum class TBracketKind { Likely, Best, Win };

// Everything a bracket's report shows.
struct TBracketReport {
  std::string LineupName;  // the file it was read from, as given
  TLineup Lineup;
  TBracketKind Kind = TBracketKind::Likely;
  TScoring Scoring = kDoublingScoring;  // the points its expected points are counted in
  TTeamRoundTable Exact{};              // each pick's chance is its chance in here
  TBracketPicks Picks;
  std::optional<TGivenResults> Given;   // the picks keep their decided games
};

// Round by round, each game with its pick and the pick's exact chance to win
// that game, then the bracket's chance of coming true and its expected points.
std::string BracketReportText(const TBracketReport& report, TReportFormat format);
