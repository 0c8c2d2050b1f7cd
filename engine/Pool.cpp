#include "engine/Pool.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <numeric>
#include <span>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/Game.h"
#include "engine/Parallel.h"
#include "engine/Simulation.h"

namespace {

// The outcomes are split by this many undecided games into parts; a fixed
// number, so the parts and the order of their sums are the same for any
// number of threads.
constexpr int kSplitGames = 8;
constexpr std::uint64_t kChunkTournaments = 1024;

// ---- What both methods share ------------------------------------------------

struct TGame {
  int Round;  // 0-5
  int Game;   // from 1
};

// The undecided games in round and game order (so each game's entrants are
// known when it is played), and for each of them the entries by the slot
// they picked; the entries' points so far and ceilings in units.
struct TPoolSetup {
  TPoolSetup(const TGameChances& chances, const TResults& results, const TScoring& scoring)
      : Chances(chances), Results(results), Scoring(scoring), Units(DecimalUnitsOf(scoring)) {}
  const TGameChances& Chances;
  const TResults& Results;
  const TScoring& Scoring;
  TDecimalUnits Units;
  int EntryCount = 0;
  std::vector<TGame> Games;
  // The entries that picked slot s to win undecided game i, in one array:
  // PickerEntries from PickerStart[GameStart[i] + s - FirstSlotOf(game i)]
  // to the next start. PickerStakes beside them: the points the entry loses
  // from its ceiling when its pick loses that game (the game's and those of
  // its later picks of the same team).
  std::vector<int> GameStart, PickerStart, PickerEntries;
  std::vector<std::int64_t> PickerStakes;
  std::vector<std::int64_t> PointsSoFar, PossibleSoFar;
  // Entries with the same bracket have the same number.
  std::vector<int> Kind;
  // Bit g - 1 set when the entry picked the first team (slot 2g - 1) of
  // first-round game g, for the simulation to count those picks at once.
  std::vector<std::uint32_t> FirstTeamPicks;

