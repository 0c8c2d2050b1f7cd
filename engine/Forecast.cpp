#include "engine/Forecast.h"

#include <stdexcept>

// The forecasts' chances are not worked out in this build: each refuses, so
// that the rest of the program builds and runs on the lineup's numbers.
namespace {
[[noreturn]] void NoForecasts() { throw std::logic_error("this build works out no forecast's chances"); }
}  // namespace

TGameChances StrengthForecastChances(const TTeamNumbers&) { NoForecasts(); }
TGameChances PairForecastChances(const TPairTable&) { NoForecasts(); }
TGameChances RatingChances(const TTeamNumbers&) { NoForecasts(); }
TRoundFit FitRoundChances(const TTeamRoundTable&) { NoForecasts(); }
