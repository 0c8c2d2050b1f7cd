// The bracket to win a pool with the default outcome counts, on two threads
// as on the machines it is aimed at, for pools of 100 and 10,000 with one
// and three entries; beside it the expected-points bracket it starts from,
// and one pass of the other entrants' points over an outcome; and the
// search under the scorings that cost it most, at pools of 100 and 1,000.
#include <benchmark/benchmark.h>
#if defined(__unix__)
#include <sys/resource.h>
#endif

#include "bench/BenchLineup.h"
#include "engine/Picks.h"
#include "engine/PoolWin.h"

namespace {

// Arguments: pool size, entries. Counters: the chance to win and the
// expected-points bracket's, measured on outcomes the search never saw.
void BM_PoolWin(benchmark::State& state) {
  FillBenchLineup();
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(strengths));
  TPoolWinRequest request;
  request.PoolSize = static_cast<int>(state.range(0));
  request.Entries = static_cast<int>(state.range(1));
  request.Threads = 2;
  request.Seed = 1;
  TPoolWinResult result;
  for (auto _ : state) result = FindPoolWinningBrackets(GameRuleChances(strengths), exact, kDoublingScoring, kNoResults, request);
  state.counters["win_%"] = 100 * result.Win;
  state.counters["win_se_%"] = 100 * result.WinStandardError;
  state.counters["expected_points_win_%"] = 100 * result.ExpectedPointsWin;
}
BENCHMARK(BM_PoolWin)
    ->Args({100, 1})
    ->Args({10000, 1})
    ->Args({100, 3})
    ->Args({10000, 3})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// The scorings that cost the search most: the doubling one, the largest
// counted exactly (352 units), and ones counted in rounded steps. Run one at
// a time (--benchmark_filter) for peak_MB to be that scoring's own.
const TScoring kCostlyScorings[] = {
    kDoublingScoring,           {0.5, 2, 4, 8, 16, 32},  {1, 2, 4, 8, 16, 33.33},
    {1, 2, 4, 8, 16, 19800},    {100, 1, 1, 1, 1, 1},    {1, 2, 4, 8, 16, 32.1},
};

// Arguments: scoring (index of kCostlyScorings), pool size.
void BM_PoolWinScoring(benchmark::State& state) {
  FillBenchLineup();
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(strengths));
  const TScoring& scoring = kCostlyScorings[state.range(0)];
  TPoolWinRequest request;
  request.PoolSize = static_cast<int>(state.range(1));
  request.Threads = 2;
  request.Seed = 1;
  TPoolWinResult result;
  for (auto _ : state) result = FindPoolWinningBrackets(GameRuleChances(strengths), exact, scoring, kNoResults, request);
  state.counters["units"] = result.Units.Perfect;
  state.counters["win_%"] = 100 * result.Win;
#if defined(__unix__)
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
#endif
}
BENCHMARK(BM_PoolWinScoring)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {100, 1000}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_ExpectedPointsBracket(benchmark::State& state) {
  FillBenchLineup();
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(strengths));
  for (auto _ : state) benchmark::DoNotOptimize(BestPoolBracket(GameRuleChances(strengths), exact));
}
BENCHMARK(BM_ExpectedPointsBracket)->Unit(benchmark::kMicrosecond);

void BM_OtherEntrantPoints(benchmark::State& state) {
  FillBenchLineup();
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(strengths));
  TFieldPicks picks;
  FillFieldPicks(picks, GameRuleChances(strengths), TPoolField{}, kNoResults);
  const TScoreUnits units = ScoreUnitsOf(kDoublingScoring);
  const TResults outcome = DrawOutcome(GameRuleChances(strengths), exact, kNoResults, 1, 0, 0).Winners;
  TPointsScratch scratch;
  for (auto _ : state) benchmark::DoNotOptimize(OtherEntrantPoints(picks, units, outcome, scratch));
}
BENCHMARK(BM_OtherEntrantPoints)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
