// The readout's results so far: chosen game by game or loaded from a file,
// followed at once by the chances and the picks, and kept apart from the main
// window's tables and files.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <vector>
#include <filesystem>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTabWidget>
#include <QImage>
#include <QWheelEvent>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "engine/Odds.h"
#include "engine/Picks.h"
#include "chart/ChancesPicture.h"
#include "files/ResultsFile.h"
#include "tests/ui/FormTestSupport.h"
#include "ui/Dialogs.h"
#include "ui/ReadoutWindow.h"
#include "words/Words.h"

namespace {

constexpr int kRoundColumn = 6;  // the table's first chance column

TTeam LineupA(int n) { return MakeTeam("Team " + std::to_string(n), (n - 1) % 16 + 1, 5 + n % 30, n % 12); }
TTeam LineupB(int n) { return MakeTeam("Other " + std::to_string(n), (n * 7) % 16 + 1, 3 + (n * 13) % 35, n % 20); }

class ReadoutResultsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    const auto answer = [this](QWidget*, const QString& caption, const QString& suggested, const QStringList&) {
      Asked << caption;
      Suggested = suggested;
      return Answer;
    };
    SetSaveFileQuestion(answer);
    SetOpenFileQuestion(answer);
    for (int n = 1; n <= 64; ++n) Teams[n] = LineupA(n);
    Click("Button4");
  }
  void TearDown() override {
    SetSaveFileQuestion(nullptr);
    SetOpenFileQuestion(nullptr);
    FormTest::TearDown();
  }

  static QComboBox* Choice(int round, int game) {
    return Part<QComboBox>(QStringLiteral("Result_%1_%2").arg(round).arg(game));
  }
  // Chooses a team as a person does: the item that shows its slot.
  static void Choose(int round, int game, int slot) {
    QComboBox* choice = Choice(round, game);
    const int index = choice->findData(slot);
    ASSERT_GE(index, 0) << "slot " << slot << " is no choice for game " << game << " of round " << round;
    choice->setCurrentIndex(index);
    emit choice->activated(index);
  }
  // The text of the chance cell of `slot` for `round` (from 0).
  static QString Cell(int slot, int round) {
    QAbstractItemModel* table = Part<QTableView>(QStringLiteral("Chances"))->model();
    for (int row = 0; row < table->rowCount(); ++row)
      if (table->index(row, 0).data().toString() == QString::number(slot))
        return table->index(row, kRoundColumn + round).data().toString();
    throw std::runtime_error("no row for slot " + std::to_string(slot));
  }
  static QString Summary() { return Part<QLabel>(QStringLiteral("Summary"))->text(); }
  static QString Status() { return Part<QLabel>(QStringLiteral("ResultsStatus"))->text(); }

  static QString Home() { return Part<QLabel>(QStringLiteral("ResultsHome"))->text(); }
  // The program started again in the same folder, the readout opened.
  void StartAgain() {
    Form = std::make_unique<TForm1>();
    Click("Button4");
  }

  QStringList Asked;
  QString Answer, Suggested;
};

