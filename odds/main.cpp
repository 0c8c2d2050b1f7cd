// tallyforge-odds: every team's exact chance to reach each round of a lineup,
// optionally checked by simulation with the program's own generator, printed
// as a table, CSV or JSON and drawn as a picture; or a bracket to hand in to a
// pool.
#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if TALLYFORGE_PICTURES
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QGuiApplication>

#include "chart/ChancesPicture.h"
#endif
#include "engine/Errors.h"
#include "engine/RandomSource.h"
#include "files/BracketText.h"
#include "files/CodePage.h"
#include "files/FileIo.h"
#include "files/PoolEntries.h"
#include "files/ResultsFile.h"
#include "files/Roster.h"
#include "odds/Console.h"
#include "odds/OddsReport.h"
#include "odds/PoolReport.h"
#include "words/Words.h"

namespace {

constexpr const char* kProgram = "tallyforge-odds";
constexpr int kDone = 0, kFailed = 1, kUsage = 2;

const char* const kUsageLine = "Usage: tallyforge-odds [OPTION]... [FILE]";

const char* const kHelp = R"(
Print every team's exact chance to reach each round of a lineup's bracket (the
2nd round, the 3rd round, the regional final, the Final Four, the final) and to
win the title, under the program's strength numbers and game rule.

FILE is a text lineup in the format of brackets.txt, or a roster in the format
of roster.dat when its name ends in ".dat"; a regular file or a pipe. Without
FILE, brackets.txt or roster.dat in the working directory is read; with both
there, the one changed last (brackets.txt when they tie), said on standard
error.

Options:
  --simulate N     also play N tournaments (1 to 1000000000) with the program's
                   random generator, each from its own start state, and show
                   each estimate under the exact figure with its standard
                   error; a figure whose count is improbable under the exact
                   chance (a two-sided exact binomial test at the level of 4.5
                   standard errors) is flagged. The estimates converge to the
                   chances of a real run, which differ from the exact ones by
                   a fixed amount after the first region: runs started a few
                   hundred draws apart fall into step on the generator's one
                   cycle. No N is free of it; from about 67 million on, flags
                   can be that difference showing, on any seed
  --seed S         the seed of the tournaments' start states (0 to 4294967295;
                   default: the time of day, as the window seeds its generator)
  --threads K      use at most K threads (1 to 1024; default: one per core)
  --format F       table (default), csv or json; csv and json hold every digit
  --picture FILE   also draw the chances into FILE, a .png or .svg picture,
                   after the report (a picture that cannot be saved is told
                   after it, with exit status 1)
  --bracket B      print a bracket to hand in to a pool instead of the chances:
                   B is likely (the bracket most likely to come true) or best
                   (the one with the most expected points); round by round,
                   1st round to final, each pick with its exact chance to win
                   its game (to reach the next round), then the bracket's
                   chance of coming true and its expected points. Not with
                   --simulate or --picture
  --pool ENTRY     print the standings of a pool instead of the chances: ENTRY
                   is an entry's file (a results file of all 63 games, such as
                   a bracket's CSV; named after its file without folder and
                   extension) or a folder whose .csv files are the entries, in
                   name order; give --pool again for more. Each entry's
                   points so far, points still possible (every undecided game
                   whose picked team has lost no game), expected points from
                   the exact chances, and chance to win the pool (a tie for
                   first between k entries gives each a k-th): exact over every
                   outcome when at most 24 games are undecided, otherwise
                   simulated (1000000 tournaments unless --simulate says how
                   many). "out" marks an entry that cannot finish first; when
                   simulated, only one that cannot catch the leader's points
                   even with every pick still alive right. --simulate makes the
                   chances simulated even with few games left; the simulation
                   draws from a generator of 64-bit state on the program's
                   lattice of draws, so it estimates the chances of the model
                   itself. Not with --bracket or --picture
  --results FILE   the games of the real tournament decided so far: every
                   figure, the bracket and the simulation are then given those
                   results (a decided game is its winner's for certain). FILE is
                   CSV with the header round,game,slot,name and one row per
                   decided game in any order: the round (1 for the 1st round to
                   6 for the final), the game's number in that round as
                   --bracket numbers them, the winner's slot (1-64) and,
                   optionally, its name as the lineup has it. Columns after
                   these are ignored, so the CSV --bracket writes is a results
                   file of all 63 games. The table shows "out" for a team's
                   rounds from the one it lost; CSV and JSON add the round it
                   was knocked out in
  --scoring W      the points a right pick earns in each round, 1st round to
                   final: six numbers of at least 0 separated by commas,
                   decimals after a point (default 1,2,4,8,16,32); only with
                   --bracket or --pool
  --quiet          no progress line while simulating
  -h, --help       show this help and exit
  --version        show the version and exit

Exit status: 0 done, 1 failed (a file that cannot be read or written, a
damaged lineup), 2 wrong usage. Ctrl-C stops a simulation and ends the
program by that signal.
)";

