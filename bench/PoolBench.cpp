// Pools of 100, 200 and 1,000 entries: their exact chances with 20 games
// undecided on one thread and with 24 on two, with scattered entries and
// with entries right so far, alone and with prizes and the rooting guide;
// one entry's paths to first place; and the simulation of
// 1,000,000 tournaments from the start for 100 entries beside the simulation
// of the chances alone of as many.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchLineup.h"
#include "engine/Parallel.h"
#include "engine/Pool.h"
#include "engine/Simulation.h"

namespace {

constexpr int kEntries = 1000;

// A whole bracket, each game's winner picked between the two teams the
// bracket put there by a fixed scatter of `salt`, but where `kept` decided
// the game between them.
TResults ScatteredBracket(unsigned salt, const TResults& kept = kNoResults) {
  TResults picks;
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) {
      const auto [a, b] = Entrants(picks, round, game);
      if (const int winner = kept.Winner[round][game - 1]; winner == a || winner == b) {
        picks.Winner[round][game - 1] = winner;
        continue;
      }
      const unsigned h = (salt * 2654435761u) ^ (static_cast<unsigned>(round * 64 + game) * 40503u);
      picks.Winner[round][game - 1] = ((h >> 7) ^ (h >> 13)) & 1u ? b : a;
    }
  return picks;
}

