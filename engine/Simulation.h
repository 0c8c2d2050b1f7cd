// Many tournaments played exactly as "Run" plays them, counted: how often
// each team won its game in each round. Under chances that do not come from
// strength numbers (a forecast of the user's own), each game is one draw of
// the same generator instead (TGameDraws); the start states, the threads and
// the flags below are the same.
//
// Start states. Tournament number i (from 0) of a simulation from seed S
// starts from its own generator state, TournamentStartState(S, i): the
// splitmix64 finaliser of the 64-bit counter (S << 32) + i, taken to its low
// 32 bits. Those states lie spread over the generator's whole cycle of 2^32,
// and each tournament then plays from its state exactly as a run does. That
// is also what a user's run is: the state at the moment of the click lies
// anywhere on the cycle (a seed from the clock, the timer's stirring). The
// tournaments are independent draws, and their counts estimate the chance of
// a real run started at a random moment, with honest binomial standard
// errors.
//
// What that estimate converges to is not quite the exact chance of the
// model (ComputeExactOdds), which treats every draw as independent. All runs
// walk the generator's one cycle, a few hundred draws per tournament, so runs
// started a few hundred steps apart fall into step and play the later games
// from the same states: the states a later region starts from are a small
// part of the cycle, not all of it. A real run's chance of a figure after the
// first region thus differs from the exact one by a fixed amount of its own,
// which more tournaments do not shrink. The standard error does shrink, as
// 1/sqrt(N), so at a large N the comparison with the exact chances flags
// figures on any seed: that is the check seeing the difference, not a fault
// of the simulation, which plays what a run plays. No N is free of it; it
// shows from about kRunsInStepShowFrom on.
//
// Threads. The tournament numbers are handed out to threads in chunks; the
// counts are integers added together, so the result for a given seed and N
// is the same whatever the number of threads and whichever thread played
// which chunk. They run on engine/Parallel.h's RunParts: a thread that cannot
// be started leaves its share to those that were; when none can be, the
// calling thread plays them all.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "engine/Odds.h"
#include "engine/Parallel.h"  // the threads, and FailThreadStartsForTesting for tests
#include "engine/RandomSource.h"

inline constexpr std::uint64_t kMostSimulatedTournaments = 1'000'000'000;
inline constexpr unsigned kMostSimulationThreads = kMostThreads;

// Per team slot (index slot - 1) and round: the pass threshold of its strength.
using TPassTable = std::array<std::array<std::uint32_t, kRoundCount>, kTeamCount>;
TPassTable ComputePassThresholds(const TTeamRoundTable& strengths);

// Per two teams a < b (indexes, slot - 1): a game of one draw is won by the
// first team when the new state is below [a][b].
using TOneDrawTable = std::array<std::array<std::uint64_t, kTeamCount>, kTeamCount>;

// The threshold of a game the first team wins with chance p: llround(p * 2^32),
// in 64 bits so that 1 (2^32) is above every state and 0 below none. A chance
// outside 0..1 (or none, NaN) counts as the nearer end.
std::uint64_t OneDrawThreshold(double p);

// How a simulation decides each game of `chances`. Chances that come from
// strength numbers (Strengths()) are played with the run's own draws:
// FirstTeamWinsGame with the round's pass thresholds, so the simulation plays
// what a run plays. Any other chances decide a game by one draw, the state
// taken one step: the first team (the lower index, the upper entrant of its
// game) wins when the new state is below OneDrawThreshold(p). Such a game is
// won with the chance threshold / 2^32, within 2^-33 of p.
class TGameDraws {
 public:
  explicit TGameDraws(const TGameChances& chances);
  // The pass thresholds when the chances come from strength numbers, else nullptr.
  const TPassTable* Pass() const { return FromStrengths ? &PassTable : nullptr; }
  // The one-draw thresholds of every game, when they do not.
  const TOneDrawTable& OneDraw() const { return OneDrawTable; }

 private:
  bool FromStrengths = false;
  TPassTable PassTable{};
  TOneDrawTable OneDrawTable{};
};

