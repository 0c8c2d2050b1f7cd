// Exact odds for a lineup, the exact flag test of a simulated figure, and the
// simulation beside a bare loop of the same draws and game rule. The bare
// loop plays tournament after tournament from where the last one ended; the
// simulation adds each tournament's own start state, the counting and the
// threads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/BenchLineup.h"
#include "engine/Game.h"
#include "engine/Odds.h"
#include "engine/Simulation.h"
#include "engine/Tables.h"

namespace {

void BM_ExactOdds(benchmark::State& state) {
  FillBenchLineup();
  for (auto _ : state) {
    TTeamRoundTable odds = ComputeExactOdds(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams))));
    benchmark::DoNotOptimize(odds);
  }
}
BENCHMARK(BM_ExactOdds)->Unit(benchmark::kMicrosecond);

void BM_ExactOddsGivenResults(benchmark::State& state) {
  FillBenchLineup();
  const TResults results = BenchResults();
  for (auto _ : state) {
    TTeamRoundTable odds = ComputeExactOdds(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams))), results);
    benchmark::DoNotOptimize(odds);
  }
}
BENCHMARK(BM_ExactOddsGivenResults)->Unit(benchmark::kMicrosecond);

// The 384 flag tests of a report, at the largest simulation: counts a few
// standard errors from the exact figures, where the tails take the most terms.
void BM_FlagTests(benchmark::State& state) {
  FillBenchLineup();
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams))));
  const std::uint64_t n = kMostSimulatedTournaments;
  for (auto _ : state) {
    int flagged = 0;
    for (const auto& team : exact)
      for (const double p : team) {
        const double count = p * n + 3 * std::sqrt(p * (1 - p) * n);
        flagged += CompareWithExact(static_cast<std::uint64_t>(count), n, p).Flagged;
      }
    benchmark::DoNotOptimize(flagged);
  }
}
BENCHMARK(BM_FlagTests)->Unit(benchmark::kMillisecond);

constexpr std::uint64_t kTournaments = 100000;

void BM_Simulation(benchmark::State& state) {
  FillBenchLineup();
  const TPassTable pass = ComputePassThresholds(ComputeRoundStrengths(LineupOf(Teams)));
  TSimulationControl control;
  control.Threads = static_cast<unsigned>(state.range(0));
  std::uint32_t seed = 1;
  for (auto _ : state) {
    TSimulationCounts counts = SimulateTournaments(pass, kTournaments, seed++, control);
    benchmark::DoNotOptimize(counts);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kTournaments));
}
// Real time shows what the threads gain; the CPU time of the whole process,
// what the simulation costs beside the bare loop.
BENCHMARK(BM_Simulation)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The floor for the simulation: the 63 games of a tournament in the run's
// order, nothing counted, thresholds ready. Winners go into one small array.
template <typename Game>
void BareTournaments(benchmark::State& state, Game game) {
  FillBenchLineup();
  const TPassTable pass = ComputePassThresholds(ComputeRoundStrengths(LineupOf(Teams)));
  std::uint32_t s = 1;
  std::uint8_t entrants[6][64];
  for (int t = 0; t < 64; ++t) entrants[0][t] = static_cast<std::uint8_t>(t);
  for (auto _ : state) {
    for (std::uint64_t i = 0; i < kTournaments; ++i) {
      for (int region = 0; region < 4; ++region)
        for (int round = 0; round < 4; ++round)
          for (int d = region * (8 >> round); d < (region + 1) * (8 >> round); ++d) {
            const int a = entrants[round][2 * d], b = entrants[round][2 * d + 1];
            entrants[round + 1][d] = static_cast<std::uint8_t>(game(pass[a][round], pass[b][round], s) ? a : b);
          }
      for (int round = 4; round < 6; ++round)
        for (int d = 0; d < (32 >> round); ++d) {
          const int a = entrants[round][2 * d], b = entrants[round][2 * d + 1];
          const bool first = game(pass[a][round], pass[b][round], s);
          if (round < 5) entrants[round + 1][d] = static_cast<std::uint8_t>(first ? a : b);
          benchmark::DoNotOptimize(first);
        }
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kTournaments));
}

void BM_BareLoopBranchless(benchmark::State& state) { BareTournaments(state, FirstTeamWinsGame); }
BENCHMARK(BM_BareLoopBranchless)->Unit(benchmark::kMillisecond);

// The same rule written with ordinary branches on fractions, as PlayGame's
// description reads.
bool BranchyGame(std::uint32_t passA, std::uint32_t passB, std::uint32_t& s) {
  const double pA = passA / 4294967296.0, pB = passB / 4294967296.0;
  const auto draw = [&s] {
    s = NextRandomState(s);
    return s / 4294967296.0;
  };
  for (;;) {
    bool ticketA = false, ticketB = false;
    if (draw() <= pA) ticketA = draw() > pB;
    if (draw() > pA) ticketB = draw() <= pB;
    if (ticketA != ticketB) return ticketA;
  }
}

void BM_BareLoopBranchy(benchmark::State& state) { BareTournaments(state, BranchyGame); }
BENCHMARK(BM_BareLoopBranchy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
