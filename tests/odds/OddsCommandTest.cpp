// Runs the built tallyforge-odds as a user would, in an empty working
// directory, and checks its output, exit status and the files it leaves.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "chart/BracketSheet.h"
#include "chart/ChancesPicture.h"
#include "engine/Odds.h"
#include "engine/Picks.h"
#include "engine/Tables.h"
#include "files/CodePage.h"
#include "files/Coding.h"
#include "tests/TempDirTest.h"
#include "tests/TestTeams.h"

namespace {

struct TRun {
  int Status = -1;  // the exit status, -1 when it ended by a signal
  int Signal = 0;   // the signal that ended it
  std::string Out, Err;
};

// How a run differs from a plain one.
struct TRunSetting {
  std::vector<std::string> Set;    // NAME=VALUE, put into its environment
  std::vector<std::string> Unset;  // names taken out of it
  std::string Stdout;              // a file for its standard output instead of the capture
  long long FileSizeLimit = -1;    // the largest file it may write, in bytes
  // Standard error through a pipe, which a file-size limit does not hold
  // back; read once the run has ended, so for a few lines only.
  bool StderrThroughPipe = false;
};

std::string Slurp(int fd) {
  std::string text;
  ::lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

int CaptureFile() {
  char name[] = "/tmp/odds-capture-XXXXXX";
  const int fd = ::mkstemp(name);
  ::unlink(name);
  return fd;
}

// The environment of a run, built before the fork: the child only execs.
std::vector<std::string> EnvironmentFor(const TRunSetting& setting) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = std::find(setting.Unset.begin(), setting.Unset.end(), name) != setting.Unset.end();
    for (const auto& s : setting.Set) replaced = replaced || s.substr(0, s.find('=')) == name;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), setting.Set.begin(), setting.Set.end());
  return env;
}

pid_t StartOdds(const std::vector<std::string>& args, const TRunSetting& setting, int out, int err) {
  std::vector<std::string> env = EnvironmentFor(setting);
  std::vector<char*> argv{const_cast<char*>(TALLYFORGE_ODDS_PROGRAM)}, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    if (setting.FileSizeLimit >= 0) {
      ::signal(SIGXFSZ, SIG_DFL);  // it kills unless the command ignores it itself
      const rlimit limit{static_cast<rlim_t>(setting.FileSizeLimit), static_cast<rlim_t>(setting.FileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execve(TALLYFORGE_ODDS_PROGRAM, argv.data(), envp.data());
    ::_exit(127);
  }
  return pid;
}

TRun Finish(pid_t pid, int out, int err) {
  TRun run;
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.Out = Slurp(out);
  run.Err = Slurp(err);
  return run;
}

TRun RunOdds(const std::vector<std::string>& args, const TRunSetting& setting = {}) {
  const int out = setting.Stdout.empty() ? CaptureFile() : ::open(setting.Stdout.c_str(), O_WRONLY);
  int pipeEnds[2] = {-1, -1};
  if (setting.StderrThroughPipe && ::pipe(pipeEnds) != 0) return {};
  const int err = setting.StderrThroughPipe ? pipeEnds[0] : CaptureFile();
  const pid_t pid = StartOdds(args, setting, out, setting.StderrThroughPipe ? pipeEnds[1] : err);
  if (setting.StderrThroughPipe) ::close(pipeEnds[1]);  // so that reading it ends with the run
  return Finish(pid, out, err);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int Count(const std::string& text, char c) { return static_cast<int>(std::count(text.begin(), text.end(), c)); }

// The records of CSV text, quoted fields undone.
std::vector<std::vector<std::string>> CsvRecords(const std::string& text) {
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"')
        records.back().back() += c;
      else if (i + 1 < text.size() && text[i + 1] == '"')
        records.back().back() += text[++i];
      else
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().emplace_back();
    } else if (c == '\n') {
      records.emplace_back(1);
    } else {
      records.back().back() += c;
    }
  }
  if (records.back() == std::vector<std::string>(1)) records.pop_back();
  return records;
}

// Where each of the last `count` words of a line ends, a flag after it left out.
std::vector<std::size_t> WordEnds(const std::string& line, std::size_t count) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] != ' ' && line[i] != '!' && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '!'))
      ends.push_back(i);
  if (ends.size() > count) ends.erase(ends.begin(), ends.end() - static_cast<std::ptrdiff_t>(count));
  return ends;
}

// A number as the command writes it, read back in any locale; NaN when it is none.
double NumberOf(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : std::nan("");
}

bool IsValidUtf8(const std::string& text) { return QString::fromUtf8(text).toUtf8().toStdString() == text; }

// No byte that moves a terminal's cursor or changes its colours: no control
// character but the line ends.
bool IsPlainText(const std::string& text) {
  const QString s = QString::fromUtf8(text);
  return std::none_of(s.begin(), s.end(), [](QChar c) { return c != u'\n' && (c < u' ' || (c >= u'\x7f' && c < u'\xa0')); });
}

class OddsCommandTest : public TempDirTest {
 protected:
  // A lineup of 64 distinct teams as brackets.txt would hold it.
  static std::string TextLineup() {
    std::string text;
    for (int n = 1; n <= 64; ++n)
      text += "Team " + std::to_string(n) + "," + std::to_string((n - 1) % 16 + 1) + "," +
              std::to_string(10 + n % 20) + "," + std::to_string(n % 9) + ",\r\n";
    return text;
  }
  static std::string RosterOf(const std::vector<TTeam>& teams) {
    std::string bytes(teams.size() * kRecordSize, '\0');
    for (std::size_t i = 0; i < teams.size(); ++i)
      EncodeTeam(teams[i], reinterpret_cast<unsigned char*>(bytes.data()) + i * kRecordSize);
    return bytes;
  }
};

