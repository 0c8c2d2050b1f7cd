// How fast the window opens, and with how much memory, next to the simplest
// Qt window that could show it (bare_window: one edit, one button): both are
// started in turn on a virtual display of the benchmark's own (Xvfb), each
// timed from its start until its window is mapped, then ended; the peak memory
// is the child's largest resident size (wait4's ru_maxrss) up to then.
//
//   build/bench/startup_bench                       # 15 starts of each
//   build/bench/startup_bench --benchmark_repetitions=31
//   build/bench/startup_bench --program=OTHER/tallyforge
//
// --program takes any program that maps its window itself, a script that
// ends by exec'ing one included: one that execs wine64 on the Windows build's
// tallyforge.exe times the Windows program's start under Wine.
//
// Each repetition starts both programs once, which goes first alternating, so
// that a busy machine slows both alike; the figures to read are the medians,
// and the last line gives the ratios of the medians.
#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct TStart {
  double Milliseconds;
  double MiB;
};

struct TProgram {
  std::string Path;
  std::vector<TStart> Starts;
};

TProgram Ours{TALLYFORGE_PROGRAM, {}};
TProgram Bare{BARE_WINDOW_PROGRAM, {}};
std::string DisplayName;
pid_t VirtualDisplay = -1;
Display* Connection = nullptr;
Atom NetWmPid = None;

// Starts Xvfb on a free display away from the low numbers other programs'
// servers take, and connects to it. -noreset keeps it taking clients when the
// last one has gone.
void StartVirtualDisplay() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    const std::string number = std::to_string(200 + (::getpid() + 37 * attempt) % 500);
    if (::access(("/tmp/.X" + number + "-lock").c_str(), F_OK) == 0) continue;  // another server's
    DisplayName = ":" + number;
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::execlp("Xvfb", "Xvfb", DisplayName.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (pid < 0) throw std::runtime_error("fork failed");
    // Up to ten seconds for the server to take connections, unless it ends
    // first (the display was taken).
    for (int wait = 0; wait < 200 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++wait) {
      Connection = XOpenDisplay(DisplayName.c_str());
      if (Connection != nullptr) {
        VirtualDisplay = pid;
        return;
      }
      ::usleep(50000);
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  throw std::runtime_error("Xvfb did not start (is it installed?)");
}

pid_t Spawn(const std::string& path, const std::string& folder) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("DISPLAY", DisplayName.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) throw std::runtime_error("fork failed");
  return pid;
}

pid_t WindowOwner(Window window) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  pid_t owner = 0;
  if (XGetWindowProperty(Connection, window, NetWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      data != nullptr && format == 32 && items == 1)
    owner = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  if (data != nullptr) XFree(data);
  return owner;
}

// Waits until `pid` maps a top-level window; false when it ended first or
// took more than 30 seconds.
bool WaitForWindow(pid_t pid) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline) {
    while (XPending(Connection) > 0) {
      XEvent event;
      XNextEvent(Connection, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect && WindowOwner(event.xmap.window) == pid)
        return true;
    }
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
    pollfd fd{ConnectionNumber(Connection), POLLIN, 0};
    ::poll(&fd, 1, 100);
  }
  return false;
}

TStart StartOnce(const std::string& path) {
  char folder[] = "/tmp/startup-bench-XXXXXX";  // an empty working folder: no lineup to read
  if (::mkdtemp(folder) == nullptr) throw std::runtime_error("no temporary folder");
  const auto begin = Clock::now();
  const pid_t pid = Spawn(path, folder);
  const bool shown = WaitForWindow(pid);
  const auto end = Clock::now();
  ::kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  ::rmdir(folder);
  if (!shown) throw std::runtime_error(path + " showed no window");
  return {std::chrono::duration<double, std::milli>(end - begin).count(), usage.ru_maxrss / 1024.0};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_StartUpAgainstBareWindow(benchmark::State& state) {
  static int turn = 0;
  for (auto _ : state) {
    TProgram* order[2] = {&Ours, &Bare};
    if (turn++ % 2 == 1) std::swap(order[0], order[1]);
    try {
      for (TProgram* program : order) program->Starts.push_back(StartOnce(program->Path));
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    const TStart ours = Ours.Starts.back(), bare = Bare.Starts.back();
    state.SetIterationTime(ours.Milliseconds / 1000);
    state.counters["bare_ms"] = bare.Milliseconds;
    state.counters["ratio"] = ours.Milliseconds / bare.Milliseconds;
    state.counters["MiB"] = ours.MiB;
    state.counters["bare_MiB"] = bare.MiB;
    state.counters["MiB_ratio"] = ours.MiB / bare.MiB;
  }
}
// Repetitions and aggregates-only are defaults main gives, which the command
// line can change.
BENCHMARK(BM_StartUpAgainstBareWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintMedians() {
  if (Ours.Starts.empty() || Ours.Starts.size() != Bare.Starts.size()) return;
  const auto medians = [](const TProgram& program) {
    std::vector<double> times, sizes;
    for (const TStart& s : program.Starts) {
      times.push_back(s.Milliseconds);
      sizes.push_back(s.MiB);
    }
    return TStart{Median(times), Median(sizes)};
  };
  const TStart ours = medians(Ours), bare = medians(Bare);
  std::printf("Medians of %zu starts each, in turn, on Xvfb %s:\n", Ours.Starts.size(), DisplayName.c_str());
  std::printf("  %-12s %8.1f ms %7.1f MiB  (%s)\n", "tallyforge", ours.Milliseconds, ours.MiB, Ours.Path.c_str());
  std::printf("  %-12s %8.1f ms %7.1f MiB\n", "bare window", bare.Milliseconds, bare.MiB);
  std::printf("  start-up %.2f times the bare window's, peak memory %.2f times\n",
              ours.Milliseconds / bare.Milliseconds, ours.MiB / bare.MiB);
}

}  // namespace

int main(int argc, char** argv) {
  // --program=PATH measures another build of the window (an older one, say).
  char repetitions[] = "--benchmark_repetitions=15", aggregates[] = "--benchmark_report_aggregates_only=true";
  std::vector<char*> rest{argv[0], repetitions, aggregates};
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--program=", 10) == 0)
      Ours.Path = argv[i] + 10;
    else
      rest.push_back(argv[i]);
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  try {
    StartVirtualDisplay();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "startup_bench: %s\n", e.what());
    return 1;
  }
  NetWmPid = XInternAtom(Connection, "_NET_WM_PID", False);
  XSelectInput(Connection, DefaultRootWindow(Connection), SubstructureNotifyMask);
  XSync(Connection, False);
  int status = 0;
  try {
    // Once each first, not counted: the files come into the page cache.
    StartOnce(Ours.Path);
    StartOnce(Bare.Path);
    benchmark::RunSpecifiedBenchmarks();
    PrintMedians();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "startup_bench: %s\n", e.what());
    status = 1;
  }
  benchmark::Shutdown();
  XCloseDisplay(Connection);
  ::kill(VirtualDisplay, SIGTERM);
  ::waitpid(VirtualDisplay, nullptr, 0);
  return status;
}
