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

// ---- Draws ------------------------------------------------------------------

// splitmix64: a stream of 64-bit draws from a counter, one stream per outcome.
// Spread is the outcome's draw of its champion: the stream's outcomes take
// their champion draws from a Weyl sequence (a random start, then steps of
// the golden ratio's fraction), so that any first n of them hold each
// champion close to n times its share, where independent draws would leave
// those counts to chance. Each one alone is still uniform, so averages stay
// unbiased; what the counts' chance added to their spread is gone.
struct TOutcomeGenerator {
  std::uint64_t State;
  double Spread;
  TOutcomeGenerator(std::uint32_t seed, std::uint32_t stream, std::uint64_t number)
      : State(SplitMix64(std::uint64_t{seed} << 32 | stream) ^ SplitMixFinalise(number)),
        Spread(static_cast<double>((SplitMixFinalise((std::uint64_t{seed} << 32 | stream) ^ 0xD1B54A32D192ED03u) +
                                    number * 0x9E3779B97F4A7C15u) >> 11) * 0x1.0p-53) {}
  double Next() {  // in [0, 1)
    State += kSplitMixIncrement;
    return static_cast<double>(SplitMixFinalise(State) >> 11) * 0x1.0p-53;
  }
};

// The chance each champion is drawn with: half in proportion to the square
// root of its chance, so that unlikely champions get more outcomes than their
// share (and their weights less), half spread evenly over the possible ones
// of `leading`, the champions whose outcomes decide what is worked out (the
// search's starts, the brackets being compared or measured).
struct TChampionDraw {
  std::array<double, kTeamCount> Cumulative{};
  std::array<double, kTeamCount> Weight{};
};

TChampionDraw MakeChampionDraw(const TTeamRoundTable& exact, const std::vector<int>& leading = {}) {
  TChampionDraw draw;
  double total = 0;
  for (int t = 0; t < kTeamCount; ++t) total += std::sqrt(std::max(0.0, exact[t][kFinal]));
  const auto isLeading = [&](int t) {
    return exact[t][kFinal] > 0 && std::find(leading.begin(), leading.end(), t) != leading.end();
  };
  int leadingCount = 0;
  for (int t = 0; t < kTeamCount; ++t) leadingCount += isLeading(t);
  const double spread = leadingCount == 0 ? 1.0 : 0.5;
  double sum = 0;
  for (int t = 0; t < kTeamCount; ++t) {
    const double chance = std::max(0.0, exact[t][kFinal]);
    double drawn = spread * std::sqrt(chance) / total;
    if (isLeading(t)) drawn += (1 - spread) / static_cast<double>(leadingCount);
    sum += drawn;
    draw.Cumulative[t] = sum;
    draw.Weight[t] = chance > 0 ? chance / drawn : 0;
  }
  return draw;
}

// The champions (indexes) of `brackets`, each once, in slot order.
std::vector<int> ChampionsOf(const std::vector<TResults>& brackets) {
  std::vector<int> champions;
  for (const TResults& bracket : brackets) champions.push_back(bracket.Winner[kFinal][0] - 1);
  std::sort(champions.begin(), champions.end());
  champions.erase(std::unique(champions.begin(), champions.end()), champions.end());
  return champions;
}

struct TOutcomeDrawer {
  const TGameChances& Chances;
  const TTeamRoundTable& Exact;
  const TResults& Results;
  TOutcomeGenerator Generator;
  TResults Winners{};

  // Team w (index) wins game `game` (from 0) of `round`; the rest of that
  // game's part of the bracket is drawn given that.
  void WinnerIs(int round, int game, int w) {
    Winners.Winner[round][game] = w + 1;
    if (round == 0) return;
    const int own = w >> round;  // w's game of the round before
    const int other = own ^ 1;
    const int first = other << round, last = first + (1 << round);
    double total = 0;
    for (int o = first; o < last; ++o) total += Exact[o][round - 1] * BeatChance(Chances, Results, round, w, o);
    double left = Generator.Next() * total;
    int opponent = -1;
    for (int o = first; o < last; ++o) {
      const double weight = Exact[o][round - 1] * BeatChance(Chances, Results, round, w, o);
      if (weight <= 0) continue;
      opponent = o;
      left -= weight;
      if (left < 0) break;
    }
    WinnerIs(round - 1, own, w);
    WinnerIs(round - 1, other, opponent);
  }
};

