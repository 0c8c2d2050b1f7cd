// tallyforge-odds: every team's exact chance to win each round of a lineup,
// optionally checked by simulation with the program's own generator, printed
// as a table, CSV or JSON and drawn as a picture.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "engine/RandomSource.h"
#include "files/BracketText.h"
#include "files/FileIo.h"
#include "files/Roster.h"
#include "chart/ChancesPicture.h"
#include "odds/OddsReport.h"

namespace {

constexpr const char* kProgram = "tallyforge-odds";
constexpr int kDone = 0, kFailed = 1, kUsage = 2, kInterrupted = 130;
constexpr unsigned kMostThreads = 1024;

const char* const kUsageLine = "Usage: tallyforge-odds [OPTION]... [FILE]";

void PrintHelp() {
  std::cout << kUsageLine << R"(
Print every team's exact chance to win each round of a lineup's bracket, under
the program's strength numbers and game rule.

FILE is a text lineup in the format of brackets.txt, or a roster in the format
of roster.dat when its name ends in ".dat". Without FILE, brackets.txt in the
working directory is read, or else roster.dat.

Options:
  --simulate N     also play N tournaments (1 to 1000000000) with the program's
                   random generator and show each estimate beside the exact
                   figure with its standard error; figures more than 4.5
                   standard errors away are flagged
  --seed S         the generator state the simulation starts from
                   (0 to 4294967295; default: the time of day, as the window)
  --threads K      use at most K threads (default: one per core)
  --format F       table (default), csv or json; csv and json hold every digit
  --picture FILE   also draw the chances into FILE, a .png or .svg picture
  --quiet          no progress line while simulating
  --help           show this help and exit
  --version        show the version and exit

Exit status: 0 done, 1 failed (a file that cannot be read or written, a
damaged lineup), 2 wrong usage, 130 interrupted.
)";
}

int UsageError(const std::string& message) {
  std::cerr << kProgram << ": " << message << "\n"
            << kUsageLine << "\nTry '" << kProgram << " --help' for more information.\n";
  return kUsage;
}

int Failure(const std::string& message) {
  std::cerr << kProgram << ": " << message << "\n";
  return kFailed;
}

// A whole decimal number within [lowest, highest]; digits only.
std::optional<std::uint64_t> ParseCount(const std::string& text, std::uint64_t lowest, std::uint64_t highest) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

struct TOptions {
  std::string FileName;
  std::optional<std::uint64_t> Tournaments;
  std::optional<std::uint32_t> Seed;
  unsigned Threads = 0;
  TReportFormat Format = TReportFormat::Table;
  std::string Picture;
  bool Quiet = false;
};

// Fills options from the command line; returns an exit status when the
// program should stop (help, version or a usage error).
std::optional<int> ParseArguments(int argc, char** argv, TOptions& options) {
  bool onlyFiles = false;
  bool haveFile = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (onlyFiles || arg.size() < 2 || arg[0] != '-') {
      if (haveFile) return UsageError("more than one lineup file: '" + arg + "'");
      options.FileName = arg;
      haveFile = true;
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    std::optional<std::string> inlineValue;
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.resize(eq);
    }
    const auto takesValue = [](const std::string& name) {
      return name == "--simulate" || name == "--seed" || name == "--threads" || name == "--format" ||
             name == "--picture";
    };
    if (!takesValue(arg)) {
      if (inlineValue) return UsageError("option '" + arg + "' takes no value");
      if (arg == "--help") {
        PrintHelp();
        return kDone;
      }
      if (arg == "--version") {
        std::cout << kProgram << " (Tallyforge) " << TALLYFORGE_VERSION << "\n";
        return kDone;
      }
      if (arg == "--quiet") {
        options.Quiet = true;
        continue;
      }
      return UsageError("unknown option '" + arg + "'");
    }
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      return UsageError("option '" + arg + "' needs a value");
    }
    if (arg == "--simulate") {
      options.Tournaments = ParseCount(value, 1, kMostSimulatedTournaments);
      if (!options.Tournaments) return UsageError("--simulate takes a number from 1 to 1000000000, not '" + value + "'");
    } else if (arg == "--seed") {
      const auto seed = ParseCount(value, 0, 0xFFFFFFFFu);
      if (!seed) return UsageError("--seed takes a number from 0 to 4294967295, not '" + value + "'");
      options.Seed = static_cast<std::uint32_t>(*seed);
    } else if (arg == "--threads") {
      const auto threads = ParseCount(value, 1, kMostThreads);
      if (!threads) return UsageError("--threads takes a number from 1 to 1024, not '" + value + "'");
      options.Threads = static_cast<unsigned>(*threads);
    } else if (arg == "--format") {
      if (value == "table")
        options.Format = TReportFormat::Table;
      else if (value == "csv")
        options.Format = TReportFormat::Csv;
      else if (value == "json")
        options.Format = TReportFormat::Json;
      else
        return UsageError("--format takes table, csv or json, not '" + value + "'");
    } else {
      if (!IsPictureFileName(value)) return UsageError("--picture takes a file name ending in .png or .svg, not '" + value + "'");
      options.Picture = value;
    }
  }
  if (!haveFile) {
    struct stat st {};
    options.FileName = ::stat("brackets.txt", &st) == 0 ? "brackets.txt" : "roster.dat";
  }
  return std::nullopt;
}