TEST_F(ReadoutResultsTest, ChoicesDriveTheChancesAndPicksAndLeaveTheMainWindowAlone) {
  const std::string tablesBefore(reinterpret_cast<const char*>(&RoundOf32), sizeof RoundOf32);
  const auto screenBefore = Screen();
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));

  // A later game has no choice until both games before it are decided.
  EXPECT_FALSE(Choice(2, 1)->isEnabled());
  EXPECT_EQ(Choice(2, 1)->count(), 1);
  Choose(1, 1, 2);
  EXPECT_FALSE(Choice(2, 1)->isEnabled());
  Choose(1, 2, 3);
  ASSERT_TRUE(Choice(2, 1)->isEnabled());
  EXPECT_EQ(Choice(2, 1)->count(), 3) << "not played, and the two winners";
  EXPECT_GE(Choice(2, 1)->findData(2), 1);
  EXPECT_GE(Choice(2, 1)->findData(3), 1);
  EXPECT_LT(Choice(2, 1)->findData(1), 0) << "the loser of game 1 cannot win game 1 of round 2";
  Choose(2, 1, 2);

  TResults expected;
  expected.Winner[0][0] = 2;
  expected.Winner[0][1] = 3;
  expected.Winner[1][0] = 2;
  EXPECT_EQ(Readout()->ResultsSoFar(), expected);
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(strengths), expected);
  EXPECT_EQ(Cell(2, 0), QString::fromStdString(ChanceText(1.0)));
  EXPECT_EQ(Cell(2, 1), QString::fromStdString(ChanceText(1.0)));
  EXPECT_EQ(Cell(2, 2), QString::fromStdString(ChanceText(exact[1][2])));
  for (const int round : {0, 1, 5}) EXPECT_EQ(Cell(1, round), "out") << round;
  EXPECT_EQ(Cell(3, 0), QString::fromStdString(ChanceText(1.0)));
  EXPECT_EQ(Cell(3, 1), "out");
  EXPECT_TRUE(Summary().contains(QString::fromStdString(ChampionSentence(LineupOf(Teams), exact)))) << Summary().toStdString();
  // The picks keep what was decided.
  const TBracketPicks likely = MostLikelyBracket(GameRuleChances(strengths), exact, kDoublingScoring, expected);
  const QString likelyText = Part<QLabel>(QStringLiteral("LikelyBracket"))->text();
  EXPECT_TRUE(likelyText.contains(QString::number(likely.ExpectedPoints, 'f', 2))) << likelyText.toStdString();

  // Undoing game 1 takes the later result that depended on it away, and says so.
  Choose(1, 1, 0);
  expected.Winner[0][0] = 0;
  expected.Winner[1][0] = 0;
  EXPECT_EQ(Readout()->ResultsSoFar(), expected);
  EXPECT_TRUE(Status().contains("1 later result that depended on it was cleared")) << Status().toStdString();
  EXPECT_FALSE(Choice(2, 1)->isEnabled());
  EXPECT_EQ(Cell(1, 0), QString::fromStdString(ChanceText(ComputeExactOdds(GameRuleChances(strengths), expected)[0][0])));

  // Nothing of the main window changed; the one file written is results.csv,
  // where the readout keeps the results so far.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&RoundOf32), sizeof RoundOf32), tablesBefore);
  EXPECT_EQ(Screen(), screenBefore);
  EXPECT_EQ(Entries(), std::vector<std::string>{"results.csv"});
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "results.csv"), expected);
  EXPECT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
}

TEST_F(ReadoutResultsTest, ResultsAreLoadedAndSavedAndABadFileChangesNothing) {
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
  TResults firstRound;
  firstRound.Winner[0] = ResultsOfPicks(BestPoolBracket(GameRuleChances(strengths), ComputeExactOdds(GameRuleChances(strengths)))).Winner[0];
  WriteFile("first.csv", ResultsFileText(LineupOf(Teams), firstRound));
  Answer = "first.csv";
  Part<QPushButton>(QStringLiteral("LoadResults"))->click();
  EXPECT_EQ(Readout()->ResultsSoFar(), firstRound);
  EXPECT_TRUE(Status().contains("32 of 63 games decided. Loaded from first.csv")) << Status().toStdString();
  EXPECT_TRUE(Choice(2, 16)->isEnabled());

  // A file with a fault: told with its line and reason; the results stay.
  WriteFile("bad.csv", "round,game,slot,name\n1,1,1,\n1,1,2,\n");
  Answer = "bad.csv";
  const QString summary = Summary();
  Part<QPushButton>(QStringLiteral("LoadResults"))->click();
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_TRUE(Reports[0].startsWith("Could not load results from bad.csv: line 3: ") &&
              Reports[0].contains("given twice")) << Reports[0].toStdString();
  EXPECT_EQ(Readout()->ResultsSoFar(), firstRound);
  EXPECT_EQ(Summary(), summary);

  Answer = "saved.csv";
  Part<QPushButton>(QStringLiteral("SaveResults"))->click();
  EXPECT_EQ(ReadFile("saved.csv"), ResultsFileText(LineupOf(Teams), firstRound));
  Part<QPushButton>(QStringLiteral("ClearResults"))->click();
  EXPECT_EQ(Readout()->ResultsSoFar(), kNoResults);

  // A pick saved as a pool's entry: the whole bracket as a results file,
  // offered in the folder's entries, which is made for it.
  Answer = "entry.csv";
  Part<QPushButton>(QStringLiteral("SaveEntryBestBracket"))->click();
  EXPECT_EQ(Suggested, QDir::current().filePath(QStringLiteral("entries/best.csv")));
  EXPECT_TRUE(std::filesystem::is_directory("entries"));
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "entry.csv"),
            ResultsOfPicks(BestPoolBracket(GameRuleChances(strengths), ComputeExactOdds(GameRuleChances(strengths)))));
  EXPECT_EQ(Reports.size(), 1);
}

