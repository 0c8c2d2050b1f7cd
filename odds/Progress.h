// The progress line of long work ("done out of total" of some unit, such as
// tournaments), on a terminal only, once the work has run a second. It fits
// the terminal's width as it is at each update, so it never wraps: what does
// not fit is left out, the time left before the speed, the percentage last.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

class TProgressLine {
 public:
  // `units` names what is counted, in the plural: "tournaments" shows the
  // speed as "N tournaments/s"; "" shows no speed, for work that counts
  // only how far it has come.
  TProgressLine(std::uint64_t total, bool enabled, std::string units = "tournaments");
  void Show(std::uint64_t done);
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  std::uint64_t Total;
  bool Enabled;
  std::string Units;
  bool Shown = false;
  std::size_t Width = 0;  // of the line shown
  Clock::time_point Start = Clock::now();
};

// A duration for people: "42 s", "3 min 05 s", "2 h 07 min".
std::string Duration(double seconds);
