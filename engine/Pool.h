// A bracket pool: entries, each a whole bracket, scored against the real
// tournament's results so far, with what each entry can still reach and its
// chance to win the pool under the program's strength numbers and game rule.
//
// Points. A pick earns its round's points (TScoring) when the picked team
// wins that game. An entry's points so far count the decided games; its
// points still possible add every undecided game whose picked team has lost
// no decided game; its expected points are the sum over its picks of the
// round's points times the pick's exact chance to win that game given the
// results (ComputeExactOdds), so points earned count as earned.
//
// Chance to win. The entries with the most points at the end share first
// place: a tie between k entries gives each a k-th, so the chances add up to
// 1. Points are counted exactly: each round's points as a whole number of
// the scoring's smallest decimal step (a scoring is read from text, so its
// decimals are those of the shortest text that reads back as the same
// double, at most kMostScoringDecimals of them), totals as 64-bit integers.
// Two entries tie only when their totals are equal, and 0.1 + 0.2 ties with
// 0.3. ScoringProblem tells a scoring that cannot be counted so.
//
// Exact, by going through every outcome of the undecided games when at most
// kMostEnumeratedGames are undecided: an outcome's chance is the product of
// each undecided game's chance (TGameChances) between the two teams that
// reach it in that outcome. The outcomes
// are split by the first eight undecided games (in round and game order) into
// 256 parts, gone through by as many threads as asked, and their sums added
// in the parts' order: the figures do not depend on the number of threads.
// Within a part, the outcomes are gone through game by game, each entry
// holding its points so far and its ceiling (those points plus every
// undecided pick still alive). An entry whose ceiling is below the leader's
// points so far cannot finish first in any outcome that follows, and is left
// out of them; once a single entry is left, or the entries left have the
// same points and cannot be told apart by the games left (their brackets
// are the same, or none of them can gain a point), the outcomes that follow
// are counted at once, by the chance of the games decided so far.
//
// Prizes. With payouts (the prizes of 1st, 2nd, 3rd ... place), each
// outcome pays each entry by its place: the entries tied on points share
// equally the prizes of the places they hold together (two tied for 2nd of
// 60/30/10 get 20 each), and an entry's prize is the chance-weighted sum. An
// entry is then left out of an outcome's games only when at least as many
// entries as there are paid places are already ahead of its ceiling (it
// cannot be paid, and an entry that cannot be paid changes no paid one's
// place), and the outcomes that follow are counted at once only when the
// order of the entries left is settled (each one's points are above the
// ceilings of those below, and the entries that tie stay tied).
//
// The rooting guide. For each undecided game and each team that can still win
// it: its chance to win the game given the results, and each entry's chance
// to win the pool (the share of WinChance) given that it does, the chance of
// winning the pool and that game over the team's chance. Each outcome adds its
// shares to the winner of every game in it; outcomes counted at once add
// them to each later game's possible winners by those teams' chances given
// the games decided so far.
//
// Paths to first place, of one entry, exact only: its chance to finish first
// (alone or tied), the results found in every outcome in which it does, and
// the likeliest such outcome. The same walk as above for that entry alone:
// other entries drop out once they cannot pass it, and once none can, the
// outcomes that follow all have it first, and their likeliest completion is
// found round by round (each team's likeliest way to win each game).
//
// The exact way is taken unless it would take longer than
// TPoolControl::LongestExactSeconds by ExactPoolSecondsEstimate, or the
// simulation is asked for; TPoolControl::Exact takes it whatever the
// estimate.
//
// Simulated otherwise: N tournaments of the undecided
// games from a seed, each played by the game rule of engine/Game.h with the
// pass thresholds of engine/Game.h, but with draws from a generator of 64-bit
// state, PCG32 (O'Neill's PCG-XSH-RR: a 64-bit linear congruential state
// with multiplier 6364136223846793005 and increment 1442695040888963407,
// whose upper bits are permuted down to a 32-bit draw). Those draws lie on
// the same 2^-32 lattice as the program's own generator, so a game is won
// with the chance FirstTeamWinChance gives, while the period of 2^64 keeps
// tournaments from falling into step as runs of the 32-bit generator do: the
// estimate is of the model's chance, not of a run's. Tournament i (from 0)
// starts from the state that the splitmix64 finaliser makes of
// (seed << 32) + i + 0x9E3779B97F4A7C15; each attempt of a game takes four
// draws. Under chances that do not come from strength numbers, each game is
// one draw of that generator instead: the first team wins when the draw is
// below the game's threshold (OneDrawThreshold, engine/Simulation.h), so with
// the chance threshold / 2^32, within 2^-33 of the game's own. The counts are
// whole numbers added together, so the figures for a seed and N do not
// depend on the number of threads either. Prizes are
// counted by the places each entry took (how many ahead, how many tied);
// the rooting guide by the tournaments each team won each game in and the
// entries' first-place shares in them, a tie's share in steps of 2^-32.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Odds.h"
#include "engine/Picks.h"
#include "engine/Results.h"

