#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <functional>

#include "files/FieldShares.h"
#include "tests/TempDirTest.h"
#include "tests/TestTeams.h"

namespace {

class FieldSharesTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (int n = 1; n <= 64; ++n) Teams[n] = MakeTeam("Team " + std::to_string(n), (n - 1) % 16 + 1, 20, 10);
    Teams[3].Name.Assign("A, \"quoted\" one");  // a name CSV must quote
  }
  // A whole file: a header, then slots 1 to 64 (line n + 1 for slot n), the
  // line of slot n as `line` makes it, or left out when it is "".
  static std::string File(const std::function<std::string(int slot)>& line = Line) {
    std::string text = "slot,name,r1,r2,r3,r4,r5,r6\n";
    for (int slot = 1; slot <= kTeamCount; ++slot)
      if (std::string row = line(slot); !row.empty()) text += row + "\n";
    return text;
  }
  // Slot n: 50% in the first round, then fractions that halve.
  static std::string Line(int slot) {
    const std::string name = slot == 3 ? "\"A, \"\"quoted\"\" one\"" : "Team " + std::to_string(slot);
    return std::to_string(slot) + "," + name + ",50%,0.25,0.125,6.25%,0.03125,0.015625";
  }
  static std::function<std::string(int)> Replacing(int slot, const std::string& row) {
    return [slot, row](int s) { return s == slot ? row : Line(s); };
  }
  static std::string Refusal(const std::string& text, int* line) {
    try {
      ParseFieldSharesText(LineupOf(Teams), text, "shares.csv");
    } catch (const EFieldSharesError& e) {
      *line = e.Line;
      const std::string at = e.Line > 0 ? ":" + std::to_string(e.Line) : "";  // 0: the file as a whole
      EXPECT_EQ(std::string(e.what()), "shares.csv" + at + ": " + e.Reason);
      return e.Reason;
    }
    return "";
  }
};

TEST_F(FieldSharesTest, EveryFaultIsToldWithItsLine) {
  const struct {
    std::string Text;
    int Line;
    const char* Reason;  // a part of the reason
  } cases[] = {
      {"", 1, "header"},
      {"1,Team 1,1,1,1,1,1,1\n", 1, "header"},
      {File(Replacing(5, "5,Team 5,1,1,1,1,1")), 6, "slot, name and six shares"},
      {File(Replacing(5, "0,Team 5,1,1,1,1,1,1")), 6, "no slot '0'"},
      {File(Replacing(5, "65,Team 5,1,1,1,1,1,1")), 6, "no slot '65'"},
      {File(Replacing(5, "x,Team 5,1,1,1,1,1,1")), 6, "no slot 'x'"},
      {File(Replacing(5, "4,Team 4,1,1,1,1,1,1")), 6, "slot 4 is given twice (first on line 5)"},
      {File(Replacing(5, "5,Team 6,1,1,1,1,1,1")), 6, "'Team 5' in the lineup, not 'Team 6'"},
      {File(Replacing(5, "5,team 5,1,1,1,1,1,1")), 6, "not 'team 5'"},
      {File(Replacing(5, "5,Team 5,1,1,abc,1,1,1")), 6, "round 3 share is not a number: 'abc'"},
      {File(Replacing(5, "5,Team 5,1,1,1,1,1,%")), 6, "round 6 share is not a number"},
      {File(Replacing(5, "5,Team 5,1,1,1,1,1,")), 6, "round 6 share is not a number"},
      {File(Replacing(5, "5,Team 5,25,1,1,1,1,1")), 6, "round 1 share '25' lies outside 0 to 100%"},
      {File(Replacing(5, "5,Team 5,1,100.5%,1,1,1,1")), 6, "round 2 share '100.5%' lies outside"},
      {File(Replacing(5, "5,Team 5,1,1,1,-0.1,1,1")), 6, "round 4 share '-0.1' lies outside"},
      {File(Replacing(5, "5,Team 5,1,1,1,1,1e400,1")), 6, "round 5 share is not a number"},
      {File(Replacing(5, "5,Team 5,1,1,1,1,1,\"1")), 6, "quote"},
      // A missing team is told at the line after the last.
      {File(Replacing(17, "")), 65, "slot 17 ('Team 17') is missing"},
      {File(Replacing(64, "")), 65, "slot 64 ('Team 64') is missing"},
      // Files that are no shares, or whose shares cannot be how a pool picks.
      {"foo,bar\n" + File().substr(File().find('\n') + 1), 1, "not a shares file: the first line must be the header"},
      {std::string("\xFF\xFEs\0l\0o\0t\0,\0", 12), 0, "UTF-16 text, which the program does not read: save the "
                                                         "file as UTF-8"},
      {File(Replacing(5, "5,Team 5,.,0.25,0.125,6.25%,0.03125,0.015625")), 6, "round 1 share is not a number: '.'"},
      {File(Replacing(5, "5,Team 5,50%,0.25,0.125,6.25%,0.03125,1e-400")), 6,
       "round 6 share '1e-400' is too small to be told from 0: write 0"},
      {File(Replacing(5, "5,Team 5,50%,60%,0.125,6.25%,0.03125,0.015625")), 6,
       "round 2 share '60%' is above the round 1 share '50%'"},
      {File(Replacing(5, "5,Team 5,50%,0.25,0.125,6.25%,0.03125,0.0313")), 6,
       "round 6 share '0.0313' is above the round 5 share '0.03125'"},
      // Each entrant a coin flip: every team picked to win every game.
      {File([](int slot) { return std::to_string(slot) + ",,1,1,1,1,1,1"; }), 3,
       "slots 1 and 2 meet in the first round, and their shares add up to 200%, not 100%"},
      // A game's shares off by more than two shares rounded to whole percents.
      {File(Replacing(40, "40,Team 40,51.1%,0.25,0.125,6.25%,0.03125,0.015625")), 41,
       "slots 39 and 40 meet in the first round, and their shares add up to 101.1%, not 100%"},
      // Four teams picked to win half of each second-round game.
      {File([](int slot) {
         return slot > 4 ? Line(slot) : std::to_string(slot) + ",,50%,50%,0.125,6.25%,0.03125,0.015625";
       }),
       0, "the round 2 shares add up to 1700%, not 1600%: every entrant picks the round's 16 winners"},
  };
  for (const auto& c : cases) {
    int line = -1;
    const std::string reason = Refusal(c.Text, &line);
    EXPECT_NE(reason.find(c.Reason), std::string::npos) << "reason: " << reason << "\nfor " << c.Reason;
    EXPECT_EQ(line, c.Line) << c.Reason;
  }
}

