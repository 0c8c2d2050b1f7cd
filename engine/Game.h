// One game between the teams in TeamA and TeamB.
#pragma once

#include <cstdint>

// The strength numbers used in a game are kept within these bounds, so a game
// between records that only a damaged lineup file can hold still ends. Every
// record that entry or play produces lies well inside them.
inline constexpr double kLowestPlayedStrength = 1.0 / 64.0;
inline constexpr double kHighestPlayedStrength = 63.0 / 64.0;

// Decides the game between TeamA and TeamB by attempts of draws u1..u4 until
// exactly one team wins an attempt, then sets the loser's index to 0: IndexB
// when TeamA won, IndexA when TeamB won. Never reads the indexes and changes
// neither record.
void PlayGame(std::int32_t& IndexA, std::int32_t& IndexB);
