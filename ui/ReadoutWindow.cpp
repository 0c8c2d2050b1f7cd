#include "ui/ReadoutWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QScrollArea>
#include <QTabWidget>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "chart/ChancesPicture.h"
#include "engine/Tables.h"
#include "files/CodePage.h"
#include "files/ResultsFile.h"
#include "ui/Dialogs.h"
#include "words/Words.h"

namespace {

// The size the readout asks for, and the least it shrinks to on a small screen.
constexpr QSize kReadoutSize(1000, 720), kSmallestReadout(480, 360);
constexpr int kGapToMainWindow = 8;

// The role that sorting reads: numbers as numbers, not as their texts.
constexpr int kSortRole = Qt::UserRole;

// The table's columns before the six rounds.
enum TColumn { kSlotColumn, kTeamColumn, kRegionColumn, kRankColumn, kWinsColumn, kLossesColumn, kFirstRoundColumn };
constexpr const char* kColumnTitles[kFirstRoundColumn] = {"Slot", "Team", "Region", "Rank", "Wins", "Losses"};

// The two picks, as the readout offers them.
const struct {
  const char* Title;
  const char* ObjectName;
  TBracketChooser Pick;
} kPickKinds[2] = {{"Most likely bracket", "LikelyBracket", MostLikelyBracket},
                   {"Best bracket for a pool", "BestBracket", BestPoolBracket}};

// A round's name as a title: "1st round" ... "Final Four", "Final".
QString RoundTitle(int round) {
  QString name = QString::fromLatin1(kRoundNames[round]);
  name[0] = name[0].toUpper();
  return name;
}

// A game in words, for its choice's accessible name and tooltip: "2nd
// round, East, game 3", "Final Four, game 2 (West against Mid West)", "Final".
QString GameName(int round, int game) {
  const QString name = RoundTitle(round);
  if (round == kRoundCount - 1) return name;
  if (round == kRoundCount - 2)
    return QStringLiteral("%1, game %2 (%3 against %4)")
        .arg(name)
        .arg(game)
        .arg(QString::fromLatin1(RegionOfSlot(FirstSlotOf(round, game))),
             QString::fromLatin1(RegionOfSlot(LastSlotOf(round, game))));
  const int perRegion = GamesIn(round) / 4;
  return QStringLiteral("%1, %2, game %3")
      .arg(name, QString::fromLatin1(RegionOfSlot(FirstSlotOf(round, game))))
      .arg((game - 1) % perRegion + 1);
}

// A name as the command's table and the picture show it: control characters
// (a damaged lineup can hold them) as a visible replacement.
QString NameOf(int slot) { return QString::fromStdString(VisibleName(Teams[slot].Name.View())); }

// The picture formats this build writes (a build without Qt SVG writes PNG only).
const QString kPictureFormats = kSvgPictures ? QStringLiteral("PNG or SVG") : QStringLiteral("PNG");
const QString kStatusHint =
    QStringLiteral("Save picture… writes the chances as %1; Copy puts them on the clipboard.").arg(kPictureFormats);

// A label's text is also what a screen reader names it by.
void SetLabelText(QLabel* label, const QString& text) {
  label->setText(text);
  label->setAccessibleName(text);
}

QStandardItem* MakeItem(const QString& text, const QVariant& sortValue) {
  auto* item = new QStandardItem(text);
  item->setData(sortValue, kSortRole);
  item->setEditable(false);
  return item;
}

// Numbers line up on their last digit.
QStandardItem* MakeNumberItem(int number) {
  QStandardItem* item = MakeItem(QString::number(number), number);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// One pick in words: its champion and Final Four, its chance of coming true
// and its expected points.
QString PickText(const QString& title, const TBracketPicks& picks) {
  QStringList finalFour;
  for (const int slot : picks.RoundOf4) finalFour << NameOf(slot);
  return QStringLiteral("%1: champion %2 (%3); Final Four %4.\nComes true with chance %5; "
                        "expected points %6 (%7 per right pick, round by round).")
      .arg(title, NameOf(picks.Champion), QString::fromLatin1(RegionOfSlot(picks.Champion)),
           finalFour.join(QStringLiteral(", ")), QString::fromStdString(OneInText(picks.Probability)),
           QString::number(picks.ExpectedPoints, 'f', 2), QString::fromStdString(ScoringText(kDoublingScoring)));
}

// True when two picks name the same winner of every game.
bool SameBracket(const TBracketPicks& a, const TBracketPicks& b) {
  return a.RoundOf32 == b.RoundOf32 && a.RoundOf16 == b.RoundOf16 && a.RoundOf8 == b.RoundOf8 &&
         a.RoundOf4 == b.RoundOf4 && a.RoundOf2 == b.RoundOf2 && a.Champion == b.Champion;
}

// A row that holds no number: as the lineup is before anything is loaded or
// saved, and as a Save leaves the rows after the field it stopped at.
bool HasNoNumbers(const TTeam& team) { return team.Rank == 0 && team.Wins == 0 && team.Losses == 0; }

const QString kExplanation = QStringLiteral(
    "A strength number, from a team's rank, wins and losses, is its chance to pass one draw of a game: the "
    "higher, the likelier it wins. Each round's column is a team's exact chance to reach that round, the last "
    "its chance to win the title. A column's first click sorts it highest first.");

const QString kNoLineup =
    QStringLiteral("No lineup yet: type a lineup and press Save, or load one (Load Lineup or Load From Text).");

// The free room on one side of the main window within the screen.
struct TSide {
  QRect Room;
  bool Beside;   // right or left: the window keeps the main window's top, else its left
  bool AtStart;  // the main window lies before the room's left or top edge
};

}  // namespace

QRect PlaceBeside(const QRect& mainFrame, const QSize& size, const QSize& minimum, const QRect& screen, int gap) {
  // Right, left, below, above: in the order they are tried.
  const TSide sides[4] = {
      {QRect(QPoint(mainFrame.right() + 1 + gap, screen.top()), screen.bottomRight()), true, true},
      {QRect(screen.topLeft(), QPoint(mainFrame.left() - 1 - gap, screen.bottom())), true, false},
      {QRect(QPoint(screen.left(), mainFrame.bottom() + 1 + gap), screen.bottomRight()), false, true},
      {QRect(screen.topLeft(), QPoint(screen.right(), mainFrame.top() - 1 - gap)), false, false}};
  // Next to the main window, and lined up with it where the room allows.
  const auto placeIn = [&](const TSide& side, const QSize& s) {
    const QRect& room = side.Room;
    const int next = side.Beside ? (side.AtStart ? room.left() : room.right() + 1 - s.width())
                                 : (side.AtStart ? room.top() : room.bottom() + 1 - s.height());
    if (side.Beside)
      return QRect(QPoint(next, std::clamp(mainFrame.top(), room.top(), room.bottom() + 1 - s.height())), s);
    return QRect(QPoint(std::clamp(mainFrame.left(), room.left(), room.right() + 1 - s.width()), next), s);
  };
  for (const TSide& side : sides)
    if (side.Room.width() >= size.width() && side.Room.height() >= size.height()) return placeIn(side, size);
  const TSide* roomiest = nullptr;
  QSize roomiestSize;
  for (const TSide& side : sides) {
    const QSize s = size.boundedTo(side.Room.size());
    if (s.width() < minimum.width() || s.height() < minimum.height()) continue;
    if (!roomiest || s.width() * s.height() > roomiestSize.width() * roomiestSize.height()) {
      roomiest = &side;
      roomiestSize = s;
    }
  }
  if (roomiest) return placeIn(*roomiest, roomiestSize);
  // No side has room: the smallest window at the screen's right edge, level
  // with the main window, whose region pages on its left stay in sight.
  const QSize s = minimum.boundedTo(screen.size());
  return QRect(QPoint(screen.right() + 1 - s.width(),
                      std::max(screen.top(), std::min(mainFrame.top(), screen.bottom() + 1 - s.height()))),
               s);
}

TReadoutWindow::TReadoutWindow(QWidget* mainWindow, TFillMainWindow fillMainWindow)
    : MainWindow(mainWindow), FillMainWindow(std::move(fillMainWindow)) {
  setObjectName(QStringLiteral("ReadoutWindow"));
  setWindowTitle(QStringLiteral("Tallyforge readout: strength numbers, chances and pool picks"));
  setAccessibleName(windowTitle());
  // The main window alone ends the program when it is closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  CreateControls();
}

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setTextFormat(Qt::PlainText);  // names come from lineup files
  l->setWordWrap(true);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return l;
}