bool IsRosterName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ending = name.substr(name.size() - 4);
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".dat";
}

// Reads the lineup into Teams with the program's own readers; "" or the reason.
std::string LoadLineupFile(const std::string& name) {
  TFileHandle file = OpenExisting(name, O_RDONLY);
  if (!file.IsOpen()) return name + ": " + std::strerror(errno);
  struct stat st {};
  if (::fstat(file.Descriptor(), &st) != 0) return name + ": " + std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return name + ": " + std::strerror(EISDIR);
  try {
    if (IsRosterName(name))
      ReadRosterRecords(file);
    else
      ReadBracketFile(file);
  } catch (const EInOutError& e) {
    return e.what();
  }
  return "";
}

std::atomic<bool> StopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnInterrupt(int) { StopRequested.store(true); }

// Ctrl-C during the simulation asks the threads to stop; a second one ends
// the program at once.
class TInterruptGuard {
 public:
  TInterruptGuard() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(SIGINT, &action, &Previous);
  }
  ~TInterruptGuard() { ::sigaction(SIGINT, &Previous, nullptr); }
  TInterruptGuard(const TInterruptGuard&) = delete;
  TInterruptGuard& operator=(const TInterruptGuard&) = delete;

 private:
  struct sigaction Previous {};
};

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

// The progress line, on a terminal only, once the simulation has run a second.
class TProgressLine {
 public:
  TProgressLine(std::uint64_t total, bool enabled) : Total(total), Enabled(enabled) {}
  void Show(std::uint64_t played) {
    if (!Enabled) return;
    const double elapsed = std::chrono::duration<double>(Clock::now() - Start).count();
    if (elapsed < 1.0 || played == 0) return;
    const double rate = static_cast<double>(played) / elapsed;
    char speed[48];
    if (rate >= 1e6)
      std::snprintf(speed, sizeof speed, "%.2f million", rate / 1e6);
    else
      std::snprintf(speed, sizeof speed, "%.0f", rate);
    std::fprintf(stderr, "\r\033[K%3.0f%%  %s tournaments/s  %s left",
                 100.0 * static_cast<double>(played) / static_cast<double>(Total), speed,
                 Duration(static_cast<double>(Total - played) / rate).c_str());
    std::fflush(stderr);
    Shown = true;
  }
  void Clear() {
    if (Shown) std::fputs("\r\033[K", stderr);
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::uint64_t Total;
  bool Enabled;
  bool Shown = false;
  Clock::time_point Start = Clock::now();
};

// Qt's own notes (missing runtime directories and the like) are not for the
// user of a command; real failures are reported by the program itself.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << kProgram << ": " << message.toStdString() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (const auto status = ParseArguments(argc, argv, options)) return *status;

  if (const std::string failure = LoadLineupFile(options.FileName); !failure.empty()) return Failure(failure);

  TOddsReport report;
  report.LineupName = options.FileName;
  TTeamRoundTable strengths;
  try {
    strengths = ComputeRoundStrengths(Teams);
  } catch (const EUnplayableRecord& e) {
    return Failure(options.FileName + ": " + e.what());
  }
  report.Exact = ComputeExactOdds(strengths);

  if (options.Tournaments) {
    TSimulationReport simulation;
    if (options.Seed) {
      simulation.Seed = *options.Seed;
    } else {
      SeedRandomFromClock();
      simulation.Seed = RandomState;
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    simulation.Threads = std::min({options.Threads != 0 ? options.Threads : cores,
                                   static_cast<unsigned>(kSimulationStretches)});
    TProgressLine progress(*options.Tournaments, !options.Quiet && ::isatty(STDERR_FILENO));
    TSimulationControl control;
    control.Threads = simulation.Threads;
    control.Stop = &StopRequested;
    control.Progress = [&progress](std::uint64_t played) { progress.Show(played); };
    {
      TInterruptGuard interrupts;
      simulation.Counts = SimulateTournaments(ComputePassThresholds(strengths), *options.Tournaments,
                                              simulation.Seed, control);
    }
    progress.Clear();
    if (simulation.Counts.Played < *options.Tournaments) {
      std::cerr << kProgram << ": interrupted after " << simulation.Counts.Played << " of "
                << *options.Tournaments << " tournaments\n";
      return kInterrupted;
    }
    report.Simulation = simulation;
  }

  if (!options.Picture.empty()) {
    qInstallMessageHandler(QuietQtMessages);
    int qtArgc = 3;
    char platformOption[] = "-platform", platform[] = "offscreen";
    char* qtArgv[] = {argv[0], platformOption, platform, nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    if (const std::string failure = WriteChancesPicture(report.LineupName, report.Exact, options.Picture); !failure.empty())
      return Failure(options.Picture + ": " + failure);
  }

  std::ostringstream text;
  WriteReport(report, options.Format, text);
  const std::string output = text.str();
  if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() || std::fflush(stdout) != 0)
    return Failure(std::string("standard output: ") + std::strerror(errno));
  return kDone;
}