TEST_F(OddsCommandTest, FailuresGiveOneLineAndTheirExitStatus) {
  WriteFile("short.dat", std::string(100, 'x'));  // ends inside the fourth record
  std::vector<TTeam> damaged(64, MakeTeam("Fine", 4, 20, 5));
  damaged[6] = MakeTeam("Broken", 4, -31, 5);
  WriteFile("damaged.dat", RosterOf(damaged));
  ::mkdir("folder.txt", 0755);
  ::mkdir("folder.png", 0755);
  ::symlink("/dev/null", "devnull.png");
  WriteFile("brackets.txt", TextLineup());

  const struct {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> mentions;  // in the first line of standard error
    bool printsReport = false;          // the report of the same run without its picture
  } cases[] = {
      {{"missing.txt"}, 1, {"missing.txt", "No such file"}},
      {{"folder.txt"}, 1, {"folder.txt", "directory"}},
      {{"short.dat"}, 1, {"short.dat: read beyond end of file (the file ends inside a record)"}},
      {{"damaged.dat"}, 1, {"damaged.dat", "slot 7", "Broken"}},
      {{"--picture", "nowhere/odds.png"}, 1, {"nowhere/odds.png", "No such file"}, true},
      {{"--picture", "folder.png", "--simulate", "3000", "--seed", "1"},
       1,
       {"folder.png", "not a regular file but a directory"},
       true},
      {{"--picture", "devnull.png", "--format", "json"},
       1,
       {"tallyforge-odds: devnull.png: not a regular file but a character device; nothing was saved"},
       true},
      {{"--bogus"}, 2, {"--bogus"}},
      {{"--simulate", "0"}, 2, {"--simulate"}},
      {{"--simulate", "1000000001"}, 2, {"--simulate"}},
      {{"--simulate=12x"}, 2, {"--simulate"}},
      {{"--seed", "-1", "--simulate", "5"}, 2, {"--seed"}},
      {{"--seed", "4294967296", "--simulate", "5"}, 2, {"--seed"}},
      {{"--threads", "0"}, 2, {"--threads"}},
      {{"--format", "xml"}, 2, {"--format"}},
      {{"--picture", "odds.jpg"}, 2, {"--picture"}},
      {{"--simulate"}, 2, {"--simulate"}},
      {{"a.txt", "b.txt"}, 2, {"b.txt"}},
      {{"/dev/zero"}, 1, {"/dev/zero", "not a regular file or a pipe"}},
      {{"--seed", "5"}, 2, {"--seed", "--simulate"}},
      {{"--threads", "2", "brackets.txt"}, 2, {"--threads", "--simulate"}},
      {{"bad\x1b[2J\xff.txt"}, 1, {"bad\xEF\xBF\xBD[2J\xEF\xBF\xBD.txt", "No such file"}},
  };
  for (const auto& c : cases) {
    const TRun run = RunOdds(c.args);
    const std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(run.Status, c.status) << what << "\n" << run.Err;
    if (c.printsReport) {
      // A picture that cannot be saved costs nothing else: the report is whole.
      const std::vector<std::string> withoutPicture(c.args.begin() + 2, c.args.end());
      const TRun report = RunOdds(withoutPicture);
      ASSERT_EQ(report.Status, 0) << what << ": " << report.Err;
      EXPECT_EQ(run.Out, report.Out) << what;
    } else {
      EXPECT_TRUE(run.Out.empty()) << what;
    }
    const std::vector<std::string> errLines = Lines(run.Err);
    ASSERT_FALSE(errLines.empty()) << what;
    for (const auto& m : c.mentions) EXPECT_NE(errLines[0].find(m), std::string::npos) << what << ": " << run.Err;
    EXPECT_EQ(errLines[0].find("I/O error"), std::string::npos) << "no internal code: " << run.Err;
    EXPECT_TRUE(IsValidUtf8(run.Err) && IsPlainText(run.Err)) << what << ": " << run.Err;
    if (c.status == 2) {
      EXPECT_NE(run.Err.find("Usage: tallyforge-odds"), std::string::npos) << what;
    } else {
      EXPECT_EQ(errLines.size(), 1u) << what << ": " << run.Err;
    }
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"brackets.txt", "damaged.dat", "devnull.png", "folder.png", "folder.txt",
                                                 "short.dat"}))
      << "nothing is written but the picture asked for";
}

TEST_F(OddsCommandTest, HelpVersionAndTheMissingDefaults) {
  const TRun help = RunOdds({"-h"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Out.rfind("Usage: tallyforge-odds", 0), 0u) << help.Out;
  EXPECT_EQ(help.Out, RunOdds({"--help"}).Out);
  // Text that cannot be written is a failure, told on one line.
  for (const char* option : {"--help", "--version"}) {
    TRunSetting full;
    full.Stdout = "/dev/full";
    const TRun run = RunOdds({option}, full);
    EXPECT_EQ(run.Status, 1) << option;
    EXPECT_EQ(Lines(run.Err).size(), 1u) << option << ": " << run.Err;
    EXPECT_NE(run.Err.find("standard output"), std::string::npos) << run.Err;
  }
  // Neither brackets.txt nor roster.dat here: the message names both.
  const TRun none = RunOdds({});
  EXPECT_EQ(none.Status, 1);
  ASSERT_EQ(Lines(none.Err).size(), 1u) << none.Err;
  EXPECT_NE(none.Err.find("brackets.txt"), std::string::npos) << none.Err;
  EXPECT_NE(none.Err.find("roster.dat"), std::string::npos) << none.Err;
}

TEST_F(OddsCommandTest, CsvHasAHeaderAndOneRowPerTeam) {
  WriteFile("brackets.txt", TextLineup());
  const TRun plain = RunOdds({"--format", "csv"});
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  const auto lines = Lines(plain.Out);
  ASSERT_EQ(lines.size(), 65u);
  EXPECT_EQ(lines[0],
            "slot,region,name,rank,wins,losses,second_round,third_round,regional_final,final_four,final,champion");
  EXPECT_EQ(lines[1].rfind("1,South,Team 1,1,11,1,", 0), 0u) << lines[1];
  EXPECT_EQ(lines[64].rfind("64,Mid West,Team 64,16,14,1,", 0), 0u) << lines[64];

  // The simulation adds its columns; the figures do not depend on the threads.
  const TRun one = RunOdds({"--format=csv", "--simulate", "3000", "--seed", "99", "--threads", "1"});
  const TRun two = RunOdds({"--format=csv", "--simulate", "3000", "--seed", "99", "--threads", "2"});
  ASSERT_EQ(one.Status, 0) << one.Err;
  EXPECT_EQ(one.Out, two.Out);
  const auto simLines = Lines(one.Out);
  ASSERT_EQ(simLines.size(), 65u);
  for (const auto& line : simLines) EXPECT_EQ(Count(line, ','), 5 + 4 * 6) << line;
  EXPECT_TRUE(one.Err.empty()) << "no progress line when standard error is no terminal: " << one.Err;
}

TEST_F(OddsCommandTest, ReadsTheDefaultLineupAndRosters) {
  std::vector<TTeam> roster(64, MakeTeam("Even", 8, 20, 10));
  roster[0] = MakeTeam("Roster One", 1, 30, 1);
  WriteFile("roster.dat", RosterOf(roster));

  const TRun fromRoster = RunOdds({});
  ASSERT_EQ(fromRoster.Status, 0) << fromRoster.Err;
  EXPECT_EQ(Lines(fromRoster.Out)[0].rfind("Likely champion: Roster One (South, slot 1)", 0), 0u) << fromRoster.Out;

  WriteFile("brackets.txt", TextLineup());
  const TRun fromText = RunOdds({"--format", "json"});
  ASSERT_EQ(fromText.Status, 0) << fromText.Err;
  EXPECT_NE(fromText.Out.find("\"lineup\": \"brackets.txt\""), std::string::npos);
  EXPECT_NE(fromText.Out.find("\"name\": \"Team 64\""), std::string::npos);
  EXPECT_EQ(Count(fromText.Out, '{'), 1 + 64);
  EXPECT_EQ(Count(fromText.Out, '{'), Count(fromText.Out, '}'));
}

TEST_F(OddsCommandTest, WithBothDefaultFilesReadsTheOneChangedLastAndSaysWhy) {
  std::vector<TTeam> roster(64, MakeTeam("Even", 8, 20, 10));
  roster[0] = MakeTeam("Roster One", 1, 30, 1);
  WriteFile("roster.dat", RosterOf(roster));
  WriteFile("brackets.txt", TextLineup());
  // Each file's time of last change, in seconds and nanoseconds.
  const auto setTime = [](const char* name, time_t seconds, long nanoseconds) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name, times, 0), 0) << name << ": " << std::strerror(errno);
  };
  const struct {
    long textNanoseconds, rosterNanoseconds;  // both in the same second
    const char* read;                         // what the report starts with
    const char* why;                          // a word of the reason on standard error
  } cases[] = {
      {100, 200, "Likely champion: Roster One (South, slot 1)", "changed after brackets.txt"},
      {200, 100, "Likely champion: Team ", "changed after roster.dat"},
      {100, 100, "Likely champion: Team ", "same time"},  // a tie keeps brackets.txt
  };
  for (const auto& c : cases) {
    setTime("brackets.txt", 1700000000, c.textNanoseconds);
    setTime("roster.dat", 1700000000, c.rosterNanoseconds);
    const TRun run = RunOdds({});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out.rfind(c.read, 0), 0u) << c.why << ": " << run.Out.substr(0, 80);
    ASSERT_EQ(Lines(run.Err).size(), 1u) << run.Err;
    EXPECT_NE(run.Err.find(c.why), std::string::npos) << run.Err;
    const std::string read = std::string(c.read).find("Roster") != std::string::npos ? "roster.dat" : "brackets.txt";
    EXPECT_EQ(run.Err.rfind("tallyforge-odds: reading " + read, 0), 0u) << run.Err;
  }
  // A file named on the command line is read without a word.
  const TRun named = RunOdds({"brackets.txt"});
  EXPECT_TRUE(named.Err.empty()) << named.Err;
}

