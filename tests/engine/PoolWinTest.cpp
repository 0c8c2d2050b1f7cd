/*
 * Checks the win-chance calculations for a bracket pool by working the same figures out a second,
 * slower way. Closed formulas are held against full enumeration, point distributions against
 * simulated entrants, and estimates against exact sums over every way the open games can end. The
 * path under test runs from game chances to the field's picks, then to the distribution of another
 * entrant's points for one outcome, and last to our share of first place. The remaining tests pin
 * down the search's contract: repeatable results, progress and stopping, refused requests, and
 * scorings counted in whole units.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/Binomial.h"
#include "engine/Game.h"
#include "engine/Pool.h"
#include "engine/PoolWin.h"
#include "tests/EveryOutcome.h"
#include "tests/TestTeams.h"

namespace {

// Shared setup for the tests that need teams. The strengths are computed from Teams and the exact
// odds from the strengths, so the order in SetUp matters. Everything is arithmetic on the team
// number, with no randomness, which gives each test the same tables.
class PoolWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The multipliers spread the values out while keeping them in range. As 5 and 16 share no
    // factor, any 16 teams in a row get each value from 1 to 16 once: team 1 gets 6, team 2 gets
    // 11, team 3 gets 16, team 4 gets 5.
    for (int n = 1; n <= 64; ++n)
      Teams[n] = MakeTeam("Team " + std::to_string(n), (n * 5) % 16 + 1, 8 + (n * 11) % 30, (n * 3) % 17);
    Strengths = ComputeRoundStrengths(LineupOf(Teams));
    Exact = ComputeExactOdds(GameRuleChances(Strengths));
  }
  // Small counts: the tests run under the sanitizers too.
  static TPoolWinRequest SmallRequest(TFieldKind kind, int poolSize, int entries) {
    // The fixed seed makes every run draw the same outcomes. One test also expects to read this 7
    // back from the result, so the two must change together.
    TPoolWinRequest request;
    request.PoolSize = poolSize;
    request.Entries = entries;
    request.Field.Kind = kind;
    request.Seed = 7;
    request.SearchOutcomes = 200;
    request.CheckOutcomes = 400;
    request.LeadingChampions = 2;
    return request;
  }
  TTeamRoundTable Strengths{};
  // Odds before any game is played, indexed by team number less one and then by round. A test with
  // decided games has to compute its own table from those results.
  TTeamRoundTable Exact{};
};

// Each of `others` entrants scores below ours with chance `below`, the same
// with chance `equal`, more otherwise: every way they can score, one by one.
double ExplicitShare(double below, double equal, int others, int ours) {
  // Counts through all 3^others score patterns like an odometer in base 3. With below 0.5, equal
  // 0.2, one other and one of ours, the patterns add 0.5 * 1 and 0.2 * 1/2, which makes 0.6. With
  // no others the loop runs once on an empty pattern and returns 1.
  double total = 0;
  std::vector<int> score(static_cast<std::size_t>(others), 0);  // 0 below, 1 equal, 2 above
  for (;;) {
    double chance = 1;
    int ties = 0;
    bool beaten = false;
    for (const int s : score) {
      // The chance of scoring above is what is left over. It never reaches the total, because a
      // pattern with any entrant above us is dropped below.
      chance *= s == 0 ? below : s == 1 ? equal : 1 - below - equal;
      ties += s == 1;
      beaten |= s == 2;
    }
    // First place is split evenly among all who tie for it, and we hold `ours` of those places.
    // The product is taken from the left, so the division is done in floating point and not in
    // integers.
    if (!beaten) total += chance * ours / (ours + ties);
    // Advances the odometer: trailing 2s go back to 0 and the next digit goes up by one. When
    // every digit was 2, all patterns have been seen and the sum is complete.
    std::size_t i = 0;
    while (i < score.size() && score[i] == 2) score[i++] = 0;
    if (i == score.size()) return total;
    ++score[i];
  }
}

TEST(PoolWinShareTest, TheClosedFormulaAgreesWithExplicitPools) {
  // The edges matter here: no ties at all (0.3, 0), nobody ever below (0, 0.4), and pairs that add
  // up to 1, where nobody can score above us.
  const struct {
    double Below, Equal;
  } tails[] = {{0.5, 0.2}, {0.9, 0.1}, {0.3, 0}, {0, 0.4}, {0.2, 0.8}, {0.999, 0.0005}, {0.7, 0.3}};
  // At most six others keeps the enumeration to 3^6 = 729 patterns a case.
  for (const auto& tail : tails)
    for (int others = 0; others <= 6; ++others)
      for (int ours = 1; ours <= 3; ++ours)
        EXPECT_NEAR(ShareOfFirst(tail.Below, tail.Equal, others, ours),
                    ExplicitShare(tail.Below, tail.Equal, others, ours), 1e-12)
            << tail.Below << " " << tail.Equal << " " << others << " " << ours;
}

TEST(PoolWinShareTest, LargePoolsAgreeWithTheBinomialSum) {
  // Where many others tie, the formula goes by another road: against the sum
  // over how many tie, each with its binomial chance.
  const struct {
    double Below, Equal;
    int Others, Ours;
  } cases[] = {{0.6, 0.3, 400, 2}, {0.9, 0.099, 2000, 3}, {0.5, 0.5, 300, 10}, {0.97, 0.02, 99, 1}};
  for (const auto& c : cases) {
    // We share first only if nobody is above, which has chance total^Others. Given that, each
    // other entrant ties with chance Equal / total independently, so the number of ties is
    // binomial and the mean share is taken over it.
    const double total = c.Below + c.Equal;
    double mean = 0;
    for (int i = 0; i <= c.Others; ++i)
      mean += BinomialChance(static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(c.Others), c.Equal / total) *
              c.Ours / (c.Ours + i);
    const double expected = std::pow(total, c.Others) * mean;
    // The tolerance is relative because the values can be tiny: 0.9^400 is about 5e-19, and an
    // absolute tolerance of 1e-12 would accept even 0 there.
    EXPECT_NEAR(ShareOfFirst(c.Below, c.Equal, c.Others, c.Ours), expected, 1e-11 * expected) << c.Others;
  }
}

TEST_F(PoolWinTest, TheOtherEntrantsPointsMatchEntrantsDrawnOneByOne) {
  const TScoreUnits units = ScoreUnitsOf(kDoublingScoring);
  for (const TFieldKind kind : {TFieldKind::Favourites, TFieldKind::Model}) {
    TPoolField field;
    field.Kind = kind;
    TFieldPicks picks;
    FillFieldPicks(picks, GameRuleChances(Strengths), field, kNoResults);
    const TResults outcome = DrawOutcome(GameRuleChances(Strengths), Exact, kNoResults, 3, 0, 11).Winners;
    const std::vector<double> points = OtherEntrantPoints(picks, units, outcome);
    // One place for each score from 0 to 192. With 1, 2, 4, 8, 16 and 32 points a game, each of
    // the six rounds is worth 32 in all.
    ASSERT_EQ(points.size(), 193u);
    double sum = 0;
    for (const double p : points) sum += p;
    EXPECT_NEAR(sum, 1.0, 1e-12);

    // Entrants drawn game by game with the same chances.
    std::mt19937_64 generator(kind == TFieldKind::Model ? 5 : 6);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    constexpr std::uint64_t kEntrants = 20000;
    std::map<int, std::uint64_t> counts;
    for (std::uint64_t n = 0; n < kEntrants; ++n) {
      TResults entrant;
      // Rounds must be filled in order: who meets in a later game follows from this entrant's own
      // earlier picks, not from the real outcome.
      for (int round = 0; round < kRoundCount; ++round)
        for (int game = 1; game <= GamesIn(round); ++game) {
          const TEntrants two = Entrants(entrant, round, game);
          // The chance that an entrant takes the first team when these two meet in this round.
          // Teams are numbered from 1 and the table from 0.
          const double first = picks.FirstPick[round][two.First - 1][two.Second - 1];
          entrant.Winner[round][game - 1] = uniform(generator) < first ? two.First : two.Second;
        }
      ++counts[EntryPoints(entrant, units, outcome)];
    }
    // Every score's count against its chance, at a level that all 193 pass
    // together with chance above 1 - 1e-6.
    for (std::size_t s = 0; s < points.size(); ++s) {
      // A score that no entrant reached is added to the map here with a count of 0, so it is
      // tested like the others.
      const std::uint64_t k = counts[static_cast<int>(s)];
      // Rounding in the summed chances can leave a value a hair outside 0 to 1, which is no valid
      // binomial chance.
      const double p = std::clamp(points[s], 0.0, 1.0);
      // Two tails for each of 193 scores make 386 checks, and 386 * 2.5e-9 is just under 1e-6 for
      // one kind of field.
      EXPECT_GT(BinomialUpperTail(k, kEntrants, p), 2.5e-9) << "score " << s;
      EXPECT_GT(BinomialLowerTail(k, kEntrants, p), 2.5e-9) << "score " << s;
    }
  }
}

// The outcomes' champions come in their drawn shares (a champion's chance
// over its weight) within a few outcomes at every length of the stream,
// where independent draws would stray by tens. (A champion not drawn yet has
// no weight to tell its share: its share is then below a few outcomes' worth.)
TEST_F(PoolWinTest, AStreamHoldsEachChampionInItsShare) {
  constexpr int kOutcomes = 4000;
  std::array<int, kTeamCount> counts{};
  std::array<double, kTeamCount> weights{};
  double mostAstray = 0;
  for (int i = 1; i <= kOutcomes; ++i) {
    // The last argument is the place in the stream, counted from 0, so after this draw exactly i
    // outcomes have been seen.
    const TWeightedOutcome drawn = DrawOutcome(GameRuleChances(Strengths), Exact, kNoResults, 3, 0, static_cast<std::uint64_t>(i - 1));
    const int champion = drawn.Winners.Winner[kRoundCount - 1][0] - 1;
    ++counts[static_cast<std::size_t>(champion)];
    // Overwriting is enough, since the share below takes a champion's weight to be the same at
    // each of its draws.
    weights[static_cast<std::size_t>(champion)] = drawn.Weight;
    // Compares at every 500th outcome, eight times in all. A champion with chance 0.2 and weight
    // 0.5 has share 0.4, so about 200 of the first 500 outcomes should be its own. Independent
    // draws at that share would have a standard deviation of about 31 after 4000.
    for (int t = 0; t < kTeamCount && (i % 500 == 0); ++t) {
      const double share = weights[t] > 0 ? Exact[t][kRoundCount - 1] / weights[t] : 0;
      mostAstray = std::max(mostAstray, std::abs(counts[t] - i * share));
    }
  }
  EXPECT_LT(mostAstray, 4.0);
}

// With the last nine games undecided and every other entrant picking one
// fixed bracket (shares of all or nothing), the pool's exact standings give
// our chance; so must our pieces, over every outcome with its chance.
TEST_F(PoolWinTest, TheEstimateAgreesWithTheExactStandingsOfAFixedField) {
  // Makes a full bracket from a salt by hashing the round and game, so the same salt gives the
  // same picks. A round has at most 32 games, so round * 64 + game is different for every game.
  // The unsigned products may wrap, which is well defined.
  const auto bracket = [](unsigned salt) {
    TResults picks;
    for (int round = 0; round < kRoundCount; ++round)
      for (int game = 1; game <= GamesIn(round); ++game) {
        const TEntrants two = Entrants(picks, round, game);
        const unsigned h = (salt * 2654435761u) ^ (static_cast<unsigned>(round * 64 + game) * 40503u);
        picks.Winner[round][game - 1] = ((h >> 7) ^ (h >> 13)) & 1u ? two.Second : two.First;
      }
    return picks;
  };
  const TResults real = bracket(1);
  TResults results = real;
  // A winner of 0 means undecided. Rounds 0 and 1 keep 32 + 16 games and six more are put back in
  // round 2, so 54 of the 63 are decided.
  for (int round = 2; round < kRoundCount; ++round) results.Winner[round] = {};
  for (int game = 1; game <= 6; ++game) results.Winner[2][game - 1] = real.Winner[2][game - 1];
  ASSERT_EQ(63 - DecidedGames(results), 9);
  // Our entry and the field's bracket keep the decided games, as entries do.
  const auto keep = [&](TResults picks) {
    for (int round = 0; round < kRoundCount; ++round)
      for (int game = 1; game <= GamesIn(round); ++game)
        if (results.Winner[round][game - 1] != 0) picks.Winner[round][game - 1] = results.Winner[round][game - 1];
    // Putting in a decided winner can leave a later pick on a team that this bracket no longer
    // sends there. Such a pick falls to the first entrant. Going round by round lets each repair
    // see the ones before it, and round 0 needs none because its pairings do not depend on picks.
    for (int round = 1; round < kRoundCount; ++round)  // later picks follow the kept ones
      for (int game = 1; game <= GamesIn(round); ++game) {
        const TEntrants two = Entrants(picks, round, game);
        int& pick = picks.Winner[round][game - 1];
        if (pick != two.First && pick != two.Second) pick = two.First;
      }
    return picks;
  };
  const TResults ours = keep(bracket(2)), theirs = keep(bracket(3));
  const TScoring scoring = {1, 2, 3, 5, 8, 13};
  const int others = 3;
  // Our entry has to come first, since its chance is read from Standings[0].
  std::vector<TPoolEntry> entries = {{"ours", ours}};
  for (int e = 0; e < others; ++e) entries.push_back({"field " + std::to_string(e), theirs});
  const double exact = ComputePoolOdds(GameRuleChances(Strengths), results, scoring, entries).Standings[0].WinChance;

  TPoolField field;
  field.Kind = TFieldKind::Shares;
  // A share of 1 for each team the bracket takes in a round makes all the other entrants copy it.
  // For any outcome their points then have a single possible value.
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) field.Shares[theirs.Winner[round][game - 1] - 1][round] = 1;
  TFieldPicks picks;
  FillFieldPicks(picks, GameRuleChances(Strengths), field, results);
  const TScoreUnits units = ScoreUnitsOf(scoring);
  double estimate = 0;
  const TGameChances chances = GameRuleChances(Strengths);
  // Nine open games give 2^9 = 512 outcomes. In each, the three others all score the same, so our
  // share is 1 when they are below us, 1/4 when they tie with us and 0 when they are above.
  for (const TOutcome& o : EveryOutcome(results, [&](int w, int l) { return chances.Beats(w, l); })) {
    const std::vector<double> points = OtherEntrantPoints(picks, units, o.Winners);
    const int s = EntryPoints(ours, units, o.Winners);
    double below = 0;
    for (int t = 0; t < s; ++t) below += points[static_cast<std::size_t>(t)];
    estimate += o.Chance * ShareOfFirst(below, points[static_cast<std::size_t>(s)], others, 1);
  }
  // Keeps the comparison meaningful: a chance of almost 0 or 1 could agree without testing the
  // sum.
  EXPECT_GT(exact, 0.01);
  EXPECT_LT(exact, 0.99);
  EXPECT_NEAR(estimate, exact, 1e-12);
}

// The expected-points bracket's chance in large pools, tiny, against the
// exact sum over every outcome of the games left: the figure is within two
// of its standard errors (not 0 unless it is exact), or a bound above it.
TEST_F(PoolWinTest, TheExpectedPointsFigureHoldsItsErrorOrItsBoundInLargePools) {
  const TGameChances chances = GameRuleChances(Strengths);
  const TResults likely = ResultsOfPicks(MostLikelyBracket(chances, Exact));
  // Decides 32 + 16 + 4 = 52 games by the likeliest bracket. The 11 left have 2^11 = 2048
  // outcomes, few enough to sum exactly.
  TResults results;
  results.Winner[0] = likely.Winner[0];
  results.Winner[1] = likely.Winner[1];
  for (int game = 1; game <= 4; ++game) results.Winner[2][game - 1] = likely.Winner[2][game - 1];
  ASSERT_EQ(63 - DecidedGames(results), 11);
  // The odds are worked out again given the decided games. The fixture's Exact assumes none, so it
  // would not fit these results.
  const TTeamRoundTable exact = ComputeExactOdds(chances, results);
  const TResults ours = ResultsOfPicks(BestPoolBracket(chances, exact, kDoublingScoring, results));
  TFieldPicks picks;
  FillFieldPicks(picks, chances, TPoolField{}, results);
  const TScoreUnits units = ScoreUnitsOf(kDoublingScoring);
  struct TTail {
    double Chance, Below, Equal;
  };
  // Neither our bracket nor the field's picks depend on the pool size here, so the tails are
  // computed once and used for all three sizes.
  std::vector<TTail> tails;  // per outcome
  for (const TOutcome& o : EveryOutcome(results, [&](int w, int l) { return chances.Beats(w, l); })) {
    const std::vector<double> points = OtherEntrantPoints(picks, units, o.Winners);
    const auto s = static_cast<std::size_t>(EntryPoints(ours, units, o.Winners));
    double below = 0;
    for (std::size_t t = 0; t < s; ++t) below += points[t];
    tails.push_back({o.Chance, below, points[s]});
  }
  ASSERT_EQ(tails.size(), 2048u);
  for (const int poolSize : {1000, 100'000, kLargestPool}) {
    double chance = 0;
    for (const TTail& t : tails) chance += t.Chance * ShareOfFirst(t.Below, t.Equal, poolSize - 1, 1);
    TPoolWinRequest request = SmallRequest(TFieldKind::Favourites, poolSize, 1);
    const TPoolWinResult found = FindPoolWinningBrackets(chances, exact, kDoublingScoring, results, request);
    const double figure = found.ExpectedPointsWin, error = found.ExpectedPointsWinStandardError;
    EXPECT_LT(chance, 1e-3) << poolSize;
    // A positive ExpectedPointsWinUnder means the result gives an upper bound, so only that bound
    // is held against the exact chance. Otherwise the figure itself must lie near it.
    if (found.ExpectedPointsWinUnder > 0) {
      EXPECT_GE(found.ExpectedPointsWinUnder, chance) << poolSize;
    } else {
      // The chance is tiny but not zero, so an estimate that claimed no error would be claiming to
      // be exact.
      EXPECT_GT(error, 0) << poolSize;
      EXPECT_LE(std::abs(figure - chance), 2 * error) << poolSize << ": " << figure << " +/- " << error << " for " << chance;
    }
  }
}

TEST_F(PoolWinTest, UnderTheModelFieldNothingBeatsTheExpectedPointsBracket) {
  const TPoolWinResult result =
      FindPoolWinningBrackets(GameRuleChances(Strengths), Exact, kDoublingScoring, kNoResults, SmallRequest(TFieldKind::Model, 100, 1));
  EXPECT_TRUE(result.ExpectedPointsGiven);
  ASSERT_EQ(result.Entries.size(), 1u);
  // This call leaves the scoring and the results to their defaults, which must describe the same
  // pool as the request for the two brackets to match.
  const TBracketPicks best = BestPoolBracket(GameRuleChances(Strengths), Exact);
  EXPECT_EQ(ResultsOfPicks(result.Entries[0]), ResultsOfPicks(best));
  // Exact equality is intended: both fields describe the same bracket, so they must hold the same
  // figure and not two separate estimates.
  EXPECT_EQ(result.Win, result.ExpectedPointsWin);
  EXPECT_GT(result.Win, 0);
}

TEST_F(PoolWinTest, TheSameSeedGivesTheSameFiguresOnOneAndTwoThreads) {
  TPoolWinRequest request = SmallRequest(TFieldKind::Favourites, 50, 2);
  std::vector<TPoolWinResult> results;
  // Only the thread count differs between the two runs. The figures are compared with EXPECT_EQ,
  // not with a tolerance, so even the order in which floating-point values are added must not
  // depend on the number of threads.
  for (const unsigned threads : {1u, 2u}) {
    request.Threads = threads;
    results.push_back(FindPoolWinningBrackets(GameRuleChances(Strengths), Exact, kDoublingScoring, kNoResults, request));
  }
  // These references are taken only after both results are in the vector, because a push_back may
  // move its elements.
  const TPoolWinResult& one = results[0];
  const TPoolWinResult& two = results[1];
  ASSERT_EQ(one.Entries.size(), 2u);
  ASSERT_EQ(two.Entries.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ(ResultsOfPicks(one.Entries[k]), ResultsOfPicks(two.Entries[k]));
  EXPECT_EQ(one.Win, two.Win);
  EXPECT_EQ(one.WinStandardError, two.WinStandardError);
  EXPECT_EQ(one.ExpectedPointsWin, two.ExpectedPointsWin);
  EXPECT_EQ(one.Difference, two.Difference);
  EXPECT_EQ(one.ExpectedPointsGiven, two.ExpectedPointsGiven);
  EXPECT_EQ(one.Seed, 7u);
  // Decided games keep their winners in what comes out.
  request.SearchOutcomes = 50;
  request.CheckOutcomes = 50;
  TResults results48;
  const TResults likely = ResultsOfPicks(MostLikelyBracket(GameRuleChances(Strengths), Exact));
  results48.Winner[0] = likely.Winner[0];
  results48.Winner[1] = likely.Winner[1];
  // The request still asks for two entries on two threads from the loop above. The odds passed in
  // are recomputed for the 48 decided games, so that odds and results agree.
  const TPoolWinResult given =
      FindPoolWinningBrackets(GameRuleChances(Strengths), ComputeExactOdds(GameRuleChances(Strengths), results48), kDoublingScoring, results48, request);
  for (const TBracketPicks& entry : given.Entries) {
    const TResults picks = ResultsOfPicks(entry);
    EXPECT_EQ(picks.Winner[0], likely.Winner[0]);
    EXPECT_EQ(picks.Winner[1], likely.Winner[1]);
  }
}

TEST_F(PoolWinTest, TheProgressIsToldOnTheCallingThreadAndAStopEndsTheWork) {
  // The readout runs the search off its window's thread and stops it from
  // there; here the stop comes from the first report of progress.
  TPoolWinRequest request = SmallRequest(TFieldKind::Favourites, 50, 1);
  request.Threads = 2;
  // Atomic because the search may read it on other threads while the callback sets it. The report
  // counter can be a plain int, since reports must come on the calling thread.
  std::atomic<bool> stop{false};
  request.Stop = &stop;
  const std::thread::id caller = std::this_thread::get_id();
  int reports = 0;
  request.Progress = [&](double done) {
    ++reports;
    EXPECT_EQ(std::this_thread::get_id(), caller);
    EXPECT_GE(done, 0.0);
    EXPECT_LE(done, 1.0);
    stop = true;
  };
  const TPoolWinResult result = FindPoolWinningBrackets(GameRuleChances(Strengths), Exact, kDoublingScoring, kNoResults, request);
  // At least one and not exactly one: the stop is a request, and another report may arrive before
  // the work ends.
  EXPECT_GE(reports, 1);
  EXPECT_TRUE(result.Stopped);
  ASSERT_EQ(result.Entries.size(), 1u);
  // A stopped search still returns a usable entry, the expected-points bracket.
  EXPECT_EQ(ResultsOfPicks(result.Entries[0]), ResultsOfPicks(BestPoolBracket(GameRuleChances(Strengths), Exact)));
}

TEST_F(PoolWinTest, RequestsOutOfRangeAreRefused) {
  // Each pair breaks one limit: a pool too small or too large, no entries or too many, and last
  // two pools filled entirely by our own entries, which leaves nobody to play against.
  const struct {
    int PoolSize, Entries;
  } cases[] = {{1, 1}, {kLargestPool + 1, 1}, {100, 0}, {100, 11}, {3, 3}, {2, 2}};
  for (const auto& c : cases) {
    TPoolWinRequest request = SmallRequest(TFieldKind::Favourites, c.PoolSize, c.Entries);
    EXPECT_THROW(FindPoolWinningBrackets(GameRuleChances(Strengths), Exact, kDoublingScoring, kNoResults, request),
                 std::invalid_argument)
        << c.PoolSize << " " << c.Entries;
  }
  TPoolWinRequest shares = SmallRequest(TFieldKind::Shares, 100, 1);
  // A share is the part of the field that picks a team in a round, so it cannot be above 1.
  shares.Field.Shares[5][2] = 1.5;
  EXPECT_THROW(FindPoolWinningBrackets(GameRuleChances(Strengths), Exact, kDoublingScoring, kNoResults, shares), std::invalid_argument);
}

TEST(PoolWinUnitsTest, PointsAreCountedInWholeUnits) {
  // The unit is the largest step that divides every round's points, and Points counts those steps:
  // 1.5 with a unit of 0.5 is 3. A round worth 0 stays at 0 and does not affect the unit.
  const struct {
    TScoring Scoring;
    std::array<int, kRoundCount> Points;
    double Unit;
  } cases[] = {
      {{1, 2, 4, 8, 16, 32}, {1, 2, 4, 8, 16, 32}, 1},
      {{10, 20, 40, 80, 160, 320}, {1, 2, 4, 8, 16, 32}, 10},
      {{0.5, 1, 1.5, 2, 2.5, 3}, {1, 2, 3, 4, 5, 6}, 0.5},
      {{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}, 1},
  };
  for (const auto& c : cases) {
    const TScoreUnits units = ScoreUnitsOf(c.Scoring);
    EXPECT_EQ(units.Points, c.Points);
    EXPECT_DOUBLE_EQ(units.Unit, c.Unit);
  }
  // A pool takes them, so the search does: each refused with the pool's reason.
  for (const TScoring& refused : {TScoring{1, 2, 4, 8, 16, -1}, TScoring{1e-10, 1, 1, 1, 1, 1},
                                  TScoring{1.0 / 3, 1, 1, 1, 1, 1}}) {
    ASSERT_NE(ScoringProblem(refused), "");
    // Caught by hand and not with EXPECT_THROW because the message is checked too. The failure
    // line is reached only when nothing was thrown.
    try {
      (void)ScoreUnitsOf(refused);
      ADD_FAILURE() << refused[0];
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), ScoringProblem(refused));
    }
  }
}

// Scorings whose exact units would make the search's arrays and its other
// entrants' distributions grow past bounds are counted in rounded steps: each
// round within half a step of its points, the distribution the search keeps
// per outcome no longer than kMostScoreUnits + 1.
TEST_F(PoolWinTest, EveryScoringAPoolTakesIsCountedWithinBounds) {
  // Exact steps would be many here. The last round of 33.33 needs steps of 0.01, so a perfect
  // bracket would count 5 * 3200 + 3333 = 19333 of them. Even 32.1 needs 5 * 320 + 321 = 1921
  // steps of 0.1.
  const TScoring worst[] = {{1, 2, 4, 8, 16, 33.33},  {1, 2, 4, 8, 16, 19800},  {100, 1, 1, 1, 1, 1},
                            {1, 2, 4, 8, 16, 32.1},   {0.333, 1, 1, 1, 1, 1},  {1, 2, 4, 8, 16, 32.0001},
                            {1, 2, 4, 8, 16, 100000}, {0.000001, 1, 1, 1, 1, 1e12}};
  TFieldPicks picks;
  FillFieldPicks(picks, GameRuleChances(Strengths), TPoolField{}, kNoResults);
  const TResults outcome = ResultsOfPicks(MostLikelyBracket(GameRuleChances(Strengths), Exact));
  for (const TScoring& scoring : worst) {
    ASSERT_EQ(ScoringProblem(scoring), "") << scoring[5];
    const TScoreUnits units = ScoreUnitsOf(scoring);
    EXPECT_TRUE(units.Coarse) << scoring[5];
    int perfect = 0;
    for (int round = 0; round < kRoundCount; ++round) {
      perfect += GamesIn(round) * units.Points[round];
      // The factor just above 1 allows for floating-point error when a value falls on the half
      // step. Small rounds may vanish: beside 1e12, the first five rounds of the last scoring come
      // out at 0 units.
      EXPECT_LE(std::abs(units.Points[round] * units.Unit - scoring[round]), units.Unit / 2 * (1 + 1e-12))
          << scoring[5] << " round " << round;
    }
    EXPECT_EQ(units.Perfect, perfect);
    EXPECT_LE(units.Perfect, kMostScoreUnits);
    // Scores run from 0 to Perfect, hence one more place than the perfect score.
    EXPECT_EQ(OtherEntrantPoints(picks, units, outcome).size(), static_cast<std::size_t>(units.Perfect) + 1);
  }
}

}  // namespace
