// Names outside ASCII: the program holds file names as UTF-8 on every
// system, so lineups are saved, replaced and read in folders and under names
// of any script.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Tables.h"
#include "files/BracketText.h"
#include "files/FileIo.h"
#include "files/Roster.h"
#include "tests/TempDirTest.h"
#include "tests/TestTeams.h"

namespace {

namespace fs = std::filesystem;

// Latin, Greek, CJK and a character outside the Basic Multilingual Plane.
const fs::path kFolder = fs::path(u8"Équipes Ω 東京 🏀");

class FileNameTest : public TempDirTest {
 protected:
  // Each team gets its own name, and ranks run 1 to 16 in each block of sixteen slots, so slot 17
  // has rank 1 again.
  void SetUp() override {
    TempDirTest::SetUp();
    for (int n = 1; n <= 64; ++n) Teams[n] = MakeTeam("N" + std::to_string(n), (n - 1) % 16 + 1, 9, n % 7);
    ClearResults();
  }
};

TEST_F(FileNameTest, LineupsAreSavedAndReadInAFolderWhoseNameIsNotAscii) {
  // A copy, because the loop below clears Teams before each load and needs something to compare
  // with.
  const TTable<64> saved = Teams;
  fs::create_directory(kFolder);
  fs::current_path(kFolder);
  bool ok = false;
  SaveRoster("roster", ok);
  EXPECT_TRUE(ok);
  SaveBracketText("brackets", ok);
  EXPECT_TRUE(ok);
  SaveRoster("roster", ok);  // now over the file there
  EXPECT_TRUE(ok);
  // The exact list shows that saving over roster.dat left neither a second copy nor a temporary
  // file behind.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"brackets.txt", "roster.dat"}));
  // Teams is emptied before each pass, so the text file cannot pass on what the roster file
  // loaded.
  for (const bool fromText : {false, true}) {
    ClearTeams();
    if (fromText)
      LoadBracketText(ok);
    else
      LoadLineup(ok);
    EXPECT_TRUE(ok) << fromText;
    for (int n = 1; n <= 64; ++n) EXPECT_EQ(Teams[n].Name.View(), saved[n].Name.View()) << n;
  }
  fs::current_path(Dir);
}

TEST_F(FileNameTest, AFileWhoseNameIsNotAsciiIsSavedReplacedLookedAtAndRead) {
  fs::create_directory(kFolder);
  const fs::path file = kFolder / fs::path(u8"Mannschaft Ü 東京 🏀.dat");
  const std::string name = Utf8Name(file);
  // The first pass creates the file and the second replaces it with a longer one.
  for (const std::string contents : {"first", "second, longer"}) {
    TReplacementFile save(name);
    save.Write(contents.data(), contents.size());
    save.Commit();
    EXPECT_EQ(ReadFile(file), contents);
  }
  fs::current_path(kFolder);
  EXPECT_EQ(Entries(), std::vector<std::string>{Utf8Name(file.filename())}) << "no temporary file is left";
  // name starts with kFolder and is relative, so the checks below find it only from Dir.
  fs::current_path(Dir);

  EXPECT_TRUE(NameExists(name));
  TFileKind kind = TFileKind::Other;
  int error = 0;
  EXPECT_TRUE(LookAtFile(name, kind, error));
  EXPECT_EQ(kind, TFileKind::Regular);
  EXPECT_TRUE(LookAtFile(Utf8Name(kFolder), kind, error));
  EXPECT_EQ(kind, TFileKind::Directory);
  TFileHandle opened = OpenExisting(name, O_RDONLY);
  ASSERT_TRUE(opened.IsOpen());
  // Room for more than the 14 bytes expected, so surplus bytes in the file would show in the
  // comparison.
  char bytes[32];
  EXPECT_EQ(std::string(bytes, opened.ReadUpTo(bytes, sizeof bytes)), "second, longer");
}

}  // namespace
