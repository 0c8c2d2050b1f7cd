// Reading a pool's folder of entries: every file read and checked, the
// checks for one file under two names and for two entries of one name.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/PoolEntries.h"

namespace {

// A scratch folder "pool" of `count` entries, each the same whole bracket
// (the first team of every game wins it) under its own name.
struct ScratchPool {
  explicit ScratchPool(int count) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallyforge-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    Path = pattern;
    Old = std::filesystem::current_path();
    std::filesystem::current_path(Path);
    for (int n = 1; n <= kTeamCount; ++n) Teams[n].Name.Assign("Team " + std::to_string(n));
    TResults bracket;
    for (int round = 0; round < kRoundCount; ++round)
      for (int game = 1; game <= GamesIn(round); ++game) bracket.Winner[round][game - 1] = FirstSlotOf(round, game);
    std::filesystem::create_directory("pool");
    SaveResultsFile(LineupOf(Teams), "pool/entry-0.csv", bracket);
    // Copies are quicker to make than saves, and read the same.
    for (int n = 1; n < count; ++n)
      std::filesystem::copy_file("pool/entry-0.csv", "pool/entry-" + std::to_string(n) + ".csv");
  }
  ~ScratchPool() {
    std::filesystem::current_path(Old);
    std::filesystem::remove_all(Path);
  }
  std::filesystem::path Path, Old;
};

void BM_ReadPoolFolder(benchmark::State& state) {
  const ScratchPool pool(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReadPoolEntries(LineupOf(Teams), {"pool"}).Entries.size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadPoolFolder)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