#ifndef _WIN32
// A FIFO never makes the readout wait for a writer: the click returns with
// a message and the results stay.
TEST_F(ReadoutResultsTest, LoadingAFifoReturnsAtOnceWithAMessage) {
  Choose(1, 1, 2);
  const TResults before = Readout()->ResultsSoFar();
  ASSERT_EQ(::mkfifo("pipe.csv", 0600), 0);
  Answer = "pipe.csv";
  Part<QPushButton>(QStringLiteral("LoadResults"))->click();  // would block in an open() that waits for a writer
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_TRUE(Reports[0].startsWith("Could not load results from pipe.csv: ")) << Reports[0].toStdString();
  EXPECT_EQ(Readout()->ResultsSoFar(), before);
}
#endif

// A choice redraws the chances on their own page, behind the results page:
// nothing of the table shows through, whatever the window's width.
TEST_F(ReadoutResultsTest, TheChancesNeverShowOnTheResultsPage) {
  auto* pages = Part<QTabWidget>(QStringLiteral("ReadoutPages"));
  auto* table = Part<QTableView>(QStringLiteral("Chances"));
  auto* resultsPage = Part<QWidget>(QStringLiteral("ResultsPage"));
  const auto pagePixels = [&] {
    // The choices settle their widths over a few passes of the layouts.
    for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
    return Readout()->grab(QRect(resultsPage->mapTo(Readout(), QPoint(0, 0)), resultsPage->size())).toImage();
  };
  for (const int width : {664, 1000}) {
    Readout()->resize(width, Readout()->height());
    pages->setCurrentWidget(resultsPage);
    Choose(1, 3, 5);
    EXPECT_FALSE(table->isVisible()) << width;
    for (QWidget* part : table->findChildren<QWidget*>()) EXPECT_FALSE(part->isVisible()) << width;
    // As the page looks once the tabs are switched away and back, which
    // draws it afresh.
    const QImage afterChoice = pagePixels();
    pages->setCurrentIndex(0);
    pages->setCurrentWidget(resultsPage);
    EXPECT_TRUE(afterChoice == pagePixels()) << width;
    Choose(1, 3, 0);
  }
}

// A name from a dialog reaches the files as UTF-8 and comes back in a
// message as the person typed it, on every system.
TEST_F(ReadoutResultsTest, FileNamesOutsideAsciiAreSavedLoadedAndNamed) {
  Choose(1, 4, 8);
  const TResults chosen = Readout()->ResultsSoFar();
  const QString names[] = {QStringLiteral("Résultats – Ünïcode-東京.csv"), QStringLiteral("Entrée–Ω.csv"),
                           QStringLiteral("Bild-ß.png")};
  Answer = names[0];
  Part<QPushButton>(QStringLiteral("SaveResults"))->click();
  Answer = names[1];
  Part<QPushButton>(QStringLiteral("SaveEntryLikelyBracket"))->click();
  Answer = names[2];
  Part<QPushButton>(QStringLiteral("SavePicture"))->click();
  for (const QString& name : names)
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(std::u8string(
        reinterpret_cast<const char8_t*>(name.toStdString().data()), name.toStdString().size()))))
        << name.toStdString();
  Part<QPushButton>(QStringLiteral("ClearResults"))->click();
  Answer = names[0];
  Part<QPushButton>(QStringLiteral("LoadResults"))->click();
  EXPECT_EQ(Readout()->ResultsSoFar(), chosen);
  Answer = QStringLiteral("Fehlt-äöü.csv");
  Part<QPushButton>(QStringLiteral("LoadResults"))->click();
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_TRUE(Reports[0].startsWith(QStringLiteral("Could not load results from Fehlt-äöü.csv: ")))
      << Reports[0].toStdString();
}

