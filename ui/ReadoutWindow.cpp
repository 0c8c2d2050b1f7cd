#include "ui/ReadoutWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "chart/ChancesPicture.h"
#include "chart/Labels.h"
#include "engine/Tables.h"
#include "files/CodePage.h"
#include "ui/Dialogs.h"

namespace {

// The size the readout asks for, and the least it shrinks to on a small screen.
constexpr QSize kReadoutSize(900, 720), kSmallestReadout(480, 360);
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
  TBracketPicks (*Pick)(const TTeamRoundTable&, const TTeamRoundTable&, const TScoring&);
} kPickKinds[2] = {{"Most likely bracket", "LikelyBracket", MostLikelyBracket},
                   {"Best bracket for a pool", "BestBracket", BestPoolBracket}};

// A name as the command's table and the picture show it: control characters
// (a damaged lineup can hold them) as a visible replacement.
QString NameOf(int slot) { return QString::fromStdString(VisibleName(Teams[slot].Name.View())); }

const QString kStatusHint =
    QStringLiteral("Save picture… writes the chances as PNG or SVG; Copy puts them on the clipboard.");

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
QString PickText(const char* title, const TBracketPicks& picks) {
  QStringList finalFour;
  for (const int slot : picks.RoundOf4) finalFour << NameOf(slot);
  return QStringLiteral("%1: champion %2 (%3); Final Four %4.\nComes true with chance %5; "
                        "expected points %6 (%7 per right pick, round by round).")
      .arg(QString::fromLatin1(title), NameOf(picks.Champion), QString::fromLatin1(RegionOfSlot(picks.Champion)),
           finalFour.join(QStringLiteral(", ")),
           QString::number(picks.Probability, 'g', 3), QString::number(picks.ExpectedPoints, 'f', 2),
           QString::fromStdString(ScoringText(kDoublingScoring)));
}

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

void TReadoutWindow::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  const auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);  // names come from lineup files
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
  };
  StrengthNumbers = label("StrengthNumbers");
  Summary = label("Summary");
  layout->addWidget(StrengthNumbers);
  layout->addWidget(Summary);

  ChancesModel = new QStandardItemModel(kTeamCount, kFirstRoundColumn + kRoundCount, this);
  ChancesModel->setSortRole(kSortRole);
  for (int c = 0; c < kFirstRoundColumn; ++c)
    ChancesModel->setHorizontalHeaderItem(c, new QStandardItem(QString::fromLatin1(kColumnTitles[c])));
  for (int round = 0; round < kRoundCount; ++round)
    ChancesModel->setHorizontalHeaderItem(kFirstRoundColumn + round,
                                          new QStandardItem(QString::fromLatin1(kRoundTitles[round])));
  Chances = new QTableView(this);
  Chances->setObjectName(QStringLiteral("Chances"));
  Chances->setAccessibleName(QStringLiteral("Chances to reach each round"));
  Chances->setModel(ChancesModel);
  Chances->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Chances->setSelectionBehavior(QAbstractItemView::SelectRows);
  Chances->verticalHeader()->hide();
  // Rows as high as a line of text, so a region's 16 teams fit in view.
  Chances->verticalHeader()->setDefaultSectionSize(Chances->fontMetrics().height() + 6);
  Chances->setSortingEnabled(true);
  Chances->sortByColumn(kSlotColumn, Qt::AscendingOrder);
  layout->addWidget(Chances, 1);

  auto* picks = new QGridLayout();
  for (int k = 0; k < 2; ++k) {
    PickTexts[k] = label(kPickKinds[k].ObjectName);
    ShowPickButtons[k] = new QPushButton(QStringLiteral("Show in main window"), this);
    ShowPickButtons[k]->setObjectName(QStringLiteral("Show") + QString::fromLatin1(kPickKinds[k].ObjectName));
    ShowPickButtons[k]->setAccessibleName(QStringLiteral("Show the %1 in the main window")
                                              .arg(QString::fromLatin1(kPickKinds[k].Title).toLower()));
    picks->addWidget(PickTexts[k], k, 0);
    picks->addWidget(ShowPickButtons[k], k, 1, Qt::AlignTop);
    connect(ShowPickButtons[k], &QPushButton::clicked, this,
            [this, k] { RunGuarded(this, [&] { ShowPickClick(k); }); });
  }
  picks->setColumnStretch(0, 1);
  layout->addLayout(picks);

  auto* buttons = new QHBoxLayout();
  SavePicture = new QPushButton(QStringLiteral("Save picture…"), this);
  SavePicture->setObjectName(QStringLiteral("SavePicture"));
  SavePicture->setAccessibleName(QStringLiteral("Save the chances as a PNG or SVG picture"));
  CopyChances = new QPushButton(QStringLiteral("Copy"), this);
  CopyChances->setObjectName(QStringLiteral("CopyChances"));
  CopyChances->setAccessibleName(QStringLiteral("Copy the chances as tab-separated text"));
  Status = label("Status");
  SetLabelText(Status, kStatusHint);
  buttons->addWidget(SavePicture);
  buttons->addWidget(CopyChances);
  buttons->addWidget(Status, 1);
  layout->addLayout(buttons);
  connect(SavePicture, &QPushButton::clicked, this, [this] { RunGuarded(this, [&] { SavePictureClick(); }); });
  connect(CopyChances, &QPushButton::clicked, this, [this] { RunGuarded(this, [&] { CopyClick(); }); });
}