// Writes text to standard output; false, with errno set, when it could not.
bool WriteOut(const std::string& text) { return WriteText(stdout, text); }

// One line on standard error, every character of it visible.
void Say(const std::string& message) {
  WriteText(stderr, std::string(kProgram) + ": " + VisibleText(message) + "\n");
}

int UsageError(const std::string& message) {
  Say(message);
  std::fprintf(stderr, "%s\nTry '%s --help' for more information.\n", kUsageLine, kProgram);
  return kUsage;
}

int Failure(const std::string& message) {
  Say(message);
  return kFailed;
}

// What the program writes on its standard output for --help and --version;
// a text that cannot be written is a failure.
int Show(const std::string& text) {
  if (WriteOut(text)) return kDone;
  return Failure(std::string("standard output: ") + std::strerror(errno));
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

// Reads six numbers of at least 0 separated by commas, in the C locale's
// syntax whatever the user's: digits with an optional decimal point and
// exponent, no sign, no spaces. "" when read, else what is wrong with them.
std::string ReadScoring(const std::string& text, TScoring& scoring) {
  const std::string unreadable =
      "--scoring takes six numbers of at least 0 separated by commas, such as 1,2,4,8,16,32, not '" + text + "'";
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  for (int round = 0; round < kRoundCount; ++round) {
    if (round > 0 && (at == end || *at++ != ',')) return unreadable;
    // No sign, no "inf" or "nan", no leading space: a digit or the point first.
    if (at == end || !((*at >= '0' && *at <= '9') || *at == '.')) return unreadable;
    const auto [next, error] = std::from_chars(at, end, scoring[round]);
    // Well written, but nearer 0 than the least double above it or beyond
    // the largest (the limits are std::numeric_limits<double>'s).
    if (error == std::errc::result_out_of_range)
      return "--scoring: " + std::string(at, next) +
             " is out of the range of numbers the program can hold: write 0, or a number from 4.9e-324 to 1.7e308";
    if (error != std::errc()) return unreadable;
    at = next;
  }
  if (at != end) return unreadable;
  // Digits alone give no sign, infinity or NaN: a scoring read whole fails
  // only by its total.
  if (!IsValidScoring(scoring))
    return "--scoring: a bracket with every pick right would score too many points to count: '" + text + "'";
  return "";
}

struct TOptions {
  std::string FileName;
  std::optional<std::uint64_t> Tournaments;
  std::optional<std::uint32_t> Seed;
  unsigned Threads = 0;  // 0: one per core
  TReportFormat Format = TReportFormat::Table;
  std::string Picture;
  bool Quiet = false;
  std::optional<TBracketKind> Bracket;
  std::optional<TScoring> Scoring;
  std::string ResultsName;  // empty: no results given
  std::vector<std::string> Pool;  // entry files and folders
};

// With both brackets.txt and roster.dat here, the one changed last: the
// window's Save writes roster.dat, "Save text data" brackets.txt, so the
// command reads what the window last wrote. A tie keeps brackets.txt. Which
// one and why is said on standard error.
std::string NewerDefaultLineup() {
  std::error_code textError, rosterError;
  const auto textTime = std::filesystem::last_write_time("brackets.txt", textError);
  const auto rosterTime = std::filesystem::last_write_time("roster.dat", rosterError);
  const std::string other = "; name FILE to read the other";
  if (textError || rosterError) {
    Say("reading brackets.txt: the times it and roster.dat were changed cannot both be read" + other);
    return "brackets.txt";
  }
  if (rosterTime > textTime) {
    Say("reading roster.dat: changed after brackets.txt (the window's Save writes it)" + other);
    return "roster.dat";
  }
  if (textTime > rosterTime) {
    Say("reading brackets.txt: changed after roster.dat" + other);
    return "brackets.txt";
  }
  Say("reading brackets.txt: it and roster.dat were changed at the same time, and brackets.txt comes first" + other);
  return "brackets.txt";
}

// What is wrong with the options that go with --pool: "" when nothing.
std::string PoolUsageProblem(const TOptions& options) {
  if (options.Pool.empty()) return "";
  if (options.Bracket) return "--pool does not go with --bracket";
  if (!options.Picture.empty()) return "--pool does not go with --picture";
  return "";
}

// Fills options from the command line; returns an exit status when the
// program should stop (help, version, a usage error or no lineup to read).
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
             name == "--picture" || name == "--bracket" || name == "--scoring" || name == "--pool" ||
             name == "--results";
    };
    if (!takesValue(arg)) {
      if (inlineValue) return UsageError("option '" + arg + "' takes no value");
      if (arg == "--help" || arg == "-h") return Show(kUsageLine + std::string(kHelp));
      if (arg == "--version") return Show(std::string(kProgram) + " (Tallyforge) " + TALLYFORGE_VERSION + "\n");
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
      const auto threads = ParseCount(value, 1, kMostSimulationThreads);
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
    } else if (arg == "--bracket") {
      if (value == "likely")
        options.Bracket = TBracketKind::Likely;
      else if (value == "best")
        options.Bracket = TBracketKind::Best;
      else
        return UsageError("--bracket takes likely or best, not '" + value + "'");
    } else if (arg == "--pool") {
      options.Pool.push_back(value);
    } else if (arg == "--results") {
      if (value.empty()) return UsageError("--results takes the name of a results file");
      options.ResultsName = value;
    } else if (arg == "--scoring") {
      TScoring scoring{};
      if (const std::string wrong = ReadScoring(value, scoring); !wrong.empty()) return UsageError(wrong);
      options.Scoring = scoring;
    } else {
      if (!IsPictureFileName(value)) return UsageError("--picture takes a file name ending in .png or .svg, not '" + value + "'");
      options.Picture = value;
    }
  }
  // A pool's exact chances use threads too.
  if (!options.Tournaments && (options.Seed || (options.Threads != 0 && options.Pool.empty())))
    return UsageError(std::string(options.Seed ? "--seed" : "--threads") + " needs --simulate");
  if (const std::string wrong = PoolUsageProblem(options); !wrong.empty()) return UsageError(wrong);
  if (options.Scoring && !options.Bracket && options.Pool.empty()) return UsageError("--scoring needs --bracket or --pool");
  // A bracket is printed instead of the chances, which the simulation checks
  // and the picture draws.
  if (options.Bracket && (options.Tournaments || !options.Picture.empty()))
    return UsageError(std::string(options.Tournaments ? "--simulate" : "--picture") + " does not go with --bracket");
  if (!haveFile) {
    const bool text = NameExists("brackets.txt"), roster = NameExists("roster.dat");
    if (!text && !roster)
      return Failure("no lineup: neither brackets.txt nor roster.dat is in the working directory, and no FILE was named");
    options.FileName = text && roster ? NewerDefaultLineup() : text ? "brackets.txt" : "roster.dat";
  }
  return std::nullopt;
}