// The picture shows what the table shows: "out" where a team lost, and the
// games decided in its title; without results it is drawn as before.
TEST_F(ReadoutResultsTest, ThePictureFollowsTheResults) {
  Choose(1, 1, 2);
  const TResults results = Readout()->ResultsSoFar();
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams))), results);
  const auto paint = [&](const TResults& given) {
    QImage image(kChancesPictureWidth, kChancesPictureHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintChances(painter, "lineup", LineupOf(Teams), exact, given);
    return image;
  };
  const QImage withResults = paint(results), without = paint(kNoResults);
  QImage plain(kChancesPictureWidth, kChancesPictureHeight, QImage::Format_RGB32);
  {
    QPainter painter(&plain);
    PaintChances(painter, "lineup", LineupOf(Teams), exact);
  }
  EXPECT_TRUE(plain == without) << "no results draw as the command draws";
  // The lines that differ: the title's, and those of slot 1's row alone.
  std::vector<int> differing;
  for (int y = 0; y < kChancesPictureHeight; ++y)
    if (std::memcmp(withResults.constScanLine(y), without.constScanLine(y),
                    static_cast<std::size_t>(withResults.bytesPerLine())) != 0)
      differing.push_back(y);
  ASSERT_FALSE(differing.empty());
  const auto title = std::find_if(differing.begin(), differing.end(), [](int y) { return y > 90; });
  EXPECT_NE(title, differing.begin()) << "the title counts the decided game";
  ASSERT_NE(title, differing.end()) << "slot 1's cells read out";
  EXPECT_LT(differing.back() - *title, 20) << "one row of the table, no other";
  if (kSvgPictures) {
    Answer = "chances.svg";
    Part<QPushButton>(QStringLiteral("SavePicture"))->click();
    EXPECT_NE(ReadFile("chances.svg").find("1 of 63 games decided"), std::string::npos);
  }
}

TEST_F(ReadoutResultsTest, ResultsBelongToTheirLineup) {
  Choose(1, 5, 10);
  Click("Button4");  // the same lineup again: the results stay
  EXPECT_EQ(Readout()->ResultsSoFar().Winner[0][4], 10);
  // The same teams from a record with bytes left past its name, as a roster
  // file can hold them, and which Save writes as zeros: the same lineup.
  Teams[7].Name.Chars[16] = 'x';
  Teams[7].Alignment = 5;
  Click("Button4");
  EXPECT_EQ(Readout()->ResultsSoFar().Winner[0][4], 10);
  // Other numbers for the same teams, as a Save after changing one team's
  // wins: the results stay, and the chances follow the new numbers.
  Choose(1, 6, 12);
  const TResults chosen = Readout()->ResultsSoFar();
  Teams[9].Wins += 7;
  Teams[40].Losses += 3;
  Click("Button4");
  EXPECT_EQ(Readout()->ResultsSoFar(), chosen);
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams))), chosen);
  EXPECT_EQ(Cell(40, 2), QString::fromStdString(ChanceText(exact[39][2])));
  EXPECT_EQ(Cell(10, 2), QString::fromStdString(ChanceText(exact[9][2])));
  // Other teams: the results are set aside, with an Undo that brings them back.
  for (int n = 1; n <= 64; ++n) Teams[n] = LineupB(n);
  Click("Button4");
  EXPECT_EQ(Readout()->ResultsSoFar(), kNoResults);
  EXPECT_TRUE(Status().contains("set aside") && Status().contains("Undo")) << Status().toStdString();
  EXPECT_EQ(Choice(1, 5)->currentData().toInt(), 0);
  auto* undo = Part<QPushButton>(QStringLiteral("UndoResults"));
  ASSERT_TRUE(undo->isEnabled());
  undo->click();
  EXPECT_EQ(Readout()->ResultsSoFar(), chosen);
  EXPECT_EQ(Choice(1, 5)->currentData().toInt(), 10);
}

