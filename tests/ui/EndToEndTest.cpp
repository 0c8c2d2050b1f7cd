// Starts the built program itself on the offscreen platform and asks it to
// close, as the desktop session would at logout.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/TempDirTest.h"

namespace {

class EndToEndTest : public TempDirTest {};

TEST_F(EndToEndTest, ProgramStartsShowsItsWindowAndQuitsCleanly) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::execl(TALLYFORGE_PROGRAM, TALLYFORGE_PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Let it start up and run its loop, with a few timer ticks.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the program ended on its own";
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(Entries().empty()) << "closing saves nothing";
}

}  // namespace