bool IsRosterName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ending = name.substr(name.size() - 4);
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".dat";
}

// Only a regular file or a pipe holds a lineup: a device such as /dev/zero
// could be read without end. "" or the reason.
std::string RefusedKind(const std::string& name, TFileKind kind) {
  if (kind == TFileKind::Regular || kind == TFileKind::Fifo) return "";
  if (kind == TFileKind::Directory) return name + ": " + std::strerror(EISDIR);
  return name + ": not a regular file or a pipe, so no lineup";
}

// Reads the lineup into Teams with the program's own readers and tells how
// many of the 64 teams it held; "" or the reason.
std::string LoadLineupFile(const std::string& name, int& teamsRead) {
  TFileKind kind = TFileKind::Other;
  int error = 0;
  // Looked at before opening: opening a device can have effects of its own.
  if (!LookAtFile(name, kind, error)) return name + ": " + SystemErrorText(error);
  if (std::string refused = RefusedKind(name, kind); !refused.empty()) return refused;
  TFileHandle file = OpenExisting(name, O_RDONLY);
  if (!file.IsOpen()) return name + ": " + SystemErrorText(LastSystemError());
  if (!KindOfOpenFile(file, kind, error)) return name + ": " + SystemErrorText(error);
  if (std::string refused = RefusedKind(name, kind); !refused.empty()) return refused;  // replaced meanwhile
  try {
    teamsRead = IsRosterName(name) ? ReadRosterRecords(file) : ReadBracketFile(file);
  } catch (const EInOutError& e) {
    return name + ": " + e.Reason;
  }
  return "";
}

