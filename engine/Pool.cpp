#include "engine/Pool.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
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
  // How many of the pool's entries each one stands for: the exact passes go
  // through each bracket once, for all the entries that hand it in.
  std::vector<int> Weight;
  bool Weighted = false;  // some entry stands for more than one
  // Bit g - 1 set when the entry picked the first team (slot 2g - 1) of
  // first-round game g, for the simulation to count those picks at once.
  std::vector<std::uint32_t> FirstTeamPicks;
  // Each team's exact chance to win each round, given the results.
  TTeamRoundTable Exact{};
  // The places that can change a prize (up to the last paid one, at most the
  // entries), 1 without payouts: an entry with that many ahead of its
  // ceiling cannot be paid.
  int Places = 1;
  std::vector<double> Payouts;  // empty: no prizes
  bool Rooting = false;
  // Each team that can still win an undecided game makes a pair: those of
  // game i from PairStart[i], their slots in PairSlot. PairAt[round][slot - 1]
  // is the slot's pair in its game of the round, -1 when there is none;
  // GameAt[round][game - 1] the index of an undecided game, -1 when decided.
  std::vector<int> PairStart, PairSlot;
  std::array<std::array<int, kTeamCount>, kRoundCount> PairAt{};
  std::array<std::array<int, kTeamCount / 2>, kRoundCount> GameAt{};
  int Pairs() const { return static_cast<int>(PairSlot.size()); }
  int PairOf(std::size_t game, int slot) const { return PairAt[Games[game].Round][slot - 1]; }

  int PickersAt(std::size_t game, int winner) const {
    return PickerStart[GameStart[game] + winner - FirstSlotOf(Games[game].Round, Games[game].Game)];
  }
  std::span<const int> PickersOf(std::size_t game, int winner) const {
    const int at = GameStart[game] + winner - FirstSlotOf(Games[game].Round, Games[game].Game);
    return {PickerEntries.data() + PickerStart[at], PickerEntries.data() + PickerStart[at + 1]};
  }
};

// What some outcomes add up to: each entry's chance to share first place and
// whether it shared first in any of them, its prizes (with payouts), and for
// the rooting guide its shares of first place by the pair of each game's
// winner, in rows of Pairs() (from Rows[r * Pairs()] those of RowEntries[r]).
struct TWinSums {
  std::vector<double> Chance;
  std::vector<char> Shared;
  std::vector<double> Prize;
  std::vector<int> RowEntries;
  std::vector<double> Rows;
};

// The prize of each of `tied` entries that hold the places after `ahead`
// others: the prizes of those places shared equally.
double PlacePrize(const std::vector<double>& payouts, std::size_t ahead, std::size_t tied) {
  double sum = 0;
  for (std::size_t place = ahead; place < ahead + tied && place < payouts.size(); ++place) sum += payouts[place];
  return sum / static_cast<double>(tied);
}

// The teams that can win one undecided game given some games decided, in
// slot order, each with a value: its chance to win the game, or the chance
// of its likeliest way to win it (with the opponent it beats there).
struct TGameTeams {
  int Count = 0;
  std::array<int, kTeamCount> Slot{};
  std::array<double, kTeamCount> Value{};
  std::array<int, kTeamCount> Opponent{};
};

// The teams that can reach undecided game `game` from one side (0: the half
// of its lower slots): a decided feeding game's winner, or a first-round
// team, with 1, else those of the feeding game as `teams` holds them.
const TGameTeams& SideOf(const TPoolSetup& setup, const TResults& winners, std::size_t game, int half,
                         const std::vector<TGameTeams>& teams, TGameTeams& one) {
  const TGame& g = setup.Games[game];
  const int feeder = 2 * g.Game - 1 + half;
  const int decided = g.Round == 0 ? feeder : winners.Winner[g.Round - 1][feeder - 1];
  if (decided == 0) return teams[static_cast<std::size_t>(setup.GameAt[g.Round - 1][feeder - 1])];
  one.Count = 1;
  one.Slot[0] = decided;
  one.Value[0] = 1;
  return one;
}

// Each undecided game from index `from` on given `winners` (the results and
// the games decided since): the teams that can win it, with their chances
// to, or with `likeliest` the chances of their likeliest ways to and the
// opponent each beats in the game (of equally likely ways, the first in slot
// order). Teams without a chance are left out.
void LaterGames(const TPoolSetup& setup, const TResults& winners, std::size_t from, bool likeliest,
                std::vector<TGameTeams>& teams) {
  TGameTeams firstOne, secondOne;
  for (std::size_t i = from; i < setup.Games.size(); ++i) {
    const TGameTeams& first = SideOf(setup, winners, i, 0, teams, firstOne);
    const TGameTeams& second = SideOf(setup, winners, i, 1, teams, secondOne);
    TGameTeams& game = teams[i];
    game.Count = 0;
    for (int side = 0; side < 2; ++side) {
      const TGameTeams& own = side == 0 ? first : second;
      const TGameTeams& other = side == 0 ? second : first;
      for (int x = 0; x < own.Count; ++x) {
        double value = 0;
        int opponent = 0;
        for (int y = 0; y < other.Count; ++y) {
          const double way = other.Value[y] * setup.Chances.Beats(own.Slot[x] - 1, other.Slot[y] - 1);
          if (!likeliest) {
            value += way;
          } else if (way > value) {
            value = way;
            opponent = other.Slot[y];
          }
        }
        value *= own.Value[x];
        if (!(value > 0)) continue;
        game.Slot[game.Count] = own.Slot[x];
        game.Value[game.Count] = value;
        game.Opponent[game.Count++] = opponent;
      }
    }
  }
}

