// What `tallyforge-odds --pool` prints: the standings of a pool, as a table
// for people or as CSV or JSON for other programs. Figures are written the
// same under every locale; names come out as valid UTF-8, in the table with
// control characters shown as U+FFFD.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Pool.h"
#include "odds/ReportText.h"

struct TPoolReport {
  std::string LineupName;   // the file it was read from, as given
  std::string ResultsName;  // the results file, "" when none was given
  int DecidedGames = 0;
  TScoring Scoring = kDoublingScoring;
  std::vector<std::string> EntryNames;  // in the order of Odds.Standings
  bool SimulationAsked = false;         // --simulate given; else simulated only for the games left
  TPoolOdds Odds;
};

// The entries' places in the standings: by chance to win, then expected
// points, highest first; entries equal in both keep their order.
std::vector<int> StandingsOrder(const TPoolReport& report);

// Table: one row per entry in standings order (rank, entry, points, points
// still possible, expected points, chance to win in percent with its standard
// error when simulated, "out" when it cannot win), each column as wide as
// its widest figure; a simulation is told with its seed, and why the pool
// was simulated. CSV: the columns entry,points,possible,expected,win,method,
// win_se,out, every figure unrounded, win and its standard error (0 when
// exact) as fractions, out 1 or 0. JSON: the same fields per entry, with the
// tournaments and seed of a simulation.
std::string PoolReportText(const TPoolReport& report, TReportFormat format);
