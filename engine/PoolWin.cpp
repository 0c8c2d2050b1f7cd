#include "engine/PoolWin.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>

#include "engine/Parallel.h"

namespace {

constexpr int kFinal = kRoundCount - 1;
// A candidate must beat the current value by this share of it to be taken,
// so that the rounding of sums never makes the search go round in circles.
constexpr double kLeastGain = 1e-12;
constexpr int kMostClimbSteps = 400;
constexpr int kMostEntryPasses = 3;
constexpr std::size_t kOutcomesPerPart = 64;
// The outcomes that choose between the brackets the climbs end on.
constexpr std::size_t kTrialOutcomes = 8000;

// ---- Work on several threads ------------------------------------------------

// Calls work(part) for every part below `parts` on the request's threads
// (engine/Parallel.h). Each part writes only its own results, so they do not
// depend on which thread did which part. The calling thread tells the
// progress, from `from` to `to` of the whole work. False when a stop was
// asked for before every part was done.
template <typename Work>
bool ForEachPart(std::size_t parts, const TPoolWinRequest& request, Work work, double from = 0, double to = 0) {
  std::function<void(std::uint64_t)> progress;
  if (request.Progress && to > from)
    progress = [&](std::uint64_t done) {
      request.Progress(from + (to - from) * static_cast<double>(done) / static_cast<double>(parts));
    };
  const TPartsControl control = MakePartsControl(request.Threads, request.Stop, 0.1, std::move(progress));
  std::atomic<std::size_t> done{0};
  RunParts(parts, control, [&](unsigned, std::uint64_t part) -> std::uint64_t {
    work(static_cast<std::size_t>(part));
    done.fetch_add(1, std::memory_order_relaxed);
    return 1;
  });
  return done.load() == parts;
}

// The parts a run over `count` outcomes is cut into: each small enough for a
// stop to be seen soon, the same whatever the number of threads.
std::size_t PartsOf(std::size_t count, std::size_t perPart) { return (count + perPart - 1) / perPart; }

// ---- Moves in the flat numbering --------------------------------------------

// The games numbered from 0 round by round, first round first, so that an
// outcome's 63 winners fit in a few cache lines.
constexpr std::size_t kGameBytes = 64;
constexpr std::size_t FlatGame(int round, int game) {  // game from 0
  return static_cast<std::size_t>(kTeamCount - (kTeamCount >> round) + game);
}

// A move's changes in the flat numbering, for scoring it on many outcomes.
struct TFlatMove {
  int Count = 0;
  std::array<std::uint8_t, 2 * kRoundCount> Game{}, Old{}, New{};
  std::array<int, 2 * kRoundCount> Points{};
};

TFlatMove FlatMoveOf(const TMove& move, const TScoreUnits& units) {
  TFlatMove flat;
  flat.Count = move.Count;
  for (int c = 0; c < move.Count; ++c) {
    const TChange& change = move.Changes[static_cast<std::size_t>(c)];
    const auto at = static_cast<std::size_t>(c);
    flat.Game[at] = static_cast<std::uint8_t>(FlatGame(change.Round, change.Game - 1));
    flat.Old[at] = static_cast<std::uint8_t>(change.Old);
    flat.New[at] = static_cast<std::uint8_t>(change.New);
    flat.Points[at] = units.Points[change.Round];
  }
  return flat;
}

// The change of our points a move makes on an outcome, from its flat winners.
int FlatPointsChange(const TFlatMove& move, const std::uint8_t* winners) {
  int points = 0;
  for (int c = 0; c < move.Count; ++c) {
    const auto at = static_cast<std::size_t>(c);
    const std::uint8_t winner = winners[move.Game[at]];
    points += move.Points[at] * ((winner == move.New[at]) - (winner == move.Old[at]));
  }
  return points;
}

// The outcomes the search scores on, with what each tells about the other
// entrants: for each score s (in units), the chance that one of them scores
// below s and exactly s, and our share of first with one entry at s.
struct TScoredOutcomes {
  std::size_t Width = 0;
  int Others = 0;
  std::vector<TResults> Winners;
  std::vector<std::uint8_t> Games;  // per outcome kGameBytes: each game's winner, by FlatGame
  std::vector<double> Weight, Below, Equal, One;