// A button that Enter presses when it has the focus, as on Windows.
QPushButton* MakeButton(QWidget* parent, const QString& caption, const char* name, const QString& accessibleName) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAccessibleName(accessibleName);
  button->setAutoDefault(true);
  return button;
}

}  // namespace

void TReadoutWindow::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  CreateLineupPart(layout);
  CreateChancesPart(layout);
  CreatePicksPart(layout);
  CreateButtonRow(layout);
  // Tab goes from the chances on to the picks, as they stand below them.
  setTabOrder(Chances, ShowPickButtons[0]);
}

// The strength numbers, what the figures mean, the lineup and its warnings.
void TReadoutWindow::CreateLineupPart(QVBoxLayout* layout) {
  StrengthNumbers = MakeLabel(this, "StrengthNumbers");
  Explanation = MakeLabel(this, "Explanation");
  SetLabelText(Explanation, kExplanation);
  Summary = MakeLabel(this, "Summary");
  Warning = MakeLabel(this, "Warning");
  Warning->hide();
  for (QLabel* label : {StrengthNumbers, Explanation, Summary, Warning}) layout->addWidget(label);
}

void TReadoutWindow::CreateChancesPart(QVBoxLayout* layout) {
  ChancesModel = new QStandardItemModel(kTeamCount, kFirstRoundColumn + kRoundCount, this);
  ChancesModel->setSortRole(kSortRole);
  for (int c = 0; c < kFirstRoundColumn; ++c)
    ChancesModel->setHorizontalHeaderItem(c, new QStandardItem(QString::fromLatin1(kColumnTitles[c])));
  for (int round = 0; round < kRoundCount; ++round) {
    // Two lines, "Reaches" over "2nd round"; a chance sorts highest first.
    auto* header = new QStandardItem(QString::fromLatin1(kReachTitles[round].Verb) + QLatin1Char('\n') +
                                     QString::fromLatin1(kReachTitles[round].Goal));
    header->setData(Qt::DescendingOrder, Qt::InitialSortOrderRole);
    header->setToolTip(round + 1 < kRoundCount
                           ? QStringLiteral("Each team's exact chance to reach the %1").arg(kRoundNames[round + 1])
                           : QStringLiteral("Each team's exact chance to win the title"));
    ChancesModel->setHorizontalHeaderItem(kFirstRoundColumn + round, header);
  }
  Chances = new QTableView(this);
  Chances->setObjectName(QStringLiteral("Chances"));
  Chances->setAccessibleName(QStringLiteral("Chances to reach each round"));
  Chances->setModel(ChancesModel);
  Chances->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Chances->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Tab goes on to the next control; the arrow keys move within the table.
  Chances->setTabKeyNavigation(false);
  Chances->verticalHeader()->hide();
  // Rows as high as a line of text, so a region's 16 teams fit in view.
  Chances->verticalHeader()->setDefaultSectionSize(Chances->fontMetrics().height() + 6);
  Chances->setSortingEnabled(true);
  Chances->sortByColumn(kSlotColumn, Qt::AscendingOrder);
  // A new order is read from its first row.
  connect(Chances->horizontalHeader(), &QHeaderView::sortIndicatorChanged, Chances, &QTableView::scrollToTop);
  // The chances on one page, the results so far on the other; the summary
  // and the picks below them follow the results on either.
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("ReadoutPages"));
  pages->addTab(Chances, QStringLiteral("Chances"));
  auto* resultsPage = new QWidget(this);
  resultsPage->setObjectName(QStringLiteral("ResultsPage"));
  CreateResultChoices(resultsPage);
  pages->addTab(resultsPage, QStringLiteral("Results so far"));
  layout->addWidget(pages, 1);
}

