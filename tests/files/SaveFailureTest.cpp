// Every way a save can fail, step by step, on each of its paths (a file
// replaced beside it, through a link into another folder, written in place),
// and the saves that must still work or refuse: links, special files, other
// owners, folders that refuse, crashed saves' leftovers. Permission cases run
// in a child process that has dropped to an unprivileged user, since
// permission bits do not stop root.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/Errors.h"
#include "files/BracketText.h"
#include "files/FileIo.h"
#include "files/Roster.h"
#include "tests/TempDirTest.h"
#include "tests/TestTeams.h"
#include "tests/files/SaveTestSupport.h"

namespace {

using namespace save_test;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// Runs `action` in a child process as the unprivileged user "nobody"
// (65534), with `extraGroup` as its one supplementary group if given, when the
// tests run as root; its result is the child's exit status.
int RunUnprivileged(const std::function<int()>& action, gid_t extraGroup = kNoGroup) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgroups(1, &extraGroup) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0))
      ::_exit(99);
    ::_exit(action());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// Runs `action` in a child process and returns its exit status, or -1 when it
// has not ended after ten seconds: then it is blocked, and is killed.
int RunWithDeadline(const std::function<int()>& action) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(action());
  int status = 0;
  for (int waited = 0; waited < 1000; ++waited) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

// ---- Step by step ------------------------------------------------------------

// Each step of a save, and what its failure leaves: with EIO (a failing
// disk), with EINVAL or ENOTSUP (a file system without that call), and with
// EPERM (the system does not let this user).
const struct {
  const char* step;
  TOutcome onFault, onNoSuchCall, onRefusal;
} kStepOutcomes[] = {
    {"open target", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::KeepsOld},
    {"create temporary", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::Saves},  // then in place
    {"chown temporary", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::Saves},
    {"chmod temporary", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::Saves},
    {"write temporary", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::KeepsOld},
    {"sync temporary", TOutcome::KeepsOld, TOutcome::Saves, TOutcome::KeepsOld},
    {"close temporary", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::KeepsOld},
    {"rename", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::Saves},  // a sticky folder: in place
    {"open folder", TOutcome::Saves, TOutcome::Saves, TOutcome::Saves},
    {"sync folder", TOutcome::NewButRaises, TOutcome::Saves, TOutcome::NewButRaises},
    {"reserve", TOutcome::KeepsOld, TOutcome::Saves, TOutcome::KeepsOld},
    {"write in place", TOutcome::MayBeDamaged, TOutcome::MayBeDamaged, TOutcome::MayBeDamaged},
    {"truncate", TOutcome::MayBeDamaged, TOutcome::MayBeDamaged, TOutcome::MayBeDamaged},
    {"sync in place", TOutcome::MayBeDamaged, TOutcome::Saves, TOutcome::MayBeDamaged},
    {"close in place", TOutcome::MayBeDamaged, TOutcome::MayBeDamaged, TOutcome::MayBeDamaged},
};

TOutcome ExpectedOutcome(const std::string& step, int error) {
  for (const auto& s : kStepOutcomes)
    if (step == s.step) return error == EIO ? s.onFault : error == EPERM ? s.onRefusal : s.onNoSuchCall;
  ADD_FAILURE() << "a step with no expected outcome: " << step;
  return TOutcome::KeepsOld;
}

TEST_F(SaveFailureTest, EveryFailingStepOnEveryPathLeavesWhatItShould) {
  const struct {
    TSavePath path;
    bool needsRoot;
  } paths[] = {
      {{"a file replaced beside it", [](const std::string& f) { WriteFile(f, "earlier"); }, "rename"}, false},
      {{"a link to a file in another folder",
        [](const std::string& f) {
          fs::create_directory("kept");
          WriteFile("kept/real", "earlier");
          fs::create_symlink("kept/real", f);
        },
        "rename"},
       false},
      {{"another user's file, given back to them",
        [](const std::string& f) {
          WriteFile(f, "earlier");
          ASSERT_EQ(::chown(f.c_str(), kNobody, kNoGroup), 0);
        },
        "chown temporary"},
       true},
      {{"a file with a second link, written in place",
        [](const std::string& f) {
          WriteFile(f, "earlier");
          fs::create_hard_link(f, "second name");
        },
        "write in place"},
       false},
  };
  std::vector<TSavePath> taken;
  for (const auto& p : paths)
    if (!p.needsRoot || RunningAsRoot()) taken.push_back(p.path);
  CheckEveryFailingStep(taken, {EIO, EINVAL, ENOTSUP, EPERM},
                        [](const std::string& step, int error, const TSavePath&) { return ExpectedOutcome(step, error); });
}

// ---- What the name leads to ----------------------------------------------------