  // Room for `count` outcomes: Resize keeps the first ones, Reserve makes
  // room without moving them later.
  template <typename Each>
  void ForEachArray(std::size_t count, Each each) {
    each(Winners, count);
    each(Games, count * kGameBytes);
    each(Weight, count);
    each(Below, count * Width);
    each(Equal, count * Width);
    each(One, count * Width);
  }
  void Resize(std::size_t count) {
    ForEachArray(count, [](auto& array, std::size_t size) { array.resize(size); });
  }
  void Reserve(std::size_t count) {
    ForEachArray(count, [](auto& array, std::size_t size) { array.reserve(size); });
  }
};

// Below and Equal of one outcome's distribution; the chance of scoring more
// is summed from the top, where the figures that matter for large pools lie.
void FillTails(const std::vector<double>& points, double* below, double* equal) {
  double above = 0;
  for (std::size_t s = points.size(); s-- > 0;) {
    equal[s] = points[s];
    below[s] = std::max(0.0, 1.0 - above - points[s]);
    above += points[s];
  }
}

// Our share of first with entries scoring `points` (one per entry) on an
// outcome whose other entrants' tails are given; `one`, when given, holds
// the shares of a single best entry by its points.
double SharePoints(const int* points, int entries, const double* below, const double* equal, const double* one,
                   int others) {
  int best = points[0], ours = 1;
  for (int k = 1; k < entries; ++k) {
    if (points[k] > best) {
      best = points[k];
      ours = 1;
    } else if (points[k] == best) {
      ++ours;
    }
  }
  if (ours == 1 && one != nullptr) return one[best];
  return ShareOfFirst(below[best], equal[best], others, ours);
}

struct TPoolWinSearch {
  const TGameChances& Chances;
  const TTeamRoundTable& Exact;
  const TScoring& Scoring;
  const TResults& Results;
  const TPoolWinRequest& Request;
  TScoreUnits Units;
  TFieldPicks Picks;
  TChampionDraw Champions;
  // The search's outcomes (stream 0); while an entry's climbs are chosen
  // between, the trial outcomes (stream 2 + entry) follow them.
  TScoredOutcomes Outcomes;
  std::vector<TResults> Entries;
  std::vector<std::vector<int>> Points;  // per entry, per outcome
  bool Stopped = false;
  double ProgressFrom = 0.35;

  // Draws and scores the search's outcomes (stream 0).
  void ScoreOutcomes() {
    const std::size_t count = static_cast<std::size_t>(
        Request.SearchOutcomes > 0 ? Request.SearchOutcomes : AutomaticSearchOutcomes(Request.PoolSize));
    Outcomes.Width = static_cast<std::size_t>(Units.Perfect) + 1;
    Outcomes.Others = Request.PoolSize - Request.Entries;
    // Room for the trial outcomes too, which come and go behind them.
    Outcomes.Reserve(count + TrialOutcomes());
    Score(Champions, 0, 0, count, 0.0, 0.35);
  }