  int PickersAt(std::size_t game, int winner) const {
    return PickerStart[GameStart[game] + winner - FirstSlotOf(Games[game].Round, Games[game].Game)];
  }
  std::span<const int> PickersOf(std::size_t game, int winner) const {
    const int at = GameStart[game] + winner - FirstSlotOf(Games[game].Round, Games[game].Game);
    return {PickerEntries.data() + PickerStart[at], PickerEntries.data() + PickerStart[at + 1]};
  }
};

// Each entry's chance to share first place as summed over some outcomes, and
// whether it shared first in any of them.
struct TWinSums {
  std::vector<double> Chance;
  std::vector<char> Shared;
};

TPartsControl PartsControl(const TPoolControl& control, std::uint64_t total) {
  std::function<void(std::uint64_t)> progress;
  if (control.Progress) progress = [&control, total](std::uint64_t done) { control.Progress(done, total); };
  return MakePartsControl(control.Threads, control.Stop, control.ProgressIntervalSeconds, std::move(progress));
}

// ---- Exact: every outcome ---------------------------------------------------

struct TWalk {
  TWalk(const TPoolSetup& setup, int splitDepth, unsigned part)
      : Setup(setup), SplitDepth(splitDepth), Part(part), Winners(setup.Results), Points(setup.PointsSoFar),
        Ceiling(setup.PossibleSoFar), Contenders(setup.Games.size() + 1),
        Sums{std::vector<double>(setup.EntryCount, 0.0), std::vector<char>(setup.EntryCount, 0)} {
    for (std::vector<int>& contenders : Contenders) contenders.reserve(setup.EntryCount);
    Everyone.resize(setup.EntryCount);
    std::iota(Everyone.begin(), Everyone.end(), 0);
  }
  const TPoolSetup& Setup;
  int SplitDepth;
  unsigned Part;  // the outcome of the first SplitDepth games, one bit each
  TResults Winners;
  std::vector<std::int64_t> Points, Ceiling;
  // After d games decided, the entries that can still finish first.
  std::vector<std::vector<int>> Contenders;
  std::vector<int> Everyone;
  TWinSums Sums;
};

// Game `game` won by `winner` over `loser` (sign 1), or that taken back
// (sign -1): the winner's pickers gain the game's points, the loser's lose
// their stake in it from their ceilings.
void Decide(TWalk& walk, std::size_t game, int winner, int loser, std::int64_t sign) {
  const TPoolSetup& setup = walk.Setup;
  const std::int64_t points = sign * setup.Units.PerRound[setup.Games[game].Round];
  for (const int e : setup.PickersOf(game, winner)) walk.Points[e] += points;
  const int end = setup.PickersAt(game, loser) + static_cast<int>(setup.PickersOf(game, loser).size());
  for (int at = setup.PickersAt(game, loser); at < end; ++at)
    walk.Ceiling[setup.PickerEntries[at]] -= sign * setup.PickerStakes[at];
}

// True when `contenders`, all with the leader's points, share first place in
// every outcome that follows.
bool TieIsCertain(const TWalk& walk, const std::vector<int>& contenders, std::int64_t leader) {
  const int kind = walk.Setup.Kind[contenders.front()];
  bool sameKind = true, noneCanGain = true;
  for (const int e : contenders) {
    if (walk.Points[e] != leader) return false;
    sameKind = sameKind && walk.Setup.Kind[e] == kind;
    noneCanGain = noneCanGain && walk.Ceiling[e] == leader;
  }
  return sameKind || noneCanGain;
}

void Visit(TWalk& walk, std::size_t depth, double chance);

// With `depth` games decided at `chance`: the entries that can still finish
// first, then either the outcomes that follow counted at once or the next
// game.
void AfterGames(TWalk& walk, std::size_t depth, double chance) {
  const std::vector<int>& before = depth == 0 ? walk.Everyone : walk.Contenders[depth - 1];
  std::int64_t leader = 0;
  for (const int e : before) leader = std::max(leader, walk.Points[e]);
  std::vector<int>& contenders = walk.Contenders[depth];
  contenders.clear();
  for (const int e : before)
    if (walk.Ceiling[e] >= leader) contenders.push_back(e);
  // Before the split games are all decided the outcomes that follow belong
  // to other parts too: those are counted game by game.
  if (static_cast<int>(depth) >= walk.SplitDepth && TieIsCertain(walk, contenders, leader)) {
    const double share = chance / static_cast<double>(contenders.size());
    for (const int e : contenders) {
      walk.Sums.Chance[e] += share;
      walk.Sums.Shared[e] = 1;
    }
    return;
  }
  Visit(walk, depth, chance);
}

// Each of game `depth`'s two outcomes in turn.
void Visit(TWalk& walk, std::size_t depth, double chance) {
  const TPoolSetup& setup = walk.Setup;
  const TGame& g = setup.Games[depth];
  const auto [a, b] = Entrants(walk.Winners, g.Round, g.Game);
  const double firstWins = setup.Chances.Beats(a - 1, b - 1);
  for (int side = 0; side < 2; ++side) {
    if (static_cast<int>(depth) < walk.SplitDepth && static_cast<int>((walk.Part >> depth) & 1u) != side) continue;
    const double p = chance * (side == 0 ? firstWins : 1.0 - firstWins);
    if (p == 0) continue;  // no such outcome
    const int winner = side == 0 ? a : b, loser = side == 0 ? b : a;
    walk.Winners.Winner[g.Round][g.Game - 1] = winner;
    Decide(walk, depth, winner, loser, 1);
    AfterGames(walk, depth + 1, p);
    Decide(walk, depth, winner, loser, -1);
  }
  walk.Winners.Winner[g.Round][g.Game - 1] = 0;
}

TWinSums EveryOutcome(const TPoolSetup& setup, const TPoolControl& control) {
  const int splitDepth = std::min(static_cast<int>(setup.Games.size()), kSplitGames);
  const unsigned parts = 1u << splitDepth;
  std::vector<TWinSums> partSums(parts);
  RunParts(parts, PartsControl(control, parts), [&](unsigned, std::uint64_t part) -> std::uint64_t {
    TWalk walk(setup, splitDepth, static_cast<unsigned>(part));
    AfterGames(walk, 0, 1.0);
    partSums[part] = std::move(walk.Sums);
    return 1;
  });
  TWinSums total{std::vector<double>(setup.EntryCount, 0.0), std::vector<char>(setup.EntryCount, 0)};
  for (const TWinSums& sums : partSums) {
    if (sums.Chance.empty()) continue;  // not reached before a stop
    for (int e = 0; e < setup.EntryCount; ++e) {
      total.Chance[e] += sums.Chance[e];
      total.Shared[e] |= sums.Shared[e];
    }
  }
  return total;
}

// ---- Simulated: tournaments of the undecided games --------------------------

// PCG32 (O'Neill's PCG-XSH-RR): a 64-bit linear congruential state, each
// draw its upper bits permuted down to 32; the state starts where splitmix64
// puts it.
constexpr std::uint64_t kPcgMultiplier = 6364136223846793005u;
constexpr std::uint64_t kPcgIncrement = 1442695040888963407u;

// The state after k steps: a^k x + c (a^(k-1) + ... + 1).
struct TPcgJump {
  std::uint64_t Multiplier, Increment;
};
constexpr TPcgJump PcgJump(int steps) {
  TPcgJump jump{1, 0};
  for (int i = 0; i < steps; ++i) jump = {jump.Multiplier * kPcgMultiplier, jump.Increment * kPcgMultiplier + kPcgIncrement};
  return jump;
}

constexpr std::uint32_t PcgOutput(std::uint64_t state) {
  const auto xorShifted = static_cast<std::uint32_t>(((state >> 18) ^ state) >> 27);
  return std::rotr(xorShifted, static_cast<int>(state >> 59));
}

struct TPoolGenerator {
  std::uint64_t State;
  TPoolGenerator(std::uint32_t seed, std::uint64_t number)
      : State(SplitMix64((std::uint64_t{seed} << 32) + number)) {}
  // The next four draws, their states computed side by side from this one.
  void NextFour(std::uint32_t (&draws)[4]) {
    static constexpr TPcgJump kJumps[4] = {PcgJump(1), PcgJump(2), PcgJump(3), PcgJump(4)};
    const std::uint64_t s = State;
    draws[0] = PcgOutput(s);
    for (int k = 1; k < 4; ++k) draws[k] = PcgOutput(s * kJumps[k - 1].Multiplier + kJumps[k - 1].Increment);
    State = s * kJumps[3].Multiplier + kJumps[3].Increment;
  }
  std::uint32_t Next() {
    const std::uint32_t draw = PcgOutput(State);
    State = State * kPcgMultiplier + kPcgIncrement;
    return draw;
  }
};

// The game rule of FirstTeamWinsGame with this generator's draws: attempts of
// u1 and u2 (the first team's ticket when it passes u1 and the second fails
// u2), then u3 and u4 (the second team's when the first fails u3 and the
// second passes u4), until exactly one team holds a ticket. Each attempt
// takes its four draws whether or not they are looked at: the draws are
// independent, so that changes no chance, and saves the branches.
inline bool FirstTeamWinsWith(std::uint32_t passA, std::uint32_t passB, TPoolGenerator& generator) {
  for (;;) {
    std::uint32_t u[4];
    generator.NextFour(u);
    const bool ticketA = (u[0] <= passA) & (u[1] > passB);
    const bool ticketB = (u[2] > passA) & (u[3] <= passB);
    if (ticketA != ticketB) return ticketA;
  }
}

// How a game is decided, chosen once per pool so that the loop over the games
// holds no test of it (slots a < b): by the game rule under chances from
// strength numbers, else by one draw against the game's threshold
// (TGameDraws).
struct TRuleGames {
  const TPassTable& Pass;
  bool operator()(int round, int a, int b, TPoolGenerator& generator) const {
    return FirstTeamWinsWith(Pass[a - 1][round], Pass[b - 1][round], generator);
  }
};
struct TOneDrawGames {
  const TOneDrawTable& Below;
  bool operator()(int, int a, int b, TPoolGenerator& generator) const { return generator.Next() < Below[a - 1][b - 1]; }
};

// A thread's counts: the tournaments an entry won alone, and those it shared
// with k - 1 others, by k.
struct TWinCounts {
  std::uint64_t Played = 0;
  std::vector<std::uint64_t> Alone;
  std::vector<std::vector<std::pair<std::uint32_t, std::uint64_t>>> Shared;  // (k, tournaments)
  std::vector<char> SharedFirst;

