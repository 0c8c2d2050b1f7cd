// A lineup file read by name, as the odds command reads one: brackets.txt's
// text format, or roster.dat's records when the name ends in ".dat"; and the
// choice between the two in the working directory when no name is given.
#pragma once

#include <optional>
#include <string>

#include "engine/Errors.h"
#include "files/ResultsFile.h"  // TPipes

// A file that is no lineup, for a reason of the program's own (a device, a
// folder, a file of another kind). The message is "FILE: REASON".
class ELineupFileError : public EProgramError {
 public:
  ELineupFileError(const std::string& fileName, const std::string& reason, bool resultsFile = false);
  std::string FileName;
  std::string Reason;
  // A results file (or a pool's entry) where a lineup was expected: told by
  // its header.
  bool ResultsFile = false;
};

// True when `name` ends in ".dat" (in any case): a roster of records.
bool IsRosterName(const std::string& name);

// A lineup as read from its file: the 64 teams (empty slots for those the
// file did not hold) and how many of them the file held.
struct TLineupRead {
  TLineup Lineup;
  int TeamsRead = 0;
};

// Reads lineup file `fileName` into Teams with the program's own readers and
// returns the lineup read. Only a regular file or (with
// TPipes::Read) a pipe holds a lineup: a device such as /dev/zero could be
// read without end, and a pipe read unasked would wait for a writer.
// A file that starts with the results file's header (a results file or a
// pool's entry, given in place of a lineup) is refused unread. Raises
// EInOutError when it cannot be read (its Reason for the message),
// ELineupFileError when it is no lineup.
TLineupRead ReadLineupFile(const std::string& fileName, TPipes pipes = TPipes::Read);

// The lineup read when none is named: brackets.txt or roster.dat in the
// working directory, and with both there the one changed last (the window's
// Save writes roster.dat, "Save text data" brackets.txt, so the command reads
// what the window last wrote); a tie keeps brackets.txt.
struct TDefaultLineup {
  std::string FileName;
  std::string Why;  // with both there, why this one; "" with one alone
};
// nullopt when neither is there.
std::optional<TDefaultLineup> ChooseDefaultLineup();
