#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Game.h"
#include "engine/Odds.h"
#include "engine/Picks.h"
#include "engine/RandomSource.h"
#include "engine/Strength.h"
#include "engine/Tournament.h"
#include "tests/TestTeams.h"

namespace {

// The seed ranks of a region's 16 slots, as brackets are usually drawn.
constexpr int kSeedOrder[16] = {1, 16, 8, 9, 5, 12, 4, 13, 6, 11, 3, 14, 7, 10, 2, 15};

// The four slots far stronger than the rest of their regions, and the
// strongest of them, in the lineup worked out by hand.
constexpr int kStrongSlots[4] = {5, 18, 40, 64};
constexpr int kStrongest = 40;

const struct {
  const char* Name;
  std::function<TTeam(int slot)> Team;
} kLineups[] = {
    {"mixed",
     [](int n) { return MakeTeam("T" + std::to_string(n), (n * 7) % 16 + 1, 5 + (n * 13) % 35, (n * 5) % 20); }},
    {"seeded",
     [](int n) {
       const int rank = kSeedOrder[(n - 1) % 16];
       return MakeTeam("S" + std::to_string(n), rank, 33 - rank - n % 3, rank / 2 + n % 4);
     }},
    {"one strong team per region",
     [](int n) {
       const TTeam strong[4] = {MakeTeam("Strong South", 1, 36, 3), MakeTeam("Strong East", 1, 35, 4),
                                MakeTeam("Strongest", 1, 39, 0), MakeTeam("Strong Mid West", 1, 34, 5)};
       for (int i = 0; i < 4; ++i)
         if (n == kStrongSlots[i]) return strong[i];
       return MakeTeam("W" + std::to_string(n), 12 + n % 5, 5 + n % 11, 15 + n % 9);
     }},
    {"identical records", [](int n) { return MakeTeam("Same " + std::to_string(n), 6, 20, 9); }},
    {"records at the played bounds",  // only a damaged file holds these; many equal strengths
     [](int n) {
       return n % 3 == 0 ? MakeTeam("Top", 1, 2147483600, 0)
                         : MakeTeam("Low", 2000000000 + n, 1, 1000 + n % 2);
     }},
};

struct TLineupFigures {
  TTeamRoundTable Strengths, Exact;
  // Chance[round][w - 1][o - 1]: slot w beats slot o when they meet in that
  // round, the lower slot playing as the first team, as the run seats them.
  std::vector<std::array<std::array<double, 64>, 64>> Chance;
};

TLineupFigures Fill(const std::function<TTeam(int)>& team) {
  for (int n = 1; n <= 64; ++n) Teams[n] = team(n);
  TLineupFigures f;
  f.Strengths = ComputeRoundStrengths(LineupOf(Teams));
  f.Exact = ComputeExactOdds(GameRuleChances(f.Strengths));
  f.Chance.resize(kRoundCount);
  for (int round = 0; round < kRoundCount; ++round)
    for (int a = 0; a < 64; ++a)
      for (int b = a + 1; b < 64; ++b) {
        f.Chance[round][a][b] = FirstTeamWinChance(f.Strengths[a][round], f.Strengths[b][round]);
        f.Chance[round][b][a] = 1.0 - f.Chance[round][a][b];
      }
  return f;
}

// A bracket as the test keeps it: Winner[round][game] (both from 0) is a slot.
using TWinners = std::vector<std::vector<int>>;

TWinners WinnersOf(const TBracketPicks& picks) {
  TWinners w(kRoundCount);
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= 32 >> round; ++game) w[round].push_back(PickedSlot(picks, round, game));
  return w;
}

double Beats(const TLineupFigures& f, int round, int w, int o) { return f.Chance[round][w - 1][o - 1]; }

