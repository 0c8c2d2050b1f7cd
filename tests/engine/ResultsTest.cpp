#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/Game.h"
#include "engine/Odds.h"
#include "engine/Picks.h"
#include "engine/Results.h"
#include "engine/RandomSource.h"
#include "engine/Simulation.h"
#include "engine/Tournament.h"
#include "tests/TestTeams.h"

namespace {

class ResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 64; ++n)
      Teams[n] = MakeTeam("Team " + std::to_string(n), (n * 7) % 16 + 1, 6 + (n * 13) % 31, (n * 5) % 19);
    Strengths = ComputeRoundStrengths(LineupOf(Teams));
  }

  // Who wins game `game` of `round`, with what chance, worked out from the
  // two games below it: the bracket taken game by game instead of round by
  // round. A decided game is its winner's.
  std::map<int, double> WinnerOf(const TResults& results, int round, int game) const {
    if (const int winner = results.Winner[round][game - 1]; winner != 0) return {{winner, 1.0}};
    std::map<int, double> a, b;
    if (round == 0) {
      a = {{2 * game - 1, 1.0}};
      b = {{2 * game, 1.0}};
    } else {
      a = WinnerOf(results, round - 1, 2 * game - 1);
      b = WinnerOf(results, round - 1, 2 * game);
    }
    std::map<int, double> winners;
    for (const auto& [x, px] : a)
      for (const auto& [y, py] : b) {
        const double xWins = FirstTeamWinChance(Strengths[x - 1][round], Strengths[y - 1][round]);
        winners[x] += px * py * xWins;
        winners[y] += px * py * (1 - xWins);
      }
    return winners;
  }

  void ExpectOddsMatchGameByGame(const TResults& results) const {
    const TTeamRoundTable odds = ComputeExactOdds(GameRuleChances(Strengths), results);
    for (int round = 0; round < kRoundCount; ++round)
      for (int game = 1; game <= GamesIn(round); ++game) {
        const std::map<int, double> winners = WinnerOf(results, round, game);
        for (int slot = FirstSlotOf(round, game); slot <= LastSlotOf(round, game); ++slot) {
          const auto found = winners.find(slot);
          EXPECT_NEAR(odds[slot - 1][round], found == winners.end() ? 0.0 : found->second, 1e-12)
              << "round " << round + 1 << " slot " << slot;
        }
      }
  }

  // A whole tournament's results: the lower slot of every game wins, but for
  // the games where `upset` says otherwise.
  static TResults Bracket(bool (*upset)(int round, int game)) {
    TResults results;
    for (int round = 0; round < kRoundCount; ++round)
      for (int game = 1; game <= GamesIn(round); ++game) {
        const int a = round == 0 ? 2 * game - 1 : results.Winner[round - 1][2 * game - 2];
        const int b = round == 0 ? 2 * game : results.Winner[round - 1][2 * game - 1];
        results.Winner[round][game - 1] = upset(round, game) ? b : a;
      }
    return results;
  }
  // The games of `full` up to and including round `last`.
  static TResults UpTo(const TResults& full, int last) {
    TResults results;
    for (int round = 0; round <= last; ++round) results.Winner[round] = full.Winner[round];
    return results;
  }

  TTeamRoundTable Strengths{};
};

bool SomeUpsets(int round, int game) { return (round * 7 + game * 3) % 5 < 2; }

TEST_F(ResultsTest, ChancesGivenResultsAreTheBracketPlayedOnFromThem) {
  const TResults full = Bracket(SomeUpsets);
  // A whole first round, two whole rounds, and a part of a tournament: the
  // South region decided to its final, one game of the East.
  ExpectOddsMatchGameByGame(UpTo(full, 0));
  ExpectOddsMatchGameByGame(UpTo(full, 1));
  TResults part;
  for (int round = 0; round < 4; ++round)
    for (int game = 1; game <= GamesIn(round) / 4; ++game) part.Winner[round][game - 1] = full.Winner[round][game - 1];
  part.Winner[0][8] = full.Winner[0][8];
  ExpectOddsMatchGameByGame(part);
  // And without results, the odds of the whole bracket as before.
  EXPECT_EQ(ComputeExactOdds(GameRuleChances(Strengths), kNoResults), ComputeExactOdds(GameRuleChances(Strengths)));
}