// Writes the winners of `winner`'s likeliest way to win game `game` into
// `slots` (by game index): its own games and those of the opponents it
// beats, as LaterGames left them.
void FollowLikeliest(const TPoolSetup& setup, const TResults& winners, const std::vector<TGameTeams>& teams,
                     std::size_t game, int winner, std::vector<int>& slots) {
  slots[game] = winner;
  const TGame& g = setup.Games[game];
  if (g.Round == 0) return;
  const TGameTeams& those = teams[game];
  const int at = static_cast<int>(std::find(those.Slot.begin(), those.Slot.begin() + those.Count, winner) - those.Slot.begin());
  for (const int team : {winner, those.Opponent[at]}) {
    const int feeder = GameOfSlot(g.Round - 1, team);
    if (winners.Winner[g.Round - 1][feeder - 1] == 0)
      FollowLikeliest(setup, winners, teams, static_cast<std::size_t>(setup.GameAt[g.Round - 1][feeder - 1]), team, slots);
  }
}

TPartsControl PartsControl(const TPoolControl& control, std::uint64_t total) {
  std::function<void(std::uint64_t)> progress;
  if (control.Progress) progress = [&control, total](std::uint64_t done) { control.Progress(done, total); };
  return MakePartsControl(control.Threads, control.Stop, control.ProgressIntervalSeconds, std::move(progress));
}

// ---- Exact: every outcome ---------------------------------------------------

struct TWalk {
  TWalk(const TPoolSetup& setup, int splitDepth, unsigned part)
      : Setup(setup), SplitDepth(splitDepth), Part(part), Winners(setup.Results), Points(setup.PointsSoFar),
        Ceiling(setup.PossibleSoFar), Contenders(setup.Games.size() + 1), WinnerSlot(setup.Games.size(), 0),
        Sums{std::vector<double>(setup.EntryCount, 0.0), std::vector<char>(setup.EntryCount, 0), {}, {}, {}} {
    for (std::vector<int>& contenders : Contenders) contenders.reserve(setup.EntryCount);
    Everyone.resize(setup.EntryCount);
    std::iota(Everyone.begin(), Everyone.end(), 0);
    if (!setup.Payouts.empty()) Sums.Prize.assign(setup.EntryCount, 0.0);
    if (setup.Rooting) {
      RowOf.assign(setup.EntryCount, -1);
      Later.resize(setup.Games.size());
      Gathered.assign(setup.Games.size() + 1, std::vector<double>(setup.EntryCount, 0.0));
      GatheredEntries.resize(setup.Games.size() + 1);
    }
  }
  const TPoolSetup& Setup;
  int SplitDepth;
  unsigned Part;  // the outcome of the first SplitDepth games, one bit each
  TResults Winners;
  std::vector<std::int64_t> Points, Ceiling;
  // After d games decided, the entries that can still finish first (or be
  // paid, with payouts).
  std::vector<std::vector<int>> Contenders;
  std::vector<int> Everyone;
  std::vector<int> WinnerSlot;  // by depth: the winner of that game on the way here
  std::vector<int> RowOf;       // an entry's row in Sums.Rows, -1 while it has none
  std::vector<TGameTeams> Later;  // the later games at outcomes counted at once
  // By depth: each entry's shares of first place in the outcomes after the
  // games decided so far, gathered there until the game before is taken
  // back, and the entries that have some.
  std::vector<std::vector<double>> Gathered;
  std::vector<std::vector<int>> GatheredEntries;
  // With payouts of more than one place: the most points so far, each once
  // and most first, with how many of the pool's entries have them, as far
  // as the paid places reach.
  std::vector<std::int64_t> TopPoints;
  std::vector<std::size_t> TopEntries;
  std::vector<double> TopPrizes;
  std::vector<int> Order;  // working rows
  TWinSums Sums;
};

// Game `game` won by `winner` over `loser` (sign 1), or that taken back
// (sign -1): the winner's pickers gain the game's points, the loser's lose
// their stake in it from their ceilings.
void Decide(const TPoolSetup& setup, std::vector<std::int64_t>& points, std::vector<std::int64_t>& ceiling,
            std::size_t game, int winner, int loser, std::int64_t sign) {
  const std::int64_t gained = sign * setup.Units.PerRound[setup.Games[game].Round];
  for (const int e : setup.PickersOf(game, winner)) points[e] += gained;
  const int end = setup.PickersAt(game, loser) + static_cast<int>(setup.PickersOf(game, loser).size());
  for (int at = setup.PickersAt(game, loser); at < end; ++at)
    ceiling[setup.PickerEntries[at]] -= sign * setup.PickerStakes[at];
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

// Puts `entries` into walk.Order by points, most first (then by number).
void OrderByPoints(TWalk& walk, const std::vector<int>& entries) {
  walk.Order.assign(entries.begin(), entries.end());
  std::sort(walk.Order.begin(), walk.Order.end(), [&](int x, int y) {
    return walk.Points[x] != walk.Points[y] ? walk.Points[x] > walk.Points[y] : x < y;
  });
}

// Fills walk.TopPoints and TopEntries from `entries`: kept in order while
// the paid places are few, else from the entries put in order.
void FindTopPoints(TWalk& walk, const std::vector<int>& entries) {
  const auto places = static_cast<std::size_t>(walk.Setup.Places);
  std::vector<std::int64_t>& points = walk.TopPoints;
  std::vector<std::size_t>& count = walk.TopEntries;
  points.clear();
  count.clear();
  if (places > 16) {
    OrderByPoints(walk, entries);
    std::size_t counted = 0;
    for (const int e : walk.Order) {
      if (points.empty() || points.back() != walk.Points[e]) {
        if (counted >= places) break;
        points.push_back(walk.Points[e]);
        count.push_back(0);
      }
      count.back() += static_cast<std::size_t>(walk.Setup.Weight[e]);
      counted += static_cast<std::size_t>(walk.Setup.Weight[e]);
    }
    return;
  }
  // The `places` most points, each once: enough to hold that many entries.
  for (const int e : entries) {
    const std::int64_t p = walk.Points[e];
    if (points.size() == places && p < points.back()) continue;
    const auto weight = static_cast<std::size_t>(walk.Setup.Weight[e]);
    std::size_t at = points.size();
    while (at > 0 && points[at - 1] < p) --at;
    if (at > 0 && points[at - 1] == p) {
      count[at - 1] += weight;
      continue;
    }
    if (at >= places) continue;
    if (points.size() == places) {
      points.pop_back();
      count.pop_back();
    }
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), p);
    count.insert(count.begin() + static_cast<std::ptrdiff_t>(at), weight);
  }
}