TWeightedOutcome Draw(const TGameChances& chances, const TTeamRoundTable& exact, const TResults& results,
                      const TChampionDraw& champions, TOutcomeGenerator generator) {
  const double u = generator.Spread * champions.Cumulative[kTeamCount - 1];
  int champion = 0;
  while (champion < kTeamCount - 1 && (champions.Weight[champion] == 0 || champions.Cumulative[champion] <= u))
    ++champion;
  while (champions.Weight[champion] == 0) --champion;  // the last possible one, on rounding
  TOutcomeDrawer drawer{chances, exact, results, generator};
  drawer.WinnerIs(kFinal, 0, champion);
  return {drawer.Winners, champions.Weight[champion]};
}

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

// ---- Shares of first place ----------------------------------------------------

// The expected value of ours / (ours + I), I binomial of `others` tries with
// chance rho, from its chances one by one (few matter when others * rho is small).
double MeanShareBySum(int others, double rho, int ours) {
  double chance = std::exp(others * std::log1p(-rho));
  double sum = 0;
  const double ratio = rho / (1 - rho);
  for (int i = 0; i <= others; ++i) {
    sum += chance * ours / (ours + i);
    if (i > others * rho && chance < 1e-18 * sum) break;
    chance *= ratio * (others - i) / (i + 1);
  }
  return sum;
}

// F(j, m) = integral over t from 0 to 1 of t^(j-1) (L + E t)^m, by parts down
// to j = 1; well conditioned once m E / (L + E) is large against j.
double ShareIntegral(double below, double equal, int ours, int m) {
  const double total = below + equal;
  const double first = std::pow(total, m + 1) / ((m + 1.0) * equal);
  if (ours == 1) return first * -std::expm1((m + 1.0) * std::log1p(-equal / total));
  return first - (ours - 1.0) / ((m + 1.0) * equal) * ShareIntegral(below, equal, ours - 1, m + 1);
}

}  // namespace

double FieldPickChance(const TPoolField& field, double modelChance, int round, int first, int second) {
  switch (field.Kind) {
    case TFieldKind::Favourites: {
      const double a = modelChance * modelChance, b = (1 - modelChance) * (1 - modelChance);
      return a / (a + b);
    }
    case TFieldKind::Model:
      return modelChance;
    case TFieldKind::Shares: {
      const double a = field.Shares[first - 1][round], b = field.Shares[second - 1][round];
      return a + b > 0 ? a / (a + b) : modelChance;
    }
  }
  return modelChance;
}

void FillFieldPicks(TFieldPicks& picks, const TGameChances& chances, const TPoolField& field,
                    const TResults& results) {
  for (int round = 0; round < kRoundCount; ++round) {
    const int half = 1 << round;
    for (int first = 0; first < kTeamCount; first += 2 * half) {
      const int winner = results.Winner[round][first / (2 * half)] - 1;
      for (int a = first; a < first + half; ++a) {
        for (int b = first + half; b < first + 2 * half; ++b) {
          const double model = chances.Beats(a, b);
          const double chance = winner == a   ? 1.0
                                : winner == b ? 0.0
                                              : FieldPickChance(field, model, round, a + 1, b + 1);
          picks.FirstPick[round][a][b] = static_cast<float>(chance);
        }
      }
    }
  }
}

namespace {

// The pass up the tree for one outcome. Row t of `rows` holds, for the
// part of the bracket below the current round whose game team t is in, the
// chance that the entrant picks t there with s units in that part.
struct TPointsPass {
  const TFieldPicks& Picks;
  const TScoreUnits& Units;
  const TResults& Outcome;
  std::size_t Width;  // Perfect + 1
  // Kept by each thread from one outcome to the next: allocating them anew
  // costs more than the pass.
  std::vector<double>& Rows;
  std::vector<double>& Next;
  std::vector<double>& Mix;
  std::array<int, kTeamCount> Length{}, NextLength{};

  TPointsPass(const TFieldPicks& picks, const TScoreUnits& units, const TResults& outcome)
      : Picks(picks), Units(units), Outcome(outcome), Width(static_cast<std::size_t>(units.Perfect) + 1),
        Rows(Buffer(0)), Next(Buffer(1)), Mix(Buffer(2)) {
    // Only the first Length[t] numbers of a row are ever read, and each is
    // written before: no clearing of the whole buffers.
    Rows.resize(Width * kTeamCount);
    Next.resize(Width * kTeamCount);
    Mix.resize(Width);
  }
  static std::vector<double>& Buffer(int which) {
    thread_local std::array<std::vector<double>, 3> buffers;
    return buffers[static_cast<std::size_t>(which)];
  }