  // Draws outcomes 0 to count - first - 1 of `stream` and what the other
  // entrants score on each, into places first to count - 1 of Outcomes.
  void Score(const TChampionDraw& champions, std::uint32_t stream, std::size_t first, std::size_t count, double from,
             double to) {
    TScoredOutcomes& o = Outcomes;
    o.Resize(count);
    Stopped |= !ForEachPart(
        PartsOf(count - first, kOutcomesPerPart), Request,
        [&](std::size_t part) {
          TPointsScratch scratch;
          for (std::size_t i = first + part * kOutcomesPerPart;
               i < std::min(count, first + (part + 1) * kOutcomesPerPart); ++i) {
            const TWeightedOutcome drawn =
                DrawWeightedOutcome(Chances, Exact, Results, champions, TOutcomeGenerator(Request.Seed, stream, i - first));
            o.Winners[i] = drawn.Winners;
            for (int round = 0; round < kRoundCount; ++round)
              for (int game = 0; game < GamesIn(round); ++game)
                o.Games[i * kGameBytes + FlatGame(round, game)] =
                    static_cast<std::uint8_t>(drawn.Winners.Winner[round][game]);
            o.Weight[i] = drawn.Weight;
            double* below = o.Below.data() + i * o.Width;
            double* equal = o.Equal.data() + i * o.Width;
            FillTails(OtherEntrantPoints(Picks, Units, drawn.Winners, scratch), below, equal);
            for (std::size_t s = 0; s < o.Width; ++s)
              o.One[i * o.Width + s] = ShareOfFirst(below[s], equal[s], o.Others, 1);
          }
        },
        from, to);
  }

  // The chance to win on the trial outcomes with `candidate` as entry k and
  // the entries before it as they are. The climbs from different starts end
  // on brackets whose values on the search's own outcomes are each too high
  // by their own luck; other outcomes tell them apart without it. They are
  // drawn with more of their champions, where the candidates differ most.
  // The trial outcomes are those of Outcomes from `first` on.
  double TrialValue(std::size_t k, const TResults& candidate, std::size_t first) {
    const TScoredOutcomes& o = Outcomes;
    const std::size_t count = o.Weight.size(), parts = PartsOf(count - first, kOutcomesPerPart);
    std::vector<double> sums(parts, 0.0);
    Stopped |= !ForEachPart(parts, Request, [&](std::size_t part) {
      int points[kMostPoolEntries];
      for (std::size_t i = first + part * kOutcomesPerPart; i < std::min(count, first + (part + 1) * kOutcomesPerPart);
           ++i) {
        for (std::size_t e = 0; e < k; ++e) points[e] = EntryPoints(Entries[e], Units, o.Winners[i]);
        points[k] = EntryPoints(candidate, Units, o.Winners[i]);
        const std::size_t at = i * o.Width;
        sums[part] += o.Weight[i] * SharePoints(points, static_cast<int>(k) + 1, o.Below.data() + at,
                                                o.Equal.data() + at, o.One.data() + at, o.Others);
      }
    });
    return std::accumulate(sums.begin(), sums.end(), 0.0) / static_cast<double>(count - first);
  }

  // Our weighted share of first on each outcome with the entries as they
  // are, and their sum: a move needs only the outcomes where it changes points.
  std::vector<double> Shares{};
  double Total = 0;

  double ShareOn(std::size_t i, const int* points) const {
    const TScoredOutcomes& o = Outcomes;
    const std::size_t at = i * o.Width;
    const int entries = static_cast<int>(Entries.size());
    const double share = entries == 1 ? o.One[at + static_cast<std::size_t>(points[0])]
                                      : SharePoints(points, entries, o.Below.data() + at, o.Equal.data() + at,
                                                    o.One.data() + at, o.Others);
    return o.Weight[i] * share;
  }

  // As many as the search's outcomes when those are asked for, else kTrialOutcomes.
  std::size_t TrialOutcomes() const {
    return Request.SearchOutcomes > 0 ? static_cast<std::size_t>(Request.SearchOutcomes) : kTrialOutcomes;
  }

  double Current() const { return Total / static_cast<double>(Shares.size()); }

