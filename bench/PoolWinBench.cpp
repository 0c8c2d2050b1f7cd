// The bracket to win a pool with the default outcome counts, on two threads
// as on the machines it is aimed at, for pools of 100 and 10,000 with one
// and three entries; beside it the expected-points bracket it starts from,
// and one pass of the other entrants' points over an outcome.
#include <benchmark/benchmark.h>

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
  for (auto _ : state) benchmark::DoNotOptimize(OtherEntrantPoints(picks, units, outcome));
}
BENCHMARK(BM_OtherEntrantPoints)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
