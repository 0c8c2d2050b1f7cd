/*
 * Checks how the 64 teams are saved to and loaded from a binary roster file of 32-byte records.
 * Expected bytes are built by RecordImage independently of the code under test, so a change to the
 * layout shows up even if saving and loading still agree. The tests work on the global Teams
 * table, which SetUp empties, and on files in a temporary folder. They cover short, overlong and
 * damaged files, pipes, and saves that fail, after which the earlier file must be whole and no
 * temporary file left.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/Errors.h"
#include "engine/Tables.h"
#include "files/FileIo.h"
#include "files/Roster.h"
#include "tests/TempDirTest.h"
#include "tests/TestTeams.h"

namespace {

// The image of one record, built byte by byte as the file format lays it out.
std::string RecordImage(const std::string& name, std::int32_t rank, std::int32_t wins,
                        std::int32_t losses) {
  // Byte 0 is the name's length, bytes 1 to 18 the name padded with zeros, byte 19 stays zero
  // here, and bytes 20 to 31 hold three 32-bit numbers. A name over 18 characters would run into
  // what follows.
  std::string r(32, '\0');
  r[0] = static_cast<char>(name.size());
  name.copy(&r[1], name.size());
  const std::int32_t numbers[] = {rank, wins, losses};
  for (int f = 0; f < 3; ++f) {
    // Low byte first, whatever the machine's own order. Unsigned, so the shifts of a negative
    // number are well defined: -2 becomes FE FF FF FF.
    const auto u = static_cast<std::uint32_t>(numbers[f]);
    for (int b = 0; b < 4; ++b) r[20 + 4 * f + b] = static_cast<char>((u >> (8 * b)) & 0xFF);
  }
  return r;
}

// The prefix tells one filling from another, such as "Old 5" from "New 5". Ranks repeat from 1 to
// 16, wins stay within 1 to 39 and losses within 0 to 39.
void FillTeams(const char* prefix) {
  for (int k = 1; k <= 64; ++k)
    Teams[k] = MakeTeam(prefix + std::to_string(k), (k - 1) % 16 + 1, k % 39 + 1, k % 40);
}

class RosterTest : public TempDirTest {
 protected:
  // The tables are global and would otherwise carry teams over from a test run earlier in the same
  // process.
  void SetUp() override {
    TempDirTest::SetUp();
    ClearTeams();
    ClearResults();
  }
};

TEST_F(RosterTest, SaveWritesTheExactImageOfEveryRecord) {
  Teams[1] = MakeTeam("Duke", 1, 30, 3);
  // A name of exactly 18 characters fills its field with no padding, and the negative wins check
  // the sign.
  Teams[2] = MakeTeam("Eighteen letters!!", 16, -2, 39);
  // The largest and smallest 32-bit values. The smallest is written as a subtraction because
  // 2147483648 does not fit an int before the minus is applied.
  Teams[64] = MakeTeam("Last", 2, 2147483647, -2147483647 - 1);
  bool ok = false;
  SaveRoster("roster", ok);
  ASSERT_TRUE(ok);

  std::string expected;
  expected += RecordImage("Duke", 1, 30, 3);
  expected += RecordImage("Eighteen letters!!", 16, -2, 39);
  // Slots that were never filled are saved as 32 zero bytes each, so slot 64 keeps its place in
  // the file.
  for (int k = 3; k <= 63; ++k) expected += std::string(32, '\0');
  expected += RecordImage("Last", 2, 2147483647, -2147483647 - 1);
  EXPECT_EQ(ReadFile("roster.dat"), expected);
}

TEST_F(RosterTest, SaveThenLoadRestoresTeamsByteForByte) {
  FillTeams("Team ");
  TTable<64> saved = Teams;
  SaveLineup();
  ClearTeams();
  bool ok = false;
  LoadLineup(ok);
  ASSERT_TRUE(ok);
  for (int k = 1; k <= 64; ++k) EXPECT_TRUE(SameRecord(Teams[k], saved[k])) << "slot " << k;
}

TEST_F(RosterTest, SaveReplacesALongerFileInsteadOfAppending) {
  WriteFile("roster.dat", std::string(5000, 'x'));
  bool ok = false;
  SaveRoster("roster", ok);
  // 64 records of 32 bytes make 2048; nothing of the longer file may remain after them.
  EXPECT_EQ(ReadFile("roster.dat"), std::string(2048, '\0'));
}

TEST_F(RosterTest, PartialFilesReplaceOnlyTheirWholeRecords) {
  const struct {
    // Bytes after the 20 whole records, too few for another: 10 of the 32 that a record needs.
    std::size_t extraBytes;
    bool raises;
  } cases[] = {{0, false}, {10, true}};
  for (const auto& c : cases) {
    FillTeams("Old ");
    const TTable<64> before = Teams;
    std::string file;
    for (int k = 1; k <= 20; ++k) file += RecordImage("New " + std::to_string(k), 5, 6, 7);
    file += std::string(c.extraBytes, '\x01');
    WriteFile("roster.dat", file);

    bool ok = false;
    // A cut-off record raises error 100, but only after the whole records before it have been
    // stored. The flag is true even then, since the file could be opened.
    EXPECT_EQ(IoErrorCode([&] { LoadLineup(ok); }), c.raises ? 100 : 0);
    EXPECT_TRUE(ok);
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(Teams[k].Name.View(), "New " + std::to_string(k));
    for (int k = 21; k <= 64; ++k) EXPECT_TRUE(SameRecord(Teams[k], before[k])) << "slot " << k;
  }
}

TEST_F(RosterTest, RecordsAreCountedAndAPipeIsReadToItsEnd) {
  std::string records;
  for (int k = 1; k <= 3; ++k) records += RecordImage("Piped " + std::to_string(k), k, 10, 2);
  int ends[2];
#ifdef _WIN32
  ASSERT_EQ(::_pipe(ends, 4096, _O_BINARY), 0);
#else
  ASSERT_EQ(::pipe(ends), 0);
#endif
  // The 96 bytes fit in the pipe's buffer, so this write returns although nobody is reading yet.
  // The write end is closed next, or the reader would wait for more instead of seeing the end.
  ASSERT_EQ(::write(ends[1], records.data(), records.size()), static_cast<ssize_t>(records.size()));
  ::close(ends[1]);
  TFileHandle piped(ends[0], "pipe");
  EXPECT_EQ(ReadRosterRecords(piped), 3);
  EXPECT_EQ(Teams[3].Name.View(), "Piped 3");
  EXPECT_EQ(Teams[3].Rank, 3);

  WriteFile("roster.dat", records + records);
  TFileHandle file = OpenExisting("roster.dat", O_RDONLY);
  EXPECT_EQ(ReadRosterRecords(file), 6);
}

TEST_F(RosterTest, EmptyOrMissingFileChangesNothing) {
  FillTeams("Kept ");
  const TTable<64> before = Teams;
  // Starts true, so the missing file must actively set it to false.
  bool ok = true;
  LoadLineup(ok);
  EXPECT_FALSE(ok) << "no file";
  WriteFile("roster.dat", "");
  LoadLineup(ok);
  EXPECT_TRUE(ok) << "an empty file opens";
  std::filesystem::remove("roster.dat");
  // A folder now has the roster's name, which is a different failure from no file at all.
  std::filesystem::create_directory("roster.dat");
  LoadLineup(ok);
  EXPECT_FALSE(ok) << "a directory cannot be opened as the roster";
  for (int k = 1; k <= 64; ++k) EXPECT_TRUE(SameRecord(Teams[k], before[k])) << "slot " << k;
}

TEST_F(RosterTest, RecordsAfterTheSixtyFourthReachNoTable) {
  std::string file;
  for (int k = 1; k <= 70; ++k) file += RecordImage("R" + std::to_string(k), 1, 1, 1);
  // Three stray bytes after the 70 records. Here they raise nothing, unlike a cut-off record
  // within the first 64, because reading ends with the table.
  file += "xyz";
  WriteFile("roster.dat", file);
  bool ok = false;
  LoadLineup(ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Teams[64].Name.View(), "R64");
  EXPECT_TRUE(SameRecord(RoundOf32[1], TTeam{}));
}

TEST_F(RosterTest, DamagedRecordsAreTakenAsTheyAreButNamesStayWithinEighteen) {
  std::string record = RecordImage("", 99, -4, 0);
  // The length byte now claims 255 characters, far more than the field of 18 can hold.
  record[0] = '\xFF';
  record.replace(1, 18, "ABCDEFGHIJKLMNOPQR");
  // The byte between the name and the numbers is kept too and comes back as Alignment.
  record[19] = '\x07';
  WriteFile("roster.dat", record);
  bool ok = false;
  LoadLineup(ok);
  EXPECT_EQ(Teams[1].Name.Length, 18);
  EXPECT_EQ(Teams[1].Name.View(), "ABCDEFGHIJKLMNOPQR");
  EXPECT_EQ(Teams[1].Alignment, 7);
  // Only the name's length is limited; a rank or number of wins that makes no sense is loaded
  // unchanged.
  EXPECT_EQ(Teams[1].Rank, 99);
  EXPECT_EQ(Teams[1].Wins, -4);
}

TEST_F(RosterTest, StemIsCutToEighteenCharacters) {
  bool ok = false;
  SaveRoster("abcdefghijklmnopqrst", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Entries(), std::vector<std::string>{"abcdefghijklmnopqr.dat"});
  // Differs from the saved stem only after the 18th character, so it is cut to the same name and
  // opens the same file.
  LoadRoster("abcdefghijklmnopqrXY", ok);
  EXPECT_TRUE(ok);
}

#ifndef _WIN32
// POSIX modes; on Windows a save keeps attributes and security, which
// ReplaceFileW carries over.
TEST_F(RosterTest, SaveKeepsThePermissionsOfTheFileItReplaces) {
  namespace fs = std::filesystem;
  WriteFile("roster.dat", "earlier");
  const fs::perms chosen = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  // Read and write for the owner and read for the group, so that permissions a new file merely
  // happened to get are unlikely to match.
  fs::permissions("roster.dat", chosen);
  SaveLineup();
  EXPECT_EQ(fs::status("roster.dat").permissions(), chosen);
  EXPECT_EQ(ReadFile("roster.dat").size(), 2048u);
}

#endif

TEST_F(RosterTest, SaveOverADirectoryIsRefused) {
  std::filesystem::create_directory("roster.dat");
  // Starts true: the save must set it to false even though it leaves by an exception.
  bool ok = true;
  EXPECT_EQ(IoErrorCode([&] { SaveRoster("roster", ok); }), EInOutError::kNotARegularFile);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Entries(), std::vector<std::string>{"roster.dat"}) << "no temporary file may be left";
}

#ifndef _WIN32
// Runs a save with the process's file size limit set low, so its writes fail
// part-way even for root, and SIGXFSZ ignored, as the window program ignores
// it: the write past the limit then fails with EFBIG. Windows has no such limit: its failing writes are
// in the step-failure table.
template <typename Save>
void SaveWithFileSizeLimit(rlim_t limit, Save save) {
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
  // again afterwards.
  rlimit low = old;
  low.rlim_cur = limit;
  // Set before the limit is, because the signal's default action would end the whole test program.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
  // Limit and handler belong to the process, so they are put back on both ways out; otherwise
  // later tests would fail in their own writes.
  try {
    save();
  } catch (...) {
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    throw;
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
}

TEST_F(RosterTest, SaveThatFailsPartWayKeepsTheEarlierFile) {
  FillTeams("Earlier ");
  SaveLineup();
  const std::string earlier = ReadFile("roster.dat");
  // Other names than those on disk, so finding the earlier bytes afterwards proves that nothing
  // was replaced.
  FillTeams("Later ");

  bool ok = true;
  // The roster needs 2048 bytes and the limit is 100, so the first write can store only a part and
  // the next one fails with EFBIG.
  EXPECT_EQ(IoErrorCode([&] { SaveWithFileSizeLimit(100, [&] { SaveRoster("roster", ok); }); }), EFBIG)
      << "the write after one that stored part tells why";
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadFile("roster.dat"), earlier);
  EXPECT_EQ(Entries(), std::vector<std::string>{"roster.dat"}) << "no temporary file may be left";
}
#endif

}  // namespace