TEST_F(OddsCommandTest, ChancesReadAsPercentagesWithoutScientificNotation) {
  // Strong and weak teams, so that many chances lie below 0.1% and near 1.
  std::string text;
  for (int n = 1; n <= 64; ++n)
    text += "T" + std::to_string(n) + "," + std::to_string((n - 1) % 16 + 1) + "," +
            std::to_string(n % 16 == 1 ? 39 : 5) + "," + std::to_string(n % 16 == 1 ? 0 : 30) + ",\r\n";
  WriteFile("lineup.txt", text);
  const TRun csv = RunOdds({"--format", "csv", "lineup.txt"});
  ASSERT_EQ(csv.Status, 0) << csv.Err;
  const auto records = CsvRecords(csv.Out);
  ASSERT_EQ(records.size(), 65u);
  for (const int decimals : {1, 2}) {
    // Two decimals when each exact figure has a simulated one beside it.
    std::vector<std::string> args{"lineup.txt"};
    if (decimals == 2) args.insert(args.begin(), {"--simulate", "1000", "--seed", "1"});
    const TRun table = RunOdds(args);
    ASSERT_EQ(table.Status, 0) << table.Err;
    int below = 0, rows = 0;
    for (const auto& line : Lines(table.Out)) {
      std::istringstream words(line);
      std::string word;
      std::vector<std::string> cells;
      while (words >> word) cells.push_back(word);
      // Slot, name (one word here), rank, wins, losses, six chances.
      if (cells.size() != 5 + 6 || cells[0].find_first_not_of("0123456789") != std::string::npos) continue;
      const int slot = std::stoi(cells[0]);
      ++rows;
      for (int round = 0; round < 6; ++round) {
        const std::string& cell = cells[5 + static_cast<std::size_t>(round)];
        const double exact = NumberOf(records[static_cast<std::size_t>(slot)][6 + static_cast<std::size_t>(round)]);
        const std::string what = "slot " + std::to_string(slot) + " round " + std::to_string(round) + ": " + cell;
        ASSERT_FALSE(cell.empty());
        ASSERT_EQ(cell.back(), '%') << what;
        EXPECT_EQ(cell.find_first_of("eE"), std::string::npos) << what;
        const std::string least = decimals == 1 ? "<0.1%" : "<0.01%", most = decimals == 1 ? ">99.9%" : ">99.99%";
        const double step = decimals == 1 ? 0.1 : 0.01;
        if (cell == least) {
          ++below;
          EXPECT_TRUE(exact > 0 && 100 * exact < step) << what;
        } else if (cell == most) {
          EXPECT_TRUE(exact < 1 && 100 * exact > 100 - step) << what;
        } else {
          const double shown = NumberOf(cell.substr(0, cell.size() - 1));
          EXPECT_EQ(cell.size() - cell.find('.') - 2, static_cast<std::size_t>(decimals)) << what;
          EXPECT_LE(std::abs(shown - 100 * exact), step / 2 + 1e-9) << what;
          EXPECT_TRUE(shown != 0 || exact == 0) << what << " shown as 0 but is " << exact;
          EXPECT_TRUE(shown != 100 || exact == 1) << what << " shown as 100 but is " << exact;
        }
      }
    }
    EXPECT_GT(below, 0) << "the lineup has chances below the least figure shown";
    EXPECT_EQ(rows, 64);
  }
}

TEST_F(OddsCommandTest, OutputIsTheSameUnderACommaDecimalLocale) {
  const char* const kCommaLocale = "de_DE.UTF-8";
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const bool available = std::setlocale(LC_ALL, kCommaLocale) != nullptr;
  char sample[16] = "";
  if (available) std::snprintf(sample, sizeof sample, "%.1f", 0.5);
  std::setlocale(LC_ALL, before.c_str());
  if (!available) GTEST_SKIP() << kCommaLocale << " is not installed (test.sh generates it)";
  ASSERT_STREQ(sample, "0,5") << "the locale writes a decimal comma";

  WriteFile("brackets.txt", TextLineup());
  for (const char* format : {"table", "csv", "json"}) {
    std::string outputs[2];
    const char* locales[2] = {"LC_ALL=C", "LC_ALL=de_DE.UTF-8"};
    for (int i = 0; i < 2; ++i) {
      TRunSetting setting;
      setting.Set = {locales[i]};
      const TRun run = RunOdds({"--format", format, "--simulate", "2000", "--seed", "9", "--picture", "odds.png"}, setting);
      ASSERT_EQ(run.Status, 0) << format << " " << locales[i] << ": " << run.Err;
      outputs[i] = run.Out;
    }
    EXPECT_EQ(outputs[1], outputs[0]) << format;
    if (std::string(format) == "table") {
      // Each simulated figure and its standard error stand under their exact
      // figure, and no line ends in a space.
      const auto lines = Lines(outputs[1]);
      int simulated = 0;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].empty() || lines[i].back() != ' ') << "[" << lines[i] << "]";
        if (lines[i].find("simulated") == std::string::npos) continue;
        ASSERT_TRUE(i >= 1 && i + 1 < lines.size());
        EXPECT_EQ(WordEnds(lines[i], 6), WordEnds(lines[i - 1], 6)) << lines[i - 1] << "\n" << lines[i];
        EXPECT_EQ(WordEnds(lines[i + 1], 6), WordEnds(lines[i - 1], 6)) << lines[i - 1] << "\n" << lines[i + 1];
        ++simulated;
      }
      EXPECT_EQ(simulated, 64);
    } else if (std::string(format) == "csv") {
      for (const auto& record : CsvRecords(outputs[1])) EXPECT_EQ(record.size(), 6u + 4 * 6) << record[0];
    } else if (std::string(format) == "json") {
      QJsonParseError error;
      QJsonDocument::fromJson(QByteArray::fromStdString(outputs[1]), &error);
      EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    }
    // A scoring with decimal points is read, and its bracket written, alike.
    for (int i = 0; i < 2; ++i) {
      TRunSetting setting;
      setting.Set = {locales[i]};
      const TRun run = RunOdds({"--bracket", "best", "--scoring", "0.5,1,2.5,4,8,16.25", "--format", format}, setting);
      ASSERT_EQ(run.Status, 0) << format << " " << locales[i] << ": " << run.Err;
      outputs[i] = run.Out;
    }
    EXPECT_EQ(outputs[1], outputs[0]) << format;
    if (std::string(format) != "csv") {
      EXPECT_NE(outputs[0].find("16.25"), std::string::npos) << outputs[0];
    }
  }
}

