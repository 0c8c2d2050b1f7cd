// The entries of a pool as files: each entry a results file
// (files/ResultsFile.h) with all 63 games, such as the CSV of a bracket from
// `tallyforge-odds --bracket ... --format csv` or one the readout saves. An
// entry's name is its file's name without folder and extension.
//
// A file may hold several entries, as `--bracket win --entries K --format
// csv` writes them: a column named "entry" after the results file's four
// gives each row its entry ("1" to "K"), and the entry of value V in file
// me.csv is named "me#V". Its entries come in the order their first rows do.
#pragma once

#include <string>
#include <vector>

#include "engine/Pool.h"
#include "files/ResultsFile.h"

// The entry name of a file name: "pool/Alice.csv" is "Alice". Folders end at
// '/' (and at '\' on Windows); the extension is from the last '.' on, unless
// the name would be left empty.
std::string EntryNameOf(const std::string& fileName);

// Reads the entries of one file, each checked against `lineup` as
// ReadResultsFile checks a results file (a row that does not parse, a pick
// for a team not picked to get there, a name from another lineup), and then
// for all 63 games: a missing game is told as EResultsFileError with line 0
// ("round R game G is not picked: an entry has all 63 games", after "entry V:
// " in a file of several). A row of a file of several whose entry is left
// empty is told at its line. Raises EInOutError when the file cannot be read.
std::vector<TPoolEntry> ReadEntriesOfFile(const TLineup& lineup, const std::string& fileName);

// The one entry of a file, as ReadEntriesOfFile reads it; a file of several
// entries is refused (EResultsFileError, line 0).
TPoolEntry ReadEntryFile(const TLineup& lineup, const std::string& fileName);

// The entry files `name` stands for: itself, or when it is a folder, the
// files in it whose names end in ".csv" (in any case) and do not start with
// "." (hidden files), in the byte order of their names, each as folder + '/'
// + name. Names are UTF-8 on every system. A link in the folder that leads
// nowhere is no entry: it is told in `warnings` ("FILE: reason"), when given.
// Raises EResultsFileError (line 0) for a folder with no such file or one
// that cannot be read.
std::vector<std::string> EntryFilesOf(const std::string& name, std::vector<std::string>* warnings = nullptr);

// A pool's entries as read, and what was noticed on the way.
struct TPoolEntries {
  std::vector<TPoolEntry> Entries;
  std::vector<std::string> Warnings;  // "FILE: reason" each
  // With TUnreadableEntries::LeaveOut, each name or file left out and why,
  // as the message of its EResultsFileError ("FILE:LINE: reason").
  std::vector<std::string> LeftOut;
};

// What a fault of one entry's file does: refuse the whole pool, or leave the
// file out (told in LeftOut) and read the others, as the readout does.
enum class TUnreadableEntries { Refuse, LeaveOut };

// Every entry of the files given, in order; a file reached by two names (a
// link, a hard link) is one entry. Every fault is an EResultsFileError that
// names its file: a file that cannot be read (line 0, the system's reason) or
// whose entries fail ReadEntriesOfFile, and an entry whose name an entry of
// another file bears already (the later file, line 0). A file with a fault
// is left out whole.
TPoolEntries ReadEntryFiles(const TLineup& lineup, const std::vector<std::string>& files,
                            TUnreadableEntries unreadable = TUnreadableEntries::Refuse);

// Every entry of the names given (files or folders, as EntryFilesOf), in
// order, read as ReadEntryFiles reads them; a folder given twice is read
// once. A name that gives no entry file (a folder without entries, one that
// cannot be read) is an EResultsFileError too.
TPoolEntries ReadPoolEntries(const TLineup& lineup, const std::vector<std::string>& names,
                             TUnreadableEntries unreadable = TUnreadableEntries::Refuse);
