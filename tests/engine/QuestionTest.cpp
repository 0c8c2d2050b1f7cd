// The game chances as the one thing the engine asks about the games: a table
// of fixed chances, not the strength numbers, drives the exact chances, the
// picks and a pool, each checked against every outcome gone through here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Odds.h"
#include "engine/Picks.h"
#include "engine/Pool.h"
#include "engine/Question.h"
#include "tests/EveryOutcome.h"
#include "tests/TestTeams.h"

namespace {

// A table of someone's own: the first team's chance is a fixed scatter over
// the pair, far from anything the strength numbers give, and different for
// the two teams' order so that a swap of first and second shows.
double ScatteredChance(int round, int a, int b) {
  return 0.05 + 0.9 * std::fmod(0.37 * (a + 1) + 0.61 * (b + 1) + 0.13 * round, 1.0);
}

// Results with every game decided but `open` ones: the first team of each
// game wins, then the open games (given in round and game order) are cleared
// again, feeding games first.
TResults AllButOpen(const std::vector<std::pair<int, int>>& open) {
  TResults results;
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game)
      results.Winner[round][game - 1] = Entrants(results, round, game).First;
  for (const auto& [round, game] : open) {
    // A team that won the open game's later games must be one that can still
    // get there: clear every later game on its road too.
    for (int r = round; r < kRoundCount; ++r)
      results.Winner[r][GameOfSlot(r, FirstSlotOf(round, game)) - 1] = 0;
  }
  return results;
}

class QuestionTest : public ::testing::Test {
 protected:
  const TGameChances Chances{ScatteredChance};
  // Three games open in the West: two of the 3rd round, then its regional final.
  const TResults Results = AllButOpen({{3, 3}, {2, 5}, {2, 6}});
  double Beats(int a, int b) const { return a < b ? ScatteredChance(MeetingRound(a, b), a, b)
                                                  : 1.0 - ScatteredChance(MeetingRound(a, b), b, a); }
};

TEST_F(QuestionTest, TheTableIsAskedOnceForEachPairInTheRoundTheyMeet) {
  EXPECT_EQ(MeetingRound(0, 1), 0);
  EXPECT_EQ(MeetingRound(0, 63), 5);
  EXPECT_EQ(MeetingRound(16, 31), 3);
  EXPECT_EQ(Chances.Beats(3, 9), ScatteredChance(3, 3, 9));
  EXPECT_EQ(Chances.Beats(9, 3), 1.0 - ScatteredChance(3, 3, 9));
  EXPECT_EQ(Chances.Strengths(), nullptr) << "a table of chances has no strength numbers";
  const TGameChances coinFlips;
  EXPECT_EQ(coinFlips.Beats(5, 40), 0.5);
}

TEST_F(QuestionTest, ExactChancesAreTheTablesOverEveryOutcome) {
  // No result: with every game a coin flip each team reaches round r with 2^-(r+1).
  const TTeamRoundTable flips = ComputeExactOdds(TGameChances());
  for (int t = 0; t < kTeamCount; ++t)
    for (int round = 0; round < kRoundCount; ++round) EXPECT_EQ(flips[t][round], std::ldexp(1.0, -(round + 1)));

  // Given results: the engine's chances against the outcomes of the open games.
  const TTeamRoundTable exact = ComputeExactOdds(Chances, Results);
  TTeamRoundTable counted{};
  for (const TOutcome& o : EveryOutcome(Results, [&](int a, int b) { return Beats(a, b); }))
    for (int round = 0; round < kRoundCount; ++round)
      for (int game = 1; game <= GamesIn(round); ++game) counted[o.Winners.Winner[round][game - 1] - 1][round] += o.Chance;
  for (int t = 0; t < kTeamCount; ++t)
    for (int round = 0; round < kRoundCount; ++round)
      EXPECT_NEAR(exact[t][round], counted[t][round], 1e-15) << "slot " << t + 1 << " round " << round + 1;
}

TEST_F(QuestionTest, TheLikelyPickIsTheLikeliestOutcome) {
  const TTeamRoundTable exact = ComputeExactOdds(Chances, Results);
  const TBracketPicks likely = MostLikelyBracket(Chances, exact, kDoublingScoring, Results);
  TOutcome best;
  best.Chance = -1;
  for (const TOutcome& o : EveryOutcome(Results, [&](int a, int b) { return Beats(a, b); }))
    if (o.Chance > best.Chance) best = o;
  EXPECT_EQ(ResultsOfPicks(likely), best.Winners);
  EXPECT_NEAR(likely.Probability, best.Chance, 1e-15);
}

TEST_F(QuestionTest, APoolsChancesToWinAreTheTablesOverEveryOutcome) {
  // Three entries that differ only in the open games: each has its West
  // team (slot 33, 41 or 37, all alive) win the West and the title.
  std::vector<TPoolEntry> entries;
  for (const int pick : {33, 41, 37}) {
    TResults bracket = Results;
    bracket.Winner[2][4] = pick <= 40 ? pick : 33;  // 3rd round, game 5: 33 against 37
    bracket.Winner[2][5] = pick > 40 ? pick : 41;   // game 6: 41 against 45
    bracket.Winner[3][2] = pick;                    // the West's final
    bracket.Winner[4][1] = pick;                    // the semifinal against the Mid West's 49
    bracket.Winner[5][0] = pick;                    // the final against the South's 1
    entries.push_back({"entry " + std::to_string(pick), bracket});
  }
  const TPoolOdds odds = ComputePoolOdds(Chances, Results, kDoublingScoring, entries);
  ASSERT_EQ(odds.Method, TPoolMethod::Exact);
  std::vector<double> shares(entries.size(), 0.0);
  for (const TOutcome& o : EveryOutcome(Results, [&](int a, int b) { return Beats(a, b); })) {
    std::vector<double> points(entries.size(), 0.0);
    for (std::size_t e = 0; e < entries.size(); ++e)
      for (int round = 0; round < kRoundCount; ++round)
        for (int game = 1; game <= GamesIn(round); ++game)
          points[e] += (entries[e].Picks.Winner[round][game - 1] == o.Winners.Winner[round][game - 1]) *
                       kDoublingScoring[round];
    const double top = *std::max_element(points.begin(), points.end());
    const auto tied = static_cast<double>(std::count(points.begin(), points.end(), top));
    for (std::size_t e = 0; e < entries.size(); ++e)
      if (points[e] == top) shares[e] += o.Chance / tied;
  }
  for (std::size_t e = 0; e < entries.size(); ++e)
    EXPECT_NEAR(odds.Standings[e].WinChance, shares[e], 1e-15) << entries[e].Name;
}

}  // namespace
