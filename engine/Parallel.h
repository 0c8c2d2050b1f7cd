// Work on threads: a job split into numbered parts, each part done once by
// one of a number of threads, and the splitmix64 finaliser that the
// simulations derive each tournament's generator state from.
//
// Parts. RunParts hands the parts 0 to parts - 1 out in increasing order to
// its workers, one at a time, until none is left or a stop is asked for. The
// work of a part must depend only on the part (and on data shared read-only):
// which worker does it, and in what order the parts finish, is not fixed.
// Each worker has a number from 0 to ThreadsFor(...) - 1, so that a caller
// can keep one accumulator per worker without a lock and add them up after;
// when the figures are integers, or are added in the parts' order, they are
// the same for any number of threads.
//
// Threads. The workers run on threads started for the job; the calling
// thread meanwhile reports progress. A thread that cannot be started (the
// system is out of threads: std::system_error) leaves its share to those
// that were; when none can be, the calling thread does every part itself and
// reports progress between parts. FailThreadStartsForTesting makes starts
// fail on purpose, so that tests can cover that way too.
//
// Stop. When the control's stop flag is set, no part is begun after a worker
// sees it; parts under way are finished. The caller then holds the results of
// some parts only, and must tell which (for example by a part's sums being
// left empty).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// The most threads a job runs on, however many are asked for.
inline constexpr unsigned kMostThreads = 1024;

// The threads a job of `parts` parts runs on when `asked` are asked for
// (0: one per core): at least 1, at most kMostThreads and at most `parts`.
unsigned ThreadsFor(unsigned asked, std::uint64_t parts);

struct TPartsControl {
  unsigned Threads = 0;                     // 0: one per core
  const std::atomic<bool>* Stop = nullptr;  // when set, no part is begun after it is seen
  // Called on the calling thread about every ProgressIntervalSeconds while
  // the parts are done, with the units done so far (what the parts returned).
  std::function<void(std::uint64_t done)> Progress;
  double ProgressIntervalSeconds = 0.25;
};

// The control of a job: its threads and stop flag as the caller was asked
// for, and its progress, when wanted, every `intervalSeconds`.
TPartsControl MakePartsControl(unsigned threads, const std::atomic<bool>* stop, double intervalSeconds,
                               std::function<void(std::uint64_t done)> progress = nullptr);

// Does `work(worker, part)` for every part from 0 to parts - 1 (fewer when
// stopped) by the scheme above; `work` returns the units of progress the part
// was worth. Returns how many workers did the parts (at least 1; the calling
// thread counts as one when no thread could be started).
unsigned RunParts(std::uint64_t parts, const TPartsControl& control,
                  const std::function<std::uint64_t(unsigned worker, std::uint64_t part)>& work);

// For tests: the next `count` threads that RunParts starts fail to start, as
// they do on a system out of threads (std::system_error).
void FailThreadStartsForTesting(unsigned count);

// The splitmix64 finaliser, whose every output bit depends on every input bit.
constexpr std::uint64_t SplitMixFinalise(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// The golden-ratio increment of the splitmix64 counter.
inline constexpr std::uint64_t kSplitMixIncrement = 0x9E3779B97F4A7C15u;

// The splitmix64 step: `counter` advanced by the increment, then finalised.
constexpr std::uint64_t SplitMix64(std::uint64_t counter) { return SplitMixFinalise(counter + kSplitMixIncrement); }


