// Many tournaments played exactly as "Run" plays them, counted: how often
// each team won its game in each round.
//
// Seeds and stretches. The generator's cycle of 2^32 states is cut into 256
// stretches of 2^24 states; stretch j starts 2^24 * j steps after the seed.
// Tournament number i (from 0) is played in stretch i mod 256, and the
// tournaments of one stretch follow each other as repeated runs do, each
// starting where the one before it ended. A tournament takes about 400
// draws, so stretches do not overlap until N passes about 10 million
// tournaments (40,000 a stretch); beyond that the draws of a stretch run
// into the next one, which no scheme can avoid with 2^32 states. The first
// tournament starts at the seed itself, as a run from that state would.
//
// Threads. Stretches are handed out to threads one at a time; the counts are
// integers added together, so the result for a given seed and N is the same
// whatever the number of threads and whichever thread played which stretch.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "engine/Odds.h"

inline constexpr int kSimulationStretches = 256;
inline constexpr std::uint64_t kMostSimulatedTournaments = 1'000'000'000;

// Per team slot (index slot - 1) and round: the pass threshold of its strength.
using TPassTable = std::array<std::array<std::uint32_t, kRoundCount>, kTeamCount>;
TPassTable ComputePassThresholds(const TTeamRoundTable& strengths);

// The winners of one tournament: Winners[round][d] is the slot - 1 of the team
// that filled entry d + 1 of that round's destination table (RoundOf32 for the
// first round ... Champion for the final).
struct TTournamentWinners {
  std::array<std::array<std::uint8_t, kTeamCount / 2>, kRoundCount> Winners{};
};

// Plays one tournament from `state` with the draws and in the order of the
// run (each region's four levels, the regions in order, the semifinals, the
// final), leaving `state` after its last draw.
void PlayTournamentDraws(const TPassTable& pass, std::uint32_t& state, TTournamentWinners& result);

// How often each team won its game in each round, out of Played tournaments.
struct TSimulationCounts {
  std::uint64_t Played = 0;
  std::array<std::array<std::uint64_t, kRoundCount>, kTeamCount> Won{};
};

struct TSimulationControl {
  unsigned Threads = 0;                       // 0: one per core
  const std::atomic<bool>* Stop = nullptr;    // when set, the threads stop early
  // Called on the calling thread about every `ProgressInterval` while the
  // simulation runs, with the number of tournaments played so far.
  std::function<void(std::uint64_t played)> Progress;
  double ProgressIntervalSeconds = 0.25;
};

// Plays `tournaments` tournaments from `seed` by the scheme above. When Stop
// was set, Played is less than asked for and the counts cover just those.
TSimulationCounts SimulateTournaments(const TPassTable& pass, std::uint64_t tournaments,
                                      std::uint32_t seed, const TSimulationControl& control = {});

// A simulated figure beside the exact one. The standard error is that of a
// count of Played tries with the exact chance, sqrt(p (1 - p) / Played); a
// figure more than kFlagStandardErrors of them away from the exact chance is
// flagged, a sign that the generator is not fair for this use.
inline constexpr double kFlagStandardErrors = 4.5;
struct TEstimate {
  double Estimate = 0;
  double StandardError = 0;
  bool Flagged = false;
};
TEstimate CompareWithExact(std::uint64_t count, std::uint64_t played, double exact);
