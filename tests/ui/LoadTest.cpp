/*
 * Clicks the main window's load, save and captionless buttons, then checks the fields, the global
 * tables, the files and the captured reports. Button3 reads roster.dat, Button6 reads brackets.txt
 * and Button5 writes it. The tests put marker texts into fields before the click, so a field left
 * alone can be told from one overwritten. Where a load must bring data back, the tables are saved
 * and then cleared first, or the file is written by hand.
 */
#include <cstring>
#include <filesystem>

#include "engine/RandomSource.h"
#include "files/BracketText.h"
#include "files/Roster.h"
#include "tests/ui/FormTestSupport.h"
#include "ui/ControlNames.h"

namespace {

class LoadTest : public FormTest {
 protected:
  // Writes a roster of the given teams (slots not given stay empty), then
  // clears Teams so only a load can bring them back.
  static void WriteRoster(std::initializer_list<std::pair<int, TTeam>> teams) {
    ClearTeams();
    for (const auto& [slot, team] : teams) Teams[slot] = team;
    SaveLineup();
    ClearTeams();
  }
};

// A missing roster counts as no error, unlike a short one: the typed texts stay and nothing is
// reported.
TEST_F(LoadTest, LoadLineupWithoutAFileChangesNothing) {
  Type("Edit94", "typed");
  Type("Edit169", "5");
  const auto before = Screen();
  Click("Button3");
  EXPECT_EQ(Screen(), before);
  EXPECT_TRUE(Reports.isEmpty());
}

TEST_F(LoadTest, LoadLineupShowsAllRowsAndKeepsResultsOnScreen) {
  WriteRoster({{1, MakeTeam("Duke", 1, 30, 3)},
               {16, MakeTeam(QString::fromUtf8("Café").toLatin1().toStdString(), 16, 5, 12)},
               {49, MakeTeam("Damaged", 99, -3, 0)}});
  Type("Edit80", "old");  // read-only for the user, but the program sets it
  Type("Edit144", "Winner of an earlier run");
  Type("Edit9", "Champion");
  Edit("Edit99").SetColor(clSilver);
  Click("Button3");
  EXPECT_EQ(TextOf("Edit80"), "Duke");
  EXPECT_EQ(TextOf("Edit96"), "1");
  EXPECT_EQ(TextOf("Edit97"), "30");
  EXPECT_EQ(TextOf("Edit98"), "3");
  EXPECT_EQ(TextOf("Edit1"), QString::fromUtf8("Café"));
  EXPECT_EQ(TextOf("Edit390"), "Damaged");
  EXPECT_EQ(TextOf("Edit406"), "99");
  EXPECT_EQ(TextOf("Edit407"), "-3");
  // Slots without a team overwrite their row too: the name goes blank and the numbers become 0.
  for (const char* empty : {"Edit94", "Edit405"}) EXPECT_EQ(TextOf(empty), "") << empty;
  for (const char* zero : {"Edit169", "Edit170", "Edit171", "Edit451"}) EXPECT_EQ(TextOf(zero), "0") << zero;
  EXPECT_EQ(TextOf("Edit144"), "Winner of an earlier run");
  EXPECT_EQ(TextOf("Edit9"), "Champion");
  EXPECT_EQ(Edit("Edit99").Color(), clSilver) << "a load changes no colour";
}

TEST_F(LoadTest, AShortRosterIsReportedAndTheWindowKeepsItsTexts) {
  std::string file(650, '\0');
  WriteFile("roster.dat", file);
  Type("Edit80", "shown before");
  const auto before = Screen();
  Click("Button3");
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_TRUE(Reports[0].contains("100")) << Reports[0].toStdString();
  // Comparing the whole screen also catches a load that fills some rows before it fails.
  EXPECT_EQ(Screen(), before);
}

TEST_F(LoadTest, LoadFromTextShowsRowsAndTheFirstTwoResultColumns) {
  // Slots run on through the tables: 1 to 64 are the teams, 65 to 96 the first result column, 97
  // to 112 the second. The rank n % 16 + 1 stays within 1 to 16, so no slot has rank 0 by
  // accident.
  for (int n = 1; n <= kSlotCount; ++n)
    *SlotRecord(n) = MakeTeam("S" + std::to_string(n), n % 16 + 1, 10, 2);
  RoundOf32[3].Rank = 0;        // not shown
  // The rank decides, not the name: slot 68 has rank 7 and an empty name, so its field is cleared,
  // while slot 67 with rank 0 keeps its text.
  RoundOf32[4] = MakeTeam("", 7, 1, 1);  // shown: empties its field
  SaveTextData();
  ClearTeams();
  ClearResults();

  Type("Edit146", "kept: rank 0");
  Type("Edit147", "emptied");
  Type("Edit156", "third column");
  Type("Edit158", "final four");
  Click("Button6");
  EXPECT_TRUE(Reports.isEmpty());
  EXPECT_EQ(TextOf("Edit80"), "S1");
  EXPECT_EQ(TextOf("Edit453"), "2");
  EXPECT_EQ(TextOf("Edit144"), "S65");
  EXPECT_EQ(TextOf("Edit5"), "S72");
  EXPECT_EQ(TextOf("Edit461"), "S96");
  EXPECT_EQ(TextOf("Edit146"), "kept: rank 0");
  EXPECT_EQ(TextOf("Edit147"), "");
  EXPECT_EQ(TextOf("Edit152"), "S97");
  EXPECT_EQ(TextOf("Edit6"), "S100");
  EXPECT_EQ(TextOf("Edit465"), "S112");
  EXPECT_EQ(TextOf("Edit156"), "third column");
  EXPECT_EQ(TextOf("Edit158"), "final four");
}

TEST_F(LoadTest, LoadFromTextWithTeamsOnlyLeavesEveryResultField) {
  std::string text;
  // The file ends after the 64 teams, so there are no results to show.
  for (int n = 1; n <= 64; ++n) text += "Only" + std::to_string(n) + ",1,2,3,\r\n";
  WriteFile("brackets.txt", text);
  Type("Edit144", "earlier winner");
  Click("Button6");
  EXPECT_EQ(TextOf("Edit405"), "Only64");
  EXPECT_EQ(TextOf("Edit144"), "earlier winner");
}

TEST_F(LoadTest, LoadFromTextWithoutAFileChangesNothing) {
  Teams[1] = MakeTeam("Kept", 1, 1, 1);
  Type("Edit80", "shown");
  const auto before = Screen();
  Click("Button6");
  EXPECT_EQ(Screen(), before);
  // The table survives as well as the screen, so a missing file must not clear it first.
  EXPECT_EQ(Teams[1].Name.View(), "Kept");
}

TEST_F(LoadTest, SaveTextDataWritesTheTablesAndChangesNothingOnScreen) {
  Teams[1] = MakeTeam("Stored", 2, 3, 4);
  Type("Edit94", "typed but not saved");
  const auto before = Screen();
  Click("Button5");
  EXPECT_EQ(Screen(), before);
  const std::string written = ReadFile("brackets.txt");
  // Fourteen characters reach just past the last comma to the carriage return of the line's end.
  EXPECT_EQ(written.substr(0, 14), "Stored,2,3,4,\r");
  EXPECT_EQ(written.find("typed"), std::string::npos);
}

TEST_F(LoadTest, SaveTextDataOverADirectoryIsReported) {
  // A directory of that name makes opening the file for writing fail.
  std::filesystem::create_directory("brackets.txt");
  Click("Button5");
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_TRUE(Reports[0].contains("brackets.txt")) << Reports[0].toStdString();
}

TEST_F(LoadTest, CaptionlessButtonChangesNothingAndDrawsNothing) {
  Teams[1] = MakeTeam("One", 1, 1, 0);
  Teams[15] = MakeTeam("Fifteen", 15, 3, 20);
  TTable<64> before = Teams;
  RandomState = 1234;
  const auto shown = Screen();
  Click("Button4");
  // The second click finds the readout already open and must be just as harmless.
  Click("Button4");
  // Any random draw would have moved the state on from 1234.
  EXPECT_EQ(RandomState, 1234u);
  EXPECT_EQ(Screen(), shown);
  EXPECT_EQ(std::memcmp(&before, &Teams, sizeof Teams), 0);
  EXPECT_EQ(TeamA.Name.View(), "One");
  EXPECT_EQ(TeamB.Name.View(), "Fifteen");
  EXPECT_FALSE(std::filesystem::exists("brackets.txt") || std::filesystem::exists("roster.dat"));
  EXPECT_TRUE(Reports.isEmpty());
}

TEST_F(LoadTest, CaptionlessButtonReportsAZeroDivisor) {
  Teams[1] = MakeTeam("Damaged", 5, -31, 0);
  Click("Button4");
  // The error arrives as one report instead of escaping from the click.
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_TRUE(Reports[0].contains("division by zero")) << Reports[0].toStdString();
}

}  // namespace
