#include "engine/Simulation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Binomial.h"
#include "engine/Game.h"
#include "engine/Parallel.h"

namespace {

// Tournament numbers are handed out in chunks of this many: few enough hand-outs
// to cost nothing, small enough for every thread to finish at about the same
// time and for a stop request to be seen quickly.
constexpr std::uint64_t kChunkTournaments = 1024;

// The teams of each region's games in a round: 8, 4, 2 and 1 per region.
constexpr int GamesPerRegion(int round) { return 8 >> round; }

// How a game is decided, chosen once per simulation so that the loop over the
// games holds no test of it: the run's own draws from the round's pass
// thresholds, or one draw against the game's threshold.
struct TRunDraws {
  const TPassTable& Pass;
  bool operator()(int round, int a, int b, std::uint32_t& state) const {
    return FirstTeamWinsGame(Pass[a][round], Pass[b][round], state);
  }
};
struct TOneDraws {
  const TOneDrawTable& Below;
  bool operator()(int, int a, int b, std::uint32_t& state) const { return FirstTeamWinsOneDraw(Below[a][b], state); }
};

template <typename TDecide>
void PlayRound(const TDecide& decide, const TResults& results, int round, int firstDest, int games,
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
    winners[d] = static_cast<std::uint8_t>(decide(round, a, b, state) ? a : b);
  }
}

template <typename TDecide>
void PlayDraws(const TDecide& decide, std::uint32_t& state, TTournamentWinners& result, const TResults& results) {
  for (int region = 0; region < 4; ++region)
    for (int round = 0; round < 4; ++round)
      PlayRound(decide, results, round, region * GamesPerRegion(round), GamesPerRegion(round), state, result);
  PlayRound(decide, results, 4, 0, 2, state, result);  // South against East, West against Mid West
  PlayRound(decide, results, 5, 0, 1, state, result);
}

// Plays tournaments first to end - 1 from `seed` and counts their winners.
template <typename TDecide>
void PlayChunk(const TDecide& decide, const TResults& results, std::uint32_t seed, std::uint64_t first,
               std::uint64_t end, TSimulationCounts& counts) {
  TTournamentWinners result;
  for (std::uint64_t i = first; i < end; ++i) {
    std::uint32_t state = TournamentStartState(seed, i);
    PlayDraws(decide, state, result, results);
    for (int round = 0; round < kRoundCount; ++round) {
      const auto& winners = result.Winners[round];
      for (int d = 0; d < GamesIn(round); ++d) ++counts.Won[winners[d]][round];
    }
  }
  counts.Played += end - first;
}

template <typename TDecide>
TSimulationCounts SimulateWith(const TDecide& decide, std::uint64_t tournaments, std::uint32_t seed,
                           const TSimulationControl& control, const TResults& results) {
  RequireConsistent(results);
  const std::uint64_t chunks = (tournaments + kChunkTournaments - 1) / kChunkTournaments;
  const TPartsControl parts =
      MakePartsControl(control.Threads, control.Stop, control.ProgressIntervalSeconds, control.Progress);
  std::vector<TSimulationCounts> workerCounts(ThreadsFor(control.Threads, chunks));
  const unsigned threads = RunParts(chunks, parts, [&](unsigned worker, std::uint64_t chunk) {
    const std::uint64_t first = chunk * kChunkTournaments;
    const std::uint64_t end = std::min(tournaments, first + kChunkTournaments);
    PlayChunk(decide, results, seed, first, end, workerCounts[worker]);
    return end - first;
  });
  TSimulationCounts total;
  for (const TSimulationCounts& counts : workerCounts) {
    total.Played += counts.Played;
    for (std::size_t t = 0; t < counts.Won.size(); ++t)
      for (std::size_t r = 0; r < counts.Won[t].size(); ++r) total.Won[t][r] += counts.Won[t][r];
  }
  total.Threads = threads;
  return total;
}

}  // namespace

TPassTable ComputePassThresholds(const TTeamRoundTable& strengths) {
  TPassTable pass{};
  for (std::size_t t = 0; t < strengths.size(); ++t)
    for (std::size_t r = 0; r < strengths[t].size(); ++r) pass[t][r] = PassThreshold(strengths[t][r]);
  return pass;
}

std::uint64_t OneDrawThreshold(double p) {
  constexpr double kTwoTo32 = 4294967296.0;
  if (!(p > 0)) return 0;
  if (p >= 1) return std::uint64_t{1} << 32;
  return static_cast<std::uint64_t>(std::llround(p * kTwoTo32));  // p * 2^32 is exact
}

TGameDraws::TGameDraws(const TGameChances& chances) {
  if (const TTeamRoundTable* strengths = chances.Strengths()) {
    FromStrengths = true;
    PassTable = ComputePassThresholds(*strengths);
    return;
  }
  for (int a = 0; a < kTeamCount; ++a)
    for (int b = a + 1; b < kTeamCount; ++b) OneDrawTable[a][b] = OneDrawThreshold(chances.Beats(a, b));
}

void PlayTournamentDraws(const TPassTable& pass, std::uint32_t& state, TTournamentWinners& result,
                         const TResults& results) {
  PlayDraws(TRunDraws{pass}, state, result, results);
}

void PlayTournamentDraws(const TGameDraws& draws, std::uint32_t& state, TTournamentWinners& result,
                         const TResults& results) {
  if (const TPassTable* pass = draws.Pass())
    PlayDraws(TRunDraws{*pass}, state, result, results);
  else
    PlayDraws(TOneDraws{draws.OneDraw()}, state, result, results);
}

std::uint32_t TournamentStartState(std::uint32_t seed, std::uint64_t number) {
  return static_cast<std::uint32_t>(SplitMix64((std::uint64_t{seed} << 32) + number));
}

TSimulationCounts SimulateTournaments(const TPassTable& pass, std::uint64_t tournaments,
                                      std::uint32_t seed, const TSimulationControl& control,
                                      const TResults& results) {
  return SimulateWith(TRunDraws{pass}, tournaments, seed, control, results);
}

TSimulationCounts SimulateTournaments(const TGameChances& chances, std::uint64_t tournaments,
                                      std::uint32_t seed, const TSimulationControl& control,
                                      const TResults& results) {
  const TGameDraws draws(chances);
  if (const TPassTable* pass = draws.Pass()) return SimulateWith(TRunDraws{*pass}, tournaments, seed, control, results);
  return SimulateWith(TOneDraws{draws.OneDraw()}, tournaments, seed, control, results);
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