std::vector<TPoolEntry> BenchEntries(const TResults& kept = kNoResults) {
  std::vector<TPoolEntry> entries;
  for (unsigned e = 1; e <= kEntries; ++e) entries.push_back({"Entry " + std::to_string(e), ScatteredBracket(e, kept)});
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
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
  const TResults results = ResultsWithUndecided(static_cast<int>(state.range(0)));
  std::vector<TPoolEntry> entries = BenchEntries(state.range(3) != 0 ? results : kNoResults);
  entries.resize(static_cast<std::size_t>(state.range(2)));
  TPoolControl control;
  control.Threads = static_cast<unsigned>(state.range(1));
  for (auto _ : state) {
    TPoolOdds odds = ComputePoolOdds(GameRuleChances(strengths), results, kDoublingScoring, entries, control);
    benchmark::DoNotOptimize(odds);
  }
}
// Arguments: undecided games, threads, entries, and whether the entries
// picked every decided game right (1: every entry's picks stay alive, the
// hard case, which kExactSecondsPerOutcomeAndEntry is measured on) or are
// scattered over the whole bracket (0: most picks are dead by now). Real time
// is what a user waits; the CPU time is that of the whole process.
BENCHMARK(BM_PoolExact)
    ->Args({20, 1, 100, 0})
    ->Args({24, 2, 100, 0})
    ->Args({24, 2, 200, 0})
    ->Args({24, 2, 1000, 0})
    ->Args({24, 2, 200, 1})
    ->Args({24, 2, 1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(1);

// A pool as people fill one in: each entry picks each game between the two
// teams it put there, the favourite more often than its chance (with
// p^2 / (p^2 + (1 - p)^2)), by draws of its own, but where `kept` decided
// the game between them. (ScatteredBracket makes only two brackets of any
// number of salts.)
std::vector<TPoolEntry> FavouritesEntries(const TGameChances& chances, int count, const TResults& kept = kNoResults) {
  std::vector<TPoolEntry> entries;
  for (int e = 1; e <= count; ++e) {
    TResults picks;
    std::uint64_t draw = static_cast<std::uint64_t>(e) << 8;
    for (int round = 0; round < kRoundCount; ++round)
      for (int game = 1; game <= GamesIn(round); ++game) {
        const auto [a, b] = Entrants(picks, round, game);
        const double p = chances.Beats(a - 1, b - 1), favoured = p * p / (p * p + (1 - p) * (1 - p));
        const double u = static_cast<double>(SplitMix64(draw++) >> 11) * 0x1p-53;
        const int winner = kept.Winner[round][game - 1];
        picks.Winner[round][game - 1] = winner == a || winner == b ? winner : u < favoured ? a : b;
      }
    entries.push_back({"Entry " + std::to_string(e), picks});
  }
  return entries;
}

// What a pool's exact pass works out besides the standings.
enum TFigures { kStandings = 0, kPrizes = 1, kRooting = 2 };

// The standings of such a pool, with prizes of 60/30/10 and the rooting
// guide as asked, exactly.
void BM_PoolFigures(benchmark::State& state) {
  FillBenchLineup();
  const TGameChances chances = GameRuleChances(ComputeRoundStrengths(LineupOf(Teams)));
  const TResults results = ResultsWithUndecided(static_cast<int>(state.range(0)));
  const std::vector<TPoolEntry> entries =
      FavouritesEntries(chances, static_cast<int>(state.range(2)), state.range(4) != 0 ? results : kNoResults);
  TPoolControl control;
  control.Threads = static_cast<unsigned>(state.range(1));
  control.Exact = true;
  if ((state.range(3) & kPrizes) != 0) control.Payouts = {60, 30, 10};
  control.Rooting = (state.range(3) & kRooting) != 0;
  for (auto _ : state) {
    TPoolOdds odds = ComputePoolOdds(chances, results, kDoublingScoring, entries, control);
    benchmark::DoNotOptimize(odds);
  }
}
// Arguments: undecided games, threads, entries, figures (TFigures), and
// whether the entries picked every decided game right (1: the hard case,
// every pick alive) or as they would (0).
BENCHMARK(BM_PoolFigures)
    ->Args({24, 2, 200, kStandings, 0})
    ->Args({24, 2, 200, kPrizes | kRooting, 0})
    ->Args({24, 2, 1000, kStandings, 0})
    ->Args({24, 2, 1000, kPrizes | kRooting, 0})
    ->Args({24, 2, 200, kStandings, 1})
    ->Args({24, 2, 200, kPrizes | kRooting, 1})
    ->Args({24, 2, 1000, kStandings, 1})
    ->Args({24, 2, 1000, kPrizes | kRooting, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(1);

// The paths to first place of the first entry of such a pool.
void BM_PoolPaths(benchmark::State& state) {
  FillBenchLineup();
  const TGameChances chances = GameRuleChances(ComputeRoundStrengths(LineupOf(Teams)));
  const TResults results = ResultsWithUndecided(static_cast<int>(state.range(0)));
  const std::vector<TPoolEntry> entries =
      FavouritesEntries(chances, static_cast<int>(state.range(2)), state.range(3) != 0 ? results : kNoResults);
  TPoolControl control;
  control.Threads = static_cast<unsigned>(state.range(1));
  for (auto _ : state) {
    TPoolPaths paths = ComputePoolPaths(chances, results, kDoublingScoring, entries, 0, control);
    benchmark::DoNotOptimize(paths);
  }
}
// Arguments: undecided games, threads, entries, picked right so far.
BENCHMARK(BM_PoolPaths)->Args({24, 2, 1000, 0})->Args({24, 2, 1000, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

constexpr std::uint64_t kTournaments = 1'000'000;

void BM_PoolSimulated(benchmark::State& state) {
  FillBenchLineup();
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
  std::vector<TPoolEntry> entries = BenchEntries();
  entries.resize(static_cast<std::size_t>(state.range(1)));
  TPoolControl control;
  control.Simulate = true;
  control.Tournaments = kTournaments;
  control.Threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    TPoolOdds odds = ComputePoolOdds(GameRuleChances(strengths), kNoResults, kDoublingScoring, entries, control);
    benchmark::DoNotOptimize(odds);
    ++control.Seed;
  }
}
// Arguments: threads, entries; one entry shows what the games alone cost.
BENCHMARK(BM_PoolSimulated)->Args({1, 100})->Args({2, 100})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The same number of tournaments for the chances alone.
void BM_ChancesSimulated(benchmark::State& state) {
  FillBenchLineup();
  const TPassTable pass = ComputePassThresholds(ComputeRoundStrengths(LineupOf(Teams)));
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