TEST_F(OddsCommandTest, ASampleLineupSimulationRaisesNoFlag) {
  // At the flag level a fair run flags any of its 384 figures with a chance
  // below 1 in 380; these 20 seeds are simply the first 20.
  for (int seed = 1; seed <= 20; ++seed) {
    const TRun run = RunOdds({"--simulate", "100000", "--seed", std::to_string(seed), "--format", "json",
                              TALLYFORGE_SAMPLE_LINEUP});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const QJsonObject simulation =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.Out)).object()["simulation"].toObject();
    EXPECT_EQ(simulation["tournaments"].toInt(), 100000);
    EXPECT_EQ(simulation["flagged"].toInt(-1), 0) << "seed " << seed;
  }
}

TEST_F(OddsCommandTest, SaysWhatIsOddAboutALineup) {
  // 12 teams, two of them without a name: a warning, and the figures.
  std::string text;
  for (int n = 1; n <= 12; ++n) text += (n % 6 == 0 ? "" : "T" + std::to_string(n)) + ",4,20,5,\r\n";
  WriteFile("short.txt", text);
  const TRun shortLineup = RunOdds({"short.txt"});
  EXPECT_EQ(shortLineup.Status, 0) << shortLineup.Err;
  ASSERT_EQ(Lines(shortLineup.Err).size(), 1u) << shortLineup.Err;
  EXPECT_NE(shortLineup.Err.find("12 of 64 teams"), std::string::npos) << shortLineup.Err;
  EXPECT_NE(shortLineup.Err.find("2 of them"), std::string::npos) << shortLineup.Err;
  // Two lines, then per region a blank line, its name, two header lines and 16 teams.
  EXPECT_EQ(Lines(shortLineup.Out).size(), 2u + 4 * 20);

  // 64 equal teams tie at the top: no one team is named the likely champion.
  std::vector<TTeam> equal(64, MakeTeam("Same", 5, 20, 8));
  equal[9] = MakeTeam("", 5, 20, 8);
  WriteFile("equal.dat", RosterOf(equal));
  const TRun tie = RunOdds({"equal.dat"});
  EXPECT_EQ(tie.Status, 0) << tie.Err;
  EXPECT_EQ(Lines(tie.Out)[0], "Likely champion: none alone; 64 teams tie at 1.6% (slots 1, 2, 3, 4, 5, 6, 7, 8, 9, "
                               "10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, "
                               "31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, "
                               "52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64)");
  EXPECT_NE(tie.Err.find("1 of the 64 teams has no name"), std::string::npos) << tie.Err;
  const QJsonObject json =
      QJsonDocument::fromJson(QByteArray::fromStdString(RunOdds({"--format", "json", "equal.dat"}).Out)).object();
  EXPECT_TRUE(json["likely_champion"].isNull());
  EXPECT_EQ(json["likely_champions"].toArray().size(), 64);
}

TEST_F(OddsCommandTest, NamesAndFileNamesCannotConfuseATerminalOrAParser) {
  std::vector<TTeam> teams(64, MakeTeam("Plain", 8, 20, 10));
  const std::string tricky[] = {"Red\x1b[31m\x07", "A,\"b\"\r\nc", "Caf\xE9\x81"};
  for (int i = 0; i < 3; ++i) teams[i] = MakeTeam(tricky[i], 1 + i, 25, 3);
  const std::string fileName = "line\xffup\x1b.dat";
  WriteFile(fileName, RosterOf(teams));

  const TRun table = RunOdds({fileName});
  ASSERT_EQ(table.Status, 0) << table.Err;
  EXPECT_TRUE(IsValidUtf8(table.Out) && IsPlainText(table.Out)) << table.Out.substr(0, 400);
  EXPECT_NE(table.Out.find("Red\xEF\xBF\xBD[31m\xEF\xBF\xBD"), std::string::npos);
  EXPECT_NE(table.Out.find("line\xEF\xBF\xBDup\xEF\xBF\xBD.dat"), std::string::npos);
  for (const auto& line : Lines(table.Out)) EXPECT_TRUE(line.empty() || line.back() != ' ') << "[" << line << "]";

  // CSV keeps each name whole, quoting the one with a comma, quotes and a line end.
  const TRun csv = RunOdds({"--format", "csv", fileName});
  ASSERT_EQ(csv.Status, 0) << csv.Err;
  const auto records = CsvRecords(csv.Out);
  ASSERT_EQ(records.size(), 65u);
  for (const auto& record : records) EXPECT_EQ(record.size(), 12u) << record[0];
  EXPECT_EQ(records[2][2], "A,\"b\"\r\nc");
  EXPECT_EQ(records[3][2], "Caf\xC3\xA9\xC2\x81");

  // JSON is valid UTF-8 throughout, the file name's bad byte replaced.
  const TRun json = RunOdds({"--format", "json", fileName});
  ASSERT_EQ(json.Status, 0) << json.Err;
  EXPECT_TRUE(IsValidUtf8(json.Out));
  QJsonParseError error;
  const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(json.Out), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  EXPECT_EQ(object["lineup"].toString(), QString::fromUtf8("line\xEF\xBF\xBDup\x1b.dat"));
  EXPECT_EQ(object["teams"].toArray()[0].toObject()["name"].toString(), QString::fromUtf8("Red\x1b[31m\x07"));
}

