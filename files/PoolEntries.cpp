#include "files/PoolEntries.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/CodePage.h"
#include "files/FileIo.h"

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

TPoolEntry ReadEntryFile(const std::string& fileName) {
  TPoolEntry entry{EntryNameOf(fileName), ReadResultsFile(fileName)};
  // The file's own checks leave only games left out.
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game)
      if (entry.Picks.Winner[round][game - 1] == 0)
        throw EResultsFileError(fileName, 0,
                                "round " + std::to_string(round + 1) + " game " + std::to_string(game) +
                                    " is not picked: an entry has all 63 games");
  return entry;
}

std::vector<std::string> EntryFilesOf(const std::string& name) {
  TFileKind kind = TFileKind::Other;
  int error = 0;
  if (!LookAtFile(name, kind, error) || kind != TFileKind::Directory) return {name};
  std::vector<std::string> files;
  std::error_code failure;
  std::filesystem::directory_iterator item(PathOf(name), failure);
  for (; !failure && item != std::filesystem::directory_iterator(); item.increment(failure)) {
    const std::string itemName = NameOf(item->path().filename());
    if (!IsCsvName(itemName)) continue;
    // Only regular files are a folder's entries: a folder, a link to
    // nothing, a device or a pipe (which would wait for a writer) is none.
    std::error_code unseen;
    if (!item->is_regular_file(unseen)) continue;
    files.push_back(itemName);
  }
  if (failure) throw EResultsFileError(name, 0, "the folder cannot be read: " + failure.message());
  std::sort(files.begin(), files.end());
  if (files.empty()) throw EResultsFileError(name, 0, "a folder with no entries (no file named *.csv)");
  const std::string folderPrefix = !name.empty() && name.back() == '/' ? name : name + '/';
  for (std::string& file : files) file = folderPrefix + file;
  return files;
}

std::vector<TPoolEntry> ReadPoolEntries(const std::vector<std::string>& names) {
  std::vector<TPoolEntry> entries;
  std::vector<std::string> fromFile;
  for (const std::string& name : names) {
    for (const std::string& file : EntryFilesOf(name)) {
      TPoolEntry entry;
      try {
        entry = ReadEntryFile(file);
      } catch (const EInOutError& e) {
        throw EResultsFileError(file, 0, e.Reason);
      }
      const auto same = std::find_if(entries.begin(), entries.end(),
                                     [&](const TPoolEntry& other) { return other.Name == entry.Name; });
      if (same != entries.end())
        throw EResultsFileError(file, 0,
                                "an entry named '" + VisibleText(entry.Name) + "' is in the pool already, from " +
                                    fromFile[static_cast<std::size_t>(same - entries.begin())]);
      entries.push_back(std::move(entry));
      fromFile.push_back(file);
    }
  }
  return entries;
}