TEST_F(ResultsTest, ACompleteTournamentIsCertain) {
  const TResults full = Bracket(SomeUpsets);
  ASSERT_EQ(DecidedGames(full), 63);
  const TTeamRoundTable odds = ComputeExactOdds(GameRuleChances(Strengths), full);
  for (int round = 0; round < kRoundCount; ++round)
    for (int slot = 1; slot <= kTeamCount; ++slot) {
      const bool won = full.Winner[round][GameOfSlot(round, slot) - 1] == slot;
      EXPECT_EQ(odds[slot - 1][round], won ? 1.0 : 0.0) << "round " << round + 1 << " slot " << slot;
    }
  // Both picks are that tournament, certain, with every point earned.
  for (const TBracketChooser pick : {&MostLikelyBracket, &BestPoolBracket}) {
    const TBracketPicks picks = pick(GameRuleChances(Strengths), odds, kDoublingScoring, full);
    EXPECT_EQ(ResultsOfPicks(picks), full);
    EXPECT_EQ(picks.Probability, 1.0);
    EXPECT_EQ(picks.ExpectedPoints, PerfectScore(kDoublingScoring));
  }
}

TEST_F(ResultsTest, PicksKeepDecidedGamesAndChooseTheRestAsBefore) {
  // Upsets in the first round that the picks without results would not make.
  const TBracketPicks likely = MostLikelyBracket(GameRuleChances(Strengths), ComputeExactOdds(GameRuleChances(Strengths)));
  TResults results;
  for (int game = 1; game <= 32; ++game) {
    const int picked = PickedSlot(likely, 0, game);
    results.Winner[0][game - 1] = game % 3 == 0 ? (picked % 2 == 1 ? picked + 1 : picked - 1) : picked;
  }
  const TTeamRoundTable odds = ComputeExactOdds(GameRuleChances(Strengths), results);
  TBracketPicks picks[2];
  for (int k = 0; k < 2; ++k) {
    picks[k] = (k == 0 ? MostLikelyBracket : BestPoolBracket)(GameRuleChances(Strengths), odds, kDoublingScoring, results);
    for (int game = 1; game <= 32; ++game) EXPECT_EQ(PickedSlot(picks[k], 0, game), results.Winner[0][game - 1]);
    // The 32 points of the first round earned, the rest still to be had.
    EXPECT_GT(picks[k].ExpectedPoints, 32.0);
    EXPECT_LT(picks[k].ExpectedPoints, PerfectScore(kDoublingScoring));
  }
  // The best for a pool expects at least as much as the most likely bracket,
  // both keeping the results.
  EXPECT_GE(picks[1].ExpectedPoints, picks[0].ExpectedPoints);
}

TEST_F(ResultsTest, APickGivenItsOwnFirstRoundIsTheSameBracketWithTheRestsChance) {
  // Given the first round it picked, the most likely bracket stays itself,
  // and its chance of coming true is that of its later games alone.
  const TBracketPicks likely = MostLikelyBracket(GameRuleChances(Strengths), ComputeExactOdds(GameRuleChances(Strengths)));
  TResults firstRound;
  double firstRoundChance = 1;
  for (int game = 1; game <= 32; ++game) {
    const int w = PickedSlot(likely, 0, game);
    firstRound.Winner[0][game - 1] = w;
    const double first = FirstTeamWinChance(Strengths[2 * game - 2][0], Strengths[2 * game - 1][0]);
    firstRoundChance *= w % 2 == 1 ? first : 1 - first;
  }
  const TBracketPicks given =
      MostLikelyBracket(GameRuleChances(Strengths), ComputeExactOdds(GameRuleChances(Strengths), firstRound), kDoublingScoring, firstRound);
  EXPECT_EQ(ResultsOfPicks(given), ResultsOfPicks(likely));
  EXPECT_NEAR(given.Probability, likely.Probability / firstRoundChance, 1e-12 * given.Probability);
}

