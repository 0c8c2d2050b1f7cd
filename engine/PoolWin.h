// The bracket with the best chance to finish first in a pool, rather than the
// most expected points.
//
// The other entrants. Each of the pool's other entrants fills in a bracket
// of its own, independently of the others, game by game from the first
// round: in each game it picks between the two teams it has itself put there,
// the first team (the lower slot) with a chance the field gives (TPoolField).
// A decided game (engine/Results.h) is picked for its winner by everyone.
//
// One outcome. For a tournament outcome, one other entrant's score has an
// exact distribution, worked out by one pass up the bracket tree: for each
// game and each team of its part of the bracket, the chance that the entrant
// picks that team there together with the points it scored in that part.
// Points count in whole units of the scoring (1, 2, 4, ... for the doubling
// one; a decimal scoring is scaled to whole units). Our entries' points on
// the outcome then give our share of first place in closed form (ShareOfFirst).
//
// Outcomes. Tournaments are drawn champion first: the champion with a chance
// that favours unlikely champions more than their own chance does (half by
// the square root of its chance, half evenly over the champions that matter
// to what is worked out: the search's starts, the brackets being compared or
// measured), then the rest of the tournament exactly as the model plays it
// given that champion; each outcome carries the weight (its champion's
// chance over the chance it was drawn with) that keeps averages unbiased.
// The champions of a stream's outcomes are spread evenly over their chances
// (a Weyl sequence, not independent draws), so any first n outcomes hold each
// champion in its share to within a few: comparing brackets with different
// champions is then not at the mercy of how often each champion came up.
// Outcome i of a seed comes from its own generator, so the outcomes and every
// figure depend on the seed only, not on the number of threads.
//
// The search. From the expected-points bracket forced to each of the leading
// champions, one pick at a time is changed (with its consequences: the new
// team wins its games before, and takes the old one's place in every later
// game the old one was picked for) while that raises the chance to win, every
// candidate scored on the same outcomes: first the other team of a game; when
// no such change helps, any team of the game. The climbs from the
// different starts end on a few brackets; other outcomes (a stream of their
// own, drawn with more of those brackets' champions) choose between them, and
// the chosen one climbs on, on both sets of outcomes together, which undoes
// picks that the search's outcomes alone favoured by their luck.
// With several entries, they are chosen together: each in turn is searched
// with the others held (on the search's outcomes), until no entry improves.
//
// Honest figures. The chosen entries and the expected-points bracket are then
// measured on other outcomes (another stream of the same seed, drawn with
// more of the measured brackets' champions) that the search never saw, side
// by side on each outcome. Standard errors are taken champion by champion, as
// the outcomes hold each champion in its share. When the chosen entries do
// not beat the expected-points bracket by more than two standard errors of
// that paired difference, the expected-points brackets are given instead.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Odds.h"
#include "engine/Picks.h"
#include "engine/Results.h"

inline constexpr int kSmallestPool = 2;
inline constexpr int kLargestPool = 1'000'000;
inline constexpr int kMostPoolEntries = 10;

// How the other entrants pick between the two teams they have in a game.
enum class TFieldKind {
  Favourites,  // the first team with p^2 / (p^2 + (1 - p)^2), p the model's chance
  Model,       // the first team with the model's chance p
  Shares,      // in proportion to the two teams' shares for the round
};

// Per team slot (index slot - 1) and round: the fraction (0 to 1) of a real
// pool's entrants that pick the team to win its game of that round.
using TFieldShares = std::array<std::array<double, kRoundCount>, kTeamCount>;

struct TPoolField {
  TFieldKind Kind = TFieldKind::Favourites;
  TFieldShares Shares{};  // for TFieldKind::Shares
};

// The chance that an other entrant who has slots `first` < `second` in a game
// of `round` picks `first`. `modelChance` is the model's chance of the first
// team there. With shares, both 0 gives the model's chance.
double FieldPickChance(const TPoolField& field, double modelChance, int round, int first, int second);

