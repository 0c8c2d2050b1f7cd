// The readout's pools: the Pool page's standings of the folder `entries`,
// worked out off the window's thread and followed at every change of the
// results; and the third pick, the bracket to win a pool of N.
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Odds.h"
#include "engine/Picks.h"
#include "engine/Pool.h"
#include "engine/PoolWin.h"
#include "files/PoolEntries.h"
#include "files/ResultsFile.h"
#include "tests/ui/FormTestSupport.h"
#include "ui/BracketActions.h"
#include "ui/Dialogs.h"
#include "ui/PoolReadout.h"
#include "ui/ReadoutWindow.h"
#include "words/Words.h"

namespace {

// Long enough for the slowest build (the sanitizers) to finish a small pool.
constexpr int kLongestWaitMs = 600'000;

TTeam LineupA(int n) { return MakeTeam("Team " + std::to_string(n), (n - 1) % 16 + 1, 5 + n % 30, n % 12); }

class ReadoutPoolTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    SetOpenFileQuestion([this](QWidget*, const QString&, const QString&, const QStringList&) { return Answer; });
    for (int n = 1; n <= 64; ++n) Teams[n] = LineupA(n);
    Strengths = ComputeRoundStrengths(LineupOf(Teams));
    Exact = ComputeExactOdds(GameRuleChances(Strengths));
  }
  void TearDown() override {
    SetOpenFileQuestion(nullptr);
    FormTest::TearDown();
  }

  static QString Text(const char* label) { return Part<QLabel>(label)->text(); }
  // Chooses a winner on the results page as a person does.
  static void Choose(int round, int game, int slot) {
    auto* choice = Part<QComboBox>(QStringLiteral("Result_%1_%2").arg(round).arg(game).toLatin1().constData());
    const int index = choice->findData(slot);
    ASSERT_GE(index, 0);
    choice->setCurrentIndex(index);
    emit choice->activated(index);
  }
  void LoadResults(const TResults& results) {
    WriteFile("given.csv", ResultsFileText(LineupOf(Teams), results));
    Answer = "given.csv";
    Part<QPushButton>("LoadResults")->click();
    ASSERT_EQ(Readout()->ResultsSoFar(), results);
  }
  // A whole bracket as a random tournament of the model plays it.
  TResults DrawnBracket(std::uint64_t number) const {
    return DrawOutcome(GameRuleChances(Strengths), Exact, kNoResults, 7, 0, number).Winners;
  }
  // The winners of the first `rounds` rounds of a drawn tournament.
  TResults FirstRounds(int rounds, std::uint64_t number) const {
    const TResults whole = DrawnBracket(number);
    TResults results;
    for (int round = 0; round < rounds; ++round) results.Winner[round] = whole.Winner[round];
    return results;
  }
  static bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kLongestWaitMs); }

  // The table row by row as shown, against the standings engine's exact figures.
  static void ExpectStandings(const std::vector<TPoolEntry>& entries, const TPoolOdds& odds) {
    QAbstractItemModel* table = Part<QTableView>("PoolStandings")->model();
    ASSERT_EQ(table->rowCount(), static_cast<int>(entries.size()));
    const std::vector<TStandingsRow> rows = StandingsRows(odds, TStandingsOrder::ByPoints);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const TPoolStanding& s = odds.Standings[rows[r].Entry];
      const auto cell = [&](int column) { return table->index(static_cast<int>(r), column).data().toString(); };
      SCOPED_TRACE(entries[rows[r].Entry].Name);
      EXPECT_EQ(cell(0).toInt(), rows[r].Rank);
      EXPECT_EQ(cell(1).toStdString(), entries[rows[r].Entry].Name);
      EXPECT_EQ(cell(2).toDouble(), s.Points);
      EXPECT_EQ(cell(3).toDouble(), s.Possible);
      EXPECT_NEAR(cell(4).toDouble(), s.Expected, 0.005);
      EXPECT_EQ(cell(5).toStdString(), ChanceText(s.WinChance));
      EXPECT_EQ(cell(8) == "out", s.Out);
    }
  }

  TTeamRoundTable Strengths{}, Exact{};
  QString Answer;
};

