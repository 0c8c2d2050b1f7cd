// Starts the built program itself on the offscreen platform and asks it to
// close, as the desktop session would at logout.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/TempDirTest.h"

namespace {

class EndToEndTest : public TempDirTest {};

// True when the running process ignores the signal, by the mask of ignored
// signals that Linux shows in /proc/PID/status ("SigIgn:", in hex, bit
// signal - 1).
bool IgnoresSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigIgn:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  ADD_FAILURE() << "no SigIgn line for process " << pid;
  return false;
}

TEST_F(EndToEndTest, ProgramStartsShowsItsWindowAndQuitsCleanly) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::signal(SIGXFSZ, SIG_DFL);  // as a shell starts it; an ignored signal would stay ignored
    ::execl(TALLYFORGE_PROGRAM, TALLYFORGE_PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Let it start up and run its loop, with a few timer ticks.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the program ended on its own";
  // Its saves report a file-size limit instead of being killed by it.
  EXPECT_TRUE(IgnoresSignal(pid, SIGXFSZ));
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(Entries().empty()) << "closing saves nothing";
}

// The text xwininfo prints for every window of a display.
std::string WindowTree(const std::string& display) {
  std::string text;
  const std::string command = "DISPLAY=" + display + " xwininfo -root -tree 2>/dev/null";
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

TEST_F(EndToEndTest, OnAnXServerTheWindowIsMappedWithItsCaption) {
  if (!std::filesystem::exists("/usr/bin/Xvfb") || !std::filesystem::exists("/usr/bin/xwininfo"))
    GTEST_SKIP() << "Xvfb and xwininfo (packages xvfb, x11-utils) are not installed";
  // A virtual X server on a display number it picks and tells through a pipe.
  // -noreset: without it the server resets whenever its last client leaves
  // (each xwininfo poll below is one) and refuses connections meanwhile, so
  // the program's own first connection could fall into a reset.
  int displayPipe[2];
  ASSERT_EQ(::pipe(displayPipe), 0);
  const pid_t server = ::fork();
  ASSERT_GE(server, 0);
  if (server == 0) {
    ::close(displayPipe[0]);
    const std::string fd = std::to_string(displayPipe[1]);
    ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(displayPipe[1]);
  std::string number;
  char c;
  while (::read(displayPipe[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(displayPipe[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  const std::string display = ":" + number;

  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    ::unsetenv("QT_QPA_PLATFORM");
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("LSAN_OPTIONS", "suppressions=" TALLYFORGE_X11_LEAKS, 1);  // read only by sanitizer builds
    ::execl(TALLYFORGE_PROGRAM, TALLYFORGE_PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  bool mapped = false;
  for (int i = 0; i < 200 && !mapped; ++i) {
    mapped = WindowTree(display).find("\"Zalfery' 2014 Oxvelde Tallyforge\"") != std::string::npos;
    if (!mapped) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(mapped) << "no window with the program's caption within 10 s";
  int status = 0;
  ASSERT_EQ(::kill(program, SIGTERM), 0);
  ASSERT_EQ(::waitpid(program, &status, 0), program);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  ::kill(server, SIGTERM);
  ::waitpid(server, &status, 0);
  EXPECT_TRUE(Entries().empty()) << "closing saves nothing";
}

}  // namespace
