// Brackets to hand in to a pool: a winner picked for each of the 63 games,
// chosen exactly over the bracket as the run plays it.
#pragma once

#include <array>
#include <vector>

#include "engine/Odds.h"
#include "engine/Scoring.h"
#include "engine/Tournament.h"

// A whole bracket: the slot (1-64) picked to win each game, laid out like the
// run's result tables. RoundOf32[k - 1] is the pick for the run's RoundOf32[k],
// the game of slots 2k-1 and 2k; RoundOf16[k - 1] for RoundOf16[k], and so on
// up to Champion. Every pick won the game before it (a first-round pick is
// one of its game's two slots).
struct TBracketPicks {
  std::array<int, 32> RoundOf32{};
  std::array<int, 16> RoundOf16{};
  std::array<int, 8> RoundOf8{};
  std::array<int, 4> RoundOf4{};
  std::array<int, 2> RoundOf2{};
  int Champion = 0;
  // The chance that all 63 picks come true: the product of each game's chance
  // for its picked winner against the picked opponent.
  double Probability = 0;
  // Under the scoring the bracket was picked with: the sum over its picks of
  // the round's points times the pick's exact chance to win that round.
  double ExpectedPoints = 0;
};

// The slot picked to win game `game` of round `round` (0 for the first round
// to 5 for the final). Game g of round r is played by slots
// (g-1) * 2^(r+1) + 1 to g * 2^(r+1), the run's destination entry g.
// Throws std::invalid_argument for a game that is not in the bracket.
int PickedSlot(const TBracketPicks& picks, int round, int game);

// The bracket with the highest chance of coming true, from the chances of its
// games; its expected points under `scoring` from the exact odds
// (ComputeExactOdds). A tie goes to the lower slot. Throws
// std::invalid_argument for a scoring that is not valid.
//
// Given results (engine/Results.h), every decided game keeps its winner and
// the other games are picked as without them; `exact` must be the odds given
// the same results. The chance of coming true is then the chance that the
// undecided picks come true, and the expected points count the points already
// earned as earned. Throws std::invalid_argument for results that are not
// consistent.
TBracketPicks MostLikelyBracket(const TGameChances& chances, const TTeamRoundTable& exact,
                                const TScoring& scoring = kDoublingScoring, const TResults& results = kNoResults);

// The bracket with the highest expected points under `scoring`. A tie goes to
// the lower slot. Throws std::invalid_argument for a scoring that is not valid.
// Given results, as MostLikelyBracket.
TBracketPicks BestPoolBracket(const TGameChances& chances, const TTeamRoundTable& exact,
                              const TScoring& scoring = kDoublingScoring, const TResults& results = kNoResults);

// Either of the two: the readout and the command choose by kind.
using TBracketChooser = TBracketPicks (*)(const TGameChances& chances, const TTeamRoundTable& exact,
                                          const TScoring& scoring, const TResults& results);

// The chance that team w (index, slot - 1) beats team o in their game of
// `round` given results: a decided game is w's for certain (it is asked
// about its winner only), any other has its chance.
double BeatChance(const TGameChances& chances, const TResults& results, int round, int w, int o);

// The bracket with the most expected points under `scoring` given results
// (their decided games kept), from the exact odds given them: with
// `champion` (index) its best bracket with that champion. A tie goes to the
// lower slot.
TResults ExpectedPointsPicks(const TTeamRoundTable& exact, const TScoring& scoring, const TResults& results,
                             int champion = -1);

// A whole bracket (consistent, all 63 games) as picks, without figures.
TBracketPicks PicksOfResults(const TResults& bracket);

// A whole bracket (consistent, all 63 games) as picks: with its chance of
// coming true given results and its expected points under `scoring` from
// the exact odds given them.
TBracketPicks PicksOfBracket(const TResults& bracket, const TGameChances& chances, const TTeamRoundTable& exact,
                             const TScoring& scoring, const TResults& results);

// ---- Moves on a bracket --------------------------------------------------------

// One pick changed with its consequences: the games it changes, each with
// the team picked there before and after.
struct TChange {
  int Round = 0, Game = 0;  // game from 1
  int Old = 0, New = 0;     // slots
};
struct TMove {
  std::array<TChange, 2 * kRoundCount> Changes{};
  int Count = 0;  // 0: no change
  void Add(int round, int game, int old, int team) { Changes[static_cast<std::size_t>(Count++)] = {round, game, old, team}; }
};

// Team `team` picked to win game `game` of `round` in place of the pick
// there: it also wins every game before on its way (unless a decided game
// says otherwise: then no move, and false), and takes the old pick's place in
// every later game the old one was picked for.
bool MoveTo(const TResults& bracket, const TResults& results, int round, int game, int team, TMove& move);

// The moves of a bracket: in each undecided game, the other team there, or
// (`anyTeam`) any team of the game's slots.
std::vector<TMove> MovesOf(const TResults& bracket, const TResults& results, bool anyTeam);

void ApplyMove(TResults& bracket, const TMove& move);

// The results a bracket would be if every pick came true: all 63 games.
TResults ResultsOfPicks(const TBracketPicks& picks);

// Decides each game of the run's walk (PlayTournament) for its picked winner,
// so the walk fills the tables and result fields with this bracket; no draw.
TGameDecision PickedGames(const TBracketPicks& picks);
