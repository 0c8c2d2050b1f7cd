#include "ui/PoolPage.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <atomic>

#include "files/CodePage.h"
#include "files/PoolSettings.h"
#include "ui/BackgroundWork.h"
#include "ui/BracketActions.h"
#include "ui/Dialogs.h"
#include "ui/ReadoutPages.h"
#include "words/Words.h"

namespace {

enum TColumn { kRankColumn, kEntryColumn, kPointsColumn, kPossibleColumn, kExpectedColumn, kWinColumn, kErrorColumn,
               kPrizeColumn, kOutColumn, kColumnCount };
const struct {
  const char* Title;
  const char* ToolTip;
} kColumns[kColumnCount] = {
    {"Rank", "By points so far, as a pool ranks (equal points share a rank)"},
    {"Entry", "The entry's file name"},
    {"Points", "Points so far, from the games decided"},
    {"Possible", "Points still possible: so far, and every pick still alive"},
    {"Expected", "Expected points at the end, given the results"},
    {"Win", "The chance to finish first (a tie for first shared)"},
    {"\u00b1", "The standard error of a simulated chance, in percentage points"},
    {"Prize", "The expected prize under the payout (tied entries share the prizes of their places)"},
    {"Out", "Out: cannot finish first"},
};

// How long the folder is left to settle after a change before it is read.
constexpr int kSettleMs = 200;

// The rank cell's role that holds its row in the standings' lines, which
// stays with the row however the table is sorted; every cell's number to
// sort by.
constexpr int kRowRole = Qt::UserRole + 1;
constexpr int kSortRole = Qt::UserRole + 2;

// Rooting lines shown for the entry chosen; the rest are counted.
constexpr std::size_t kRootingLinesShown = 8;

QStandardItem* MakeCell(const std::string& text, bool number) {
  auto* item = new QStandardItem(QString::fromStdString(text));
  item->setEditable(false);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// The method's line (and the entry's guide) shows only when it says something.
void SetMethodText(QLabel* method, const QString& text) {
  SetLabelText(method, text);
  method->setVisible(!text.isEmpty());
}

QString Plural(std::size_t count, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}

}  // namespace

TPoolPage::TPoolPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PoolPage"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  ChooseEntries = MakeButton(this, QStringLiteral("Choose entries…"), "ChooseEntries",
                             QStringLiteral("Choose the folder of the pool's entries"));
  Source = MakeLabel(this, "PoolSource");
  Refresh = MakeButton(this, QStringLiteral("Refresh"), "RefreshEntries",
                       QStringLiteral("Read the pool's entries again"));
  top->addWidget(ChooseEntries, 0, Qt::AlignTop);
  top->addWidget(Refresh, 0, Qt::AlignTop);
  top->addWidget(Source, 1);
  layout->addLayout(top);
  Problems = MakeLabel(this, "PoolProblems");
  Problems->hide();
  layout->addWidget(Problems);
  Work = new TBackgroundWork(this, QStringLiteral("Working out the standings"), QStringLiteral("Pool"));
  layout->addWidget(Work);
  auto* payoutRow = new QHBoxLayout();
  QLabel* payoutLabel = MakeLabel(this, "PayoutLabel");
  SetLabelText(payoutLabel, QStringLiteral("Payout:"));
  Payout = new QLineEdit(this);
  Payout->setObjectName(QStringLiteral("Payout"));
  Payout->setAccessibleName(QStringLiteral("Payout"));
  Payout->setPlaceholderText(QStringLiteral("60,30,10"));
  Payout->setToolTip(QStringLiteral("The prizes of 1st, 2nd, 3rd … place, separated by commas (empty: first place "
                                    "only); each entry's expected prize is shown"));
  payoutLabel->setBuddy(Payout);
  // The payout kept with the folder's pool.
  Payout->setText(QString::fromStdString(ReadPoolSettings(kPoolSettingsFileName).Payout));
  if (const auto payouts = PayoutsOfText(Payout->text().toStdString()); payouts && PayoutProblem(*payouts).empty())
    Pool.SetPayouts(*payouts);
  payoutRow->addWidget(payoutLabel);
  payoutRow->addWidget(Payout);
  payoutRow->addStretch(1);
  layout->addLayout(payoutRow);
  PathsWork = new TBackgroundWork(this, QStringLiteral("Working out the paths to first place"),
                                  QStringLiteral("Paths"));
  MakeFollowers();
  MakeStandings(layout);
  Method = MakeLabel(this, "PoolMethod");
  layout->addWidget(Method);
  layout->addWidget(PathsWork);
  layout->addStretch();
  ClearTable();
  FollowChoice();
  SetMethodText(Method, QString());
  connect(ChooseEntries, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { ChooseEntriesClick(); }); });
  connect(Payout, &QLineEdit::editingFinished, this, [this] { RunGuarded(this, [this] { PayoutChange(); }); });
  connect(Refresh, &QPushButton::clicked, this, [this] {
    RunGuarded(this, [this] {
      if (Model) Follow(*Model);
    });
  });
}