// Walks the bracket from the 64 slots: every pick must be one of the two
// teams its game brings together; the chance of all picks and the expected
// points come from the game chances and the exact odds.
struct TScore {
  bool Consistent = true;
  double Probability = 1, Points = 0;
};
TScore Score(const TLineupFigures& f, const TWinners& w, const TScoring& scoring) {
  TScore s;
  std::vector<int> entrants;
  for (int slot = 1; slot <= 64; ++slot) entrants.push_back(slot);
  for (int round = 0; round < kRoundCount; ++round) {
    std::vector<int> next;
    for (std::size_t game = 0; game < entrants.size() / 2; ++game) {
      const int a = entrants[2 * game], b = entrants[2 * game + 1], pick = w[round][game];
      if (pick != a && pick != b) {
        s.Consistent = false;
        return s;
      }
      s.Probability *= Beats(f, round, pick, pick == a ? b : a);
      s.Points += scoring[round] * f.Exact[pick - 1][round];
      next.push_back(pick);
    }
    entrants = next;
  }
  return s;
}

// Plays region r's 15 games, its semifinal and the final (the games whose
// teams change when the region's results change), each won by the second
// team when `second(bit, round, a, b)` says so, bit counting the games from 0.
// Writes the winners into v; returns the sum (or product) of `gain` over them.
template <typename Gain, typename Second>
double PathValue(TWinners& v, int r, const Gain& gain, bool multiply, const Second& second) {
  double value = multiply ? 1.0 : 0.0;
  int bit = 0;
  std::array<int, 16> entrants;
  int count = 16;
  for (int k = 0; k < 16; ++k) entrants[k] = 16 * r + k + 1;
  for (int round = 0; round < kRoundCount; ++round) {
    if (round == 4) entrants = {v[3][r / 2 * 2], v[3][r / 2 * 2 + 1]};
    if (round == 5) entrants = {v[4][0], v[4][1]};
    for (int k = 0; k < count / 2; ++k) {
      const int a = entrants[2 * k], b = entrants[2 * k + 1];
      const bool secondWins = second(bit++, round, a, b);
      const int winner = secondWins ? b : a, loser = secondWins ? a : b;
      value = multiply ? value * gain(round, winner, loser) : value + gain(round, winner, loser);
      v[round][(winner - 1) >> (round + 1)] = winner;
      entrants[k] = winner;
    }
    count = round < 3 ? count / 2 : 2;
  }
  return value;
}

// Every bracket that differs from `w` only in those 17 games of region r
// (2^17 of them): none may beat `w` on `gain`. The other games meet the same
// teams in all of them, so only these 17 are compared.
template <typename Gain>
void ExpectNoBetterNeighbour(const TWinners& w, int r, const Gain& gain, bool multiply, const char* what) {
  TWinners v = w;
  const double own = PathValue(v, r, gain, multiply, [&](int, int round, int a, int b) {
    return w[round][(a - 1) >> (round + 1)] == b;
  });
  for (unsigned choice = 0; choice < (1u << 17); ++choice) {
    const double value =
        PathValue(v, r, gain, multiply, [choice](int bit, int, int, int) { return (choice >> bit) & 1u; });
    if (value > own * (1 + 1e-12)) {
      ADD_FAILURE() << what << ": a better bracket in region " << r << " (choice " << choice << "): " << value
                    << " > " << own;
      return;
    }
  }
}

class PicksTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ClearTeams(); }
};

TEST_P(PicksTest, BothPicksAreConsistentOptimalAndReportTheirFigures) {
  const auto& lineup = kLineups[GetParam()];
  SCOPED_TRACE(lineup.Name);
  const TLineupFigures f = Fill(lineup.Team);
  const int region = GetParam() % 4;
  const TScoring scorings[] = {kDoublingScoring, {1, 1, 1, 1, 1, 1}, {0, 3, 0, 5, 0.5, 10}};
  for (const TScoring& scoring : scorings) {
    const TBracketPicks likely = MostLikelyBracket(GameRuleChances(f.Strengths), f.Exact, scoring);
    const TBracketPicks best = BestPoolBracket(GameRuleChances(f.Strengths), f.Exact, scoring);
    const TScore likelyScore = Score(f, WinnersOf(likely), scoring);
    const TScore bestScore = Score(f, WinnersOf(best), scoring);
    ASSERT_TRUE(likelyScore.Consistent);
    ASSERT_TRUE(bestScore.Consistent);
    EXPECT_NEAR(likely.Probability, likelyScore.Probability, 1e-12 * likelyScore.Probability);
    EXPECT_NEAR(likely.ExpectedPoints, likelyScore.Points, 1e-12 * likelyScore.Points);
    EXPECT_NEAR(best.Probability, bestScore.Probability, 1e-12 * bestScore.Probability);
    EXPECT_NEAR(best.ExpectedPoints, bestScore.Points, 1e-12 * bestScore.Points);
    EXPECT_GE(bestScore.Points, likelyScore.Points * (1 - 1e-12));
    EXPECT_GE(likelyScore.Probability, bestScore.Probability * (1 - 1e-12));
    EXPECT_GT(likelyScore.Probability, std::ldexp(1.0, -64)) << "each game's more likely winner gives 2^-63";

    // No bracket near it does better: one region's games and its way to the
    // title, a different region for each lineup.
    ExpectNoBetterNeighbour(WinnersOf(best), region,
                            [&](int round, int w, int) { return scoring[round] * f.Exact[w - 1][round]; }, false,
                            "best for a pool");
  }
  const TBracketPicks likely = MostLikelyBracket(GameRuleChances(f.Strengths), f.Exact);
  ExpectNoBetterNeighbour(WinnersOf(likely), region, [&](int round, int w, int o) { return Beats(f, round, w, o); },
                          true, "most likely");
}

