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
#include "engine/PoolField.h"
#include "engine/PoolOutcomes.h"
#include "engine/Results.h"

inline constexpr int kSmallestPool = 2;
inline constexpr int kLargestPool = 1'000'000;
inline constexpr int kMostPoolEntries = 10;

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
  // Above 0 when the outcomes measured on do not resolve a figure: too few of
  // them carry it for its mean and standard error to hold, and the chance is
  // (all but surely) under this bound instead.
  double WinUnder = 0, ExpectedPointsWinUnder = 0;
  // True when the search found nothing that beats the expected-points
  // brackets by two standard errors of the paired difference, so they are
  // given: with one entry the expected-points bracket, with K the
  // expected-points brackets forced to the K most likely champions.
  bool ExpectedPointsGiven = false;
  double Difference = 0, DifferenceStandardError = 0;  // chosen minus baseline, paired
  std::uint32_t Seed = 0;
  bool Stopped = false;
  TScoreUnits Units;  // how the points were counted: Units.Coarse when in rounded steps
};

// The entries to hand in under the games' `chances`, `exact`
// from ComputeExactOdds given the same results. Throws std::invalid_argument
// with a reason fit for a usage message for a pool size or number of entries
// out of range, a scoring a pool cannot be scored with (ScoringProblem), shares that are not fractions, results that are
// not consistent, or outcome counts below 1.
TPoolWinResult FindPoolWinningBrackets(const TGameChances& chances, const TTeamRoundTable& exact,
                                       const TScoring& scoring, const TResults& results,
                                       const TPoolWinRequest& request);

// The search's outcomes for a pool size: a large pool is won only on the
// rare outcomes where a bracket scores near the top, so it takes more of them
// for the search not to chase the luck of a few: 8,000 up to 100 entries,
// growing to 16,000 from 1,000 on.
int AutomaticSearchOutcomes(int poolSize);