inline constexpr int kMostEnumeratedGames = 24;
// The exact way is left for the simulation when it would take longer than
// this (TPoolControl::LongestExactSeconds).
inline constexpr double kLongestExactPoolSeconds = 30;
// What the exact way costs per outcome and entry, measured with
// bench/PoolBench.cpp (BM_PoolExact, 1,000 entries with 24 games undecided
// on two threads) on the project's 2-core machine. The outcomes left out
// as told above make the real cost lower, and the estimate an upper one.
inline constexpr double kExactSecondsPerOutcomeAndEntry = 2.5e-10;

// One entry of the pool: a name and a bracket of all 63 games, consistent
// (engine/Results.h).
struct TPoolEntry {
  std::string Name;
  TResults Picks;
};

// About how many seconds the exact way takes for `entries` entries with
// `undecidedGames` games undecided: 2^undecidedGames outcomes times the
// entries times kExactSecondsPerOutcomeAndEntry.
double ExactPoolSecondsEstimate(int undecidedGames, std::size_t entries);

// Why `picks` is no entry: "" when all 63 games are picked consistently, else
// the first game missing in round and game order ("round R game G is not
// picked") or the first inconsistent pick, as ResultProblem tells it.
std::string EntryProblem(const TResults& picks);

enum class TPoolMethod { Exact, Simulated };

// Why a pool was simulated: the control asked for it (Simulate), more than
// kMostEnumeratedGames games are undecided, or the exact way would take
// longer than the control's LongestExactSeconds.
enum class TPoolSimulationReason { Asked, TooManyGames, TooLong };

// Why `payouts`, the prizes of 1st, 2nd, 3rd ... place, pay no pool: "" when
// each is a finite number of at least 0 and one is above 0, else the reason.
std::string PayoutProblem(const std::vector<double>& payouts);

struct TPoolStanding {
  double Points = 0;    // so far
  double Possible = 0;  // so far plus every undecided game whose pick is alive
  double Expected = 0;  // exactly, given the results
  double WinChance = 0;
  double WinStandardError = 0;  // of a simulated chance; 0 when exact
  // The expected prize, in the payouts' unit, when the control gives
  // payouts; its standard error when simulated (else 0).
  double Prize = 0;
  double PrizeStandardError = 0;
  // Certain to finish out of first place: in no outcome with a chance when
  // exact; when simulated, only when its points still possible are below
  // the leader's points so far.
  bool Out = false;
};

// One team that can still win an undecided game, in the rooting guide.
struct TRootingTeam {
  int Slot = 0;       // 1-64
  double Chance = 0;  // to win the game, given the results
  // Each entry's chance to win the pool given that this team wins the game,
  // in the entries' order, and its standard error when simulated (else 0).
  // A simulation in which the team never won the game leaves NaN for both.
  std::vector<double> WinIf, WinIfStandardError;
};
struct TRootingGame {
  int Round = 0;  // 0-5
  int Game = 0;   // from 1
  std::vector<TRootingTeam> Teams;  // in slot order: those with a chance above 0
};

