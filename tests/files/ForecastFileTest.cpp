/*
 * Checks the reading of forecast files, which give a strength per team, a chance per pair of
 * teams, or a chance per team and round. The fixture builds a whole valid file of each kind from
 * fixed formulas, and a test swaps or drops a single row to make one fault. Valid files are parsed
 * and their game chances compared with the same formulas. Faulty ones go through Refusal, which
 * returns the reason and line and also checks the full message. The last test reads from disk,
 * where folders and pipes must be turned away.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

#include "engine/Odds.h"
#include "files/ForecastFile.h"
#include "tests/TempDirTest.h"

namespace {

// The six round columns in playing order, the order in which RoundFile writes each team's chances.
constexpr const char* kRoundHeader = "second_round,third_round,regional_final,final_four,final,champion";

class ForecastFileTest : public TempDirTest {
 protected:
  ForecastFileTest() {
    // Slots count from 1 and the array from 0, so slot 3, renamed below, is Teams[2].
    for (int slot = 1; slot <= kTeamCount; ++slot) Lineup.Teams[slot - 1].Name = "Team " + std::to_string(slot);
    Lineup.Teams[2].Name = "A, \"quoted\" one";  // a name CSV must quote
  }
  // The name as a CSV field.
  std::string Field(int slot) const { return slot == 3 ? "\"A, \"\"quoted\"\" one\"" : Lineup.Teams[slot - 1].Name; }
  // Seventeen significant digits bring a double back exactly, which lets the strength test compare
  // with == instead of a tolerance.
  static std::string Number(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
  }
  // Strength number of slot n in the file below.
  static double StrengthOf(int slot) { return 0.2 + 0.6 * ((slot * 37) % 64) / 64.0; }
  // name,strength with one line per team, the line of `slot` as `line`
  // makes it (left out when it is "").
  std::string StrengthFile(int slot = 0, const std::string& line = "") const {
    std::string text = "name,strength\n";
    for (int s = 1; s <= kTeamCount; ++s) {
      const std::string row = s == slot ? line : Field(s) + "," + Number(StrengthOf(s));
      if (!row.empty()) text += row + "\n";
    }
    return text;
  }
  // Chance that a beats b (indexes) in the pair file below.
  static double PairChance(int a, int b) { return 0.5 + 0.4 * std::sin(a * 1.7 - b * 0.9); }
  std::string PairFile(const std::function<std::string(int a, int b, const std::string& row)>& edit = {}) const {
    std::string text = "name,opponent,chance\n";
    for (int a = 0; a < kTeamCount; ++a)
      for (int b = a + 1; b < kTeamCount; ++b) {
        // Every third pair the other way round.
        std::string row = (a + b) % 3 == 0 ? Field(b + 1) + "," + Field(a + 1) + "," + Number(1 - PairChance(a, b))
                                            : Field(a + 1) + "," + Field(b + 1) + "," + Number(PairChance(a, b));
        if (edit) row = edit(a, b, row);
        if (!row.empty()) text += row + "\n";
      }
    return text;
  }
  // Round chances made by Bradley-Terry ratings, as the odds command's CSV
  // prints them (with its other columns first).
  static TTeamNumbers Ratings() {
    // The fixed seed makes every call return the same ratings. RoundFile and the tests each call
    // this separately and rely on getting the same table.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> logRating(-2.5, 2.5);
    TTeamNumbers ratings{};
    for (double& r : ratings) r = logRating(random);
    return ratings;
  }
  std::string RoundFile(int slot = 0, const std::string& line = "") const {
    // The chances come from a real bracket calculation, so they add up as a bracket's must. A
    // replaced row can break that without any single number being out of range.
    const TTeamRoundTable rounds = ComputeExactOdds(RatingChances(Ratings()));
    std::string text = std::string("slot,region,rank,name,") + kRoundHeader + "\r\n";
    for (int s = 1; s <= kTeamCount; ++s) {
      // Region and rank are the same filler in every row; the name tells the teams apart.
      std::string row = std::to_string(s) + ",South,1," + Field(s);
      for (const double chance : rounds[s - 1]) row += "," + Number(chance);
      if (s == slot) row = line;
      if (!row.empty()) text += row + "\r\n";
    }
    return text;
  }
  // Returns the reason for the refusal, or "" when the text is taken. In that case *line is not
  // written, so callers set it to -1 beforehand if they check it.
  std::string Refusal(const std::string& text, int* line) const {
    try {
      ParseForecastText(Lineup, text, "forecast.csv");
    } catch (const EForecastFileError& e) {
      *line = e.Line;
      const std::string at = e.Line > 0 ? ":" + std::to_string(e.Line) : "";
      EXPECT_EQ(std::string(e.what()), "forecast.csv" + at + ": " + e.Reason);
      return e.Reason;
    }
    return "";
  }
  // Not const, because a test gives two teams one name. Field reads the names from here, so the
  // files built afterwards carry the change too.
  TLineup Lineup;
};

TEST_F(ForecastFileTest, StrengthNumbersGiveTheGameRuleInEveryRound) {
  TTeamNumbers strengths{};
  for (int slot = 1; slot <= kTeamCount; ++slot) strengths[slot - 1] = StrengthOf(slot);
  const TForecast forecast = ParseForecastText(Lineup, StrengthFile(), "forecast.csv");
  EXPECT_EQ(forecast.Kind, TForecastKind::Strengths);
  // Exact equality holds only because the file's digits restore the very doubles computed here.
  EXPECT_TRUE(forecast.Chances == StrengthForecastChances(strengths));
  // Columns in another order, another column, a byte-order mark, CR LF and
  // spaces around a number read the same.
  std::string text = "\xEF\xBB\xBF" "Strength , seed, NAME\r\n";
  // Teams are written from slot 64 down to 1, so they must be matched by name and not by position.
  // The seed column is one the reader has no use for.
  for (int slot = kTeamCount; slot >= 1; --slot) text += " " + Number(StrengthOf(slot)) + "\t,1," + Field(slot) + "\r\n";
  EXPECT_TRUE(ParseForecastText(Lineup, text + ",,\r\n", "forecast.csv").Chances == forecast.Chances);
}

TEST_F(ForecastFileTest, PairChancesInEitherOrderGiveEveryGame) {
  TPairTable beats{};
  for (int a = 0; a < kTeamCount; ++a)
    for (int b = a + 1; b < kTeamCount; ++b) beats[a][b] = PairChance(a, b);
  // A pair given a second time, the other way round, with the same chance.
  const std::string text = PairFile() + Field(2) + "," + Field(1) + "," + Number(1 - PairChance(0, 1)) + "\n";
  const TForecast forecast = ParseForecastText(Lineup, text, "forecast.csv");
  EXPECT_EQ(forecast.Kind, TForecastKind::Pairs);
  for (int a = 0; a < kTeamCount; ++a)
    for (int b = a + 1; b < kTeamCount; ++b) {
      // Rows written the other way round hold 1 - chance. Subtracting from 1 a second time can
      // change the last bits, hence a tolerance here.
      EXPECT_NEAR(forecast.Chances.Beats(a, b), PairChance(a, b), 1e-15) << a << " " << b;
      EXPECT_NEAR(forecast.Chances.Beats(b, a), 1 - PairChance(a, b), 1e-15) << a << " " << b;
    }
}

TEST_F(ForecastFileTest, RoundChancesOfTheOddsCommandsCsvAreFittedAndReproduced) {
  const TForecast forecast = ParseForecastText(Lineup, RoundFile(), "forecast.csv");
  EXPECT_EQ(forecast.Kind, TForecastKind::Rounds);
  // The file holds no chances of single games. They are fitted so that the bracket they give
  // matches the file's columns, and the fit reports its own worst miss.
  EXPECT_LE(forecast.Fit.LargestDifference, 1e-6);
  const TTeamRoundTable given = ComputeExactOdds(RatingChances(Ratings()));
  // Plays the fitted chances through the bracket again, to measure the worst miss over all teams
  // and rounds without relying on the reported figure.
  const TTeamRoundTable fitted = ComputeExactOdds(forecast.Chances);
  double largest = 0;
  for (int t = 0; t < kTeamCount; ++t)
    for (int r = 0; r < kRoundCount; ++r) largest = std::max(largest, std::fabs(fitted[t][r] - given[t][r]));
  EXPECT_LE(largest, 1e-6);
  // The reported miss must be the one measured here, not merely a small number.
  EXPECT_NEAR(forecast.Fit.LargestDifference, largest, 1e-12);
}

TEST_F(ForecastFileTest, EveryFaultIsToldWithItsLine) {
  const auto pairEdit = [this](int a, int b, const std::string& replacement) {
    return PairFile([=](int x, int y, const std::string& row) { return x == a && y == b ? replacement : row; });
  };
  const struct {
    std::string Text;
    int Line;
    const char* Reason;  // a part of the reason
  } cases[] = {
      {"", 0, "the file is empty"},
      {"\n", 1, "not a forecast"},
      {"name,rating\nTeam 1,3\n", 1, "not a forecast"},
      {"slot,strength\n1,0.5\n", 1, "not a forecast"},
      {std::string("\xFF\xFEn\0a\0m\0e\0", 10), 0, "UTF-16 text"},
      {StrengthFile(5, "Team 5"), 6, "a row needs a field for each of the header's columns"},
      {StrengthFile(5, "Team 65,0.5"), 6, "'Team 65' is no team of the lineup"},
      {StrengthFile(5, "team 5,0.5"), 6, "'team 5' is no team of the lineup"},
      {StrengthFile(5, "Team 4,0.5"), 6, "'Team 4' is given twice (first on line 5)"},
      {StrengthFile(5, ""), 65, "'Team 5' (slot 5) is missing"},
      {StrengthFile(5, "Team 5,nan"), 6, "the strength is not a number: 'nan'"},
      {StrengthFile(5, "Team 5,inf"), 6, "the strength is not a number: 'inf'"},
      {StrengthFile(5, "Team 5,"), 6, "the strength is not a number"},
      {StrengthFile(5, "Team 5,1e400"), 6, "the strength '1e400' is too large"},
      {StrengthFile(5, "Team 5,50%"), 6, "the strength '50%' has a percent sign"},
      {StrengthFile(5, "Team 5,-0.5"), 6, "the strength '-0.5' is not between 0 and 1"},
      {StrengthFile(5, "Team 5,0"), 6, "the strength '0' is not between 0 and 1"},
      {StrengthFile(5, "Team 5,1"), 6, "the strength '1' is not between 0 and 1"},
      {StrengthFile(5, "Team 5,1e-400"), 6, "too small to be told from 0"},
      {StrengthFile(5, "Team 5,\"0.5"), 6, "a quote out of place"},
      {pairEdit(0, 1, ""), 2017, "no chance for 'Team 1' against 'Team 2'"},
      {pairEdit(0, 1, "Team 1,Team 1,0.5"), 2, "'Team 1' is given against itself"},
      {pairEdit(0, 1, "Team 1,Team 99,0.5"), 2, "'Team 99' is no team of the lineup"},
      {pairEdit(0, 1, "Team 1,Team 2,1.5"), 2, "the chance '1.5' lies outside 0 to 1"},
      {pairEdit(0, 1, "Team 1,Team 2,-1e-9"), 2, "the chance '-1e-9' lies outside 0 to 1"},
      {pairEdit(0, 2, "Team 2,Team 1,0.5"), 3,
       "'Team 2' against 'Team 1' is given twice, and the chances disagree (first on line 2)"},
      {RoundFile(9, "9,South,1,Team 9,0.5,0.6,0.1,0.05,0.01,0.001"), 10,
       "the third_round chance '0.6' is above the second_round chance '0.5'"},
      {RoundFile(9, "9,South,1,Team 9,0.5,0.5,0.1,0.05,0.01,1.01"), 10, "the champion chance '1.01' lies outside"},
      {RoundFile(9, "9,South,1,Team 9"), 10, "a row needs a field for each"},
      {RoundFile(9, ""), 65, "'Team 9' (slot 9) is missing"},
  };
  for (const auto& c : cases) {
    // Stays -1 if the text is taken, which matches no expected line.
    int line = -1;
    const std::string reason = Refusal(c.Text, &line);
    EXPECT_NE(reason.find(c.Reason), std::string::npos) << c.Reason << "\n got: " << reason;
    EXPECT_EQ(line, c.Line) << c.Reason;
  }
}

TEST_F(ForecastFileTest, RoundChancesThatAreNoBracketsAreTold) {
  // Moving a little of one team's Final Four chance to another region's team
  // keeps every row falling but breaks both regions' sums.
  const TTeamRoundTable rounds = ComputeExactOdds(RatingChances(Ratings()));
  // Builds one team's row with its chances raised. The final_four shift also goes on the three
  // earlier rounds, so the row still falls from round to round and only the sums over several
  // teams are wrong.
  const auto rowOf = [&](int slot, double finalFourShift, double championShift) {
    std::string row = std::to_string(slot) + ",South,1," + Field(slot);
    for (int r = 0; r < kRoundCount; ++r) {
      double chance = rounds[slot - 1][r];
      if (r <= 3) chance += finalFourShift;
      if (r == 5) chance += championShift;
      row += "," + Number(chance);
    }
    return row;
  };
  int line = -1;
  // Slot 20 lies in the region of slots 17 to 32. One of its teams must reach the Final Four, so
  // the chances add up to 1, and the added 1e-4 makes that 1.0001.
  std::string reason = Refusal(RoundFile(20, rowOf(20, 1e-4, 0)), &line);
  EXPECT_NE(reason.find("the final_four chances of slots 17 to 32 (one region) add up to 1.0001"), std::string::npos)
      << reason;
  // A sum belongs to no single row, so no line is named.
  EXPECT_EQ(line, 0);
  reason = Refusal(RoundFile(20, rowOf(20, 0, 2e-6)), &line);
  EXPECT_NE(reason.find("the champion chances add up to 1.000002"), std::string::npos) << reason;
  // Within 1e-6 they are taken.
  EXPECT_EQ(Refusal(RoundFile(20, rowOf(20, 0, 5e-7)), &line), "");
}

TEST_F(ForecastFileTest, ANameTwoTeamsShareCannotBeForecast) {
  // Index 40 is slot 41, which now shares its name with slot 7. Rows 8 and 42 of the file both say
  // Team 7, and the fault is told at the first.
  Lineup.Teams[40].Name = "Team 7";
  int line = -1;
  const std::string reason = Refusal(StrengthFile(), &line);
  EXPECT_NE(reason.find("gives the name 'Team 7' to two teams (slots 7 and 41)"), std::string::npos) << reason;
  EXPECT_EQ(line, 8);
}

TEST_F(ForecastFileTest, AFolderAndAPipeInTheFolderAreRefusedUnread) {
  ASSERT_TRUE(std::filesystem::create_directory("folder.csv"));
  // Gives the reason of the refusal, or "" when the file is read.
  const auto refusal = [&](const char* name, TPipes pipes) {
    try {
      ReadForecastFile(Lineup, name, pipes);
    } catch (const EForecastFileError& e) {
      return e.Reason;
    }
    return std::string();
  };
  EXPECT_EQ(refusal("folder.csv", TPipes::Read), "a folder, not a forecast");
#ifndef _WIN32
  // Nothing ever writes to this pipe, so a reader waiting for data would hang the test.
  ASSERT_EQ(::mkfifo("pipe.csv", 0600), 0);
  EXPECT_EQ(refusal("pipe.csv", TPipes::Refuse), "not a regular file, so no forecast");
#endif
  // The setting that refuses the pipe must still take a regular file.
  WriteFile("forecast.csv", StrengthFile());
  EXPECT_EQ(ReadForecastFile(Lineup, "forecast.csv", TPipes::Refuse).Kind, TForecastKind::Strengths);
}

}  // namespace