  // The chance to win on the search's outcomes with entry `changed` changed
  // by each of `moves`. Outcome by outcome, every move at once: an outcome's
  // winners and shares are read once for all of them. Each part of the
  // outcomes adds up its own changes; the parts are added in their order.
  std::vector<double> Values(std::size_t changed, const std::vector<TMove>& moves) {
    const std::size_t count = Shares.size(), parts = PartsOf(count, kOutcomesPerPart);
    const int entries = static_cast<int>(Entries.size());
    std::vector<double> changes(parts * moves.size(), 0.0);
    std::vector<TFlatMove> flat(moves.size());
    for (std::size_t m = 0; m < moves.size(); ++m) flat[m] = FlatMoveOf(moves[m], Units);
    Stopped |= !ForEachPart(parts, Request, [&](std::size_t part) {
      double* change = changes.data() + part * moves.size();
      int points[kMostPoolEntries];
      for (std::size_t i = part * kOutcomesPerPart; i < std::min(count, (part + 1) * kOutcomesPerPart); ++i) {
        for (int k = 0; k < entries; ++k) points[k] = Points[static_cast<std::size_t>(k)][i];
        const int own = points[changed];
        for (std::size_t m = 0; m < moves.size(); ++m) {
          const int pointsChange = FlatPointsChange(flat[m], Outcomes.Games.data() + i * kGameBytes);
          if (pointsChange == 0) continue;
          points[changed] = own + pointsChange;
          change[m] += ShareOn(i, points) - Shares[i];
        }
      }
    });
    std::vector<double> values(moves.size(), 0.0);
    for (std::size_t m = 0; m < moves.size(); ++m) {
      double sum = Total;
      for (std::size_t part = 0; part < parts; ++part) sum += changes[part * moves.size() + m];
      values[m] = sum / static_cast<double>(count);
    }
    return values;
  }

  // Entry k's points on each outcome, then our shares with every entry.
  void Rescore(std::size_t k) {
    FillPoints(k);
    RescoreShares();
  }

  void FillPoints(std::size_t k) {
    Points[k].resize(Outcomes.Weight.size());
    for (std::size_t i = 0; i < Points[k].size(); ++i) Points[k][i] = EntryPoints(Entries[k], Units, Outcomes.Winners[i]);
  }

  void RescoreShares() {
    const std::size_t count = Outcomes.Weight.size();
    Shares.resize(count);
    Total = 0;
    int points[kMostPoolEntries];
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t e = 0; e < Entries.size(); ++e) points[e] = Points[e][i];
      Shares[i] = ShareOn(i, points);
      Total += Shares[i];
    }
  }

  // Takes the best move of entry k while one raises the chance; its value.
  double Climb(std::size_t k) {
    double current = Current();
    bool anyTeam = false;  // first the other team of each game; any team only when that finds nothing
    for (int step = 0; step < kMostClimbSteps && !Stopped; ++step) {
      const std::vector<TMove> moves = MovesOf(Entries[k], Results, anyTeam);
      const std::vector<double> values = Values(k, moves);
      std::size_t best = moves.size();
      for (std::size_t m = 0; m < moves.size(); ++m)
        if (values[m] > current * (1 + kLeastGain) && (best == moves.size() || values[m] > values[best])) best = m;
      if (Stopped || (best == moves.size() && anyTeam)) break;
      anyTeam = best == moves.size();
      if (anyTeam) continue;
      ApplyMove(Entries[k], moves[best]);
      Rescore(k);
      current = Current();
    }
    return current;
  }

  // Entry k climbed from each start with the entries before it held; of the
  // brackets the climbs end on, the best on the trial outcomes.
  void ChooseEntry(std::size_t k, const std::vector<TResults>& starts) {
    Entries.resize(k + 1);
    Points.resize(k + 1);
    std::vector<TResults> climbed;
    for (const TResults& start : starts) {
      Entries[k] = start;
      Rescore(k);
      Climb(k);
      if (std::find(climbed.begin(), climbed.end(), Entries[k]) == climbed.end()) climbed.push_back(Entries[k]);
      if (Request.Progress) Request.Progress(std::min(0.6, ProgressFrom += 0.25 / (starts.size() * Request.Entries)));
    }
    if (Stopped) return;
    const std::size_t searchCount = Outcomes.Weight.size();
    Score(MakeChampionDraw(Exact, ChampionsOf(climbed)), 2 + static_cast<std::uint32_t>(k), searchCount,
          searchCount + TrialOutcomes(), ProgressFrom, ProgressFrom);
    Entries[k] = climbed.front();
    double chosenValue = -1;
    for (std::size_t c = 0; c < climbed.size() && climbed.size() > 1 && !Stopped; ++c) {
      const double value = TrialValue(k, climbed[c], searchCount);
      if (value > chosenValue) {
        chosenValue = value;
        Entries[k] = climbed[c];
      }
    }
    // The chosen one then climbs on, on the search's outcomes and the trial
    // ones together, which leaves what the search's outcomes alone made it
    // pick by their luck. The entries after it are searched on the search's
    // outcomes alone again, at their cost.
    ScoreEntriesUpTo(k);
    if (!Stopped) Climb(k);
    Outcomes.Resize(searchCount);
    ScoreEntriesUpTo(k);
  }

  void ScoreEntriesUpTo(std::size_t k) {
    for (std::size_t e = 0; e <= k; ++e) FillPoints(e);
    RescoreShares();
  }

  void Search(const std::vector<TResults>& starts) {
    for (std::size_t k = 0; k < static_cast<std::size_t>(Request.Entries) && !Stopped; ++k) ChooseEntry(k, starts);
    for (int pass = 1; pass < kMostEntryPasses && Request.Entries > 1 && !Stopped; ++pass) {
      bool improved = false;
      for (std::size_t k = 0; k < Entries.size() && !Stopped; ++k) {
        const double before = Current();
        improved |= Climb(k) > before * (1 + kLeastGain);
      }
      if (!improved) break;
    }
  }
};

