// One game between the teams in TeamA and TeamB.
#pragma once

#include <cstdint>

#include "engine/RandomSource.h"

struct TTeam;

// The strength numbers used in a game are kept within these bounds, so a game
// between records that only a damaged lineup file can hold still ends. Every
// record that entry or play produces lies well inside them.
inline constexpr double kLowestPlayedStrength = 1.0 / 64.0;
inline constexpr double kHighestPlayedStrength = 63.0 / 64.0;

// A strength number as a game uses it: kept within the bounds above.
double PlayedStrength(double strength);
// WinProbability of the record's Rank, Wins and Losses, as a game uses it.
// Raises the floating-point error of a zero divisor.
double PlayedStrength(const TTeam& team);

// A draw u = state / 2^32 passes a played strength p when u <= p, that is when
// the new state is at most floor(p * 2^32): the strength on the generator's
// lattice. p * 2^32 is exact, and below 2^32 for a played strength.
std::uint32_t PassThreshold(double playedStrength);

// The exact chance that the first team wins a game against the second, from
// the two strength numbers (kept within the bounds above) and the attempt
// rule, with the chance of passing a draw counted on the generator's lattice:
// (floor(p * 2^32) + 1) / 2^32, not p.
double FirstTeamWinChance(double strengthA, double strengthB);

// Decides one game from the two teams' pass thresholds and a generator state,
// drawing exactly as PlayGame does: attempts of u1 (and u2 if the first team
// passed it), then u3 (and u4 if the first team failed it), until exactly one
// team holds a ticket. Leaves `state` after the game's last draw. True when the
// first team wins.
//
// An attempt computes both candidate next states side by side and selects one
// without branching, so the only branch left is the one that ends the game.
inline bool FirstTeamWinsGame(std::uint32_t passA, std::uint32_t passB, std::uint32_t& state) {
  // Two steps at once: x -> a^2 x + (a + 1).
  constexpr std::uint32_t kTwoStepMultiplier = kRandomMultiplier * kRandomMultiplier;
  constexpr std::uint32_t kTwoStepIncrement = kRandomMultiplier + 1u;
  std::uint32_t s = state;
  for (;;) {
    const std::uint32_t u1 = NextRandomState(s);
    const std::uint32_t u2 = s * kTwoStepMultiplier + kTwoStepIncrement;
    const bool aPassesU1 = u1 <= passA;
    const bool ticketA = aPassesU1 & (u2 > passB);
    s = aPassesU1 ? u2 : u1;
    const std::uint32_t u3 = NextRandomState(s);
    const std::uint32_t u4 = s * kTwoStepMultiplier + kTwoStepIncrement;
    const bool aFailsU3 = u3 > passA;
    const bool ticketB = aFailsU3 & (u4 <= passB);
    s = aFailsU3 ? u4 : u3;
    if (ticketA != ticketB) {
      state = s;
      return ticketA;
    }
  }
}

// Decides the game between TeamA and TeamB by attempts of draws u1..u4 until
// exactly one team wins an attempt, then sets the loser's index to 0: IndexB
// when TeamA won, IndexA when TeamB won. Never reads the indexes and changes
// neither record.
void PlayGame(std::int32_t& IndexA, std::int32_t& IndexB);
