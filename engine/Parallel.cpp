/*
 * Splits a job into numbered parts that worker threads claim from a shared atomic counter, so a
 * quick worker simply takes more of them. RunParts keeps the shared state on its own stack, starts
 * the workers, reports progress from the calling thread until the running count reaches zero, then
 * joins them. If no thread starts, the same claiming loop runs on the calling thread instead. The
 * mutex guards only the running count; part numbers and progress units are atomics.
 */
#include "engine/Parallel.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

unsigned ThreadStartsToFail = 0;

struct TSharedParts {
  TSharedParts(std::uint64_t parts, const TPartsControl& control,
               const std::function<std::uint64_t(unsigned, std::uint64_t)>& work)
      : Parts(parts), Control(control), Work(work) {}

  std::uint64_t Parts;
  // Held by reference, as is Work: both must outlive the workers, which RunParts ensures by
  // joining before it returns.
  const TPartsControl& Control;
  const std::function<std::uint64_t(unsigned, std::uint64_t)>& Work;
  std::atomic<std::uint64_t> NextPart{0};
  std::atomic<std::uint64_t> Done{0};
  std::mutex Lock;
  std::condition_variable Finished;
  unsigned Running = 0;
};

bool StopAsked(const TSharedParts& shared) {
  return shared.Control.Stop != nullptr && shared.Control.Stop->load(std::memory_order_relaxed);
}

// Does parts until none is left or a stop is asked for. `betweenParts` runs
// after each part when the calling thread works alone.
void DoParts(TSharedParts& shared, unsigned worker, const std::function<void()>& betweenParts) {
  while (!StopAsked(shared)) {
    // Claiming comes after the stop check, so a claimed part is always carried out. Each worker's
    // last claim may run past Parts, which is harmless as the number is dropped.
    const std::uint64_t part = shared.NextPart.fetch_add(1);
    if (part >= shared.Parts) break;
    shared.Done.fetch_add(shared.Work(worker, part), std::memory_order_relaxed);
    if (betweenParts) betweenParts();
  }
}

void WorkerThread(TSharedParts& shared, unsigned worker) {
  DoParts(shared, worker, {});
  std::lock_guard guard(shared.Lock);
  --shared.Running;
  shared.Finished.notify_all();
}

std::thread StartWorker(TSharedParts& shared, unsigned worker) {
  if (ThreadStartsToFail > 0) {
    --ThreadStartsToFail;
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }
  return std::thread(WorkerThread, std::ref(shared), worker);
}

// Starts up to `threads` workers; a start that fails leaves its share to the
// others.
std::vector<std::thread> StartWorkers(TSharedParts& shared, unsigned threads) {
  std::vector<std::thread> workers;
  workers.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    {
      std::lock_guard guard(shared.Lock);
      // Counted before the thread exists: a quick worker could otherwise decrement the unsigned
      // count below zero.
      ++shared.Running;
    }
    try {
      // The number is the count of successful starts, so a failure leaves no gap: if the second of
      // four starts fails, the workers are 0, 1 and 2.
      workers.push_back(StartWorker(shared, static_cast<unsigned>(workers.size())));
    } catch (const std::system_error&) {
      std::lock_guard guard(shared.Lock);
      --shared.Running;
    }
  }
  return workers;
}

void ReportWhileRunning(TSharedParts& shared, std::chrono::duration<double> interval) {
  const TPartsControl& control = shared.Control;
  std::unique_lock lock(shared.Lock);
  // One worker finishing wakes this wait but does not end it; only a zero count or the full
  // interval does.
  while (!shared.Finished.wait_for(lock, interval, [&] { return shared.Running == 0; })) {
    if (!control.Progress) continue;
    // Released during the callback, since a finishing worker needs the lock to sign off.
    lock.unlock();
    control.Progress(shared.Done.load(std::memory_order_relaxed));
    lock.lock();
  }
}

}  // namespace

unsigned ThreadsFor(unsigned asked, std::uint64_t parts) {
  unsigned threads = asked != 0 ? asked : std::thread::hardware_concurrency();
  threads = std::clamp(threads, 1u, kMostThreads);
  // Eight threads asked for three parts gives 3; zero parts still gives 1.
  return static_cast<unsigned>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(threads, parts)));
}

TPartsControl MakePartsControl(unsigned threads, const std::atomic<bool>* stop, double intervalSeconds,
                               std::function<void(std::uint64_t done)> progress) {
  TPartsControl control;
  control.Threads = threads;
  control.Stop = stop;
  control.ProgressIntervalSeconds = intervalSeconds;
  control.Progress = std::move(progress);
  return control;
}

unsigned RunParts(std::uint64_t parts, const TPartsControl& control,
                  const std::function<std::uint64_t(unsigned worker, std::uint64_t part)>& work) {
  TSharedParts shared(parts, control, work);
  const auto interval = std::chrono::duration<double>(control.ProgressIntervalSeconds);
  std::vector<std::thread> workers = StartWorkers(shared, ThreadsFor(control.Threads, parts));
  if (workers.empty()) {
    auto lastReport = std::chrono::steady_clock::now();
    DoParts(shared, 0, [&] {
      const auto now = std::chrono::steady_clock::now();
      if (!control.Progress || now - lastReport < interval) return;
      lastReport = now;
      control.Progress(shared.Done.load(std::memory_order_relaxed));
    });
    return 1;
  }
  ReportWhileRunning(shared, interval);
  // A zero count means the parts are over, not that the threads have exited; joining also makes
  // their writes visible to the caller.
  for (std::thread& worker : workers) worker.join();
  return static_cast<unsigned>(workers.size());
}

void FailThreadStartsForTesting(unsigned count) { ThreadStartsToFail = count; }
