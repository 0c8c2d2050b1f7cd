// The readout window that the captionless button opens: what it shows, how it
// follows the lineup, the picks it fills the main window with, and that the
// button keeps its own rules.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTabBar>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTableView>
#include <QTimer>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <functional>
#include <locale>
#include <sstream>

#include "chart/ChancesPicture.h"  // kSvgPictures
#include "engine/Odds.h"
#include "engine/Picks.h"
#include "engine/RandomSource.h"
#include "engine/Strength.h"
#include "files/BracketText.h"
#include "files/CodePage.h"
#include "files/Roster.h"
#include "tests/ui/FormTestSupport.h"
#include "ui/ControlNames.h"
#include "ui/ReadoutWindow.h"
#include "words/Words.h"

namespace {

// The result fields of each region's 15 games in the order they are played,
// then the semifinals and the final: game g of a region is first-round game
// g (1-8), then second-round (9-12), third-round (13, 14), regional final (15).
const char* const kRegionFields[4][15] = {
    {"Edit144", "Edit145", "Edit146", "Edit147", "Edit148", "Edit149", "Edit150", "Edit5", "Edit152", "Edit153",
     "Edit154", "Edit6", "Edit156", "Edit157", "Edit158"},
    {"Edit217", "Edit218", "Edit219", "Edit220", "Edit221", "Edit222", "Edit223", "Edit224", "Edit225", "Edit226",
     "Edit227", "Edit228", "Edit229", "Edit230", "Edit231"},
    {"Edit375", "Edit376", "Edit377", "Edit378", "Edit379", "Edit380", "Edit381", "Edit382", "Edit383", "Edit384",
     "Edit385", "Edit386", "Edit387", "Edit388", "Edit389"},
    {"Edit454", "Edit455", "Edit456", "Edit457", "Edit458", "Edit459", "Edit460", "Edit461", "Edit462", "Edit463",
     "Edit464", "Edit465", "Edit466", "Edit467", "Edit468"}};

// Every game's result field with its round (0 first to 5 final) and game in
// bracket order (the run's destination entry).
struct TGameField {
  // Points at a string literal, so copies of the struct own nothing and need no clean-up.
  const char* Field;
  // Game counts from 1 through the whole round, not within its region: the third first-round game
  // of the second region is Game 8 + 3 = 11.
  int Round, Game;
};
// Builds the 63 games, 15 for each of four regions and then three more. Within a region g runs on
// through the 15 fields while k starts again at each round. For r = 2, the third second-round game
// has g = 10, which gives "Edit385" with Round 1 and Game 4 * 2 + 3 = 11.
std::vector<TGameField> GameFields() {
  std::vector<TGameField> games;
  for (int r = 0; r < 4; ++r) {
    int g = 0;
    for (int k = 1; k <= 8; ++k) games.push_back({kRegionFields[r][g++], 0, 8 * r + k});
    for (int k = 1; k <= 4; ++k) games.push_back({kRegionFields[r][g++], 1, 4 * r + k});
    for (int k = 1; k <= 2; ++k) games.push_back({kRegionFields[r][g++], 2, 2 * r + k});
    games.push_back({kRegionFields[r][g++], 3, r + 1});
  }
  // The semifinals and the final belong to no region, so they follow the region loop. The list is
  // therefore not sorted by round, and callers go by Round and Game rather than by position.
  games.push_back({"Edit7", 4, 1});
  games.push_back({"Edit8", 4, 2});
  games.push_back({"Edit9", 5, 1});
  return games;
}

// Columns of the readout's table: slot, team, region, rank, wins, losses, then
// the six rounds.
constexpr int kRoundColumn = 6, kChampionColumn = 11;

// fromStdString reads UTF-8, which suits the plain ASCII names of the lineups here. The test with
// code page bytes spells out its expected texts instead.
QString NameText(const TTeam& team) { return QString::fromStdString(std::string(team.Name.View())); }

// Ranks run 1 to 16 in each block of 16 slots, wins stay within 5 to 34 and losses within 0 to 11,
// so a Save accepts every row. Slot 17, for example, gets rank 1, 22 wins and 5 losses.
TTeam LineupA(int n) { return MakeTeam("Team " + std::to_string(n), (n - 1) % 16 + 1, 5 + n % 30, n % 12); }
// Differs from LineupA in every name, so a table that still shows the old lineup is noticed. Since
// 7 and 16 share no factor, each block of 16 slots still holds every rank once, but out of slot
// order: slot 1 gets rank 8, 16 wins and 5 losses.
TTeam LineupB(int n) {
  return MakeTeam("Other " + std::to_string(n), (n * 7) % 16 + 1, 3 + (n * 13) % 35, (n * 5) % 20);
}

// The result tables and scratch records, byte for byte.
std::string ResultBytes() {
  std::string bytes;
  // The table is taken by reference, so sizeof measures the whole object and not a pointer to its
  // start.
  const auto add = [&bytes](const auto& table) {
    bytes.append(reinterpret_cast<const char*>(&table), sizeof table);
  };
  add(RoundOf32);
  add(RoundOf16);
  add(RoundOf8);
  add(RoundOf4);
  add(RoundOf2);
  add(Champion);
  add(CurrentTeam);
  // TeamA and TeamB have to stay last: the test of the button's rules cuts two records off the end
  // to compare everything else.
  add(TeamA);
  add(TeamB);
  return bytes;
}

// The C, C++ and Qt locales set to one named, as QApplication sets them from
// LC_ALL, for as long as this lives; Active is false when the machine has no
// such locale.
class TScopedLocale {
 public:
  // setlocale with a null name only asks for the current setting. Its answer is copied into a
  // string because a later setlocale call may overwrite the buffer it points to.
  explicit TScopedLocale(const char* name)
      : SavedC(std::setlocale(LC_ALL, nullptr)), SavedCpp(std::locale()), SavedQt(QLocale()) {
    // An unknown name makes setlocale return null and change nothing, so the early return leaves
    // nothing half set. It also keeps the name from std::locale, whose constructor throws for a
    // locale it can't find.
    Active = std::setlocale(LC_ALL, name) != nullptr;
    if (!Active) return;
    std::locale::global(std::locale(name));
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
  }
  // Runs for an inactive object too, where it sets the values that are already in force. The C
  // locale comes after the C++ one because making a named std::locale global also sets the C
  // locale, and the saved C setting has to win.
  ~TScopedLocale() {
    std::locale::global(SavedCpp);
    std::setlocale(LC_ALL, SavedC.c_str());
    QLocale::setDefault(SavedQt);
  }
  // A copy would put the saved locales back a second time, possibly after another locale had been
  // set.
  TScopedLocale(const TScopedLocale&) = delete;
  TScopedLocale& operator=(const TScopedLocale&) = delete;

  bool Active = false;

