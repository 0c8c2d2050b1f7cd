#include "ui/ReadoutPages.h"

#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <string>

#include "chart/ChancesPicture.h"
#include "ui/BracketActions.h"
#include "files/CodePage.h"
#include "words/Words.h"

// A name as the command's table and the picture show it: control characters
// (a damaged lineup can hold them) as a visible replacement.
QString NameOf(const TLineup& lineup, int slot) { return QString::fromStdString(VisibleName(lineup.Name(slot))); }

namespace {

// Every choice of winner is as wide as this many characters, whatever it
// holds, so that a choice never moves the bracket and the whole bracket fits
// the readout's width.
constexpr int kChoiceLength = 14;

// A choice of a game's winner that the mouse wheel never changes: the wheel
// scrolls the bracket, over whichever choice the pointer passes. The list,
// once open, still scrolls with it, and the keyboard chooses as ever.
class TGameChoice : public QComboBox {
 public:
  explicit TGameChoice(QWidget* parent) : QComboBox(parent) {
    // Neither does the wheel give it the focus.
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

// The row of the bracket's grid of first-round game `index` (from 0): the
// titles of the rounds on row 0, then each region's name on a row above its
// eight games.
constexpr int ChoiceRow(int index) { return 2 + index + index / 8; }

// The role that sorting reads: numbers as numbers, not as their texts.
constexpr int kSortRole = Qt::UserRole;

// The table's columns before the six rounds.
enum TColumn { kSlotColumn, kTeamColumn, kRegionColumn, kRankColumn, kWinsColumn, kLossesColumn, kFirstRoundColumn };
constexpr const char* kColumnTitles[kFirstRoundColumn] = {"Slot", "Team", "Region", "Rank", "Wins", "Losses"};

// The two picks, as the readout offers them.
const struct {
  const char* Title;
  const char* ObjectName;
} kPickKinds[kPickCount] = {{"Most likely bracket", "LikelyBracket"}, {"Best bracket for a pool", "BestBracket"}};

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

// The cell of one team's chance to win `round`, or "out" once it lost.
QStandardItem* MakeChanceItem(const TReadout& readout, int slot, int round) {
  const double chance = readout.Exact()[slot - 1][round];
  const TResults& results = readout.Results();
  // A team out sorts below every chance.
  const bool out = IsOut(results, slot, round);
  QStandardItem* cell =
      out ? MakeItem(QStringLiteral("out"), -1.0) : MakeItem(QString::fromStdString(ChanceText(chance)), chance);
  cell->setToolTip(QString::fromStdString(
      ReachTitle(round) + ": " +
      (out ? std::string("out, lost in the ") + kRoundNames[RoundKnockedOut(results, slot)] : FullChanceText(chance))));
  cell->setBackground(ChanceShade(chance));
  cell->setForeground(ChanceInk(chance));
  cell->setTextAlignment(Qt::AlignCenter);
  return cell;
}

// The room a choice of winner makes for its text (Qt counts its contents in X's).
int ChoiceTextWidth(const QComboBox* choice) {
  return choice->fontMetrics().horizontalAdvance(QString(kChoiceLength, QLatin1Char('X')));
}

// A team as a choice of winner shows it: its seed and its name, "(16) Tex
// A&M-CC", never its slot. A name too long for the choices' width is elided,
// the whole of it in the item's tooltip, so that the bracket keeps its width.
void AddTeamChoice(QComboBox* choice, const TLineup& lineup, int slot) {
  const QString text = QStringLiteral("(%1) %2").arg(lineup.Team(slot).Rank).arg(NameOf(lineup, slot));
  choice->addItem(choice->fontMetrics().elidedText(text, Qt::ElideRight, ChoiceTextWidth(choice)), slot);
  choice->setItemData(choice->count() - 1, text, Qt::ToolTipRole);
}

// One pick in words: its champion and Final Four, its chance of coming true
// and its expected points.
QString PickText(const QString& title, const TLineup& lineup, const TBracketPicks& picks) {
  QStringList finalFour;
  for (const int slot : picks.RoundOf4) finalFour << NameOf(lineup, slot);
  return QStringLiteral("%1: champion %2 (%3); Final Four %4.\nComes true with chance %5; "
                        "expected points %6 (%7 per right pick, round by round).")
      .arg(title, NameOf(lineup, picks.Champion), QString::fromLatin1(RegionOfSlot(picks.Champion)),
           finalFour.join(QStringLiteral(", ")), QString::fromStdString(OneInText(picks.Probability)),
           QString::number(picks.ExpectedPoints, 'f', 2), QString::fromStdString(ScoringText(kDoublingScoring)));
}

// Where the results are kept, in a line; "" when no file keeps them.
QString HomeLine(const TReadout& readout) {
  const QString file =
      QDir::toNativeSeparators(QDir::current().absoluteFilePath(QString::fromStdString(readout.HomeFile())));
  const QString trouble = QString::fromStdString(readout.HomeTrouble());
  const QString inWindowOnly =
      QStringLiteral("the results are kept in this window only; Save results… saves them to another file.");
  switch (readout.HomeState()) {
    case THomeState::None:
      return QString();
    case THomeState::Kept:
      return QStringLiteral("The results are kept in %1, saved at every change.").arg(file);
    case THomeState::SetAside:
      return QStringLiteral("The results set aside stay in %1 until a result for these teams is chosen.").arg(file);
    case THomeState::Unreadable:
      return QStringLiteral("%1 cannot be read as results (%2), so it is left as it is: %3")
          .arg(file, trouble, inWindowOnly);
    case THomeState::NotSaved:
      return QStringLiteral("The results could not be saved to %1 (%2): %3").arg(file, trouble, inWindowOnly);
  }
  return QString();
}

// What the results page says before a lineup that can be played: what the
// home keeps for one, and what brings it.
QString WaitingLine(const TReadout& readout) {
  const QString none = QStringLiteral("No results can be chosen before a lineup that can be played is there.");
  const std::optional<int> kept = readout.GamesInHome();
  if (!kept || *kept == 0) return none;
  return QStringLiteral("%1 %2 holds %3 decided %4: they are shown once a lineup with their teams is saved or loaded "
                        "(Save, Load Lineup or Load From Text).")
      .arg(none, QString::fromStdString(VisibleText(readout.HomeFile())))
      .arg(*kept)
      .arg(*kept == 1 ? QStringLiteral("game") : QStringLiteral("games"));
}

}  // namespace

void SetLabelText(QLabel* label, const QString& text) {
  label->setText(text);
  label->setAccessibleName(text);
}

QLabel* MakeLabel(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setTextFormat(Qt::PlainText);  // names come from lineup files
  l->setWordWrap(true);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return l;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const char* name, const QString& accessibleName) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAccessibleName(accessibleName);
  button->setAutoDefault(true);
  return button;
}

// ---- The chances page ----

TChancesPage::TChancesPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ChancesPage"));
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
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Chances);
  // The table is shown and hidden within this page alone, which the tabs
  // show and hide: the table never shows over another page.
  setFocusProxy(Chances);
}