void TReadoutWindow::CreatePicksPart(QVBoxLayout* layout) {
  auto* picks = new QGridLayout();
  for (int k = 0; k < 2; ++k) {
    PickTexts[k] = MakeLabel(this, kPickKinds[k].ObjectName);
    ShowPickButtons[k] = MakeButton(this, QStringLiteral("Show in main window"),
                                    (std::string("Show") + kPickKinds[k].ObjectName).c_str(),
                                    QStringLiteral("Show the %1 in the main window")
                                        .arg(QString::fromLatin1(kPickKinds[k].Title).toLower()));
    SaveEntryButtons[k] = MakeButton(this, QStringLiteral("Save as entry…"),
                                     (std::string("SaveEntry") + kPickKinds[k].ObjectName).c_str(),
                                     QStringLiteral("Save the %1 as an entry for a pool")
                                         .arg(QString::fromLatin1(kPickKinds[k].Title).toLower()));
    picks->addWidget(PickTexts[k], k, 0);
    picks->addWidget(ShowPickButtons[k], k, 1, Qt::AlignTop);
    picks->addWidget(SaveEntryButtons[k], k, 2, Qt::AlignTop);
    connect(ShowPickButtons[k], &QPushButton::clicked, this,
            [this, k] { RunGuarded(this, [&] { ShowPickClick(k); }); });
    connect(SaveEntryButtons[k], &QPushButton::clicked, this,
            [this, k] { RunGuarded(this, [&] { SaveEntryClick(k); }); });
  }
  picks->setColumnStretch(0, 1);
  layout->addLayout(picks);
}

