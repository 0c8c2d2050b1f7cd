#include "engine/RandomSource.h"

std::uint32_t RandomState = 0;

namespace {

constexpr double kTwoTo32 = 4294967296.0;
constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

void Step() { RandomState = NextRandomState(RandomState); }

// Milliseconds since midnight UTC of a moment: 0 .. 86,399,999.
std::uint32_t MillisecondsOfDayUtc(std::chrono::system_clock::time_point moment) {
  // The system clock counts from midnight UTC and leaves out leap seconds, so
  // the remainder of a day is the UTC time of day.
  const std::int64_t ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
  std::int64_t ofDay = ms % kMillisecondsPerDay;
  if (ofDay < 0) ofDay += kMillisecondsPerDay;
  return static_cast<std::uint32_t>(ofDay);
}

}  // namespace

void SeedRandomFromClock() { SeedRandomFromClock(std::chrono::system_clock::now()); }

void SeedRandomFromClock(std::chrono::system_clock::time_point moment) {
  RandomState = MillisecondsOfDayUtc(moment);
}

double RandomFraction() {
  Step();
  return static_cast<double>(RandomState) / kTwoTo32;
}

std::int32_t RandomBelow(std::int32_t n) {
  Step();
  const std::uint64_t product = static_cast<std::uint64_t>(RandomState) * static_cast<std::uint32_t>(n);
  return static_cast<std::int32_t>(product >> 32);
}

void StirRandom() {
  const std::int32_t n = RandomBelow(5);
  for (std::int32_t i = 0; i <= n; ++i) RandomFraction();
}
