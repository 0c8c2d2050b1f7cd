// The entries of a pool as files: each entry a results file
// (files/ResultsFile.h) with all 63 games, such as the CSV of a bracket from
// `tallyforge-odds --bracket ... --format csv` or one the readout saves. An
// entry's name is its file's name without folder and extension.
#pragma once

#include <string>
#include <vector>

#include "engine/Pool.h"
#include "files/ResultsFile.h"

// The entry name of a file name: "pool/Alice.csv" is "Alice". Folders end at
// '/' (and at '\' on Windows); the extension is from the last '.' on, unless
// the name would be left empty.
std::string EntryNameOf(const std::string& fileName);

// Reads one entry, checked against `lineup` as ReadResultsFile
// checks a results file (a row that does not parse, a pick for a team not
// picked to get there, a name from another lineup), and then for all 63
// games: a missing game is told as EResultsFileError with line 0 ("round R
// game G is not picked: an entry has all 63 games"). Raises EInOutError when
// the file cannot be read.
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
};

// Every entry of the names given (files or folders, as EntryFilesOf), in
// order; a file reached by two names (a link, a hard link, a folder given
// twice) is one entry. Every fault is an EResultsFileError that names its
// file: a file that cannot be read (line 0, the system's reason), and two
// entries of the same name from different files (the second file, line 0).
TPoolEntries ReadPoolEntries(const TLineup& lineup, const std::vector<std::string>& names);