struct TPoolWinRequest {
  int PoolSize = 100;  // every entry, ours included: kSmallestPool to kLargestPool
  int Entries = 1;     // ours: 1 to kMostPoolEntries, below PoolSize
  TPoolField Field;
  std::uint32_t Seed = 0;
  unsigned Threads = 0;  // 0: one per core
  // The outcomes the search scores its candidates on (0: by the pool size,
  // AutomaticSearchOutcomes, and 8,000 others for each entry to choose
  // between the climbs' ends; given, as many of those), and the other ones
  // the figures are measured on.
  int SearchOutcomes = 0;
  int CheckOutcomes = 20000;
  int LeadingChampions = 6;  // the champions the search starts from
  const std::atomic<bool>* Stop = nullptr;  // when set, the work ends early and Stopped is true
  // Called on the calling thread now and then with the share of the work done (0 to 1).
  std::function<void(double done)> Progress;
};

struct TPoolWinResult {
  std::vector<TBracketPicks> Entries;  // ours, K of them
  double Win = 0, WinStandardError = 0;  // one of ours finishes first (shares of first added)
  // The expected-points bracket as our only entry among PoolSize - 1 others.
  double ExpectedPointsWin = 0, ExpectedPointsWinStandardError = 0;
  // True when the search found nothing that beats the expected-points
  // brackets by two standard errors of the paired difference, so they are
  // given: with one entry the expected-points bracket, with K the
  // expected-points brackets forced to the K most likely champions.
  bool ExpectedPointsGiven = false;
  double Difference = 0, DifferenceStandardError = 0;  // chosen minus baseline, paired
  std::uint32_t Seed = 0;
  bool Stopped = false;
};

// The entries to hand in under the games' `chances`, `exact`
// from ComputeExactOdds given the same results. Throws std::invalid_argument
// with a reason fit for a usage message for a pool size or number of entries
// out of range, a scoring that is not valid or that cannot be counted in
// whole units (at most 1/1000 of a point, a perfect score of at most
// kMostScoreUnits units), shares that are not fractions, results that are
// not consistent, or outcome counts below 1.
TPoolWinResult FindPoolWinningBrackets(const TGameChances& chances, const TTeamRoundTable& exact,
                                       const TScoring& scoring, const TResults& results,
                                       const TPoolWinRequest& request);

// The search's outcomes for a pool size: a large pool is won only on the
// rare outcomes where a bracket scores near the top, so it takes more of them
// for the search not to chase the luck of a few: 8,000 up to 100 entries,
// growing to 16,000 from 1,000 on.
int AutomaticSearchOutcomes(int poolSize);

// ---- The pieces, for their tests ----------------------------------------

// The chance that an other entrant picks the first team in each game of each
// round against each opponent: FirstPick[round][a][b] for slots a < b
// (indexes slot - 1) that can meet there. Decided games are picked for their
// winners.
struct TFieldPicks {
  std::array<std::array<std::array<float, kTeamCount>, kTeamCount>, kRoundCount> FirstPick{};
};
// (float keeps the table small; it is filled from doubles, and the same
// numbers are used by every outcome, so nothing depends on the rounding.)
void FillFieldPicks(TFieldPicks& picks, const TGameChances& chances, const TPoolField& field,
                    const TResults& results);

// The distribution of one other entrant's points (in units) on `outcome`, a
// whole tournament of 63 games: element s is the chance of s units, 0 to Perfect.
std::vector<double> OtherEntrantPoints(const TFieldPicks& picks, const TScoreUnits& units, const TResults& outcome);

// Our points (in units) on an outcome.
int EntryPoints(const TResults& entry, const TScoreUnits& units, const TResults& outcome);

// Our share of first place when `ours` of our entries have the best of our
// points, and each of `others` other entrants independently scores below it
// with chance `below` and the same with chance `equal`: the expected value
// of ours / (ours + the others that tie), 0 when any other scores more.
double ShareOfFirst(double below, double equal, int others, int ours);

// One drawn outcome: its 63 winners and its weight.
struct TWeightedOutcome {
  TResults Winners;
  double Weight = 1;
};
// Outcome `number` of stream `stream` of a seed, given results; `exact` the
// odds given them.
TWeightedOutcome DrawOutcome(const TGameChances& chances, const TTeamRoundTable& exact, const TResults& results,
                             std::uint32_t seed, std::uint32_t stream, std::uint64_t number);
