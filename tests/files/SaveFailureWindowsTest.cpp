// Every way a save can fail on Windows, step by step, on each of its paths (a
// new file moved into place, a file replaced beside it, one written in
// place), and what a save refuses: a read-only file, devices, folders. The
// failures carry Windows's error codes and the system's words for them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Errors.h"
#include "files/BracketText.h"
#include "files/FileIo.h"
#include "files/Roster.h"
#include "tests/files/SaveTestSupport.h"

namespace {

using namespace save_test;

// ---- Step by step ------------------------------------------------------------

// Each step of a save, and what its failure leaves: with ERROR_IO_DEVICE (a
// failing disk), with ERROR_INVALID_FUNCTION or ERROR_NOT_SUPPORTED (a file
// system without that call), and with ERROR_ACCESS_DENIED (the system does
// not let this user).
const struct {
  const char* step;
  TOutcome onFault, onNoSuchCall, onRefusal;
} kStepOutcomes[] = {
    {"open target", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::KeepsOld},
    {"copy security", TOutcome::KeepsOld, TOutcome::Saves, TOutcome::Saves},  // none there, or in place
    {"create temporary", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::Saves},  // then in place
    {"write temporary", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::KeepsOld},
    {"sync temporary", TOutcome::KeepsOld, TOutcome::Saves, TOutcome::KeepsOld},
    {"close temporary", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::KeepsOld},
    {"replace", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::Saves},  // then in place
    {"move into place", TOutcome::KeepsOld, TOutcome::KeepsOld, TOutcome::KeepsOld},
    {"reserve", TOutcome::KeepsOld, TOutcome::Saves, TOutcome::KeepsOld},
    {"write in place", TOutcome::MayBeDamaged, TOutcome::MayBeDamaged, TOutcome::MayBeDamaged},
    {"truncate", TOutcome::MayBeDamaged, TOutcome::MayBeDamaged, TOutcome::MayBeDamaged},
    {"sync in place", TOutcome::MayBeDamaged, TOutcome::Saves, TOutcome::MayBeDamaged},
    {"close in place", TOutcome::MayBeDamaged, TOutcome::MayBeDamaged, TOutcome::MayBeDamaged},
};

constexpr const char* kNewFile = "a new file, moved into place";

TOutcome ExpectedOutcome(const std::string& step, int error, const TSavePath& path) {
  // With no file to write in place, a refused temporary file is a failure.
  if (step == "create temporary" && error == ERROR_ACCESS_DENIED && path.what == kNewFile) return TOutcome::KeepsOld;
  for (const auto& s : kStepOutcomes)
    if (step == s.step)
      return error == ERROR_IO_DEVICE ? s.onFault : error == ERROR_ACCESS_DENIED ? s.onRefusal : s.onNoSuchCall;
  ADD_FAILURE() << "a step with no expected outcome: " << step;
  return TOutcome::KeepsOld;
}

TEST_F(SaveFailureTest, EveryFailingStepOnEveryPathLeavesWhatItShould) {
  const std::vector<TSavePath> paths = {
      {kNewFile, [](const std::string&) {}, "move into place"},
      {"a file replaced beside it", [](const std::string& f) { WriteFile(f, "earlier"); }, "replace"},
      {"a file with a second link, written in place",
       [](const std::string& f) {
         WriteFile(f, "earlier");
         fs::create_hard_link(f, "second name");
       },
       "write in place"},
  };
  CheckEveryFailingStep(paths, {ERROR_IO_DEVICE, ERROR_INVALID_FUNCTION, ERROR_NOT_SUPPORTED, ERROR_ACCESS_DENIED},
                        ExpectedOutcome);
}

// ---- What a save refuses -------------------------------------------------------

TEST_F(SaveFailureTest, AReadOnlyFileIsRefusedAndKept) {
  for (const auto& saver : kSavers) {
    WriteFile(saver.file, "earlier");
    fs::permissions(saver.file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_NE(::GetFileAttributesW(fs::path(saver.file).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    const TSaveResult result = RunSave(saver.save);
    EXPECT_EQ(result.code, ERROR_ACCESS_DENIED) << saver.file;
    EXPECT_FALSE(result.ok) << saver.file;
    EXPECT_FALSE(result.mayBeDamaged) << saver.file;
    // The system's words for the code, not a number alone.
    EXPECT_NE(result.message.find(SystemErrorText(ERROR_ACCESS_DENIED)), std::string::npos) << result.message;
    EXPECT_EQ(SystemErrorText(ERROR_ACCESS_DENIED).find("system error"), std::string::npos);
    EXPECT_EQ(ReadFile(saver.file), "earlier") << saver.file;
    EXPECT_NE(::GetFileAttributesW(fs::path(saver.file).c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << saver.file;
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"brackets.txt", "roster.dat"})) << "no temporary file";
  bool ok = true;
  LoadLineup(ok);
  EXPECT_FALSE(ok) << "the roster is opened for reading and writing";
  for (const auto& saver : kSavers) fs::permissions(saver.file, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(SaveFailureTest, DevicesAndFoldersAreRefusedWithNothingChanged) {
  const struct {
    const char* name;
    const char* kind;
  } targets[] = {
      {"NUL", "a device"},
      {"COM1", "a device"},  // by its name: opening a port can do something of its own
      {R"(\\.\NUL)", "a device"},
      {"folder", "a directory"},
  };
  fs::create_directory("folder");
  const auto before = Snapshot();
  for (const auto& target : targets) {
    const TSaveResult result = RunSave([&](bool& ok) {
      TReplacementFile file(target.name);
      file.Write("new", 3);
      file.Commit();
      ok = true;
    });
    EXPECT_EQ(result.code, EInOutError::kNotARegularFile) << target.name;
    EXPECT_NE(result.message.find(target.kind), std::string::npos) << result.message;
    EXPECT_FALSE(result.ok) << target.name;
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(SaveFailureTest, ANameThatIsNoUtf8IsRefusedBeforeAnythingIsMade) {
  const TSaveResult result = RunSave([](bool& ok) { SaveRoster("bad \xE9 name", ok); });
  EXPECT_EQ(result.code, ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_TRUE(Entries().empty());
}

// ---- Other processes and long names -------------------------------------------

TEST_F(SaveFailureTest, TheTemporaryFileIsSharedWithNoOne) {
  WriteFile("roster.dat", "earlier");
  int seen = 0, opened = 0;
  WatchSaveStepsForTesting([&](const std::string& step) {
    if (step != "write temporary") return;
    for (const auto& e : fs::directory_iterator(".")) {
      if (e.path().filename().string().find(".tallyforge-") == std::string::npos) continue;
      ++seen;
      const HANDLE other = ::CreateFileW(e.path().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (other != INVALID_HANDLE_VALUE) {
        ++opened;
        ::CloseHandle(other);
      } else {
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
      }
    }
  });
  bool ok = false;
  SaveRoster("roster", ok);
  WatchSaveStepsForTesting({});
  EXPECT_TRUE(ok);
  EXPECT_EQ(seen, 1) << "the save's temporary file, looked at while it is written";
  EXPECT_EQ(opened, 0) << "opened by another while the save had it open";
  EXPECT_EQ(ReadFile("roster.dat").size(), 2048u);
}

TEST_F(SaveFailureTest, AFileWhoseTemporaryNamePassesMaxPathIsSaved) {
  // A folder whose path leaves room for the target's name under MAX_PATH,
  // but not for the longer temporary one.
  std::wstring folder = fs::current_path().wstring();
  folder += L"\\" + std::wstring(MAX_PATH - 30 - folder.size(), L'd');
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring target = folder + L"\\r.dat";
  ASSERT_LT(target.size(), static_cast<std::size_t>(MAX_PATH));
  for (const bool exists : {false, true}) {
    const TSaveResult result = RunSave([&](bool& ok) {
      TReplacementFile file(Utf8Name(target));
      file.Write("new", 3);
      file.Commit();
      ok = true;
    });
    EXPECT_EQ(result.code, 0) << exists << ": " << result.message;
    EXPECT_EQ(ReadFile(target), "new") << exists;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary file";
}

// ---- Leftovers -----------------------------------------------------------------

TEST_F(SaveFailureTest, ASaveRemovesWhatDeadSavesOfTheSameFileLeftAndNothingElse) {
  // The temporary files of a process that no longer runs: this test starts
  // one, waits for its end and names the files after it.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  wchar_t command[] = L"cmd.exe /c exit";
  // Started outside the test's folder, which a process's working directory
  // would keep from being removed.
  ASSERT_TRUE(::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               OldDir.c_str(), &startup, &process));
  ::WaitForSingleObject(process.hProcess, INFINITE);
  const std::string dead = std::to_string(process.dwProcessId);
  const std::string live = std::to_string(::GetCurrentProcessId());
  WriteFile("roster.dat", "earlier");
  const std::vector<std::string> left = {
      ".roster.dat.tallyforge-" + dead + "-0.tmp",  // the dead process's new contents: removed
      ".roster.dat.tallyforge-" + dead + "-1.old",  // its old file, the target there: removed
      ".other.dat.tallyforge-" + dead + "-0.tmp",   // another target's: kept
      ".roster.dat.tallyforge-" + live + "-7.tmp",  // a live process's (this one's): kept
      ".roster.dat.tallyforge-x-0.tmp",             // no process id: kept
  };
  for (const std::string& name : left) WriteFile(name, "left");
  bool ok = false;
  SaveRoster("roster", ok);
  EXPECT_TRUE(ok);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  std::vector<std::string> expected = {left[2], left[3], left[4], "roster.dat"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(), expected);
}

TEST_F(SaveFailureTest, AnOldFileLeftWhileItsTargetIsGoneStays) {
  // The only copy of a lineup whose replacement a crash cut short.
  const std::string old = ".roster.dat.tallyforge-4000000000-0.old";
  WriteFile(old, "the only copy");
  bool ok = false;
  SaveRoster("roster", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ReadFile(old), "the only copy");
}

// ---- Reads -------------------------------------------------------------------------

TEST_F(SaveFailureTest, ALineupThatIsADeviceOrAFolderIsNotLoaded) {
  fs::create_directory("roster.dat");
  fs::create_directory("brackets.txt");
  RoundOf32[1] = MakeTeam("Kept result", 1, 2, 3);
  const TTable<64> teams = Teams;
  const struct {
    const char* what;
    std::function<void(bool&)> load;
  } loads[] = {
      {"NUL.dat", [](bool& ok) { LoadRoster("NUL", ok); }},  // a device by its name, with an extension
      {"COM1.dat", [](bool& ok) { LoadRoster("COM1", ok); }},
      {"a folder roster.dat", [](bool& ok) { LoadRoster("roster", ok); }},
      {"a folder brackets.txt", [](bool& ok) { LoadBracketText(ok); }},
  };
  for (const auto& load : loads) {
    bool ok = true;
    EXPECT_EQ(IoErrorCode([&] { load.load(ok); }), 0) << load.what;
    EXPECT_FALSE(ok) << load.what;
  }
  for (int k = 1; k <= 64; ++k) EXPECT_TRUE(SameRecord(Teams[k], teams[k])) << k;
  EXPECT_EQ(RoundOf32[1].Name.View(), "Kept result");
}

TEST_F(SaveFailureTest, ARosterReadThatFailsPartWayKeepsTheRecordsBeforeIt) {
  bool ok = false;
  SaveRoster("roster", ok);
  ClearTeams();
  Teams[6] = MakeTeam("Untouched", 2, 2, 2);
  FailReadsAfterForTesting(5 * 32 + 7);  // inside the sixth record
  EXPECT_EQ(IoErrorCode([&] { LoadLineup(ok); }), kDeviceFault);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Teams[n].Name.View(), "T" + std::to_string(n)) << n;
  EXPECT_EQ(Teams[6].Name.View(), "Untouched");
}

}  // namespace
