// Any bytes as the text of a forecast file, against a lineup of fixed names.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/ForecastFile.h"

namespace {

TLineup FuzzLineup() {
  TLineup lineup;
  for (int n = 1; n <= kTeamCount; ++n) lineup.Teams[n - 1].Name = "T" + std::to_string(n);
  lineup.Teams[6].Name = "A,\"b\"\xE9";  // a name CSV must quote, in the code page
  return lineup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TLineup lineup = FuzzLineup();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TForecast forecast;
  try {
    forecast = ParseForecastText(lineup, text, "forecast.csv");
  } catch (const EForecastFileError& e) {
    if (e.Line < 0 || e.Reason.empty()) std::abort();
    return 0;
  }
  // What is taken is a chance for every game.
  for (int a = 0; a < kTeamCount; ++a)
    for (int b = 0; b < kTeamCount; ++b)
      if (a != b && !(forecast.Chances.Beats(a, b) >= 0 && forecast.Chances.Beats(a, b) <= 1)) std::abort();
  if (forecast.Kind == TForecastKind::Rounds && !std::isfinite(forecast.Fit.LargestDifference)) std::abort();
  return 0;
}