// The folder is followed as it changes: entries saved, edited, added or
// taken away, by this program or another. A burst of changes (an editor's
// save) is read once, when it has settled. The work, cancelled or failed,
// says so.
void TPoolPage::MakeFollowers() {
  Watcher = new QFileSystemWatcher(this);
  Settle = new QTimer(this);
  Settle->setSingleShot(true);
  Settle->setInterval(kSettleMs);
  connect(Watcher, &QFileSystemWatcher::directoryChanged, Settle, qOverload<>(&QTimer::start));
  connect(Watcher, &QFileSystemWatcher::fileChanged, Settle, qOverload<>(&QTimer::start));
  connect(Settle, &QTimer::timeout, this, [this] {
    RunGuarded(this, [this] {
      if (Model) Follow(*Model);
    });
  });
  Work->Cancelled = [this] {
    Pool.Forget();
    SetMethodText(Method, QStringLiteral("The standings were not worked out: cancelled."));
  };
  Work->StartAgain = [this] {
    if (Model) Follow(*Model);
  };
  Work->Failed = [this](const QString& why) {
    Pool.Forget();
    SetMethodText(Method, QStringLiteral("The standings could not be worked out: %1").arg(why));
  };
  PathsWork->StartAgain = [this] { FollowChoice(); };
  PathsWork->Failed = [this](const QString& why) {
    SetMethodText(Guide, QStringLiteral("The paths to first place could not be worked out: %1").arg(why));
  };
}

// The table of standings, and under it what can be done with the entry of
// the row chosen: in the main window or on paper.
void TPoolPage::MakeStandings(QVBoxLayout* layout) {
  Table = new QStandardItemModel(0, kColumnCount, this);
  for (int c = 0; c < kColumnCount; ++c) {
    auto* header = new QStandardItem(QString::fromUtf8(kColumns[c].Title));
    header->setToolTip(QString::fromUtf8(kColumns[c].ToolTip));
    Table->setHorizontalHeaderItem(c, header);
  }
  Standings = new QTableView(this);
  Standings->setObjectName(QStringLiteral("PoolStandings"));
  Standings->setAccessibleName(QStringLiteral("Pool standings"));
  Standings->setModel(Table);
  Standings->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Standings->setSelectionBehavior(QAbstractItemView::SelectRows);
  Standings->setTabKeyNavigation(false);
  Standings->verticalHeader()->hide();
  // Ranked by points; any column sorts, by its numbers.
  Table->setSortRole(kSortRole);
  Standings->setSortingEnabled(true);
  Standings->sortByColumn(kRankColumn, Qt::AscendingOrder);
  // Each column as wide as its contents; the room left stays empty.
  Standings->horizontalHeader()->setStretchLastSection(false);
  // Beside the table, whom the entry chosen roots for and its paths, scrolled
  // when long, so that the table keeps its rows.
  Guide = MakeLabel(this, "EntryGuide");
  Guide->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* guideArea = new QScrollArea(this);
  guideArea->setObjectName(QStringLiteral("EntryGuideArea"));
  guideArea->setWidget(Guide);
  guideArea->setWidgetResizable(true);
  guideArea->setFrameShape(QFrame::NoFrame);
  auto* tableRow = new QHBoxLayout();
  tableRow->addWidget(Standings, 3);
  tableRow->addWidget(guideArea, 2);
  layout->addLayout(tableRow, 1);
  // The entry chosen in the table, in the main window or on paper.
  auto* entryRow = new QHBoxLayout();
  ShowEntry = MakeButton(this, QStringLiteral("Show in main window"), "ShowEntry",
                         QStringLiteral("Show the entry chosen in the main window"));
  const TBracketButtons paper = MakeBracketButtons(this, QStringLiteral("the entry chosen"), "Entry");
  PrintEntry = paper.Print;
  SaveEntryBracket = paper.Save;
  for (QPushButton* button : {ShowEntry, PrintEntry, SaveEntryBracket}) entryRow->addWidget(button);
  entryRow->addStretch(1);
  layout->addLayout(entryRow);
  connect(Standings->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { FollowChoice(); });
}

void TPoolPage::Follow(const TReadout& readout) {
  Model = &readout;
  if (!readout.Playable()) {
    ShowNone();
    return;
  }
  // A closed readout works nothing out; it follows again when shown.
  if (!window()->isVisible()) return;
  const std::optional<TPoolStandings::TRequest> request = Pool.Follow(readout.Question(), readout.Results());
  WatchFolder();
  ShowEntries();
  if (request) {
    Start(*request);
  } else if (!Pool.HasStandings() && !Pool.Working()) {
    Work->Drop();
    ClearTable();
    SetMethodText(Method, QString());
  }
}