// What spreadsheets write reads as the plain file: "25 %", a tab at the end
// of a line, spaces around a slot, rows of empty fields, lines ended by CR;
// and shares rounded to whole percents, whose sums are a little off.
TEST_F(FieldSharesTest, WhatSpreadsheetsWriteIsTaken) {
  const TFieldShares plain = ParseFieldSharesText(LineupOf(Teams), File(), "shares.csv");
  const auto spaced = [](int slot) {
    std::string line = Line(slot);
    for (std::size_t at = 0; (at = line.find('%', at)) != std::string::npos; at += 2) line.insert(at, " ");
    return line;
  };
  std::string crOnly = File();
  std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
  const std::string texts[] = {
      File(spaced),
      File([](int slot) { return Line(slot) + "\t"; }),
      File([](int slot) { return " " + Line(slot).insert(Line(slot).find(','), "\t"); }),
      File([](int slot) { return slot % 10 == 0 ? ",,,,,,,\n, ,\t,,,,,\n" + Line(slot) : Line(slot); }) + ",,,,,,,\n",
      crOnly,
  };
  for (const std::string& text : texts) {
    int line = -1;
    ASSERT_EQ(Refusal(text, &line), "") << text;
    EXPECT_EQ(ParseFieldSharesText(LineupOf(Teams), text, "shares.csv"), plain) << text;
  }
  // Slot 1 rounded up to 51% while slot 2 stays at 50%; slots 1 to 4 picked
  // to win their second-round game 30% of the time each, not 25%.
  const std::string rounded = File([](int slot) {
    if (slot > 4) return Line(slot);
    return std::to_string(slot) + ",," + (slot == 1 ? "51%" : "50%") + ",30%,0.125,6.25%,0.03125,0.015625";
  });
  int line = -1;
  EXPECT_EQ(Refusal(rounded, &line), "");
  EXPECT_EQ(ParseFieldSharesText(LineupOf(Teams), rounded, "shares.csv")[0][0], 0.51);
}

TEST_F(FieldSharesTest, FractionsAndPercentagesInAnyOrder) {
  // Backwards, names left out but one, a BOM, CR LF, extra columns. In game g
  // of the first round its first team has 50 + g percent and the second the
  // rest, the first as percentages and the second as fractions, each halved
  // round by round: every game's and every round's shares add up.
  const auto share = [](int slot, int round) {
    const int game = (slot + 1) / 2;
    return (slot % 2 == 1 ? 50 + game : 50 - game) / 100.0 / (1 << round);
  };
  const auto shortest = [](double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
  };
  std::string text = "\xEF\xBB\xBFSlot,Team,R64,R32,S16,E8,F4,Final,Source\r\n";
  for (int slot = kTeamCount; slot >= 1; --slot) {
    text += std::to_string(slot) + "," + (slot == 2 ? "Team 2" : "");
    for (int round = 0; round < kRoundCount; ++round)
      text += "," + (slot % 2 == 1 ? shortest(100 * share(slot, round)) + "%" : shortest(share(slot, round)));
    text += ",x\r\n";
  }
  int line = -1;
  ASSERT_EQ(Refusal(text, &line), "");
  const TFieldShares shares = ParseFieldSharesText(LineupOf(Teams), text, "shares.csv");
  for (int slot = 1; slot <= kTeamCount; ++slot)
    for (int round = 0; round < kRoundCount; ++round)
      EXPECT_DOUBLE_EQ(shares[slot - 1][round], share(slot, round)) << slot << " " << round;
  WriteFile("pool.csv", File());
  const TFieldShares read = ReadFieldSharesFile(LineupOf(Teams), "pool.csv");
  EXPECT_EQ(read[2][0], 0.5);
  EXPECT_EQ(read[63][3], 0.0625);
  EXPECT_THROW(ReadFieldSharesFile(LineupOf(Teams), "missing.csv"), EInOutError);
  std::filesystem::create_directory("folder.csv");
  EXPECT_THROW(ReadFieldSharesFile(LineupOf(Teams), "folder.csv"), EFieldSharesError);
}

}  // namespace