 private:
  std::string SavedC;
  std::locale SavedCpp;
  QLocale SavedQt;
};

// Fixture for the readout tests. It answers the save question from a field instead of opening a
// dialog, and its helpers read the readout's parts by object name, so renaming a control there
// breaks the tests here.
class ReadoutTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // The hook captures this fixture, so it must not outlive it; TearDown takes it out again.
    SetSaveFileQuestion([this](QWidget*, const QString& caption, const QString& suggested, const QStringList& filters) {
      Asked << caption;
      Suggested = suggested;
      Filters = filters;
      // One answer serves every question until a test sets another. Left empty, it stands for a
      // cancelled dialog.
      return Answer;
    });
  }
  void TearDown() override {
    // Taken out before the base class tears down, so that nothing can call into a fixture that is
    // going away.
    SetSaveFileQuestion(nullptr);
    FormTest::TearDown();
  }

  // Writes slots 1 to 64 of Teams directly, past the form's fields and files. Tests follow it with
  // a click or a load to bring the readout up to date. The plain function pointer also accepts a
  // lambda that captures nothing.
  static void SetLineup(TTeam (*team)(int)) {
    for (int n = 1; n <= 64; ++n) Teams[n] = team(n);
  }
  // Taken from the view itself, so row numbers here follow the order on screen and change with
  // each sort. Use RowOf to find a given slot.
  QAbstractItemModel* Table() const { return Part<QTableView>("Chances")->model(); }
  QString TextAt(int row, int column) const { return Table()->index(row, column).data().toString(); }
  // The row that shows a slot, whatever the order of the rows.
  int RowOf(int slot) const {
    // Slots are compared as the text of column 0. A slot that is not found throws instead of
    // giving -1, which would go on to read an invalid index and look like an empty cell.
    for (int row = 0; row < Table()->rowCount(); ++row)
      if (TextAt(row, 0) == QString::number(slot)) return row;
    throw std::runtime_error("no row for slot " + std::to_string(slot));
  }
  void ClickReadout(const char* button) const { Part<QPushButton>(button)->click(); }

  // Every text the readout shows: its labels, each cell, and what Copy gives.
  QStringList ShownTexts() const {
    // The order of collection is fixed, so two lists can be compared entry by entry. Entry 0 is
    // the strength numbers' label, which the locale test relies on.
    QStringList texts;
    for (const char* label : {"StrengthNumbers", "Summary", "LikelyBracket", "BestBracket"})
      texts << Part<QLabel>(label)->text();
    for (int row = 0; row < Table()->rowCount(); ++row)
      for (int column = 0; column < Table()->columnCount(); ++column) texts << TextAt(row, column);
    // Cleared first, so a text left from an earlier copy can't pass for this one. When the copy
    // button is disabled, click() does nothing and the last entry is an empty string.
    QApplication::clipboard()->clear();
    ClickReadout("CopyChances");
    texts << QApplication::clipboard()->text();
    return texts;
  }

  // The table shows the chances of the lineup in Teams, worked out afresh here.
  void ExpectTableShowsTeams() const {
    // The expected chances come from the engine and not from the readout, so the check also
    // catches a readout that kept the chances of an earlier lineup.
    const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams))));
    // An ASSERT leaves only this helper, not the test that called it; it is here so that the loop
    // doesn't look for rows that are missing.
    ASSERT_EQ(Table()->rowCount(), 64);
    for (int slot = 1; slot <= 64; ++slot) {
      // Teams counts slots from 1 and the chances from 0, so slot 64 is Teams[64] and exact[63].
      const int row = RowOf(slot);
      EXPECT_EQ(TextAt(row, 1).toStdString(), Teams[slot].Name.View()) << slot;
      EXPECT_EQ(TextAt(row, 3), QString::number(Teams[slot].Rank)) << slot;
      for (int round = 0; round < kRoundCount; ++round)
        // The one way the program shows a chance, with every digit in the tooltip.
        EXPECT_EQ(TextAt(row, kRoundColumn + round), QString::fromStdString(ChanceText(exact[slot - 1][round])))
            << "slot " << slot << " round " << round;
    }
  }

  // One caption for each question, so its size tells how often the program asked.
  QStringList Asked;
  // Suggested, like Filters below, holds what came with the latest question and is overwritten by
  // the next.
  QString Answer, Suggested;
  QStringList Filters;
};

// Comparing the pointers, and not just what is shown, proves that later clicks reuse the window
// instead of making another.
TEST_F(ReadoutTest, Button4OpensTheReadoutBesideTheMainWindowAndASecondClickBringsTheSameOneForward) {
  SetLineup(LineupA);
  EXPECT_EQ(Readout(), nullptr);
  EXPECT_TRUE(Form->findChild<QPushButton*>("Button4")->toolTip().contains("readout"));
  Click("Button4");
  TReadoutWindow* readout = Readout();
  ASSERT_NE(readout, nullptr);
  EXPECT_TRUE(readout->isWindow()) << "a window of its own, not a part of the main window";
  EXPECT_EQ(readout->parentWidget(), nullptr) << "not kept in front of the main window";
  EXPECT_TRUE(readout->isVisible());
  EXPECT_FALSE(readout->isModal());
  // The available geometry leaves out panels and task bars, and frameGeometry includes the title
  // bar and borders, so the whole window has to be in reach.
  const QRect screen = Form->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(readout->frameGeometry()))
      << readout->frameGeometry().x() << "," << readout->frameGeometry().y() << " "
      << readout->frameGeometry().width() << "x" << readout->frameGeometry().height();

  // Moved by the person, then a second click: the same window, where it was.
  readout->move(readout->pos() + QPoint(-7, 5));
  // Read back after the move instead of worked out, so the comparison holds even where the window
  // system settles on a slightly different place.
  const QPoint moved = readout->pos();
  Click("Button4");
  EXPECT_EQ(Readout(), readout);
  EXPECT_EQ(readout->pos(), moved);

  // Closed, then opened again: the same window, shown.
  readout->close();
  // Closing hides the window without destroying it, which is why the pointer can still be used and
  // compared below.
  EXPECT_FALSE(readout->isVisible());
  Click("Button4");
  EXPECT_EQ(Readout(), readout);
  EXPECT_TRUE(readout->isVisible());
  EXPECT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
}

TEST_F(ReadoutTest, ALayoutLargerThanTheSmallestReadoutStillOpensWithinTheScreen) {
  // Large fonts (or another system's metrics) make the layout need more room
  // than the smallest readout we allow (480 wide); the window must still fit
  // the screen. The font grows until the layout outgrows that size.
  const QFont before = QApplication::font();
  // The font belongs to the whole application. A destructor puts it back even when an ASSERT
  // leaves the test early, so later tests don't run with large letters.
  const struct TRestoreFont {
    QFont Font;
    ~TRestoreFont() { QApplication::setFont(Font); }
  } restore{before};
  SetLineup(LineupA);
  TReadoutWindow* readout = nullptr;
  // Tries 1.0, 1.1 and so on below 2.0 times the normal size and stops at the first that needs
  // more than 480 pixels, which keeps the layout from outgrowing the screen as well.
  for (double scale = 1.0; scale < 2.0; scale += 0.1) {
    QFont font = before;
    font.setPointSizeF(before.pointSizeF() * scale);
    QApplication::setFont(font);
    Form = std::make_unique<TForm1>();  // a new window and readout, made with the font
    Click("Button4");
    readout = Readout();
    ASSERT_NE(readout, nullptr);
    if (readout->minimumSizeHint().width() > 480) break;
  }
  const QRect screen = Form->screen()->availableGeometry();
  const QRect frame = readout->frameGeometry();
  const QSize needed = readout->minimumSizeHint();
  // The loop can also run out without reaching the size it looks for. This and the next check stop
  // the test then, since a small layout would fit the screen without proving anything.
  ASSERT_GT(needed.width(), 480) << "the fixture must outgrow the smallest readout";
  ASSERT_LT(needed.width(), screen.width()) << "and still fit the screen";
  EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height();
}

