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
  std::vector<double> Payouts;          // the prizes of the places, when given
  TLineup Lineup;                       // for the teams' names
  std::vector<std::string> EntryNames;  // in the order of Odds.Standings
  bool SimulationAsked = false;         // --simulate given; else simulated only for the games left
  TPoolOdds Odds;
};

// The entries' places in the standings: by chance to win, then expected
// points, highest first; entries equal in both keep their order.
std::vector<int> StandingsOrder(const TPoolReport& report);

// Table: one row per entry in standings order (rank, entry, points, points
// still possible, expected points, chance to win in percent with its standard
// error when simulated, the expected prize with its standard error when
// there are payouts, "out" when it cannot win), each column as wide as its
// widest figure; a simulation is told with its seed, and why the pool was
// simulated. CSV: the columns entry,points,possible,expected,win,method,
// win_se,out, every figure unrounded, win and its standard error (0 when
// exact) as fractions, out 1 or 0; with payouts prize, and prize_se when
// simulated. JSON: the same fields per entry, with the payouts and the
// tournaments and seed of a simulation.
std::string PoolReportText(const TPoolReport& report, TReportFormat format);

// The rooting guide of the report's Odds. Table: for each entry in standings
// order, the games whose two teams are known, the one that moves its chance
// most first (RootingSentence). CSV: entry,round,game,slot,name,chance,win_if
// (and win_if_se when simulated) for each entry, undecided game and team that
// can still win it, in standings, round, game and slot order (rounds 1-6);
// a win_if a simulation could not tell is empty. JSON: those rows as objects
// under "rooting", with what the standings' JSON says of the pool first
// (a win_if not told is null).
std::string PoolRootingReportText(const TPoolReport& report, TReportFormat format);

// One entry's paths to first place.
struct TPoolPathsReport {
  std::string LineupName;
  std::string ResultsName;
  TLineup Lineup;
  TResults Results;
  std::string EntryName;
  TPoolPaths Paths;
};
// Table: the chance to finish first, the results needed and the likeliest
// outcome round by round, in words. JSON: {"entry", "first", "needs":
// [{"round", "game", "slot", "name"}], "likeliest": {"chance", "games":
// [...]}}, likeliest null when it cannot finish first. CSV: a line per game
// left of the likeliest outcome, entry,first,likeliest,round,game,slot,name,
// needed (1 for a result needed), or a single line with first 0 when there
// is none.
std::string PoolPathsReportText(const TPoolPathsReport& report, TReportFormat format);