TEST_F(OddsCommandTest, DrawsAPictureOfTheExpectedSize) {
  WriteFile("brackets.txt", TextLineup());
  const TRun png = RunOdds({"--picture", "odds.png"});
  ASSERT_EQ(png.Status, 0) << png.Err;
  EXPECT_TRUE(png.Err.empty()) << png.Err;
  QImage image(QStringLiteral("odds.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), kChancesPictureWidth);
  EXPECT_EQ(image.height(), kChancesPictureHeight);
  // Not blank: shaded cells and text in many colours, and a good share of ink.
  QSet<QRgb> colours;
  int inked = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) {
      const QRgb pixel = image.pixel(x, y);
      colours.insert(pixel);
      inked += pixel != qRgb(255, 255, 255);
    }
  EXPECT_GT(colours.size(), 50);
  EXPECT_GT(inked, image.width() * image.height() / 4 / 10);

  const TRun svg = RunOdds({"--picture", "odds.SVG"});
  ASSERT_EQ(svg.Status, 0) << svg.Err;
  const std::string text = ReadFile("odds.SVG");
  EXPECT_NE(text.find("<svg"), std::string::npos);
  EXPECT_NE(text.find("viewBox=\"0 0 " + std::to_string(kChancesPictureWidth) + " " +
                      std::to_string(kChancesPictureHeight) + "\""),
            std::string::npos);
  EXPECT_NE(text.find("Team 64"), std::string::npos);
}

TEST_F(OddsCommandTest, APictureLeavesNoToolkitFolderBehind) {
  WriteFile("brackets.txt", TextLineup());
  ::mkdir("tmp", 0700);
  ::mkdir("home", 0700);
  TRunSetting setting;
  setting.Unset = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"};
  setting.Set = {"TMPDIR=" + (Dir / "tmp").string(), "HOME=" + (Dir / "home").string()};
  const TRun run = RunOdds({"--picture", "odds.png"}, setting);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(run.Err.empty()) << run.Err;
  EXPECT_EQ(Entries(), (std::vector<std::string>{"brackets.txt", "home", "odds.png", "tmp"}));
  EXPECT_TRUE(std::filesystem::is_empty("tmp")) << "no runtime-USER folder";
  EXPECT_TRUE(std::filesystem::is_empty("home"));
}

TEST_F(OddsCommandTest, APictureIsReplacedWholeOrNotAtAll) {
  WriteFile("brackets.txt", TextLineup());
  WriteFile("odds.png", "the old picture");
  // Under a file-size limit the picture cannot be saved: with no room at all
  // its first write fails with EFBIG (the program is not killed by SIGXFSZ),
  // and with a little room it stops part-way.
  const struct {
    long long limit;
    std::string mention;
  } limits[] = {{0, std::string("odds.png: ") + std::strerror(EFBIG)}, {4096, "odds.png: "}};
  for (const auto& l : limits) {
    TRunSetting tooSmall;
    tooSmall.FileSizeLimit = l.limit;  // far less than the picture
    tooSmall.Stdout = "/dev/null";     // which the limit does not hold back
    tooSmall.StderrThroughPipe = true;
    const TRun failed = RunOdds({"--picture", "odds.png"}, tooSmall);
    EXPECT_EQ(failed.Signal, 0) << l.limit;
    EXPECT_EQ(failed.Status, 1) << l.limit;
    ASSERT_EQ(Lines(failed.Err).size(), 1u) << failed.Err;
    EXPECT_NE(failed.Err.find(l.mention), std::string::npos) << failed.Err;
    EXPECT_EQ(ReadFile("odds.png"), "the old picture") << l.limit;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"brackets.txt", "odds.png"})) << "no temporary file left";
  }

  // Through a link the file it leads to is replaced; the link stays.
  ::symlink("odds.png", "link.png");
  const TRun linked = RunOdds({"--picture", "link.png"});
  ASSERT_EQ(linked.Status, 0) << linked.Err;
  EXPECT_TRUE(std::filesystem::is_symlink("link.png"));
  EXPECT_FALSE(QImage(QStringLiteral("odds.png")).isNull());
}