void TChancesPage::Show(const TReadout& readout) {
  // Filled with the model's signals held back, then shown in one go: item by
  // item, the view would lay itself out 768 times.
  ChancesModel->blockSignals(true);
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    const TLineupTeam& team = readout.Lineup().Team(slot);
    const int row = slot - 1;
    const QString name = NameOf(readout.Lineup(), slot);
    ChancesModel->setItem(row, kSlotColumn, MakeNumberItem(slot));
    ChancesModel->setItem(row, kTeamColumn, MakeItem(name, name.toCaseFolded()));
    // The region sorts by its place in the bracket, not by its name.
    ChancesModel->setItem(row, kRegionColumn, MakeItem(QString::fromLatin1(RegionOfSlot(slot)), row / 16));
    ChancesModel->setItem(row, kRankColumn, MakeNumberItem(team.Rank));
    ChancesModel->setItem(row, kWinsColumn, MakeNumberItem(team.Wins));
    ChancesModel->setItem(row, kLossesColumn, MakeNumberItem(team.Losses));
    for (int round = 0; round < kRoundCount; ++round)
      ChancesModel->setItem(row, kFirstRoundColumn + round, MakeChanceItem(readout, slot, round));
  }
  ChancesModel->blockSignals(false);
  emit ChancesModel->dataChanged(ChancesModel->index(0, 0),
                                 ChancesModel->index(kTeamCount - 1, ChancesModel->columnCount() - 1));
  // The rows were written in slot order; the order the person chose stays.
  const QHeaderView* header = Chances->horizontalHeader();
  ChancesModel->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
  FitColumns();
  Chances->show();
}

