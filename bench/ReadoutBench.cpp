// What the captionless button costs: the click as it was (two strength
// numbers), the first click that makes and shows the readout window, and a
// click with the readout open, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchLineup.h"
#include "engine/Strength.h"
#include "engine/Tables.h"
#include "ui/Form1.h"
#include "ui/Readout.h"

namespace {

// The click without a readout: the two strength numbers alone.
void BM_StrengthNumbersOnly(benchmark::State& state) {
  FillBenchLineup();
  for (auto _ : state) {
    TeamA = Teams[1];
    TeamB = Teams[15];
    benchmark::DoNotOptimize(WinProbability(TeamA.Rank, TeamA.Wins, TeamA.Losses));
    benchmark::DoNotOptimize(WinProbability(TeamB.Rank, TeamB.Wins, TeamB.Losses));
  }
}
BENCHMARK(BM_StrengthNumbersOnly)->Unit(benchmark::kMicrosecond);

// The first click of a session: the readout is made, filled and shown.
void BM_FirstClickOpensTheReadout(benchmark::State& state) {
  FillBenchLineup();
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<TForm1>();
    form->show();
    QApplication::processEvents();
    auto* button = form->findChild<QPushButton*>("Button4");
    state.ResumeTiming();
    button->click();
    state.PauseTiming();
    form.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstClickOpensTheReadout)->Unit(benchmark::kMillisecond)->Iterations(30);

// Every later click: the readout worked out anew and brought forward.
void BM_ClickWithTheReadoutOpen(benchmark::State& state) {
  FillBenchLineup();
  TForm1 form;
  form.show();
  auto* button = form.findChild<QPushButton*>("Button4");
  button->click();
  QApplication::processEvents();
  for (auto _ : state) button->click();
}
BENCHMARK(BM_ClickWithTheReadoutOpen)->Unit(benchmark::kMillisecond);

// A result chosen, then another in its place: the chances and picks worked
// out again, and with a file that keeps the results (state.range(0) == 1),
// that file saved as a lineup is (synced to the disk) after each choice.
void BM_ResultChosen(benchmark::State& state) {
  FillBenchLineup();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tallyforge-readout-bench";
  std::filesystem::create_directories(folder);
  TReadout readout(state.range(0) == 1 ? (folder / "results.csv").string() : std::string());
  readout.SetLineup(LineupOf(Teams));
  int slot = 1;
  for (auto _ : state) {
    readout.Choose(0, 1, slot);
    slot = 3 - slot;
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ResultChosen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