// One warning line when the lineup is short of teams or names; its figures
// are given all the same.
void WarnAboutLineup(const std::string& name, int teamsRead) {
  int nameless = 0;
  for (int slot = 1; slot <= teamsRead; ++slot) nameless += Teams[slot].Name.View().empty();
  const std::string withoutName = std::to_string(nameless) + (nameless == 1 ? " of them has" : " of them have") + " no name";
  if (teamsRead < kTeamCount) {
    Say("warning: " + name + ": only " + std::to_string(teamsRead) + " of 64 teams were read" +
        (nameless > 0 ? " (" + withoutName + ")" : "") + "; the other " + std::to_string(kTeamCount - teamsRead) +
        " slots are empty");
  } else if (nameless > 0) {
    Say("warning: " + name + ": " + std::to_string(nameless) + " of the 64 teams " +
        (nameless == 1 ? "has" : "have") + " no name");
  }
}

// Ctrl-C during the simulation asks the threads to stop (TInterruptGuard).
std::atomic<bool> StopRequested{false};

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
// It fits the terminal's width as it is at each update, so it never wraps:
// what does not fit is left out, the time left before the speed, the
// percentage last.
class TProgressLine {
 public:
  TProgressLine(std::uint64_t total, bool enabled) : Total(total), Enabled(enabled) {}
  void Show(std::uint64_t played) {
    if (!Enabled) return;
    const double elapsed = std::chrono::duration<double>(Clock::now() - Start).count();
    if (elapsed < 1.0 || played == 0) return;
    const double rate = static_cast<double>(played) / elapsed;
    char text[64];
    std::snprintf(text, sizeof text, "%3.0f%%", 100.0 * static_cast<double>(played) / static_cast<double>(Total));
    const std::string percent = text;
    if (rate >= 1e6)
      std::snprintf(text, sizeof text, "%.2f million tournaments/s", rate / 1e6);
    else
      std::snprintf(text, sizeof text, "%.0f tournaments/s", rate);
    const std::string speed = text;
    const std::string left = Duration(static_cast<double>(Total - played) / rate) + " left";
    // The last column is kept free: some terminals wrap on reaching it.
    const std::size_t room = TerminalWidthOr(kAssumedWidth) - 1;
    std::string line = percent.substr(0, room);
    for (const std::string& longer : {percent + "  " + speed + "  " + left, percent + "  " + left})
      if (longer.size() <= room) {
        line = longer;
        break;
      }
    WriteText(stderr, LineEraser(std::min(Width, room)) + line);
    Width = line.size();
    Shown = true;
  }
  void Clear() {
    if (Shown) WriteText(stderr, LineEraser(std::min(Width, TerminalWidthOr(kAssumedWidth) - 1)));
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kAssumedWidth = 80;  // a terminal that does not tell its width
  static std::size_t TerminalWidthOr(std::size_t fallback) {
    const std::size_t columns = TerminalWidth(stderr);
    return columns != 0 ? columns : fallback;
  }
  std::uint64_t Total;
  bool Enabled;
  bool Shown = false;
  std::size_t Width = 0;  // of the line shown
  Clock::time_point Start = Clock::now();
};

#if TALLYFORGE_PICTURES
// Qt's own notes (about its runtime folder and the like) are not for the user
// of a command; a picture that cannot be made or saved is reported by the
// program itself. A fatal one ends the program with one line, not an abort.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    Say("cannot draw: " + message.toStdString());
    std::_Exit(kFailed);
  }
}