// The points a ceiling must reach for its entry to finish first, or to be
// paid: the Places-th most points so far of `entries` (the leader's without
// payouts), the least there is when they are no more than the places.
std::int64_t PaidBar(TWalk& walk, const std::vector<int>& entries) {
  std::int64_t bar = std::numeric_limits<std::int64_t>::min();
  if (walk.Setup.Places == 1) {
    for (const int e : entries) bar = std::max(bar, walk.Points[e]);
    return bar;
  }
  FindTopPoints(walk, entries);
  std::size_t counted = 0;
  for (std::size_t k = 0; k < walk.TopPoints.size(); ++k)
    if ((counted += walk.TopEntries[k]) >= static_cast<std::size_t>(walk.Setup.Places)) return walk.TopPoints[k];
  return bar;
}

// With payouts of more than one place: true when the order of `contenders`
// is the same in every outcome that follows, as each one's points are above
// the ceilings of those below it, and entries with the same points stay tied
// (their brackets are the same, or none of them can gain a point).
bool OrderIsSettled(TWalk& walk, const std::vector<int>& contenders) {
  std::int64_t leader = std::numeric_limits<std::int64_t>::min();
  for (const int e : contenders) leader = std::max(leader, walk.Points[e]);
  for (const int e : contenders)
    if (walk.Points[e] < leader && walk.Ceiling[e] >= leader) return false;  // can still catch the leader
  OrderByPoints(walk, contenders);
  const std::vector<int>& order = walk.Order;
  for (std::size_t start = 0, end = 0; start < order.size(); start = end) {
    bool sameKind = true, noneCanGain = true;
    for (end = start; end < order.size() && walk.Points[order[end]] == walk.Points[order[start]]; ++end) {
      const int e = order[end];
      if (start > 0 && walk.Ceiling[e] >= walk.Points[order[start - 1]]) return false;
      sameKind = sameKind && walk.Setup.Kind[e] == walk.Setup.Kind[order[start]];
      noneCanGain = noneCanGain && walk.Ceiling[e] == walk.Points[e];
    }
    if (!sameKind && !noneCanGain) return false;
  }
  return true;
}

// An entry's row of shares by pair.
double* RowFor(TWalk& walk, int entry) {
  const auto pairs = static_cast<std::size_t>(walk.Setup.Pairs());
  int& row = walk.RowOf[entry];
  if (row < 0) {
    row = static_cast<int>(walk.Sums.RowEntries.size());
    walk.Sums.RowEntries.push_back(entry);
    walk.Sums.Rows.resize(walk.Sums.Rows.size() + pairs, 0.0);
  }
  return walk.Sums.Rows.data() + static_cast<std::size_t>(row) * pairs;
}

// Gathers `share` of an entry at `depth`.
void Gather(TWalk& walk, std::size_t depth, int entry, double share) {
  double& gathered = walk.Gathered[depth][entry];
  if (gathered == 0) walk.GatheredEntries[depth].push_back(entry);
  gathered += share;
}

// An entry's share of first place in the outcomes counted at once after
// `depth` games: to each later game's possible winners by their chances
// (walk.Later) now, to the winners of the games decided so far as those are
// taken back.
void AddRootingShare(TWalk& walk, int entry, std::size_t depth, double share) {
  const TPoolSetup& setup = walk.Setup;
  Gather(walk, depth, entry, share);
  if (depth == setup.Games.size()) return;
  double* const shares = RowFor(walk, entry);
  for (std::size_t game = depth; game < setup.Games.size(); ++game) {
    const TGameTeams& teams = walk.Later[game];
    for (int k = 0; k < teams.Count; ++k) shares[setup.PairOf(game, teams.Slot[k])] += share * teams.Value[k];
  }
}

// Game `depth` was won by `winner` in the outcomes just gone through: the
// shares gathered after it go to that winner, and on to the game before.
void AfterOutcomes(TWalk& walk, std::size_t depth, int winner) {
  if (!walk.Setup.Rooting) return;
  const int pair = walk.Setup.PairOf(depth, winner);
  std::vector<double>& after = walk.Gathered[depth + 1];
  for (const int e : walk.GatheredEntries[depth + 1]) {
    RowFor(walk, e)[pair] += after[e];
    Gather(walk, depth, e, after[e]);
    after[e] = 0;
  }
  walk.GatheredEntries[depth + 1].clear();
}