// The tournament folder keeps the results at every change: the readout opened
// again for the same teams (other numbers) shows them; opened for other teams
// it sets them aside, and the file keeps them until Undo brings them back.
TEST_F(ReadoutResultsTest, AReadoutOpenedAgainShowsTheResultsKeptInTheFolder) {
  Choose(1, 1, 2);
  Choose(1, 2, 3);
  Choose(2, 1, 3);
  const TResults chosen = Readout()->ResultsSoFar();
  const QString file = QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("results.csv")));
  EXPECT_TRUE(Home().contains("kept in " + file)) << Home().toStdString();
  Teams[9].Wins += 2;
  StartAgain();
  EXPECT_EQ(Readout()->ResultsSoFar(), chosen);
  EXPECT_EQ(Choice(2, 1)->currentData().toInt(), 3);
  EXPECT_EQ(Cell(2, 1), "out");
  EXPECT_TRUE(Status().contains("3 of 63 games decided. Read from results.csv.")) << Status().toStdString();

  for (int n = 1; n <= 64; ++n) Teams[n] = LineupB(n);
  StartAgain();
  EXPECT_EQ(Readout()->ResultsSoFar(), kNoResults);
  EXPECT_TRUE(Status().contains("set aside")) << Status().toStdString();
  EXPECT_TRUE(Home().contains(file + " until a result for these teams is chosen")) << Home().toStdString();
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "results.csv", TPipes::Read, TNames::Ignore), chosen);
  Part<QPushButton>(QStringLiteral("UndoResults"))->click();
  EXPECT_EQ(Readout()->ResultsSoFar(), chosen);
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "results.csv"), chosen) << "kept again, under these teams' names";
  EXPECT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
}

// A results.csv that holds no results is named with its line and reason and
// never written over: the results live in the window until saved elsewhere.
TEST_F(ReadoutResultsTest, AResultsFileThatCannotBeReadIsNeverWrittenOver) {
  const std::string bad = "round,game,slot,name\n1,1,1,\n1,1,2,\n";
  WriteFile("results.csv", bad);
  StartAgain();
  EXPECT_TRUE(Home().contains("results.csv cannot be read as results (line 3: game 1 of round 1 is given twice") &&
              Home().contains("left as it is"))
      << Home().toStdString();
  Choose(1, 1, 2);
  EXPECT_EQ(Readout()->ResultsSoFar().Winner[0][0], 2);
  EXPECT_EQ(ReadFile("results.csv"), bad);
  Answer = "kept.csv";
  Part<QPushButton>(QStringLiteral("SaveResults"))->click();
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "kept.csv"), Readout()->ResultsSoFar());
  EXPECT_EQ(ReadFile("results.csv"), bad);
  EXPECT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
}

TEST_F(ReadoutResultsTest, ClearingAndEveryClearedLaterResultCanBeUndone) {
  Choose(1, 1, 2);
  Choose(1, 2, 3);
  Choose(2, 1, 3);
  const TResults chosen = Readout()->ResultsSoFar();
  Part<QPushButton>(QStringLiteral("ClearResults"))->click();
  EXPECT_EQ(Readout()->ResultsSoFar(), kNoResults);
  // Ctrl+Z as Undo does.
  Readout()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Readout()));
  QTest::keyClick(Readout(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Readout()->ResultsSoFar(), chosen);
  EXPECT_EQ(Choice(2, 1)->currentData().toInt(), 3);
  // A change that clears a later result, taken back.
  Choose(1, 2, 4);
  EXPECT_EQ(Readout()->ResultsSoFar().Winner[1][0], 0);
  Part<QPushButton>(QStringLiteral("UndoResults"))->click();
  EXPECT_EQ(Readout()->ResultsSoFar(), chosen);
  EXPECT_TRUE(Status().contains("undone")) << Status().toStdString();
}

