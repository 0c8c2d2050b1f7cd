// A user's own forecast: ratings fitted to round chances, on a table no
// ratings make (the bench lineup's own model) and on one that ratings made;
// and a simulation under chances of every pair (one draw a game) beside one
// under the lineup's strength numbers (the run's draws).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "bench/BenchLineup.h"
#include "engine/Forecast.h"
#include "engine/Odds.h"
#include "engine/Picks.h"
#include "engine/Simulation.h"

namespace {

TGameChances LineupChances() {
  FillBenchLineup();
  return GameRuleChances(ComputeRoundStrengths(LineupOf(Teams)));
}

void Fit(benchmark::State& state, const TTeamRoundTable& rounds) {
  TRoundFit fit;
  for (auto _ : state) {
    fit = FitRoundChances(rounds);
    benchmark::DoNotOptimize(fit);
  }
  state.counters["iterations"] = fit.Iterations;
  state.counters["largest_difference"] = fit.LargestDifference;
}

void BM_FitLineupOdds(benchmark::State& state) { Fit(state, ComputeExactOdds(LineupChances())); }
BENCHMARK(BM_FitLineupOdds)->Unit(benchmark::kMillisecond);

TTeamRoundTable RatingsOdds(double range) {
  std::mt19937_64 random(2026);
  TTeamNumbers logRatings{};
  for (double& r : logRatings) r = range * (2 * std::ldexp(static_cast<double>(random() >> 11), -53) - 1);
  return ComputeExactOdds(RatingChances(logRatings));
}

// Log-ratings spread evenly within +-range (within 30, many games are as
// good as certain). The first guess already makes such a table.
void BM_FitRatingsOdds(benchmark::State& state) { Fit(state, RatingsOdds(static_cast<double>(state.range(0)))); }
BENCHMARK(BM_FitRatingsOdds)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond);

// The same chances rounded to a tenth of a percent, as a published table
// shows them: no ratings make those.
void BM_FitRoundedRatingsOdds(benchmark::State& state) {
  TTeamRoundTable rounds = RatingsOdds(3);
  for (auto& team : rounds)
    for (double& p : team) p = std::round(p * 1000) / 1000;
  Fit(state, rounds);
}
BENCHMARK(BM_FitRoundedRatingsOdds)->Unit(benchmark::kMillisecond);

constexpr std::uint64_t kTournaments = 100000;

void Simulate(benchmark::State& state, const TGameChances& chances) {
  TSimulationControl control;
  control.Threads = 1;
  std::uint32_t seed = 1;
  for (auto _ : state) {
    TSimulationCounts counts = SimulateTournaments(chances, kTournaments, seed++, control);
    benchmark::DoNotOptimize(counts);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kTournaments));
}

void BM_SimulationStrengthChances(benchmark::State& state) { Simulate(state, LineupChances()); }
BENCHMARK(BM_SimulationStrengthChances)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The same games' chances, without the strength numbers.
void BM_SimulationPairChances(benchmark::State& state) {
  const TGameChances lineup = LineupChances();
  TPairTable beats{};
  for (int a = 0; a < kTeamCount; ++a)
    for (int b = a + 1; b < kTeamCount; ++b) beats[a][b] = lineup.Beats(a, b);
  Simulate(state, PairForecastChances(beats));
}
BENCHMARK(BM_SimulationPairChances)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Every figure asks the same table of game chances whatever made it: the
// exact chances and the best bracket under the lineup's numbers (0) and under
// fitted ratings (1) cost the same.
TGameChances ChancesOfKind(int kind) {
  const TGameChances lineup = LineupChances();
  return kind == 0 ? lineup : RatingChances(FitRoundChances(ComputeExactOdds(lineup)).LogRatings);
}

void BM_ExactOddsUnder(benchmark::State& state) {
  const TGameChances chances = ChancesOfKind(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ComputeExactOdds(chances));
}
BENCHMARK(BM_ExactOddsUnder)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BestBracketUnder(benchmark::State& state) {
  const TGameChances chances = ChancesOfKind(static_cast<int>(state.range(0)));
  const TTeamRoundTable exact = ComputeExactOdds(chances);
  for (auto _ : state) benchmark::DoNotOptimize(BestPoolBracket(chances, exact));
}
BENCHMARK(BM_BestBracketUnder)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
