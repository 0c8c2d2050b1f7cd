#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>

#include "files/PoolEntries.h"
#include "tests/TempDirTest.h"
#include "tests/TestTeams.h"

namespace {

// An entry file with a fault: what it is, its text, and the line and reason told.
struct TFaultCase {
  const char* What;
  std::string Text;
  int Line;
  const char* Reason;
};

class PoolEntriesTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (int n = 1; n <= 64; ++n) Teams[n] = MakeTeam("Team " + std::to_string(n), (n - 1) % 16 + 1, 20, 5);
    // The first team of every game wins it.
    for (int round = 0; round < kRoundCount; ++round)
      for (int game = 1; game <= GamesIn(round); ++game) Whole.Winner[round][game - 1] = FirstSlotOf(round, game);
  }
  // The text of the whole entry with `from` replaced by `to`.
  std::string Changed(const std::string& from, const std::string& to) const {
    std::string text = ResultsFileText(LineupOf(Teams), Whole);
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  }
  TResults Whole;
};

TEST_F(PoolEntriesTest, AWholeBracketIsAnEntryNamedAfterItsFile) {
  std::filesystem::create_directory("pool");
  WriteFile("pool/Alice Smith.csv", ResultsFileText(LineupOf(Teams), Whole));
  const TPoolEntry entry = ReadEntryFile(LineupOf(Teams), "pool/Alice Smith.csv");
  EXPECT_EQ(entry.Name, "Alice Smith");
  EXPECT_EQ(entry.Picks, Whole);
}

TEST_F(PoolEntriesTest, EveryFaultOfAnEntryIsToldWithItsFileLineAndReason) {
  const TFaultCase cases[] = {
      {"the final left out", Changed("6,1,1,Team 1\n", ""), 0, "round 6 game 1 is not picked: an entry has all 63 games"},
      // A game left out that a later pick needs is told at that pick.
      {"a second-round game left out", Changed("2,5,17,Team 17\n", ""), 51,
       "game 3 of round 3 cannot be decided before games 5 and 6 of round 2 are"},
      {"the header alone", "round,game,slot,name\n", 0, "round 1 game 1 is not picked"},
      {"a team picked in round 2 not picked to get there", Changed("2,1,1,Team 1", "2,1,2,Team 2"), 34,
       "slot 2 is not in game 1 of round 2"},
      {"another lineup's name", Changed("1,1,1,Team 1", "1,1,1,Alabama"), 2, "in the lineup, not 'Alabama'"},
      {"no header", Changed("round,game,slot,name\n", ""), 1, "the first line must be the header"},
      {"a game given twice", Changed("1,2,3,Team 3\n", "1,2,3,Team 3\n1,2,3,Team 3\n"), 4, "given twice"},
  };
  for (const TFaultCase& c : cases) {
    WriteFile("entry.csv", c.Text);
    try {
      ReadEntryFile(LineupOf(Teams), "entry.csv");
      ADD_FAILURE() << c.What << ": taken";
    } catch (const EResultsFileError& e) {
      EXPECT_EQ(e.FileName, "entry.csv") << c.What;
      EXPECT_EQ(e.Line, c.Line) << c.What;
      EXPECT_NE(e.Reason.find(c.Reason), std::string::npos) << c.What << ": " << e.Reason;
    }
  }
}

TEST_F(PoolEntriesTest, AFolderMeansItsCsvFilesInNameOrder) {
  std::filesystem::create_directories("pool/later.csv");  // a folder: no entry
  WriteFile("pool/bob.csv", ResultsFileText(LineupOf(Teams), Whole));
  WriteFile("pool/Ann.CSV", ResultsFileText(LineupOf(Teams), Whole));
  WriteFile("pool/notes.txt", "not an entry");
#ifndef _WIN32
  ASSERT_EQ(::mkfifo("pool/waiting.csv", 0600), 0);  // read, it would wait for a writer forever
#endif
  // Made by its UTF-8 name on every system, as the program names files.
  WriteFile(std::filesystem::path(u8"pool/\u00E9lise.csv"), ResultsFileText(LineupOf(Teams), Whole));
  const std::vector<TPoolEntry> entries = ReadPoolEntries(LineupOf(Teams), {"pool"}).Entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Name, "Ann");
  EXPECT_EQ(entries[1].Name, "bob");
  EXPECT_EQ(entries[2].Name, "\xC3\xA9lise");
  EXPECT_EQ(EntryFilesOf("pool/").front(), "pool/Ann.CSV");
}