// The page is scrolled with the wheel over its choices: a choice leaves the
// wheel to the page and never changes a result, decided or not, whichever
// way the wheel turns.
TEST_F(ReadoutResultsTest, TheWheelOverAChoiceChangesNoResultAndIsLeftToThePage) {
  Choose(1, 1, 2);
  const TResults before = Readout()->ResultsSoFar();
  const std::string kept = ReadFile("results.csv");
  Part<QTabWidget>(QStringLiteral("ReadoutPages"))->setCurrentWidget(Part<QWidget>(QStringLiteral("ResultsPage")));
  for (QComboBox* choice : {Choice(1, 1), Choice(1, 2)})
    for (const int turn : {-120, 120, -120}) {
      SCOPED_TRACE(choice->objectName().toStdString() + " " + std::to_string(turn));
      const QPointF inside(choice->width() / 2.0, choice->height() / 2.0);
      QWheelEvent wheel(inside, choice->mapToGlobal(inside), QPoint(), QPoint(0, turn), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(choice, &wheel);
      EXPECT_FALSE(wheel.isAccepted()) << "left to the page, which scrolls";
      EXPECT_EQ(Readout()->ResultsSoFar(), before);
    }
  EXPECT_EQ(ReadFile("results.csv"), kept);
}

// results.csv edited by hand while the readout is open: the next result
// chosen in the window keeps the edit, and the page says it was read again.
TEST_F(ReadoutResultsTest, AResultsFileEditedOutsideIsKeptWhenAResultIsChosen) {
  Choose(1, 1, 2);
  TResults expected = Readout()->ResultsSoFar();
  expected.Winner[0][5] = 11;
  WriteFile("results.csv", ResultsFileText(LineupOf(Teams), expected));
  Choose(1, 2, 3);
  expected.Winner[0][1] = 3;
  EXPECT_EQ(Readout()->ResultsSoFar(), expected);
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "results.csv"), expected);
  EXPECT_EQ(Choice(1, 6)->currentData().toInt(), 11);
  EXPECT_TRUE(Status().contains("results.csv was changed") && Status().contains("Undo")) << Status().toStdString();
}

// Through a change of lineup and back, Undo shows the states these teams
// had, one a click, and then that there is nothing to undo; the results set
// aside in results.csv are written over only when the person says so.
TEST_F(ReadoutResultsTest, UndoThroughAChangeOfLineupAndBackShowsTheStatesSeen) {
  Choose(1, 1, 2);
  const TResults one = Readout()->ResultsSoFar();
  Choose(1, 2, 3);
  const TResults two = Readout()->ResultsSoFar();
  for (int n = 1; n <= 64; ++n) Teams[n] = LineupB(n);
  Click("Button4");
  YesAnswer = false;
  Choose(1, 1, 1);
  ASSERT_EQ(Questions.size(), 1);
  EXPECT_TRUE(Questions[0].contains("results.csv holds results of other teams")) << Questions[0].toStdString();
  EXPECT_EQ(Readout()->ResultsSoFar(), kNoResults);
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "results.csv", TPipes::Read, TNames::Ignore), two) << "left as it was";
  YesAnswer = true;
  Choose(1, 1, 1);
  EXPECT_EQ(Questions.size(), 2);
  EXPECT_EQ(ReadResultsFile(LineupOf(Teams), "results.csv"), Readout()->ResultsSoFar());
  for (int n = 1; n <= 64; ++n) Teams[n] = LineupA(n);
  Click("Button4");
  EXPECT_EQ(Readout()->ResultsSoFar(), two);
  auto* undo = Part<QPushButton>(QStringLiteral("UndoResults"));
  for (const TResults& expected : {one, kNoResults}) {
    ASSERT_TRUE(undo->isEnabled());
    undo->click();
    EXPECT_EQ(Readout()->ResultsSoFar(), expected);
  }
  EXPECT_FALSE(undo->isEnabled());
  Readout()->UndoClick();  // as Ctrl+Z does
  EXPECT_EQ(Readout()->ResultsSoFar(), kNoResults);
  EXPECT_TRUE(Status().contains("Nothing to undo.")) << Status().toStdString();
}