void TReadoutWindow::CreateButtonRow(QVBoxLayout* layout) {
  auto* buttons = new QHBoxLayout();
  SavePicture = MakeButton(this, QStringLiteral("Save picture…"), "SavePicture",
                           QStringLiteral("Save the chances as a %1 picture").arg(kPictureFormats));
  CopyChances = MakeButton(this, QStringLiteral("Copy"), "CopyChances",
                           QStringLiteral("Copy the chances as tab-separated text"));
  Status = MakeLabel(this, "Status");
  SetLabelText(Status, kStatusHint);
  buttons->addWidget(SavePicture);
  buttons->addWidget(CopyChances);
  buttons->addWidget(Status, 1);
  layout->addLayout(buttons);
  connect(SavePicture, &QPushButton::clicked, this, [this] { RunGuarded(this, [&] { SavePictureClick(); }); });
  connect(CopyChances, &QPushButton::clicked, this, [this] { RunGuarded(this, [&] { CopyClick(); }); });
}

void TReadoutWindow::CreateResultChoices(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* buttons = new QHBoxLayout();
  const auto button = [&](QPushButton*& b, const char* caption, const char* name, const char* accessible) {
    b = MakeButton(page, QString::fromUtf8(caption), name, QString::fromLatin1(accessible));
    buttons->addWidget(b);
  };
  button(LoadResults, "Load results…", "LoadResults", "Load the results so far from a results file");
  button(SaveResults, "Save results…", "SaveResults", "Save the results so far to a results file");
  button(ClearResults, "Clear results", "ClearResults", "Clear every result: no game played");
  connect(LoadResults, &QPushButton::clicked, this, [this] { RunGuarded(this, [&] { LoadResultsClick(); }); });
  connect(SaveResults, &QPushButton::clicked, this, [this] { RunGuarded(this, [&] { SaveResultsClick(); }); });
  connect(ClearResults, &QPushButton::clicked, this, [this] { RunGuarded(this, [&] { ClearResultsClick(); }); });
  ResultsStatus = MakeLabel(page, "ResultsStatus");
  buttons->addWidget(ResultsStatus, 1);
  layout->addLayout(buttons);

  // The bracket laid out as it is drawn: a column a round, each game level
  // with the middle of the two games that feed it.
  auto* scroll = new QScrollArea(page);
  scroll->setObjectName(QStringLiteral("ResultChoices"));
  scroll->setWidgetResizable(true);
  auto* bracket = new QWidget(scroll);
  auto* grid = new QGridLayout(bracket);
  grid->setVerticalSpacing(2);
  // The regions' names beside their first-round games.
  for (int region = 0; region < 4; ++region)
    grid->addWidget(new QLabel(QString::fromLatin1(RegionOfSlot(16 * region + 1)), bracket), 1 + 8 * region, 0, 8, 1,
                    Qt::AlignTop);
  for (int round = 0; round < kRoundCount; ++round) {
    const int column = round + 1;
    auto* title = new QLabel(RoundTitle(round), bracket);
    grid->addWidget(title, 0, column, Qt::AlignHCenter);
    for (int game = 1; game <= GamesIn(round); ++game) {
      auto* choice = new QComboBox(bracket);
      choice->setObjectName(QStringLiteral("Result_%1_%2").arg(round + 1).arg(game));
      choice->setAccessibleName(GameName(round, game) + QStringLiteral(": winner"));
      choice->setToolTip(GameName(round, game));
      choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      ResultChoices[round][game - 1] = choice;
      grid->addWidget(choice, 1 + ((game - 1) << round), column, 1 << round, 1, Qt::AlignVCenter);
      connect(choice, &QComboBox::activated, this, [this, round, game, choice](int index) {
        RunGuarded(this, [&] { ResultChoiceChange(round, game, choice->itemData(index).toInt()); });
      });
    }
  }
  scroll->setWidget(bracket);
  layout->addWidget(scroll, 1);
}

void TReadoutWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TReadoutWindow::ShowLineup(const QString& lineupName, const QString& slot1Strength,
                                const QString& slot15Strength, const QString& refusedSave) {
  LineupName = lineupName;
  SetLabelText(Status, kStatusHint);
  // Results belong to the lineup they were chosen for: its teams as a person
  // sees them, whatever bytes a record holds past its name.
  decltype(ResultsLineup) lineup;
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    const TTeam& team = Teams[slot];
    lineup[slot - 1] = {std::string(team.Name.View()), team.Rank, team.Wins, team.Losses};
  }
  if (lineup != ResultsLineup) {
    ResultsLineup = lineup;
    if (DecidedGames(Results) > 0) {
      Results = kNoResults;
      ResultsNote = QStringLiteral("The results so far were cleared: another lineup was loaded.");
    }
  }
  SetLabelText(StrengthNumbers, QStringLiteral("Strength numbers: slot 1 (%1) %2, slot 15 (%3) %4")
                                    .arg(NameOf(1), slot1Strength, NameOf(15), slot15Strength));

  int withoutNumbers = 0;
  for (int slot = 1; slot <= kTeamCount; ++slot) withoutNumbers += HasNoNumbers(Teams[slot]);
  QStringList warnings;
  if (!refusedSave.isEmpty()) warnings << refusedSave;
  if (withoutNumbers > 0 && withoutNumbers < kTeamCount) {
    const bool one = withoutNumbers == 1;
    warnings << QStringLiteral("Warning: %1 of the %2 rows %3 empty (no rank, wins or losses); the chances below "
                               "play %4.")
                    .arg(withoutNumbers)
                    .arg(kTeamCount)
                    .arg(one ? "is" : "are", one ? "it as it stands" : "them as they stand");
  }
  SetLabelText(Warning, warnings.join(QLatin1Char('\n')));
  Warning->setVisible(!warnings.isEmpty());
  if (withoutNumbers == kTeamCount) {
    ShowNoChances(kNoLineup);
    return;
  }

  TTeamRoundTable strengths;
  try {
    strengths = ComputeRoundStrengths(Teams);
  } catch (const EUnplayableRecord& e) {
    // The message holds the team's name, shown as the table would show it.
    ShowNoChances(QStringLiteral("Lineup: %1. No chances can be worked out: %2")
                      .arg(LineupName, QString::fromStdString(VisibleName(e.what()))));
    return;
  }
  Playable = true;
  Strengths = strengths;
  FollowResults();
}

void TReadoutWindow::FollowResults() {
  Exact = ComputeExactOdds(Strengths, Results);
  for (int k = 0; k < 2; ++k) Picks[k] = kPickKinds[k].Pick(Strengths, Exact, kDoublingScoring, Results);
  ShowChances();
  ShowPicks();
  ShowResultChoices();
}

void TReadoutWindow::ShowResultChoices() {
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) {
      QComboBox* choice = ResultChoices[round][game - 1];
      // The game's two teams, once the games before it are decided.
      const TEntrants entrants = Entrants(Results, round, game);
      const bool known = entrants.First != 0 && entrants.Second != 0;
      choice->blockSignals(true);
      choice->clear();
      choice->addItem(QStringLiteral("not played"), 0);
      if (known)
        for (const int slot : {entrants.First, entrants.Second}) choice->addItem(QStringLiteral("%1 %2").arg(slot).arg(NameOf(slot)), slot);
      choice->setCurrentIndex(std::max(0, choice->findData(Results.Winner[round][game - 1])));
      choice->setEnabled(Playable && known);
      choice->blockSignals(false);
    }
  LoadResults->setEnabled(Playable);
  SaveResults->setEnabled(Playable);
  ClearResults->setEnabled(Playable && DecidedGames(Results) > 0);
  ShowResultsStatus();
}