TEST_F(SaveFailureTest, EachKindOfTargetIsSavedOrRefusedWithNothingChanged) {
  const auto nameMax = static_cast<std::size_t>(::pathconf(".", _PC_NAME_MAX));
  const std::string longest = "kept/" + std::string(nameMax, 'n');
  const struct {
    const char* what;
    std::function<void()> make;      // lays out "roster.dat" and what it leads to
    std::vector<std::string> saved;  // the files that must hold the new roster; none: refused
    bool needsRoot;
  } targets[] = {
      {"a regular file", [] { WriteFile("roster.dat", "earlier"); }, {"./roster.dat"}, false},
      {"a link to one",
       [] {
         WriteFile("real.dat", "earlier");
         fs::create_symlink("real.dat", "roster.dat");
       },
       {"./real.dat"}, false},
      {"a link to a file whose name is as long as a name can be",
       [&] {
         fs::create_directory("kept");
         WriteFile(longest, "earlier");
         fs::create_symlink(longest, "roster.dat");
       },
       {"./" + longest}, false},
      {"a file with a second link",
       [] {
         WriteFile("roster.dat", "earlier");
         fs::create_hard_link("roster.dat", "second.dat");
       },
       {"./roster.dat", "./second.dat"}, false},
      {"a FIFO without a reader", [] { ASSERT_EQ(::mkfifo("roster.dat", 0666), 0); }, {}, false},
      {"a link to a FIFO",
       [] {
         ASSERT_EQ(::mkfifo("fifo", 0666), 0);
         fs::create_symlink("fifo", "roster.dat");
       },
       {}, false},
      {"a character device (the null device)",
       [] { ASSERT_EQ(::mknod("roster.dat", S_IFCHR | 0666, ::makedev(1, 3)), 0); }, {}, true},
      {"a directory", [] { fs::create_directory("roster.dat"); }, {}, false},
  };
  bool ok = false;
  SaveRoster("new", ok);
  const std::string roster = ReadFile("new.dat");
  fs::remove("new.dat");

  for (const auto& target : targets) {
    if (target.needsRoot && !RunningAsRoot()) {
      std::cout << "[   NOTE   ] not root, no device made: " << target.what << "\n";
      continue;
    }
    ClearWorkingDirectory();
    target.make();
    auto expected = Snapshot();
    for (const std::string& name : target.saved) expected[name] = "file " + roster;
    // The child's status: 0 saved, 1 refused as no regular file, 2 anything else.
    const int status = RunWithDeadline([] {
      const TSaveResult result = RunSave([](bool& saved) { SaveRoster("roster", saved); });
      if (result.code == 0 && result.ok) return 0;
      return result.code == EInOutError::kNotARegularFile ? 1 : 2;
    });
    EXPECT_NE(status, -1) << target.what << ": the save blocked";
    EXPECT_EQ(status, target.saved.empty() ? 1 : 0) << target.what;
    EXPECT_EQ(Snapshot(), expected) << target.what;
  }
}

TEST_F(SaveFailureTest, TheRefusalNamesTheFileAndWhatItIs) {
  ASSERT_EQ(::mkfifo("brackets.txt", 0666), 0);
  const TSaveResult result = RunSave([](bool& saved) { SaveBracketText("brackets", saved); });
  EXPECT_EQ(result.code, EInOutError::kNotARegularFile);
  EXPECT_NE(result.message.find("\"brackets.txt\""), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("FIFO"), std::string::npos) << result.message;
  EXPECT_FALSE(SaysMayBeDamaged(result.message));
  EXPECT_FALSE(result.ok);
}

TEST_F(SaveFailureTest, ALinkIsWrittenThroughAndStaysALink) {
  fs::create_directory("kept");
  WriteFile("kept/real.dat", "earlier");
  fs::create_symlink("kept/real.dat", "roster.dat");
  fs::create_symlink("nowhere.txt", "brackets.txt");  // not there yet
  bool ok = false;
  SaveRoster("roster", ok);
  EXPECT_TRUE(ok);
  SaveBracketText("brackets", ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(fs::is_symlink("roster.dat"));
  EXPECT_TRUE(fs::is_symlink("brackets.txt"));
  EXPECT_EQ(ReadFile("kept/real.dat").size(), 2048u);
  EXPECT_EQ(ReadFile("nowhere.txt").substr(0, 8), "T1,1,20,");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"brackets.txt", "kept", "nowhere.txt", "roster.dat"}));
  const auto kept = fs::directory_iterator("kept");
  EXPECT_EQ(std::distance(begin(kept), end(kept)), 1) << "no temporary file beside the target";
}

// ---- Owners and groups ---------------------------------------------------------