// The champions the search starts from: the most likely ones, at most `count`.
std::vector<int> LeadingChampions(const TTeamRoundTable& exact, int count) {
  std::vector<int> teams;
  for (int t = 0; t < kTeamCount; ++t)
    if (exact[t][kFinal] > 0) teams.push_back(t);
  std::stable_sort(teams.begin(), teams.end(), [&](int a, int b) { return exact[a][kFinal] > exact[b][kFinal]; });
  teams.resize(std::min<std::size_t>(teams.size(), static_cast<std::size_t>(count)));
  return teams;
}

void RequireValidRequest(const TPoolWinRequest& request, const TResults& results) {
  if (request.PoolSize < kSmallestPool || request.PoolSize > kLargestPool)
    throw std::invalid_argument("the pool size must be a whole number from " + std::to_string(kSmallestPool) +
                                " to " + std::to_string(kLargestPool));
  if (request.Entries < 1 || request.Entries > kMostPoolEntries || request.Entries >= request.PoolSize)
    throw std::invalid_argument("the entries must be a whole number from 1 to " + std::to_string(kMostPoolEntries) +
                                " and below the pool size");
  if (request.SearchOutcomes < 0 || request.CheckOutcomes < 2 || request.LeadingChampions < 1)
    throw std::invalid_argument("the search needs outcomes to score on and champions to start from");
  if (request.Field.Kind == TFieldKind::Shares)
    for (const auto& team : request.Field.Shares)
      for (const double share : team)
        if (!(share >= 0 && share <= 1)) throw std::invalid_argument("a share of the field must lie from 0 to 1");
  RequireConsistent(results);
}

// Mean and standard error of per-outcome figures, whose outcomes hold each
// champion in its share (the draws' Spread): the error is the spread within
// each champion's outcomes, added up. A champion drawn once counts its
// distance from the mean, as independent draws would.
void MeanAndError(const std::vector<double>& values, const std::vector<int>& champions, double& mean,
                  double& error) {
  const double n = static_cast<double>(values.size());
  mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
  std::array<double, kTeamCount> sums{}, squares{};
  std::array<int, kTeamCount> counts{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto c = static_cast<std::size_t>(champions[i]);
    sums[c] += values[i];
    ++counts[c];
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto c = static_cast<std::size_t>(champions[i]);
    const double centre = counts[c] > 1 ? sums[c] / counts[c] : mean;
    squares[c] += (values[i] - centre) * (values[i] - centre);
  }
  double within = 0;
  for (std::size_t c = 0; c < kTeamCount; ++c)
    within += counts[c] > 1 ? squares[c] * counts[c] / (counts[c] - 1) : squares[c];
  error = std::sqrt(within) / n;
}

