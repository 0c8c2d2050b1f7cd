// The readout's pool question kept with the tournament folder, in pool.ini:
//
//   [General]
//   pool-size=100
//   field=favourites
//   shares=entries/shares.csv
//   payout=60,30,10
//
// one `key=value` line each, as the command's options name them (--pool-size,
// --field, --payout; a shares file by its name from the folder), UTF-8. Lines of other
// keys, sections and blank lines are passed over, so that a hand edit or a
// later version's keys do no harm.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

inline constexpr const char* kPoolSettingsFileName = "pool.ini";
inline constexpr std::size_t kLargestPoolSettingsFile = 1 << 16;

struct TPoolSettings {
  std::optional<int> PoolSize;  // as written, when it is a whole number
  std::string Field;            // "" when none
  std::string Shares;           // "" when none
  std::string Payout;           // the Pool page's prizes as typed; "" when none
};

// The settings in `fileName`; none (every member empty) when it is missing,
// not a regular file, larger than kLargestPoolSettingsFile or unreadable:
// the readout then starts as it always did.
TPoolSettings ReadPoolSettings(const std::string& fileName);

// Saves them as the lineup files are saved (a failure never costs the old
// file). Raises EInOutError.
void SavePoolSettings(const std::string& fileName, const TPoolSettings& settings);