// Everything of the main window a person can see or a screen reader can read.
std::map<std::string, std::string> Look(QWidget* form) {
  // Maps each control to one string of its text, hints, font, visibility, place and colours. Two
  // such maps taken before and after an action show which control changed.
  std::map<std::string, std::string> look;
  look["window"] = QStringLiteral("%1 %2 %3,%4,%5,%6")
                       .arg(form->windowTitle())
                       .arg(int(form->isVisible()))
                       .arg(form->x())
                       .arg(form->y())
                       .arg(form->width())
                       .arg(form->height())
                       .toStdString();
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (w->window() != form) continue;  // the readout is another window
    QString text;
    // A widget matches at most one of these three kinds. Any other leaves the text empty and is
    // still compared by its remaining properties.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) text = edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    QString key = w->objectName();
    // Widgets without a name get their class and the number of entries so far, which makes the key
    // unique. The keys of two looks match only while the form lists its children in the same
    // order.
    if (key.isEmpty()) key = QString::fromLatin1(w->metaObject()->className()) + QString::number(look.size());
    look[key.toStdString()] = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                    .arg(text, w->toolTip(), w->accessibleName(), w->font().toString())
                    .arg(int(w->isVisible()))
                    .arg(QStringLiteral("%1,%2,%3,%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height()))
                    .arg(w->palette().color(QPalette::Base).name() + w->palette().color(QPalette::Text).name())
                    .toStdString();
  }
  return look;
}

TEST_F(ReadoutTest, ClosingTheMainWindowStillEndsTheProgramWithTheReadoutOpen) {
  // The main window has to be on screen, since Qt ends the event loop when the last visible window
  // that counts for quitting is closed.
  Form->show();
  Click("Button4");
  ASSERT_TRUE(Readout()->isVisible());
  // A timer of zero waits for the event loop, so the close happens inside exec() and not before
  // it.
  QTimer::singleShot(0, Form.get(), [this] { Form->close(); });
  QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });  // the program would have hung
  // exec() returns 0 for an ordinary quit. The watchdog above makes it return 1 instead, so a
  // readout that keeps the program alive fails the test and doesn't block it.
  EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(ReadoutTest, TheClickKeepsTheButtonsRules) {
  SetLineup(LineupA);
  // A fixed seed gives the same results on each run of the test.
  RandomState = 4242;
  Click("Button2");  // results on screen and in the tables
  const std::string results = ResultBytes();
  const TTable<64> teams = Teams;
  const auto look = Look(Form.get());
  const auto screen = Screen();
  // Set after the run, whose draws moved the state on. The value serves twice: as the mark that
  // the clicks draw nothing, and as the start of the two runs compared at the end.
  RandomState = 99;
  // Two clicks, because the first makes the readout and the second brings it forward, and both
  // have to keep the rules.
  Click("Button4");
  Click("Button4");
  EXPECT_EQ(RandomState, 99u) << "no draw";
  const auto lookAfter = Look(Form.get());
  // With sizes that differ there is no use in going on, and at() below would throw for a control
  // that has gone.
  ASSERT_EQ(lookAfter.size(), look.size());
  for (const auto& [control, seen] : look) EXPECT_EQ(lookAfter.at(control), seen) << control;
  EXPECT_EQ(Screen(), screen);
  // Compares raw bytes, so a change in any field of any slot counts, shown on screen or not.
  EXPECT_EQ(std::memcmp(&teams, &Teams, sizeof Teams), 0);
  // Of the tables only TeamA and TeamB change: to slots 1 and 15.
  const std::size_t scratch = 2 * sizeof(TTeam);
  // ResultBytes puts the two scratch records last, so dropping their bytes leaves the result
  // tables and CurrentTeam.
  EXPECT_EQ(ResultBytes().substr(0, results.size() - scratch), results.substr(0, results.size() - scratch));
  EXPECT_TRUE(SameRecord(TeamA, Teams[1]));
  EXPECT_TRUE(SameRecord(TeamB, Teams[15]));
  EXPECT_TRUE(Entries().empty()) << "no file is written";
  EXPECT_TRUE(Reports.isEmpty());

  // A later run plays exactly the draws it would have played without the clicks.
  Click("Button2");
  // This run started from the 99 that the clicks left alone. The next one starts from 99 set by
  // hand, so equal bytes mean that the clicks used up no draw.
  const std::string runAfterClicks = ResultBytes();
  RandomState = 99;
  Click("Button2");
  EXPECT_EQ(ResultBytes(), runAfterClicks);
}

TEST_F(ReadoutTest, ShowsTheStrengthNumbersAsTheButtonWorksThemOut) {
  // A null text means that the expected number is worked out by WinProbability instead of being
  // written down.
  const struct {
    TTeam slot1, slot15;
    const char *text1, *text15;
  } cases[] = {
      {MakeTeam("Alabama", 1, 1, 0), MakeTeam("Fifteen", 15, 3, 20), "0.495", nullptr},
  };
  for (const auto& c : cases) {
    Teams[1] = c.slot1;
    Teams[15] = c.slot15;
    Click("Button4");
    // The three figures repeat slot 15's record in the case above and have to change together with
    // it. Three decimals is how the label shows a strength number.
    const QString fifteen = c.text15 ? QString::fromLatin1(c.text15)
                                     : QString::number(WinProbability(15, 3, 20), 'f', 3);
    const QString shown = Part<QLabel>("StrengthNumbers")->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("slot 1 (%1) %2").arg(NameText(c.slot1), c.text1)))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("slot 15 (%1) %2").arg(NameText(c.slot15), fifteen)))
        << shown.toStdString();
  }
}

TEST_F(ReadoutTest, BeforeAnyLineupTheStrengthLineSaysSoRatherThanNameEmptyRows) {
  Click("Button4");
  EXPECT_EQ(Part<QLabel>("StrengthNumbers")->text(), "Strength numbers: none before a lineup is there.");
}

TEST_F(ReadoutTest, ShowsItsNumbersAlikeUnderEveryLocale) {
  SetLineup(LineupB);
  const struct {
    const char* locale;
    const char* decimalPoint;
  } locales[] = {{"C", "."}, {"de_DE.UTF-8", ","}};
  // The texts under the C locale come first and serve as the yardstick for those under the German
  // one.
  QStringList shown[2];
  for (int k = 0; k < 2; ++k) {
    // Lives for one turn of the loop, so the earlier locale is back before the next is set, and
    // also when the test is skipped or an ASSERT leaves it.
    const TScopedLocale locale(locales[k].locale);
    if (!locale.Active) GTEST_SKIP() << "the machine has no locale " << locales[k].locale;
    // Proves that the locale really took effect. If it still used a point, equal texts would say
    // nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, locales[k].decimalPoint);
    // The click works out and writes the numbers while the locale is in force; texts made under
    // the earlier one would hide a mistake.
    Click("Button4");
    shown[k] = ShownTexts();
  }
  ASSERT_EQ(shown[1].size(), shown[0].size());
  for (int i = 0; i < shown[0].size(); ++i) EXPECT_EQ(shown[1][i].toStdString(), shown[0][i].toStdString()) << i;
  const TTeam& slot1 = Teams[1];
  // QString::number writes a point whatever the locale, so the expected text does not bend with
  // the thing under test.
  EXPECT_TRUE(shown[1][0].contains(QString::number(WinProbability(slot1.Rank, slot1.Wins, slot1.Losses), 'f', 3)))
      << shown[1][0].toStdString();
}

