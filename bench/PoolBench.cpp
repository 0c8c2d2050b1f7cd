// A pool of 100 entries: its exact chances with 20 games undecided on one
// thread and with 24 on two, and its simulation of 1,000,000 tournaments
// from the start beside the simulation of the chances alone of as many.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchLineup.h"
#include "engine/Pool.h"
#include "engine/Simulation.h"

namespace {

constexpr int kEntries = 100;

// A whole bracket, each game's winner picked between the two teams the
// bracket put there by a fixed scatter of `salt`.
TResults ScatteredBracket(unsigned salt) {
  TResults picks;
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) {
      const int a = round == 0 ? 2 * game - 1 : picks.Winner[round - 1][2 * game - 2];
      const int b = round == 0 ? 2 * game : picks.Winner[round - 1][2 * game - 1];
      const unsigned h = (salt * 2654435761u) ^ (static_cast<unsigned>(round * 64 + game) * 40503u);
      picks.Winner[round][game - 1] = ((h >> 7) ^ (h >> 13)) & 1u ? b : a;
    }
  return picks;
}

std::vector<TPoolEntry> BenchEntries() {
  std::vector<TPoolEntry> entries;
  for (unsigned e = 1; e <= kEntries; ++e) entries.push_back({"Entry " + std::to_string(e), ScatteredBracket(e)});
  return entries;
}

// The first round and the first games of the second decided, so that
// `undecided` games are left (16 to 31).
TResults ResultsWithUndecided(int undecided) {
  const TResults played = ScatteredBracket(1000);
  TResults results;
  results.Winner[0] = played.Winner[0];
  for (int game = 1; game <= 31 - undecided; ++game) results.Winner[1][game - 1] = played.Winner[1][game - 1];
  return results;
}

void BM_PoolExact(benchmark::State& state) {
  FillBenchLineup();
  const TTeamRoundTable strengths = ComputeRoundStrengths(Teams);
  const std::vector<TPoolEntry> entries = BenchEntries();
  const TResults results = ResultsWithUndecided(static_cast<int>(state.range(0)));
  TPoolControl control;
  control.Threads = static_cast<unsigned>(state.range(1));
  for (auto _ : state) {
    TPoolOdds odds = ComputePoolOdds(strengths, results, kDoublingScoring, entries, control);
    benchmark::DoNotOptimize(odds);
  }
}
// Arguments: undecided games, threads. Real time is what a user waits; the
// CPU time is that of the whole process.
BENCHMARK(BM_PoolExact)
    ->Args({20, 1})
    ->Args({24, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(1);

constexpr std::uint64_t kTournaments = 1'000'000;

void BM_PoolSimulated(benchmark::State& state) {
  FillBenchLineup();
  const TTeamRoundTable strengths = ComputeRoundStrengths(Teams);
  std::vector<TPoolEntry> entries = BenchEntries();
  entries.resize(static_cast<std::size_t>(state.range(1)));
  TPoolControl control;
  control.Simulate = true;
  control.Tournaments = kTournaments;
  control.Threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    TPoolOdds odds = ComputePoolOdds(strengths, kNoResults, kDoublingScoring, entries, control);
    benchmark::DoNotOptimize(odds);
    ++control.Seed;
  }
}
// Arguments: threads, entries; one entry shows what the games alone cost.
BENCHMARK(BM_PoolSimulated)->Args({1, 100})->Args({2, 100})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The same number of tournaments for the chances alone.
void BM_ChancesSimulated(benchmark::State& state) {
  FillBenchLineup();
  const TPassTable pass = ComputePassThresholds(ComputeRoundStrengths(Teams));
  TSimulationControl control;
  control.Threads = static_cast<unsigned>(state.range(0));
  std::uint32_t seed = 1;
  for (auto _ : state) {
    TSimulationCounts counts = SimulateTournaments(pass, kTournaments, seed++, control);
    benchmark::DoNotOptimize(counts);
  }
}
BENCHMARK(BM_ChancesSimulated)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