  explicit TWinCounts(int entries) : Alone(entries, 0), Shared(entries), SharedFirst(entries, 0) {}
  void AddShared(int entry, std::uint32_t k, std::uint64_t count) {
    for (auto& [ways, tournaments] : Shared[entry]) {
      if (ways == k) {
        tournaments += count;
        return;
      }
    }
    Shared[entry].emplace_back(k, count);
  }
};

struct TSimulatedSums {
  TWinCounts Counts;
  std::vector<double> Chance, StandardError;
};

// Plays tournament `number` of the undecided games into `winners` and leaves
// each entry's total in `points`. A first-round game's points are counted at
// the end for every entry at once; a later game's go straight to the entries
// that picked its winner.
template <typename TDecide>
void PlayPoolTournament(const TPoolSetup& setup, const TDecide& decide, std::uint32_t firstRoundOpen,
                        std::uint32_t seed, std::uint64_t number, TResults& winners,
                        std::vector<std::int64_t>& points) {
  TPoolGenerator generator(seed, number);
  std::copy(setup.PointsSoFar.begin(), setup.PointsSoFar.end(), points.begin());
  std::uint32_t firstTeamsWon = 0;
  for (std::size_t game = 0; game < setup.Games.size(); ++game) {
    const TGame& g = setup.Games[game];
    const auto [a, b] = Entrants(winners, g.Round, g.Game);
    const bool firstWins = decide(g.Round, a, b, generator);
    const int winner = firstWins ? a : b;
    winners.Winner[g.Round][g.Game - 1] = winner;
    if (g.Round == 0) {
      firstTeamsWon |= std::uint32_t{firstWins} << (g.Game - 1);
      continue;
    }
    const std::int64_t gamePoints = setup.Units.PerRound[g.Round];
    for (const int e : setup.PickersOf(game, winner)) points[e] += gamePoints;
  }
  if (firstRoundOpen == 0) return;
  for (std::size_t e = 0; e < points.size(); ++e)
    points[e] += setup.Units.PerRound[0] * std::popcount(~(setup.FirstTeamPicks[e] ^ firstTeamsWon) & firstRoundOpen);
}

// Counts the entries that share first place with `points`.
void CountFirstPlace(const std::vector<std::int64_t>& points, TWinCounts& counts) {
  const std::int64_t best = *std::max_element(points.begin(), points.end());
  const auto sharing = static_cast<std::uint32_t>(std::count(points.begin(), points.end(), best));
  for (std::size_t e = 0; e < points.size(); ++e) {
    if (points[e] != best) continue;
    counts.SharedFirst[e] = 1;
    if (sharing == 1)
      ++counts.Alone[e];
    else
      counts.AddShared(static_cast<int>(e), sharing, 1);
  }
}

void AddCounts(const TWinCounts& counts, TWinCounts& total) {
  total.Played += counts.Played;
  for (std::size_t e = 0; e < counts.Alone.size(); ++e) {
    total.Alone[e] += counts.Alone[e];
    total.SharedFirst[e] |= counts.SharedFirst[e];
    for (const auto& [ways, tournaments] : counts.Shared[e]) total.AddShared(static_cast<int>(e), ways, tournaments);
  }
}

// Each tournament gives an entry 1, a k-th or nothing: the mean of those
// shares and its standard error. Summed by k in order, whichever thread
// counted first.
void ChancesFromCounts(TSimulatedSums& sums) {
  const auto n = static_cast<double>(sums.Counts.Played);
  if (sums.Counts.Played == 0) return;
  for (std::size_t e = 0; e < sums.Chance.size(); ++e) {
    auto shared = sums.Counts.Shared[e];
    std::sort(shared.begin(), shared.end());
    double sum = static_cast<double>(sums.Counts.Alone[e]);
    double sumOfSquares = sum;
    for (const auto& [ways, tournaments] : shared) {
      const double share = 1.0 / ways;
      sum += share * static_cast<double>(tournaments);
      sumOfSquares += share * share * static_cast<double>(tournaments);
    }
    const double mean = sum / n;
    sums.Chance[e] = mean;
    sums.StandardError[e] = std::sqrt(std::max(0.0, sumOfSquares / n - mean * mean) / n);
  }
}

template <typename TDecide>
TSimulatedSums SimulateWith(const TPoolSetup& setup, const TPoolControl& control, const TDecide& decide) {
  const int entryCount = setup.EntryCount;
  std::uint32_t firstRoundOpen = 0;
  for (const TGame& g : setup.Games)
    if (g.Round == 0) firstRoundOpen |= std::uint32_t{1} << (g.Game - 1);
  const std::uint64_t chunks = (control.Tournaments + kChunkTournaments - 1) / kChunkTournaments;
  std::vector<TWinCounts> workerCounts(ThreadsFor(control.Threads, chunks), TWinCounts(entryCount));
  RunParts(chunks, PartsControl(control, control.Tournaments), [&](unsigned worker, std::uint64_t chunk) {
    TWinCounts& counts = workerCounts[worker];
    TResults winners = setup.Results;
    std::vector<std::int64_t> points(entryCount);
    const std::uint64_t first = chunk * kChunkTournaments;
    const std::uint64_t end = std::min(control.Tournaments, first + kChunkTournaments);
    for (std::uint64_t i = first; i < end; ++i) {
      PlayPoolTournament(setup, decide, firstRoundOpen, control.Seed, i, winners, points);
      CountFirstPlace(points, counts);
    }
    counts.Played += end - first;
    return end - first;
  });
  TSimulatedSums sums{TWinCounts(entryCount), std::vector<double>(entryCount, 0.0), std::vector<double>(entryCount, 0.0)};
  for (const TWinCounts& counts : workerCounts) AddCounts(counts, sums.Counts);
  ChancesFromCounts(sums);
  return sums;
}

TSimulatedSums Simulate(const TPoolSetup& setup, const TPoolControl& control) {
  const TGameDraws draws(setup.Chances);
  if (const TPassTable* pass = draws.Pass()) return SimulateWith(setup, control, TRuleGames{*pass});
  return SimulateWith(setup, control, TOneDrawGames{draws.OneDraw()});
}

}  // namespace