// One game of one draw from `state`, left on that draw: true when the first team wins.
inline bool FirstTeamWinsOneDraw(std::uint64_t threshold, std::uint32_t& state) {
  state = NextRandomState(state);
  return state < threshold;
}

// The generator state tournament `number` (below 2^32) of a simulation from
// `seed` starts from.
std::uint32_t TournamentStartState(std::uint32_t seed, std::uint64_t number);

// The winners of one tournament: Winners[round][d] is the slot - 1 of the team
// that filled entry d + 1 of that round's destination table (RoundOf32 for the
// first round ... Champion for the final).
struct TTournamentWinners {
  std::array<std::array<std::uint8_t, kTeamCount / 2>, kRoundCount> Winners{};
};

// Plays one tournament from `state` with the draws and in the order of the
// run (each region's four levels, the regions in order, the semifinals, the
// final), leaving `state` after its last draw. Given results (consistent
// ones: engine/Results.h), only the games still to be played draw; a decided
// game is won by its winner without a draw.
void PlayTournamentDraws(const TPassTable& pass, std::uint32_t& state, TTournamentWinners& result,
                         const TResults& results = kNoResults);
// The same with the games decided as `draws` tells.
void PlayTournamentDraws(const TGameDraws& draws, std::uint32_t& state, TTournamentWinners& result,
                         const TResults& results = kNoResults);

// How often each team won its game in each round, out of Played tournaments.
struct TSimulationCounts {
  std::uint64_t Played = 0;
  std::array<std::array<std::uint64_t, kRoundCount>, kTeamCount> Won{};
  unsigned Threads = 0;  // the threads that played them (the calling thread counts as one)
};

struct TSimulationControl {
  unsigned Threads = 0;                       // 0: one per core; at most kMostSimulationThreads
  const std::atomic<bool>* Stop = nullptr;    // when set, the threads stop early
  // Called on the calling thread about every `ProgressInterval` while the
  // simulation runs, with the number of tournaments played so far.
  std::function<void(std::uint64_t played)> Progress;
  double ProgressIntervalSeconds = 0.25;
};

// Plays `tournaments` tournaments from `seed` by the scheme above. When Stop
// was set, Played is less than asked for and the counts cover just those.
// Given results, each tournament plays from its own start state only the
// games still to be played, as PlayTournamentDraws does; the counts are then
// to be compared with ComputeExactOdds given the same results. Throws
// std::invalid_argument for results that are not consistent.
TSimulationCounts SimulateTournaments(const TPassTable& pass, std::uint64_t tournaments,
                                      std::uint32_t seed, const TSimulationControl& control = {},
                                      const TResults& results = kNoResults);
// The same under any chances, each game decided as TGameDraws tells: under
// chances from strength numbers exactly the tournaments of the pass table's
// overload.
TSimulationCounts SimulateTournaments(const TGameChances& chances, std::uint64_t tournaments,
                                      std::uint32_t seed, const TSimulationControl& control = {},
                                      const TResults& results = kNoResults);

// A simulated figure beside the exact one. The standard error is that of a
// count of Played tries with the exact chance, sqrt(p (1 - p) / Played). The
// figure is flagged when its count is improbable under the exact chance: by
// the exact binomial distribution of the count, two-sided, at the level of
// 4.5 standard errors of a normal law (a chance of kFlagTailChance on each
// side). At a small N a flag is a sign that the generator is not fair for
// this use; at a large one it can also be the fixed difference between a
// real run's chance and the exact one (see "Start states" above).
inline constexpr double kFlagStandardErrors = 4.5;
inline constexpr double kFlagTailChance = 3.3976731247300615e-06;  // erfc(4.5 / sqrt 2) / 2
struct TEstimate {
  double Estimate = 0;
  double StandardError = 0;
  bool Flagged = false;
};
TEstimate CompareWithExact(std::uint64_t count, std::uint64_t played, double exact);

// From this many tournaments on, a flag can be the runs' falling into step
// rather than chance: 2^26, where the difference it makes, estimated for one
// lineup at about 8 sqrt(N / 2^32) standard errors for a later-round figure,
// reaches one standard error.
inline constexpr std::uint64_t kRunsInStepShowFrom = std::uint64_t{1} << 26;