TEST_F(ReadoutTest, TheSummaryNamesTheLikelyChampionOrSaysThatSeveralTie) {
  const struct {
    const char* what;
    // A plain function pointer, which is why the second lineup's lambda must capture nothing.
    TTeam (*team)(int);
    int tied;  // the teams that share the top chance to be champion
  } lineups[] = {
      {"one favourite", LineupB, 1},
      {"64 equal teams", [](int n) { return MakeTeam("Even " + std::to_string(n), 4, 20, 10); }, 64},
  };
  for (const auto& lineup : lineups) {
    SCOPED_TRACE(lineup.what);
    SetLineup(lineup.team);
    Click("Button4");
    const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams))));
    int favourite = 1;
    // The strict comparison keeps the lowest slot among equals. Index 5 is the last of the six
    // rounds, the title.
    for (int slot = 2; slot <= 64; ++slot)
      if (exact[slot - 1][5] > exact[favourite - 1][5]) favourite = slot;
    // One decimal, as the summary writes it. With 64 equal teams the chance is 1/64, or 1.5625%,
    // so the text to look for is "1.6%".
    const QString chance = QString::number(100 * exact[favourite - 1][5], 'f', 1) + "%";
    const QString summary = Part<QLabel>("Summary")->text();
    if (lineup.tied == 1) {
      EXPECT_TRUE(summary.contains("Likely champion: " + NameText(Teams[favourite]) + " (") &&
                  summary.contains(QStringLiteral("slot %1) %2").arg(favourite).arg(chance)))
          << summary.toStdString();
    } else {
      EXPECT_TRUE(summary.contains(QStringLiteral("none alone; %1 teams tie at %2").arg(lineup.tied).arg(chance)))
          << summary.toStdString();
      // In a tie the lowest slot is no more likely than the others, so naming it would mislead.
      EXPECT_FALSE(summary.contains(NameText(Teams[favourite]))) << summary.toStdString();
    }
  }
}

TEST_F(ReadoutTest, NamesAreShownVisiblyInTheTableTheLabelsAndCopy) {
  // Names that only a damaged or hand-edited lineup holds; slots 1 and 15 are
  // also named in the strength numbers' label.
  const struct {
    int slot;
    const char* name;   // the bytes of the record, in the code page
    const char* shown;  // as UTF-8
  } names[] = {
      {1, "Esc\x1b[2J", "Esc\uFFFD[2J"},
      {15, "Caf\xe9\x7f", "Caf\u00e9\uFFFD"},
      {3, "Tab\there\r\n", "Tab\uFFFDhere\uFFFD\uFFFD"},
  };
  // The odd names replace three rows of an ordinary lineup, so the chances can be worked out and
  // the table and copy are there to read.
  SetLineup(LineupA);
  for (const auto& n : names) Teams[n.slot] = MakeTeam(n.name, 2, 20, 3);
  Click("Button4");
  QApplication::clipboard()->clear();
  ClickReadout("CopyChances");
  const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  // One heading and 64 rows. A line feed that came through from slot 3's name would split its row
  // and make the count larger.
  ASSERT_EQ(lines.size(), 65);
  const QString strengthNumbers = Part<QLabel>("StrengthNumbers")->text();
  for (const auto& n : names) {
    SCOPED_TRACE(n.slot);
    const QString shown = QString::fromUtf8(n.shown);
    EXPECT_EQ(TextAt(RowOf(n.slot), 1), shown);
    // The copy keeps the order of the table, so a row's line is one further down, after the
    // heading. value(1) gives an empty text for a line without a second cell, which fails the
    // comparison without a crash.
    EXPECT_EQ(lines[RowOf(n.slot) + 1].split('\t').value(1), shown);
    if (n.slot == 1 || n.slot == 15) {
      EXPECT_TRUE(strengthNumbers.contains(QStringLiteral("slot %1 (%2)").arg(n.slot).arg(shown)))
          << strengthNumbers.toStdString();
    }
  }
}

TEST_F(ReadoutTest, TheChancesFollowEveryChangeOfTeams) {
  // Each way Teams changes, from lineup A to lineup B, with the readout open.
  const struct {
    const char* how;
    // Has to bring lineup B into Teams through the program itself, starting from lineup A with the
    // readout open.
    std::function<void()> change;
    const char* lineupName;
  } ways[] = {
      {"Save",
       [this] {
         // Goes through the fields on the form, as a person would. Teams still holds lineup A
         // until the Save button is clicked.
         for (int n = 1; n <= 64; ++n) {
           const TTeam team = LineupB(n);
           const TTeamRowNames& row = kTeamRows[n - 1];
           Type(row.Name, NameText(team));
           Type(row.Rank, QString::number(team.Rank));
           Type(row.Wins, QString::number(team.Wins));
           Type(row.Loss, QString::number(team.Losses));
         }
         Click("Button1");
       },
       "roster.dat"},
      {"Load Lineup",
       [this] {
         // SaveLineup writes what Teams holds, so lineup B goes in for a moment to make the file.
         // Lineup A is then put back, and it is left to the click to bring B in.
         const TTable<64> a = Teams;
         SetLineup(LineupB);
         SaveLineup();
         Teams = a;
         Click("Button3");
       },
       "roster.dat"},
      {"Load From Text",
       [this] {
         // The same exchange as for Load Lineup, here with the text file.
         const TTable<64> a = Teams;
         SetLineup(LineupB);
         SaveTextData();
         Teams = a;
         Click("Button6");
       },
       "brackets.txt"},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    // Both files go before each way starts, so one left by an earlier way can't stand in for the
    // one this way has to write or read.
    std::filesystem::remove("roster.dat");
    std::filesystem::remove("brackets.txt");
    Form = std::make_unique<TForm1>();
    SetLineup(LineupA);
    Click("Button4");
    ExpectTableShowsTeams();
    // Sorted before the change, so the checks below can tell whether new chances keep the chosen
    // column and put the rows in order again.
    Part<QTableView>("Chances")->sortByColumn(kChampionColumn, Qt::DescendingOrder);
    way.change();
    ASSERT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
    // ExpectTableShowsTeams compares with whatever Teams holds, so it would also pass if nothing
    // had changed. This makes sure that lineup B has arrived.
    ASSERT_EQ(Teams[1].Name.View(), "Other 1");
    ExpectTableShowsTeams();
    const QString strengthNumbers = Part<QLabel>("StrengthNumbers")->text();
    for (const int slot : {1, 15}) {
      const TTeam& team = Teams[slot];
      EXPECT_TRUE(strengthNumbers.contains(QStringLiteral("slot %1 (%2) %3")
                                               .arg(slot)
                                               .arg(NameText(team))
                                               .arg(WinProbability(team.Rank, team.Wins, team.Losses), 0, 'f', 3)))
          << strengthNumbers.toStdString();
    }
    const QString summary = Part<QLabel>("Summary")->text();
    // The summary also tells where the lineup came from, so the name of the file used has to
    // appear.
    EXPECT_TRUE(summary.contains(way.lineupName)) << summary.toStdString();
    EXPECT_EQ(Part<QTableView>("Chances")->horizontalHeader()->sortIndicatorSection(), kChampionColumn)
        << "the order the person chose stays";
    for (int row = 1; row < 64; ++row)
      EXPECT_GE(Table()->index(row - 1, kChampionColumn).data(Qt::UserRole).toDouble(),
                Table()->index(row, kChampionColumn).data(Qt::UserRole).toDouble())
          << "row " << row;
  }
}