#ifdef _WIN32
// Qt keeps no runtime folder on Windows.
struct TQtRuntimeFolder {};
#else
// True for a folder of our own that no one else may enter (mode 0700), as
// Qt wants its runtime folder to be.
bool IsPrivateFolder(const char* path) {
  struct stat st {};
  return path != nullptr && path[0] != '\0' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

// Qt's start looks for a file in its runtime folder, and without a usable
// XDG_RUNTIME_DIR it makes one, runtime-USER, in the folder for temporary
// files. The command writes nothing but what it is asked for: while this
// lives, Qt is shown a runtime folder, and a folder for temporary files,
// under which no folder can be made, and finds nothing there.
class TQtRuntimeFolder {
 public:
  TQtRuntimeFolder() : KeepQtOut(!IsPrivateFolder(std::getenv("XDG_RUNTIME_DIR"))) {
    if (const char* temporaryFolder = std::getenv("TMPDIR")) OldTemporaryFolder = temporaryFolder;
    if (KeepQtOut) {
      ::setenv("XDG_RUNTIME_DIR", "/dev/null", 1);
      ::setenv("TMPDIR", "/dev/null", 1);
    }
  }
  ~TQtRuntimeFolder() {
    if (!KeepQtOut) return;
    ::unsetenv("XDG_RUNTIME_DIR");
    if (OldTemporaryFolder)
      ::setenv("TMPDIR", OldTemporaryFolder->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  TQtRuntimeFolder(const TQtRuntimeFolder&) = delete;
  TQtRuntimeFolder& operator=(const TQtRuntimeFolder&) = delete;

 private:
  bool KeepQtOut;
  std::optional<std::string> OldTemporaryFolder;
};
#endif

// Draws the picture.
std::string DrawPicture(char* program, const TOddsReport& report, const std::string& fileName) {
  [[maybe_unused]] const TQtRuntimeFolder runtimeFolder;  // nothing to do on Windows
  qInstallMessageHandler(QuietQtMessages);
  int qtArgc = 3;
  char platformOption[] = "-platform", platform[] = "offscreen";
  char* qtArgv[] = {program, platformOption, platform, nullptr};
  std::string failure;
  {
    QGuiApplication application(qtArgc, qtArgv);
    failure = WriteChancesPicture(report.LineupName, report.Exact, fileName);
  }
  return failure;
}
#endif

// Reads the results file named with --results, checked against the lineup in
// Teams; "" or the reason, with the file and line.
std::string LoadResults(const std::string& name, TGivenResults& given) {
  given.FileName = name;
  try {
    given.Results = ReadResultsFile(name);
  } catch (const EResultsFileError& e) {
    return e.what();
  } catch (const EInOutError& e) {
    return name + ": " + e.Reason;
  }
  return "";
}

// Prints the bracket asked for instead of the chances.
int PrintBracket(const TOptions& options, const TTeamRoundTable& strengths, const TOddsReport& chances) {
  TBracketReport report;
  report.LineupName = options.FileName;
  report.Kind = *options.Bracket;
  report.Scoring = options.Scoring.value_or(kDoublingScoring);
  report.Exact = chances.Exact;
  report.Given = chances.Given;
  const TBracketChooser pick = report.Kind == TBracketKind::Likely ? MostLikelyBracket : BestPoolBracket;
  report.Picks = pick(strengths, report.Exact, report.Scoring, report.Given ? report.Given->Results : kNoResults);
  if (!WriteOut(BracketReportText(report, options.Format)))
    return Failure(std::string("standard output: ") + std::strerror(errno));
  return kDone;
}

// Prints the standings of the pool instead of the chances.
int PrintPool(const TOptions& options, const TTeamRoundTable& strengths, const TResults& results) {
  TPoolReport report;
  report.LineupName = options.FileName;
  report.ResultsName = options.ResultsName;
  report.Scoring = options.Scoring.value_or(kDoublingScoring);
  report.DecidedGames = DecidedGames(results);
  std::vector<TPoolEntry> entries;
  try {
    entries = ReadPoolEntries(options.Pool);
  } catch (const EResultsFileError& e) {
    return Failure(e.what());
  }
  for (const TPoolEntry& entry : entries) report.EntryNames.push_back(entry.Name);
  TPoolControl control;
  control.Simulate = options.Tournaments.has_value();
  control.Tournaments = options.Tournaments.value_or(control.Tournaments);
  if (options.Seed) {
    control.Seed = *options.Seed;
  } else {
    SeedRandomFromClock();
    control.Seed = RandomState;
  }
  control.Threads = options.Threads;
  control.Stop = &StopRequested;
  {
    TInterruptGuard interrupts(StopRequested);
    report.Odds = ComputePoolOdds(strengths, results, report.Scoring, entries, control);
  }
  if (StopRequested.load()) {
    Say("interrupted before the pool's chances were worked out");
    EndByInterrupt();
  }
  if (!WriteOut(PoolReportText(report, options.Format)))
    return Failure(std::string("standard output: ") + std::strerror(errno));
  return kDone;
}

int Run(int argc, char** argv) {
  TOptions options;
  if (const auto status = ParseArguments(argc, argv, options)) return *status;
#if !TALLYFORGE_PICTURES
  // Told before any work: the picture is part of what was asked for.
  if (!options.Picture.empty())
    return Failure("--picture: this build has no pictures (it was built without Qt); the report works without it");
#else
  if (!kSvgPictures && IsSvgFileName(options.Picture))
    return Failure("--picture: this build writes PNG pictures only (it was built without Qt SVG), not '" +
                   options.Picture + "'");
#endif

  int teamsRead = 0;
  if (const std::string failure = LoadLineupFile(options.FileName, teamsRead); !failure.empty())
    return Failure(failure);
  WarnAboutLineup(options.FileName, teamsRead);

  TOddsReport report;
  report.LineupName = options.FileName;
  TTeamRoundTable strengths;
  try {
    strengths = ComputeRoundStrengths(Teams);
  } catch (const EUnplayableRecord& e) {
    return Failure(options.FileName + ": slot " + std::to_string(e.Slot) + " (\"" +
                   VisibleName(Teams[e.Slot].Name.View()) + "\"): no strength number in round " +
                   std::to_string(e.Round + 1) + ": " + e.Reason);
  }
  if (!options.ResultsName.empty()) {
    TGivenResults given;
    if (const std::string failure = LoadResults(options.ResultsName, given); !failure.empty()) return Failure(failure);
    report.Given = given;
  }
  const TResults& results = report.Given ? report.Given->Results : kNoResults;
  if (!options.Pool.empty()) return PrintPool(options, strengths, results);
  report.Exact = ComputeExactOdds(strengths, results);
  if (options.Bracket) return PrintBracket(options, strengths, report);

  if (options.Tournaments) {
    TSimulationReport simulation;
    if (options.Seed) {
      simulation.Seed = *options.Seed;
    } else {
      SeedRandomFromClock();
      simulation.Seed = RandomState;
    }
    TProgressLine progress(*options.Tournaments, !options.Quiet && IsTerminal(stderr));
    TSimulationControl control;
    control.Threads = options.Threads != 0 ? options.Threads : std::max(1u, std::thread::hardware_concurrency());
    control.Stop = &StopRequested;
    control.Progress = [&progress](std::uint64_t played) { progress.Show(played); };
    {
      TInterruptGuard interrupts(StopRequested);
      simulation.Counts = SimulateTournaments(ComputePassThresholds(strengths), *options.Tournaments,
                                              simulation.Seed, control, results);
    }
    progress.Clear();
    // Ctrl-C ends the program even when it came after the last tournament.
    if (StopRequested.load()) {
      Say("interrupted after " + std::to_string(simulation.Counts.Played) + " of " +
          std::to_string(*options.Tournaments) + " tournaments");
      EndByInterrupt();
    }
    report.Simulation = simulation;
  }

  // The report comes first and the picture cannot take it away: a picture
  // that cannot be saved (a missing folder, a full disk, the file-size limit)
  // is told after it, and a long simulation is not lost to it.
  int status = kDone;
  if (!WriteOut(ReportText(report, options.Format)))
    status = Failure(std::string("standard output: ") + std::strerror(errno));
#if TALLYFORGE_PICTURES
  if (!options.Picture.empty()) {
    if (const std::string failure = DrawPicture(argv[0], report, options.Picture); !failure.empty())
      status = Failure(options.Picture + ": " + failure);
  }
#endif
  return status;
}

// The last resort for what nothing else caught: one line, never an abort.
// Its text may hold a name from outside, so it is shown as every message is.
int InternalError(const char* what) noexcept {
  try {
    Say(std::string("internal error: ") + what);
  } catch (...) {
    std::fprintf(stderr, "%s: internal error\n", kProgram);  // no memory left even for the message
  }
  return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<std::string> arguments = StartCommand(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return Run(static_cast<int>(arguments.size()), pointers.data());
  } catch (const std::bad_alloc&) {
    return InternalError("out of memory");
  } catch (const std::exception& e) {
    return InternalError(e.what());
  } catch (...) {
    return InternalError("an unknown exception");
  }
}