void TChancesPage::ShowNone() { Chances->hide(); }

int TChancesPage::WidthForAllColumns() const {
  int width = 2 * Chances->frameWidth() + Chances->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < ChancesModel->columnCount(); ++c) width += Chances->columnWidth(c);
  return width;
}

// Each column as wide as its widest text. Asking every cell for its size
// would cost milliseconds; names are measured one by one, but of numbers
// (whose digits are equally wide) only the longest, and a chance is never
// wider than ">99.9%" or "100.0%".
void TChancesPage::FitColumns() {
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
      width = cells.horizontalAdvance(QStringLiteral(">99.9%"));
    } else if (c == kTeamColumn || c == kRegionColumn) {
      for (int row = 0; row < kTeamCount; ++row)
        width = std::max(width, cells.horizontalAdvance(ChancesModel->item(row, c)->text()));
    } else {
      QString longest;
      for (int row = 0; row < kTeamCount; ++row)
        if (ChancesModel->item(row, c)->text().size() > longest.size()) longest = ChancesModel->item(row, c)->text();
      width = cells.horizontalAdvance(longest);
    }
    Chances->setColumnWidth(c, std::max(title, width + kPadding));
  }
}

QString TChancesPage::TabSeparated(const TReadout& readout) const {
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
    for (int round = 0; round < kRoundCount; ++round)
      cells << QString::number(readout.Exact()[slot - 1][round], 'g', 17);
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// ---- The results page ----

TResultsPage::TResultsPage(QWidget* parent, TResultChoice choose) : QWidget(parent), Choose(std::move(choose)) {
  setObjectName(QStringLiteral("ResultsPage"));
  auto* layout = new QVBoxLayout(this);
  CreateButtons(layout);
  CreateChoices(layout);
}

void TResultsPage::CreateButtons(QVBoxLayout* layout) {
  auto* buttons = new QHBoxLayout();
  const auto button = [&](QPushButton*& b, const char* caption, const char* name, const char* accessible) {
    b = MakeButton(this, QString::fromUtf8(caption), name, QString::fromLatin1(accessible));
    buttons->addWidget(b);
  };
  button(LoadResults, "Load results…", "LoadResults", "Load the results so far from a results file");
  button(SaveResults, "Save results…", "SaveResults", "Save the results so far to a results file");
  button(ClearResults, "Clear results", "ClearResults", "Clear every result: no game played");
  button(UndoResults, "Undo", "UndoResults", "Undo the last change of the results (Ctrl+Z)");
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // The bracket on paper and the status on a row of their own, so that the
  // page stays narrow enough for a small screen in any font.
  auto* paperRow = new QHBoxLayout();
  const TBracketButtons paper = MakeBracketButtons(this, QStringLiteral("the results so far"), "Results");
  PrintResults = paper.Print;
  SaveResultsBracket = paper.Save;
  paperRow->addWidget(PrintResults);
  paperRow->addWidget(SaveResultsBracket);
  ResultsStatus = MakeLabel(this, "ResultsStatus");
  paperRow->addWidget(ResultsStatus, 1);
  layout->addLayout(paperRow);
  ResultsHome = MakeLabel(this, "ResultsHome");
  // A long folder's name cannot wrap; it is cut rather than widen the readout.
  ResultsHome->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  ResultsHome->hide();
  layout->addWidget(ResultsHome);
}

// The bracket laid out as it is drawn: a column a round, each game level
// with the middle of the two games that feed it.
void TResultsPage::CreateChoices(QVBoxLayout* layout) {
  Scroll = new QScrollArea(this);
  Scroll->setObjectName(QStringLiteral("ResultChoices"));
  Scroll->setWidgetResizable(true);
  auto* bracket = new QWidget(Scroll);
  auto* grid = new QGridLayout(bracket);
  grid->setVerticalSpacing(2);
  grid->setHorizontalSpacing(4);
  // Each region's name on a row of its own above its first-round games, so
  // that the names take no column's width.
  for (int region = 0; region < 4; ++region)
    grid->addWidget(new QLabel(QString::fromLatin1(RegionOfSlot(16 * region + 1)), bracket), 1 + 9 * region, 0);
  for (int round = 0; round < kRoundCount; ++round) {
    grid->addWidget(new QLabel(RoundTitle(round), bracket), 0, round, Qt::AlignHCenter);
    for (int game = 1; game <= GamesIn(round); ++game) {
      auto* choice = new TGameChoice(bracket);
      choice->setObjectName(QStringLiteral("Result_%1_%2").arg(round + 1).arg(game));
      choice->setAccessibleName(GameName(round, game) + QStringLiteral(": winner"));
      choice->setToolTip(GameName(round, game));
      choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      choice->setMinimumContentsLength(kChoiceLength);
      ResultChoices[round][game - 1] = choice;
      // Level with the middle of the first-round games that lead to it.
      const int first = ChoiceRow((game - 1) << round), last = ChoiceRow((game << round) - 1);
      grid->addWidget(choice, first, round, last - first + 1, 1, Qt::AlignVCenter);
      connect(choice, &QComboBox::activated, this,
              [this, round, game, choice](int index) { Choose(round, game, choice->itemData(index).toInt()); });
    }
  }
  Scroll->setWidget(bracket);
  layout->addWidget(Scroll, 1);
}

int TResultsPage::WidthForWholeBracket() const {
  const QMargins margins = layout()->contentsMargins();
  return Scroll->widget()->minimumSizeHint().width() + 2 * Scroll->frameWidth() +
         Scroll->verticalScrollBar()->sizeHint().width() + margins.left() + margins.right();
}

void TResultsPage::Show(const TReadout& readout, const QString& note) {
  const TResults& results = readout.Results();
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) {
      QComboBox* choice = ResultChoices[round][game - 1];
      // The game's two teams, once the games before it are decided.
      const TEntrants entrants = Entrants(results, round, game);
      const bool known = entrants.First != 0 && entrants.Second != 0;
      choice->blockSignals(true);
      choice->clear();
      choice->addItem(QStringLiteral("not played"), 0);
      if (known)
        for (const int slot : {entrants.First, entrants.Second}) AddTeamChoice(choice, readout.Lineup(), slot);
      const int winner = results.Winner[round][game - 1];
      // An undecided game shows who plays it, closed too ("Team A v Team B");
      // opened, it offers "not played" and the two teams.
      const QString pairing = known ? QStringLiteral("%1 v %2").arg(NameOf(readout.Lineup(), entrants.First), NameOf(readout.Lineup(), entrants.Second))
                                    : QString();
      choice->setPlaceholderText(choice->fontMetrics().elidedText(pairing, Qt::ElideRight, ChoiceTextWidth(choice)));
      choice->setToolTip(known && winner == 0 ? GameName(round, game) + QStringLiteral(": ") + pairing
                                              : GameName(round, game));
      choice->setCurrentIndex(known && winner == 0 ? -1 : std::max(0, choice->findData(winner)));
      choice->setEnabled(readout.Playable() && known);
      choice->blockSignals(false);
    }
  LoadResults->setEnabled(readout.Playable());
  SaveResults->setEnabled(readout.Playable());
  ClearResults->setEnabled(readout.Playable() && DecidedGames(results) > 0);
  UndoResults->setEnabled(readout.CanUndo());
  PrintResults->setEnabled(readout.Playable());
  SaveResultsBracket->setEnabled(readout.Playable());
  // How many games are decided, then what the last action did; without a
  // lineup to play, what is kept and what brings it.
  const int decided = DecidedGames(results);
  const QString said = note.isEmpty() ? QString() : QLatin1Char(' ') + note;
  if (readout.Playable())
    SetLabelText(ResultsStatus, QStringLiteral("%1 of 63 games decided.%2")
                                    .arg(decided == 0 ? QStringLiteral("None") : QString::number(decided))
                                    .arg(said));
  else
    SetLabelText(ResultsStatus, WaitingLine(readout) + said);
  const QString home = HomeLine(readout);
  SetLabelText(ResultsHome, home);
  ResultsHome->setVisible(!home.isEmpty());
}