void TReadoutWindow::ShowLineup(const QString& lineupName, const QString& slot1Strength,
                                const QString& slot15Strength) {
  LineupName = lineupName;
  SetLabelText(Status, kStatusHint);
  SetLabelText(StrengthNumbers, QStringLiteral("Strength numbers: slot 1 (%1) %2, slot 15 (%3) %4")
                                    .arg(NameOf(1), slot1Strength, NameOf(15), slot15Strength));

  TTeamRoundTable strengths;
  try {
    strengths = ComputeRoundStrengths(Teams);
  } catch (const EUnplayableRecord& e) {
    // The message holds the team's name, shown as the table would show it.
    ShowUnplayable(QString::fromStdString(VisibleName(e.what())));
    return;
  }
  Playable = true;
  Exact = ComputeExactOdds(strengths);
  for (int k = 0; k < 2; ++k) Picks[k] = kPickKinds[k].Pick(strengths, Exact, kDoublingScoring);
  ShowChances();
  ShowPicks();
}

void TReadoutWindow::ShowUnplayable(const QString& why) {
  Playable = false;
  SetLabelText(Summary, QStringLiteral("Lineup: %1. No chances can be worked out: %2").arg(LineupName, why));
  Chances->hide();
  for (int k = 0; k < 2; ++k) {
    SetLabelText(PickTexts[k], QStringLiteral("%1: none.").arg(QString::fromLatin1(kPickKinds[k].Title)));
    ShowPickButtons[k]->setEnabled(false);
  }
  SavePicture->setEnabled(false);
  CopyChances->setEnabled(false);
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
      QStandardItem* cell = MakeItem(ChanceText(chance), chance);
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
// wider than "100.0%".
void TReadoutWindow::FitColumns() {
  const QFontMetrics header(Chances->horizontalHeader()->font()), cells(Chances->font());
  constexpr int kPadding = 16;  // the cell's margins and the sort arrow's room
  for (int c = 0; c < ChancesModel->columnCount(); ++c) {
    int width = header.horizontalAdvance(ChancesModel->horizontalHeaderItem(c)->text());
    if (c >= kFirstRoundColumn) {
      width = std::max(width, cells.horizontalAdvance(QStringLiteral("100.0%")));
    } else if (c == kTeamColumn || c == kRegionColumn) {
      for (int row = 0; row < kTeamCount; ++row)
        width = std::max(width, cells.horizontalAdvance(ChancesModel->item(row, c)->text()));
    } else {
      QString longest;
      for (int row = 0; row < kTeamCount; ++row)
        if (ChancesModel->item(row, c)->text().size() > longest.size()) longest = ChancesModel->item(row, c)->text();
      width = std::max(width, cells.horizontalAdvance(longest));
    }
    Chances->setColumnWidth(c, width + kPadding);
  }
}

void TReadoutWindow::ShowPicks() {
  for (int k = 0; k < 2; ++k) {
    SetLabelText(PickTexts[k], PickText(kPickKinds[k].Title, Picks[k]));
    ShowPickButtons[k]->setEnabled(true);
  }
}

void TReadoutWindow::ShowBesideMainWindow() {
  if (!isVisible()) {
    const QRect mainFrame = MainWindow->frameGeometry();
    const QRect screen = MainWindow->screen()->availableGeometry();
    const auto place = [&](const QSize& frame) {
      const QRect p = PlaceBeside(mainFrame, kReadoutSize + frame, kSmallestReadout + frame, screen, kGapToMainWindow);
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

void TReadoutWindow::SavePictureClick() {
  if (!Playable) return;
  const QString fileName =
      AskSaveFileName(this, QStringLiteral("Save picture"), QDir::current().filePath(QStringLiteral("chances.png")),
                      kSvgPictures ? QStringList{QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG image (*.svg)")}
                                   : QStringList{QStringLiteral("PNG image (*.png)")});
  if (fileName.isEmpty()) return;
  const std::string file = QFile::encodeName(fileName).toStdString();
  if (!IsPictureFileName(file)) {
    ReportError(this, QStringLiteral("The picture was not saved: \"%1\" does not end in .png or .svg.").arg(fileName));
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
  for (int c = 0; c < ChancesModel->columnCount(); ++c) header << ChancesModel->horizontalHeaderItem(c)->text();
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