TEST_F(ReadoutResultsTest, ChoicesShowSeedsAndNamesWholeAtTheDefaultSize) {
  Teams[18].Name.Assign("Abcdefghijklmnopqr");  // as long as a name gets
  Click("Button4");
  Choose(1, 9, 17);
  // Slots 17 and 18 are the East's seeds 1 and 2.
  QComboBox* game = Choice(1, 9);
  ASSERT_EQ(game->count(), 3);
  EXPECT_EQ(game->itemText(1), "(1) Team 17");
  EXPECT_EQ(game->itemData(2, Qt::ToolTipRole).toString(), "(2) Abcdefghijklmnopqr");
  EXPECT_TRUE(game->itemText(2).startsWith("(2) Abc")) << game->itemText(2).toStdString();
  Choose(1, 10, 20);
  EXPECT_EQ(Choice(2, 5)->itemText(1), "(1) Team 17");
  // A name as long as most is shown whole, and the readout's own size is one
  // a 1366 by 768 screen holds. Both are figures of the fonts: the Windows
  // build's tests run under Wine, whose stand-in fonts are wider and differ in
  // shape from the system's, so there only what holds in any font is checked.
  Teams[32].Name.Assign("Tex A&M-CC");
  Click("Button4");
  Choose(1, 16, 32);
  const QSize size = Readout()->DefaultSize();
#ifndef _WIN32
  EXPECT_EQ(Choice(1, 16)->currentText(), "(16) Tex A&M-CC");
  EXPECT_LE(size.width(), 1366 - 16);
#endif
  // At that size: the whole bracket, no choice squeezed, and every chance column.
  Readout()->resize(size);
  auto* pages = Part<QTabWidget>(QStringLiteral("ReadoutPages"));
  for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
  EXPECT_EQ(Part<QTableView>(QStringLiteral("Chances"))->horizontalScrollBar()->maximum(), 0);
  pages->setCurrentWidget(Part<QWidget>(QStringLiteral("ResultsPage")));
  for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
  auto* scroll = Part<QScrollArea>(QStringLiteral("ResultChoices"));
  EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
  for (int round = 1; round <= kRoundCount; ++round)
    for (int g = 1; g <= GamesIn(round - 1); ++g)
      EXPECT_GE(Choice(round, g)->width(), Choice(round, g)->sizeHint().width()) << round << "/" << g;
}

TEST_F(ReadoutResultsTest, EveryChoiceIsNamedByItsRoundRegionAndGame) {
  QSet<QString> names;
  for (int round = 1; round <= kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round - 1); ++game) names << Choice(round, game)->accessibleName();
  EXPECT_EQ(names.size(), 63) << "no two alike";
  EXPECT_TRUE(names.contains("1st round, South, game 1: winner"));
  EXPECT_TRUE(names.contains("2nd round, Mid West, game 4: winner"));
  EXPECT_TRUE(names.contains("Regional final, West, game 1: winner"));
  EXPECT_TRUE(names.contains("Final Four, game 2 (West against Mid West): winner"));
  EXPECT_TRUE(names.contains("Final: winner"));
  for (const char* button : {"LoadResults", "SaveResults", "ClearResults", "SaveEntryLikelyBracket"})
    EXPECT_FALSE(Part<QPushButton>(QString::fromLatin1(button))->accessibleName().isEmpty()) << button;
}

// A message box is titled with its window's caption up to the first colon:
// the readout's long caption would be cut in a narrow box.
TEST(MessageTitleTest, ACaptionIsCutAtItsFirstColon) {
  const struct {
    const char* Caption;
    const char* Title;
  } cases[] = {{"Tallyforge readout: strength numbers, chances and pool picks", "Tallyforge readout"},
               {"Zalfery' 2014 Oxvelde Tallyforge", "Zalfery' 2014 Oxvelde Tallyforge"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(MessageTitle(QString::fromUtf8(c.Caption)), QString::fromUtf8(c.Title));
}

}  // namespace