TEST_F(ReadoutTest, ARunWithThePickedWinnersIsWhatFillingTheMainWindowGives) {
  // A run decides 63 winners by draws; the same winners given as picks fill
  // the main window and the tables exactly alike, without a draw.
  SetLineup(LineupA);
  // The particular seed doesn't matter; any run gives 63 winners that can be turned into picks.
  RandomState = 20140320;
  Click("Button2");
  const auto screen = Screen();
  const std::string results = ResultBytes();
  // Finds the slot by name, since a winner's record carries raised wins and no longer equals its
  // record in Teams. This needs names that differ, as in LineupA.
  const auto slotOf = [](const TTeam& winner) {
    for (int n = 1; n <= 64; ++n)
      if (Teams[n].Name.View() == winner.Name.View()) return n;
    throw std::runtime_error("a winner that is not in Teams");
  };
  TBracketPicks picks;
  // The result tables count games from 1 and the picks from 0, hence the k - 1. The five loops and
  // the champion give 32 + 16 + 8 + 4 + 2 + 1 = 63 picks.
  for (int k = 1; k <= 32; ++k) picks.RoundOf32[k - 1] = slotOf(RoundOf32[k]);
  for (int k = 1; k <= 16; ++k) picks.RoundOf16[k - 1] = slotOf(RoundOf16[k]);
  for (int k = 1; k <= 8; ++k) picks.RoundOf8[k - 1] = slotOf(RoundOf8[k]);
  for (int k = 1; k <= 4; ++k) picks.RoundOf4[k - 1] = slotOf(RoundOf4[k]);
  for (int k = 1; k <= 2; ++k) picks.RoundOf2[k - 1] = slotOf(RoundOf2[k]);
  picks.Champion = slotOf(Champion);

  // A new form, empty tables and empty scratch records remove all traces of the run, so what
  // matches below was put there by ShowBracket.
  Form = std::make_unique<TForm1>();
  ClearResults();
  TeamA = TeamB = CurrentTeam = TTeam{};
  RandomState = 1;
  Form->ShowBracket(picks);
  EXPECT_EQ(RandomState, 1u);
  EXPECT_EQ(Screen(), screen);
  // Compared inside EXPECT_TRUE, which keeps the raw bytes of the tables out of a failure message.
  EXPECT_TRUE(ResultBytes() == results) << "the same tables, wins counted alike, the same scratch records";
}

TEST_F(ReadoutTest, EachPicksButtonFillsTheMainWindowWithThatBracketForSaveTextData) {
  SetLineup(LineupA);
  const TTeamRoundTable strengths = ComputeRoundStrengths(LineupOf(Teams));
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(strengths));
  const struct {
    const char* button;
    // Worked out here by the engine from the same lineup, so each button is held against the
    // bracket it should show and not against the readout's own text.
    TBracketPicks picks;
  } kinds[] = {{"ShowLikelyBracket", MostLikelyBracket(GameRuleChances(strengths), exact)},
               {"ShowBestBracket", BestPoolBracket(GameRuleChances(strengths), exact)}};
  int differ = 0;
  // Each comparison counts as 0 or 1, so the sum is the number of games in which the two brackets
  // pick different winners.
  for (const TGameField& g : GameFields())
    differ += PickedSlot(kinds[0].picks, g.Round, g.Game) != PickedSlot(kinds[1].picks, g.Round, g.Game);
  // If both picks were the same, a button that showed the wrong bracket would still pass.
  ASSERT_GT(differ, 0) << "a lineup where the two picks differ";
  Click("Button4");
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.button);
    RandomState = 77;
    ClickReadout(kind.button);
    EXPECT_EQ(RandomState, 77u);
    ASSERT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
    // PickedSlot gives a number from 1 to 64 for the game, and the field has to hold that slot's
    // name.
    for (const TGameField& g : GameFields())
      EXPECT_EQ(TextOf(g.Field).toStdString(), Teams[PickedSlot(kind.picks, g.Round, g.Game)].Name.View()) << g.Field;
    // The picks with their raised wins, as "Save text data" stores a run.
    Click("Button5");
    std::istringstream file(ReadFile("brackets.txt"));
    std::vector<std::string> lines;
    // getline takes off the line feed and substr drops the one character of the line end still
    // left. For an empty line size() - 1 wraps round to a huge count, and substr still gives an
    // empty string.
    for (std::string line; std::getline(file, line);) lines.push_back(line.substr(0, line.size() - 1));
    // Checked before the fixed positions below are read, so a shorter file can't lead past the end
    // of the vector.
    ASSERT_EQ(lines.size(), 123u);
    for (int k = 1; k <= 32; ++k) {
      const TTeam& t = Teams[kind.picks.RoundOf32[k - 1]];
      EXPECT_EQ(lines[64 + k], std::string(t.Name.View()) + "," + std::to_string(t.Rank) + "," +
                                   std::to_string(t.Wins + 1) + "," + std::to_string(t.Losses) + ",");
    }
    // The last of the eight third-round winners is also the last line of the file. It has won
    // three games by then, hence three more wins than in Teams.
    const TTeam& third = Teams[kind.picks.RoundOf8[7]];
    EXPECT_EQ(lines[122], std::string(third.Name.View()) + "," + std::to_string(third.Rank) + "," +
                              std::to_string(third.Wins + 3) + "," + std::to_string(third.Losses) + ",");
  }
}

TEST_F(ReadoutTest, AZeroDivisorInSlot1Or15EndsTheClickWithTheErrorReport) {
  for (const int slot : {1, 15}) {
    // A new form for each slot, so the check for no readout can't be upset by the turn before.
    Form = std::make_unique<TForm1>();
    Reports.clear();
    SetLineup(LineupA);
    // With -31 wins the divisor of the strength number is zero, and the click needs the numbers of
    // slots 1 and 15 before anything else.
    Teams[slot] = MakeTeam("Damaged", 3, -31, 0);
    const auto screen = Screen();
    Click("Button4");
    ASSERT_EQ(Reports.size(), 1) << slot;
    EXPECT_EQ(Reports[0], "Floating point division by zero");
    EXPECT_EQ(Readout(), nullptr) << "the click ended before the readout";
    // A failed click leaves the results on the main window as they were.
    EXPECT_EQ(Screen(), screen);
  }
}

TEST_F(ReadoutTest, ARecordElsewhereThatCannotBePlayedIsNamedInsteadOfTheChances) {
  SetLineup(LineupA);
  Click("Button4");
  // Starts from a readout that shows its chances, so their absence below is the work of the
  // damaged record.
  ASSERT_TRUE(Part<QTableView>("Chances")->isVisible());
  // The first win turns -32 into -31, the count that makes the divisor zero. Slot 40 thus gets
  // through its first round and fails in the next, and since the click itself needs only slots 1
  // and 15, no error is reported.
  Teams[40] = MakeTeam("Broken\x1b[0m", 3, -32, 5);  // no strength number from its second round on
  Click("Button4");
  EXPECT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
  const QString why = Part<QLabel>("Summary")->text();
  // The message has to hold the slot, the name with its control character made visible, and the
  // reason.
  EXPECT_TRUE(why.contains("slot 40") && why.contains("Broken\uFFFD[0m") && why.contains("division by zero"))
      << why.toStdString();
  EXPECT_FALSE(Part<QTableView>("Chances")->isVisible());
  // These four need chances to work with, so they are switched off together with the table.
  for (const char* button : {"ShowLikelyBracket", "ShowBestBracket", "SavePicture", "CopyChances"})
    EXPECT_FALSE(Part<QPushButton>(button)->isEnabled()) << button;
  EXPECT_TRUE(Part<QLabel>("StrengthNumbers")->text().contains("0.")) << "slots 1 and 15 still have theirs";

  // Mended by a load: the chances are back.
  SetLineup(LineupA);
  // Writes the mended lineup to the text file for the load that follows. The load alone has to
  // bring the table back, as the readout isn't clicked again.
  SaveTextData();
  Click("Button6");
  EXPECT_TRUE(Part<QTableView>("Chances")->isVisible());
  EXPECT_TRUE(Part<QPushButton>("CopyChances")->isEnabled());

  // A loaded slot 1 without a strength number: the readout says so in its
  // place, and the load is not an error.
  Teams[1] = MakeTeam("Damaged", 3, -31, 0);
  // The damaged lineup goes into the file and a sound one back into Teams, so the damage can reach
  // the readout only through the load.
  SaveLineup();
  SetLineup(LineupA);
  Click("Button3");
  // The same record makes a click on Button4 end with an error report. A load has to succeed and
  // leave the explanation to the readout.
  EXPECT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
  const QString strengthNumbers = Part<QLabel>("StrengthNumbers")->text();
  EXPECT_TRUE(strengthNumbers.contains("slot 1 (Damaged) none (Floating point division by zero)") &&
              strengthNumbers.contains(QStringLiteral("slot 15 (%1) 0.").arg(NameText(Teams[15]))))
      << strengthNumbers.toStdString();
}

