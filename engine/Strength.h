// The strength number of a team: the chance that it passes one random draw
// of a game, from its seed rank and its season's wins and losses.
#pragma once

#include <cstdint>

// A pure function, bit for bit reproducible: every operation is done in the
// x87 extended format (64-bit significand), with the intermediate values
// rounded to double at fixed points. A zero divisor raises EZeroDivide, or
// EInvalidOp for 0/0; no number is returned then.
double WinProbability(std::int32_t Rank, std::int32_t Wins, std::int32_t Losses);