double ExactPoolSecondsEstimate(int undecidedGames, std::size_t entries) {
  return std::ldexp(static_cast<double>(entries) * kExactSecondsPerOutcomeAndEntry, undecidedGames);
}

std::string EntryProblem(const TResults& picks) {
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game)
      if (picks.Winner[round][game - 1] == 0)
        return "round " + std::to_string(round + 1) + " game " + std::to_string(game) + " is not picked";
  for (int round = 0; round < kRoundCount; ++round) {
    for (int game = 1; game <= GamesIn(round); ++game)
      if (std::string problem = ResultProblem(picks, round, game, picks.Winner[round][game - 1]); !problem.empty())
        return problem;
    for (int game = GamesIn(round) + 1; game <= kTeamCount / 2; ++game)
      if (picks.Winner[round][game - 1] != 0) return "a pick past the last game of round " + std::to_string(round + 1);
  }
  return "";
}

namespace {

void RequirePoolInputs(const TResults& results, const TDecimalUnits& units, const std::vector<TPoolEntry>& entries) {
  RequireConsistent(results);
  if (!units.Problem.empty()) throw std::invalid_argument(units.Problem);
  for (const TPoolEntry& entry : entries)
    if (const std::string problem = EntryProblem(entry.Picks); !problem.empty())
      throw std::invalid_argument("entry " + entry.Name + ": " + problem);
}

// Each entry's points so far and points still possible, in units and as
// points, and its expected points.
void ScoreEntries(TPoolSetup& setup, const std::vector<TPoolEntry>& entries, std::vector<TPoolStanding>& standings) {
  const TResults& results = setup.Results;
  const TTeamRoundTable exact = ComputeExactOdds(setup.Chances, results);
  for (std::size_t e = 0; e < entries.size(); ++e) {
    std::int64_t points = 0, possible = 0;
    for (int round = 0; round < kRoundCount; ++round) {
      for (int game = 1; game <= GamesIn(round); ++game) {
        const int pick = entries[e].Picks.Winner[round][game - 1];
        const TPickStanding standing = StandingOfPick(entries[e].Picks, results, round, game);
        if (standing.Earned) points += setup.Units.PerRound[round];
        if (standing.StillPossible) possible += setup.Units.PerRound[round];
        standings[e].Expected += setup.Scoring[round] * exact[pick - 1][round];
      }
    }
    standings[e].Points = static_cast<double>(points) / setup.Units.PerPoint;
    standings[e].Possible = static_cast<double>(possible) / setup.Units.PerPoint;
    setup.PointsSoFar.push_back(points);
    setup.PossibleSoFar.push_back(possible);
  }
}

// What `picks` lose from their ceiling when `slot` loses its game of `round`:
// that game's points and those of its later picks of the same team.
std::int64_t StakeOf(const TResults& picks, const TDecimalUnits& units, int round, int slot) {
  std::int64_t stake = 0;
  for (int r = round; r < kRoundCount && picks.Winner[r][GameOfSlot(r, slot) - 1] == slot; ++r)
    stake += units.PerRound[r];
  return stake;
}

// The undecided games, and for each the entries by the slot they picked.
void FindPickers(const std::vector<TPoolEntry>& entries, TPoolSetup& setup) {
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game)
      if (setup.Results.Winner[round][game - 1] == 0) setup.Games.push_back({round, game});
  for (const TGame& g : setup.Games) {
    setup.GameStart.push_back(static_cast<int>(setup.PickerStart.size()));
    for (int slot = FirstSlotOf(g.Round, g.Game); slot <= LastSlotOf(g.Round, g.Game); ++slot) {
      setup.PickerStart.push_back(static_cast<int>(setup.PickerEntries.size()));
      for (int e = 0; e < setup.EntryCount; ++e) {
        if (entries[e].Picks.Winner[g.Round][g.Game - 1] != slot) continue;
        setup.PickerEntries.push_back(e);
        setup.PickerStakes.push_back(StakeOf(entries[e].Picks, setup.Units, g.Round, slot));
      }
    }
  }
  setup.PickerStart.push_back(static_cast<int>(setup.PickerEntries.size()));
  for (const TPoolEntry& entry : entries) {
    std::uint32_t firstTeams = 0;
    for (int game = 1; game <= GamesIn(0); ++game)
      if (entry.Picks.Winner[0][game - 1] == Entrants(kNoResults, 0, game).First)
        firstTeams |= std::uint32_t{1} << (game - 1);
    setup.FirstTeamPicks.push_back(firstTeams);
  }
}