// ---- The picks ----

TPicksPanel::TPicksPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Picks"));
  auto* picks = new QGridLayout(this);
  picks->setContentsMargins(0, 0, 0, 0);
  for (int k = 0; k < kPickCount; ++k) {
    const QString title = QString::fromLatin1(kPickKinds[k].Title).toLower();
    PickTexts[k] = MakeLabel(this, kPickKinds[k].ObjectName);
    ShowPickButtons[k] = MakeButton(this, QStringLiteral("Show in main window"),
                                    (std::string("Show") + kPickKinds[k].ObjectName).c_str(),
                                    QStringLiteral("Show the %1 in the main window").arg(title));
    SaveEntryButtons[k] = MakeButton(this, QStringLiteral("Save as entry…"),
                                     (std::string("SaveEntry") + kPickKinds[k].ObjectName).c_str(),
                                     QStringLiteral("Save the %1 as an entry for a pool").arg(title));
    // Its four buttons two by two beside it, so that the readout stays
    // narrow enough for a small screen in any font.
    picks->addWidget(PickTexts[k], k, 0, Qt::AlignTop);
    auto* buttons = new QGridLayout();
    buttons->addWidget(ShowPickButtons[k], 0, 0);
    buttons->addWidget(SaveEntryButtons[k], 0, 1);
    const TBracketButtons paper = MakeBracketButtons(this, QStringLiteral("the %1").arg(title), kPickKinds[k].ObjectName);
    PrintButtons[k] = paper.Print;
    SaveBracketButtons[k] = paper.Save;
    buttons->addWidget(PrintButtons[k], 1, 0);
    buttons->addWidget(SaveBracketButtons[k], 1, 1);
    picks->addLayout(buttons, k, 1, Qt::AlignTop);
  }
  picks->setColumnStretch(0, 1);
}

