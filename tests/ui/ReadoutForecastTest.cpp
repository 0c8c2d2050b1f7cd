// The readout under a forecast of the user's own: the choice above the pages,
// what it keeps in the folder, and a forecast that cannot be taken.
#include <QComboBox>
#include <QLabel>
#include <QTableView>

#include "engine/Forecast.h"
#include "engine/Odds.h"
#include "files/ForecastFile.h"
#include "tests/ui/FormTestSupport.h"
#include "ui/Dialogs.h"
#include "words/Words.h"

namespace {

constexpr int kRoundColumn = 6;  // the table's first chance column
enum { kFromLineup, kFromFolderForecast, kFromOtherFile };

class ReadoutForecastTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    SetOpenFileQuestion([this](QWidget*, const QString&, const QString&, const QStringList&) { return Answer; });
    for (int n = 1; n <= 64; ++n)
      Teams[n] = MakeTeam("Team " + std::to_string(n), (n - 1) % 16 + 1, 5 + n % 30, n % 12);
    for (int slot = 1; slot <= kTeamCount; ++slot) Strengths[slot - 1] = 0.1 + 0.8 * ((slot * 41) % 64) / 64.0;
  }
  void TearDown() override {
    SetOpenFileQuestion(nullptr);
    FormTest::TearDown();
  }
  std::string StrengthFile(const std::string& prefix = "Team ") const {
    std::string text = "name,strength\n";
    for (int slot = 1; slot <= kTeamCount; ++slot)
      text += prefix + std::to_string(slot) + "," + NumberText(Strengths[slot - 1]) + "\n";
    return text;
  }
  static QComboBox* ChancesFrom() { return Part<QComboBox>(QStringLiteral("ChancesFrom")); }
  static QString Note() { return Part<QLabel>(QStringLiteral("ForecastNote"))->text(); }
  static void ChooseFrom(int index) {
    ChancesFrom()->setCurrentIndex(index);
    emit ChancesFrom()->activated(index);
  }
  // Every chance cell as shown, slot by slot.
  static QStringList Cells() {
    QAbstractItemModel* table = Part<QTableView>(QStringLiteral("Chances"))->model();
    QStringList cells;
    for (int slot = 1; slot <= kTeamCount; ++slot)
      for (int row = 0; row < table->rowCount(); ++row)
        if (table->index(row, 0).data().toString() == QString::number(slot))
          for (int round = 0; round < kRoundCount; ++round)
            cells << table->index(row, kRoundColumn + round).data().toString();
    return cells;
  }
  static QStringList CellsOf(const TGameChances& chances) {
    const TTeamRoundTable exact = ComputeExactOdds(chances);
    QStringList cells;
    for (int slot = 1; slot <= kTeamCount; ++slot)
      for (int round = 0; round < kRoundCount; ++round)
        cells << QString::fromStdString(ChanceText(exact[slot - 1][round]));
    return cells;
  }

  TTeamNumbers Strengths{};
  QString Answer;
};

TEST_F(ReadoutForecastTest, AForecastChosenIsKeptInTheFolderAndDrivesTheChances) {
  WriteFile("mine.csv", StrengthFile());
  Click("Button4");
  const QStringList lineup = CellsOf(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams))));
  const QStringList forecast = CellsOf(StrengthForecastChances(Strengths));
  ASSERT_NE(lineup, forecast);
  EXPECT_EQ(ChancesFrom()->currentIndex(), kFromLineup);
  EXPECT_EQ(Note(), QStringLiteral("Chances from the lineup's strength numbers."));
  EXPECT_EQ(Cells(), lineup);

  // A file chosen is copied into the folder as forecast.csv, and every
  // figure follows it.
  Answer = QStringLiteral("mine.csv");
  ChooseFrom(kFromOtherFile);
  EXPECT_EQ(Reports, QStringList());
  EXPECT_EQ(ReadFile("forecast.csv"), StrengthFile());
  EXPECT_EQ(ChancesFrom()->currentIndex(), kFromFolderForecast);
  EXPECT_EQ(Note(), QStringLiteral("Chances from forecast.csv: a strength number per team."));
  EXPECT_EQ(Cells(), forecast);

  ChooseFrom(kFromLineup);
  EXPECT_EQ(Cells(), lineup);
  ChooseFrom(kFromFolderForecast);
  EXPECT_EQ(Cells(), forecast);

  // A file that cannot be taken is told, and nothing changes: not the
  // choice, not the folder's forecast. A cancelled choice changes nothing.
  WriteFile("other.csv", StrengthFile("Other "));
  Answer = QStringLiteral("other.csv");
  ChooseFrom(kFromOtherFile);
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_TRUE(Reports[0].startsWith(QStringLiteral("Could not take the forecast other.csv: line 2: 'Other 1' is no "
                                                   "team of the lineup")))
      << Reports[0].toStdString();
  Answer.clear();
  ChooseFrom(kFromOtherFile);
  EXPECT_EQ(ChancesFrom()->currentIndex(), kFromFolderForecast);
  EXPECT_EQ(ReadFile("forecast.csv"), StrengthFile());
  EXPECT_EQ(Cells(), forecast);

  // Another file replaces the folder's forecast only when the person says so.
  WriteFile("second.csv", "\xEF\xBB\xBF" + StrengthFile());
  Answer = QStringLiteral("second.csv");
  YesAnswer = false;
  ChooseFrom(kFromOtherFile);
  EXPECT_EQ(Questions.size(), 1);
  EXPECT_EQ(ReadFile("forecast.csv"), StrengthFile());
}

TEST_F(ReadoutForecastTest, TheFolderForecastIsUsedFromTheStartAndOneOfOtherTeamsIsNamed) {
  WriteFile("forecast.csv", StrengthFile());
  Click("Button4");
  EXPECT_EQ(ChancesFrom()->currentIndex(), kFromFolderForecast);
  EXPECT_EQ(Cells(), CellsOf(StrengthForecastChances(Strengths)));

  // Teams of another lineup: the forecast is named with what does not
  // match, and the lineup's numbers are used.
  for (int n = 1; n <= 64; ++n) Teams[n].Name.Assign("Other " + std::to_string(n));
  Click("Button4");
  EXPECT_EQ(Note(), QStringLiteral("forecast.csv cannot be used for this lineup (line 2: 'Team 1' is no team of the "
                                   "lineup (names are compared exactly, as the bracket's CSV writes them)); the "
                                   "lineup's strength numbers are used."));
  EXPECT_EQ(Cells(), CellsOf(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams)))));
}

}  // namespace