// The outcomes that follow `depth` games decided at `chance`, whose order of
// `contenders` is settled: first place shared by those with the most points,
// and with payouts the places paid in their order.
void CountAtOnce(TWalk& walk, std::size_t depth, double chance, const std::vector<int>& contenders) {
  const TPoolSetup& setup = walk.Setup;
  // Without payouts of more than one place all of them tie for first;
  // else the most points so far are in walk.TopPoints, as PaidBar left them.
  const bool ranked = setup.Places > 1;
  std::vector<int>& first = walk.Order;
  first.clear();
  std::size_t firstTied = 0;
  for (const int e : contenders)
    if (!ranked || walk.Points[e] == walk.TopPoints.front()) {
      first.push_back(e);
      firstTied += static_cast<std::size_t>(setup.Weight[e]);
    }
  const double share = chance / static_cast<double>(firstTied);
  for (const int e : first) {
    walk.Sums.Chance[e] += share;
    walk.Sums.Shared[e] = 1;
  }
  if (!setup.Payouts.empty() && !ranked) {
    const double prize = chance * PlacePrize(setup.Payouts, 0, firstTied);
    for (const int e : first) walk.Sums.Prize[e] += prize;
  } else if (!setup.Payouts.empty()) {
    // The prize of each of the most points, place by place, then each
    // entry's by its points.
    std::vector<double>& prizes = walk.TopPrizes;
    prizes.clear();
    for (std::size_t k = 0, ahead = 0; k < walk.TopPoints.size(); ahead += walk.TopEntries[k++])
      prizes.push_back(chance * PlacePrize(setup.Payouts, ahead, walk.TopEntries[k]));
    for (const int e : contenders) {
      if (walk.Points[e] < walk.TopPoints.back()) continue;
      const auto at = std::lower_bound(walk.TopPoints.begin(), walk.TopPoints.end(), walk.Points[e], std::greater<>());
      if (at != walk.TopPoints.end() && *at == walk.Points[e])
        walk.Sums.Prize[e] += prizes[static_cast<std::size_t>(at - walk.TopPoints.begin())];
    }
  }
  if (setup.Rooting) {
    if (depth < setup.Games.size()) LaterGames(setup, walk.Winners, depth, false, walk.Later);
    for (const int e : first) AddRootingShare(walk, e, depth, share);
  }
}

template <typename TAnyWalk>
void Visit(TAnyWalk& walk, std::size_t depth, double chance);

// With `depth` games decided at `chance`: the entries that can still finish
// first (or be paid), then either the outcomes that follow counted at once
// or the next game.
void AfterGames(TWalk& walk, std::size_t depth, double chance) {
  const std::vector<int>& before = depth == 0 ? walk.Everyone : walk.Contenders[depth - 1];
  const std::int64_t bar = PaidBar(walk, before);
  std::vector<int>& contenders = walk.Contenders[depth];
  // Each entry written, the next one after it when it is kept: no branch to
  // mispredict.
  contenders.resize(before.size());
  int* kept = contenders.data();
  for (const int e : before) {
    *kept = e;
    kept += walk.Ceiling[e] >= bar;
  }
  contenders.resize(static_cast<std::size_t>(kept - contenders.data()));
  // Before the split games are all decided the outcomes that follow belong
  // to other parts too: those are counted game by game.
  const bool settled = depth == walk.Setup.Games.size() ||
                       (static_cast<int>(depth) >= walk.SplitDepth &&
                        (walk.Setup.Places == 1 ? TieIsCertain(walk, contenders, bar) : OrderIsSettled(walk, contenders)));
  if (settled) {
    CountAtOnce(walk, depth, chance, contenders);
    return;
  }
  Visit(walk, depth, chance);
}

// ---- Exact: one entry's paths to first place ----------------------------------

// What some outcomes add up to for one entry: its chance to finish first,
// each game's winners seen where it does (bit slot - 1), and the likeliest
// such outcome (its winners by game index).
struct TPathSums {
  double First = 0;
  std::vector<std::uint64_t> Seen;
  bool Found = false;
  double LikeliestChance = 0;
  std::vector<int> Likeliest;
};

struct TPathWalk {
  TPathWalk(const TPoolSetup& setup, int target, int splitDepth, unsigned part)
      : Setup(setup), Target(target), SplitDepth(splitDepth), Part(part), Winners(setup.Results),
        Points(setup.PointsSoFar), Ceiling(setup.PossibleSoFar), Rivals(setup.Games.size() + 1),
        WinnerSlot(setup.Games.size(), 0), Teams(setup.Games.size()), FirstAfter(setup.Games.size() + 1, 0) {
    for (int e = 0; e < setup.EntryCount; ++e)
      if (e != target) Everyone.push_back(e);
    Sums.Seen.assign(setup.Games.size(), 0);
    Sums.Likeliest.assign(setup.Games.size(), 0);
  }
  const TPoolSetup& Setup;
  int Target;
  int SplitDepth;
  unsigned Part;
  TResults Winners;
  std::vector<std::int64_t> Points, Ceiling;
  // After d games decided, the other entries that can still pass it.
  std::vector<std::vector<int>> Rivals;
  std::vector<int> Everyone;
  std::vector<int> WinnerSlot;
  std::vector<TGameTeams> Teams;  // the later games' likeliest ways
  // By depth: whether it was first in an outcome after the games decided so
  // far, kept until the game before is taken back.
  std::vector<char> FirstAfter;
  TPathSums Sums;
};

// Every outcome that follows `depth` games decided at `chance` has the entry
// first: all count, and the likeliest of them is weighed.
void CountFirst(TPathWalk& walk, std::size_t depth, double chance) {
  const TPoolSetup& setup = walk.Setup;
  const std::size_t games = setup.Games.size();
  TPathSums& sums = walk.Sums;
  sums.First += chance;
  walk.FirstAfter[depth] = 1;
  double likeliest = chance;
  int champion = 0;
  if (depth < games) {
    LaterGames(setup, walk.Winners, depth, true, walk.Teams);
    for (std::size_t game = depth; game < games; ++game) {
      const TGameTeams& teams = walk.Teams[game];
      for (int k = 0; k < teams.Count; ++k) sums.Seen[game] |= std::uint64_t{1} << (teams.Slot[k] - 1);
    }
    // The final is undecided while any game is: its likeliest winner's way.
    const TGameTeams& final = walk.Teams[games - 1];
    double completion = 0;
    for (int k = 0; k < final.Count; ++k)
      if (final.Value[k] > completion) {
        completion = final.Value[k];
        champion = final.Slot[k];
      }
    likeliest *= completion;
  }
  if (sums.Found && !(likeliest > sums.LikeliestChance)) return;
  sums.Found = true;
  sums.LikeliestChance = likeliest;
  std::copy(walk.WinnerSlot.begin(), walk.WinnerSlot.begin() + static_cast<std::ptrdiff_t>(depth), sums.Likeliest.begin());
  if (champion != 0) FollowLikeliest(setup, walk.Winners, walk.Teams, games - 1, champion, sums.Likeliest);
}

