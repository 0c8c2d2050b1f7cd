#include "engine/Simulation.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Game.h"
#include "engine/RandomSource.h"

namespace {

constexpr std::uint64_t kStretchLength = (std::uint64_t{1} << 32) / kSimulationStretches;
constexpr std::uint64_t kTournamentsPerReport = 1024;

// The teams of each region's games in a round: 8, 4, 2 and 1 per region.
constexpr int GamesPerRegion(int round) { return 8 >> round; }

void PlayRound(const TPassTable& pass, int round, int firstDest, int games, std::uint32_t& state,
               TTournamentWinners& result) {
  auto& winners = result.Winners[round];
  for (int d = firstDest; d < firstDest + games; ++d) {
    int a = 2 * d, b = 2 * d + 1;  // the entrants' slots - 1
    if (round > 0) {
      const auto& entrants = result.Winners[round - 1];
      a = entrants[a];
      b = entrants[b];
    }
    const bool firstWins = FirstTeamWinsGame(pass[a][round],
                                             pass[b][round], state);
    winners[d] = static_cast<std::uint8_t>(firstWins ? a : b);
  }
}

struct TSharedRun {
  TSharedRun(const TPassTable& pass, std::uint64_t tournaments, std::uint32_t seed,
             const std::atomic<bool>* stop)
      : Pass(pass), Tournaments(tournaments), Seed(seed), Stop(stop) {}

  const TPassTable& Pass;
  std::uint64_t Tournaments;
  std::uint32_t Seed;
  const std::atomic<bool>* Stop;
  std::atomic<int> NextStretch{0};
  std::atomic<std::uint64_t> Played{0};
  std::mutex Lock;
  std::condition_variable Finished;
  unsigned Running = 0;
  TSimulationCounts Total;
};

bool StopAsked(const TSharedRun& run) {
  return run.Stop != nullptr && run.Stop->load(std::memory_order_relaxed);
}

void PlayStretch(TSharedRun& run, int stretch, TSimulationCounts& counts) {
  const auto j = static_cast<std::uint64_t>(stretch);
  const std::uint64_t count = run.Tournaments / kSimulationStretches +
                              (j < run.Tournaments % kSimulationStretches ? 1 : 0);
  std::uint32_t state = RandomStateAfter(run.Seed, j * kStretchLength);
  TTournamentWinners result;
  std::uint64_t unreported = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    PlayTournamentDraws(run.Pass, state, result);
    for (int round = 0; round < kRoundCount; ++round) {
      const auto& winners = result.Winners[round];
      for (int d = 0; d < (kTeamCount >> (round + 1)); ++d)
        ++counts.Won[winners[d]][round];
    }
    ++counts.Played;
    if (++unreported == kTournamentsPerReport) {
      run.Played.fetch_add(unreported, std::memory_order_relaxed);
      unreported = 0;
      if (StopAsked(run)) return;
    }
  }
  run.Played.fetch_add(unreported, std::memory_order_relaxed);
}

void Work(TSharedRun& run) {
  TSimulationCounts counts;
  for (;;) {
    const int stretch = run.NextStretch.fetch_add(1);
    if (stretch >= kSimulationStretches || StopAsked(run)) break;
    PlayStretch(run, stretch, counts);
  }
  std::lock_guard guard(run.Lock);
  run.Total.Played += counts.Played;
  for (std::size_t t = 0; t < counts.Won.size(); ++t)
    for (std::size_t r = 0; r < counts.Won[t].size(); ++r) run.Total.Won[t][r] += counts.Won[t][r];
  --run.Running;
  run.Finished.notify_all();
}

}  // namespace

TPassTable ComputePassThresholds(const TTeamRoundTable& strengths) {
  TPassTable pass{};
  for (std::size_t t = 0; t < strengths.size(); ++t)
    for (std::size_t r = 0; r < strengths[t].size(); ++r) pass[t][r] = PassThreshold(strengths[t][r]);
  return pass;
}

void PlayTournamentDraws(const TPassTable& pass, std::uint32_t& state, TTournamentWinners& result) {
  for (int region = 0; region < 4; ++region)
    for (int round = 0; round < 4; ++round)
      PlayRound(pass, round, region * GamesPerRegion(round), GamesPerRegion(round), state, result);
  PlayRound(pass, 4, 0, 2, state, result);  // South against East, West against Mid West
  PlayRound(pass, 5, 0, 1, state, result);
}

TSimulationCounts SimulateTournaments(const TPassTable& pass, std::uint64_t tournaments,
                                      std::uint32_t seed, const TSimulationControl& control) {
  TSharedRun run(pass, tournaments, seed, control.Stop);
  unsigned threads = control.Threads != 0 ? control.Threads : std::thread::hardware_concurrency();
  threads = std::clamp(threads, 1u, static_cast<unsigned>(kSimulationStretches));
  run.Running = threads;

  std::vector<std::thread> workers;
  workers.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) workers.emplace_back(Work, std::ref(run));
  {
    const auto interval = std::chrono::duration<double>(control.ProgressIntervalSeconds);
    std::unique_lock lock(run.Lock);
    while (!run.Finished.wait_for(lock, interval, [&] { return run.Running == 0; })) {
      if (control.Progress) {
        lock.unlock();
        control.Progress(run.Played.load(std::memory_order_relaxed));
        lock.lock();
      }
    }
  }
  for (auto& worker : workers) worker.join();
  return run.Total;
}

TEstimate CompareWithExact(std::uint64_t count, std::uint64_t played, double exact) {
  TEstimate e;
  if (played == 0) return e;
  const auto n = static_cast<double>(played);
  e.Estimate = static_cast<double>(count) / n;
  e.StandardError = std::sqrt(exact * (1.0 - exact) / n);
  e.Flagged = std::abs(e.Estimate - exact) > kFlagStandardErrors * e.StandardError;
  return e;
}
