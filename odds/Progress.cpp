/*
 * Keeps one status line on standard error up to date from a running count of work done. Each Show
 * works out the average speed since construction and from it the time left, picks the longest text
 * that fits, and writes it over the previous one. The length last drawn is kept between calls, so
 * that the next Show or Clear knows how much to erase.
 */
#include "odds/Progress.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "odds/Console.h"

namespace {

constexpr std::size_t kAssumedWidth = 80;  // a terminal that does not tell its width

std::size_t TerminalWidthOr(std::size_t fallback) {
  const std::size_t columns = TerminalWidth(stderr);
  return columns != 0 ? columns : fallback;
}

}  // namespace

std::string Duration(double seconds) {
  char text[32];
  if (seconds < 60)
    std::snprintf(text, sizeof text, "%.0f s", seconds);
  else if (seconds < 3600)
    std::snprintf(text, sizeof text, "%d min %02d s", static_cast<int>(seconds) / 60, static_cast<int>(seconds) % 60);
  else
    std::snprintf(text, sizeof text, "%d h %02d min", static_cast<int>(seconds) / 3600, static_cast<int>(seconds) / 60 % 60);
  return text;
}

TProgressLine::TProgressLine(std::uint64_t total, bool enabled, std::string units)
    : Total(total), Enabled(enabled), Units(std::move(units)) {}

void TProgressLine::Show(std::uint64_t done) {
  if (!Enabled) return;
  const double elapsed = std::chrono::duration<double>(Clock::now() - Start).count();
  // Past this point the rate is above zero, so the division by it below is sound.
  if (elapsed < 1.0 || done == 0) return;
  const double rate = static_cast<double>(done) / elapsed;
  char text[64];
  std::snprintf(text, sizeof text, "%3.0f%%", 100.0 * static_cast<double>(done) / static_cast<double>(Total));
  const std::string percent = text;
  if (rate >= 1e6)
    std::snprintf(text, sizeof text, "%.2f million ", rate / 1e6);
  else
    std::snprintf(text, sizeof text, "%.0f ", rate);
  const std::string speed = Units.empty() ? "" : text + Units + "/s  ";
  // With 250 of 1000 done in 10 s the rate is 25, so 750 / 25 gives "30 s left". The min keeps the
  // unsigned subtraction from wrapping when done exceeds Total.
  const std::string left = Duration(static_cast<double>(Total - std::min(done, Total)) / rate) + " left";
  // The last column is kept free: some terminals wrap on reaching it.
  const std::size_t room = TerminalWidthOr(kAssumedWidth) - 1;
  std::string line = percent.substr(0, room);
  for (const std::string& longer : {percent + "  " + speed + left, percent + "  " + left})
    if (longer.size() <= room) {
      line = longer;
      break;
    }
  // The terminal may have narrowed since the last line was drawn, so the erasing is capped at the
  // present room.
  WriteText(stderr, LineEraser(std::min(Width, room)) + line);
  Width = line.size();
  Shown = true;
}

void TProgressLine::Clear() {
  if (Shown) WriteText(stderr, LineEraser(std::min(Width, TerminalWidthOr(kAssumedWidth) - 1)));
}
