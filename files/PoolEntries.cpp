#include "files/PoolEntries.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <functional>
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
#ifdef _WIN32
  const std::size_t folderEnd = fileName.find_last_of("/\\");
#else
  const std::size_t folderEnd = fileName.find_last_of('/');
#endif
  std::string name = folderEnd == std::string::npos ? fileName : fileName.substr(folderEnd + 1);
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

TPoolEntry ReadEntryFile(const TLineup& lineup, const std::string& fileName) {
  TPoolEntry entry{EntryNameOf(fileName), ReadResultsFile(lineup, fileName)};
  // The file's own checks leave only games left out.
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game)
      if (entry.Picks.Winner[round][game - 1] == 0)
        throw EResultsFileError(fileName, 0,
                                "round " + std::to_string(round + 1) + " game " + std::to_string(game) +
                                    " is not picked: an entry has all 63 games");
  return entry;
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

TPoolEntries ReadPoolEntries(const TLineup& lineup, const std::vector<std::string>& names) {
  TPoolEntries pool;
  std::unordered_map<std::string, std::string> fileOf;  // entry name -> its file
  TSeenFiles seen;
  for (const std::string& name : names) {
    for (const std::string& file : EntryFilesOf(name, &pool.Warnings)) {
      if (SeenBefore(file, seen)) continue;
      TPoolEntry entry;
      try {
        entry = ReadEntryFile(lineup, file);
      } catch (const EInOutError& e) {
        throw EResultsFileError(file, 0, e.Reason);
      }
      const auto [same, added] = fileOf.emplace(entry.Name, file);
      if (!added)
        throw EResultsFileError(file, 0,
                                "an entry named '" + ClippedText(VisibleText(entry.Name)) +
                                    "' is in the pool already, from " + same->second);
      pool.Entries.push_back(std::move(entry));
    }
  }
  return pool;
}
