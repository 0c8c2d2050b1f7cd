// Every way a save can fail, step by step, on each of its paths (a file
// replaced beside it, through a link into another folder, written in place),
// and the saves that must still work or refuse: links, special files, other
// owners, folders that refuse, crashed saves' leftovers. Permission cases run
// in a child process that has dropped to an unprivileged user, since
// permission bits do not stop root.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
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

// The IDs are used as bare numbers, so the system needs no account of that name. kNoGroup is also
// the default of RunUnprivileged's `extraGroup`, which leaves such a child with 65534 as both its
// own group and its one supplementary group.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr uid_t kOtherUser = 4243;  // another unprivileged user, who plants links

// Runs `action` in a child process as the unprivileged user "nobody"
// (65534), with `extraGroup` as its one supplementary group if given, when the
// tests run as root; its result is the child's exit status.
int RunUnprivileged(const std::function<int()>& action, gid_t extraGroup = kNoGroup) {
  // The child works on a copy of this process's memory, so `action` may read whatever its captures
  // refer to, but what it assigns is lost. Only the exit status and changes to files come back.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Groups go first and the user ID last, because a process that is no longer root may not
    // change its groups. When the tests do not run as root the whole condition is skipped and the
    // action runs as the current user. `_exit` keeps the child from flushing copied output buffers
    // or running the test program's exit handlers.
    if (::geteuid() == 0 && (::setgroups(1, &extraGroup) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0))
      ::_exit(99);
    ::_exit(action());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status and is reported as 98, and one that could not
  // drop its rights as 99, both apart from the small numbers the actions return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// Runs `action` in a child process and returns its exit status, or -1 when it
// has not ended after ten seconds: then it is blocked, and is killed.
int RunWithDeadline(const std::function<int()>& action) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(action());
  int status = 0;
  // A thousand turns of 10 ms make the ten seconds. WNOHANG makes waitpid return 0 at once while
  // the child still runs, so a child that ends early is reported within about one turn.
  for (int waited = 0; waited < 1000; ++waited) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  // An exit status lies between 0 and 255, so -1 cannot be mistaken for something the action
  // returned. The child has been killed and waited for by now, so it can change no more files.
  return -1;
}

// ---- Step by step ------------------------------------------------------------

// Each step of a save, and what its failure leaves: with EIO (a failing
// disk), with EINVAL or ENOTSUP (a file system without that call), and with
// EPERM (the system does not let this user).
const struct {
  // The name is compared as text with the one the save reports for the step, so the two spellings
  // must agree exactly.
  const char* step;
  TOutcome onFault, onNoSuchCall, onRefusal;
} kStepOutcomes[] = {
    {"open target", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::KeepsOld},
    {"lock target", TOutcome::KeepsOld, TOutcome::Saves, TOutcome::KeepsOld},  // no locks there: unlocked
    {"create temporary", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::Saves},  // then in place
    {"lock temporary", TOutcome::KeepsOld, TOutcome::Saves, TOutcome::KeepsOld},
    {"chown temporary", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::Saves},
    {"chmod temporary", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::Saves},
    {"copy attributes", TOutcome::KeepsOld, TOutcome::Saves, TOutcome::Saves},  // then in place, or none to copy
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

// The first row with the step's name decides. For "rename", EIO gives KeepsOld and EPERM gives
// Saves, while EINVAL passes both comparisons and takes onNoSuchCall, which is KeepsOld. An error
// number added to the test's list lands in that last column too, unless it gets a case of its own
// here.
TOutcome ExpectedOutcome(const std::string& step, int error) {
  for (const auto& s : kStepOutcomes)
    if (step == s.step) return error == EIO ? s.onFault : error == EPERM ? s.onRefusal : s.onNoSuchCall;
  // A step added to the save needs a row in the table. ADD_FAILURE marks the test as failed but
  // does not end it, so a value must still be returned and the remaining steps are still checked.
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
          // Only root may give a file to another user, hence `needsRoot` on this path. ASSERT_EQ
          // returns from the enclosing function, which therefore has to return void, and here it
          // leaves just this lambda.
          ASSERT_EQ(::chown(f.c_str(), kNobody, kNoGroup), 0);
        },
        "chown temporary"},
       true},
      {{"a file with a second link, written in place",
        [](const std::string& f) {
          WriteFile(f, "earlier");
          // Renaming a new file over one name would leave the second name on the old contents.
          // Keeping both names on one file means writing into the file itself, which is how this
          // path reaches the in-place steps.
          fs::create_hard_link(f, "second name");
        },
        "write in place"},
       false},
  };
  std::vector<TSavePath> taken;
  // As root all four paths are taken, otherwise the three that need no change of owner.
  for (const auto& p : paths)
    if (!p.needsRoot || RunningAsRoot()) taken.push_back(p.path);
  // The expectation ignores the path: a step that fails with a given error must leave the same
  // outcome on whichever path it occurs.
  CheckEveryFailingStep(taken, {EIO, EINVAL, ENOTSUP, EPERM},
                        [](const std::string& step, int error, const TSavePath&) { return ExpectedOutcome(step, error); });
}