TEST_F(OddsCommandTest, APictureShrinksOrElidesWhatDoesNotFit) {
  std::vector<TTeam> teams(64, MakeTeam("Plain", 8, 20, 10));
  teams[0] = MakeTeam("WWWWWWWWWWWWWWWWWW", 1, 2147483600, 1999999999);
  teams[1] = MakeTeam("Wide", 1999999999, 25, 3);
  WriteFile("wide.dat", RosterOf(teams));
  const TRun run = RunOdds({"--picture", "wide.svg", "wide.dat"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string svg = ReadFile("wide.svg");
  const std::string ellipsis = "\xE2\x80\xA6";
  EXPECT_EQ(svg.find("WWWWWWWWWWWWWWWWWW"), std::string::npos) << "the long name is elided";
  EXPECT_NE(svg.find("WWWW"), std::string::npos);
  // Every text that shows part of those numbers shows all of it or ends in
  // an ellipsis: no digits are cut off unseen.
  int elided = 0;
  for (std::size_t at = 0; (at = svg.find('>', at)) != std::string::npos; ++at) {
    const std::string text = svg.substr(at + 1, svg.find('<', at) - at - 1);
    if (text.find("199999") == std::string::npos && text.find("214748") == std::string::npos) continue;
    const bool whole = text == "1999999999" || text == "2147483600-1999999999";
    const bool endsInEllipsis = text.size() >= 3 && text.compare(text.size() - 3, 3, ellipsis) == 0;
    EXPECT_TRUE(whole || endsInEllipsis) << text;
    elided += endsInEllipsis;
  }
  EXPECT_GT(elided, 0);
}

// A bracket to hand in: every pick won the game before it, the games are
// numbered in bracket order, and the picks, their chances, the bracket's
// chance of coming true and its expected points are the engine's for the
// same lineup. Two strong teams carry names a terminal or a parser must not
// take for control, so they are picked and printed.
TEST_F(OddsCommandTest, BracketsAreWholeAndAgreeWithTheEngine) {
  std::vector<TTeam> lineup;
  for (int n = 1; n <= 64; ++n)
    lineup.push_back(MakeTeam("T" + std::to_string(n), (n * 7) % 16 + 1, 5 + (n * 13) % 35, (n * 5) % 20));
  lineup[0] = MakeTeam("Red\x1b[31m\x07", 1, 38, 1);
  lineup[2] = MakeTeam("A,\"b\"\r\nc", 1, 37, 2);
  WriteFile("lineup.dat", RosterOf(lineup));
  for (int slot = 1; slot <= 64; ++slot) Teams[slot] = lineup[slot - 1];
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(strengths));

  const struct {
    std::vector<std::string> args;
    TBracketChooser pick;
    TScoring scoring;
  } cases[] = {
      {{"--bracket", "likely"}, MostLikelyBracket, kDoublingScoring},
      {{"--bracket=best"}, BestPoolBracket, kDoublingScoring},
      {{"--bracket", "best", "--scoring", "0,0,0,0,0,1"}, BestPoolBracket, {0, 0, 0, 0, 0, 1}},
      {{"--scoring=3,2.5,.5,1e1,0,7.", "--bracket", "best"}, BestPoolBracket, {3, 2.5, 0.5, 10, 0, 7}},
      {{"--bracket", "likely", "--scoring", "1,1,1,1,1,1"}, MostLikelyBracket, {1, 1, 1, 1, 1, 1}},
      // Expected points far too long to write with two decimals.
      {{"--bracket", "best", "--scoring", "1e300,1,1,1,1,1"}, BestPoolBracket, {1e300, 1, 1, 1, 1, 1}},
      {{"--bracket", "likely", "--scoring", "1e60,1,1,1,1,1"}, MostLikelyBracket, {1e60, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    const std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "") +
                             (c.args.size() > 3 ? " " + c.args[3] : "");
    const TBracketPicks engine = c.pick(GameRuleChances(strengths), exact, c.scoring, kNoResults);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--format", "csv", "lineup.dat"});
    const TRun csv = RunOdds(args);
    ASSERT_EQ(csv.Status, 0) << what << ": " << csv.Err;
    EXPECT_TRUE(IsValidUtf8(csv.Out) && csv.Out.find('\0') == std::string::npos) << what;
    const auto records = CsvRecords(csv.Out);
    ASSERT_EQ(records.size(), 1u + 63) << what;
    EXPECT_EQ(records[0], (std::vector<std::string>{"round", "game", "slot", "name", "chance"}));

    // winner[round][game], both from 1, from the rows in their order.
    std::vector<std::vector<int>> winner(kRoundCount + 1);
    double points = 0;
    std::size_t row = 1;
    for (int round = 1; round <= kRoundCount; ++round) {
      const int size = 1 << round;  // slots that play for one game of the round
      winner[round].resize(64 / size + 1);
      for (int game = 1; game <= 64 / size; ++game, ++row) {
        const auto& r = records[row];
        ASSERT_EQ(r.size(), 5u) << what << " row " << row;
        EXPECT_EQ(r[0], std::to_string(round)) << what << " row " << row;
        EXPECT_EQ(r[1], std::to_string(game)) << what << " row " << row;
        const int slot = std::stoi(r[2]);
        winner[round][game] = slot;
        EXPECT_TRUE(slot > (game - 1) * size && slot <= game * size) << what << ": slot " << slot << " in game "
                                                                      << game << " of round " << round;
        if (round > 1) {
          EXPECT_EQ(winner[round - 1][(slot - 1) / (size / 2) + 1], slot) << what << " row " << row;
        }
        EXPECT_EQ(slot, PickedSlot(engine, round - 1, game)) << what << " row " << row;
        EXPECT_EQ(r[3], CodePageToUtf8(lineup[slot - 1].Name.View())) << what << " row " << row;
        EXPECT_DOUBLE_EQ(NumberOf(r[4]), exact[slot - 1][round - 1]) << what << " row " << row;
        points += c.scoring[round - 1] * NumberOf(r[4]);
      }
    }

    args.end()[-2] = "json";
    const TRun json = RunOdds(args);
    ASSERT_EQ(json.Status, 0) << what << ": " << json.Err;
    EXPECT_TRUE(IsValidUtf8(json.Out) && json.Out.find('\0') == std::string::npos) << what;
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(json.Out), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << what << ": " << error.errorString().toStdString();
    const QJsonArray picks = object["picks"].toArray();
    ASSERT_EQ(picks.size(), 63) << what;
    for (int i = 0; i < 63; ++i) {
      const QJsonObject pick = picks[i].toObject();
      const auto& r = records[static_cast<std::size_t>(i) + 1];
      EXPECT_EQ(pick["round"].toInt(), std::stoi(r[0])) << what << " pick " << i;
      EXPECT_EQ(pick["game"].toInt(), std::stoi(r[1])) << what << " pick " << i;
      EXPECT_EQ(pick["slot"].toInt(), std::stoi(r[2])) << what << " pick " << i;
      EXPECT_EQ(pick["name"].toString().toStdString(), r[3]) << what << " pick " << i;
      EXPECT_EQ(pick["chance"].toDouble(), NumberOf(r[4])) << what << " pick " << i;
    }
    EXPECT_DOUBLE_EQ(object["probability"].toDouble(), engine.Probability) << what;
    EXPECT_DOUBLE_EQ(object["expected_points"].toDouble(), engine.ExpectedPoints) << what;
    EXPECT_NEAR(object["expected_points"].toDouble(), points, 1e-12 * points) << what;

    args.end()[-2] = "table";
    const TRun table = RunOdds(args);
    ASSERT_EQ(table.Status, 0) << what << ": " << table.Err;
    EXPECT_TRUE(IsValidUtf8(table.Out) && IsPlainText(table.Out)) << what << ": " << table.Out.substr(0, 400);
    const auto lines = Lines(table.Out);
    const auto isGameLine = [](const std::string& line) {
      return line.size() > 4 && std::isdigit(static_cast<unsigned char>(line[3])) && line[4] == ' ';
    };
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isGameLine), 63) << what << ":\n" << table.Out;
    for (const auto& line : lines) EXPECT_TRUE(line.empty() || line.back() != ' ') << "[" << line << "]";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Comes true with chance ", 0), 0u) << what << ": " << lines.back();
    // The expected points read back, to the hundredth they are written with
    // or, when too large for that, whole.
    const std::string pointsLabel = "expected points ";
    const std::size_t from = lines.back().find(pointsLabel) + pointsLabel.size();
    const double tablePoints = NumberOf(lines.back().substr(from, lines.back().find(" (", from) - from));
    EXPECT_NEAR(tablePoints, engine.ExpectedPoints, 0.0051 + 1e-15 * engine.ExpectedPoints) << what << ": "
                                                                                            << lines.back();
  }
}

// The results of a whole first round, taken from the likely bracket's CSV
// (its extra column is ignored), then every report given them.
// The text of a file as pdftotext reads it, or of an SVG's text elements.
std::string TextOfPicture(const std::string& fileName) {
  if (fileName.ends_with(".pdf")) {
    std::string text;
    if (FILE* pipe = ::popen(("pdftotext -enc UTF-8 " + fileName + " - 2>&1").c_str(), "r")) {
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
      EXPECT_EQ(::pclose(pipe), 0) << text;
    }
    return text;
  }
  QFile file(QString::fromStdString(fileName));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName;
  QXmlStreamReader svg(&file);
  std::string text;
  while (!svg.atEnd())
    if (svg.readNext() == QXmlStreamReader::StartElement && svg.name() == QStringLiteral("text"))
      text += svg.readElementText(QXmlStreamReader::IncludeChildElements).toStdString() + "\n";
  return text;
}