INSTANTIATE_TEST_SUITE_P(Lineups, PicksTest, ::testing::Range(0, static_cast<int>(std::size(kLineups))),
                         [](const ::testing::TestParamInfo<int>& param) {
                           std::string name = kLineups[param.param].Name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

class PicksByHandTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearTeams(); }
};

TEST_F(PicksByHandTest, TheMostLikelyBracketCarriesEachRegionsStrongTeamAndTheStrongestWins) {
  const TLineupFigures f = Fill(kLineups[2].Team);
  const TBracketPicks likely = MostLikelyBracket(GameRuleChances(f.Strengths), f.Exact);
  for (const int slot : kStrongSlots)
    for (int round = 0; round < 4; ++round)
      EXPECT_EQ(PickedSlot(likely, round, (slot - 1) / (2 << round) + 1), slot)
          << "slot " << slot << " round " << round;
  EXPECT_EQ(likely.RoundOf2[1], kStrongest);
  EXPECT_EQ(likely.Champion, kStrongest);
}

TEST_F(PicksByHandTest, ScoringOnlyTheTitlePicksTheTeamMostLikelyToWinIt) {
  for (const auto& lineup : kLineups) {
    const TLineupFigures f = Fill(lineup.Team);
    int favourite = 1;
    for (int slot = 2; slot <= 64; ++slot)
      if (f.Exact[slot - 1][5] > f.Exact[favourite - 1][5]) favourite = slot;
    const TBracketPicks best = BestPoolBracket(GameRuleChances(f.Strengths), f.Exact, {0, 0, 0, 0, 0, 1});
    EXPECT_EQ(best.Champion, favourite) << lineup.Name;
    EXPECT_EQ(best.ExpectedPoints, f.Exact[favourite - 1][5]) << lineup.Name;
  }
}

TEST_F(PicksByHandTest, TiesGoToTheLowerSlot) {
  // Equal records make every game an even chance: every bracket is as likely
  // as every other, 2^-63, and every pick scores the same.
  const TLineupFigures f = Fill(kLineups[3].Team);
  const TScoring zero{};
  for (const TBracketPicks& picks : {MostLikelyBracket(GameRuleChances(f.Strengths), f.Exact), BestPoolBracket(GameRuleChances(f.Strengths), f.Exact),
                                     BestPoolBracket(GameRuleChances(f.Strengths), f.Exact, zero)}) {
    for (int round = 0; round < kRoundCount; ++round)
      for (int game = 1; game <= 32 >> round; ++game)
        EXPECT_EQ(PickedSlot(picks, round, game), (game - 1) * (2 << round) + 1) << round << " " << game;
    EXPECT_EQ(picks.Probability, std::ldexp(1.0, -63));
  }
}