// Numbers the entries so that those with the same bracket share one.
void FindKinds(const std::vector<TPoolEntry>& entries, TPoolSetup& setup) {
  std::vector<int> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  const auto bracket = [&](int e) -> const auto& { return entries[e].Picks.Winner; };
  std::sort(order.begin(), order.end(), [&](int x, int y) { return bracket(x) < bracket(y); });
  setup.Kind.assign(entries.size(), 0);
  for (std::size_t i = 1; i < order.size(); ++i)
    setup.Kind[order[i]] = bracket(order[i]) == bracket(order[i - 1]) ? setup.Kind[order[i - 1]] : static_cast<int>(i);
}

void FillExact(const TPoolSetup& setup, const TPoolControl& control, TPoolOdds& odds) {
  const TWinSums sums = EveryOutcome(setup, control);
  for (int e = 0; e < setup.EntryCount; ++e) {
    odds.Standings[e].WinChance = sums.Chance[e];
    odds.Standings[e].Out = !sums.Shared[e];
  }
}

void FillSimulated(const TPoolSetup& setup, const TPoolControl& control, TPoolOdds& odds) {
  if (control.Tournaments == 0 || control.Tournaments > kMostSimulatedTournaments)
    throw std::invalid_argument("a simulation of 1 to 1000000000 tournaments");
  odds.Method = TPoolMethod::Simulated;
  odds.Seed = control.Seed;
  const TSimulatedSums sums = Simulate(setup, control);
  odds.Tournaments = sums.Counts.Played;
  const std::int64_t leader = *std::max_element(setup.PointsSoFar.begin(), setup.PointsSoFar.end());
  for (int e = 0; e < setup.EntryCount; ++e) {
    TPoolStanding& standing = odds.Standings[e];
    standing.WinChance = sums.Chance[e];
    standing.WinStandardError = sums.StandardError[e];
    // Only what is certain: it cannot catch the leader even with every pick
    // still alive right.
    standing.Out = setup.PossibleSoFar[e] < leader && !sums.Counts.SharedFirst[e];
  }
}