// ---- What the name leads to ----------------------------------------------------

TEST_F(SaveFailureTest, EachKindOfTargetIsSavedOrRefusedWithNothingChanged) {
  // The limit is asked of the file system that holds the working directory. With a limit of 255,
  // the file in "kept" is named by 255 letters n, so a temporary name made by adding to the
  // target's name cannot fit beside it and the save has to manage without one.
  const auto nameMax = static_cast<std::size_t>(::pathconf(".", _PC_NAME_MAX));
  const std::string longest = "kept/" + std::string(nameMax, 'n');
  const struct {
    const char* what;
    std::function<void()> make;      // lays out "roster.dat" and what it leads to
    // The names must be spelled as Snapshot spells its keys, with the leading "./". Otherwise the
    // assignment below would add an entry that never appears on disk instead of replacing the one
    // that does.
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
  // A save to a name that does not exist yet gives the reference bytes. The children below inherit
  // the same tables through fork, so each successful save must produce exactly this content.
  bool ok = false;
  SaveRoster("new", ok);
  const std::string roster = ReadFile("new.dat");
  fs::remove("new.dat");

  for (const auto& target : targets) {
    // Making a device node takes root. The case is announced and left out, so the other targets
    // are still checked.
    if (target.needsRoot && !RunningAsRoot()) {
      std::cout << "[   NOTE   ] not root, no device made: " << target.what << "\n";
      continue;
    }
    // Entries left from the previous target would otherwise show up in this one's snapshot.
    ClearWorkingDirectory();
    target.make();
    // The snapshot is taken after the layout and before the save. For a refused target the loop
    // over `saved` does nothing, so the folder must stay exactly as it was; for the others only
    // the listed files change, and a leftover temporary file would show as an extra entry.
    auto expected = Snapshot();
    for (const std::string& name : target.saved) expected[name] = "file " + roster;
    // The child's status: 0 saved, 1 refused as no regular file, 2 anything else.
    const int status = RunWithDeadline([] {
      // Opening a FIFO for writing with no reader can wait forever, which is why the save runs
      // under a deadline. No error code together with a false flag, or the reverse, counts as
      // neither saved nor refused and gives 2.
      const TSaveResult result = RunSave([](bool& saved) { SaveRoster("roster", saved); });
      if (result.code == 0 && result.ok) return 0;
      return result.code == EInOutError::kNotARegularFile ? 1 : 2;
    });
    EXPECT_NE(status, -1) << target.what << ": the save blocked";
    // A blocked save fails this check as well, since -1 is neither 0 nor 1; the check before it
    // gives the reason.
    EXPECT_EQ(status, target.saved.empty() ? 1 : 0) << target.what;
    EXPECT_EQ(Snapshot(), expected) << target.what;
  }
}

TEST_F(SaveFailureTest, TheRefusalNamesTheFileAndWhatItIs) {
  ASSERT_EQ(::mkfifo("brackets.txt", 0666), 0);
  // This save runs in the test's own process, because an exit status could not carry the message
  // back.
  const TSaveResult result = RunSave([](bool& saved) { SaveBracketText("brackets", saved); });
  EXPECT_EQ(result.code, EInOutError::kNotARegularFile);
  EXPECT_NE(result.message.find("\"brackets.txt\""), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("FIFO"), std::string::npos) << result.message;
  // The refusal comes before anything is written, so the message must not warn of damage.
  EXPECT_FALSE(SaysMayBeDamaged(result.message));
  EXPECT_FALSE(result.ok);
}

TEST_F(SaveFailureTest, ALinkIsWrittenThroughAndStaysALink) {
  fs::create_directory("kept");
  WriteFile("kept/real.dat", "earlier");
  fs::create_symlink("kept/real.dat", "roster.dat");
  // A link may name a file that does not exist. Saving through it must create nowhere.txt and
  // leave the link itself in place, where a rename onto brackets.txt would have replaced the link
  // by a regular file.
  fs::create_symlink("nowhere.txt", "brackets.txt");  // not there yet
  bool ok = false;
  SaveRoster("roster", ok);
  EXPECT_TRUE(ok);
  SaveBracketText("brackets", ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(fs::is_symlink("roster.dat"));
  EXPECT_TRUE(fs::is_symlink("brackets.txt"));
  // The roster is 64 records of 32 bytes, 2048 in all, whatever the length of the file it
  // replaces.
  EXPECT_EQ(ReadFile("kept/real.dat").size(), 2048u);
  EXPECT_EQ(ReadFile("nowhere.txt").substr(0, 8), "T1,1,20,");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"brackets.txt", "kept", "nowhere.txt", "roster.dat"}));
  // The temporary file belongs in the target's folder, not the link's, so a leftover would be
  // here. The one entry counted is real.dat.
  const auto kept = fs::directory_iterator("kept");
  EXPECT_EQ(std::distance(begin(kept), end(kept)), 1) << "no temporary file beside the target";
}