TEST_F(ResultsTest, ProblemsOfAResultAreTold) {
  TResults results;
  results.Winner[0][0] = 2;  // slots 1 and 2: slot 2 won
  results.Winner[0][1] = 3;
  const struct {
    int Round, Game, Slot;
    const char* Problem;  // a word of the reason; "" when the result can be
  } cases[] = {
      {-1, 1, 1, "round"},     {6, 1, 1, "round"},       {0, 0, 1, "game"},   {0, 33, 1, "game"},
      {5, 2, 1, "game"},       {0, 1, 0, "slot"},        {0, 1, 65, "slot"},  {0, 1, 3, "cannot play"},
      {1, 1, 5, "cannot play"}, {1, 2, 5, "cannot be decided"}, {1, 1, 1, "not in game"}, {1, 1, 4, "not in game"},
      {1, 1, 2, ""},           {1, 1, 3, ""},            {0, 5, 10, ""},      {5, 1, 64, "cannot be decided"},
  };
  for (const auto& c : cases) {
    const std::string problem = ResultProblem(results, c.Round, c.Game, c.Slot);
    if (std::string(c.Problem).empty())
      EXPECT_EQ(problem, "") << c.Round << " " << c.Game << " " << c.Slot;
    else
      EXPECT_NE(problem.find(c.Problem), std::string::npos) << problem;
  }
  EXPECT_TRUE(IsConsistent(results));
  TResults ahead = results;
  ahead.Winner[2][0] = 1;  // a third-round game before the second round's
  EXPECT_FALSE(IsConsistent(ahead));
  EXPECT_THROW(ComputeExactOdds(GameRuleChances(Strengths), ahead), std::invalid_argument);
  EXPECT_THROW(MostLikelyBracket(GameRuleChances(Strengths), ComputeExactOdds(GameRuleChances(Strengths)), kDoublingScoring, ahead),
               std::invalid_argument);
}

TEST_F(ResultsTest, WhoIsOutAndWhoCanStillWin) {
  const TResults full = Bracket(SomeUpsets);
  const TResults twoRounds = UpTo(full, 1);
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    const bool wonFirst = full.Winner[0][GameOfSlot(0, slot) - 1] == slot;
    const bool wonSecond = full.Winner[1][GameOfSlot(1, slot) - 1] == slot;
    EXPECT_EQ(RoundKnockedOut(twoRounds, slot), !wonFirst ? 0 : !wonSecond ? 1 : -1) << slot;
    EXPECT_EQ(RoundKnockedOut(kNoResults, slot), -1);
  }
  // A third-round game: the two second-round winners of its side.
  const std::vector<int> third = PossibleWinners(twoRounds, 2, 1);
  EXPECT_EQ(third, (std::vector<int>{twoRounds.Winner[1][0], twoRounds.Winner[1][1]}));
  EXPECT_EQ(PossibleWinners(twoRounds, 1, 1), (std::vector<int>{twoRounds.Winner[1][0]}));
  EXPECT_EQ(PossibleWinners(kNoResults, 1, 2), (std::vector<int>{5, 6, 7, 8}));
}