TEST_F(ReadoutPoolTest, ThePoolPageShowsTheStandingsOfTheEntriesFolderAndFollowsTheResults) {
  std::filesystem::create_directory("entries");
  std::vector<TPoolEntry> entries;
  for (const std::uint64_t number : {11u, 12u, 13u, 14u}) {
    const std::string name = "drawn" + std::to_string(number);
    WriteFile("entries/" + name + ".csv", ResultsFileText(LineupOf(Teams), DrawnBracket(number)));
    entries.push_back({name, DrawnBracket(number)});
  }
  // An entry with a fault is named with its line and reason; the others count.
  WriteFile("entries/bad.csv", "round,game,slot,name\n1,1,1,\n1,1,2,\n");
  std::string why;
  try {
    ReadEntryFile(LineupOf(Teams), "entries/bad.csv");
  } catch (const EResultsFileError& e) {
    why = e.what();
  }
  ASSERT_NE(why.find("entries/bad.csv:3: "), std::string::npos) << why;

  Click("Button4");
  // Three rounds decided: seven games left.
  LoadResults(FirstRounds(3, 5));
  EXPECT_TRUE(Text("PoolProblems").contains(QString::fromStdString(why))) << Text("PoolProblems").toStdString();
  EXPECT_TRUE(Text("PoolSource").startsWith("4 entries from the folder \"entries\"")) << Text("PoolSource").toStdString();
  ASSERT_TRUE(WaitFor([] { return Text("PoolMethod").contains("7 games left"); })) << Text("PoolMethod").toStdString();
  ExpectStandings(entries, ComputePoolOdds(GameRuleChances(Strengths), Readout()->ResultsSoFar(), kDoublingScoring, entries));
  EXPECT_TRUE(Text("PoolMethod").startsWith("Chances to win exact")) << Text("PoolMethod").toStdString();

  // A result taken back: the standings follow, one game more left.
  Choose(3, 1, 0);
  ASSERT_TRUE(WaitFor([] { return Text("PoolMethod").contains("8 games left"); })) << Text("PoolMethod").toStdString();
  ExpectStandings(entries, ComputePoolOdds(GameRuleChances(Strengths), Readout()->ResultsSoFar(), kDoublingScoring, entries));
  EXPECT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
}