TEST_F(ReadoutTest, ScreenReadersCanNameEveryControlAndReadEveryCell) {
  SetLineup(LineupA);
  Click("Button4");
  const QList<QWidget*> controls = Readout()->findChildren<QWidget*>();
  int named = 0;
  for (QWidget* w : controls) {
    // Layout widgets, scroll areas and the like are passed over; these four kinds are the ones a
    // person reads or operates.
    if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLabel*>(w) && !qobject_cast<QTableView*>(w) &&
        !qobject_cast<QComboBox*>(w))
      continue;
    // The table's and the tab bar's own parts, the round titles.
    if (w->objectName().isEmpty() || qobject_cast<QTabBar*>(w->parentWidget())) continue;
    if (w->isHidden()) continue;  // the warning, with none to give
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << w->objectName().toStdString();
    ++named;
  }
  // The sum is 110. It counts named controls that are not hidden, so adding, removing or hiding
  // one in the readout means changing this number and the list below it.
  EXPECT_EQ(named, 11 + 3 + 2 + 2 * 2 + 6 + 2 + 63 + 8 + 3 + 8)
      << "three labels, the table, where the chances come from with its label and note, two picks with their buttons, two buttons and the status; a button to save "
         "each pick as an entry; a Print and a Save bracket button for each pick; the results' four buttons, "
         "status and where they are kept, their Print and Save bracket, and a choice for each of the 63 games; the "
         "pool page's Choose entries, Refresh and where they come from, the chosen entry's three buttons, its work's status and Cancel, the payout's label and the paths' work's status and Cancel; the third pick with "
         "its field, its four buttons, and its search's status and Cancel";

  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(Part<QTableView>("Chances"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->role(), QAccessible::Table);
  QAccessibleTableInterface* cells = table->tableInterface();
  ASSERT_NE(cells, nullptr);
  ASSERT_EQ(cells->rowCount(), 64);
  ASSERT_EQ(cells->columnCount(), 12);
  // simplified() turns line breaks and runs of spaces into single spaces, so a heading wrapped
  // over two lines still matches.
  EXPECT_EQ(cells->columnDescription(kChampionColumn).simplified(), "Wins title");
  // Steps of 9 test 8 of the 64 rows, from row 0 to row 63, so both ends are covered.
  for (int row = 0; row < 64; row += 9)
    for (int column = 0; column < 12; ++column) {
      QAccessibleInterface* cell = cells->cellAt(row, column);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->text(QAccessible::Name), TextAt(row, column)) << row << " " << column;
    }
}

TEST_F(ReadoutTest, CellsAreShadedAsInThePictureAndSortByAnyColumn) {
  SetLineup(LineupB);
  Click("Button4");
  QTableView* view = Part<QTableView>("Chances");
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams))));
  // The likely champion, above the table and first when sorted by the title.
  int favourite = 1;
  for (int slot = 2; slot <= 64; ++slot)
    if (exact[slot - 1][5] > exact[favourite - 1][5]) favourite = slot;
  EXPECT_TRUE(Part<QLabel>("Summary")->text().contains(NameText(Teams[favourite])));

  // Covers a chance in each direction, a name, a rank and the slot. The slot has to stay last, as
  // the checks after the loop expect the rows in slot order.
  const struct {
    int column;
    Qt::SortOrder order;
  } sorts[] = {{kChampionColumn, Qt::DescendingOrder}, {7, Qt::AscendingOrder}, {1, Qt::AscendingOrder},
               {3, Qt::DescendingOrder}, {0, Qt::AscendingOrder}};
  for (const auto& sort : sorts) {
    view->sortByColumn(sort.column, sort.order);
    for (int row = 1; row < 64; ++row) {
      // UserRole holds the value that the table sorts by. The shown text would not do, as it puts
      // "10" before "9".
      const QVariant above = Table()->index(row - 1, sort.column).data(Qt::UserRole);
      const QVariant below = Table()->index(row, sort.column).data(Qt::UserRole);
      // Equal neighbours count as ordered either way, which matters for ranks, where several teams
      // share each one.
      const bool inOrder = sort.order == Qt::AscendingOrder ? QVariant::compare(above, below) <= 0
                                                            : QVariant::compare(above, below) >= 0;
      EXPECT_TRUE(inOrder) << "column " << sort.column << " row " << row;
    }
  }
  EXPECT_EQ(TextAt(0, 0), "1");
  // Slots sort as numbers. Sorted as text, "9" would be at the bottom.
  EXPECT_EQ(TextAt(63, 0), "64");
  view->sortByColumn(kChampionColumn, Qt::DescendingOrder);
  EXPECT_EQ(TextAt(0, 0), QString::number(favourite));

  // Regions in bracket order, the South first.
  view->sortByColumn(2, Qt::AscendingOrder);
  // By the alphabet East would come first, so this shows that regions sort by their place in the
  // bracket.
  EXPECT_EQ(TextAt(0, 2), "South");
  EXPECT_EQ(TextAt(63, 2), "Mid West");

  for (int slot : {1, 17, 40, 64}) {
    for (int round = 0; round < kRoundCount; ++round) {
      const QModelIndex cell = Table()->index(RowOf(slot), kRoundColumn + round);
      const double p = exact[slot - 1][round];
      const QColor shade = cell.data(Qt::BackgroundRole).value<QBrush>().color();
      // From the palest blue at 0 to the darkest at 1, as the picture's legend.
      EXPECT_NEAR(shade.red(), 247 + (8 - 247) * p, 0.51) << slot << " " << round;
      // A colour channel is a whole number, so rounding moves it by up to 0.5, and the tolerance
      // is just above that. At a chance of 0.25 blue works out to 255 - 37 = 218 and red to
      // 187.25, shown as 187.
      EXPECT_NEAR(shade.blue(), 255 + (107 - 255) * p, 0.51) << slot << " " << round;
      const QColor ink = cell.data(Qt::ForegroundRole).value<QBrush>().color();
      // White letters go on the darker half of the scale. A chance of exactly 0.5 still gets dark
      // ones.
      EXPECT_EQ(ink == QColor(Qt::white), p > 0.5) << slot << " " << round;
    }
  }
}