TEST_F(ResultsTest, TheSimulationGivenResultsFitsTheChancesGivenThem) {
  const TResults full = Bracket(SomeUpsets);
  TResults results = UpTo(full, 0);
  results.Winner[1][0] = full.Winner[1][0];
  results.Winner[1][9] = full.Winner[1][9];
  const TTeamRoundTable odds = ComputeExactOdds(GameRuleChances(Strengths), results);
  const TPassTable pass = ComputePassThresholds(Strengths);
  for (const std::uint32_t seed : {5u, 77u}) {
    const TSimulationCounts counts = SimulateTournaments(pass, 100'000, seed, {}, results);
    ASSERT_EQ(counts.Played, 100'000u);
    for (int t = 0; t < kTeamCount; ++t)
      for (int round = 0; round < kRoundCount; ++round) {
        if (odds[t][round] == 0.0 || odds[t][round] == 1.0) {
          // A decided game is its winner's every time, and a team out never wins.
          EXPECT_EQ(counts.Won[t][round], odds[t][round] == 1.0 ? counts.Played : 0u);
          continue;
        }
        EXPECT_FALSE(CompareWithExact(counts.Won[t][round], counts.Played, odds[t][round]).Flagged)
            << "seed " << seed << " slot " << t + 1 << " round " << round + 1;
      }
  }
}

TEST_F(ResultsTest, DecidedGamesDrawNothing) {
  // The South decided: the run played from the same state, with the South's
  // games decided by the results and every other game drawn by PlayGame,
  // draws exactly what the simulation's tournament draws.
  const TResults full = Bracket(SomeUpsets);
  TResults south;
  for (int round = 0; round < 4; ++round)
    for (int game = 1; game <= GamesIn(round) / 4; ++game) south.Winner[round][game - 1] = full.Winner[round][game - 1];
  const TGameDecision decide = [&](int round, std::int32_t Dest, std::int32_t& IndexA, std::int32_t& IndexB) {
    const int winner = south.Winner[round][Dest - 1];
    if (winner == 0)
      PlayGame(IndexA, IndexB);
    else if (winner < FirstSlotOf(round, Dest) + (1 << round))
      IndexB = 0;
    else
      IndexA = 0;
  };
  struct TDiscardedField : TResultField {
    void SetText(std::string_view) override {}
  } field;
  const TPassTable pass = ComputePassThresholds(Strengths);
  for (const std::uint32_t start : {12345u, 4000000000u}) {
    RandomState = start;
    PlayTournament(EveryGameIn(field), decide);
    std::uint32_t state = start;
    TTournamentWinners winners;
    PlayTournamentDraws(pass, state, winners, south);
    EXPECT_EQ(state, RandomState) << start;
    EXPECT_EQ(std::string(Champion.Name.View()), "Team " + std::to_string(winners.Winners[5][0] + 1)) << start;
    for (int game = 1; game <= 4; ++game)
      EXPECT_EQ(std::string(RoundOf4[game].Name.View()), "Team " + std::to_string(winners.Winners[3][game - 1] + 1));
  }
}

// A complete tournament in which the lower slot wins every game.
TResults LowerSlotsWinAll() {
  TResults all;
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) all.Winner[round][game - 1] = Entrants(all, round, game).First;
  return all;
}

TEST(SetWinner, ClearsExactlyTheLaterResultsThatNoLongerFit) {
  const struct {
    int Round, Game, Slot;
    int Cleared;  // -1: refused
  } cases[] = {
      {0, 1, 1, 0},    // the same winner again: nothing changes
      {0, 1, 2, 5},    // slot 1 won five games after this one, the title the last
      {0, 2, 4, 0},    // slot 3 had won nothing later
      {0, 1, 0, 5},    // not played: the later games of its path lose a feeding game
      {2, 1, 5, 3},    // slot 1's regional final, Final Four game and final
      {5, 1, 33, 0},   // the final to the other finalist
      {5, 1, 0, 0},    // the final not played
      {1, 1, 4, -1},   // slot 4 lost its first game
      {0, 1, 3, -1},   // slot 3 cannot play game 1
      {3, 1, 17, -1},  // slot 17 plays in another region
  };
  for (const auto& c : cases) {
    TResults results = LowerSlotsWinAll();
    const TResults before = results;
    const int cleared = SetWinner(results, c.Round, c.Game, c.Slot);
    EXPECT_EQ(cleared, c.Cleared) << c.Round << "/" << c.Game << "/" << c.Slot;
    EXPECT_TRUE(IsConsistent(results));
    if (c.Cleared < 0) {
      EXPECT_EQ(results, before);
      continue;
    }
    EXPECT_EQ(results.Winner[c.Round][c.Game - 1], c.Slot);
    // Only later results went, and each of them was one that no longer fits.
    EXPECT_EQ(DecidedGames(before) - DecidedGames(results),
              c.Cleared + (c.Slot == 0 && before.Winner[c.Round][c.Game - 1] != 0 ? 1 : 0));
    for (int round = 0; round < kRoundCount; ++round)
      for (int game = 1; game <= GamesIn(round); ++game) {
        const bool changed = results.Winner[round][game - 1] != before.Winner[round][game - 1];
        EXPECT_TRUE(!changed || (round == c.Round && game == c.Game) || round > c.Round) << round << "/" << game;
      }
  }
}

TEST(SetWinner, BuildsAResultOnAnotherGameByGame) {
  TResults results;
  EXPECT_EQ(SetWinner(results, 1, 1, 1), -1) << "no second-round game before its first-round games";
  EXPECT_EQ(SetWinner(results, 0, 1, 2), 0);
  EXPECT_EQ(SetWinner(results, 0, 2, 3), 0);
  EXPECT_EQ(SetWinner(results, 1, 1, 3), 0);
  EXPECT_EQ(SetWinner(results, 0, 2, 4), 1);
  EXPECT_EQ(results.Winner[1][0], 0);
  EXPECT_EQ(DecidedGames(results), 2);
}

}  // namespace
