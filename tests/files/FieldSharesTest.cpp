#include <gtest/gtest.h>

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
      EXPECT_EQ(std::string(e.what()).rfind("shares.csv:" + std::to_string(e.Line) + ": ", 0), 0u) << e.what();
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
      {File(Replacing(5, "5,Team 5,1,1,abc,1,1,1")), 6, "third round share is not a number: 'abc'"},
      {File(Replacing(5, "5,Team 5,1,1,1,1,1,%")), 6, "final share is not a number"},
      {File(Replacing(5, "5,Team 5,1,1,1,1,1,")), 6, "final share is not a number"},
      {File(Replacing(5, "5,Team 5,25,1,1,1,1,1")), 6, "first round share '25' lies outside 0 to 100%"},
      {File(Replacing(5, "5,Team 5,1,100.5%,1,1,1,1")), 6, "second round share '100.5%' lies outside"},
      {File(Replacing(5, "5,Team 5,1,1,1,-0.1,1,1")), 6, "regional final share '-0.1' lies outside"},
      {File(Replacing(5, "5,Team 5,1,1,1,1,1e400,1")), 6, "semifinal share is not a number"},
      {File(Replacing(5, "5,Team 5,1,1,1,1,1,\"1")), 6, "quote"},
      // A missing team is told at the line after the last.
      {File(Replacing(17, "")), 65, "slot 17 ('Team 17') is missing"},
      {File(Replacing(64, "")), 65, "slot 64 ('Team 64') is missing"},
  };
  for (const auto& c : cases) {
    int line = -1;
    const std::string reason = Refusal(c.Text, &line);
    EXPECT_NE(reason.find(c.Reason), std::string::npos) << "reason: " << reason << "\nfor " << c.Reason;
    EXPECT_EQ(line, c.Line) << c.Reason;
  }
}

TEST_F(FieldSharesTest, FractionsAndPercentagesInAnyOrder) {
  // Backwards, names left out but one, a BOM, CR LF, extra columns.
  std::string text = "\xEF\xBB\xBFSlot,Team,R64,R32,S16,E8,F4,Final,Source\r\n";
  for (int slot = kTeamCount; slot >= 1; --slot)
    text += std::to_string(slot) + "," + (slot == 2 ? "Team 2" : "") + "," + std::to_string(slot) + "%,0.5,0,0,1,100%,x\r\n";
  int line = -1;
  ASSERT_EQ(Refusal(text, &line), "");
  const TFieldShares shares = ParseFieldSharesText(LineupOf(Teams), text, "shares.csv");
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    EXPECT_DOUBLE_EQ(shares[slot - 1][0], slot / 100.0);
    EXPECT_EQ(shares[slot - 1][1], 0.5);
    EXPECT_EQ(shares[slot - 1][2], 0);
    EXPECT_EQ(shares[slot - 1][4], 1);
    EXPECT_EQ(shares[slot - 1][5], 1);
  }
  WriteFile("pool.csv", File());
  const TFieldShares read = ReadFieldSharesFile(LineupOf(Teams), "pool.csv");
  EXPECT_EQ(read[2][0], 0.5);
  EXPECT_EQ(read[63][3], 0.0625);
  EXPECT_THROW(ReadFieldSharesFile(LineupOf(Teams), "missing.csv"), EInOutError);
  std::filesystem::create_directory("folder.csv");
  EXPECT_THROW(ReadFieldSharesFile(LineupOf(Teams), "folder.csv"), EFieldSharesError);
}

}  // namespace
