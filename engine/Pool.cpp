#include "engine/Pool.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/Game.h"
#include "engine/Simulation.h"

namespace {

constexpr double kTieTolerance = 1e-12;
// The outcomes are split by this many undecided games into parts; a fixed
// number, so the parts and the order of their sums are the same for any
// number of threads.
constexpr int kSplitGames = 8;
constexpr std::uint64_t kChunkTournaments = 1024;

struct TGame {
  int Round;  // 0-5
  int Game;   // from 1
};

// The two teams of a game given the winners of the games before it.
inline void Entrants(const TResults& winners, const TGame& g, int& a, int& b) {
  if (g.Round == 0) {
    a = 2 * g.Game - 1;
    b = 2 * g.Game;
  } else {
    a = winners.Winner[g.Round - 1][2 * g.Game - 2];
    b = winners.Winner[g.Round - 1][2 * g.Game - 1];
  }
}

// What both methods share: the undecided games in round and game order (so
// each game's entrants are known when it is played), and for each of them
// the entries by the slot they picked.
struct TPoolSetup {
  TPoolSetup(const TTeamRoundTable& strengths, const TResults& results, const TScoring& scoring)
      : Strengths(strengths), Results(results), Scoring(scoring) {}
  const TTeamRoundTable& Strengths;
  const TResults& Results;
  const TScoring& Scoring;
  int EntryCount = 0;
  std::vector<TGame> Games;
  // Pickers[i][s - FirstSlotOf(game i)]: the entries that picked slot s to
  // win undecided game i.
  std::vector<std::vector<std::vector<int>>> Pickers;
  std::vector<double> PointsSoFar;
};

// Each entry's chance to share first place as summed over some outcomes, and
// whether it shared first in any of them.
struct TWinSums {
  std::vector<double> Chance;
  std::vector<char> Shared;
};

// True for the totals that tie with the best: `floor` is the least of them.
inline double TieFloor(double best) { return best - kTieTolerance * std::abs(best); }

// ---- Exact: every outcome ---------------------------------------------------

struct TWalk {
  const TPoolSetup& Setup;
  int SplitDepth;
  unsigned Part;  // the outcome of the first SplitDepth games, one bit each
  TResults Winners;
  std::vector<double> Points;
  TWinSums Sums;
};

void EndOfOutcome(TWalk& walk, double chance) {
  const std::vector<double>& points = walk.Points;
  const double best = *std::max_element(points.begin(), points.end());
  const double floor = TieFloor(best);
  int sharing = 0;
  for (const double p : points) sharing += p >= floor;
  const double share = chance / sharing;
  for (std::size_t e = 0; e < points.size(); ++e) {
    if (points[e] >= floor) {
      walk.Sums.Chance[e] += share;
      walk.Sums.Shared[e] = 1;
    }
  }
}

// Depth first: each game's two outcomes in turn, the entries that picked its
// winner holding its points while the games after it are gone through. The
// points are whole sums of the same additions in the same order for any
// split, and taken back after; a decimal scoring's rounding is covered by
// the tie tolerance.
void Visit(TWalk& walk, int depth, double chance) {
  const TPoolSetup& setup = walk.Setup;
  if (depth == static_cast<int>(setup.Games.size())) {
    EndOfOutcome(walk, chance);
    return;
  }
  const TGame& g = setup.Games[depth];
  int a = 0, b = 0;
  Entrants(walk.Winners, g, a, b);
  const double firstWins = FirstTeamWinChance(setup.Strengths[a - 1][g.Round], setup.Strengths[b - 1][g.Round]);
  const double points = setup.Scoring[g.Round];
  for (int side = 0; side < 2; ++side) {
    if (depth < walk.SplitDepth && static_cast<int>((walk.Part >> depth) & 1u) != side) continue;
    const double p = chance * (side == 0 ? firstWins : 1.0 - firstWins);
    if (p == 0) continue;  // no such outcome
    const int winner = side == 0 ? a : b;
    walk.Winners.Winner[g.Round][g.Game - 1] = winner;
    const std::vector<int>& pickers = setup.Pickers[depth][winner - FirstSlotOf(g.Round, g.Game)];
    for (const int e : pickers) walk.Points[e] += points;
    Visit(walk, depth + 1, p);
    for (const int e : pickers) walk.Points[e] -= points;
  }
  walk.Winners.Winner[g.Round][g.Game - 1] = 0;
}

// Runs work() on `threads` threads, the calling thread one of them; a thread
// that cannot be started leaves its share to the others.
template <typename Work>
void OnThreads(unsigned threads, Work work) {
  std::vector<std::thread> workers;
  for (unsigned i = 1; i < threads; ++i) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& worker : workers) worker.join();
}

unsigned ThreadsToUse(unsigned asked, std::uint64_t parts) {
  unsigned threads = asked != 0 ? asked : std::thread::hardware_concurrency();
  threads = std::clamp(threads, 1u, kMostSimulationThreads);
  return static_cast<unsigned>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(threads, parts)));
}

