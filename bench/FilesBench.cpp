#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Tables.h"
#include "engine/Odds.h"
#include "files/BracketText.h"
#include "files/ForecastFile.h"
#include "files/Lineup.h"
#include "files/Roster.h"

namespace {

// Runs the file benchmarks in a scratch directory of their own.
struct ScratchDirectory {
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallyforge-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    Path = pattern;
    Old = std::filesystem::current_path();
    std::filesystem::current_path(Path);
    for (int n = 1; n <= kSlotCount; ++n) {
      TTeam& t = *SlotRecord(n);
      t.Name.Assign("Team number " + std::to_string(n));
      t.Rank = n % 16 + 1;
      t.Wins = n % 39 + 1;
      t.Losses = n % 40;
    }
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(Old);
    std::filesystem::remove_all(Path);
  }
  std::filesystem::path Path, Old;
};

void BM_SaveRoster(benchmark::State& state) {
  ScratchDirectory dir;
  for (auto _ : state) SaveLineup();
}
BENCHMARK(BM_SaveRoster)->Unit(benchmark::kMicrosecond);

// The roster has a second link, so each save writes it where it stands.
void BM_SaveRosterInPlace(benchmark::State& state) {
  ScratchDirectory dir;
  SaveLineup();
  std::filesystem::create_hard_link("roster.dat", "second.dat");
  for (auto _ : state) SaveLineup();
}
BENCHMARK(BM_SaveRosterInPlace)->Unit(benchmark::kMicrosecond);

void BM_LoadRoster(benchmark::State& state) {
  ScratchDirectory dir;
  SaveLineup();
  for (auto _ : state) {
    bool ok = false;
    LoadLineup(ok);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_LoadRoster)->Unit(benchmark::kMicrosecond);

void BM_SaveBracketText(benchmark::State& state) {
  ScratchDirectory dir;
  for (auto _ : state) SaveTextData();
}
BENCHMARK(BM_SaveBracketText)->Unit(benchmark::kMicrosecond);

void BM_LoadBracketText(benchmark::State& state) {
  ScratchDirectory dir;
  SaveTextData();
  for (auto _ : state) {
    bool ok = false;
    LoadBracketText(ok);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_LoadBracketText)->Unit(benchmark::kMicrosecond);

// Reading a forecast of round chances and fitting its ratings: the sample
// lineup's own exact chances, as the odds command's CSV prints them (not a
// table that ratings make, so the fit is as close as it gets), and the
// chances ratings made (reproduced).
std::string RoundForecastText(const TLineup& lineup, const TTeamRoundTable& rounds) {
  std::string text = "slot,name,second_round,third_round,regional_final,final_four,final,champion\n";
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    text += std::to_string(slot) + "," + CsvField(CsvSlotName(lineup, slot));
    for (const double chance : rounds[slot - 1]) {
      char number[40];
      std::snprintf(number, sizeof number, ",%.17g", chance);
      text += number;
    }
    text += "\n";
  }
  return text;
}

void BM_ReadRoundForecast(benchmark::State& state) {
  const TLineup lineup = ReadLineupFile(TALLYFORGE_SAMPLE_LINEUP).Lineup;
  TTeamRoundTable rounds = ComputeExactOdds(QuestionOf(lineup).Chances);
  if (state.range(0) == 1) {
    // The chances ratings made: the fit's own model.
    TTeamNumbers ratings{};
    for (int t = 0; t < kTeamCount; ++t) ratings[t] = 2.0 - 0.25 * ((t % 16) + (t * 7) % 5);
    rounds = ComputeExactOdds(RatingChances(ratings));
  }
  const std::string text = RoundForecastText(lineup, rounds);
  TForecast forecast;
  for (auto _ : state) forecast = ParseForecastText(lineup, text, "forecast.csv");
  state.counters["iterations"] = forecast.Fit.Iterations;
  state.counters["largest_difference_points"] = 100 * forecast.Fit.LargestDifference;
}
BENCHMARK(BM_ReadRoundForecast)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
