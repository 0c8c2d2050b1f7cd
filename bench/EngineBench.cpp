/*
 * Times the win chance over varied records, and a game between teams that differ only in rank, 8
 * against 9.
 */
#include <benchmark/benchmark.h>

#include "engine/Game.h"
#include "engine/RandomSource.h"
#include "engine/Strength.h"
#include "engine/Tables.h"

namespace {

void BM_WinProbability(benchmark::State& state) {
  std::int32_t rank = 1, wins = 1, losses = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(WinProbability(rank, wins, losses));
    rank = rank % 16 + 1;
    wins = wins % 44 + 1;
    // Steps of 7 reach all 40 loss counts, since 7 and 40 share no factor: 0, 7, ... 35, 2.
    losses = (losses + 7) % 40;
  }
}
BENCHMARK(BM_WinProbability);

void BM_PlayGameTypicalTeams(benchmark::State& state) {
  TeamA = TTeam{};
  TeamA.Rank = 8;
  TeamA.Wins = 20;
  TeamA.Losses = 10;
  TeamB = TeamA;
  TeamB.Rank = 9;
  // The fixed state starts every run alike.
  RandomState = 1;
  for (auto _ : state) {
    std::int32_t a = 1, b = 2;
    PlayGame(a, b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_PlayGameTypicalTeams);

}  // namespace
