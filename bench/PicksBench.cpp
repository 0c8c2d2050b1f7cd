// Both picks for a pool from a lineup's strength numbers and exact odds, each
// alone, and the whole way from Teams to both picks.
#include <benchmark/benchmark.h>

#include "bench/BenchLineup.h"
#include "engine/Odds.h"
#include "engine/Picks.h"
#include "engine/Tables.h"

namespace {

// With kGiven, given 48 decided games (BenchResults).
template <bool kLikely, bool kBest, bool kGiven = false>
void BM_Picks(benchmark::State& state) {
  FillBenchLineup();
  const TResults results = kGiven ? BenchResults() : kNoResults;
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(strengths), results);
  for (auto _ : state) {
    if constexpr (kLikely) benchmark::DoNotOptimize(MostLikelyBracket(GameRuleChances(strengths), exact, kDoublingScoring, results));
    if constexpr (kBest) benchmark::DoNotOptimize(BestPoolBracket(GameRuleChances(strengths), exact, kDoublingScoring, results));
  }
}
BENCHMARK(BM_Picks<true, true>)->Name("BM_BothPicks")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Picks<true, false>)->Name("BM_MostLikelyBracket")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Picks<false, true>)->Name("BM_BestPoolBracket")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Picks<true, true, true>)->Name("BM_BothPicksGivenResults")->Unit(benchmark::kMicrosecond);

// What the readout works out when it opens: strengths, exact odds, both picks.
void BM_LineupToBothPicks(benchmark::State& state) {
  FillBenchLineup();
  for (auto _ : state) {
    const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
    const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(strengths));
    benchmark::DoNotOptimize(MostLikelyBracket(GameRuleChances(strengths), exact));
    benchmark::DoNotOptimize(BestPoolBracket(GameRuleChances(strengths), exact));
  }
}
BENCHMARK(BM_LineupToBothPicks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
