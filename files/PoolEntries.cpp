#include "files/PoolEntries.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "files/CodePage.h"
#include "files/FileIo.h"
#include "files/FileSystem.h"

namespace {

// UTF-8 names to and from the library's paths, which take the system's own
// code page on Windows when given plain chars.
std::filesystem::path PathOf(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string NameOf(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

bool IsCsvName(const std::string& name) {
  if (name.size() <= 4) return false;
  std::string ending = name.substr(name.size() - 4);
  for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ending == ".csv";
}

}  // namespace

std::string EntryNameOf(const std::string& fileName) {
  const std::size_t folderEnd = FolderEnd(fileName);
  std::string name = folderEnd == std::string::npos ? fileName : fileName.substr(folderEnd + 1);
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

namespace {

// The column that numbers a file's entries: "entry", after the results
// file's own four; nullopt in a file of one entry.
std::optional<std::size_t> EntryColumnOf(const TCsvRow& header) {
  for (std::size_t column = 4; column < header.Fields.size(); ++column)
    if (header.Fields[column] == "entry") return column;
  return std::nullopt;
}

// The picks of an entry, once its file's own checks are passed: all 63
// games, or the first left out told. `which` says which entry of its file,
// "" when it is the file's only one.
TPoolEntry CompleteEntry(std::string name, const TResults& picks, const std::string& fileName,
                         const std::string& which) {
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game)
      if (picks.Winner[round][game - 1] == 0)
        throw EResultsFileError(fileName, 0,
                                which + "round " + std::to_string(round + 1) + " game " + std::to_string(game) +
                                    " is not picked: an entry has all 63 games");
  return {std::move(name), picks};
}

}  // namespace

std::vector<TPoolEntry> ReadEntriesOfFile(const TLineup& lineup, const std::string& fileName) {
  std::vector<TCsvRow> rows = ResultsFileRows(ReadResultsFileText(fileName), fileName);
  const std::optional<std::size_t> column = EntryColumnOf(rows.front());
  rows.erase(rows.begin());  // the header
  const std::string name = EntryNameOf(fileName);
  if (!column) return {CompleteEntry(name, ResultsOfRows(lineup, rows, fileName), fileName, "")};
  // The rows of each entry, in the order the entries first come.
  std::vector<std::string> numbers;
  std::vector<std::vector<TCsvRow>> rowsOf;
  for (TCsvRow& row : rows) {
    if (std::all_of(row.Fields.begin(), row.Fields.end(), [](const std::string& f) { return f.empty(); })) continue;
    const std::string number = *column < row.Fields.size() ? row.Fields[*column] : "";
    if (number.empty())
      throw EResultsFileError(fileName, row.Line,
                              "no entry given: in a file of several entries, the column entry says whose each "
                              "row is");
    const auto k = static_cast<std::size_t>(std::find(numbers.begin(), numbers.end(), number) - numbers.begin());
    if (k == numbers.size()) {
      numbers.push_back(number);
      rowsOf.emplace_back();
    }
    rowsOf[k].push_back(std::move(row));
  }
  std::vector<TPoolEntry> entries;
  for (std::size_t k = 0; k < numbers.size(); ++k)
    entries.push_back(CompleteEntry(name + "#" + numbers[k], ResultsOfRows(lineup, rowsOf[k], fileName), fileName,
                                    "entry " + ClippedText(VisibleText(numbers[k])) + ": "));
  // Only the header: no entry at all, told as a file of one is.
  if (entries.empty()) entries.push_back(CompleteEntry(name, TResults{}, fileName, ""));
  return entries;
}

TPoolEntry ReadEntryFile(const TLineup& lineup, const std::string& fileName) {
  std::vector<TPoolEntry> entries = ReadEntriesOfFile(lineup, fileName);
  if (entries.size() != 1)
    throw EResultsFileError(fileName, 0,
                            std::to_string(entries.size()) +
                                " entries in one file (its column entry numbers them), where one is asked for");
  return std::move(entries.front());
}

std::vector<std::string> EntryFilesOf(const std::string& name, std::vector<std::string>* warnings) {
  TFileKind kind = TFileKind::Other;
  int error = 0;
  if (!LookAtFile(name, kind, error) || kind != TFileKind::Directory) return {name};
  const std::string folderPrefix = !name.empty() && name.back() == '/' ? name : name + '/';
  std::vector<std::string> files;
  std::error_code failure;
  std::filesystem::directory_iterator item(PathOf(name), failure);
  for (; !failure && item != std::filesystem::directory_iterator(); item.increment(failure)) {
    const std::string itemName = NameOf(item->path().filename());
    // A hidden file (such as the "._name.csv" some systems leave beside a
    // copied file) is no entry.
    if (!IsCsvName(itemName) || itemName.front() == '.') continue;
    // Only regular files are a folder's entries: a folder, a device or a pipe
    // (which would wait for a writer) is none; a link that leads nowhere is
    // told, as it was likely meant to be one.
    std::error_code unseen;
    if (item->is_regular_file(unseen)) {
      files.push_back(itemName);
    } else if (warnings != nullptr && item->is_symlink(unseen) && !item->exists(unseen)) {
      warnings->push_back(folderPrefix + itemName + ": a link that leads nowhere, so no entry");
    }
  }
  if (failure) throw EResultsFileError(name, 0, "the folder cannot be read: " + failure.message());
  std::sort(files.begin(), files.end());
  if (files.empty()) throw EResultsFileError(name, 0, "a folder with no entries (no file named *.csv)");
  for (std::string& file : files) file = folderPrefix + file;
  if (warnings != nullptr) std::sort(warnings->begin(), warnings->end());
  return files;
}

namespace {

// The files already read, by what tells a file from another, so that one
// reached by two names is one entry; a file that cannot be looked at is
// read all the same, and fails there.
struct TIdentityHash {
  std::size_t operator()(const TFileIdentity& id) const {
    return std::hash<unsigned long long>()(id.Index * 0x9E3779B97F4A7C15ull ^ id.Volume);
  }
};
using TSeenFiles = std::unordered_set<TFileIdentity, TIdentityHash>;

bool SeenBefore(const std::string& file, TSeenFiles& seen) {
  TFileIdentity identity;
  int error = 0;
  return IdentifyFile(file, identity, error) && !seen.insert(identity).second;
}

}  // namespace

TPoolEntries ReadEntryFiles(const TLineup& lineup, const std::vector<std::string>& files,
                            TUnreadableEntries unreadable) {
  TPoolEntries pool;
  std::unordered_map<std::string, std::string> fileOf;  // entry name -> its file
  TSeenFiles seen;
  for (const std::string& file : files) {
    if (SeenBefore(file, seen)) continue;
    try {
      std::vector<TPoolEntry> entries;
      try {
        entries = ReadEntriesOfFile(lineup, file);
      } catch (const EInOutError& e) {
        throw EResultsFileError(file, 0, e.Reason);
      }
      for (const TPoolEntry& entry : entries)
        if (const auto same = fileOf.find(entry.Name); same != fileOf.end())
          throw EResultsFileError(file, 0,
                                  "an entry named '" + ClippedText(VisibleText(entry.Name)) +
                                      "' is in the pool already, from " + same->second);
      for (TPoolEntry& entry : entries) {
        fileOf.emplace(entry.Name, file);
        pool.Entries.push_back(std::move(entry));
      }
    } catch (const EResultsFileError& e) {
      if (unreadable == TUnreadableEntries::Refuse) throw;
      pool.LeftOut.push_back(e.what());
    }
  }
  return pool;
}

TPoolEntries ReadPoolEntries(const TLineup& lineup, const std::vector<std::string>& names,
                             TUnreadableEntries unreadable) {
  std::vector<std::string> files, warnings, leftOut;
  for (const std::string& name : names) {
    try {
      for (std::string& file : EntryFilesOf(name, &warnings)) files.push_back(std::move(file));
    } catch (const EResultsFileError& e) {
      if (unreadable == TUnreadableEntries::Refuse) throw;
      leftOut.push_back(e.what());
    }
  }
  TPoolEntries pool = ReadEntryFiles(lineup, files, unreadable);
  pool.Warnings = std::move(warnings);
  pool.LeftOut.insert(pool.LeftOut.begin(), leftOut.begin(), leftOut.end());
  return pool;
}