void TPoolPage::ShowNone() {
  Work->Drop();
  PathsWork->Drop();
  Pool.Clear();
  ClearTable();
  SetLabelText(Source, QStringLiteral("No standings without a lineup that can be played."));
  Problems->hide();
  SetMethodText(Method, QString());
}

void TPoolPage::StopWork() {
  Work->CloseDown();
  PathsWork->CloseDown();
}

void TPoolPage::PayoutChange() {
  const std::string text = Payout->text().remove(QLatin1Char(' ')).toStdString();
  std::vector<double> payouts;
  if (!text.empty()) {
    const std::optional<std::vector<double>> read = PayoutsOfText(text);
    const std::string problem = read ? PayoutProblem(*read) : "";
    if (!read || !problem.empty()) {
      ReportError(this, QStringLiteral("The payout is the prizes of 1st, 2nd, 3rd … place, numbers of at least 0 "
                                       "separated by commas, such as 60,30,10%1; not \"%2\".")
                            .arg(problem.empty() ? QString() : QStringLiteral(" (%1)").arg(QString::fromStdString(problem)),
                                 Payout->text()));
      return;
    }
    payouts = *read;
  }
  if (payouts == Pool.Payouts()) return;
  Pool.SetPayouts(payouts);
  // Kept beside the third pick's settings; a folder that takes no file
  // leaves it for this session.
  try {
    TPoolSettings settings = ReadPoolSettings(kPoolSettingsFileName);
    settings.Payout = text;
    SavePoolSettings(kPoolSettingsFileName, settings);
  } catch (const EInOutError&) {
  }
  if (Model) Follow(*Model);
}

void TPoolPage::ChooseEntriesClick() {
  const QString folder = AskFolderName(this, QStringLiteral("Choose entries"),
                                       QDir::current().filePath(QString::fromStdString(Pool.Folder())));
  if (folder.isEmpty()) return;
  // Names reach the file layer as UTF-8 on every system.
  Pool.ChooseFolder(folder.toStdString());
  if (Model) Follow(*Model);
}

// The folder, each file in it, and the folder that holds it (where the
// folder itself comes or goes).
void TPoolPage::WatchFolder() {
  const QString folder = QString::fromStdString(Pool.Folder());
  QStringList paths{QFileInfo(QDir::current().absoluteFilePath(folder)).absolutePath()};
  const QDir entries(folder);
  if (entries.exists()) {
    paths << entries.absolutePath();
    for (const QFileInfo& file : entries.entryInfoList(QDir::Files)) paths << file.absoluteFilePath();
  }
  // Only what changed is told to the watcher: taking a path away that its
  // thread waits on is what costs, so the paths still there stay watched.
  const QStringList watchedList = Watcher->files() + Watcher->directories();
  const QSet<QString> watched(watchedList.begin(), watchedList.end()), wanted(paths.begin(), paths.end());
  const QSet<QString> gone = watched - wanted, added = wanted - watched;
  if (!gone.isEmpty()) Watcher->removePaths(gone.values());
  if (!added.isEmpty()) Watcher->addPaths(added.values());
}

// Where the entries come from, and those that could not be read.
void TPoolPage::ShowEntries() {
  const TEntriesFolder& read = Pool.Read();
  const QString folder = QString::fromStdString(VisibleText(Pool.Folder()));
  if (!read.Found)
    SetLabelText(Source, QStringLiteral("No entries: %1. A pool's entries are results files of all 63 games in "
                                        "one folder (Save as entry… saves a pick as one); Choose entries… "
                                        "takes another folder.")
                             .arg(QString::fromStdString(read.Why)));
  else
    SetLabelText(Source, QStringLiteral("%1 from the folder \"%2\".")
                             .arg(Plural(read.Entries.size(), "entry", "entries"), folder));
  QStringList problems;
  for (const std::string& problem : read.Problems) problems << QString::fromStdString(problem);
  if (!problems.isEmpty())
    problems.prepend(QStringLiteral("Left out of the standings (%1):")
                         .arg(Plural(read.Problems.size(), "file that cannot be read", "files that cannot be read")));
  SetLabelText(Problems, problems.join(QLatin1Char('\n')));
  Problems->setVisible(!problems.isEmpty());
}

