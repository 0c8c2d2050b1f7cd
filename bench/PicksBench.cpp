// Both picks for a pool from a lineup's strength numbers and exact odds, and
// the whole way from Teams to both picks.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Odds.h"
#include "engine/Picks.h"
#include "engine/Tables.h"

namespace {

void FillLineup() {
  for (int n = 1; n <= 64; ++n) {
    Teams[n] = TTeam{};
    Teams[n].Name.Assign("Team " + std::to_string(n));
    Teams[n].Rank = (n - 1) % 16 + 1;
    Teams[n].Wins = 10 + n % 25;
    Teams[n].Losses = n % 12;
  }
}

void BM_BothPicks(benchmark::State& state) {
  FillLineup();
  const TTeamRoundTable strengths = ComputeRoundStrengths(Teams);
  const TTeamRoundTable exact = ComputeExactOdds(strengths);
  for (auto _ : state) {
    TBracketPicks likely = MostLikelyBracket(strengths, exact);
    TBracketPicks best = BestPoolBracket(strengths, exact);
    benchmark::DoNotOptimize(likely);
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_BothPicks)->Unit(benchmark::kMicrosecond);

void BM_MostLikelyBracket(benchmark::State& state) {
  FillLineup();
  const TTeamRoundTable strengths = ComputeRoundStrengths(Teams);
  const TTeamRoundTable exact = ComputeExactOdds(strengths);
  for (auto _ : state) {
    TBracketPicks likely = MostLikelyBracket(strengths, exact);
    benchmark::DoNotOptimize(likely);
  }
}
BENCHMARK(BM_MostLikelyBracket)->Unit(benchmark::kMicrosecond);

void BM_BestPoolBracket(benchmark::State& state) {
  FillLineup();
  const TTeamRoundTable strengths = ComputeRoundStrengths(Teams);
  const TTeamRoundTable exact = ComputeExactOdds(strengths);
  for (auto _ : state) {
    TBracketPicks best = BestPoolBracket(strengths, exact);
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_BestPoolBracket)->Unit(benchmark::kMicrosecond);

// What the readout works out when it opens: strengths, exact odds, both picks.
void BM_LineupToBothPicks(benchmark::State& state) {
  FillLineup();
  for (auto _ : state) {
    const TTeamRoundTable strengths = ComputeRoundStrengths(Teams);
    const TTeamRoundTable exact = ComputeExactOdds(strengths);
    TBracketPicks likely = MostLikelyBracket(strengths, exact);
    TBracketPicks best = BestPoolBracket(strengths, exact);
    benchmark::DoNotOptimize(likely);
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_LineupToBothPicks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