struct TPoolOdds {
  TPoolMethod Method = TPoolMethod::Exact;
  int UndecidedGames = 0;
  std::uint64_t Tournaments = 0;  // played, when simulated
  std::uint32_t Seed = 0;         // when simulated
  TPoolSimulationReason SimulationReason = TPoolSimulationReason::Asked;  // when simulated
  // ExactPoolSecondsEstimate for this pool when at most kMostEnumeratedGames
  // games are undecided, else 0: with TooLong, what waiting for the exact
  // way would cost.
  double ExactSecondsEstimate = 0;
  std::vector<TPoolStanding> Standings;  // in the entries' order
  bool HasPrizes = false;                // payouts were given: each standing's Prize is worked out
  // When the control asks for it: every undecided game, in round and game order.
  std::vector<TRootingGame> Rooting;
};

struct TPoolControl {
  bool Simulate = false;  // simulate even when exact is possible (the reason is then Asked)
  // Go through every outcome whenever at most kMostEnumeratedGames games are
  // undecided, however long that takes (Simulate still wins).
  bool Exact = false;
  // Above this estimate (ExactPoolSecondsEstimate) the pool is simulated
  // instead, unless Exact.
  double LongestExactSeconds = kLongestExactPoolSeconds;
  std::uint64_t Tournaments = 1'000'000;  // when simulated: 1 to kMostSimulatedTournaments
  std::uint32_t Seed = 0;
  unsigned Threads = 0;                   // 0: one per core
  const std::atomic<bool>* Stop = nullptr;  // when set, the work stops early (figures then incomplete)
  // Called on the calling thread about every ProgressIntervalSeconds while
  // the chances are worked out: when exact, `done` of `total` parts of the
  // outcomes (256 parts from eight undecided games on); when simulated,
  // tournaments played of those asked for.
  std::function<void(std::uint64_t done, std::uint64_t total)> Progress;
  double ProgressIntervalSeconds = 0.25;
  // The prizes of 1st, 2nd, 3rd ... place in any unit (PayoutProblem); more
  // places than entries leave the extra ones unused. Empty: no prizes.
  std::vector<double> Payouts;
  bool Rooting = false;  // work out the rooting guide too
};

// The standings of `entries` given `results` under `scoring`, exact or
// simulated as above, under the games' `chances`. Throws
// std::invalid_argument for results that are not consistent, an entry that
// EntryProblem refuses ("entry NAME: " and its problem), a scoring that
// ScoringProblem refuses (its reason alone), payouts that PayoutProblem
// refuses (its reason alone), or a simulation of 0 or more than
// kMostSimulatedTournaments tournaments.
TPoolOdds ComputePoolOdds(const TGameChances& chances, const TResults& results, const TScoring& scoring,
                          const std::vector<TPoolEntry>& entries, const TPoolControl& control = {});

// The winner of one game.
struct TGameWinner {
  int Round = 0;  // 0-5
  int Game = 0;   // from 1
  int Slot = 0;   // 1-64
  bool operator==(const TGameWinner&) const = default;
};

// One whole outcome of the undecided games and its chance.
struct TPoolOutcome {
  double Chance = 0;
  std::vector<TGameWinner> Winners;  // every undecided game's, in round and game order
};

// How one entry can finish first, exactly (see above).
struct TPoolPaths {
  int UndecidedGames = 0;
  // False when more than kMostEnumeratedGames games are undecided: then
  // nothing else is worked out.
  bool WorkedOut = false;
  double First = 0;  // the chance to finish first, alone or tied
  // The winners found in every outcome in which it finishes first, in round
  // and game order; empty when it cannot finish first.
  std::vector<TGameWinner> Needs;
  // The likeliest outcome in which it finishes first (the first in round
  // and game order of equally likely ones); none when it cannot.
  std::optional<TPoolOutcome> Likeliest;
};

// The paths of entry `entry` (an index into `entries`) to first place, under
// the control's Threads, Stop and Progress (parts of the outcomes). Throws
// std::invalid_argument as ComputePoolOdds does, and for an entry out of range.
TPoolPaths ComputePoolPaths(const TGameChances& chances, const TResults& results, const TScoring& scoring,
                            const std::vector<TPoolEntry>& entries, std::size_t entry,
                            const TPoolControl& control = {});
