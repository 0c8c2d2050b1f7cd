/*
 * Types a lineup into the team rows, clicks Button1 and checks what the save leaves in Teams, in
 * roster.dat and in the field colours. An invalid number turns its field silver and stops the
 * write, while an exception ends the save and lands in Reports. Most tests type a valid lineup,
 * spoil one field and then click. Records or files planted beforehand show which parts the save
 * did not reach.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/FileIo.h"
#include "tests/ui/FormTestSupport.h"
#include "ui/ControlNames.h"

namespace {

class SaveTest : public FormTest {
 protected:
  // Types a valid team into the row of every slot: name "T<n>", rank, wins, losses.
  void TypeLineup() const {
    // Slots count from 1 and kTeamRows from 0.
    for (int n = 1; n <= 64; ++n) {
      const TTeamRowNames& row = kTeamRows[n - 1];
      Type(row.Name, QString("T%1").arg(n));
      Type(row.Rank, QString::number((n - 1) % 16 + 1));
      // Wins run from 1 to 39 and losses from 0 to 39, so the valid lineup touches both ends: slot
      // 38 has 39 wins, slot 39 has 39 losses and slot 40 has none.
      Type(row.Wins, QString::number(n % 39 + 1));
      Type(row.Loss, QString::number(n % 40));
    }
  }
  TColor ColorOf(const char* name) const { return Edit(name).Color(); }
};

TEST_F(SaveTest, EmptyWindowMarksTheFirstRankAndWritesNothing) {
  // Without a record here, an emptied table could not be told from one the click never touched.
  Teams[7] = MakeTeam("Earlier", 3, 3, 3);
  Click("Button1");
  // An empty rank is invalid, although empty losses count as 0.
  EXPECT_EQ(ColorOf("Edit96"), clSilver);
  for (const auto& [name, shown] : Screen())
    EXPECT_EQ(shown.second, name == "Edit96" ? clSilver : clWindow) << name.toStdString();
  for (int n = 1; n <= 64; ++n) EXPECT_TRUE(SameRecord(Teams[n], TTeam{}))
      << "slot " << n;
  EXPECT_FALSE(std::filesystem::exists("roster.dat"));
  EXPECT_FALSE(EntryValid);
  EXPECT_TRUE(Reports.isEmpty());
}

TEST_F(SaveTest, ValidLineupFillsTeamsAndWritesTheRoster) {
  TypeLineup();
  Type("Edit96", " +1.4");  // rounds to 1
  Type("Edit171", "");      // empty losses are 0
  Click("Button1");
  EXPECT_TRUE(EntryValid);
  EXPECT_TRUE(Reports.isEmpty());
  // 2048 bytes are 32 for each of the 64 slots.
  ASSERT_EQ(ReadFile("roster.dat").size(), 2048u);
  EXPECT_EQ(Teams[1].Name.View(), "T1");
  EXPECT_EQ(Teams[1].Rank, 1);
  EXPECT_EQ(Teams[17].Losses, 0);
  EXPECT_EQ(Teams[64].Name.View(), "T64");
  EXPECT_EQ(Teams[64].Rank, 16);
  EXPECT_EQ(Teams[64].Wins, 64 % 39 + 1);
  EXPECT_EQ(Teams[64].Losses, 64 % 40);
  // CurrentTeam is left holding the last row read.
  EXPECT_EQ(std::memcmp(&CurrentTeam, &Teams[64], sizeof(TTeam)), 0);
}

TEST_F(SaveTest, FailureInRowThreeOfEastKeepsTheEarlierRoster) {
  WriteFile("roster.dat", "earlier lineup");
  TypeLineup();
  Type("Edit176", "0");  // slot 19's wins: below the lowest valid value
  Click("Button1");
  EXPECT_EQ(ColorOf("Edit176"), clSilver);
  // Edit175, the rank in the same row, had already passed and keeps its colour.
  EXPECT_EQ(ColorOf("Edit175"), clWindow);
  EXPECT_EQ(ReadFile("roster.dat"), "earlier lineup");
  for (int n = 1; n <= 18; ++n) {
    EXPECT_EQ(Teams[n].Name.View(), "T" + std::to_string(n));
    EXPECT_EQ(Teams[n].Rank, (n - 1) % 16 + 1);
    EXPECT_EQ(Teams[n].Losses, n % 40);
  }
  EXPECT_EQ(Teams[19].Name.View(), "T19");
  EXPECT_EQ(Teams[19].Rank, 3) << "tested before the failing field";
  // The failing wins and the losses after them stay 0, though 19 was typed as the losses.
  EXPECT_EQ(Teams[19].Wins, 0);
  EXPECT_EQ(Teams[19].Losses, 0);
  // Names are copied even past the failing row, but numbers are not: slot 20 had rank 4, 21 wins
  // and 20 losses typed.
  for (int n = 20; n <= 64; ++n) {
    EXPECT_EQ(Teams[n].Name.View(), "T" + std::to_string(n));
    EXPECT_EQ(Teams[n].Rank | Teams[n].Wins | Teams[n].Losses, 0) << "slot " << n;
  }
}

TEST_F(SaveTest, OnlyTheFirstInvalidFieldTurnsSilverAndACorrectionTurnsItBack) {
  TypeLineup();
  Type("Edit108", "17");    // slot 5's rank
  // Refused, although 39 is valid; 38.5 below is accepted as 38, its even neighbour.
  Type("Edit353", "39.5");  // slot 41's losses
  Click("Button1");
  EXPECT_EQ(ColorOf("Edit108"), clSilver);
  EXPECT_EQ(ColorOf("Edit353"), clWindow);

  // The next save clears the old mark and gets as far as slot 41, which is now the first invalid
  // field.
  Type("Edit108", "16");
  Click("Button1");
  EXPECT_EQ(ColorOf("Edit108"), clWindow);
  EXPECT_EQ(ColorOf("Edit353"), clSilver);
  EXPECT_EQ(Teams[5].Rank, 16);

  Type("Edit353", "38.5");
  Click("Button1");
  EXPECT_EQ(ColorOf("Edit353"), clWindow);
  EXPECT_EQ(Teams[41].Losses, 38);
  EXPECT_TRUE(std::filesystem::exists("roster.dat"));
}

TEST_F(SaveTest, NamesAreCutToEighteenCharactersInTheCodePage) {
  TypeLineup();
  Type("Edit94", "ABCDEFGHIJKLMNOPQRSTUVWXY");   // 25 characters
  Type("Edit141", QString::fromUtf8("Zürich Ω"));  // the omega has no byte of its own
  // Slot 19 held the typed T19, so an empty name shows that the field was read.
  Type("Edit142", "");
  Click("Button1");
  EXPECT_EQ(Teams[17].Name.View(), "ABCDEFGHIJKLMNOPQR");
  // The hex escape ends at the r, which is no hex digit; a letter from a to f there would be taken
  // into it.
  EXPECT_EQ(Teams[18].Name.View(), "Z\xFCrich ?");
  EXPECT_EQ(Teams[19].Name.View(), "");
}

TEST_F(SaveTest, ANumberTooLargeForADoubleIsReportedAndEndsTheSave) {
  Teams[2] = MakeTeam("Earlier two", 9, 9, 9);
  Teams[3] = MakeTeam("Earlier three", 8, 8, 8);
  TypeLineup();
  // The largest double is about 1.8e308. This raises an error instead of marking the field, so
  // unlike an invalid value it also keeps the later names from being copied.
  Type("Edit99", "1e400");  // slot 2's rank
  Click("Button1");
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_TRUE(Reports[0].contains("overflow", Qt::CaseInsensitive)) << Reports[0].toStdString();
  EXPECT_FALSE(EntryValid);
  EXPECT_EQ(ColorOf("Edit99"), clWindow);
  EXPECT_EQ(Teams[1].Name.View(), "T1");
  EXPECT_EQ(Teams[2].Name.View(), "Earlier two") << "the failing row is not copied";
  EXPECT_EQ(Teams[3].Name.View(), "Earlier three") << "later rows are not read";
  EXPECT_FALSE(std::filesystem::exists("roster.dat"));
}

TEST_F(SaveTest, AFailedRosterWriteIsReportedAfterTeamsWasFilled) {
  // A directory of that name makes the write fail while the lineup itself is valid.
  std::filesystem::create_directory("roster.dat");
  TypeLineup();
  Click("Button1");
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_TRUE(Reports[0].contains("roster.dat")) << Reports[0].toStdString();
  EXPECT_FALSE(Reports[0].contains("may be damaged")) << "the directory is left as it was";
  EXPECT_EQ(Teams[64].Name.View(), "T64");
  EXPECT_TRUE(std::filesystem::is_directory("roster.dat"));
}

TEST_F(SaveTest, ASaveThatMayHaveDamagedTheRosterSaysSo) {
  WriteFile("roster.dat", "earlier");
  std::filesystem::create_hard_link("roster.dat", "second.dat");  // so it is written in place
  TypeLineup();
  // With 0 no step fails, so the first click saves normally and only records the names of its
  // steps.
  FailSaveStepForTesting(0);
  Click("Button1");
  const std::vector<std::string> steps = SaveStepNamesForTesting();
  const auto firstWrite = std::find(steps.begin(), steps.end(), "write in place");
  // Steps count from 1, hence the + 1. If the name is not found, the number lies past the last
  // step and nothing fails; the assertion below then tells.
  FailSaveStepForTesting(static_cast<int>(firstWrite - steps.begin()) + 1, ENOSPC);
  Click("Button1");
  // Reset before the assertions, since one that fails leaves the test at once and the setting
  // would reach later tests.
  FailSaveStepForTesting(0);
  ASSERT_NE(firstWrite, steps.end());
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_TRUE(Reports[0].contains("roster.dat")) << Reports[0].toStdString();
  EXPECT_TRUE(Reports[0].contains("may be damaged")) << Reports[0].toStdString();
}

}  // namespace