// ---- Owners and groups ---------------------------------------------------------

TEST_F(SaveFailureTest, TheOwnerGroupAndModeOfTheFileAreKept) {
  // A group that the unprivileged saver is a member of besides its own: made
  // up as root, else one the user running the tests already has.
  gid_t shared = 4242;
  if (!RunningAsRoot()) {
    // A size of 0 makes getgroups return the number of groups without storing them. The second
    // call fills the vector, and its own result sets the final length.
    std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
    groups.resize(static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
    // The saver's effective group is passed over because a new file could get that one without any
    // help from the save, which would prove nothing.
    const auto other = std::find_if(groups.begin(), groups.end(), [](gid_t g) { return g != ::getegid(); });
    if (other == groups.end()) GTEST_SKIP() << "the user is a member of no second group";
    shared = *other;
  }
  // In the second case this user both owns the file and saves it. A replacement file they create
  // would normally get their own group, so the shared group survives only if the save hands the
  // new file over to it, which a member of that group may do.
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
    // Root saves in this very process, with its rights intact. The member saves in a child whose
    // one supplementary group is `shared`; when the tests do not run as root the child simply
    // keeps the user's own groups.
    EXPECT_EQ(c.savedByRoot ? save() : RunUnprivileged(save, shared), 0) << c.what;
    struct stat st {};
    ASSERT_EQ(::stat("roster.dat", &st), 0);
    EXPECT_EQ(st.st_uid, c.owner) << c.what;
    EXPECT_EQ(st.st_gid, c.group) << c.what;
    // The mask drops the file-type bits that st_mode also holds and keeps the permission, set-ID
    // and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.what;
    EXPECT_EQ(ReadFile("roster.dat").size(), 2048u) << c.what;
    EXPECT_EQ(Entries(), std::vector<std::string>{"roster.dat"}) << c.what;
    // Right numbers in stat are one half of the proof; this is the other. A private file left
    // owned by root with mode 0600 would shut out its owner, and this load, run as that owner,
    // would fail.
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
  // Mode 0444 refuses writing even to the file's owner, so the case holds whether the child is
  // "nobody" or the ordinary user who made the file.
  fs::permissions("roster.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const int status = RunUnprivileged([] {
    bool ok = true;
    // Status 1 means the save was not refused with EACCES, 2 that the lineup loaded although its
    // roster cannot be opened for writing. The folder itself would have allowed a rename, so the
    // refusal has to come from the file's own permissions.
    if (IoErrorCode([&] { SaveRoster("roster", ok); }) != EACCES) return 1;
    LoadLineup(ok);
    return ok ? 2 : 0;  // the roster is opened for reading and writing
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile("roster.dat"), "earlier");
}

TEST_F(SaveFailureTest, AWritableFileInAFolderThatRefusesNewFilesIsWrittenInPlace) {
  // With 5000 old bytes and 2048 new ones, a save in place that forgot to cut the file would leave
  // 2952 bytes of x at the end, and the size check below would show it.
  const std::string earlier(5000, 'x');  // longer than the new file
  const struct {
    const char* what;
    fs::perms folder;
    // At a limit of 1000 a plain write of 2048 bytes would stop part way. The old contents must
    // survive whole, so the save has to find this out before it overwrites a byte. Going past the
    // limit also raises SIGXFSZ, which kills a process by default, and a killed child would report
    // 98.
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
    // In the sticky folder "nobody" can create a temporary file but, owning neither the folder nor
    // the target, may not rename over it. The save then has to turn to writing in place and remove
    // the temporary file it already made, which the count of entries below checks.
    fs::create_directory("folder");
    WriteFile("folder/roster.dat", earlier);
    fs::permissions("folder/roster.dat", fs::perms::all);
    // The folder is restricted last: without root, its own maker could not put the file into it
    // afterwards.
    fs::permissions("folder", c.folder);
    const int status = RunUnprivileged([&] {
      // Both the soft and the hard limit are lowered, which cannot be undone without privilege,
      // but only this child is affected. Its change of folder is likewise its own, so the parent
      // goes on using paths that start with "folder/".
      const rlimit limit{c.sizeLimit, c.sizeLimit};
      if (c.sizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;
      if (::chdir("folder") != 0) return 3;
      const TSaveResult result = RunSave([](bool& ok) { SaveRoster("roster", ok); });
      // Status 1 is a wrong error code or a false warning of damage, 2 a flag that disagrees with
      // the code, 3 and 4 a child that could not be set up.
      if (result.code != c.code || result.mayBeDamaged) return 1;
      return result.ok == (c.code == 0) ? 0 : 2;
    });
    EXPECT_EQ(status, 0) << c.what;
    const std::string now = ReadFile("folder/roster.dat");
    if (c.code == 0)
      EXPECT_EQ(now.size(), 2048u) << c.what;
    else
      EXPECT_EQ(now, earlier) << c.what;
    // The rights are given back first, since without root the folder could not be emptied and
    // removed for the next case.
    fs::permissions("folder", fs::perms::all);
    EXPECT_EQ(std::distance(fs::directory_iterator("folder"), fs::directory_iterator()), 1) << c.what;
    fs::remove_all("folder");
  }
}

TEST_F(SaveFailureTest, AFolderThatMayBeWrittenButNotReadStillSaves) {
  fs::create_directory("folder");
  // Mode 0333 lets the saver create and rename files here but not open the folder for reading.
  // Neither a search for leftovers nor a sync of the folder through a descriptor can work, and the
  // save must succeed all the same.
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
      // The temporary file exists from the constructor on: the live save further down writes
      // nothing and still has one.
      TReplacementFile file(name);
      file.Write("new", 3);
      ::_exit(0);  // no destructor, no commit
      // Never reached, but it gives the lambda the int result that std::function<int()> requires.
      return 0;
    });
  };
  // The temporary names contain a process ID and cannot be known beforehand, so each is found by
  // taking the names already known from the listing.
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
  // Both pipes are made before the fork so that parent and child share them. The child reports on
  // `ready` once its temporary file exists, then sleeps in its read of `hold`, keeping the save
  // open while the parent saves the same file.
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
  // Without this wait the listing below could run before the child has made its temporary file.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  const std::vector<std::string> inProgress = entriesBesides({"roster.dat", crashed[0], otherTarget[0]});

  bool ok = false;
  SaveRoster("roster", ok);
  EXPECT_TRUE(ok);
  std::vector<std::string> expected{"roster.dat", otherTarget[0]};
  expected.insert(expected.end(), inProgress.begin(), inProgress.end());
  // The list is compared with Entries element by element, so it has to be in the same sorted
  // order. crashed[0] is left out of it and must therefore be gone.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(inProgress.size(), 1u) << "the live save's temporary file";
  EXPECT_EQ(Entries(), expected) << "only the dead save's leftover of roster.dat is gone";

  ASSERT_EQ(::write(hold[1], &c, 1), 1);
  int status = 0;
  ::waitpid(live, &status, 0);
  for (const int fd : {hold[0], hold[1], ready[0], ready[1]}) ::close(fd);
}