// Game `depth` was won by `winner` in the outcomes just gone through: when
// it was first in one of them, that winner was seen.
void AfterOutcomes(TPathWalk& walk, std::size_t depth, int winner) {
  if (!walk.FirstAfter[depth + 1]) return;
  walk.Sums.Seen[depth] |= std::uint64_t{1} << (winner - 1);
  walk.FirstAfter[depth] = 1;
  walk.FirstAfter[depth + 1] = 0;
}

// With `depth` games decided at `chance`: nothing when another entry is past
// the entry's ceiling, every outcome that follows at once when no other can
// pass it any more, else the next game.
void AfterGames(TPathWalk& walk, std::size_t depth, double chance) {
  const std::vector<int>& before = depth == 0 ? walk.Everyone : walk.Rivals[depth - 1];
  const std::int64_t points = walk.Points[walk.Target], ceiling = walk.Ceiling[walk.Target];
  std::vector<int>& rivals = walk.Rivals[depth];
  rivals.clear();
  for (const int e : before) {
    if (walk.Points[e] > ceiling) return;
    if (walk.Ceiling[e] > points) rivals.push_back(e);
  }
  if (rivals.empty() && static_cast<int>(depth) >= walk.SplitDepth) {
    CountFirst(walk, depth, chance);
    return;
  }
  Visit(walk, depth, chance);
}

// Each of game `depth`'s two outcomes in turn.
template <typename TAnyWalk>
void Visit(TAnyWalk& walk, std::size_t depth, double chance) {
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
    walk.WinnerSlot[depth] = winner;
    Decide(setup, walk.Points, walk.Ceiling, depth, winner, loser, 1);
    AfterGames(walk, depth + 1, p);
    Decide(setup, walk.Points, walk.Ceiling, depth, winner, loser, -1);
    AfterOutcomes(walk, depth, winner);
  }
  walk.Winners.Winner[g.Round][g.Game - 1] = 0;
}

int SplitDepthOf(const TPoolSetup& setup) { return std::min(static_cast<int>(setup.Games.size()), kSplitGames); }

// Adds one part's sums to the total: the parts in order, so that the figures
// do not depend on which thread finished first.
void AddPart(const TWinSums& part, TWinSums& total, std::size_t pairs) {
  for (std::size_t e = 0; e < part.Chance.size(); ++e) {
    total.Chance[e] += part.Chance[e];
    total.Shared[e] |= part.Shared[e];
  }
  for (std::size_t e = 0; e < part.Prize.size(); ++e) total.Prize[e] += part.Prize[e];
  for (std::size_t row = 0; row < part.RowEntries.size(); ++row)
    for (std::size_t pair = 0; pair < pairs; ++pair)
      total.Rows[static_cast<std::size_t>(part.RowEntries[row]) * pairs + pair] += part.Rows[row * pairs + pair];
}

TWinSums EveryOutcome(const TPoolSetup& setup, const TPoolControl& control) {
  const int splitDepth = SplitDepthOf(setup);
  const unsigned parts = 1u << splitDepth;
  const auto entries = static_cast<std::size_t>(setup.EntryCount), pairs = static_cast<std::size_t>(setup.Pairs());
  TWinSums total{std::vector<double>(entries, 0.0), std::vector<char>(entries, 0), {}, {}, {}};
  if (!setup.Payouts.empty()) total.Prize.assign(entries, 0.0);
  if (setup.Rooting) {
    total.RowEntries.resize(entries);
    std::iota(total.RowEntries.begin(), total.RowEntries.end(), 0);
    total.Rows.assign(entries * pairs, 0.0);
  }
  // Parts finished out of order wait for those before them; the parts are
  // handed out in order, so few wait.
  std::mutex lock;
  std::map<std::uint64_t, TWinSums> waiting;
  std::uint64_t next = 0;
  RunParts(parts, PartsControl(control, parts), [&](unsigned, std::uint64_t part) -> std::uint64_t {
    TWalk walk(setup, splitDepth, static_cast<unsigned>(part));
    AfterGames(walk, 0, 1.0);
    const std::lock_guard<std::mutex> guard(lock);
    waiting.emplace(part, std::move(walk.Sums));
    for (auto at = waiting.find(next); at != waiting.end(); at = waiting.find(++next)) {
      AddPart(at->second, total, pairs);
      waiting.erase(at);
    }
    return 1;
  });
  return total;
}