// The way the chances are worked out, and why a simulation.
bool GoesThroughEveryOutcome(const TPoolControl& control, TPoolOdds& odds) {
  if (odds.UndecidedGames <= kMostEnumeratedGames)
    odds.ExactSecondsEstimate = ExactPoolSecondsEstimate(odds.UndecidedGames, odds.Standings.size());
  if (control.Simulate) {
    odds.SimulationReason = TPoolSimulationReason::Asked;
  } else if (odds.UndecidedGames > kMostEnumeratedGames) {
    odds.SimulationReason = TPoolSimulationReason::TooManyGames;
  } else if (!control.Exact && odds.ExactSecondsEstimate > control.LongestExactSeconds) {
    odds.SimulationReason = TPoolSimulationReason::TooLong;
  } else {
    return true;
  }
  return false;
}

}  // namespace

TPoolOdds ComputePoolOdds(const TGameChances& chances, const TResults& results, const TScoring& scoring,
                          const std::vector<TPoolEntry>& entries, const TPoolControl& control) {
  TPoolSetup setup(chances, results, scoring);
  RequirePoolInputs(results, setup.Units, entries);
  setup.EntryCount = static_cast<int>(entries.size());
  TPoolOdds odds;
  odds.Standings.resize(entries.size());
  ScoreEntries(setup, entries, odds.Standings);
  FindPickers(entries, setup);
  FindKinds(entries, setup);
  odds.UndecidedGames = static_cast<int>(setup.Games.size());
  if (entries.empty()) return odds;
  if (GoesThroughEveryOutcome(control, odds))
    FillExact(setup, control, odds);
  else
    FillSimulated(setup, control, odds);
  return odds;
}