// ---- Other users and other processes -------------------------------------------

// A save through TReplacementFile itself: the error code it raised, 0 when it
// saved.
int SaveContents(const std::string& name, const std::string& contents) {
  // An error may come from the constructor, from Write or from Commit. The object is destroyed
  // before the handler runs, so its own cleanup is finished when the code is returned.
  try {
    TReplacementFile file(name);
    file.Write(contents.data(), contents.size());
    file.Commit();
    return 0;
  } catch (const EInOutError& e) {
    return e.ErrorCode;
  }
}

// An extended attribute's value; empty when it has none.
std::string AttributeOf(const char* file, const char* name) {
  std::string value(4096, '\0');
  const ssize_t n = ::getxattr(file, name, value.data(), value.size());
  // A value longer than the 4096-byte buffer makes getxattr fail too and so also reads as empty.
  value.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return value;
}

// An access list in the kernel's form of system.posix_acl_access: the owner
// may read and write, user `reader` and the owning group may read, others
// nothing (mode 0640).
std::string AccessListLettingRead(uid_t reader) {
  std::string acl;
  // Bytes go out lowest first whatever the machine's own order: 4243 is 0x1093 and is put in four
  // bytes as 93 10 00 00.
  const auto put = [&acl](std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) acl += static_cast<char>((value >> (8 * k)) & 0xFF);
  };
  const std::uint32_t none = 0xFFFFFFFF;
  put(2, 4);  // the form's version
  // Each entry is a tag, the permission bits (6 read and write, 4 read) and an ID, 8 bytes
  // together, which makes 44 with the leading version. The kernel wants the entries in this order,
  // and a mask as soon as a user is named. Entries that name nobody carry `none` as their ID.
  const std::uint32_t entries[][3] = {{0x01, 6, none},   {0x02, 4, reader}, {0x04, 4, none},
                                      {0x10, 4, none},   {0x20, 0, none}};  // owner, user, group, mask, others
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return acl;
}

ino_t InodeOf(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 ? st.st_ino : 0;
}

