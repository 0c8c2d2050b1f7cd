#include "engine/PoolField.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFinal = kRoundCount - 1;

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
  // Kept by the caller from one outcome to the next: allocating them anew
  // costs more than the pass.
  std::vector<double>& Rows;
  std::vector<double>& Next;
  std::vector<double>& Mix;
  std::array<int, kTeamCount> Length{}, NextLength{};

  TPointsPass(const TFieldPicks& picks, const TScoreUnits& units, const TResults& outcome, TPointsScratch& scratch)
      : Picks(picks), Units(units), Outcome(outcome), Width(static_cast<std::size_t>(units.Perfect) + 1),
        Rows(scratch.Rows), Next(scratch.Next), Mix(scratch.Mix) {
    // Only the first Length[t] numbers of a row are ever read, and each is
    // written before: no clearing of the whole buffers.
    Rows.resize(Width * kTeamCount);
    Next.resize(Width * kTeamCount);
    Mix.resize(Width);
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

std::vector<double> OtherEntrantPoints(const TFieldPicks& picks, const TScoreUnits& units, const TResults& outcome,
                                       TPointsScratch& scratch) {
  TPointsPass pass(picks, units, outcome, scratch);
  return pass.Run();
}

std::vector<double> OtherEntrantPoints(const TFieldPicks& picks, const TScoreUnits& units, const TResults& outcome) {
  TPointsScratch scratch;
  return OtherEntrantPoints(picks, units, outcome, scratch);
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
