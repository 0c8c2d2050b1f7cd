// What the tests of failing saves share on every system: the two savers, what
// a save raised, a snapshot of the working directory, and the table-driven
// run of a save with each of its steps failing in turn.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Errors.h"
#include "files/BracketText.h"
#include "files/FileIo.h"
#include "files/Roster.h"
#include "tests/TempDirTest.h"
#include "tests/TestTeams.h"

namespace save_test {

namespace fs = std::filesystem;

inline const struct {
  const char* file;
  std::function<void(bool&)> save;
} kSavers[] = {
    {"roster.dat", [](bool& ok) { SaveRoster("roster", ok); }},
    {"brackets.txt", [](bool& ok) { SaveBracketText("brackets", ok); }},
};

// What a save raised, and what it reported.
struct TSaveResult {
  int code = 0;  // 0: nothing raised
  bool mayBeDamaged = false;
  std::string message;
  bool ok = false;
};

inline TSaveResult RunSave(const std::function<void(bool&)>& save) {
  TSaveResult result;
  try {
    save(result.ok);
  } catch (const EInOutError& e) {
    result.code = e.ErrorCode;
    result.mayBeDamaged = e.FileMayBeDamaged;
    result.message = e.what();
  }
  return result;
}

inline bool SaysMayBeDamaged(const std::string& message) {
  return message.find("may be damaged") != std::string::npos;
}

inline std::vector<std::string> NamesOf(const std::map<std::string, std::string>& snapshot) {
  std::vector<std::string> names;
  for (const auto& [name, what] : snapshot) names.push_back(name);
  return names;
}

inline void ClearWorkingDirectory() {
  for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
}

// What one failing step leaves.
enum class TOutcome {
  KeepsOld,      // raises; every file as it was, byte for byte, no temporary file
  Saves,         // no failure: the new file is in place
  NewButRaises,  // raises, with the new file in place and nothing else changed
  MayBeDamaged,  // raises saying the file may be damaged; no temporary file
};

// A way a target can be laid out before a save.
struct TSavePath {
  const char* what;
  std::function<void(const std::string&)> make;  // lays out the old state for a target name
  const char* pathStep;                          // a step that only this path takes
};

}  // namespace save_test

class SaveFailureTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (int n = 1; n <= 64; ++n) Teams[n] = MakeTeam("T" + std::to_string(n), (n - 1) % 16 + 1, 20, n % 9);
    save_test::fs::permissions(Dir, save_test::fs::perms::all);  // a child process must get in
  }
  void TearDown() override {
    FailSaveStepForTesting(0);
    FailReadsAfterForTesting(-1);
    TempDirTest::TearDown();
  }

  // Every entry under the working directory: a file's bytes, a link's target,
  // or the kind of anything else.
  static std::map<std::string, std::string> Snapshot() {
    namespace fs = save_test::fs;
    std::map<std::string, std::string> seen;
    for (const auto& e : fs::recursive_directory_iterator(".")) {
      std::string what;
      switch (e.symlink_status().type()) {
        case fs::file_type::regular:
          what = "file " + ReadFile(e.path());
          break;
        case fs::file_type::symlink:
          what = "link to " + Utf8Name(fs::read_symlink(e.path()));
          break;
        default:
          what = "kind " + std::to_string(static_cast<int>(e.symlink_status().type()));
      }
      seen[Utf8Name(e.path())] = what;
    }
    return seen;
  }

  // For each saver and path: a save that succeeds shows the steps that path
  // takes and what it leaves; then each step fails in turn with each error,
  // and what is left must be what `expected` says for the step and error.
  static void CheckEveryFailingStep(
      const std::vector<save_test::TSavePath>& paths, const std::vector<int>& errors,
      const std::function<save_test::TOutcome(const std::string& step, int error, const save_test::TSavePath&)>&
          expected) {
    using namespace save_test;
    for (const auto& saver : kSavers) {
      for (const auto& path : paths) {
        const std::string where = std::string(saver.file) + ", " + path.what;
        ClearWorkingDirectory();
        path.make(saver.file);
        const auto before = Snapshot();
        FailSaveStepForTesting(0);
        ASSERT_TRUE(RunSave(saver.save).ok) << where;
        const auto after = Snapshot();
        const std::vector<std::string> steps = SaveStepNamesForTesting();
        ASSERT_NE(std::find(steps.begin(), steps.end(), path.pathStep), steps.end()) << where;

        for (const int error : errors) {
          for (std::size_t k = 1; k <= steps.size(); ++k) {
            const std::string at = where + ", " + steps[k - 1] + " fails with " + std::to_string(error);
            ClearWorkingDirectory();
            path.make(saver.file);
            FailSaveStepForTesting(static_cast<int>(k), error);
            const TSaveResult result = RunSave(saver.save);
            switch (expected(steps[k - 1], error, path)) {
              case TOutcome::KeepsOld:
                EXPECT_EQ(result.code, error) << at;
                EXPECT_FALSE(result.ok) << at;
                EXPECT_FALSE(result.mayBeDamaged || SaysMayBeDamaged(result.message)) << at;
                EXPECT_EQ(Snapshot(), before) << at;
                break;
              case TOutcome::Saves:
                EXPECT_EQ(result.code, 0) << at << ": " << result.message;
                EXPECT_TRUE(result.ok) << at;
                EXPECT_EQ(Snapshot(), after) << at;
                break;
              case TOutcome::NewButRaises:
                EXPECT_EQ(result.code, error) << at;
                EXPECT_FALSE(result.mayBeDamaged || SaysMayBeDamaged(result.message)) << at;
                EXPECT_EQ(Snapshot(), after) << at;
                break;
              case TOutcome::MayBeDamaged:
                EXPECT_EQ(result.code, error) << at;
                EXPECT_TRUE(result.mayBeDamaged) << at;
                EXPECT_TRUE(SaysMayBeDamaged(result.message)) << at << ": " << result.message;
                EXPECT_EQ(NamesOf(Snapshot()), NamesOf(before)) << at << ": no temporary file";
                break;
            }
          }
        }
      }
    }
  }
};
