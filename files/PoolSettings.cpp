/*
 * Turns key=value text into a settings struct and back. Reading goes through the same
 * open-and-check step and size-capped read as results files, and whatever stops it yields default
 * settings instead of an error. Writing builds the whole text first, then hands it to a
 * replacement file that is committed last.
 */
#include "files/PoolSettings.h"

#include <charconv>

#include "files/FileIo.h"
#include "files/ResultsFile.h"

namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

TPoolSettings ReadPoolSettings(const std::string& fileName) {
  TPoolSettings settings;
  std::optional<std::string> text;
  try {
    // A folder, pipe or device raises EInOutError here, so it ends in the same catch as a missing
    // file.
    TFileHandle file = OpenInputFile(fileName, TPipes::Refuse, [](const std::string& name, TFileKind kind) {
      if (kind != TFileKind::Regular) throw EInOutError(EInOutError::kNotARegularFile, name);
    });
    text = ReadAtMost(file, kLargestPoolSettingsFile);
  } catch (const EInOutError&) {
    return settings;
  }
  if (!text) return settings;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = Trimmed(rest.substr(0, end));
    // Without a final line end, the last line leaves rest empty, which ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Only the first '=' splits, so a value may hold others. A repeated key overwrites the earlier
    // one.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, equals)), value = Trimmed(line.substr(equals + 1));
    if (key == "pool-size") {
      int size = 0;
      const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), size);
      // The number must fill the value: "100" is taken, while "100x" stops early and leaves
      // PoolSize as it was.
      if (error == std::errc() && at == value.data() + value.size()) settings.PoolSize = size;
    } else if (key == "field") {
      settings.Field = value;
    } else if (key == "shares") {
      settings.Shares = value;
    } else if (key == "payout") {
      settings.Payout = value;
    }
  }
  return settings;
}

void SavePoolSettings(const std::string& fileName, const TPoolSettings& settings) {
  std::string text = "[General]\n";
  if (settings.PoolSize) text += "pool-size=" + std::to_string(*settings.PoolSize) + "\n";
  if (!settings.Field.empty()) text += "field=" + settings.Field + "\n";
  if (!settings.Shares.empty()) text += "shares=" + settings.Shares + "\n";
  if (!settings.Payout.empty()) text += "payout=" + settings.Payout + "\n";
  TReplacementFile file(fileName);
  file.Write(text.data(), text.size());
  file.Commit();
}