TEST_F(PicksByHandTest, ScoringMustBeSixNumbersOfAtLeastZero) {
  const TLineupFigures f = Fill(kLineups[0].Team);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    TScoring scoring;
    bool valid;
  } cases[] = {{{1, 2, 4, 8, 16, 32}, true}, {{0, 0, 0, 0, 0, 0}, true},    {{0.5, 1e300, 0, 0, 0, 7}, true},
               {{1, 2, -4, 8, 16, 32}, false}, {{1, 2, 4, 8, 16, -0.001}, false}, {{nan, 2, 4, 8, 16, 32}, false},
               {{1, 2, 4, inf, 16, 32}, false},
               {{1e308, 1e308, 0, 0, 0, 0}, false}};  // each a number, but 32e308 for every pick right is not
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidScoring(c.scoring), c.valid);
    if (c.valid) {
      EXPECT_NO_THROW(BestPoolBracket(GameRuleChances(f.Strengths), f.Exact, c.scoring));
    } else {
      EXPECT_THROW(BestPoolBracket(GameRuleChances(f.Strengths), f.Exact, c.scoring), std::invalid_argument);
      EXPECT_THROW(MostLikelyBracket(GameRuleChances(f.Strengths), f.Exact, c.scoring), std::invalid_argument);
    }
  }
}

TEST_F(PicksByHandTest, PickedSlotKnowsOnlyTheBracketsGames) {
  const TBracketPicks picks;
  for (const auto& [round, game] : {std::pair{-1, 1}, {6, 1}, {0, 0}, {0, 33}, {5, 2}, {3, 5}})
    EXPECT_THROW(PickedSlot(picks, round, game), std::invalid_argument) << round << " " << game;
}

// A result field that notes the winners it is shown.
struct TRecordingField : TResultField {
  void SetText(std::string_view name) override { Shown.emplace_back(name); }
  std::vector<std::string> Shown;
};

TEST_F(PicksByHandTest, TheRunsWalkWithPickedGamesFillsTheTablesWithThePicksAndDraws) {
  const TLineupFigures f = Fill(kLineups[1].Team);
  const TBracketPicks picks = BestPoolBracket(GameRuleChances(f.Strengths), f.Exact);
  TRecordingField field;
  const TBracketFields fields = EveryGameIn(field);
  const TTable<64> before = Teams;
  RandomState = 12345;
  PlayTournament(fields, PickedGames(picks));
  EXPECT_EQ(RandomState, 12345u) << "no draw";
  EXPECT_EQ(std::memcmp(&before, &Teams, sizeof Teams), 0);
  ASSERT_EQ(field.Shown.size(), 63u);

  // Each table holds the picked team's record with one more win per round won.
  const auto expectEntry = [&](const TTeam& entry, int round, int game) {
    const TTeam& origin = Teams[PickedSlot(picks, round, game)];
    TTeam expected = origin;
    expected.Wins += round == 5 ? 5 : round + 1;
    EXPECT_TRUE(SameRecord(entry, expected)) << "round " << round << " game " << game;
  };
  for (int k = 1; k <= 32; ++k) expectEntry(RoundOf32[k], 0, k);
  for (int k = 1; k <= 16; ++k) expectEntry(RoundOf16[k], 1, k);
  for (int k = 1; k <= 8; ++k) expectEntry(RoundOf8[k], 2, k);
  for (int k = 1; k <= 4; ++k) expectEntry(RoundOf4[k], 3, k);
  for (int k = 1; k <= 2; ++k) expectEntry(RoundOf2[k], 4, k);
  expectEntry(Champion, 5, 1);
  EXPECT_EQ(field.Shown.back(), Teams[picks.Champion].Name.View());
  EXPECT_EQ(field.Shown.front(), Teams[picks.RoundOf32[0]].Name.View());
}

TEST_F(PicksByHandTest, APickOutsideItsGameIsAFaultOfTheProgram) {
  const TLineupFigures f = Fill(kLineups[0].Team);
  TBracketPicks picks = MostLikelyBracket(GameRuleChances(f.Strengths), f.Exact);
  picks.RoundOf32[2] = 1;  // game 3 is played by slots 5 and 6
  TRecordingField field;
  const TBracketFields fields = EveryGameIn(field);
  EXPECT_THROW(PlayTournament(fields, PickedGames(picks)), std::logic_error);
  EXPECT_EQ(field.Shown.size(), 2u) << "the games before it were shown";
}

}  // namespace
