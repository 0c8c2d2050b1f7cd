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
#include "words/PoolWords.h"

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
// checked against `lineup`, and as the command leaves out an
// entry's file that cannot be read: it is told in Problems, and the others
// still count. Of two files of the same entry name the later is told.
TEntriesFolder ReadEntriesFolder(const TLineup& lineup, const std::string& folder);


// True when both lists hold the same entries, names and picks, in order.
bool SameEntries(const std::vector<TPoolEntry>& a, const std::vector<TPoolEntry>& b);

// The figures of a bracket to win a pool: "Chance to win a pool of 100 (99
// others picking favourites): 3.3% (± 0.02%); the best bracket for expected
// points: 0.54% (± 0.01%)." and, when nothing beat that bracket, that it is
// the one given.
std::string PoolWinFigures(const TPoolWinResult& result, int poolSize, TFieldKind field,
                           const std::string& sharesFile);
