// The program's one source of chance: a 32-bit linear congruential generator,
// seeded once from the clock and stirred by the window's timer.
#pragma once

#include <chrono>
#include <cstdint>

// The whole state of the generator. 0 at process start.
extern std::uint32_t RandomState;

inline constexpr std::uint32_t kRandomMultiplier = 134775813u;  // 0x08088405

// One step of the generator from a given state: state * 134775813 + 1 mod 2^32.
constexpr std::uint32_t NextRandomState(std::uint32_t state) { return state * kRandomMultiplier + 1u; }

// Sets RandomState to the current UTC time of day in milliseconds.
void SeedRandomFromClock();
// The same for a given moment, so the seed can be checked.
void SeedRandomFromClock(std::chrono::system_clock::time_point moment);

// One step, then the new state / 2^32: a multiple of 2^-32 in [0, 1).
double RandomFraction();

// One step, then floor(state * n / 2^32): a value in [0, n-1]. n >= 1.
std::int32_t RandomBelow(std::int32_t n);

// The draws of one timer tick: a count n below 5, then n + 1 discarded
// fractions, so each tick advances the generator by 2 to 6 steps.
void StirRandom();
