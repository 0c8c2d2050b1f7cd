// What the readout shows of pools, without the window: the entries of a
// folder, read one by one so that an entry that cannot be read is told and
// the others still count; the standings in the order and words of the
// command's pool report; and the figures of the bracket to win a pool. The
// Pool page and the third pick (ui/PoolPage.h, ui/PoolWinPick.h) draw it; no
// Qt here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Pool.h"
#include "engine/PoolWin.h"
#include "files/ResultsFile.h"  // kEntriesFolderName

// The seeds of the readout's simulations and searches: the same figures for
// the same lineup and results, and the command repeats them with --seed.
inline constexpr std::uint32_t kReadoutPoolSeed = 1;

// The entries of a folder as read.
struct TEntriesFolder {
  bool Found = false;  // the folder is there and holds entry files
  std::string Why;     // when not found: why, in a sentence's clause
  std::vector<TPoolEntry> Entries;
  // Each entry that could not be read, "FILE:LINE: REASON" (or "FILE:
  // REASON"), and what else was noticed, in file order.
  std::vector<std::string> Problems;
};

// Reads every entry file of `folder` (UTF-8) as the command's --pool does,
// checked against the lineup in Teams, but an entry that cannot be read is
// told in Problems and left out: the others still count. Of two files of the
// same entry name the later is told.
TEntriesFolder ReadEntriesFolder(const std::string& folder);

// A whole bracket given as results (a pool's entry) as the picks a run plays.
TBracketPicks PicksOfResults(const TResults& bracket);

// True when both lists hold the same entries, names and picks, in order.
bool SameEntries(const std::vector<TPoolEntry>& a, const std::vector<TPoolEntry>& b);

// One row of the standings table, in standings order.
struct TStandingsRow {
  int Rank = 0;
  int Entry = 0;  // index into the entries and TPoolOdds::Standings
};

// By chance to win, then expected points, highest first; entries equal in
// both share a rank and keep their order, as in the command's pool report.
std::vector<TStandingsRow> StandingsRows(const TPoolOdds& odds);

// Points as the table shows them: whole points without decimals, else two.
std::string PointsText(double points);
// A chance to win as the table shows it: one decimal when exact, two when
// simulated.
std::string WinText(const TPoolOdds& odds, double chance);
// The standard errors of a simulated pool, in percentage points, with one
// number of decimals for the whole column: two significant digits of the
// largest. Empty when exact.
std::vector<std::string> StandardErrorTexts(const TPoolOdds& odds);

// How the chances to win were worked out, in a sentence: exact over every
// outcome, or simulated with how many tournaments, from which seed, and why.
std::string PoolMethodSentence(const TPoolOdds& odds);

// How the other entrants of a pool pick, as the third pick says it: "99
// others picking favourites", "... like the chances", "... as FILE says".
std::string OthersText(int poolSize, TFieldKind field, const std::string& sharesFile);

// The figures of a bracket to win a pool: "Chance to win a pool of 100 (99
// others picking favourites): 3.3% (± 0.02%); the best bracket for expected
// points: 0.54% (± 0.01%)." and, when nothing beat that bracket, that it is
// the one given.
std::string PoolWinFigures(const TPoolWinResult& result, int poolSize, TFieldKind field,
                           const std::string& sharesFile);