// --bracket and --entry with --picture draw the bracket on paper after the
// report: a pick, or an entry marked against results.
TEST_F(OddsCommandTest, DrawsEachBracketOnPaper) {
  const TRun entry = RunOdds({"--bracket", "best", "--format", "csv", TALLYFORGE_SAMPLE_LINEUP});
  ASSERT_EQ(entry.Status, 0) << entry.Err;
  WriteFile("me.csv", entry.Out);
  // The first game lost by the pick, the second won by it.
  const std::vector<std::vector<std::string>> picks = CsvRecords(entry.Out);
  const int firstPick = std::stoi(picks[1][2]), secondPick = std::stoi(picks[2][2]);
  WriteFile("decided.csv", "round,game,slot,name\n1,1," + std::to_string(firstPick == 1 ? 2 : 1) + ",\n1,2," +
                               std::to_string(secondPick) + ",\n");
  const struct {
    std::vector<std::string> Arguments;
    std::string File, Title;
    bool Report;  // printed before the picture
  } cases[] = {
      {{"--bracket", "likely", "--picture", "likely.pdf"}, "likely.pdf", "Most likely bracket: ", true},
      {{"--bracket", "best", "--picture", "best.svg", "--results", "decided.csv"}, "best.svg",
       "Best bracket for a pool: ", true},
      {{"--entry", "me.csv", "--results", "decided.csv", "--picture", "me.pdf", "--paper", "letter"}, "me.pdf",
       "Pool entry \u201Cme\u201D: ", false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.Arguments;
    arguments.push_back(TALLYFORGE_SAMPLE_LINEUP);
    const TRun run = RunOdds(arguments);
    ASSERT_EQ(run.Status, 0) << c.File << ": " << run.Err;
    EXPECT_EQ(run.Out.empty(), !c.Report) << c.File;
    const std::string text = TextOfPicture(c.File);
    EXPECT_NE(text.find(c.Title + TALLYFORGE_SAMPLE_LINEUP), std::string::npos) << c.File << "\n" << text;
    EXPECT_NE(text.find("(16) Tex A&M-CC"), std::string::npos) << c.File;
  }
  // The entry against the results: one pick wrong, one right, told in words.
  const std::string marked = TextOfPicture("me.pdf");
  EXPECT_NE(marked.find("\u2717 ("), std::string::npos);
  EXPECT_NE(marked.find("\u2713 ("), std::string::npos);
  EXPECT_NE(marked.find("2 of 63 games decided: points so far 1, still possible "), std::string::npos) << marked;
  const TRun png = RunOdds({"--bracket", "likely", "--picture", "likely.png", TALLYFORGE_SAMPLE_LINEUP});
  ASSERT_EQ(png.Status, 0) << png.Err;
  EXPECT_EQ(QImage(QStringLiteral("likely.png")).size(), QSize(kSheetWidth, kSheetHeight));
  // An entry that is not whole is refused in one line, and nothing is drawn.
  WriteFile("part.csv", "round,game,slot,name\n1,1,1,\n");
  const TRun part = RunOdds({"--entry", "part.csv", "--picture", "part.pdf", TALLYFORGE_SAMPLE_LINEUP});
  EXPECT_EQ(part.Status, 1);
  EXPECT_EQ(part.Err, "tallyforge-odds: part.csv: round 1 game 2 is not picked: an entry has all 63 games\n");
  EXPECT_FALSE(std::filesystem::exists("part.pdf"));
}

TEST_F(OddsCommandTest, ResultsSoFarAreFollowedOrRefusedWhole) {
  WriteFile("brackets.txt", TextLineup());
  const TRun bracket = RunOdds({"--bracket", "likely", "--format", "csv"});
  ASSERT_EQ(bracket.Status, 0) << bracket.Err;
  const std::vector<std::string> rows = Lines(bracket.Out);
  ASSERT_EQ(rows.size(), 64u);
  std::string firstRound;
  for (std::size_t i = 0; i <= 32; ++i) firstRound += rows[i] + "\n";
  WriteFile("first.csv", firstRound);
  std::vector<int> winners;  // of the first round's games, in order
  for (const auto& record : CsvRecords(firstRound)) if (record[0] == "1") winners.push_back(std::stoi(record[2]));
  ASSERT_EQ(winners.size(), 32u);

  const TRun csv = RunOdds({"--results", "first.csv", "--format", "csv"});
  ASSERT_EQ(csv.Status, 0) << csv.Err;
  const auto records = CsvRecords(csv.Out);
  ASSERT_EQ(records.size(), 65u);
  EXPECT_EQ(records[0].back(), "knocked_out");
  for (int slot = 1; slot <= 64; ++slot) {
    const bool won = winners[static_cast<std::size_t>((slot - 1) / 2)] == slot;
    const auto& r = records[static_cast<std::size_t>(slot)];
    EXPECT_EQ(r[6], won ? "1" : "0") << slot;
    EXPECT_EQ(r.back(), won ? "" : "1") << slot;
    if (!won) {
      EXPECT_EQ(r[11], "0") << slot;
    }
  }
  const TRun table = RunOdds({"--results", "first.csv"});
  ASSERT_EQ(table.Status, 0) << table.Err;
  EXPECT_NE(table.Out.find("32 of 63 games are decided, from first.csv"), std::string::npos) << table.Out;
  const int loser = winners[0] == 1 ? 2 : 1;
  int loserRows = 0;
  for (const auto& line : Lines(table.Out)) {
    if (line.find("  Team " + std::to_string(loser) + " ") == std::string::npos) continue;
    ++loserRows;
    int outs = 0;
    for (auto at = line.find(" out"); at != std::string::npos; at = line.find(" out", at + 1)) ++outs;
    EXPECT_EQ(outs, kRoundCount) << "every round out, not a chance of 0: " << line;
  }
  EXPECT_EQ(loserRows, 1);
  const TRun json = RunOdds({"--results", "first.csv", "--format", "json"});
  ASSERT_EQ(json.Status, 0) << json.Err;
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json.Out)).object();
  EXPECT_EQ(root["results"].toObject()["decided"].toInt(), 32);
  EXPECT_EQ(root["teams"].toArray()[loser - 1].toObject()["knocked_out"].toInt(), 1);
  EXPECT_TRUE(root["teams"].toArray()[winners[0] - 1].toObject()["knocked_out"].isNull());

  // The whole bracket as results: the likely bracket is itself, for certain.
  WriteFile("all.csv", bracket.Out);
  const TRun certain = RunOdds({"--results", "all.csv", "--bracket", "likely", "--format", "json"});
  ASSERT_EQ(certain.Status, 0) << certain.Err;
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(certain.Out)).object()["probability"].toDouble(), 1.0);
  // A simulation plays around the decided games.
  const TRun simulated = RunOdds({"--results", "first.csv", "--simulate", "2000", "--seed", "3", "--format", "csv"});
  ASSERT_EQ(simulated.Status, 0) << simulated.Err;
  EXPECT_EQ(CsvRecords(simulated.Out)[static_cast<std::size_t>(loser)][12], "0") << "a team out is never simulated on";

  // A file that fails a check: its name, line and reason, status 1, nothing printed.
  WriteFile("bad.csv", "round,game,slot,name\n1,1," + std::to_string(loser) + ",\n2,1,5,\n");
  for (const auto& args : {std::vector<std::string>{"--results", "bad.csv"},
                           std::vector<std::string>{"--results=bad.csv", "--bracket", "best"}}) {
    const TRun bad = RunOdds(args);
    EXPECT_EQ(bad.Status, 1);
    EXPECT_TRUE(bad.Out.empty()) << bad.Out;
    EXPECT_EQ(Lines(bad.Err).size(), 1u) << bad.Err;
    EXPECT_NE(bad.Err.find("bad.csv:3: "), std::string::npos) << bad.Err;
  }
  const TRun missing = RunOdds({"--results", "missing.csv"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Err.find("missing.csv: No such file"), std::string::npos) << missing.Err;
}

