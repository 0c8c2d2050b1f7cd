/*
 * Holds the random generator and the single-game rule to exact states, so that a change in the
 * number of draws shows even when the winner stays the same. Both work on globals: a test sets
 * RandomState, and for a game TeamA and TeamB too, makes the call and reads RandomState and the
 * indexes back. The helpers step the generator on their own arithmetic, not the engine's. The last
 * tests set sampled games against a chance worked out by formula and limit the draws of a game
 * between extreme teams.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "engine/Game.h"
#include "engine/RandomSource.h"
#include "engine/Strength.h"
#include "engine/Tables.h"
#include "tests/TestTeams.h"

namespace {

using namespace std::chrono;

constexpr std::uint32_t kMultiplier = 134775813;

std::uint32_t NextState(std::uint32_t s) { return s * kMultiplier + 1u; }

// The state whose next step is `target`, so a test can choose what a draw sees.
std::uint32_t StateBefore(std::uint32_t target) {
  // An odd number is its own inverse in the lowest 3 bits, and each pass doubles the correct bits:
  // 6, 12, 24, 48. Four passes cover 32 bits; an even multiplier would have no inverse.
  std::uint32_t inverse = kMultiplier;  // Newton's iteration for the inverse mod 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2u - kMultiplier * inverse;
  return (target - 1u) * inverse;
}

// How many steps lead from one state to another, if at most `limit`.
std::optional<int> StepsBetween(std::uint32_t from, std::uint32_t to, int limit) {
  // Comparing before stepping puts equal states 0 steps apart. The generator runs through all 2^32
  // states before it repeats, so the first match is the true number of draws.
  for (int n = 0; n <= limit; ++n, from = NextState(from))
    if (from == to) return n;
  return std::nullopt;
}

TTeam Record(std::int32_t rank, std::int32_t wins, std::int32_t losses) { return MakeTeam("", rank, wins, losses); }

// Plays one game from `state`; true when TeamA won.
bool TeamAWins(std::int32_t indexA = 1, std::int32_t indexB = 2) {
  // TeamA, TeamB and RandomState must be set beforehand. PlayGame clears the loser's index, so
  // both must come in nonzero for the check below to hold.
  PlayGame(indexA, indexB);
  EXPECT_TRUE((indexA == 0) != (indexB == 0)) << "exactly one index must be cleared";
  return indexB == 0;
}

// The exact chance that TeamA wins a game, from the attempt rule.
double ChanceTeamAWins(const TTeam& a, const TTeam& b) {
  const double pA = WinProbability(a.Rank, a.Wins, a.Losses);
  const double pB = WinProbability(b.Rank, b.Wins, b.Losses);
  // A team gets a ticket when its own draw passes and the other's fails; an attempt counts only if
  // exactly one team holds a ticket. With both chances 0.5 each ticket has 1/4, each team wins an
  // attempt with 3/16, and the share is 1/2.
  const double ticketA = pA * (1 - pB), ticketB = (1 - pA) * pB;
  return ticketA * (1 - ticketB) / (ticketA * (1 - ticketB) + ticketB * (1 - ticketA));
}

TEST(RandomSource, StepsAndFractionsFromZero) {
  const std::uint32_t states[] = {1, 134775814, 3698175007, 870078620, 1172187917};
  const double fractions[] = {2.3283064365386963e-10, 0.031379939522594213, 0.8610484672244638,
                              0.20258096512407064, 0.2729212671983987};
  RandomState = 0;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(RandomFraction(), fractions[i]);
    EXPECT_EQ(RandomState, states[i]);
  }
}

TEST(RandomSource, RandomBelowTakesTheUpperBitsOfTheProduct) {
  // The result is the new state times 5, divided by 2^32 and rounded down: 858993459 * 5 is 2^32 -
  // 1 and gives 0, while the next state gives 2^32 + 4 and so 1.
  const struct {
    std::uint32_t newState;
    std::int32_t expected;
  } cases[] = {{4294967295u, 4}, {858993459u, 0}, {858993460u, 1}, {0u, 0}};
  for (const auto& c : cases) {
    RandomState = StateBefore(c.newState);
    EXPECT_EQ(RandomBelow(5), c.expected) << c.newState;
    EXPECT_EQ(RandomState, c.newState);
  }
}

TEST(RandomSource, SeedIsTheUtcTimeOfDayInMilliseconds) {
  const sys_days day = year{2026} / December / 15;
  SeedRandomFromClock(day + hours{13} + minutes{45} + seconds{30} + milliseconds{250});
  EXPECT_EQ(RandomState, 49530250u);
  SeedRandomFromClock(day + hours{23} + minutes{59} + seconds{59} + milliseconds{999});
  EXPECT_EQ(RandomState, 86399999u);
  // Before 1970 the clock's count is negative, so the time of day has to be measured from the
  // midnight before, not taken as a signed remainder.
  const sys_days beforeEpoch = year{1969} / July / 20;
  SeedRandomFromClock(beforeEpoch + hours{20} + minutes{17});
  EXPECT_EQ(RandomState, 73020000u);
}

TEST(RandomSource, ATimerTickDrawsACountThenThatManyPlusOneFractions) {
  for (std::uint32_t start = 0; start < 3000; start += 7) {
    RandomState = start;
    const std::int32_t n = RandomBelow(5);
    std::uint32_t expected = RandomState;
    for (std::int32_t i = 0; i <= n; ++i) expected = NextState(expected);

    RandomState = start;
    StirRandom();
    ASSERT_EQ(RandomState, expected);
    // One draw for the count and n + 1 fractions make n + 2 steps, from 2 to 6.
    const auto steps = StepsBetween(start, RandomState, 6);
    ASSERT_TRUE(steps.has_value());
    ASSERT_GE(*steps, 2);
  }
}

TEST(PlayGame, EqualTeamsTraceFromStateZero) {
  TeamA = TeamB = Record(1, 1, 0);
  RandomState = 0;
  std::int32_t a = 1, b = 2;
  PlayGame(a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(RandomState, 870078620u);  // four draws, TeamB's ticket in the first attempt
}

TEST(PlayGame, StrongAgainstWeakTraceFromStateZero) {
  TeamA = Record(1, 39, 0);
  TeamB = Record(16, 1, 39);
  RandomState = 0;
  std::int32_t a = 17, b = 18;
  PlayGame(a, b);
  EXPECT_EQ(a, 17);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(RandomState, 2884733762u);  // a void attempt of three draws, then three more
}

TEST(PlayGame, IndexValuesDoNotChangeTheDraws) {
  TeamA = Record(8, 20, 10);
  TeamB = Record(9, 20, 10);
  const std::int32_t indexPairs[][2] = {{1, 2}, {0, 0}, {-5, 99}, {2, 1}};
  for (std::uint32_t seed : {0u, 12345u, 86399999u}) {
    RandomState = seed;
    const bool firstWins = TeamAWins(1, 2);
    const std::uint32_t endState = RandomState;
    for (const auto& pair : indexPairs) {
      RandomState = seed;
      std::int32_t a = pair[0], b = pair[1];
      // Called directly, because the pair {0, 0} ends with both indexes zero and would fail the
      // check in TeamAWins.
      PlayGame(a, b);
      EXPECT_EQ(RandomState, endState);
      EXPECT_EQ(a, firstWins ? pair[0] : 0);
      EXPECT_EQ(b, firstWins ? 0 : pair[1]);
    }
  }
}

TEST(PlayGame, ExactChanceMatchesTheQuotedFigures) {
  EXPECT_NEAR(ChanceTeamAWins(Record(8, 20, 10), Record(9, 20, 10)), 0.5387, 0.00005);
  EXPECT_NEAR(ChanceTeamAWins(Record(1, 39, 0), Record(16, 1, 39)), 0.99901, 0.000005);
  EXPECT_DOUBLE_EQ(ChanceTeamAWins(Record(5, 20, 5), Record(5, 20, 5)), 0.5);
}

TEST(PlayGame, SampledWinShareFollowsTheAttemptRule) {
  const struct {
    TTeam a, b;
  } pairs[] = {{Record(8, 20, 10), Record(9, 20, 10)},
               {Record(1, 39, 0), Record(16, 1, 39)},
               {Record(4, 25, 6), Record(4, 25, 6)}};
  constexpr int kGames = 200000;
  RandomState = 2024;
  for (const auto& p : pairs) {
    TeamA = p.a;
    TeamB = p.b;
    int won = 0;
    for (int g = 0; g < kGames; ++g) won += TeamAWins();
    // Four and a half standard deviations at most; the naive share pA / (pA + pB)
    // or a single-draw rule miss by several times that.
    EXPECT_NEAR(static_cast<double>(won) / kGames, ChanceTeamAWins(p.a, p.b), 0.005);
  }
}

TEST(PlayGame, ExtremeRecordsFromDamagedFilesStillEndQuickly) {
  const TTeam nearOne = Record(-1, 2000000000, 0);
  const TTeam nearZero = Record(2000000000, -2000000000, 2000000000);
  // The largest fraction a draw can give is 1 - 2^-32. With raw chances this close to 1 or 0, two
  // like teams would pass or fail together nearly every time and hardly ever get a ticket.
  ASSERT_GE(WinProbability(nearOne.Rank, nearOne.Wins, nearOne.Losses), 1.0 - 0x1p-32);
  ASSERT_LT(WinProbability(nearZero.Rank, nearZero.Wins, nearZero.Losses), 0x1p-32);

  const struct {
    TTeam a, b;
  } pairs[] = {{nearOne, nearOne}, {nearZero, nearZero}, {nearOne, nearZero}};
  constexpr int kDrawLimit = 4000;  // about 800 attempts even at the slowest clamped pairing
  for (const auto& p : pairs) {
    for (std::uint32_t seed = 0; seed < 1000; ++seed) {
      TeamA = p.a;
      TeamB = p.b;
      RandomState = seed * 2654435761u;
      const std::uint32_t start = RandomState;
      TeamAWins();
      ASSERT_TRUE(StepsBetween(start, RandomState, kDrawLimit).has_value()) << "seed " << seed;
    }
  }
}

}  // namespace