// A figure is resolved by the outcomes when this many of them, counted as
// the weighted shares' effective number ((sum)^2 / sum of squares), carry
// it: fewer, and it rests on the few outcomes where the bracket scores near
// the top, whose kind the outcomes may not have met at all, so that the
// mean and its standard error both fall short.
constexpr double kLeastEffectiveOutcomes = 100;

// 0 when `values` (weighted shares, on outcomes drawn with `weights`) resolve
// their mean; else a bound the chance lies under: for each champion, its
// shares' sum S over its n outcomes taken as a count of wins, at most
// (sqrt(S + 1) + 1)^2 / n of its outcomes won (about 97.5% sure, as for a
// Poisson count), weighted by its chance; a champion never drawn counts whole.
double UnresolvedBound(const std::vector<double>& values, const std::vector<double>& weights,
                       const std::vector<int>& champions, const TTeamRoundTable& exact) {
  double sum = 0, squares = 0;
  for (const double v : values) {
    sum += v;
    squares += v * v;
  }
  if (squares > 0 && sum * sum >= kLeastEffectiveOutcomes * squares) return 0;
  std::array<double, kTeamCount> shares{};
  std::array<int, kTeamCount> counts{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto c = static_cast<std::size_t>(champions[i]);
    shares[c] += weights[i] > 0 ? values[i] / weights[i] : 0;
    ++counts[c];
  }
  double bound = 0;
  for (std::size_t c = 0; c < kTeamCount; ++c) {
    const double wins = counts[c] == 0 ? 1 : std::pow(std::sqrt(shares[c] + 1) + 1, 2) / counts[c];
    bound += exact[c][kFinal] * std::min(1.0, wins);
  }
  return std::min(1.0, bound);
}

// The chosen entries, the expected-points bracket alone and the baseline
// entries, each outcome's weighted shares of first side by side, measured on
// outcomes the search never saw (stream 1).
struct TCheck {
  std::vector<double> Chosen, ExpectedPoints, Baseline, Weight;
  std::vector<int> Champion;
};

TCheck CheckOn(const TPoolWinSearch& search, const std::vector<TResults>& baseline, bool& stopped) {
  const TPoolWinRequest& request = search.Request;
  const std::size_t count = static_cast<std::size_t>(request.CheckOutcomes);
  TCheck check{std::vector<double>(count), std::vector<double>(count), std::vector<double>(count),
               std::vector<double>(count), std::vector<int>(count)};
  // Drawn with more of the champions of the brackets measured, where their
  // shares of first come from.
  std::vector<TResults> measured = search.Entries;
  measured.insert(measured.end(), baseline.begin(), baseline.end());
  const TChampionDraw focus = MakeChampionDraw(search.Exact, ChampionsOf(measured));
  const int others = request.PoolSize - request.Entries;
  stopped |= !ForEachPart(
      PartsOf(count, kOutcomesPerPart), request,
      [&](std::size_t part) {
        TPointsScratch scratch;
        for (std::size_t i = part * kOutcomesPerPart; i < std::min(count, (part + 1) * kOutcomesPerPart); ++i) {
          const TWeightedOutcome drawn = DrawWeightedOutcome(search.Chances, search.Exact, search.Results, focus,
                                              TOutcomeGenerator(request.Seed, 1, i));
          const std::vector<double> points = OtherEntrantPoints(search.Picks, search.Units, drawn.Winners, scratch);
          std::vector<double> below(points.size()), equal(points.size());
          FillTails(points, below.data(), equal.data());
          const auto share = [&](const std::vector<TResults>& entries, int othersHere) {
            int ours[kMostPoolEntries];
            for (std::size_t k = 0; k < entries.size(); ++k)
              ours[k] = EntryPoints(entries[k], search.Units, drawn.Winners);
            return drawn.Weight * SharePoints(ours, static_cast<int>(entries.size()), below.data(), equal.data(),
                                              nullptr, othersHere);
          };
          check.Champion[i] = drawn.Winners.Winner[kFinal][0] - 1;
          check.Weight[i] = drawn.Weight;
          check.Chosen[i] = share(search.Entries, others);
          check.ExpectedPoints[i] = share({baseline.front()}, request.PoolSize - 1);
          check.Baseline[i] = request.Entries == 1 ? check.ExpectedPoints[i] : share(baseline, others);
        }
      },
      0.6, 1.0);
  return check;
}

}  // namespace