TEST_F(OddsCommandTest, BadBracketOptionsAreUsageErrors) {
  WriteFile("brackets.txt", TextLineup());
  const std::vector<std::string> badScorings = {
      "",                      "1,2,4,8,16",        "1,2,4,8,16,32,64",     "1,2,4,8,16,-32",
      "1,2,4,8,16,+32",        "-0,2,4,8,16,32",    "1,2,4,8,16,inf",       "nan,2,4,8,16,32",
      "1,2,4,8,16,3 2",    " 1,2,4,8,16,32",       "1,2,4,8,16,32 ",
      "1,2,4,8,16,32,",        "1,,4,8,16,32",      "1;2;4;8;16;32",        "1,2,4,8,16,0x20",
      "1,2,4,8,16,32x",        "1,2,4,8,16,.",      "1,2,4,8,16,1e",        "0,5,1,2,4,8,16",
      "1e308,1e308,0,0,0,0",  // each a number, but a bracket with every pick right scores more than a double holds
  };
  std::vector<std::pair<std::vector<std::string>, std::string>> cases;  // the arguments, and what the message names
  for (const auto& scoring : badScorings) cases.push_back({{"--bracket", "best", "--scoring", scoring}, "--scoring"});
  // Well written, but no double holds them: said so, not taken for a sign.
  const std::pair<std::string, std::string> outOfRange[] = {{"1,2,4,8,16,1e999", "1e999"},
                                                            {"1e-400,1,1,1,1,1", "1e-400"}};
  for (const auto& [scoring, number] : outOfRange)
    cases.push_back({{"--bracket", "best", "--scoring", scoring}, "--scoring: " + number + " is out of the range"});
  cases.push_back({{"--scoring", "1,2,4,8,16,32"}, "--bracket"});
  cases.push_back({{"--bracket", "worst"}, "--bracket"});
  cases.push_back({{"--bracket"}, "--bracket"});
  cases.push_back({{"--bracket", "likely", "--simulate", "10"}, "--simulate"});
  cases.push_back({{"--bracket", "likely", "--picture", "odds.pdf", "--paper", "a5"}, "--paper"});
  cases.push_back({{"--bracket", "best", "--seed", "5"}, "--seed"});
  for (const auto& [args, mention] : cases) {
    const TRun run = RunOdds(args);
    const std::string what = args.size() > 3 ? "--scoring '" + args[3] + "'" : args[0];
    EXPECT_EQ(run.Status, 2) << what << "\n" << run.Out;
    EXPECT_TRUE(run.Out.empty()) << what;
    const std::vector<std::string> errLines = Lines(run.Err);
    ASSERT_FALSE(errLines.empty()) << what;
    EXPECT_NE(errLines[0].find(mention), std::string::npos) << what << ": " << run.Err;
    EXPECT_NE(run.Err.find("Usage: tallyforge-odds"), std::string::npos) << what;
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"brackets.txt"}) << "no picture drawn";
}

TEST_F(OddsCommandTest, TheProgressLineFitsANarrowTerminal) {
  WriteFile("brackets.txt", TextLineup());
  for (const unsigned short columns : {24, 6}) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
    ASSERT_NE(pid, -1) << std::strerror(errno);
    if (pid == 0) {
      // Standard error on the terminal; the report, which Ctrl-C forestalls, nowhere.
      ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
      char simulate[] = "--simulate", count[] = "1000000000", threads[] = "--threads", one[] = "1";
      char* argv[] = {const_cast<char*>(TALLYFORGE_ODDS_PROGRAM), simulate, count, threads, one, nullptr};
      ::execv(TALLYFORGE_ODDS_PROGRAM, argv);
      ::_exit(127);
    }
    // Some updates of the line (one each quarter of a second after the first
    // second), then Ctrl-C, then what is left until the program is gone.
    std::string seen;
    const auto readSome = [&](int milliseconds) {
      pollfd ready{terminal, POLLIN, 0};
      if (::poll(&ready, 1, milliseconds) <= 0) return false;
      char buffer[4096];
      const ssize_t n = ::read(terminal, buffer, sizeof buffer);
      if (n <= 0) return false;  // EIO once the program has ended
      seen.append(buffer, static_cast<std::size_t>(n));
      return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Count(seen, '%') < 4 && std::chrono::steady_clock::now() < deadline) readSome(100);
    ::kill(pid, SIGINT);
    while (readSome(10000)) {
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(terminal);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << seen;

    // Each stretch the cursor writes from the start of a line, with the
    // sequence that blanks the line taken out, fits before the last column.
    for (std::size_t at; (at = seen.find("\033[K")) != std::string::npos;) seen.erase(at, 3);
    int progressLines = 0;
    std::string stretch;
    for (const char c : seen + "\n") {
      if (c != '\r' && c != '\n') {
        stretch += c;
        continue;
      }
      if (stretch.rfind("tallyforge-odds: ", 0) != 0) {  // a message is a line of its own
        EXPECT_LT(stretch.size(), columns) << "[" << stretch << "]";
        progressLines += stretch.find('%') != std::string::npos;
      }
      stretch.clear();
    }
    EXPECT_GE(progressLines, 3) << columns << " columns: " << seen;
  }
}

TEST_F(OddsCommandTest, CtrlCStopsTheSimulationAndEndsTheProgramByTheSignal) {
  WriteFile("brackets.txt", TextLineup());
  const int out = CaptureFile(), err = CaptureFile();
  const pid_t pid = StartOdds({"--simulate", "1000000000", "--threads", "1", "--quiet"}, {}, out, err);
  // Wait until it catches SIGINT (0x2 in the mask SigCgt), that is, while it simulates.
  const auto catchesInterrupt = [pid] {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) & 2u) != 0;
    return false;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!catchesInterrupt() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::kill(pid, SIGINT);
  const TRun run = Finish(pid, out, err);
  EXPECT_EQ(run.Signal, SIGINT) << run.Err;
  EXPECT_TRUE(run.Out.empty());
  EXPECT_NE(run.Err.find("interrupted after"), std::string::npos) << run.Err;
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication application(argc, argv);  // for reading the picture back
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