// How many games are decided, then what the last action did, once.
void TReadoutWindow::ShowResultsStatus() {
  const int decided = DecidedGames(Results);
  SetLabelText(ResultsStatus, QStringLiteral("%1 of 63 games decided.%2")
                                  .arg(decided == 0 ? QStringLiteral("None") : QString::number(decided))
                                  .arg(ResultsNote.isEmpty() ? QString() : QLatin1Char(' ') + ResultsNote));
  ResultsNote.clear();
}

void TReadoutWindow::ResultChoiceChange(int round, int game, int slot) {
  if (!Playable) return;
  TResults changed = Results;
  changed.Winner[round][game - 1] = slot;
  if (slot != 0 && !ResultProblem(changed, round, game, slot).empty()) return;  // not one of the game's teams
  // Later games decided for a team this change took out are cleared, round
  // by round, so that every result left has its two teams.
  int cleared = 0;
  for (int later = round + 1; later < kRoundCount; ++later)
    for (int g = 1; g <= GamesIn(later); ++g)
      if (const int w = changed.Winner[later][g - 1]; w != 0 && !ResultProblem(changed, later, g, w).empty()) {
        changed.Winner[later][g - 1] = 0;
        ++cleared;
      }
  Results = changed;
  ResultsNote = cleared == 0 ? QString()
                             : QStringLiteral("%1 later %2 that depended on it %3 cleared.")
                                       .arg(cleared)
                                       .arg(cleared == 1 ? QStringLiteral("result") : QStringLiteral("results"))
                                       .arg(cleared == 1 ? QStringLiteral("was") : QStringLiteral("were"));
  FollowResults();
}

void TReadoutWindow::LoadResultsClick() {
  if (!Playable) return;
  const QString fileName =
      AskOpenFileName(this, QStringLiteral("Load results"), QDir::current().filePath(QStringLiteral("results.csv")),
                      {QStringLiteral("Results (*.csv)"), QStringLiteral("All files (*)")});
  if (fileName.isEmpty()) return;
  TResults loaded;
  try {
    loaded = ReadResultsFile(QFile::encodeName(fileName).toStdString(), TPipes::Refuse);
  } catch (const EResultsFileError& e) {
    // The results on screen stay as they were.
    ReportError(this, QStringLiteral("The results were not loaded. %1").arg(QString::fromStdString(VisibleText(e.what()))));
    return;
  } catch (const EInOutError& e) {
    ReportError(this, QStringLiteral("The results were not loaded. %1: %2")
                          .arg(fileName, QString::fromStdString(VisibleText(e.Reason))));
    return;
  }
  Results = loaded;
  ResultsNote = QStringLiteral("Loaded from %1.").arg(fileName);
  FollowResults();
}

void TReadoutWindow::SaveResultsClick() {
  if (!Playable) return;
  const QString fileName =
      AskSaveFileName(this, QStringLiteral("Save results"), QDir::current().filePath(QStringLiteral("results.csv")),
                      {QStringLiteral("Results (*.csv)")});
  if (fileName.isEmpty()) return;
  SaveResultsFile(QFile::encodeName(fileName).toStdString(), Results);
  ResultsNote = QStringLiteral("Saved to %1.").arg(fileName);
  ShowResultsStatus();
}

void TReadoutWindow::ClearResultsClick() {
  if (!Playable) return;
  Results = kNoResults;
  ResultsNote = QStringLiteral("Every result was cleared.");
  FollowResults();
}

void TReadoutWindow::ShowNoChances(const QString& why) {
  Playable = false;
  SetLabelText(Summary, why);
  Chances->hide();
  for (int k = 0; k < 2; ++k) {
    SetLabelText(PickTexts[k], QStringLiteral("%1: none.").arg(QString::fromLatin1(kPickKinds[k].Title)));
    PickTexts[k]->show();
    ShowPickButtons[k]->show();
    ShowPickButtons[k]->setEnabled(false);
    SaveEntryButtons[k]->show();
  }
  SavePicture->setEnabled(false);
  CopyChances->setEnabled(false);
  for (int k = 0; k < 2; ++k) SaveEntryButtons[k]->setEnabled(false);
  ShowResultChoices();
}