// The standings shown until then stay, greyed, until the new ones come.
void TPoolPage::Start(const TPoolStandings::TRequest& request) {
  Standings->setEnabled(false);
  FollowChoice();  // the entries shown may not be those being worked out
  SetMethodText(Method, QStringLiteral("Working out the standings for the results as they are now…"));
  Work->Start([this, request](const std::atomic<bool>& stop, const TBackgroundWork::TProgress& progress) {
    TPoolOdds odds = TPoolStandings::Work(request, stop, progress);
    return std::function<void()>([this, id = request.Id, odds = std::move(odds)]() mutable {
      if (Pool.Take(id, std::move(odds))) ShowStandings();
    });
  });
}

void TPoolPage::ShowStandings() {
  ClearTable();
  const std::vector<TStandingsLine>& lines = Pool.Lines();
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const TStandingsLine& line = lines[row];
    const std::string prize = line.PrizeError.empty() ? line.Prize : line.Prize + " \u00b1 " + line.PrizeError;
    const QList<QStandardItem*> cells = {MakeCell(line.Rank, true),     MakeCell(line.Name, false),
                                         MakeCell(line.Points, true),   MakeCell(line.Possible, true),
                                         MakeCell(line.Expected, true), MakeCell(line.Win, true),
                                         MakeCell(line.Error, true),    MakeCell(prize, true),
                                         MakeCell(line.Out ? "out" : "", false)};
    cells[kRankColumn]->setData(static_cast<int>(row), kRowRole);
    const TPoolStanding& standing = Pool.StandingOfRow(row);
    const double numbers[kColumnCount] = {static_cast<double>(row), 0, standing.Points, standing.Possible,
                                          standing.Expected, standing.WinChance, standing.WinStandardError,
                                          standing.Prize, line.Out ? 1.0 : 0.0};
    for (int c = 0; c < kColumnCount; ++c)
      cells[c]->setData(c == kEntryColumn ? QVariant(cells[c]->text()) : QVariant(numbers[c]), kSortRole);
    Table->appendRow(cells);
  }
  Standings->setColumnHidden(kErrorColumn, !Pool.Simulated());
  Standings->setColumnHidden(kPrizeColumn, !Pool.HasPrizes());
  Standings->sortByColumn(kRankColumn, Qt::AscendingOrder);
  Standings->show();
  Standings->resizeColumnsToContents();
  Standings->setEnabled(true);
  FollowChoice();
  SetMethodText(Method, QString::fromStdString(Pool.MethodText()));
}

int TPoolPage::ChosenRow() const {
  const QModelIndex current = Standings->currentIndex();
  if (!current.isValid() || Standings->isHidden() || Pool.Working()) return -1;
  const QVariant row = Table->index(current.row(), kRankColumn).data(kRowRole);
  return row.isValid() ? row.toInt() : -1;
}

std::optional<TPoolEntry> TPoolPage::ChosenEntry() const {
  const int row = ChosenRow();
  if (row < 0) return std::nullopt;
  return Pool.EntryOfRow(static_cast<std::size_t>(row));
}

// The entry chosen: its buttons, whom it roots for, and its paths to first
// place, worked out off the window's thread.
void TPoolPage::FollowChoice() {
  const bool chosen = ChosenEntry().has_value();
  for (QPushButton* button : {ShowEntry, PrintEntry, SaveEntryBracket}) button->setEnabled(chosen);
  if (chosen) {
    if (const auto request = Pool.FollowEntry(static_cast<std::size_t>(ChosenRow()))) {
      PathsWork->Start([this, request = *request](const std::atomic<bool>& stop,
                                                   const TBackgroundWork::TProgress& progress) {
        TPoolPaths paths = TPoolStandings::WorkPaths(request, stop, progress);
        return std::function<void()>([this, id = request.Id, paths = std::move(paths)]() mutable {
          if (Pool.TakePaths(id, std::move(paths))) ShowGuide();
        });
      });
    }
  }
  ShowGuide();
}

void TPoolPage::ShowGuide() {
  const int row = ChosenRow();
  if (row < 0) {
    SetMethodText(Guide, Pool.HasStandings() ? QStringLiteral("Choose an entry in the table for whom it roots for "
                                                              "and its paths to first place.")
                                             : QString());
    return;
  }
  QStringList lines;
  const std::vector<std::string> rooting = Pool.RootingLines(static_cast<std::size_t>(row), kRootingLinesShown);
  if (!rooting.empty()) lines << QStringLiteral("Whom to root for:");
  for (const std::string& line : rooting) lines << QString::fromStdString(line);
  for (const std::string& line : Pool.PathsLines(static_cast<std::size_t>(row))) lines << QString::fromStdString(line);
  SetMethodText(Guide, lines.join(QLatin1Char('\n')));
}

// No standings: the table goes until there are some.
void TPoolPage::ClearTable() {
  Table->removeRows(0, Table->rowCount());
  Standings->setEnabled(true);
  Standings->hide();
}