// The payout typed is kept in pool.ini and gives each entry its expected
// prize; a payout that pays nothing is told and changes nothing; the entry
// chosen shows whom it roots for and its paths to first place.
TEST_F(ReadoutPoolTest, ThePayoutIsKeptAndTheEntryChosenShowsWhomToRootForAndItsPaths) {
  std::filesystem::create_directory("entries");
  std::vector<TPoolEntry> entries;
  for (const std::uint64_t number : {31u, 32u, 33u}) {
    const std::string name = "drawn" + std::to_string(number);
    WriteFile("entries/" + name + ".csv", ResultsFileText(LineupOf(Teams), DrawnBracket(number)));
    entries.push_back({name, DrawnBracket(number)});
  }
  Click("Button4");
  LoadResults(FirstRounds(3, 5));
  auto* payout = Part<QLineEdit>("Payout");
  payout->setText(QStringLiteral("60, 30, 10"));
  emit payout->editingFinished();
  EXPECT_NE(ReadFile("pool.ini").find("payout=60,30,10\n"), std::string::npos) << ReadFile("pool.ini");
  TPoolControl control;
  control.Payouts = {60, 30, 10};
  const TPoolOdds odds =
      ComputePoolOdds(GameRuleChances(Strengths), Readout()->ResultsSoFar(), kDoublingScoring, entries, control);
  QTableView* table = Part<QTableView>("PoolStandings");
  const auto prizeOf = [&](const std::string& name) {
    for (int row = 0; row < table->model()->rowCount(); ++row)
      if (table->model()->index(row, 1).data().toString().toStdString() == name)
        return table->model()->index(row, 7).data().toString().toStdString();
    return std::string("none");
  };
  ASSERT_TRUE(WaitFor([&] { return prizeOf("drawn31") == PrizeText(odds.Standings[0].Prize); }))
      << prizeOf("drawn31");
  EXPECT_EQ(prizeOf("drawn33"), PrizeText(odds.Standings[2].Prize));
  EXPECT_FALSE(table->isColumnHidden(7));

  payout->setText(QStringLiteral("0,0"));
  emit payout->editingFinished();
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_TRUE(Reports[0].startsWith("The payout is the prizes of 1st, 2nd, 3rd")) << Reports[0].toStdString();
  EXPECT_NE(ReadFile("pool.ini").find("payout=60,30,10\n"), std::string::npos);

  table->setCurrentIndex(table->model()->index(0, 1));
  ASSERT_TRUE(WaitFor([] { return Text("EntryGuide").contains("finishes first in") ||
                                  Text("EntryGuide").contains("cannot finish first"); }))
      << Text("EntryGuide").toStdString();
  EXPECT_TRUE(Text("EntryGuide").startsWith("Whom to root for:\nRoot for ")) << Text("EntryGuide").toStdString();

  // The program started again in the folder keeps the payout.
  Form = std::make_unique<TForm1>();
  Click("Button4");
  EXPECT_EQ(Part<QLineEdit>("Payout")->text(), QStringLiteral("60,30,10"));
}

// The Pool page follows its folder: the folder made by Save as entry, an
// entry added by another program, and one edited there, without a click.
TEST_F(ReadoutPoolTest, ThePoolPageFollowsEntriesSavedAddedAndEditedInItsFolder) {
  Click("Button4");
  LoadResults(FirstRounds(4, 5));
  EXPECT_TRUE(Text("PoolSource").contains("there is no folder")) << Text("PoolSource").toStdString();
  SetSaveFileQuestion([](QWidget*, const QString&, const QString& suggested, const QStringList&) { return suggested; });
  Part<QPushButton>("SaveEntryLikelyBracket")->click();
  SetSaveFileQuestion(nullptr);
  EXPECT_TRUE(Text("PoolSource").startsWith("1 entry from the folder \"entries\"")) << Text("PoolSource").toStdString();
  EXPECT_TRUE(Text("Status").contains("as an entry.")) << Text("Status").toStdString();

  const TResults& results = Readout()->ResultsSoFar();
  const std::vector<TPoolEntry> saved = ReadEntriesFolder(LineupOf(Teams), "entries").Entries;
  ASSERT_EQ(saved.size(), 1u);
  // Two brackets whose points so far differ, so that the table tells them apart.
  const TPoolEntry added{"added", DrawnBracket(21)}, edited{"added", DrawnBracket(22)};
  ASSERT_NE(ComputePoolOdds(GameRuleChances(Strengths), results, kDoublingScoring, {added}).Standings[0].Points,
            ComputePoolOdds(GameRuleChances(Strengths), results, kDoublingScoring, {edited}).Standings[0].Points);
  for (const TPoolEntry& entry : {added, edited}) {
    SCOPED_TRACE(entry.Picks == added.Picks ? "added" : "edited");
    WriteFile("entries/added.csv", ResultsFileText(LineupOf(Teams), entry.Picks));
    const std::vector<TPoolEntry> entries = {entry, saved[0]};
    const TPoolOdds odds = ComputePoolOdds(GameRuleChances(Strengths), results, kDoublingScoring, entries);
    const QString points = QString::fromStdString(PointsText(odds.Standings[0].Points));
    ASSERT_TRUE(WaitFor([&] {
      QAbstractItemModel* table = Part<QTableView>("PoolStandings")->model();
      for (int row = 0; row < table->rowCount(); ++row)
        if (table->index(row, 1).data().toString() == "added") return table->index(row, 2).data().toString() == points;
      return false;
    }));
    EXPECT_TRUE(Text("PoolSource").startsWith("2 entries")) << Text("PoolSource").toStdString();
    // The entries in file order: added.csv before likely.csv.
    ExpectStandings(entries, odds);
  }
  EXPECT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
}

