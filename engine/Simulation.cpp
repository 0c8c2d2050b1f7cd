#include "engine/Simulation.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/Binomial.h"
#include "engine/Game.h"

namespace {

// Tournament numbers are handed out in chunks of this many: few enough hand-outs
// to cost nothing, small enough for every thread to finish at about the same
// time and for a stop request to be seen quickly.
constexpr std::uint64_t kChunkTournaments = 1024;

unsigned ThreadStartsToFail = 0;

// The teams of each region's games in a round: 8, 4, 2 and 1 per region.
constexpr int GamesPerRegion(int round) { return 8 >> round; }

void PlayRound(const TPassTable& pass, const TResults& results, int round, int firstDest, int games,
               std::uint32_t& state, TTournamentWinners& result) {
  auto& winners = result.Winners[round];
  for (int d = firstDest; d < firstDest + games; ++d) {
    if (const int decided = results.Winner[round][d]; decided != 0) {
      winners[d] = static_cast<std::uint8_t>(decided - 1);  // no draw
      continue;
    }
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
  TSharedRun(const TPassTable& pass, const TResults& results, std::uint64_t tournaments, std::uint32_t seed,
             const std::atomic<bool>* stop)
      : Pass(pass), Results(results), Tournaments(tournaments), Seed(seed), Stop(stop) {}

  const TPassTable& Pass;
  const TResults& Results;
  std::uint64_t Tournaments;
  std::uint32_t Seed;
  const std::atomic<bool>* Stop;
  std::atomic<std::uint64_t> NextChunk{0};
  std::atomic<std::uint64_t> Played{0};
  std::mutex Lock;
  std::condition_variable Finished;
  unsigned Running = 0;
  TSimulationCounts Total;
};

bool StopAsked(const TSharedRun& run) {
  return run.Stop != nullptr && run.Stop->load(std::memory_order_relaxed);
}

void PlayChunk(const TSharedRun& run, std::uint64_t first, std::uint64_t end, TSimulationCounts& counts) {
  TTournamentWinners result;
  for (std::uint64_t i = first; i < end; ++i) {
    std::uint32_t state = TournamentStartState(run.Seed, i);
    PlayTournamentDraws(run.Pass, state, result, run.Results);
    for (int round = 0; round < kRoundCount; ++round) {
      const auto& winners = result.Winners[round];
      for (int d = 0; d < GamesIn(round); ++d) ++counts.Won[winners[d]][round];
    }
  }
  counts.Played += end - first;
}

// Plays chunks until none is left or a stop is asked for, then adds its counts
// to the total. `betweenChunks` runs after each chunk when the calling thread
// plays alone.
void Work(TSharedRun& run, const std::function<void()>& betweenChunks = {}) {
  TSimulationCounts counts;
  for (;;) {
    if (StopAsked(run)) break;
    const std::uint64_t chunk = run.NextChunk.fetch_add(1);
    const std::uint64_t first = chunk * kChunkTournaments;
    if (first >= run.Tournaments) break;
    const std::uint64_t end = std::min(run.Tournaments, first + kChunkTournaments);
    PlayChunk(run, first, end, counts);
    run.Played.fetch_add(end - first, std::memory_order_relaxed);
    if (betweenChunks) betweenChunks();
  }
  std::lock_guard guard(run.Lock);
  run.Total.Played += counts.Played;
  for (std::size_t t = 0; t < counts.Won.size(); ++t)
    for (std::size_t r = 0; r < counts.Won[t].size(); ++r) run.Total.Won[t][r] += counts.Won[t][r];
  --run.Running;
  run.Finished.notify_all();
}

std::thread StartWorker(TSharedRun& run) {
  if (ThreadStartsToFail > 0) {
    --ThreadStartsToFail;
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }
  return std::thread(Work, std::ref(run), std::function<void()>{});
}

}  // namespace

TPassTable ComputePassThresholds(const TTeamRoundTable& strengths) {
  TPassTable pass{};
  for (std::size_t t = 0; t < strengths.size(); ++t)
    for (std::size_t r = 0; r < strengths[t].size(); ++r) pass[t][r] = PassThreshold(strengths[t][r]);
  return pass;
}

void PlayTournamentDraws(const TPassTable& pass, std::uint32_t& state, TTournamentWinners& result,
                         const TResults& results) {
  for (int region = 0; region < 4; ++region)
    for (int round = 0; round < 4; ++round)
      PlayRound(pass, results, round, region * GamesPerRegion(round), GamesPerRegion(round), state, result);
  PlayRound(pass, results, 4, 0, 2, state, result);  // South against East, West against Mid West
  PlayRound(pass, results, 5, 0, 1, state, result);
}

std::uint32_t TournamentStartState(std::uint32_t seed, std::uint64_t number) {
  // splitmix64: the counter advanced by the golden-ratio increment, then its
  // finaliser, whose every output bit depends on every input bit.
  std::uint64_t z = ((std::uint64_t{seed} << 32) + number) + 0x9E3779B97F4A7C15u;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

void FailThreadStartsForTesting(unsigned count) { ThreadStartsToFail = count; }

TSimulationCounts SimulateTournaments(const TPassTable& pass, std::uint64_t tournaments,
                                      std::uint32_t seed, const TSimulationControl& control,
                                      const TResults& results) {
  RequireConsistent(results);
  TSharedRun run(pass, results, tournaments, seed, control.Stop);
  const std::uint64_t chunks = (tournaments + kChunkTournaments - 1) / kChunkTournaments;
  unsigned threads = control.Threads != 0 ? control.Threads : std::thread::hardware_concurrency();
  threads = std::clamp(threads, 1u, kMostSimulationThreads);
  threads = static_cast<unsigned>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(threads, chunks)));

  const auto interval = std::chrono::duration<double>(control.ProgressIntervalSeconds);
  std::vector<std::thread> workers;
  workers.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    {
      std::lock_guard guard(run.Lock);
      ++run.Running;
    }
    try {
      workers.push_back(StartWorker(run));
    } catch (const std::system_error&) {
      // This share goes to the threads that did start.
      std::lock_guard guard(run.Lock);
      --run.Running;
    }
  }

  if (workers.empty()) {
    // No thread could be started: the calling thread plays every chunk and
    // reports progress between them.
    run.Running = 1;
    auto lastReport = std::chrono::steady_clock::now();
    Work(run, [&] {
      const auto now = std::chrono::steady_clock::now();
      if (!control.Progress || now - lastReport < interval) return;
      lastReport = now;
      control.Progress(run.Played.load(std::memory_order_relaxed));
    });
  } else {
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
  run.Total.Threads = workers.empty() ? 1 : static_cast<unsigned>(workers.size());
  return run.Total;
}

TEstimate CompareWithExact(std::uint64_t count, std::uint64_t played, double exact) {
  TEstimate e;
  if (played == 0) return e;
  exact = std::clamp(exact, 0.0, 1.0);  // a sum of products may pass 1 by a rounding
  const auto n = static_cast<double>(played);
  e.Estimate = static_cast<double>(count) / n;
  e.StandardError = std::sqrt(exact * (1.0 - exact) / n);
  // Only the tail on the count's side of the mean can be small: the two add
  // up to more than 1.
  const double tail = static_cast<double>(count) >= exact * n ? BinomialUpperTail(count, played, exact)
                                                               : BinomialLowerTail(count, played, exact);
  e.Flagged = tail < kFlagTailChance;
  return e;
}