TEST_F(ReadoutTest, SavePictureWritesPngOrSvgAndReportsWhatItCannot) {
  SetLineup(LineupA);
  Click("Button4");
  // The hints name only the formats this build writes.
  EXPECT_EQ(Part<QPushButton>("SavePicture")->accessibleName().contains("SVG"), kSvgPictures);
  EXPECT_EQ(Part<QLabel>("Status")->text().contains("SVG"), kSvgPictures);
  // A folder of its own lets the last check see at once whether a picture was left behind.
  std::filesystem::create_directory("pictures");
  const struct {
    const char* answer;
    const char* file;    // what must exist afterwards, or nullptr
    const char* starts;  // its first bytes
    const char* report;  // part of the report, or nullptr
  } cases[] = {
      {"pictures/chances.png", "pictures/chances.png", "\x89PNG", nullptr},
      // A build without Qt SVG (one for Windows) says it writes PNG only.
      {"pictures/CHANCES.SVG", kSvgPictures ? "pictures/CHANCES.SVG" : nullptr, "<?xml",
       kSvgPictures ? nullptr : "PNG pictures only"},
      {"", nullptr, nullptr, nullptr},  // cancelled
      {"pictures/chances.jpg", nullptr, nullptr, kSvgPictures ? "does not end in .png or .svg." : "does not end in .png."},
      {"no such folder/chances.png", nullptr, nullptr, "could not be saved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Reports.clear();
    Asked.clear();
    Answer = QString::fromLatin1(c.answer);
    // Compared again after the expected picture is removed, so a stray file, such as one left by a
    // failed or cancelled save, is noticed.
    const auto before = Entries();
    ClickReadout("SavePicture");
    // Exactly one question for each click, also when the answer can't be used: the program reports
    // it and does not ask again.
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Suggested.endsWith("chances.png"));
    EXPECT_TRUE(Filters.join(" ").contains("*.png"));
    EXPECT_EQ(Filters.join(" ").contains("*.svg"), kSvgPictures);
    if (c.file) {
      const std::string bytes = ReadFile(c.file);
      // Comparing the first bytes proves that the format follows the ending, whatever its case:
      // CHANCES.SVG has to hold XML and not a PNG.
      EXPECT_EQ(bytes.substr(0, std::strlen(c.starts)), c.starts);
      std::filesystem::remove(c.file);
    }
    EXPECT_EQ(Entries(), before);
    if (c.report) {
      ASSERT_EQ(Reports.size(), 1);
      EXPECT_TRUE(Reports[0].contains(c.report)) << Reports[0].toStdString();
    } else {
      EXPECT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
    }
  }
  // The loop has removed each picture it expected, so anything still here was written without
  // being asked for.
  EXPECT_TRUE(std::filesystem::is_empty("pictures"));
}

TEST_F(ReadoutTest, CopyPutsTheChancesOnTheClipboardAsTabSeparatedText) {
  SetLineup(LineupA);
  Teams[3] = MakeTeam("Tab\there", 2, 20, 3);  // a name from a hand-edited file
  Click("Button4");
  // Sorted away from slot order, so the check below can tell a copy of the shown order from one
  // that goes by slot.
  Part<QTableView>("Chances")->sortByColumn(kChampionColumn, Qt::DescendingOrder);
  QApplication::clipboard()->clear();
  ClickReadout("CopyChances");
  const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 65);
  EXPECT_EQ(lines[0],
            "Slot\tTeam\tRegion\tRank\tWins\tLosses\tReaches 2nd round\tReaches 3rd round\tReaches regional final\t"
            "Reaches Final Four\tReaches final\tWins title");
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams))));
  for (int row = 1; row <= 64; ++row) {
    const QStringList cells = lines[row].split('\t');
    // A tab that came through from slot 3's name would make 13 cells and shift all the numbers one
    // column to the right.
    ASSERT_EQ(cells.size(), 12) << row;
    EXPECT_EQ(cells[0], TextAt(row - 1, 0)) << "in the order shown";
    const int slot = cells[0].toInt();
    EXPECT_EQ(cells[1].toStdString(), slot == 3 ? "Tab\uFFFDhere" : std::string(Teams[slot].Name.View()));
    EXPECT_EQ(cells[4], QString::number(Teams[slot].Wins));
    // Compared for equality and not within a tolerance: the copied text has to hold enough digits
    // to give back the very same double, unlike the short text in the table.
    for (int round = 0; round < kRoundCount; ++round)
      EXPECT_EQ(cells[kRoundColumn + round].toDouble(), exact[slot - 1][round]) << "every digit";
  }
}

// ---- What a first-time user meets ---------------------------------------------

TEST_F(ReadoutTest, AnEmptyLineupSaysWhatToDoAndARefusedSaveIsNamedThere) {
  // Right after start-up no row holds a number.
  Click("Button4");
  EXPECT_TRUE(Part<QLabel>("Summary")->text().contains("type a lineup and press Save, or load one"))
      << Part<QLabel>("Summary")->text().toStdString();
  // Asks whether the table itself was hidden, which does not depend on the window around it being
  // on screen.
  EXPECT_TRUE(Part<QTableView>("Chances")->isHidden());
  EXPECT_FALSE(Part<QPushButton>("ShowLikelyBracket")->isEnabled());
  EXPECT_FALSE(Part<QPushButton>("CopyChances")->isEnabled());
  EXPECT_TRUE(Part<QLabel>("Warning")->isHidden());
  // Empty records joined into a sentence would leave a row of bare commas. The copy's entry is an
  // empty text here, as its button is disabled.
  for (const QString& text : ShownTexts()) EXPECT_FALSE(text.contains(", , ,")) << text.toStdString();

  // Fills all 256 fields but does not save, so each case starts from a valid lineup and then
  // spoils one field. This also mends the field spoiled by the case before.
  const auto typeLineup = [this](TTeam (*team)(int)) {
    for (int n = 1; n <= 64; ++n) {
      const TTeam t = team(n);
      const TTeamRowNames& row = kTeamRows[n - 1];
      Type(row.Name, NameText(t));
      Type(row.Rank, QString::number(t.Rank));
      Type(row.Wins, QString::number(t.Wins));
      Type(row.Loss, QString::number(t.Losses));
    }
  };
  const struct {
    const char* row;       // the field the Save stops at
    const char* typed;     // what it holds
    const char* named;     // how the readout names it
    // Rows the refused Save leaves without numbers. It stops at slot 19 in the first case, so 64 -
    // 19 = 45 rows follow it; in the second it stops at slot 1.
    int rowsWithoutNumbers;
    bool chances;
  } cases[] = {
      // East's third row is slot 19: the rows after it, 20 to 64, keep only their names.
      {kTeamRows[18].Wins, "40", "East, row 3 (Team 19): Wins takes a number from 1 to 39, not \"40\"", 45, true},
      {kTeamRows[0].Rank, "", "South, row 1 (Team 1): Rank takes a number from 1 to 16, and is empty", 64, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    typeLineup(LineupA);
    Type(c.row, QString::fromLatin1(c.typed));
    Click("Button1");
    EXPECT_TRUE(Reports.isEmpty()) << "the main window stays silent";
    // A refused Save must not write a file, which could replace a good lineup with half of one.
    EXPECT_FALSE(std::filesystem::exists("roster.dat"));
    const QString warning = Part<QLabel>("Warning")->text();
    EXPECT_FALSE(Part<QLabel>("Warning")->isHidden());
    EXPECT_TRUE(warning.contains(QString::fromLatin1(c.named))) << warning.toStdString();
    // Both sides are true or false together: the count of empty rows belongs in the warning only
    // when chances are shown in spite of them. Without chances the summary tells the person what
    // to do instead.
    EXPECT_EQ(warning.contains(QStringLiteral("%1 of the 64 rows are empty").arg(c.rowsWithoutNumbers)), c.chances)
        << warning.toStdString();
    EXPECT_EQ(Part<QTableView>("Chances")->isHidden(), !c.chances);
    EXPECT_EQ(Part<QLabel>("Summary")->text().contains("type a lineup and press Save"), !c.chances);
  }
  // A Save that goes through takes the note away.
  typeLineup(LineupA);
  Click("Button1");
  // Checked along with the warning, so the note can't vanish without the lineup having been saved.
  EXPECT_TRUE(std::filesystem::exists("roster.dat"));
  EXPECT_TRUE(Part<QLabel>("Warning")->isHidden()) << Part<QLabel>("Warning")->text().toStdString();
}

TEST_F(ReadoutTest, APickThatIsBothBracketsIsShownOnce) {
  // Equal teams: every tie goes to the lower slot, in both picks alike.
  for (int n = 1; n <= 64; ++n) Teams[n] = MakeTeam("Same " + std::to_string(n), 5, 20, 8);
  Click("Button4");
  EXPECT_TRUE(Part<QLabel>("LikelyBracket")->text().startsWith("Most likely bracket, also the best for a pool:"));
  EXPECT_TRUE(Part<QLabel>("BestBracket")->isHidden());
  EXPECT_TRUE(Part<QPushButton>("ShowBestBracket")->isHidden());
  // 2^63 is 9,223,372,036,854,775,808, which the label shortens to 9.2 quintillion.
  EXPECT_TRUE(Part<QLabel>("LikelyBracket")->text().contains("Comes true with chance about 1 in 9.2 quintillion"))
      << "2^63 brackets, equally likely: " << Part<QLabel>("LikelyBracket")->text().toStdString();

  // The same readout is used again, so this also checks that the parts hidden for a shared pick
  // come back.
  SetLineup(LineupA);  // two different picks
  Click("Button4");
  EXPECT_FALSE(Part<QLabel>("BestBracket")->isHidden());
  EXPECT_FALSE(Part<QPushButton>("ShowBestBracket")->isHidden());
  EXPECT_TRUE(Part<QLabel>("BestBracket")->text().startsWith("Best bracket for a pool:"));
}

TEST_F(ReadoutTest, AChanceColumnSortsHighestFirstOnItsFirstClickFromTheTop) {
  SetLineup(LineupA);
  Click("Button4");
  QTableView* view = Part<QTableView>("Chances");
  QHeaderView* header = view->horizontalHeader();
  // Clicks the middle of a heading with real mouse events. The position counts from the visible
  // part of the header, so the column has to be scrolled into sight first.
  const auto clickHeader = [&](int column) {
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
  };
  // Each turn clicks another column than the one sorted last, so each click is a first click on
  // its heading.
  for (int column = kRoundColumn; column <= kChampionColumn; ++column) {
    view->scrollTo(view->model()->index(63, column));  // the last row in sight, and the column
    // The view has to be away from the top beforehand, or finding it there after the click would
    // prove nothing.
    ASSERT_GT(view->verticalScrollBar()->value(), 0);
    clickHeader(column);
    ASSERT_EQ(header->sortIndicatorSection(), column);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder) << column;
    EXPECT_EQ(view->verticalScrollBar()->value(), 0) << "the view goes to the top";
    for (int row = 1; row < 64; ++row)
      ASSERT_GE(Table()->index(row - 1, column).data(Qt::UserRole).toDouble(),
                Table()->index(row, column).data(Qt::UserRole).toDouble())
          << column << " row " << row;
  }
  // The loop ended on this same column, which makes this its second click in a row.
  clickHeader(kChampionColumn);  // the second click turns it round
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  clickHeader(1);  // a name sorts A to Z first
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

  // Each cell carries its chance with every digit in its tooltip.
  const TTeamRoundTable exact = ComputeExactOdds(GameRuleChances(ComputeRoundStrengths(LineupOf(Teams))));
  for (int row = 0; row < 64; row += 7) {
    const int slot = TextAt(row, 0).toInt();
    const QString tip = Table()->index(row, kChampionColumn).data(Qt::ToolTipRole).toString();
    ASSERT_TRUE(tip.startsWith("Wins title: ") && tip.endsWith("%")) << tip.toStdString();
    // "Wins title: " is 12 characters long and chopped(1) takes off the percent sign, which leaves
    // the bare number. It has to equal the product exactly, so the tooltip may not round.
    EXPECT_EQ(tip.mid(12).chopped(1).toDouble(), 100 * exact[slot - 1][kRoundCount - 1]) << tip.toStdString();
  }
}