// What lies below the pages keeps its place while a search runs and ends,
// and on every page, so that a click never lands on another button.
TEST_F(ReadoutPoolTest, TheButtonsKeepTheirPlaceWhileASearchRunsAndOnEveryPage) {
  Click("Button4");
  // The size it asks for, as on a screen with room for it.
  Readout()->resize(Readout()->DefaultSize());
  const auto places = [] {
    for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
    std::map<std::string, QPoint> at;
    for (const char* name : {"ShowLikelyBracket", "SaveEntryLikelyBracket", "PrintLikelyBracket", "PoolSize",
                             "PoolField", "ShowPoolWinBracket", "SaveEntryPoolWinBracket", "PrintPoolWinBracket",
                             "SavePicture", "CopyChances"})
      at[name] = Part<QWidget>(name)->mapTo(Readout(), QPoint(0, 0));
    return at;
  };
  LoadResults(FirstRounds(4, 5));
  ASSERT_TRUE(Part<QPushButton>("PoolWinCancel")->isVisible()) << "searching";
  const auto searching = places();
  ASSERT_TRUE(WaitFor([] { return Text("PoolWinBracket").contains("Chance to win a pool of 100 "); }));
  EXPECT_EQ(places(), searching) << "the search ended";
  auto* pages = Part<QTabWidget>("ReadoutPages");
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    EXPECT_EQ(places(), searching) << "page " << page;
  }
  Part<QSpinBox>("PoolSize")->setValue(10);
  ASSERT_TRUE(Part<QPushButton>("PoolWinCancel")->isVisible()) << "searching again";
  EXPECT_EQ(places(), searching) << "a search started";
}

TEST_F(ReadoutPoolTest, CancellingALongPoolLeavesTheReadoutUsable) {
  // 60 entries with 24 games left: 16 million outcomes, gone through on
  // their own thread while the clicks below return at once.
  std::filesystem::create_directory("entries");
  for (int e = 0; e < 60; ++e)
    WriteFile("entries/e" + std::to_string(1000 + e) + ".csv", ResultsFileText(LineupOf(Teams), DrawnBracket(100 + e)));
  TResults results = FirstRounds(1, 5);
  const TResults drawn = DrawnBracket(5);
  for (int game = 1; game <= 7; ++game) results.Winner[1][game - 1] = drawn.Winner[1][game - 1];
  Click("Button4");
  auto* pages = Part<QTabWidget>("ReadoutPages");
  pages->setCurrentWidget(Part<QWidget>("PoolPage"));
  LoadResults(results);
  // The click has returned while the standings are still being worked out.
  auto* cancel = Part<QPushButton>("PoolCancel");
  ASSERT_TRUE(cancel->isVisible());
  EXPECT_TRUE(Part<QProgressBar>("PoolProgress")->isVisible());
  cancel->click();
  EXPECT_FALSE(cancel->isVisible());
  EXPECT_TRUE(Text("PoolMethod").contains("cancelled")) << Text("PoolMethod").toStdString();
  EXPECT_TRUE(Part<QPushButton>("PoolStartAgain")->isVisible());

  // The readout answers a change of the results at once and starts again.
  Choose(2, 1, 0);
  EXPECT_EQ(Readout()->ResultsSoFar().Winner[1][0], 0);
  EXPECT_TRUE(cancel->isVisible());
  EXPECT_TRUE(Text("PoolMethod").contains("Working out")) << Text("PoolMethod").toStdString();
  // And a click: Undo takes the change back, while the work goes on.
  Part<QPushButton>("UndoResults")->click();
  EXPECT_EQ(Readout()->ResultsSoFar(), results);
  // Closing the readout stops the work.
  Readout()->close();
  EXPECT_FALSE(cancel->isVisibleTo(Readout()));
  EXPECT_TRUE(Part<QPushButton>("PoolStartAgain")->isVisibleTo(Readout()));
  EXPECT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
}