TEST_F(PoolEntriesTest, AFolderWithoutEntriesAndAnEntryGivenTwiceAreRefused) {
  std::filesystem::create_directory("empty");
  WriteFile("empty/readme.txt", "");
  try {
    ReadPoolEntries(LineupOf(Teams), {"empty"});
    ADD_FAILURE() << "an empty pool taken";
  } catch (const EResultsFileError& e) {
    EXPECT_EQ(e.FileName, "empty");
    EXPECT_EQ(e.Line, 0);
  }
  std::filesystem::create_directory("pool");
  WriteFile("pool/bob.csv", ResultsFileText(LineupOf(Teams), Whole));
  std::filesystem::create_directory("other");
  WriteFile("other/bob.csv", ResultsFileText(LineupOf(Teams), Whole));
  try {
    ReadPoolEntries(LineupOf(Teams), {"pool", "other/bob.csv"});
    ADD_FAILURE() << "two entries of one name taken";
  } catch (const EResultsFileError& e) {
    EXPECT_EQ(e.FileName, "other/bob.csv");
    EXPECT_NE(e.Reason.find("'bob' is in the pool already, from pool/bob.csv"), std::string::npos) << e.Reason;
  }
  try {
    ReadPoolEntries(LineupOf(Teams), {"pool/missing.csv"});
    ADD_FAILURE() << "a missing entry taken";
  } catch (const EResultsFileError& e) {
    EXPECT_EQ(e.FileName, "pool/missing.csv");
    EXPECT_EQ(e.Line, 0);
  }
}

// A file of several entries, as --bracket win --entries K --format csv
// writes it: its column entry says whose each row is.
std::string EntriesText(const std::vector<TResults>& entries) {
  std::string text = "round,game,slot,name,entry\n";
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::string rows = ResultsFileText(LineupOf(Teams), entries[k]);
    for (std::size_t at = rows.find('\n') + 1; at < rows.size(); at = rows.find('\n', at) + 1)
      text += rows.substr(at, rows.find('\n', at) - at) + "," + std::to_string(k + 1) + "\n";
  }
  return text;
}

TEST_F(PoolEntriesTest, AFileWithAnEntryColumnIsThatManyEntries) {
  TResults upset = Whole, later = Whole;
  upset.Winner[5][0] = 33;
  later.Winner[0][31] = 64;  // the last first-round game's other team, beaten later
  std::filesystem::create_directory("pool");
  WriteFile("pool/me.csv", EntriesText({Whole, upset, later}));
  WriteFile("pool/ann.csv", ResultsFileText(LineupOf(Teams), upset));
  const std::vector<TPoolEntry> entries = ReadPoolEntries(LineupOf(Teams), {"pool"}).Entries;
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Name, "ann");
  const TPoolEntry expected[] = {{"me#1", Whole}, {"me#2", upset}, {"me#3", later}};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(entries[k + 1].Name, expected[k].Name);
    EXPECT_EQ(entries[k + 1].Picks, expected[k].Picks) << expected[k].Name;
  }
  // Drawing one entry, a file of three is refused.
  try {
    ReadEntryFile(LineupOf(Teams), "pool/me.csv");
    ADD_FAILURE() << "three entries taken as one";
  } catch (const EResultsFileError& e) {
    EXPECT_EQ(e.Reason, "3 entries in one file (its column entry numbers them), where one is asked for");
  }
}

TEST_F(PoolEntriesTest, EachEntryOfAFileOfSeveralIsCheckedOnItsOwnLines) {
  const std::string both = EntriesText({Whole, Whole});  // entry 2 from line 65
  std::string unnumbered = both, incomplete = both, twice = both;
  unnumbered.replace(unnumbered.find("1,5,9,Team 9,2"), 14, "1,5,9,Team 9,");
  incomplete.erase(incomplete.rfind("6,1,1,Team 1,2\n"));
  twice.insert(twice.find("1,2,3,Team 3,2\n"), "1,1,1,Team 1,2\n");
  const TFaultCase cases[] = {
      {"a row without its entry", unnumbered, 69, "no entry given"},
      {"the second entry's final left out", incomplete, 0, "entry 2: round 6 game 1 is not picked"},
      {"a game of the second entry given twice", twice, 66, "game 1 of round 1 is given twice (first on line 65)"},
  };
  for (const TFaultCase& c : cases) {
    WriteFile("me.csv", c.Text);
    try {
      ReadEntriesOfFile(LineupOf(Teams), "me.csv");
      ADD_FAILURE() << c.What << ": taken";
    } catch (const EResultsFileError& e) {
      EXPECT_EQ(e.Line, c.Line) << c.What;
      EXPECT_NE(e.Reason.find(c.Reason), std::string::npos) << c.What << ": " << e.Reason;
    }
  }
}

