// How the other entrants of a pool pick (the field), the exact distribution
// of one other entrant's points on a tournament outcome, and our share of
// first place against them: what the pool-winning search (engine/PoolWin.h)
// scores a bracket with.
#pragma once

#include <array>
#include <vector>

#include "engine/Question.h"
#include "engine/Results.h"
#include "engine/Scoring.h"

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

// The working rows of that pass, kept by a caller that asks for many
// outcomes in a row (one per thread: it is written by every call). Not a
// thread_local: MinGW-w64 frees those at a thread's end in an order that
// corrupts the heap.
struct TPointsScratch {
  std::vector<double> Rows, Next, Mix;
};
std::vector<double> OtherEntrantPoints(const TFieldPicks& picks, const TScoreUnits& units, const TResults& outcome,
                                       TPointsScratch& scratch);

// Our points (in units) on an outcome.
int EntryPoints(const TResults& entry, const TScoreUnits& units, const TResults& outcome);

// Our share of first place when `ours` of our entries have the best of our
// points, and each of `others` other entrants independently scores below it
// with chance `below` and the same with chance `equal`: the expected value
// of ours / (ours + the others that tie), 0 when any other scores more.
double ShareOfFirst(double below, double equal, int others, int ours);