bool StopAsked(const TPoolControl& control) {
  return control.Stop != nullptr && control.Stop->load(std::memory_order_relaxed);
}

TWinSums EveryOutcome(const TPoolSetup& setup, const TPoolControl& control) {
  const int splitDepth = std::min(static_cast<int>(setup.Games.size()), kSplitGames);
  const unsigned parts = 1u << splitDepth;
  std::vector<TWinSums> partSums(parts);
  std::atomic<unsigned> nextPart{0};
  OnThreads(ThreadsToUse(control.Threads, parts), [&] {
    for (;;) {
      if (StopAsked(control)) return;
      const unsigned part = nextPart.fetch_add(1);
      if (part >= parts) return;
      TWalk walk{setup, splitDepth, part, setup.Results, setup.PointsSoFar,
                 {std::vector<double>(setup.EntryCount, 0.0), std::vector<char>(setup.EntryCount, 0)}};
      Visit(walk, 0, 1.0);
      partSums[part] = std::move(walk.Sums);
    }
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

constexpr std::uint64_t kGoldenGamma = 0x9E3779B97F4A7C15u;

constexpr std::uint64_t Finalise(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// splitmix64, 32 bits a draw.
struct TPoolGenerator {
  std::uint64_t Counter;
  TPoolGenerator(std::uint32_t seed, std::uint64_t number)
      : Counter(Finalise((std::uint64_t{seed} << 32) + number + kGoldenGamma)) {}
  std::uint32_t Next() {
    Counter += kGoldenGamma;
    return static_cast<std::uint32_t>(Finalise(Counter) >> 32);
  }
};

// The game rule of FirstTeamWinsGame with this generator's draws: attempts of
// u1 (and u2 if the first team passed it), then u3 (and u4 if the first team
// failed it), until exactly one team holds a ticket.
inline bool FirstTeamWinsWith(std::uint32_t passA, std::uint32_t passB, TPoolGenerator& generator) {
  for (;;) {
    bool ticketA = false, ticketB = false;
    if (generator.Next() <= passA) ticketA = generator.Next() > passB;
    if (generator.Next() > passA) ticketB = generator.Next() <= passB;
    if (ticketA != ticketB) return ticketA;
  }
}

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

TSimulatedSums Simulate(const TPoolSetup& setup, const std::vector<TPoolEntry>& entries,
                        const TPoolControl& control) {
  const int entryCount = setup.EntryCount;
  const TPassTable pass = ComputePassThresholds(setup.Strengths);
  // Per entry and round, the slots it picked to win that round's games; a
  // tournament's winners of undecided games as the same masks give its
  // right picks by one AND each.
  std::array<bool, kRoundCount> roundOpen{};
  for (const TGame& g : setup.Games) roundOpen[g.Round] = true;
  std::vector<std::array<std::uint64_t, kRoundCount>> picked(entryCount);
  for (int e = 0; e < entryCount; ++e)
    for (int round = 0; round < kRoundCount; ++round)
      for (int game = 1; game <= GamesIn(round); ++game)
        picked[e][round] |= std::uint64_t{1} << (entries[e].Picks.Winner[round][game - 1] - 1);

  TWinCounts total(entryCount);
  std::mutex lock;
  std::atomic<std::uint64_t> nextChunk{0};
  const std::uint64_t chunks = (control.Tournaments + kChunkTournaments - 1) / kChunkTournaments;
  OnThreads(ThreadsToUse(control.Threads, chunks), [&] {
    TWinCounts counts(entryCount);
    TResults winners = setup.Results;
    std::vector<double> points(entryCount);
    for (;;) {
      if (StopAsked(control)) break;
      const std::uint64_t first = nextChunk.fetch_add(1) * kChunkTournaments;
      if (first >= control.Tournaments) break;
      const std::uint64_t end = std::min(control.Tournaments, first + kChunkTournaments);
      for (std::uint64_t i = first; i < end; ++i) {
        TPoolGenerator generator(control.Seed, i);
        std::array<std::uint64_t, kRoundCount> won{};
        for (const TGame& g : setup.Games) {
          int a = 0, b = 0;
          Entrants(winners, g, a, b);
          const int winner = FirstTeamWinsWith(pass[a - 1][g.Round], pass[b - 1][g.Round], generator) ? a : b;
          winners.Winner[g.Round][g.Game - 1] = winner;
          won[g.Round] |= std::uint64_t{1} << (winner - 1);
        }
        double best = 0;
        for (int e = 0; e < entryCount; ++e) {
          double sum = setup.PointsSoFar[e];
          for (int round = 0; round < kRoundCount; ++round)
            if (roundOpen[round]) sum += setup.Scoring[round] * std::popcount(won[round] & picked[e][round]);
          points[e] = sum;
          best = e == 0 ? sum : std::max(best, sum);
        }
        const double floor = TieFloor(best);
        std::uint32_t sharing = 0;
        for (const double p : points) sharing += p >= floor;
        for (int e = 0; e < entryCount; ++e) {
          if (points[e] < floor) continue;
          counts.SharedFirst[e] = 1;
          if (sharing == 1)
            ++counts.Alone[e];
          else
            counts.AddShared(e, sharing, 1);
        }
      }
      counts.Played += end - first;
    }
    std::lock_guard guard(lock);
    total.Played += counts.Played;
    for (int e = 0; e < entryCount; ++e) {
      total.Alone[e] += counts.Alone[e];
      total.SharedFirst[e] |= counts.SharedFirst[e];
      for (const auto& [ways, tournaments] : counts.Shared[e]) total.AddShared(e, ways, tournaments);
    }
  });

  TSimulatedSums sums{std::move(total), std::vector<double>(entryCount, 0.0), std::vector<double>(entryCount, 0.0)};
  const auto n = static_cast<double>(sums.Counts.Played);
  if (sums.Counts.Played == 0) return sums;
  for (int e = 0; e < entryCount; ++e) {
    // Each tournament gives the entry 1, a k-th or nothing: the mean of those
    // shares and its standard error. Summed by k in order, whichever thread
    // counted first.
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
  return sums;
}

}  // namespace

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

TPoolOdds ComputePoolOdds(const TTeamRoundTable& strengths, const TResults& results, const TScoring& scoring,
                          const std::vector<TPoolEntry>& entries, const TPoolControl& control) {
  RequireConsistent(results);
  if (!IsValidScoring(scoring)) throw std::invalid_argument("a scoring that is not six numbers of at least 0");
  for (const TPoolEntry& entry : entries)
    if (const std::string problem = EntryProblem(entry.Picks); !problem.empty())
      throw std::invalid_argument("entry " + entry.Name + ": " + problem);

  TPoolSetup setup(strengths, results, scoring);
  setup.EntryCount = static_cast<int>(entries.size());
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game)
      if (results.Winner[round][game - 1] == 0) setup.Games.push_back({round, game});

  TPoolOdds odds;
  odds.UndecidedGames = static_cast<int>(setup.Games.size());
  odds.Standings.resize(entries.size());
  const TTeamRoundTable exact = ComputeExactOdds(strengths, results);
  setup.PointsSoFar.assign(entries.size(), 0.0);
  for (std::size_t e = 0; e < entries.size(); ++e) {
    TPoolStanding& standing = odds.Standings[e];
    for (int round = 0; round < kRoundCount; ++round) {
      for (int game = 1; game <= GamesIn(round); ++game) {
        const int pick = entries[e].Picks.Winner[round][game - 1];
        const int winner = results.Winner[round][game - 1];
        if (winner == pick) standing.Points += scoring[round];
        if (winner == pick || (winner == 0 && RoundKnockedOut(results, pick) < 0)) standing.Possible += scoring[round];
        standing.Expected += scoring[round] * exact[pick - 1][round];
      }
    }
    setup.PointsSoFar[e] = standing.Points;
  }
  if (entries.empty()) return odds;

  setup.Pickers.resize(setup.Games.size());
  for (std::size_t i = 0; i < setup.Games.size(); ++i) {
    const TGame& g = setup.Games[i];
    setup.Pickers[i].resize(static_cast<std::size_t>(LastSlotOf(g.Round, g.Game) - FirstSlotOf(g.Round, g.Game) + 1));
    for (int e = 0; e < setup.EntryCount; ++e)
      setup.Pickers[i][entries[e].Picks.Winner[g.Round][g.Game - 1] - FirstSlotOf(g.Round, g.Game)].push_back(e);
  }

  if (!control.Simulate && odds.UndecidedGames <= kMostEnumeratedGames) {
    const TWinSums sums = EveryOutcome(setup, control);
    for (int e = 0; e < setup.EntryCount; ++e) {
      odds.Standings[e].WinChance = sums.Chance[e];
      odds.Standings[e].Out = !sums.Shared[e];
    }
    return odds;
  }

  if (control.Tournaments == 0 || control.Tournaments > kMostSimulatedTournaments)
    throw std::invalid_argument("a simulation of 1 to 1000000000 tournaments");
  odds.Method = TPoolMethod::Simulated;
  odds.Seed = control.Seed;
  const TSimulatedSums sums = Simulate(setup, entries, control);
  odds.Tournaments = sums.Counts.Played;
  double leader = 0;
  for (const TPoolStanding& standing : odds.Standings) leader = std::max(leader, standing.Points);
  for (int e = 0; e < setup.EntryCount; ++e) {
    TPoolStanding& standing = odds.Standings[e];
    standing.WinChance = sums.Chance[e];
    standing.WinStandardError = sums.StandardError[e];
    // Only what is certain: it cannot catch the leader even with every pick
    // still alive right.
    standing.Out = standing.Possible < TieFloor(leader) && !sums.Counts.SharedFirst[e];
  }
  return odds;
}