TEST_F(SaveFailureTest, TheOwnerGroupAndModeOfTheFileAreKept) {
  // A group that the unprivileged saver is a member of besides its own: made
  // up as root, else one the user running the tests already has.
  gid_t shared = 4242;
  if (!RunningAsRoot()) {
    std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
    groups.resize(static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
    const auto other = std::find_if(groups.begin(), groups.end(), [](gid_t g) { return g != ::getegid(); });
    if (other == groups.end()) GTEST_SKIP() << "the user is a member of no second group";
    shared = *other;
  }
  const uid_t user = RunningAsRoot() ? kNobody : ::geteuid();
  const struct {
    const char* what;
    bool savedByRoot;
    uid_t owner;
    gid_t group;
    mode_t mode;
  } cases[] = {
      {"root saves another user's private file", true, kNobody, kNoGroup, 0600},
      {"a member saves a group-shared file", false, user, shared, 0664},
  };
  for (const auto& c : cases) {
    if (c.savedByRoot && !RunningAsRoot()) continue;
    ClearWorkingDirectory();
    WriteFile("roster.dat", "earlier");
    ASSERT_EQ(::chown("roster.dat", c.owner, c.group), 0) << c.what;
    ASSERT_EQ(::chmod("roster.dat", c.mode), 0) << c.what;
    const auto save = [] {
      bool ok = false;
      SaveRoster("roster", ok);
      return ok ? 0 : 1;
    };
    EXPECT_EQ(c.savedByRoot ? save() : RunUnprivileged(save, shared), 0) << c.what;
    struct stat st {};
    ASSERT_EQ(::stat("roster.dat", &st), 0);
    EXPECT_EQ(st.st_uid, c.owner) << c.what;
    EXPECT_EQ(st.st_gid, c.group) << c.what;
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.what;
    EXPECT_EQ(ReadFile("roster.dat").size(), 2048u) << c.what;
    EXPECT_EQ(Entries(), std::vector<std::string>{"roster.dat"}) << c.what;
    const auto load = [] {
      bool ok = false;
      LoadLineup(ok);
      return ok ? 0 : 1;
    };
    EXPECT_EQ(RunUnprivileged(load, shared), 0) << c.what << ": the owner opens their lineup";
  }
}

// ---- Folders and permissions ---------------------------------------------------

TEST_F(SaveFailureTest, AReadOnlyFileIsNotReplaced) {
  WriteFile("roster.dat", "earlier");
  fs::permissions("roster.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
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
  const std::string earlier(5000, 'x');  // longer than the new file
  const struct {
    const char* what;
    fs::perms folder;
    rlim_t sizeLimit;  // for the child; RLIM_INFINITY: none
    int code;
  } cases[] = {
      {"a folder nobody may add to", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
       RLIM_INFINITY, 0},
      {"the same, with a file-size limit below the new length",
       fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
           fs::perms::others_read | fs::perms::others_exec,
       1000, EFBIG},
      {"a sticky folder, the file another user's", fs::perms::all | fs::perms::sticky_bit, RLIM_INFINITY, 0},
  };
  for (const auto& c : cases) {
    fs::create_directory("folder");
    WriteFile("folder/roster.dat", earlier);
    fs::permissions("folder/roster.dat", fs::perms::all);
    fs::permissions("folder", c.folder);
    const int status = RunUnprivileged([&] {
      const rlimit limit{c.sizeLimit, c.sizeLimit};
      if (c.sizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;
      if (::chdir("folder") != 0) return 3;
      const TSaveResult result = RunSave([](bool& ok) { SaveRoster("roster", ok); });
      if (result.code != c.code || result.mayBeDamaged) return 1;
      return result.ok == (c.code == 0) ? 0 : 2;
    });
    EXPECT_EQ(status, 0) << c.what;
    const std::string now = ReadFile("folder/roster.dat");
    if (c.code == 0)
      EXPECT_EQ(now.size(), 2048u) << c.what;
    else
      EXPECT_EQ(now, earlier) << c.what;
    fs::permissions("folder", fs::perms::all);
    EXPECT_EQ(std::distance(fs::directory_iterator("folder"), fs::directory_iterator()), 1) << c.what;
    fs::remove_all("folder");
  }
}

TEST_F(SaveFailureTest, AFolderThatMayBeWrittenButNotReadStillSaves) {
  fs::create_directory("folder");
  fs::permissions("folder", fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                                fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec);
  const int status = RunUnprivileged([] {
    if (::chdir("folder") != 0) return 3;
    const TSaveResult result = RunSave([](bool& ok) { SaveRoster("roster", ok); });
    return result.code == 0 && result.ok ? 0 : 1;
  });
  fs::permissions("folder", fs::perms::all);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile("folder/roster.dat").size(), 2048u);
}

// ---- Leftovers -------------------------------------------------------------------

TEST_F(SaveFailureTest, ASaveRemovesWhatCrashedSavesOfTheSameFileLeftAndNothingElse) {
  // Children that start a save and end without finishing it, as a crash would.
  const auto crashWhileSaving = [](const char* name) {
    RunWithDeadline([name] {
      TReplacementFile file(name);
      file.Write("new", 3);
      ::_exit(0);  // no destructor, no commit
      return 0;
    });
  };
  const auto entriesBesides = [](const std::vector<std::string>& known) {
    std::vector<std::string> others;
    for (const std::string& name : Entries())
      if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    return others;
  };
  WriteFile("roster.dat", "earlier");
  crashWhileSaving("roster.dat");
  const std::vector<std::string> crashed = entriesBesides({"roster.dat"});
  ASSERT_EQ(crashed.size(), 1u) << "the crashed save's temporary file";
  crashWhileSaving("other.dat");
  const std::vector<std::string> otherTarget = entriesBesides({"roster.dat", crashed[0]});
  ASSERT_EQ(otherTarget.size(), 1u);

  // A save that is still going on in another process, held until released.
  int hold[2], ready[2];
  ASSERT_EQ(::pipe(hold), 0);
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t live = ::fork();
  if (live == 0) {
    TReplacementFile file("roster.dat");
    char c = 0;
    if (::write(ready[1], &c, 1) != 1 || ::read(hold[0], &c, 1) < 0) ::_exit(1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  const std::vector<std::string> inProgress = entriesBesides({"roster.dat", crashed[0], otherTarget[0]});

  bool ok = false;
  SaveRoster("roster", ok);
  EXPECT_TRUE(ok);
  std::vector<std::string> expected{"roster.dat", otherTarget[0]};
  expected.insert(expected.end(), inProgress.begin(), inProgress.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(inProgress.size(), 1u) << "the live save's temporary file";
  EXPECT_EQ(Entries(), expected) << "only the dead save's leftover of roster.dat is gone";

  ASSERT_EQ(::write(hold[1], &c, 1), 1);
  int status = 0;
  ::waitpid(live, &status, 0);
  for (const int fd : {hold[0], hold[1], ready[0], ready[1]}) ::close(fd);
}

// ---- Reads -------------------------------------------------------------------------

TEST_F(SaveFailureTest, ALineupThatIsNoRegularFileIsNotLoadedAndNothingWaits) {
  const struct {
    const char* what;
    std::function<void(const char*)> make;
  } targets[] = {
      {"a FIFO without a writer", [](const char* file) { ASSERT_EQ(::mkfifo(file, 0666), 0); }},
      {"a link to /dev/zero", [](const char* file) { fs::create_symlink("/dev/zero", file); }},
      {"a directory", [](const char* file) { fs::create_directory(file); }},
  };
  const struct {
    const char* file;
    std::function<void(bool&)> load;
  } loads[] = {
      {"roster.dat", [](bool& ok) { LoadLineup(ok); }},
      {"brackets.txt", [](bool& ok) { LoadBracketText(ok); }},
  };
  RoundOf32[1] = MakeTeam("Kept result", 1, 2, 3);
  const TTable<64> teams = Teams;
  for (const auto& load : loads) {
    for (const auto& target : targets) {
      const std::string what = std::string(load.file) + ", " + target.what;
      ClearWorkingDirectory();
      target.make(load.file);
      const auto before = Snapshot();
      // The child's status: 0 not loaded and nothing changed, 1 loaded,
      // 2 raised, 3 the tables changed.
      const int status = RunWithDeadline([&] {
        bool ok = true;
        if (IoErrorCode([&] { load.load(ok); }) != 0) return 2;
        if (ok) return 1;
        for (int k = 1; k <= 64; ++k)
          if (!SameRecord(Teams[k], teams[k])) return 3;
        return RoundOf32[1].Name.View() == "Kept result" ? 0 : 3;
      });
      EXPECT_NE(status, -1) << what << ": the load blocked";
      EXPECT_EQ(status, 0) << what;
      EXPECT_EQ(Snapshot(), before) << what;
    }
  }
}

TEST_F(SaveFailureTest, ARosterReadThatFailsPartWayKeepsTheRecordsBeforeIt) {
  bool ok = false;
  SaveRoster("roster", ok);
  ClearTeams();
  Teams[6] = MakeTeam("Untouched", 2, 2, 2);
  Teams[7] = MakeTeam("Also untouched", 3, 3, 3);
  FailReadsAfterForTesting(5 * 32 + 7);  // inside the sixth record
  EXPECT_EQ(IoErrorCode([&] { LoadLineup(ok); }), EIO);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Teams[n].Name.View(), "T" + std::to_string(n)) << n;
  EXPECT_EQ(Teams[6].Name.View(), "Untouched");
  EXPECT_EQ(Teams[7].Name.View(), "Also untouched") << "the file's seventh record is never reached";
}

}  // namespace