  double* Row(std::vector<double>& rows, int t) { return rows.data() + Width * static_cast<std::size_t>(t); }

  void FirstRound() {
    const int points = Units.Points[0];
    for (int a = 0; a < kTeamCount; a += 2) {
      const int winner = Outcome.Winner[0][a / 2] - 1;
      const double first = Picks.FirstPick[0][a][a + 1];
      std::fill(Row(Rows, a), Row(Rows, a) + points + 1, 0.0);
      std::fill(Row(Rows, a + 1), Row(Rows, a + 1) + points + 1, 0.0);
      Row(Rows, a)[winner == a ? points : 0] += first;
      Row(Rows, a + 1)[winner == a + 1 ? points : 0] += 1.0 - first;
      Length[a] = Length[a + 1] = points + 1;
    }
  }

  // Team t goes on from its side against the other side's teams: its row
  // convolved with the other side's rows, each weighted by the chance that
  // the entrant picks t against that team.
  void GoOn(int round, int t, int otherFirst, bool tIsFirst) {
    const int half = 1 << round;
    int mixLength = 0;
    for (int o = otherFirst; o < otherFirst + half; ++o) mixLength = std::max(mixLength, Length[o]);
    std::fill(Mix.begin(), Mix.begin() + mixLength, 0.0);
    for (int o = otherFirst; o < otherFirst + half; ++o) {
      const double pick = tIsFirst ? Picks.FirstPick[round][t][o] : 1.0 - Picks.FirstPick[round][o][t];
      if (pick <= 0) continue;
      const double* row = Row(Rows, o);
      for (int s = 0; s < Length[o]; ++s) Mix[s] += pick * row[s];
    }
    const int winner = Outcome.Winner[round][t >> (round + 1)] - 1;
    const int shift = winner == t ? Units.Points[round] : 0;
    double* out = Row(Next, t);
    NextLength[t] = std::max(1, Length[t] + mixLength - 1 + Units.Points[round]);
    std::fill(out, out + NextLength[t], 0.0);
    const double* own = Row(Rows, t);
    for (int s = 0; s < Length[t]; ++s) {
      if (own[s] == 0) continue;
      for (int m = 0; m < mixLength; ++m) out[s + m + shift] += own[s] * Mix[m];
    }
  }

  // In the final, only the sum over the champion picked is wanted: every
  // pair of finalists adds the convolution of their rows, which sums to the
  // convolution of the two sides' sums, and only the pick of the real
  // champion moves its share up by the final's points.
  std::vector<double> FinalPoints() {
    constexpr int kHalf = kTeamCount / 2;
    std::vector<double> sides(2 * Width, 0.0);
    std::array<int, 2> lengths{1, 1};
    for (int t = 0; t < kTeamCount; ++t) {
      const double* row = Row(Rows, t);
      for (int s = 0; s < Length[t]; ++s) sides[(t / kHalf) * Width + static_cast<std::size_t>(s)] += row[s];
      lengths[t / kHalf] = std::max(lengths[t / kHalf], Length[t]);
    }
    std::vector<double> points(Width, 0.0);
    for (int s = 0; s < lengths[0]; ++s)
      for (int m = 0; m < lengths[1]; ++m) points[s + m] += sides[s] * sides[Width + m];
    const int champion = Outcome.Winner[kFinal][0] - 1;
    const int otherFirst = champion < kHalf ? kHalf : 0;
    GoOn(kFinal, champion, otherFirst, champion < kHalf);  // its row in Next, moved up
    const double* moved = Row(Next, champion);
    const int points5 = Units.Points[kFinal];
    for (int s = 0; s < NextLength[champion]; ++s) {
      points[s] += moved[s];
      if (s >= points5) points[s - points5] -= moved[s];
    }
    return points;
  }

  std::vector<double> Run() {
    FirstRound();
    for (int round = 1; round < kFinal; ++round) {
      const int half = 1 << round;
      for (int first = 0; first < kTeamCount; first += 2 * half) {
        for (int t = first; t < first + half; ++t) GoOn(round, t, first + half, true);
        for (int t = first + half; t < first + 2 * half; ++t) GoOn(round, t, first, false);
      }
      std::swap(Rows, Next);
      Length = NextLength;
    }
    return FinalPoints();
  }
};

}  // namespace

std::vector<double> OtherEntrantPoints(const TFieldPicks& picks, const TScoreUnits& units, const TResults& outcome) {
  TPointsPass pass(picks, units, outcome);
  return pass.Run();
}