int AutomaticSearchOutcomes(int poolSize) {
  const double grown = 8000.0 * (1.0 + std::log10(std::max(1.0, poolSize / 100.0)));
  return static_cast<int>(std::min(16000.0, std::round(grown)));
}

TPoolWinResult FindPoolWinningBrackets(const TGameChances& chances, const TTeamRoundTable& exact,
                                       const TScoring& scoring, const TResults& results,
                                       const TPoolWinRequest& request) {
  RequireValidRequest(request, results);
  const std::vector<int> leading = LeadingChampions(exact, std::max(request.LeadingChampions, request.Entries));
  TPoolWinSearch search{chances, exact, scoring, results, request, ScoreUnitsOf(scoring), {},
                        MakeChampionDraw(exact, leading), {}, {}, {}};
  FillFieldPicks(search.Picks, chances, request.Field, results);

  // The baseline: the expected-points bracket, and with K entries the
  // expected-points brackets forced to the K most likely champions.
  const TBracketPicks expectedPoints = BestPoolBracket(chances, exact, scoring, results);
  std::vector<TResults> starts;
  for (const int champion : leading)
    starts.push_back(ExpectedPointsPicks(exact, scoring, results, champion));
  std::vector<TResults> baseline{ResultsOfPicks(expectedPoints)};
  for (std::size_t k = 1; k < static_cast<std::size_t>(request.Entries); ++k)
    baseline.push_back(starts[k % starts.size()]);
  starts.resize(std::min<std::size_t>(starts.size(), static_cast<std::size_t>(request.LeadingChampions)));

  TPoolWinResult result;
  result.Seed = request.Seed;
  result.Units = search.Units;
  search.ScoreOutcomes();
  if (!search.Stopped) search.Search(starts);
  TCheck check;
  if (!search.Stopped) check = CheckOn(search, baseline, search.Stopped);
  result.Stopped = search.Stopped;
  if (result.Stopped) {
    for (const TResults& entry : baseline) result.Entries.push_back(PicksOfBracket(entry, chances, exact, scoring, results));
    return result;
  }
  MeanAndError(check.ExpectedPoints, check.Champion, result.ExpectedPointsWin, result.ExpectedPointsWinStandardError);
  result.ExpectedPointsWinUnder = UnresolvedBound(check.ExpectedPoints, check.Weight, check.Champion, exact);
  std::vector<double> difference(check.Chosen.size());
  for (std::size_t i = 0; i < difference.size(); ++i) difference[i] = check.Chosen[i] - check.Baseline[i];
  MeanAndError(difference, check.Champion, result.Difference, result.DifferenceStandardError);
  result.ExpectedPointsGiven = !(result.Difference > 2 * result.DifferenceStandardError);
  const std::vector<TResults>& given = result.ExpectedPointsGiven ? baseline : search.Entries;
  const std::vector<double>& win = result.ExpectedPointsGiven ? check.Baseline : check.Chosen;
  MeanAndError(win, check.Champion, result.Win, result.WinStandardError);
  result.WinUnder = UnresolvedBound(win, check.Weight, check.Champion, exact);
  for (const TResults& entry : given) result.Entries.push_back(PicksOfBracket(entry, chances, exact, scoring, results));
  if (request.Progress) request.Progress(1.0);
  return result;
}
