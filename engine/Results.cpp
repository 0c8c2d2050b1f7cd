/*
 * Keeps the bracket's table of winners consistent and answers questions about it by index
 * arithmetic. ResultProblem holds the rule for one entry and looks back only one round, so
 * IsConsistent covers the whole bracket by applying it to each decided entry, and SetWinner
 * repairs a change by applying it again to the rounds after it. RoundKnockedOut follows one slot
 * along its path, and IsOut and PossibleWinners rest on its answer. These lookups index the table
 * without range checks and expect consistent results.
 */
#include "engine/Results.h"

#include <stdexcept>

int DecidedGames(const TResults& results) {
  int decided = 0;
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) decided += results.Winner[round][game - 1] != 0;
  return decided;
}

// The range tests come first because the later steps index the table with these values. For
// example, game 3 of round 1 takes slots 9 to 12 and is fed by games 5 and 6 of round 0. The
// messages count rounds from 1.
std::string ResultProblem(const TResults& results, int round, int game, int slot) {
  if (round < 0 || round >= kRoundCount) return "no such round (1 to " + std::to_string(kRoundCount) + ")";
  if (game < 1 || game > GamesIn(round))
    return "no such game in round " + std::to_string(round + 1) + " (1 to " + std::to_string(GamesIn(round)) + ")";
  if (slot < 1 || slot > kTeamCount) return "no such slot (1 to " + std::to_string(kTeamCount) + ")";
  const int first = FirstSlotOf(round, game), last = LastSlotOf(round, game);
  if (slot < first || slot > last)
    return "slot " + std::to_string(slot) + " cannot play game " + std::to_string(game) + " of round " +
           std::to_string(round + 1) + " (slots " + std::to_string(first) + " to " + std::to_string(last) + ")";
  if (round == 0) return "";
  const auto& below = results.Winner[round - 1];
  const int feedA = 2 * game - 1, feedB = 2 * game;  // the games of the round before, from 1
  if (below[feedA - 1] == 0 || below[feedB - 1] == 0)
    return "game " + std::to_string(game) + " of round " + std::to_string(round + 1) +
           " cannot be decided before games " + std::to_string(feedA) + " and " + std::to_string(feedB) +
           " of round " + std::to_string(round) + " are";
  if (slot != below[feedA - 1] && slot != below[feedB - 1])
    return "slot " + std::to_string(slot) + " is not in game " + std::to_string(game) + " of round " +
           std::to_string(round + 1) + ": slots " + std::to_string(below[feedA - 1]) + " and " +
           std::to_string(below[feedB - 1]) + " play it";
  return "";
}

bool IsConsistent(const TResults& results) {
  for (int round = 0; round < kRoundCount; ++round) {
    for (int game = 1; game <= GamesIn(round); ++game) {
      const int winner = results.Winner[round][game - 1];
      if (winner != 0 && !ResultProblem(results, round, game, winner).empty()) return false;
    }
    // Past a round's games nothing may be set.
    for (int game = GamesIn(round) + 1; game <= kTeamCount / 2; ++game)
      if (results.Winner[round][game - 1] != 0) return false;
  }
  return true;
}

void RequireConsistent(const TResults& results) {
  if (!IsConsistent(results)) throw std::invalid_argument("results that no tournament can have");
}

TEntrants Entrants(const TResults& winners, int round, int game) {
  if (round == 0) return {2 * game - 1, 2 * game};
  return {winners.Winner[round - 1][2 * game - 2], winners.Winner[round - 1][2 * game - 1]};
}

bool IsOut(const TResults& results, int slot, int round) {
  const int lost = RoundKnockedOut(results, slot);
  // A team that has lost nothing gives -1, which is also <= round, so it has to be ruled out
  // first.
  return lost >= 0 && lost <= round;
}

int RoundKnockedOut(const TResults& results, int slot) {
  for (int round = 0; round < kRoundCount; ++round) {
    const int winner = results.Winner[round][GameOfSlot(round, slot) - 1];
    // Consistent results decide nothing further along this slot's path, so the walk can stop here.
    // Slot 12, for example, meets games 6, 3, 2 and 1 in rounds 0 to 3.
    if (winner == 0) return -1;
    if (winner != slot) return round;
  }
  return -1;
}

std::vector<int> PossibleWinners(const TResults& results, int round, int game) {
  if (const int winner = results.Winner[round][game - 1]; winner != 0) return {winner};
  std::vector<int> slots;
  // With this game undecided, no game after it is: a team out lost before it.
  for (int slot = FirstSlotOf(round, game); slot <= LastSlotOf(round, game); ++slot)
    if (RoundKnockedOut(results, slot) < 0) slots.push_back(slot);
  return slots;
}

int SetWinner(TResults& results, int round, int game, int slot) {
  // The work is done on a copy, so a refused slot leaves the caller's results untouched.
  TResults changed = results;
  changed.Winner[round][game - 1] = slot;
  if (slot != 0 && !ResultProblem(changed, round, game, slot).empty()) return -1;
  int cleared = 0;
  // Rounds must go upward, because an entry cleared here makes the entry it feeds fail in its
  // turn. If slot 1 had won rounds 0 to 2 and slot 2 now takes game 1 of round 0, the entries of
  // rounds 1 and 2 are cleared and 2 is returned.
  for (int later = round + 1; later < kRoundCount; ++later)
    for (int g = 1; g <= GamesIn(later); ++g)
      if (const int w = changed.Winner[later][g - 1]; w != 0 && !ResultProblem(changed, later, g, w).empty()) {
        changed.Winner[later][g - 1] = 0;
        ++cleared;
      }
  results = changed;
  return cleared;
}
