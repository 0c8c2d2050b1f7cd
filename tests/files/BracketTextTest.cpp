/*
 * Checks the bracket text file in both directions: tables to lines to file, and file to lines to
 * slots. Writing goes through CurrentTeam and TextLine; reading shortens each line to a compact
 * form, parses it and stores valid ones in the next slot, from 1 to 112. The tables are global, so
 * the fixture clears them before each of its tests. A file holds four sections, of 64, 32, 16 and
 * 8 records, but only the first three are read back.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Errors.h"
#include "engine/Tables.h"
#include "files/BracketText.h"
#include "files/FileIo.h"
#include "tests/TempDirTest.h"
#include "tests/TestTeams.h"

namespace {

class BracketTextTest : public TempDirTest {
 protected:
  // The base class goes first, as its set-up belongs to the temporary directory. Clearing the
  // tables keeps records of an earlier test from passing for results of this one.
  void SetUp() override {
    TempDirTest::SetUp();
    ClearTeams();
    ClearResults();
  }
  // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper; the
  // calling test goes on. The name is given without its ending, and the file appears as
  // brackets.txt.
  static void Save() {
    bool ok = false;
    SaveBracketText("brackets", ok);
    ASSERT_TRUE(ok);
  }
  static bool Load() {
    bool ok = false;
    LoadBracketText(ok);
    return ok;
  }
  // Fills every slot 1-112 and RoundOf8 with distinct, valid records.
  static void FillSlots() {
    // The remainders keep ranks in 1-16, wins in 1-39 and losses in 0-39. Slot 112 gets 112 % 16 +
    // 1 = 1, 112 % 39 + 1 = 35 and 112 % 40 = 32, the line the writer test looks for.
    for (int n = 1; n <= kSlotCount; ++n)
      *SlotRecord(n) = MakeTeam("Slot " + std::to_string(n), n % 16 + 1, n % 39 + 1, n % 40);
    // SlotRecord ends at slot 112, so this table has to be filled by its own index.
    for (int k = 1; k <= 8; ++k) RoundOf8[k] = MakeTeam("Eight " + std::to_string(k), 1, 2, 3);
  }
};

// ---- Writer ----------------------------------------------------------------

TEST_F(BracketTextTest, EmptyTablesWriteTheFullEmptyBracket) {
  SaveTextData();
  std::string expected;
  for (int section : {64, 32, 16, 8}) {
    for (int k = 0; k < section; ++k) expected += ",0,0,0,\r\n";
    if (section != 8) expected += ";\r\n";
  }
  const std::string written = ReadFile("brackets.txt");
  // 120 lines of 9 bytes make 1080, and three separators of 3 bytes bring it to 1089.
  EXPECT_EQ(written.size(), 1089u);
  EXPECT_EQ(written, expected);
}

TEST_F(BracketTextTest, TeamLinesAreCutToThirtyCharacters) {
  // The third line has 18 + 12 = 30 characters, so its final comma is the one cut off. The lowest
  // integer is written as a subtraction because 2147483648 does not fit an int.
  const struct {
    TTeam team;
    const char* line;
  } cases[] = {
      {MakeTeam("Duke", 1, 30, 3), "Duke,1,30,3,"},
      {MakeTeam("Neg", 4, -5, -2), "Neg,4,-5,-2,"},
      {MakeTeam("ABCDEFGHIJKLMNOPQR", 100, 200, 300), "ABCDEFGHIJKLMNOPQR,100,200,300"},
      {MakeTeam("A", -2147483647 - 1, 2147483647, 0), "A,-2147483648,2147483647,0,"},
      {MakeTeam("Comma, semi; ok", 2, 3, 4), "Comma, semi; ok,2,3,4,"},
      {TTeam{}, ",0,0,0,"},
  };
  for (const auto& c : cases) {
    // FormatTeamLine takes no arguments: it reads CurrentTeam and leaves its result in TextLine.
    CurrentTeam = c.team;
    FormatTeamLine();
    EXPECT_EQ(TextLine.View(), c.line);
  }
}

TEST_F(BracketTextTest, WriterStoresTheTablesInTheirSections) {
  FillSlots();
  // Marks a later round, so the last check can prove that the file ends with RoundOf8.
  RoundOf4[1] = MakeTeam("Never written", 1, 1, 1);
  Save();
  const std::string text = ReadFile("brackets.txt");
  EXPECT_EQ(text.substr(0, 14), "Slot 1,2,2,1,\r");
  EXPECT_NE(text.find(";\r\nSlot 65,"), std::string::npos);
  EXPECT_NE(text.find(";\r\nSlot 97,"), std::string::npos);
  EXPECT_NE(text.find("Slot 112,1,35,32,\r\n;\r\nEight 1,1,2,3,\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 16), "Eight 8,1,2,3,\r\n");
  EXPECT_EQ(text.find("Never written"), std::string::npos);
}

TEST_F(BracketTextTest, SaveReplacesTheEarlierFile) {
  // Longer than the 1089 bytes of an empty bracket, so any old tail left behind would show in the
  // size.
  WriteFile("brackets.txt", std::string(5000, 'x'));
  Save();
  EXPECT_EQ(ReadFile("brackets.txt").size(), 1089u);
}

TEST_F(BracketTextTest, SaveOverADirectoryRaisesAndLeavesNoTemporaryFile) {
  std::filesystem::create_directory("brackets.txt");
  // Starts true, so the false seen afterwards must have been set by the call before it raised.
  bool ok = true;
  EXPECT_EQ(IoErrorCode([&] { SaveBracketText("brackets", ok); }), EInOutError::kNotARegularFile);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Entries(), std::vector<std::string>{"brackets.txt"});
}

// ---- One line --------------------------------------------------------------

struct LineCase {
  const char* line;
  bool valid;
  // Checked for refused lines too: a line without a comma leaves its text here although it is not
  // valid.
  const char* name;
  std::int32_t rank, wins, losses;
};

// The name ends at the first comma and is cut to 18 characters. After it, runs of digits are taken
// in order and all else is skipped, so "-2" reads as 2 and a fourth number is ignored. A number
// counts only once a non-digit follows it, and one too large becomes 2147483647. A line needs at
// least five characters, and may not start with a space or a semicolon.
const LineCase kLines[] = {
    {"Duke,1,30,3,", true, "Duke", 1, 30, 3},
    {",0,0,0,", true, "", 0, 0, 0},
    {"A,1,", false, "", 0, 0, 0},  // four characters
    {"AB,1,", true, "AB", 1, 0, 0},
    {" Duke,1,30,3,", false, "", 0, 0, 0},
    {";Duke,1,30,3,", false, "", 0, 0, 0},
    {";", false, "", 0, 0, 0},
    {"", false, "", 0, 0, 0},
    {"No comma 1 2 3 ", false, "No comma 1 2 3 ", 0, 0, 0},
    {"Duke,1,30,3", true, "Duke", 1, 30, 0},  // the final comma completes Losses
    {"Duke,,5,6,7,", true, "Duke", 5, 6, 7},
    {"Duke, 5, 6, 7,", true, "Duke", 5, 6, 7},
    {"Duke,5;6;7;", true, "Duke", 5, 6, 7},
    {"Duke,5 6 7 ", true, "Duke", 5, 6, 7},
    {"Duke,x,y,z,", false, "Duke", 0, 0, 0},
    {"St. Mary's, MD 2,3,4,5,", true, "St. Mary's", 2, 3, 4},
    {"Ohio, State,3,4,5,", true, "Ohio", 3, 4, 5},
    {"Neg,-2,-3,-4,", true, "Neg", 2, 3, 4},
    {"Lead,007,010,0,", true, "Lead", 7, 10, 0},
    {"X,1,2,3,4,5,", true, "X", 1, 2, 3},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ,1,2,3,", true, "ABCDEFGHIJKLMNOPQR", 1, 2, 3},
    {"Huge,99999999999999999999999,1,2,", true, "Huge", 2147483647, 1, 2},
    {"Edge,2147483647,2147483648,3,", true, "Edge", 2147483647, 2147483647, 3},
};

TEST(ParseTeamLine, LinesToFields) {
  for (const auto& c : kLines) {
    TShortString<18> name;
    // Every output starts with a value the case does not expect, so a field left untouched by the
    // parser fails, also on refused lines.
    name.Assign("stale");
    std::int32_t rank = -9, wins = -9, losses = -9;
    bool valid = !c.valid;
    ParseTeamLine(c.line, name, rank, wins, losses, valid);
    EXPECT_EQ(valid, c.valid) << c.line;
    EXPECT_EQ(name.View(), c.name) << c.line;
    EXPECT_EQ(rank, c.rank) << c.line;
    EXPECT_EQ(wins, c.wins) << c.line;
    EXPECT_EQ(losses, c.losses) << c.line;
  }
}

TEST(ParseTeamLine, IsDigitTakesOnlyTheTenDigits) {
  // Covers all byte values, including those above 127, which are negative where char is signed.
  for (int c = 0; c < 256; ++c) EXPECT_EQ(IsDigit(static_cast<char>(c)), c >= '0' && c <= '9') << c;
}

// What ParseTeamLine makes of a line, as one comparable value.
std::tuple<bool, std::string, std::int32_t, std::int32_t, std::int32_t> Parsed(std::string_view line) {
  TShortString<18> name;
  // Left unset because ParseTeamLine fills every output, for refused lines as well.
  std::int32_t rank, wins, losses;
  bool valid;
  ParseTeamLine(line, name, rank, wins, losses, valid);
  return {valid, std::string(name.View()), rank, wins, losses};
}

TEST(CompactTeamLine, ParsesAsTheWholeLineInAnyPieces) {
  std::vector<std::string> lines;
  for (const auto& c : kLines) lines.emplace_back(c.line);
  const std::string zeros(100000, '0'), nines(100000, '9'), words(100000, 'x');
  for (const std::string& extra : std::vector<std::string>{
           "a,001,", "a,,,1,", "ab,0000000000000000000000000000005,6,7,", "0,12,", "00000,3,",
           "A,2147483647999,0002147483648,00000000001,", "; 1,2,3,", " a,1,2,3,", "a,1", "a,1,",
           "abc,1x2y3z4,", ",5,6,7,", "N," + zeros + "7," + words + "8,9,", "N," + nines + ",1," + zeros,
           "N" + words + ",1,2,3,", "Name;1;2;3;", "x,-2,-3,-4,", "1234,", "12345", "1,2,3,4,5,6,"})
    lines.push_back(extra);
  // And lines of random characters drawn mostly from those that matter.
  std::mt19937 random(20261215);
  const std::string alphabet = "0000123456789,,,; -a\x1A\xFF";
  // The fixed seed gives the same 3000 lines on each run, so a failure can be repeated. Lengths
  // run from 0 to 59.
  for (int n = 0; n < 3000; ++n) {
    std::string line(random() % 60, ' ');
    for (char& c : line) c = alphabet[random() % alphabet.size()];
    lines.push_back(line);
  }

  for (const std::string& line : lines) {
    const auto whole = Parsed(line);
    const std::string shown = line.substr(0, 40);
    TCompactTeamLine inOne;
    AppendToCompactLine(inOne, line);
    EXPECT_EQ(Parsed(inOne.View()), whole) << shown;
    EXPECT_LE(inOne.Length, TCompactTeamLine::kCapacity) << shown;
    // Trying every cut costs the square of the length, too much for the lines of 100,000
    // characters.
    if (line.size() > 200) continue;
    // The pieces of a read buffer can end anywhere in a line.
    for (std::size_t cut = 0; cut <= line.size(); ++cut) {
      TCompactTeamLine inTwo;
      AppendToCompactLine(inTwo, std::string_view(line).substr(0, cut));
      AppendToCompactLine(inTwo, std::string_view(line).substr(cut));
      ASSERT_EQ(inTwo.View(), inOne.View()) << shown << " cut at " << cut;
    }
  }
}

TEST(StoreParsedLine, OnlyValidLinesTakeASlotAndSlotsBeyond112StoreNothing) {
  ClearTeams();
  ClearResults();
  // Starts at the last slot, so one valid line fills it and the next one falls outside. That one
  // still advances the counter and sets CurrentTeam, but reaches no table.
  std::int32_t next = 112;
  StoreParsedLine(next, "; a comment");
  EXPECT_EQ(next, 112);
  StoreParsedLine(next, "Last,1,2,3,");
  EXPECT_EQ(next, 113);
  EXPECT_EQ(RoundOf16[16].Name.View(), "Last");
  StoreParsedLine(next, "Beyond,1,2,3,");
  EXPECT_EQ(next, 114);
  EXPECT_TRUE(SameRecord(RoundOf8[1], TTeam{}));
  EXPECT_EQ(CurrentTeam.Name.View(), "Beyond");
}

// ---- Whole files -----------------------------------------------------------

TEST_F(BracketTextTest, WriterOutputReadsBackIntoTheFirst112Slots) {
  FillSlots();
  // One element more than there are slots, so that slot numbers serve as indexes; element 0 is
  // unused.
  TTeam expected[kSlotCount + 1];
  for (int n = 1; n <= kSlotCount; ++n) expected[n] = *SlotRecord(n);
  Save();
  ClearTeams();
  // A successful load must clear the results that the file does not supply.
  RoundOf4[2] = MakeTeam("Stale", 1, 1, 1);
  ASSERT_TRUE(Load());
  for (int n = 1; n <= kSlotCount; ++n) EXPECT_TRUE(SameRecord(*SlotRecord(n), expected[n])) << n;
  for (int k = 1; k <= 8; ++k) EXPECT_TRUE(SameRecord(RoundOf8[k], TTeam{})) << "RoundOf8 is never read";
  EXPECT_TRUE(SameRecord(RoundOf4[2], TTeam{}));
  EXPECT_TRUE(SameRecord(CurrentTeam, expected[kSlotCount]));
}

TEST_F(BracketTextTest, ALeadingSpaceNameShiftsLaterLinesOneSlotUp) {
  FillSlots();
  // The parser refuses a line that starts with a space, so slot 4's line lands in slot 3. One line
  // short, slot 112 is then filled from the first line of the fourth section.
  Teams[3].Name.Assign(" Spaced");
  Save();
  ASSERT_TRUE(Load());
  EXPECT_EQ(Teams[3].Name.View(), "Slot 4");
  EXPECT_EQ(RoundOf16[16].Name.View(), "Eight 1");
}

TEST_F(BracketTextTest, LineEndsAndEndOfFileMarks) {
  // CR ends a line and an LF right after it is skipped. Ctrl-Z ends the file, but the part of the
  // line before it still counts. The literal is split after \x1A because the A that follows would
  // be read as another hex digit.
  const struct {
    std::string text;
    std::vector<std::string> names;  // of slots 1, 2, ...; all later slots empty
  } cases[] = {
      {"A1,1,1,1,\nA2,2,2,2,\n", {"A1"}},  // LF alone is no line end
      {"A1,1,1,1,\r\nA2,2,2,2,\r\n\x1A" "A3,3,3,3,\r\n", {"A1", "A2"}},
      {"A1,1,1,1,\r\nA2,2,\x1A,2,\r\nA3,3,3,3,", {"A1", "A2"}},  // Ctrl-Z inside a line
      {"A1,1,1,1,\rA2,2,2,2,\r\rA3,3,3,3,", {"A1", "A2", "A3"}},
      {"A1,1,1,1,\r\n\r\n; comment\r\n \r\nA2,2,2,2,", {"A1", "A2"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    WriteFile("brackets.txt", c.text);
    // Lies beyond the names of every case, so it shows whether loading empties the slots the file
    // does not reach.
    Teams[60] = MakeTeam("Stale", 1, 1, 1);
    ASSERT_TRUE(Load());
    for (int n = 1; n <= kSlotCount; ++n) {
      const std::string want = n <= static_cast<int>(c.names.size()) ? c.names[n - 1] : "";
      EXPECT_EQ(SlotRecord(n)->Name.View(), want) << "slot " << n;
    }
  }
}

TEST_F(BracketTextTest, ReadingStopsOnceSlot112IsFilled) {
  std::string text;
  for (int i = 1; i <= 130; ++i) text += "L" + std::to_string(i) + ",1,2,3,\r\n";
  WriteFile("brackets.txt", text);
  ASSERT_TRUE(Load());
  EXPECT_EQ(RoundOf16[16].Name.View(), "L112");
  // Parsing a further line would have replaced CurrentTeam even with no slot left to store it in.
  EXPECT_EQ(CurrentTeam.Name.View(), "L112") << "line 113 is never read";
  EXPECT_TRUE(SameRecord(RoundOf8[1], TTeam{}));
}

TEST_F(BracketTextTest, LinesHaveNoLengthLimitAcrossReadBuffers) {
  // A line end whose LF falls in the next 64 KiB block, after a very long line.
  std::string longLine = "Long,4,5,6," + std::string(65536 - 11 - 1, ' ');
  // The line has 11 + 65,524 = 65,535 characters, so CR is the last byte of the first block and LF
  // the first of the second. The reader must remember the CR between blocks, or the LF would begin
  // the next line.
  WriteFile("brackets.txt", longLine + "\r\nNext,7,8,9,\r\n");
  ASSERT_TRUE(Load());
  EXPECT_EQ(Teams[1].Name.View(), "Long");
  EXPECT_EQ(Teams[1].Losses, 6);
  EXPECT_EQ(Teams[2].Name.View(), "Next");
  EXPECT_TRUE(SameRecord(Teams[3], TTeam{}));
}

TEST_F(BracketTextTest, ReadingTellsHowManyTeamsTheFileHeld) {
  const struct {
    std::string text;
    int teams;
  } cases[] = {
      {"", 0},
      {"; only a comment\r\n", 0},
      {"A,1,2,3,\r\n; comment\r\nB,4,5,6,\r\nno number\r\n,7,8,9,\r\n", 3},
  };
  // In the last case the comment and the line without numbers are not counted, but the line with
  // an empty name is.
  for (const auto& c : cases) {
    WriteFile("brackets.txt", c.text);
    TFileHandle file = OpenExisting("brackets.txt", O_RDONLY);
    EXPECT_EQ(ReadBracketFile(file), c.teams) << c.text;
  }
  FillSlots();
  Save();
  TFileHandle file = OpenExisting("brackets.txt", O_RDONLY);
  EXPECT_EQ(ReadBracketFile(file), 64) << "the results after the teams are no teams";
}

TEST_F(BracketTextTest, AFileThatCannotBeOpenedChangesNothing) {
  Teams[1] = MakeTeam("Kept", 1, 2, 3);
  RoundOf32[1] = MakeTeam("Kept too", 1, 3, 3);
  // Loading clears both tables when it succeeds, so the kept records show that nothing was cleared
  // before the file proved readable.
  EXPECT_FALSE(Load()) << "no file";
  std::filesystem::create_directory("brackets.txt");
  EXPECT_FALSE(Load()) << "a directory";
  EXPECT_EQ(Teams[1].Name.View(), "Kept");
  EXPECT_EQ(RoundOf32[1].Name.View(), "Kept too");
}

}  // namespace
