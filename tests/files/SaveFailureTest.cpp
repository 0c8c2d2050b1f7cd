// Every way a save can fail, step by step, and the saves that must still
// work: through a symbolic link, in a folder that refuses new files, on file
// systems that cannot sync. Permission cases run in a child process that has
// dropped to an unprivileged user, since permission bits do not stop root.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Errors.h"
#include "files/BracketText.h"
#include "files/FileIo.h"
#include "files/Roster.h"
#include "tests/TempDirTest.h"
#include "tests/TestTeams.h"

namespace {

const struct {
  const char* file;
  std::function<void(bool&)> save;
} kSavers[] = {
    {"roster.dat", [](bool& ok) { SaveRoster("roster", ok); }},
    {"brackets.txt", [](bool& ok) { SaveBracketText("brackets", ok); }},
};

// Runs `action` in a child process as the unprivileged user "nobody"
// (65534) when the tests run as root; its result is the child's exit status.
int RunUnprivileged(const std::function<int()>& action) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(99);
    ::_exit(action());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

class SaveFailureTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (int n = 1; n <= 64; ++n) Teams[n] = MakeTeam("T" + std::to_string(n), (n - 1) % 16 + 1, 20, n % 9);
    std::filesystem::permissions(Dir, std::filesystem::perms::all);  // the child must get in
  }
  void TearDown() override {
    FailSaveStepForTesting(0);
    FailReadsAfterForTesting(-1);
    TempDirTest::TearDown();
  }
};

TEST_F(SaveFailureTest, EveryFailingStepRaisesAndKeepsTheOldFileUntilTheRename) {
  for (const auto& saver : kSavers) {
    // A save over an earlier file that succeeds shows how many steps there
    // are, and what it writes.
    WriteFile(saver.file, "earlier");
    bool ok = false;
    FailSaveStepForTesting(0);
    saver.save(ok);
    const int steps = SaveStepsTakenForTesting();
    const std::string written = ReadFile(saver.file);
    ASSERT_GE(steps, 6) << saver.file;

    std::vector<bool> replaced;
    for (int k = 1; k <= steps; ++k) {
      WriteFile(saver.file, "earlier");
      FailSaveStepForTesting(k);
      ok = true;
      EXPECT_EQ(IoErrorCode([&] { saver.save(ok); }), EIO) << saver.file << " step " << k;
      EXPECT_FALSE(ok);
      EXPECT_EQ(Entries(), std::vector<std::string>{saver.file}) << "no temporary file, step " << k;
      const std::string now = ReadFile(saver.file);
      EXPECT_TRUE(now == "earlier" || now == written) << "step " << k;
      replaced.push_back(now == written);
      std::filesystem::remove(saver.file);
    }
    // The old file stays through the rename; only the directory's open and
    // sync, the last two steps, fail with the new file in place.
    const std::vector<bool> expected = [&] {
      std::vector<bool> v(static_cast<std::size_t>(steps), false);
      v[v.size() - 1] = v[v.size() - 2] = true;
      return v;
    }();
    EXPECT_EQ(replaced, expected) << saver.file;
  }
}

TEST_F(SaveFailureTest, FileSystemsWithoutSyncStillSave) {
  for (const auto& saver : kSavers) {
    WriteFile(saver.file, "earlier");
    bool ok = false;
    FailSaveStepForTesting(0);
    saver.save(ok);
    const int steps = SaveStepsTakenForTesting();
    const std::string written = ReadFile(saver.file);
    for (const int error : {EINVAL, ENOTSUP}) {
      int saved = 0;
      for (int k = 1; k <= steps; ++k) {
        WriteFile(saver.file, "earlier");
        FailSaveStepForTesting(k, error);
        ok = false;
        const int code = IoErrorCode([&] { saver.save(ok); });
        if (code == 0) {
          ++saved;
          EXPECT_TRUE(ok);
          EXPECT_EQ(ReadFile(saver.file), written);
        }
      }
      EXPECT_EQ(saved, 2) << saver.file << ": the file's sync and the directory's sync only";
    }
  }
}

TEST_F(SaveFailureTest, ALinkIsWrittenThroughAndStaysALink) {
  std::filesystem::create_directory("kept");
  WriteFile("kept/real.dat", "earlier");
  std::filesystem::create_symlink("kept/real.dat", "roster.dat");
  std::filesystem::create_symlink("nowhere.txt", "brackets.txt");  // not there yet
  bool ok = false;
  SaveRoster("roster", ok);
  EXPECT_TRUE(ok);
  SaveBracketText("brackets", ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(std::filesystem::is_symlink("roster.dat"));
  EXPECT_TRUE(std::filesystem::is_symlink("brackets.txt"));
  EXPECT_EQ(ReadFile("kept/real.dat").size(), 2048u);
  EXPECT_EQ(ReadFile("nowhere.txt").substr(0, 8), "T1,1,20,");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"brackets.txt", "kept", "nowhere.txt", "roster.dat"}));
  const auto kept = std::filesystem::directory_iterator("kept");
  EXPECT_EQ(std::distance(begin(kept), end(kept)), 1) << "no temporary file beside the target";
}

TEST_F(SaveFailureTest, AReadOnlyFileIsNotReplaced) {
  WriteFile("roster.dat", "earlier");
  std::filesystem::permissions("roster.dat", std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
  const int status = RunUnprivileged([] {
    bool ok = true;
    if (IoErrorCode([&] { SaveRoster("roster", ok); }) != EACCES) return 1;
    LoadLineup(ok);
    return ok ? 2 : 0;  // the roster is opened for reading and writing
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile("roster.dat"), "earlier");
}

TEST_F(SaveFailureTest, AWritableFileInAFolderThatRefusesNewFilesIsWrittenInPlace) {
  std::filesystem::create_directory("locked");
  WriteFile("locked/roster.dat", std::string(5000, 'x'));  // longer than the new file
  std::filesystem::permissions("locked/roster.dat", std::filesystem::perms::all);
  std::filesystem::permissions("locked", std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                             std::filesystem::perms::group_exec |
                                             std::filesystem::perms::others_read |
                                             std::filesystem::perms::others_exec);
  const int status = RunUnprivileged([] {
    if (::chdir("locked") != 0) return 3;
    bool ok = false;
    if (IoErrorCode([&] { SaveRoster("roster", ok); }) != 0) return 1;
    return ok ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile("locked/roster.dat").size(), 2048u);
  const std::vector<std::string> inside = [] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("locked")) names.push_back(e.path().filename());
    return names;
  }();
  EXPECT_EQ(inside, std::vector<std::string>{"roster.dat"});
}

TEST_F(SaveFailureTest, ARosterReadThatFailsPartWayKeepsTheRecordsBeforeIt) {
  bool ok = false;
  SaveRoster("roster", ok);
  ClearTeams();
  Teams[6] = MakeTeam("Untouched", 2, 2, 2);
  FailReadsAfterForTesting(5 * 32 + 7);  // inside the sixth record
  EXPECT_EQ(IoErrorCode([&] { LoadLineup(ok); }), EIO);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Teams[n].Name.View(), "T" + std::to_string(n)) << n;
  EXPECT_EQ(Teams[6].Name.View(), "Untouched");
  EXPECT_EQ(Teams[7].Name.View(), "");
}

}  // namespace