mode_t ModeOf(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void GiveTo(const std::string& name, uid_t user, mode_t mode) {
  // lchown changes a link itself, not what it leads to. chmod does follow links, so it is skipped
  // for them; otherwise the mode 0 that callers pass with a link would land on the target.
  ASSERT_EQ(::lchown(name.c_str(), user, kNoGroup), 0) << name;
  if (!fs::is_symlink(name)) {
    ASSERT_EQ(::chmod(name.c_str(), mode), 0) << name;
  }
}

// The modes of the temporary files in the working directory, as a watcher of
// the steps sees them.
std::vector<mode_t> TempFileModes() {
  std::vector<mode_t> modes;
  // The match is on the middle of the name, so it finds the temporary files of any target and any
  // process. One that disappears between the listing and the stat is reported with mode 0.
  for (const auto& e : fs::directory_iterator("."))
    if (e.path().filename().string().find(".tallyforge-") != std::string::npos) modes.push_back(ModeOf(e.path()));
  return modes;
}

// Runs `action` in a child that stays root; its exit status.
int RunAsRoot(const std::function<int()>& action) {
  // Mounts, namespaces and the step watcher that an action sets up stay in the child and cannot
  // reach the later cases.
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(action());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// A child's status for a case this system cannot run.
constexpr int kCannotRunHere = 77;

TEST_F(SaveFailureTest, SavesHoldAgainstOtherUsersAndOtherProcesses) {
  if (!RunningAsRoot()) GTEST_SKIP() << "these cases make other users' files, mounts and namespaces: root only";
  bool ok = false;
  SaveRoster("new", ok);
  const std::string roster = ReadFile("new.dat");
  ASSERT_EQ(roster.size(), 2048u);
  fs::remove("new.dat");
  const auto savesRoster = [] {
    const TSaveResult result = RunSave([](bool& saved) { SaveRoster("roster", saved); });
    return result.code == 0 && result.ok ? 0 : 1;
  };
  // What the cases share: a long path's folder, the access list, the inode
  // of the file before, a reason a case cannot run here.
  std::string longFolder;
  // `make` and `check` run in this process and pass values to each other through these variables.
  // `save` runs in a child, which can read what `make` stored but whose own assignments never come
  // back.
  std::string acl;
  ino_t before = 0;

  const struct {
    const char* what;
    std::function<std::string()> make;  // lays out the files as root; a reason the case cannot run, or ""
    bool asRoot;                         // else the save runs as "nobody"
    std::function<int()> save;           // in the child: 0 when the save did what it should
    std::function<void(const std::string&)> check;
  } cases[] = {
      {"another user's link planted in a sticky folder is refused",
       [] {
         fs::create_directory("pub");
         fs::permissions("pub", fs::perms::all | fs::perms::sticky_bit);
         WriteFile("victim.dat", "victim");
         // The saver owns the victim and may write to it, so the permission bits would let the
         // save through. What has to stop it is that the link in a sticky folder belongs to
         // neither the saver nor the folder's owner.
         GiveTo("victim.dat", kNobody, 0600);
         fs::create_symlink("../victim.dat", "pub/roster.dat");
         GiveTo("pub/roster.dat", kOtherUser, 0);
         return std::string();
       },
       false,
       [] {
         if (::chdir("pub") != 0) return 3;
         const TSaveResult result = RunSave([](bool& saved) { SaveRoster("roster", saved); });
         // The message must hold the system's own text for EACCES, not just the number in the
         // code.
         const bool systemWords = result.message.find(SystemErrorText(EACCES)) != std::string::npos;
         return result.code == EACCES && systemWords && !result.ok ? 0 : 1;
       },
       [&](const std::string& what) {
         EXPECT_EQ(ReadFile("victim.dat"), "victim") << what;
         EXPECT_TRUE(fs::is_symlink("pub/roster.dat")) << what;
         EXPECT_EQ(std::distance(fs::directory_iterator("pub"), fs::directory_iterator()), 1) << what;
       }},
      {"the same at a folder on the way",
       [] {
         fs::create_directory("pub");
         fs::permissions("pub", fs::perms::all | fs::perms::sticky_bit);
         fs::create_directory("home");
         GiveTo("home", kNobody, 0700);
         WriteFile("home/roster.dat", "victim");
         GiveTo("home/roster.dat", kNobody, 0600);
         // A relative link is resolved from the folder that holds it, so from pub this leads to
         // home. The planted link is now in the middle of the path and the last name is a regular
         // file, so looking at the last name alone would miss it.
         fs::create_symlink("../home", "pub/folder");
         GiveTo("pub/folder", kOtherUser, 0);
         return std::string();
       },
       false, [] { return SaveContents("pub/folder/roster.dat", "new") == EACCES ? 0 : 1; },
       [&](const std::string& what) {
         EXPECT_EQ(ReadFile("home/roster.dat"), "victim") << what;
         EXPECT_EQ(std::distance(fs::directory_iterator("home"), fs::directory_iterator()), 1) << what;
       }},
      {"the saver's own link in a sticky folder is followed",
       [] {
         fs::create_directory("pub");
         fs::permissions("pub", fs::perms::all | fs::perms::sticky_bit);
         WriteFile("victim.dat", "earlier");
         GiveTo("victim.dat", kNobody, 0600);
         fs::create_symlink("../victim.dat", "pub/roster.dat");
         // The layout matches the first case except for this owner, which shows that the refusal
         // depends on whose link it is and not on the sticky folder alone.
         GiveTo("pub/roster.dat", kNobody, 0);
         return std::string();
       },
       false,
       [&] { return ::chdir("pub") == 0 ? savesRoster() : 3; },
       [&](const std::string& what) {
         EXPECT_EQ(ReadFile("victim.dat"), roster) << what;
         EXPECT_TRUE(fs::is_symlink("pub/roster.dat")) << what;
       }},
      {"an access list and a user.* attribute are kept",
       [&] {
         WriteFile("roster.dat", "earlier");
         GiveTo("roster.dat", kNobody, 0640);
         if (::setxattr("roster.dat", "user.note", "kept", 4, 0) != 0)
           return "no user.* attributes on this file system: " + SystemErrorText(errno);
         const std::string list = AccessListLettingRead(kOtherUser);
         if (::setxattr("roster.dat", "system.posix_acl_access", list.data(), list.size(), 0) != 0)
           return "no access lists on this file system: " + SystemErrorText(errno);
         // The list is read back instead of kept as it was built, so the later comparison is
         // between two values that both came from the kernel.
         acl = AttributeOf("roster.dat", "system.posix_acl_access");
         before = InodeOf("roster.dat");
         return std::string();
       },
       false, savesRoster,
       [&](const std::string& what) {
         EXPECT_EQ(ReadFile("roster.dat"), roster) << what;
         // The old file still exists while its replacement is made, so the two cannot share an
         // inode number. An equal number would mean the file was written in place, where the
         // attributes would survive without any copying.
         EXPECT_NE(InodeOf("roster.dat"), before) << what << ": replaced beside it, not written in place";
         EXPECT_EQ(AttributeOf("roster.dat", "user.note"), "kept") << what;
         EXPECT_EQ(AttributeOf("roster.dat", "system.posix_acl_access"), acl) << what;
         EXPECT_EQ(ModeOf("roster.dat"), 0640u) << what;
         EXPECT_EQ(Entries(), std::vector<std::string>{"roster.dat"}) << what;
       }},
      {"the temporary file is never readable by others, whatever the umask",
       [] {
         WriteFile("roster.dat", "earlier");
         GiveTo("roster.dat", kNobody, 0600);
         return std::string();
       },
       false,
       [&] {
         ::umask(0);
         // With the umask at 0 nothing narrows the mode a file is created with, so too wide a mode
         // shows. Any bit within 077 counts: 0600 gives 0, 0640 gives 040. `seen` keeps the case
         // from passing when no temporary file was there to look at.
         bool seen = false, open = false;
         WatchSaveStepsForTesting([&](const std::string&) {
           for (const mode_t mode : TempFileModes()) {
             seen = true;
             open = open || (mode & 077) != 0;
           }
         });
         const int status = savesRoster();
         // The watcher holds references to this lambda's variables, so it is removed before they
         // go out of scope.
         WatchSaveStepsForTesting({});
         return status == 0 && seen && !open ? 0 : 1;
       },
       [&](const std::string& what) {
         EXPECT_EQ(ReadFile("roster.dat"), roster) << what;
         EXPECT_EQ(ModeOf("roster.dat"), 0600u) << what;
       }},
      {"a new file's temporary file is the saver's alone until it is whole",
       [] { return std::string(); }, false,
       [&] {
         ::umask(0);
         // `whole` proves that the save went through a temporary file and reached its sync. Until
         // the contents are written the mode must be exactly 0600; only the finished file may have
         // 0666, which is what a umask of 0 leaves.
         bool whole = false, open = false;
         WatchSaveStepsForTesting([&](const std::string& step) {
           if (step == "write temporary")
             for (const mode_t mode : TempFileModes()) open = open || mode != 0600;
           whole = whole || step == "sync temporary";
         });
         const int status = savesRoster();
         WatchSaveStepsForTesting({});
         return status == 0 && whole && !open ? 0 : 1;
       },
       [&](const std::string& what) {
         EXPECT_EQ(ReadFile("roster.dat"), roster) << what;
         EXPECT_EQ(ModeOf("roster.dat"), 0666u) << what << ": the mode the umask gives a new file";
       }},
      {"two saves in place at once leave one of the two whole files",
       [] {
         WriteFile("roster.dat", "earlier");
         GiveTo("roster.dat", kNobody, 0644);
         fs::create_hard_link("roster.dat", "second name");
         return std::string();
       },
       false,
       [] {
         // The first save stops between its write and its truncation, where
         // the second would run into it unless it waits for the lock.
         int paused[2];
         if (::pipe(paused) != 0) return 3;
         const pid_t first = ::fork();
         if (first == 0) {
           // The watcher is set after the fork and so pauses the first save only; the second runs
           // at full speed in the parent.
           WatchSaveStepsForTesting([&](const std::string& step) {
             if (step != "truncate") return;
             char c = 0;
             if (::write(paused[1], &c, 1) != 1) ::_exit(4);
             std::this_thread::sleep_for(std::chrono::milliseconds(300));
           });
           ::_exit(SaveContents("roster.dat", std::string(1000, 'a')) == 0 ? 0 : 1);
         }
         char c = 0;
         if (::read(paused[0], &c, 1) != 1) return 5;
         // The lengths make a mix visible. Without the lock, 3000 bytes of b would go in during
         // the pause and the first save would then cut the file to its own 1000, leaving 1000
         // bytes of b, which equals neither save's contents.
         const int second = SaveContents("roster.dat", std::string(3000, 'b'));
         int status = 0;
         ::waitpid(first, &status, 0);
         return second == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
       },
       [](const std::string& what) {
         const std::string now = ReadFile("roster.dat");
         EXPECT_TRUE(now == std::string(1000, 'a') || now == std::string(3000, 'b'))
             << what << ": " << now.size() << " bytes, starting " << now.substr(0, 1);
         EXPECT_EQ(Entries(), (std::vector<std::string>{"roster.dat", "second name"})) << what;
       }},
      {"a file another save keeps locked is refused after a short wait",
       [] {
         WriteFile("roster.dat", "earlier");
         GiveTo("roster.dat", kNobody, 0644);
         return std::string();
       },
       false,
       [] {
         // A flock lock belongs to the open file, not to the process, so the save's own open of
         // the same file conflicts with this one and no second process is needed. A descriptor
         // opened for reading is enough for an exclusive lock.
         const int held = ::open("roster.dat", O_RDONLY | O_CLOEXEC);
         if (held < 0 || ::flock(held, LOCK_EX) != 0) return 3;
         const TSaveResult result = RunSave([](bool& saved) { SaveRoster("roster", saved); });
         ::close(held);
         const bool says = result.message.find("another program is saving") != std::string::npos;
         return result.code == EInOutError::kFileBusy && says && !result.ok ? 0 : 1;
       },
       [](const std::string& what) {
         EXPECT_EQ(ReadFile("roster.dat"), "earlier") << what;
         EXPECT_EQ(Entries(), std::vector<std::string>{"roster.dat"}) << what;
       }},
      {"a file mounted onto the name is written in place",
       [] {
         WriteFile("mounted.dat", "earlier");
         WriteFile("roster.dat", "under the mount");
         return std::string();
       },
       true,
       [&] {
         // A mount of this child's own, gone with it.
         if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             ::mount("mounted.dat", "roster.dat", nullptr, MS_BIND, nullptr) != 0)
           return kCannotRunHere;
         // A name that is a mount point cannot be replaced by a rename in this namespace, so the
         // contents must go through the mount into mounted.dat. Making the mounts private first
         // keeps the bind mount from spreading to the parent, which is why the check still finds
         // the old text under roster.dat.
         return savesRoster();
       },
       [&](const std::string& what) {
         EXPECT_EQ(ReadFile("mounted.dat"), roster) << what;
         EXPECT_EQ(ReadFile("roster.dat"), "under the mount") << what;
         EXPECT_EQ(Entries(), (std::vector<std::string>{"mounted.dat", "roster.dat"})) << what;
       }},
      {"a target whose temporary name would be too long is written in place",
       [&] {
         // A folder whose path leaves room for the target's name, not for
         // the longer temporary one.
         longFolder = fs::current_path().string();
         // With PATH_MAX at 4096 the folder gets 4082 characters and the target's path 4088, which
         // fits. The temporary name adds at least 26 characters to the folder's path, giving 4108,
         // which does not.
         const std::size_t length = PATH_MAX - 8 - std::string("/r.dat").size();
         while (longFolder.size() < length) {
           // Each turn adds a slash and up to 200 letters. When just one character is missing it
           // still adds "/d" and ends one over, at 4083, which the 8 spare characters absorb.
           const std::size_t room = length - longFolder.size();
           longFolder += "/" + std::string(room > 1 ? std::min<std::size_t>(200, room - 1) : 1, 'd');
         }
         fs::create_directories(longFolder);
         // The saver owns the folder and may create files in it, so the length of the name is the
         // one thing that stands in the way of a temporary file.
         GiveTo(longFolder, kNobody, 0755);
         WriteFile(longFolder + "/r.dat", "earlier");
         GiveTo(longFolder + "/r.dat", kNobody, 0644);
         fs::create_symlink(longFolder + "/r.dat", "roster.dat");
         return std::string();
       },
       false, savesRoster,
       [&](const std::string& what) {
         EXPECT_EQ(ReadFile(longFolder + "/r.dat"), roster) << what;
         EXPECT_TRUE(fs::is_symlink("roster.dat")) << what;
         EXPECT_EQ(std::distance(fs::directory_iterator(longFolder), fs::directory_iterator()), 1) << what;
       }},
      {"a live save's temporary file in another process-ID namespace is kept",
       [] {
         WriteFile("roster.dat", "earlier");
         return std::string();
       },
       true,
       [&] {
         // A process id free here: the live save has it in its namespace,
         // so that no process of that id is seen from this one.
         pid_t free = 30000;
         while (free > 300 && (::kill(free, 0) == 0 || errno != ESRCH)) --free;
         int ready[2], hold[2];
         // unshare with CLONE_NEWPID leaves this process where it is; the next child becomes
         // process 1 of the new namespace, and that child's children get their IDs there.
         if (::pipe(ready) != 0 || ::pipe(hold) != 0 || ::unshare(CLONE_NEWPID) != 0) return kCannotRunHere;
         const pid_t init = ::fork();
         if (init == 0) {
           char c = 's';
           // The kernel hands out the ID after the one written here, so 29999 makes the next fork
           // 30000. The temporary stream is closed at the end of the statement, before the fork.
           // If the write had no effect, the saver reports 's' and the case is noted as not run.
           std::ofstream("/proc/sys/kernel/ns_last_pid") << free - 1;
           const pid_t saver = ::fork();
           if (saver == 0) {
             TReplacementFile file("roster.dat");
             c = ::getpid() == free ? 'r' : 's';
             if (::write(ready[1], &c, 1) != 1 || ::read(hold[0], &c, 1) < 0) ::_exit(1);
             ::_exit(0);  // no commit: its temporary file stays
           }
           int status = 0;
           ::waitpid(saver, &status, 0);
           ::_exit(0);
         }
         char c = 0;
         // Killing process 1 of a namespace ends every process in it, so the saver goes with it.
         if (::read(ready[0], &c, 1) != 1 || c != 'r') {
           ::kill(init, SIGKILL);
           return kCannotRunHere;
         }
         // The name carries the ID the saver has in its own namespace. Seen from here no such
         // process exists, so a save that judged by the ID alone would take this file for a
         // leftover and delete it.
         const std::string live = ".roster.dat.tallyforge-" + std::to_string(free) + "-0.tmp";
         const int saved = savesRoster();
         const bool kept = fs::exists(live);
         // The saver is released only after the other save has ended, so that its own save was
         // open the whole time.
         if (::write(hold[1], &c, 1) != 1) return 4;
         ::waitpid(init, nullptr, 0);
         return saved == 0 && kept ? 0 : 1;
       },
       [&](const std::string& what) { EXPECT_EQ(ReadFile("roster.dat"), roster) << what; }},
  };
  int ran = 0;
  for (const auto& c : cases) {
    ClearWorkingDirectory();
    const std::string cannot = c.make();
    // A failed assertion in GiveTo ends only that function, so the test has to stop here itself
    // instead of judging a save on a half-made layout.
    if (HasFatalFailure()) return;
    int status = kCannotRunHere;
    if (cannot.empty()) status = c.asRoot ? RunAsRoot(c.save) : RunUnprivileged(c.save);
    // A case can turn out impossible in two ways: `make` returns a reason, or the child exits with
    // kCannotRunHere. Both are printed and neither counts as a failure or as run.
    if (status == kCannotRunHere) {
      std::cout << "[   NOTE   ] not run here: " << c.what << (cannot.empty() ? "" : ": " + cannot) << "\n";
      continue;
    }
    ++ran;
    EXPECT_EQ(status, 0) << c.what;
    c.check(c.what);
  }
  if (ran == 0) GTEST_SKIP() << "no case could run on this system";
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
  // The marked result and the copy of the teams are what a refused load must leave alone. The
  // children inherit both and compare inside their own process, since a change there would not be
  // visible here.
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
        // The flag starts as true, so a load that returns without touching it is counted as having
        // loaded.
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
  // Emptying the table first means the names checked below can only have come from the file.
  ClearTeams();
  Teams[6] = MakeTeam("Untouched", 2, 2, 2);
  Teams[7] = MakeTeam("Also untouched", 3, 3, 3);
  // That is 167 bytes: five whole records make 160, and 7 more belong to the sixth. Records 1 to 5
  // must be taken over, and the half-read sixth must not reach the table.
  FailReadsAfterForTesting(5 * 32 + 7);  // inside the sixth record
  EXPECT_EQ(IoErrorCode([&] { LoadLineup(ok); }), EIO);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Teams[n].Name.View(), "T" + std::to_string(n)) << n;
  EXPECT_EQ(Teams[6].Name.View(), "Untouched");
  EXPECT_EQ(Teams[7].Name.View(), "Also untouched") << "the file's seventh record is never reached";
}

}  // namespace