void TPicksPanel::Show(const TReadout& readout) {
  // The two picks are often one bracket: then it is shown once, under both titles.
  const bool same = readout.PicksAreOneBracket();
  for (int k = 0; k < kPickCount; ++k) {
    const QString title = same ? QStringLiteral("Most likely bracket, also the best for a pool")
                               : QString::fromLatin1(kPickKinds[k].Title);
    SetLabelText(PickTexts[k], PickText(title, readout.Lineup(), readout.Pick(k)));
    PickTexts[k]->setVisible(k == 0 || !same);
    for (QPushButton* button : {ShowPickButtons[k], SaveEntryButtons[k], PrintButtons[k], SaveBracketButtons[k]}) {
      button->setEnabled(true);
      button->setVisible(k == 0 || !same);
    }
  }
}

void TPicksPanel::ShowNone() {
  for (int k = 0; k < kPickCount; ++k) {
    SetLabelText(PickTexts[k], QStringLiteral("%1: none.").arg(QString::fromLatin1(kPickKinds[k].Title)));
    PickTexts[k]->show();
    for (QPushButton* button : {ShowPickButtons[k], SaveEntryButtons[k], PrintButtons[k], SaveBracketButtons[k]}) {
      button->show();
      button->setEnabled(false);
    }
  }
}
