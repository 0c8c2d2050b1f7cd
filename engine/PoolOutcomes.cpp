/*
 * Draws random whole tournaments, each with a weight that makes averages over them match the real
 * chances. MakeChampionDraw turns the title odds into a table of drawing chances and weights.
 * DrawWeightedOutcome looks up a champion in it with the generator's Spread, then fills the
 * bracket from the final down to the first round with numbers from Next. The generator is passed
 * by value and no state is shared, so an outcome depends on its arguments alone.
 */
#include "engine/PoolOutcomes.h"

#include <algorithm>
#include <cmath>

#include "engine/Parallel.h"
#include "engine/Picks.h"

namespace {
constexpr int kFinal = kRoundCount - 1;
}  // namespace

// The 64-bit sum in Spread may wrap, which keeps just the fraction of the sequence; the shift
// leaves 53 bits, what a double holds exactly, so the result stays below 1.
TOutcomeGenerator::TOutcomeGenerator(std::uint32_t seed, std::uint32_t stream, std::uint64_t number)
    : State(SplitMix64(std::uint64_t{seed} << 32 | stream) ^ SplitMixFinalise(number)),
      Spread(static_cast<double>((SplitMixFinalise((std::uint64_t{seed} << 32 | stream) ^ 0xD1B54A32D192ED03u) +
                                  number * 0x9E3779B97F4A7C15u) >> 11) *
             0x1.0p-53) {}

double TOutcomeGenerator::Next() {
  State += kSplitMixIncrement;
  return static_cast<double>(SplitMixFinalise(State) >> 11) * 0x1.0p-53;
}

TChampionDraw MakeChampionDraw(const TTeamRoundTable& exact, const std::vector<int>& leading) {
  TChampionDraw draw;
  double total = 0;
  for (int t = 0; t < kTeamCount; ++t) total += std::sqrt(std::max(0.0, exact[t][kFinal]));
  const auto isLeading = [&](int t) {
    return exact[t][kFinal] > 0 && std::find(leading.begin(), leading.end(), t) != leading.end();
  };
  int leadingCount = 0;
  for (int t = 0; t < kTeamCount; ++t) leadingCount += isLeading(t);
  // With no possible leading champion the square-root part takes the whole, so the chances still
  // sum to 1.
  const double spread = leadingCount == 0 ? 1.0 : 0.5;
  double sum = 0;
  for (int t = 0; t < kTeamCount; ++t) {
    const double chance = std::max(0.0, exact[t][kFinal]);
    double drawn = spread * std::sqrt(chance) / total;
    if (isLeading(t)) drawn += (1 - spread) / static_cast<double>(leadingCount);
    sum += drawn;
    draw.Cumulative[t] = sum;
    // Title chances 0.64 and 0.36 without leading ones are drawn with 0.8 / 1.4 and 0.6 / 1.4, so
    // they weigh 1.12 and 0.84. Weight 0 marks a team that must not be drawn.
    draw.Weight[t] = chance > 0 ? chance / drawn : 0;
  }
  return draw;
}

std::vector<int> ChampionsOf(const std::vector<TResults>& brackets) {
  std::vector<int> champions;
  for (const TResults& bracket : brackets) champions.push_back(bracket.Winner[kFinal][0] - 1);
  std::sort(champions.begin(), champions.end());
  champions.erase(std::unique(champions.begin(), champions.end()), champions.end());
  return champions;
}

namespace {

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
    // For w = 5 in round 2, own is 1 and other is 0, so the opponent comes from teams 0 to 3.
    const int own = w >> round;  // w's game of the round before
    const int other = own ^ 1;
    const int first = other << round, last = first + (1 << round);
    double total = 0;
    // The chance that o gets here times the chance that w beats it: its share given that w wins.
    for (int o = first; o < last; ++o) total += Exact[o][round - 1] * BeatChance(Chances, Results, round, w, o);
    double left = Generator.Next() * total;
    int opponent = -1;
    for (int o = first; o < last; ++o) {
      const double weight = Exact[o][round - 1] * BeatChance(Chances, Results, round, w, o);
      if (weight <= 0) continue;
      // Set before the test, so that if rounding leaves `left` at 0 or above, the last possible
      // opponent stands.
      opponent = o;
      left -= weight;
      if (left < 0) break;
    }
    // Both calls draw from the same generator, so their order is part of what a seed gives.
    WinnerIs(round - 1, own, w);
    WinnerIs(round - 1, other, opponent);
  }
};

}  // namespace

TWeightedOutcome DrawWeightedOutcome(const TGameChances& chances, const TTeamRoundTable& exact,
                                     const TResults& results, const TChampionDraw& champions,
                                     TOutcomeGenerator generator) {
  // Scaled by the table's own sum, which rounding may leave slightly off 1.
  const double u = generator.Spread * champions.Cumulative[kTeamCount - 1];
  int champion = 0;
  while (champion < kTeamCount - 1 && (champions.Weight[champion] == 0 || champions.Cumulative[champion] <= u))
    ++champion;
  while (champions.Weight[champion] == 0) --champion;  // the last possible one, on rounding
  TOutcomeDrawer drawer{chances, exact, results, generator};
  drawer.WinnerIs(kFinal, 0, champion);
  return {drawer.Winners, champions.Weight[champion]};
}

TWeightedOutcome DrawOutcome(const TGameChances& chances, const TTeamRoundTable& exact, const TResults& results,
                             std::uint32_t seed, std::uint32_t stream, std::uint64_t number) {
  // Builds the champion table anew on each call; for many outcomes, build it once and call
  // DrawWeightedOutcome.
  return DrawWeightedOutcome(chances, exact, results, MakeChampionDraw(exact), TOutcomeGenerator(seed, stream, number));
}