int EntryPoints(const TResults& entry, const TScoreUnits& units, const TResults& outcome) {
  int points = 0;
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 0; game < GamesIn(round); ++game)
      points += units.Points[round] * (entry.Winner[round][game] == outcome.Winner[round][game]);
  return points;
}

double ShareOfFirst(double below, double equal, int others, int ours) {
  const double total = below + equal;
  if (others == 0) return 1.0;
  if (total <= 0) return 0.0;
  if (equal <= 0) return std::pow(below, others);
  if (ours == 1) return std::pow(total, others + 1) * -std::expm1((others + 1.0) * std::log1p(-equal / total)) /
                        ((others + 1.0) * equal);
  const double rho = equal / total;
  if (below <= 0) return std::pow(equal, others) * ours / (ours + others);
  if (others * rho < 30.0 + 4.0 * ours) return std::pow(total, others) * MeanShareBySum(others, rho, ours);
  return ours * ShareIntegral(below, equal, ours, others);
}

TWeightedOutcome DrawOutcome(const TGameChances& chances, const TTeamRoundTable& exact, const TResults& results,
                             std::uint32_t seed, std::uint32_t stream, std::uint64_t number) {
  return Draw(chances, exact, results, MakeChampionDraw(exact), TOutcomeGenerator(seed, stream, number));
}

namespace {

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
          for (std::size_t i = first + part * kOutcomesPerPart;
               i < std::min(count, first + (part + 1) * kOutcomesPerPart); ++i) {
            const TWeightedOutcome drawn =
                Draw(Chances, Exact, Results, champions, TOutcomeGenerator(Request.Seed, stream, i - first));
            o.Winners[i] = drawn.Winners;
            for (int round = 0; round < kRoundCount; ++round)
              for (int game = 0; game < GamesIn(round); ++game)
                o.Games[i * kGameBytes + FlatGame(round, game)] =
                    static_cast<std::uint8_t>(drawn.Winners.Winner[round][game]);
            o.Weight[i] = drawn.Weight;
            double* below = o.Below.data() + i * o.Width;
            double* equal = o.Equal.data() + i * o.Width;
            FillTails(OtherEntrantPoints(Picks, Units, drawn.Winners), below, equal);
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

// The chosen entries, the expected-points bracket alone and the baseline
// entries, each outcome's weighted shares of first side by side, measured on
// outcomes the search never saw (stream 1).
struct TCheck {
  std::vector<double> Chosen, ExpectedPoints, Baseline;
  std::vector<int> Champion;
};

TCheck CheckOn(const TPoolWinSearch& search, const std::vector<TResults>& baseline, bool& stopped) {
  const TPoolWinRequest& request = search.Request;
  const std::size_t count = static_cast<std::size_t>(request.CheckOutcomes);
  TCheck check{std::vector<double>(count), std::vector<double>(count), std::vector<double>(count),
               std::vector<int>(count)};
  // Drawn with more of the champions of the brackets measured, where their
  // shares of first come from.
  std::vector<TResults> measured = search.Entries;
  measured.insert(measured.end(), baseline.begin(), baseline.end());
  const TChampionDraw focus = MakeChampionDraw(search.Exact, ChampionsOf(measured));
  const int others = request.PoolSize - request.Entries;
  stopped |= !ForEachPart(
      PartsOf(count, kOutcomesPerPart), request,
      [&](std::size_t part) {
        for (std::size_t i = part * kOutcomesPerPart; i < std::min(count, (part + 1) * kOutcomesPerPart); ++i) {
          const TWeightedOutcome drawn = Draw(search.Chances, search.Exact, search.Results, focus,
                                              TOutcomeGenerator(request.Seed, 1, i));
          const std::vector<double> points = OtherEntrantPoints(search.Picks, search.Units, drawn.Winners);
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
  std::vector<double> difference(check.Chosen.size());
  for (std::size_t i = 0; i < difference.size(); ++i) difference[i] = check.Chosen[i] - check.Baseline[i];
  MeanAndError(difference, check.Champion, result.Difference, result.DifferenceStandardError);
  result.ExpectedPointsGiven = !(result.Difference > 2 * result.DifferenceStandardError);
  const std::vector<TResults>& given = result.ExpectedPointsGiven ? baseline : search.Entries;
  MeanAndError(result.ExpectedPointsGiven ? check.Baseline : check.Chosen, check.Champion, result.Win,
               result.WinStandardError);
  for (const TResults& entry : given) result.Entries.push_back(PicksOfBracket(entry, chances, exact, scoring, results));
  if (request.Progress) request.Progress(1.0);
  return result;
}