void TReadoutWindow::ShowChances() {
  SetLabelText(Summary,
               QStringLiteral("Lineup: %1. %2.").arg(LineupName, QString::fromStdString(ChampionSentence(Exact))));
  // Filled with the model's signals held back, then shown in one go: item by
  // item, the view would lay itself out 768 times.
  ChancesModel->blockSignals(true);
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    const TTeam& team = Teams[slot];
    const int row = slot - 1;
    const QString name = NameOf(slot);
    ChancesModel->setItem(row, kSlotColumn, MakeNumberItem(slot));
    ChancesModel->setItem(row, kTeamColumn, MakeItem(name, name.toCaseFolded()));
    // The region sorts by its place in the bracket, not by its name.
    ChancesModel->setItem(row, kRegionColumn, MakeItem(QString::fromLatin1(RegionOfSlot(slot)), row / 16));
    ChancesModel->setItem(row, kRankColumn, MakeNumberItem(team.Rank));
    ChancesModel->setItem(row, kWinsColumn, MakeNumberItem(team.Wins));
    ChancesModel->setItem(row, kLossesColumn, MakeNumberItem(team.Losses));
    for (int round = 0; round < kRoundCount; ++round) {
      const double chance = Exact[row][round];
      // A team out sorts below every chance.
      const bool out = IsOut(Results, slot, round);
      QStandardItem* cell = out ? MakeItem(QStringLiteral("out"), -1.0)
                                : MakeItem(QString::fromStdString(ChanceText(chance)), chance);
      cell->setToolTip(QString::fromStdString(ReachTitle(round) + ": " +
                                              (out ? std::string("out, lost in the ") + kRoundNames[RoundKnockedOut(Results, slot)]
                                                   : FullChanceText(chance))));
      cell->setBackground(ChanceShade(chance));
      cell->setForeground(ChanceInk(chance));
      cell->setTextAlignment(Qt::AlignCenter);
      ChancesModel->setItem(row, kFirstRoundColumn + round, cell);
    }
  }
  ChancesModel->blockSignals(false);
  emit ChancesModel->dataChanged(ChancesModel->index(0, 0),
                                 ChancesModel->index(kTeamCount - 1, ChancesModel->columnCount() - 1));
  // The rows were written in slot order; the order the person chose stays.
  const QHeaderView* header = Chances->horizontalHeader();
  ChancesModel->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
  FitColumns();
  Chances->show();
  SavePicture->setEnabled(true);
  CopyChances->setEnabled(true);
}

// Each column as wide as its widest text. Asking every cell for its size
// would cost milliseconds; names are measured one by one, but of numbers
// (whose digits are equally wide) only the longest, and a chance is never
// wider than ">99.9%" or "100.0%".
void TReadoutWindow::FitColumns() {
  const QFontMetrics header(Chances->horizontalHeader()->font()), cells(Chances->font());
  constexpr int kPadding = 16;  // the cell's margins
  // A title keeps room for the sort arrow, which any column can show.
  const QStyle* style = Chances->horizontalHeader()->style();
  const int arrowRoom = style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, Chances->horizontalHeader()) +
                        2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Chances->horizontalHeader());
  for (int c = 0; c < ChancesModel->columnCount(); ++c) {
    int title = 0;
    for (const QString& line : ChancesModel->horizontalHeaderItem(c)->text().split(QLatin1Char('\n')))
      title = std::max(title, header.horizontalAdvance(line) + arrowRoom + kPadding / 2);
    int width = 0;
    if (c >= kFirstRoundColumn) {
      width = std::max(width, cells.horizontalAdvance(QStringLiteral(">99.9%")));
    } else if (c == kTeamColumn || c == kRegionColumn) {
      for (int row = 0; row < kTeamCount; ++row)
        width = std::max(width, cells.horizontalAdvance(ChancesModel->item(row, c)->text()));
    } else {
      QString longest;
      for (int row = 0; row < kTeamCount; ++row)
        if (ChancesModel->item(row, c)->text().size() > longest.size()) longest = ChancesModel->item(row, c)->text();
      width = std::max(width, cells.horizontalAdvance(longest));
    }
    Chances->setColumnWidth(c, std::max(title, width + kPadding));
  }
}

void TReadoutWindow::ShowPicks() {
  // The two picks are often one bracket: then it is shown once, under both titles.
  const bool same = SameBracket(Picks[0], Picks[1]);
  for (int k = 0; k < 2; ++k) {
    const QString title = same ? QStringLiteral("Most likely bracket, also the best for a pool")
                               : QString::fromLatin1(kPickKinds[k].Title);
    SetLabelText(PickTexts[k], PickText(title, Picks[k]));
    ShowPickButtons[k]->setEnabled(true);
    SaveEntryButtons[k]->setEnabled(true);
    PickTexts[k]->setVisible(k == 0 || !same);
    ShowPickButtons[k]->setVisible(k == 0 || !same);
    SaveEntryButtons[k]->setVisible(k == 0 || !same);
  }
}

