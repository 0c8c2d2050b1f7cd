/*
 * Reads a folder's entry files into a list with the reasons for what was left out, compares two
 * such lists, and joins the sentences on a bracket to win a pool. A folder that is absent or
 * cannot be listed gives a reason in the result, not an exception. No state is kept between calls.
 */
#include "ui/PoolReadout.h"

#include <algorithm>

#include "files/CodePage.h"
#include "files/PoolEntries.h"
#include "words/Words.h"

TEntriesFolder ReadEntriesFolder(const TLineup& lineup, const std::string& folder) {
  TEntriesFolder read;
  TFileKind kind = TFileKind::Other;
  int error = 0;
  if (!LookAtFile(folder, kind, error) || kind != TFileKind::Directory) {
    read.Why = "there is no folder \"" + VisibleText(folder) + "\"";
    return read;
  }
  std::vector<std::string> files;
  try {
    files = EntryFilesOf(folder, &read.Problems);
  } catch (const EResultsFileError& e) {
    read.Why = VisibleText(e.what());
    return read;
  }
  // Set before the files are read, so a folder whose files are all left out still counts as found,
  // with no entries.
  read.Found = true;
  TPoolEntries pool = ReadEntryFiles(lineup, files, TUnreadableEntries::LeaveOut);
  read.Entries = std::move(pool.Entries);
  for (const std::string& problem : pool.LeftOut) read.Problems.push_back(VisibleText(problem));
  return read;
}


bool SameEntries(const std::vector<TPoolEntry>& a, const std::vector<TPoolEntry>& b) {
  // Given both ends, lists of different lengths are unequal and neither is read past its end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TPoolEntry& x, const TPoolEntry& y) {
    return x.Name == y.Name && x.Picks == y.Picks;
  });
}

std::string PoolWinFigures(const TPoolWinResult& result, int poolSize, TFieldKind field,
                           const std::string& sharesFile) {
  std::string figures = PoolWinChanceSentence(result, poolSize, field, sharesFile);
  if (result.ExpectedPointsGiven) figures += " " + ExpectedPointsGivenSentence(result.Entries.size());
  if (const std::string rounded = RoundedPointsSentence(result.Units); !rounded.empty()) figures += " " + rounded;
  // In a label that wraps, a "±" and its figure never part at a line's end.
  const std::string apart = "\u00b1 ", together = "\u00b1\u00a0";
  // In UTF-8 the match takes 3 bytes and its replacement 4: after one at 10 the search resumes at
  // 14.
  for (std::size_t at = 0; (at = figures.find(apart, at)) != std::string::npos; at += together.size())
    figures.replace(at, apart.size(), together);
  return figures;
}