TPathSums PathOutcomes(const TPoolSetup& setup, int target, const TPoolControl& control) {
  const int splitDepth = SplitDepthOf(setup);
  const unsigned parts = 1u << splitDepth;
  std::vector<TPathSums> partSums(parts);
  RunParts(parts, PartsControl(control, parts), [&](unsigned, std::uint64_t part) -> std::uint64_t {
    TPathWalk walk(setup, target, splitDepth, static_cast<unsigned>(part));
    AfterGames(walk, 0, 1.0);
    partSums[part] = std::move(walk.Sums);
    return 1;
  });
  TPathSums total;
  total.Seen.assign(setup.Games.size(), 0);
  for (const TPathSums& sums : partSums) {
    if (sums.Seen.empty()) continue;  // not reached before a stop
    total.First += sums.First;
    for (std::size_t game = 0; game < total.Seen.size(); ++game) total.Seen[game] |= sums.Seen[game];
    if (sums.Found && (!total.Found || sums.LikeliestChance > total.LikeliestChance)) {
      total.Found = true;
      total.LikeliestChance = sums.LikeliestChance;
      total.Likeliest = sums.Likeliest;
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

// The tournaments in which an entry had `Ahead` entries above it and the
// same points as `Tied` - 1 others.
struct TPlaceCount {
  std::uint32_t Ahead = 0, Tied = 0;
  std::uint64_t Tournaments = 0;
};

// A share of first place in steps of 2^-32: a whole number, so that the sums
// do not depend on the order they are added in.
constexpr double kShareSteps = 4294967296.0;

// A thread's counts: the tournaments an entry won alone, and those it shared
// with k - 1 others, by k; with payouts, its paid places; for the rooting
// guide, by pair the tournaments in which the team won that game, and by
// entry (from its first share on) its shares of first place by pair, then
// their squares.
struct TWinCounts {
  std::uint64_t Played = 0;
  std::vector<std::uint64_t> Alone;
  std::vector<std::vector<std::pair<std::uint32_t, std::uint64_t>>> Shared;  // (k, tournaments)
  std::vector<char> SharedFirst;
  std::vector<std::vector<TPlaceCount>> Places;
  std::vector<std::uint64_t> Won;
  std::vector<std::vector<std::uint64_t>> Shares;
  std::vector<int> Order;  // working rows
  std::vector<std::int64_t> Top;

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

void AddPlace(std::vector<TPlaceCount>& places, std::uint32_t ahead, std::uint32_t tied, std::uint64_t tournaments) {
  for (TPlaceCount& place : places) {
    if (place.Ahead == ahead && place.Tied == tied) {
      place.Tournaments += tournaments;
      return;
    }
  }
  places.push_back({ahead, tied, tournaments});
}

// Counts the paid places of `points`: the entries with at least the
// Places-th most points, by how many are ahead and how many tie.
void CountPlaces(const TPoolSetup& setup, const std::vector<std::int64_t>& points, TWinCounts& counts) {
  const auto places = static_cast<std::size_t>(setup.Places);
  std::int64_t bar = std::numeric_limits<std::int64_t>::min();
  if (points.size() > places) {
    // The Places most points, most first: kept in order while they are few.
    std::vector<std::int64_t>& top = counts.Top;
    if (places > 16) {
      top.assign(points.begin(), points.end());
      std::nth_element(top.begin(), top.begin() + static_cast<std::ptrdiff_t>(places - 1), top.end(), std::greater<>());
      bar = top[places - 1];
    } else {
      top.assign(places, std::numeric_limits<std::int64_t>::min());
      for (const std::int64_t p : points) {
        if (p <= top.back()) continue;
        std::size_t at = places - 1;
        for (; at > 0 && top[at - 1] < p; --at) top[at] = top[at - 1];
        top[at] = p;
      }
      bar = top.back();
    }
  }
  std::vector<int>& order = counts.Order;
  order.clear();
  for (std::size_t e = 0; e < points.size(); ++e)
    if (points[e] >= bar) order.push_back(static_cast<int>(e));
  std::sort(order.begin(), order.end(), [&](int x, int y) { return points[x] != points[y] ? points[x] > points[y] : x < y; });
  if (counts.Places.empty()) counts.Places.resize(points.size());
  for (std::size_t start = 0, end = 0; start < order.size() && start < places; start = end) {
    for (end = start; end < order.size() && points[order[end]] == points[order[start]];) ++end;
    for (std::size_t k = start; k < end; ++k)
      AddPlace(counts.Places[order[k]], static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start), 1);
  }
}

// Counts the winner of every undecided game, and the shares of first place of
// `points` by those winners.
void CountRooting(const TPoolSetup& setup, const TResults& winners, const std::vector<std::int64_t>& points,
                  TWinCounts& counts) {
  const auto pairs = static_cast<std::size_t>(setup.Pairs());
  if (counts.Won.empty()) {
    counts.Won.assign(pairs, 0);
    counts.Shares.resize(points.size());
  }
  for (std::size_t game = 0; game < setup.Games.size(); ++game)
    ++counts.Won[setup.PairOf(game, winners.Winner[setup.Games[game].Round][setup.Games[game].Game - 1])];
  const std::int64_t best = *std::max_element(points.begin(), points.end());
  const auto sharing = static_cast<double>(std::count(points.begin(), points.end(), best));
  const auto share = static_cast<std::uint64_t>(std::llround(kShareSteps / sharing));
  const auto square = static_cast<std::uint64_t>(std::llround(kShareSteps / (sharing * sharing)));
  for (std::size_t e = 0; e < points.size(); ++e) {
    if (points[e] != best) continue;
    std::vector<std::uint64_t>& shares = counts.Shares[e];
    if (shares.empty()) shares.assign(2 * pairs, 0);
    for (std::size_t game = 0; game < setup.Games.size(); ++game) {
      const int pair = setup.PairOf(game, winners.Winner[setup.Games[game].Round][setup.Games[game].Game - 1]);
      shares[pair] += share;
      shares[pairs + pair] += square;
    }
  }
}

// What one tournament adds to the prizes and the rooting guide, as asked.
void CountPrizesAndRooting(const TPoolSetup& setup, const TResults& winners, const std::vector<std::int64_t>& points,
                           TWinCounts& counts) {
  if (!setup.Payouts.empty()) CountPlaces(setup, points, counts);
  if (setup.Rooting) CountRooting(setup, winners, points, counts);
}

void AddCounts(const TWinCounts& counts, TWinCounts& total) {
  total.Played += counts.Played;
  for (std::size_t e = 0; e < counts.Alone.size(); ++e) {
    total.Alone[e] += counts.Alone[e];
    total.SharedFirst[e] |= counts.SharedFirst[e];
    for (const auto& [ways, tournaments] : counts.Shared[e]) total.AddShared(static_cast<int>(e), ways, tournaments);
  }
  if (!counts.Places.empty()) {
    total.Places.resize(counts.Places.size());
    for (std::size_t e = 0; e < counts.Places.size(); ++e)
      for (const TPlaceCount& place : counts.Places[e]) AddPlace(total.Places[e], place.Ahead, place.Tied, place.Tournaments);
  }
  if (!counts.Won.empty()) {
    total.Won.resize(counts.Won.size(), 0);
    total.Shares.resize(counts.Shares.size());
    for (std::size_t pair = 0; pair < counts.Won.size(); ++pair) total.Won[pair] += counts.Won[pair];
    for (std::size_t e = 0; e < counts.Shares.size(); ++e) {
      if (counts.Shares[e].empty()) continue;
      total.Shares[e].resize(counts.Shares[e].size(), 0);
      for (std::size_t k = 0; k < counts.Shares[e].size(); ++k) total.Shares[e][k] += counts.Shares[e][k];
    }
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
      CountPrizesAndRooting(setup, winners, points, counts);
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
  setup.Exact = ComputeExactOdds(setup.Chances, results);
  const TTeamRoundTable& exact = setup.Exact;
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

// The teams that can still win each undecided game, as pairs.
void FindPairs(TPoolSetup& setup) {
  for (auto& round : setup.PairAt) round.fill(-1);
  for (auto& round : setup.GameAt) round.fill(-1);
  for (std::size_t i = 0; i < setup.Games.size(); ++i) {
    const TGame& g = setup.Games[i];
    setup.GameAt[g.Round][g.Game - 1] = static_cast<int>(i);
    setup.PairStart.push_back(setup.Pairs());
    for (const int slot : PossibleWinners(setup.Results, g.Round, g.Game)) {
      setup.PairAt[g.Round][slot - 1] = setup.Pairs();
      setup.PairSlot.push_back(slot);
    }
  }
  setup.PairStart.push_back(setup.Pairs());
}

// The places that can change a prize: up to the last paid one, at most the entries.
void TakePayouts(TPoolSetup& setup, const TPoolControl& control) {
  if (control.Payouts.empty()) return;
  if (const std::string problem = PayoutProblem(control.Payouts); !problem.empty()) throw std::invalid_argument(problem);
  setup.Payouts = control.Payouts;
  std::size_t paid = setup.Payouts.size();
  while (paid > 1 && setup.Payouts[paid - 1] == 0) --paid;
  setup.Places = static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(paid, setup.EntryCount)));
}

// The rooting guide: for each undecided game, each team with a chance to win
// it and each entry's chance to win the pool if it does, by
// `winIf(entry, pair, chance of the team)`, which gives the chance and its
// standard error.
std::vector<TRootingGame> RootingGuide(const TPoolSetup& setup,
                                       const std::function<std::pair<double, double>(int, int, double)>& winIf) {
  std::vector<TRootingGame> guide;
  for (std::size_t i = 0; i < setup.Games.size(); ++i) {
    TRootingGame game{setup.Games[i].Round + 0, setup.Games[i].Game, {}};
    for (int pair = setup.PairStart[i]; pair < setup.PairStart[i + 1]; ++pair) {
      const int slot = setup.PairSlot[pair];
      const double chance = setup.Exact[slot - 1][game.Round];
      if (!(chance > 0)) continue;
      TRootingTeam team{slot, chance, std::vector<double>(setup.EntryCount), std::vector<double>(setup.EntryCount)};
      for (int e = 0; e < setup.EntryCount; ++e) std::tie(team.WinIf[e], team.WinIfStandardError[e]) = winIf(e, pair, chance);
      game.Teams.push_back(std::move(team));
    }
    guide.push_back(std::move(game));
  }
  return guide;
}

// The setup both passes start from, the entries scored into `standings`.
void SetUp(TPoolSetup& setup, const std::vector<TPoolEntry>& entries, const TPoolControl& control,
           std::vector<TPoolStanding>& standings) {
  RequirePoolInputs(setup.Results, setup.Units, entries);
  setup.EntryCount = static_cast<int>(entries.size());
  TakePayouts(setup, control);
  standings.resize(entries.size());
  ScoreEntries(setup, entries, standings);
  FindPickers(entries, setup);
  FindKinds(entries, setup);
  FindPairs(setup);
  setup.Weight.assign(entries.size(), 1);
}

// The pool's brackets, each once, in the order of their first entries: how
// many entries hand each in, and the bracket of each entry.
struct TBrackets {
  std::vector<TPoolEntry> Entries;
  std::vector<int> Weight;
  std::vector<int> Of;
};
TBrackets BracketsOf(const std::vector<TPoolEntry>& entries) {
  TBrackets brackets;
  std::map<decltype(TResults::Winner), int> seen;
  for (const TPoolEntry& entry : entries) {
    const auto [at, added] = seen.emplace(entry.Picks.Winner, static_cast<int>(brackets.Entries.size()));
    if (added) {
      brackets.Entries.push_back(entry);
      brackets.Weight.push_back(0);
    }
    ++brackets.Weight[at->second];
    brackets.Of.push_back(at->second);
  }
  return brackets;
}

// The setup of the exact passes from that of the whole pool: each bracket
// once, standing for its entries.
void SetUpBrackets(const TPoolSetup& pool, const TBrackets& brackets, const TPoolControl& control, TPoolSetup& setup) {
  std::vector<TPoolStanding> standings;
  SetUp(setup, brackets.Entries, control, standings);
  setup.Places = pool.Places;
  setup.Rooting = pool.Rooting;
  setup.Weight = brackets.Weight;
  setup.Weighted = brackets.Entries.size() < brackets.Of.size();
}

void FillExact(const TPoolSetup& pool, const std::vector<TPoolEntry>& entries, const TPoolControl& control,
               TPoolOdds& odds) {
  const TBrackets brackets = BracketsOf(entries);
  TPoolSetup setup(pool.Chances, pool.Results, pool.Scoring);
  SetUpBrackets(pool, brackets, control, setup);
  const TWinSums sums = EveryOutcome(setup, control);
  for (int e = 0; e < pool.EntryCount; ++e) {
    const int k = brackets.Of[e];
    odds.Standings[e].WinChance = sums.Chance[k];
    odds.Standings[e].Out = !sums.Shared[k];
    if (!sums.Prize.empty()) odds.Standings[e].Prize = sums.Prize[k];
  }
  if (!setup.Rooting) return;
  const auto pairs = static_cast<std::size_t>(setup.Pairs());
  // The chance to win and that game over the chance of that game (the two
  // worked out apart, so kept within 1).
  odds.Rooting = RootingGuide(pool, [&](int e, int pair, double chance) {
    const std::size_t row = static_cast<std::size_t>(brackets.Of[e]) * pairs + static_cast<std::size_t>(pair);
    return std::pair{std::min(1.0, sums.Rows[row] / chance), 0.0};
  });
}

// Each entry's prize from its paid places: the mean over the tournaments
// played and its standard error, summed place by place in order.
void FillSimulatedPrizes(const TPoolSetup& setup, const TWinCounts& counts, TPoolOdds& odds) {
  if (setup.Payouts.empty() || counts.Played == 0) return;
  const auto n = static_cast<double>(counts.Played);
  for (std::size_t e = 0; e < counts.Places.size(); ++e) {
    auto places = counts.Places[e];
    std::sort(places.begin(), places.end(),
              [](const TPlaceCount& x, const TPlaceCount& y) { return std::pair(x.Ahead, x.Tied) < std::pair(y.Ahead, y.Tied); });
    double sum = 0, sumOfSquares = 0;
    for (const TPlaceCount& place : places) {
      const double prize = PlacePrize(setup.Payouts, place.Ahead, place.Tied);
      sum += prize * static_cast<double>(place.Tournaments);
      sumOfSquares += prize * prize * static_cast<double>(place.Tournaments);
    }
    const double mean = sum / n;
    odds.Standings[e].Prize = mean;
    odds.Standings[e].PrizeStandardError = std::sqrt(std::max(0.0, sumOfSquares / n - mean * mean) / n);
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
  FillSimulatedPrizes(setup, sums.Counts, odds);
  if (!setup.Rooting || sums.Counts.Played == 0) return;
  const auto pairs = static_cast<std::size_t>(setup.Pairs());
  const TWinCounts& counts = sums.Counts;
  odds.Rooting = RootingGuide(setup, [&](int e, int pair, double) {
    const auto won = static_cast<double>(counts.Won[pair]);
    if (counts.Won[pair] == 0) return std::pair{std::nan(""), std::nan("")};
    const std::vector<std::uint64_t>& shares = counts.Shares[e];
    if (shares.empty()) return std::pair{0.0, 0.0};
    const double mean = static_cast<double>(shares[pair]) / kShareSteps / won;
    const double meanSquare = static_cast<double>(shares[pairs + pair]) / kShareSteps / won;
    return std::pair{mean, std::sqrt(std::max(0.0, meanSquare - mean * mean) / won)};
  });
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

std::string PayoutProblem(const std::vector<double>& payouts) {
  if (payouts.empty()) return "no place is paid";
  double total = 0;
  for (std::size_t place = 0; place < payouts.size(); ++place) {
    if (!(payouts[place] >= 0) || !std::isfinite(payouts[place]))
      return "the prize of place " + std::to_string(place + 1) + " is not a number of at least 0";
    total += payouts[place];
  }
  if (!std::isfinite(total)) return "the prizes add up to more than the program can hold";
  if (total == 0) return "every prize is 0";
  return "";
}

TPoolOdds ComputePoolOdds(const TGameChances& chances, const TResults& results, const TScoring& scoring,
                          const std::vector<TPoolEntry>& entries, const TPoolControl& control) {
  TPoolSetup setup(chances, results, scoring);
  TPoolOdds odds;
  SetUp(setup, entries, control, odds.Standings);
  setup.Rooting = control.Rooting;
  odds.HasPrizes = !setup.Payouts.empty();
  odds.UndecidedGames = static_cast<int>(setup.Games.size());
  if (entries.empty()) return odds;
  if (GoesThroughEveryOutcome(control, odds))
    FillExact(setup, entries, control, odds);
  else
    FillSimulated(setup, control, odds);
  return odds;
}

TPoolPaths ComputePoolPaths(const TGameChances& chances, const TResults& results, const TScoring& scoring,
                            const std::vector<TPoolEntry>& entries, std::size_t entry, const TPoolControl& control) {
  if (entry >= entries.size())
    throw std::invalid_argument("entry " + std::to_string(entry) + " of a pool of " + std::to_string(entries.size()));
  // Entries with its bracket tie with it in every outcome: each bracket once.
  const TBrackets brackets = BracketsOf(entries);
  TPoolSetup setup(chances, results, scoring);
  TPoolControl firstPlace = control;
  firstPlace.Payouts.clear();
  std::vector<TPoolStanding> standings;
  SetUp(setup, brackets.Entries, firstPlace, standings);
  TPoolPaths paths;
  paths.UndecidedGames = static_cast<int>(setup.Games.size());
  if (paths.UndecidedGames > kMostEnumeratedGames) return paths;
  paths.WorkedOut = true;
  const TPathSums sums = PathOutcomes(setup, brackets.Of[entry], control);
  paths.First = sums.First;
  if (!sums.Found) return paths;
  for (std::size_t game = 0; game < setup.Games.size(); ++game) {
    const TGameWinner winner{setup.Games[game].Round, setup.Games[game].Game, sums.Likeliest[game]};
    if (std::has_single_bit(sums.Seen[game])) paths.Needs.push_back(winner);
  }
  TPoolOutcome likeliest{sums.LikeliestChance, {}};
  for (std::size_t game = 0; game < setup.Games.size(); ++game)
    likeliest.Winners.push_back({setup.Games[game].Round, setup.Games[game].Game, sums.Likeliest[game]});
  paths.Likeliest = std::move(likeliest);
  return paths;
}