TEST_F(ReadoutTest, TabLeavesTheTableEscapeClosesAndEnterPressesTheFocusedButton) {
  SetLineup(LineupA);
  Form->show();
  Click("Button4");
  TReadoutWindow* readout = Readout();
  readout->activateWindow();
  // A widget gets the keyboard focus only in the active window, and activation takes the window
  // system a moment. Without this wait the focus checks below could fail by chance.
  ASSERT_TRUE(QTest::qWaitForWindowActive(readout));
  QTableView* view = Part<QTableView>("Chances");
  view->setFocus();
  ASSERT_TRUE(view->hasFocus());
  // Kept so that the test can tell Tab leaving the table from Tab moving through its cells.
  const QModelIndex before = view->currentIndex();
  QTest::keyClick(view, Qt::Key_Tab);
  EXPECT_FALSE(view->hasFocus()) << "Tab goes on to the next control";
  EXPECT_EQ(view->currentIndex(), before) << "not to the next cell";
  EXPECT_EQ(QApplication::focusWidget(), Part<QPushButton>("ShowLikelyBracket"));

  // Enter presses the button that has the focus.
  QPushButton* copy = Part<QPushButton>("CopyChances");
  copy->setFocus();
  QApplication::clipboard()->clear();
  QTest::keyClick(copy, Qt::Key_Return);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Slot\t"));

  // The key goes straight to the table, whichever control has the focus, so Escape has to work
  // from there and not just from a button.
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(readout->isVisible()) << "Escape closes the readout";

  // In the main window too: Enter on the captionless button opens the readout again.
  Form->activateWindow();
  // The main window needs to be active again before its button can take the focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  auto* button4 = Form->findChild<QPushButton*>("Button4");
  button4->setFocus();
  // Key_Enter is the key on the number pad, while the copy button above was pressed with
  // Key_Return, so both keys are covered.
  QTest::keyClick(button4, Qt::Key_Enter);
  EXPECT_TRUE(readout->isVisible());
  EXPECT_TRUE(Reports.isEmpty()) << Reports.join("; ").toStdString();
}

TEST(PlaceBeside, BesideTheMainWindowWhereTheScreenHasRoom) {
  // PlaceBeside works on rectangles alone, so screens of any size can be tried without a window.
  const QSize wanted(900, 720), smallest(480, 360);
  const struct {
    const char* what;
    // Each expected place follows from the figures. At the right, x is 81 + 659 + 8 = 748; at the
    // left, 1200 - 8 - 900 = 292. On the 1366 wide screen 1366 - 748 = 618 pixels remain for the
    // width, and y moves up to 768 - 720 = 48.
    QRect screen, main, expected;
    // False in the last case: the main window ends at 724 of 800 pixels, so even the smallest
    // readout has to cover part of it, at x = 800 - 480 = 320.
    bool beside;  // clear of the main window
  } cases[] = {
      {"right", {0, 0, 1920, 1080}, {81, 95, 659, 493}, {748, 95, 900, 720}, true},
      {"left when the right has no room", {0, 0, 1920, 1080}, {1200, 100, 659, 493}, {292, 100, 900, 720}, true},
      {"kept on the screen's height", {0, 0, 1920, 1200}, {1000, 600, 659, 493}, {92, 480, 900, 720}, true},
      {"below a wide window", {0, 0, 1920, 1080}, {0, 0, 1900, 300}, {0, 308, 900, 720}, true},
      {"on a second screen", {1920, 0, 1920, 1080}, {2000, 100, 659, 493}, {2667, 100, 900, 720}, true},
      {"shrunk to the roomiest side", {0, 0, 1366, 768}, {81, 95, 659, 493}, {748, 48, 618, 720}, true},
      {"the smallest at the right edge where no side has room", {0, 0, 800, 600}, {81, 95, 643, 455},
       {320, 95, 480, 360}, false},
  };
  for (const auto& c : cases) {
    // The 8 is the gap left between the two windows.
    const QRect placed = PlaceBeside(c.main, wanted, smallest, c.screen, 8);
    EXPECT_EQ(placed, c.expected) << c.what;
    EXPECT_TRUE(c.screen.contains(placed)) << c.what;
    // Tested apart from the exact place, so a mistaken expected rectangle that overlaps the main
    // window is noticed too.
    EXPECT_EQ(placed.intersects(c.main), !c.beside) << c.what;
  }
}

}  // namespace