// As the readout reads a pool: every name or file with a fault is told and
// left out, and the others are read.
TEST_F(PoolEntriesTest, UnreadableEntriesCanBeLeftOut) {
  std::filesystem::create_directory("pool");
  WriteFile("pool/ann.csv", ResultsFileText(LineupOf(Teams), Whole));
  WriteFile("pool/bad.csv", Changed("2,1,1,Team 1", "2,1,2,Team 2"));
  WriteFile("pool/bob.csv", ResultsFileText(LineupOf(Teams), Whole));
  std::filesystem::create_directory("other");
  WriteFile("other/ann.csv", ResultsFileText(LineupOf(Teams), Whole));
  std::filesystem::create_directory("empty");
  const std::vector<std::string> names = {"pool", "missing.csv", "other/ann.csv", "empty"};
  EXPECT_THROW(ReadPoolEntries(LineupOf(Teams), names), EResultsFileError);
  const TPoolEntries pool = ReadPoolEntries(LineupOf(Teams), names, TUnreadableEntries::LeaveOut);
  ASSERT_EQ(pool.Entries.size(), 2u);
  EXPECT_EQ(pool.Entries[0].Name, "ann");
  EXPECT_EQ(pool.Entries[1].Name, "bob");
  ASSERT_EQ(pool.LeftOut.size(), 4u);
  EXPECT_EQ(pool.LeftOut[0], "empty: a folder with no entries (no file named *.csv)");
  EXPECT_EQ(pool.LeftOut[1].rfind("pool/bad.csv:34: slot 2 is not in game 1 of round 2", 0), 0u) << pool.LeftOut[1];
  EXPECT_EQ(pool.LeftOut[2].rfind("missing.csv: ", 0), 0u) << pool.LeftOut[2];
  EXPECT_EQ(pool.LeftOut[3], "other/ann.csv: an entry named 'ann' is in the pool already, from pool/ann.csv");
}

TEST_F(PoolEntriesTest, AnEntrysNameIsItsFileNameWithoutFolderAndExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"pool/Alice.csv", "Alice"}, {"Alice", "Alice"}, {"a.b.csv", "a.b"}, {".csv", ".csv"}, {"dir.x/file", "file"},
  };
  for (const auto& [file, name] : cases) EXPECT_EQ(EntryNameOf(file), name) << file;
}

#ifndef _WIN32
// What a folder holds besides entries: a hidden file is none, a link that
// leads nowhere is told, and one file under several names (a hard link, a
// link, the folder and the file both given) is one entry.
TEST_F(PoolEntriesTest, AFileUnderSeveralNamesIsOneEntryAndDeadLinksAreTold) {
  std::filesystem::create_directory("pool");
  WriteFile("pool/ann.csv", ResultsFileText(LineupOf(Teams), Whole));
  WriteFile("pool/._ann.csv", "what another system keeps beside a copied file");
  std::filesystem::create_hard_link("pool/ann.csv", "pool/ann-hard.csv");
  std::filesystem::create_symlink("ann.csv", "pool/ann-link.csv");
  std::filesystem::create_symlink("gone.csv", "pool/dead.csv");
  const TPoolEntries pool = ReadPoolEntries(LineupOf(Teams), {"pool", "pool/ann.csv", "pool/ann-link.csv"});
  ASSERT_EQ(pool.Entries.size(), 1u);
  // The first name in name order is the one read.
  EXPECT_EQ(pool.Entries[0].Name, "ann-hard");
  EXPECT_EQ(pool.Warnings, std::vector<std::string>{"pool/dead.csv: a link that leads nowhere, so no entry"});
}
#endif

}  // namespace
