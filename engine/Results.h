// The shape of the bracket, and the games of the real tournament decided so
// far.
//
// Rounds count from 0 (the first round) to 5 (the final), games from 1 in
// bracket order: game g of round r is played by the slots
// (g - 1) * 2^(r+1) + 1 to g * 2^(r+1), and its winner fills entry g of the
// run's destination table of that round (RoundOf32 for the first round ...
// Champion for the final).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Tables.h"

// The six rounds a team can win: the first round (to reach the second), the
// second, the third (to reach the regional final), the regional final (to
// reach the Final Four), the semifinal (to reach the final) and the final.
inline constexpr int kRoundCount = 6;

// The games of a round: 32 down to 1.
inline constexpr int GamesIn(int round) { return kTeamCount >> (round + 1); }
// The first and last slot (1-64) that can play game `game` of `round`.
inline constexpr int FirstSlotOf(int round, int game) { return ((game - 1) << (round + 1)) + 1; }
inline constexpr int LastSlotOf(int round, int game) { return game << (round + 1); }
// The game of `round` that slot (1-64) plays if it gets there.
inline constexpr int GameOfSlot(int round, int slot) { return ((slot - 1) >> (round + 1)) + 1; }

// Winner[round][game - 1]: the slot (1-64) that won the game, 0 while it is
// not played. Results that IsConsistent accepts decide a game after the first
// round only when both games that feed it are decided, and by one of their
// winners.
struct TResults {
  std::array<std::array<int, kTeamCount / 2>, kRoundCount> Winner{};

  bool operator==(const TResults&) const = default;
};

// No game decided.
inline constexpr TResults kNoResults{};

// How many of the 63 games are decided.
int DecidedGames(const TResults& results);

// Why game `game` of `round` cannot have been won by `slot` given the other
// games of `results` (the game's own entry is not looked at): "" when it can.
// In this order: a round, game or slot out of range; a slot that cannot play
// that game; after the first round, a feeding game not decided, or a winner
// that is not one of the two winners of the feeding games.
std::string ResultProblem(const TResults& results, int round, int game, int slot);

// True when every decided game passes ResultProblem.
bool IsConsistent(const TResults& results);

// The slots that can still win game `game` of `round` given consistent
// results: the winner alone once the game is decided, else every slot of the
// game that has lost no decided game. In slot order.
std::vector<int> PossibleWinners(const TResults& results, int round, int game);

// The two slots that play game `game` of `round` given the winners so far
// (results, or a bracket's picks, or a tournament being played): in the first
// round its own two slots; later the winners of the two games that feed it,
// 0 for one not decided yet.
struct TEntrants {
  int First = 0;
  int Second = 0;
};
TEntrants Entrants(const TResults& winners, int round, int game);

// The round (0-5) in which slot (1-64) lost a decided game, or -1 while the
// team has lost none.
int RoundKnockedOut(const TResults& results, int slot);

// True when the team of slot (1-64) is out of `round` (0-5): it lost that
// round's game or one before it, so it cannot win that round. Its chance of
// winning the round is shown as "out" rather than as a number, so that a team
// out of the tournament differs from a very unlikely one.
bool IsOut(const TResults& results, int slot, int round);

// Throws std::invalid_argument for results that are not consistent.
void RequireConsistent(const TResults& results);

// Sets the winner of game `game` of `round` (0-5) to `slot` (1-64), or to 0
// for "not played", in consistent results, then clears every later result
// that no longer fits (a team this change took out, or a game whose feeding
// games are no longer both decided), round by round, so that the results
// stay consistent. Returns how many later results were cleared, or -1, with
// `results` unchanged, when `slot` cannot win that game given the rest.
int SetWinner(TResults& results, int round, int game, int slot);