TEST_F(ReadoutPoolTest, TheThirdPickShowsABracketToWinAPoolAndStartsAgainForAnotherSize) {
  Click("Button4");
  // Few games left keep the search short.
  LoadResults(FirstRounds(4, 5));
  // The search for a pool of 100 is under way; another size replaces it.
  EXPECT_TRUE(Part<QPushButton>("PoolWinCancel")->isVisible());
  EXPECT_TRUE(Text("PoolWinBracket").contains("pool of 100: searching")) << Text("PoolWinBracket").toStdString();
  EXPECT_FALSE(Part<QPushButton>("ShowPoolWinBracket")->isEnabled());
  Part<QSpinBox>("PoolSize")->setValue(10);
  EXPECT_TRUE(Part<QPushButton>("PoolWinCancel")->isVisible());
  EXPECT_TRUE(Text("PoolWinBracket").contains("pool of 10: searching")) << Text("PoolWinBracket").toStdString();
  ASSERT_TRUE(WaitFor([] { return Text("PoolWinBracket").contains("Chance to win a pool of 10 "); }))
      << Text("PoolWinBracket").toStdString();
  EXPECT_TRUE(Part<QPushButton>("ShowPoolWinBracket")->isEnabled());
  EXPECT_FALSE(Part<QPushButton>("PoolWinCancel")->isVisible());
  const QString text = Text("PoolWinBracket");
  EXPECT_TRUE(text.contains("Chance to win a pool of 10 (9 others picking favourites): ")) << text.toStdString();
  EXPECT_TRUE(text.contains("; the best bracket for expected points: ")) << text.toStdString();

  // Saved as an entry: a whole bracket, the one the text names, with the
  // expected points the standings engine gives it.
  SetSaveFileQuestion([](QWidget*, const QString&, const QString&, const QStringList&) { return QString("win.csv"); });
  Part<QPushButton>("SaveEntryPoolWinBracket")->click();
  SetSaveFileQuestion(nullptr);
  const TPoolEntry entry = ReadEntryFile(LineupOf(Teams), "win.csv");
  const TResults& results = Readout()->ResultsSoFar();
  for (int round = 0; round < 4; ++round) EXPECT_EQ(entry.Picks.Winner[round], results.Winner[round]) << round;
  const int champion = entry.Picks.Winner[kRoundCount - 1][0];
  EXPECT_TRUE(text.contains(QStringLiteral("champion %1 ").arg(QString::fromStdString(
      std::string(Teams[champion].Name.View())))))
      << text.toStdString();
  const double expected = ComputePoolOdds(GameRuleChances(Strengths), results, kDoublingScoring, {entry}).Standings[0].Expected;
  EXPECT_TRUE(text.contains(QStringLiteral("expected points %1.").arg(expected, 0, 'f', 2))) << text.toStdString();

  // On paper: the same bracket, titled for its pool.
  QString printedTitle;
  SetPrintPreview([&printedTitle](QWidget*, const QString& title, const TPagePainter&) { printedTitle = title; });
  Part<QPushButton>("PrintPoolWinBracket")->click();
  SetPrintPreview(nullptr);
  EXPECT_TRUE(printedTitle.startsWith(QStringLiteral("Best bracket to win a pool of 10: "))) << printedTitle.toStdString();
  EXPECT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
}

}  // namespace
