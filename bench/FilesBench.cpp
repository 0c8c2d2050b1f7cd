#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Tables.h"
#include "files/BracketText.h"
#include "files/Roster.h"

namespace {

// Runs the file benchmarks in a scratch directory of their own.
struct ScratchDirectory {
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallyforge-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    Path = pattern;
    Old = std::filesystem::current_path();
    std::filesystem::current_path(Path);
    for (int n = 1; n <= kSlotCount; ++n) {
      TTeam& t = *SlotRecord(n);
      t.Name.Assign("Team number " + std::to_string(n));
      t.Rank = n % 16 + 1;
      t.Wins = n % 39 + 1;
      t.Losses = n % 40;
    }
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(Old);
    std::filesystem::remove_all(Path);
  }
  std::filesystem::path Path, Old;
};

void BM_SaveRoster(benchmark::State& state) {
  ScratchDirectory dir;
  for (auto _ : state) SaveLineup();
}
BENCHMARK(BM_SaveRoster)->Unit(benchmark::kMicrosecond);

// The roster has a second link, so each save writes it where it stands.
void BM_SaveRosterInPlace(benchmark::State& state) {
  ScratchDirectory dir;
  SaveLineup();
  std::filesystem::create_hard_link("roster.dat", "second.dat");
  for (auto _ : state) SaveLineup();
}
BENCHMARK(BM_SaveRosterInPlace)->Unit(benchmark::kMicrosecond);

void BM_LoadRoster(benchmark::State& state) {
  ScratchDirectory dir;
  SaveLineup();
  for (auto _ : state) {
    bool ok = false;
    LoadLineup(ok);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_LoadRoster)->Unit(benchmark::kMicrosecond);

void BM_SaveBracketText(benchmark::State& state) {
  ScratchDirectory dir;
  for (auto _ : state) SaveTextData();
}
BENCHMARK(BM_SaveBracketText)->Unit(benchmark::kMicrosecond);

void BM_LoadBracketText(benchmark::State& state) {
  ScratchDirectory dir;
  SaveTextData();
  for (auto _ : state) {
    bool ok = false;
    LoadBracketText(ok);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_LoadBracketText)->Unit(benchmark::kMicrosecond);

}  // namespace
