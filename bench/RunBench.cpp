// A whole "Run" of 63 games: on the tables alone, and through the window's
// "Run" button on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QPushButton>
#include <string>

#include "bench/BenchLineup.h"
#include "engine/RandomSource.h"
#include "engine/Tables.h"
#include "ui/Form1.h"
#include "engine/Tournament.h"

namespace {

struct TDiscardedField : TResultField {
  void SetText(std::string_view) override {}
};

void BM_TournamentOnTables(benchmark::State& state) {
  FillBenchLineup();
  TDiscardedField field;
  const TBracketFields fields = EveryGameIn(field);
  RandomState = 1;
  for (auto _ : state) {
    PlayTournament(fields);
    benchmark::DoNotOptimize(Champion);
  }
}
BENCHMARK(BM_TournamentOnTables)->Unit(benchmark::kMicrosecond);

void BM_RunButtonWithWindow(benchmark::State& state) {
  FillBenchLineup();
  TForm1 form;
  auto* run = form.findChild<QPushButton*>("Button2");
  RandomState = 1;
  for (auto _ : state) run->click();
}
BENCHMARK(BM_RunButtonWithWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