void TReadoutWindow::ShowBesideMainWindow() {
  if (!isVisible()) {
    const QRect mainFrame = MainWindow->frameGeometry();
    const QRect screen = MainWindow->screen()->availableGeometry();
    // The layout may need more than the smallest size we allow (large fonts,
    // another system's metrics): the window is never placed smaller than that.
    const QSize smallest = kSmallestReadout.expandedTo(minimumSizeHint());
    const auto place = [&](const QSize& frame) {
      const QRect p = PlaceBeside(mainFrame, kReadoutSize.expandedTo(smallest) + frame, smallest + frame, screen,
                                  kGapToMainWindow);
      move(p.topLeft());
      resize(p.size() - frame);
    };
    // This window's frame is known once it is shown; till then the main
    // window's is the best guess.
    const QSize guessedFrame = mainFrame.size() - MainWindow->size();
    place(guessedFrame);
    show();
    const QSize frame = frameGeometry().size() - size();
    if (frame != guessedFrame) place(frame);
  }
  raise();
  activateWindow();
}

void TReadoutWindow::ShowPickClick(int pick) {
  if (!Playable) return;
  FillMainWindow(Picks[pick]);
}

// A pool's entry is the bracket as a results file of all 63 games.
void TReadoutWindow::SaveEntryClick(int pick) {
  if (!Playable) return;
  const QString suggested = pick == 0 ? QStringLiteral("likely.csv") : QStringLiteral("best.csv");
  const QString fileName = AskSaveFileName(this, QStringLiteral("Save as entry"), QDir::current().filePath(suggested),
                                           {QStringLiteral("Pool entry (*.csv)")});
  if (fileName.isEmpty()) return;
  SaveResultsFile(QFile::encodeName(fileName).toStdString(), ResultsOfPicks(Picks[pick]));
  SetLabelText(Status, QStringLiteral("Saved %1 as an entry").arg(fileName));
}

void TReadoutWindow::SavePictureClick() {
  if (!Playable) return;
  const QString fileName =
      AskSaveFileName(this, QStringLiteral("Save picture"), QDir::current().filePath(QStringLiteral("chances.png")),
                      kSvgPictures ? QStringList{QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG image (*.svg)")}
                                   : QStringList{QStringLiteral("PNG image (*.png)")});
  if (fileName.isEmpty()) return;
  const std::string file = QFile::encodeName(fileName).toStdString();
  if (!IsPictureFileName(file)) {
    ReportError(this, QStringLiteral("The picture was not saved: \"%1\" does not end in %2.")
                            .arg(fileName, kSvgPictures ? QStringLiteral(".png or .svg") : QStringLiteral(".png")));
    return;
  }
  const std::string failure = WriteChancesPicture(LineupName.toStdString(), Exact, file);
  if (!failure.empty()) {
    ReportError(this, QStringLiteral("The picture could not be saved to \"%1\": %2")
                          .arg(fileName, QString::fromLocal8Bit(failure.c_str())));
    return;
  }
  SetLabelText(Status, QStringLiteral("Saved %1").arg(fileName));
}

void TReadoutWindow::CopyClick() {
  if (!Playable) return;
  // The rows in the order shown; every digit of each chance, for a spreadsheet.
  QStringList lines;
  QStringList header;
  for (int c = 0; c < ChancesModel->columnCount(); ++c)
    header << ChancesModel->horizontalHeaderItem(c)->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
  lines << header.join(QLatin1Char('\t'));
  for (int row = 0; row < ChancesModel->rowCount(); ++row) {
    QStringList cells;
    // Names show no tab or line end: control characters are shown replaced.
    for (int c = 0; c < kFirstRoundColumn; ++c) cells << ChancesModel->item(row, c)->text();
    const int slot = ChancesModel->item(row, kSlotColumn)->data(kSortRole).toInt();
    for (int round = 0; round < kRoundCount; ++round) cells << QString::number(Exact[slot - 1][round], 'g', 17);
    lines << cells.join(QLatin1Char('\t'));
  }
  QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  SetLabelText(Status, QStringLiteral("Copied the chances of %1 teams.").arg(kTeamCount));
}
