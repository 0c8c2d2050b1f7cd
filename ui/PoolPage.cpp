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
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <atomic>

#include "files/CodePage.h"
#include "ui/BackgroundWork.h"
#include "ui/BracketActions.h"
#include "ui/Dialogs.h"
#include "ui/ReadoutPages.h"
#include "words/Words.h"

namespace {

enum TColumn { kRankColumn, kEntryColumn, kPointsColumn, kPossibleColumn, kExpectedColumn, kWinColumn, kErrorColumn,
               kOutColumn, kColumnCount };
const struct {
  const char* Title;
  const char* ToolTip;
} kColumns[kColumnCount] = {
    {"Rank", "By chance to win, then by expected points"},
    {"Entry", "The entry's file name"},
    {"Points", "Points so far, from the games decided"},
    {"Possible", "Points still possible: so far, and every pick still alive"},
    {"Expected", "Expected points at the end, given the results"},
    {"Win", "The chance to finish first (a tie for first shared)"},
    {"\u00b1", "The standard error of a simulated chance, in percentage points"},
    {"Out", "Out: cannot finish first"},
};

// How long the folder is left to settle after a change before it is read.
constexpr int kSettleMs = 200;

// The rank cell's role that holds its row in the standings' lines, which
// stays with the row however the table is sorted.
constexpr int kRowRole = Qt::UserRole + 1;

QStandardItem* MakeCell(const std::string& text, bool number) {
  auto* item = new QStandardItem(QString::fromStdString(text));
  item->setEditable(false);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// The method's line shows only when it says something.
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
  MakeFollowers();
  MakeStandings(layout);
  Method = MakeLabel(this, "PoolMethod");
  layout->addWidget(Method);
  layout->addStretch();
  ClearTable();
  FollowChoice();
  SetMethodText(Method, QString());
  connect(ChooseEntries, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { ChooseEntriesClick(); }); });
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
  // Each column as wide as its contents; the room left stays empty.
  Standings->horizontalHeader()->setStretchLastSection(false);
  layout->addWidget(Standings, 1);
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
  Pool.Clear();
  ClearTable();
  SetLabelText(Source, QStringLiteral("No standings without a lineup that can be played."));
  Problems->hide();
  SetMethodText(Method, QString());
}

void TPoolPage::StopWork() { Work->CloseDown(); }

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
    const QList<QStandardItem*> cells = {MakeCell(line.Rank, true),     MakeCell(line.Name, false),
                                         MakeCell(line.Points, true),   MakeCell(line.Possible, true),
                                         MakeCell(line.Expected, true), MakeCell(line.Win, true),
                                         MakeCell(line.Error, true),    MakeCell(line.Out ? "out" : "", false)};
    cells[kRankColumn]->setData(static_cast<int>(row), kRowRole);
    Table->appendRow(cells);
  }
  Standings->setColumnHidden(kErrorColumn, !Pool.Simulated());
  Standings->show();
  Standings->resizeColumnsToContents();
  Standings->setEnabled(true);
  FollowChoice();
  SetMethodText(Method, QString::fromStdString(Pool.MethodText()));
}

std::optional<TPoolEntry> TPoolPage::ChosenEntry() const {
  const QModelIndex current = Standings->currentIndex();
  if (!current.isValid() || Standings->isHidden() || Pool.Working()) return std::nullopt;
  const QVariant row = Table->index(current.row(), kRankColumn).data(kRowRole);
  if (!row.isValid() || row.toInt() < 0) return std::nullopt;
  return Pool.EntryOfRow(static_cast<std::size_t>(row.toInt()));
}

void TPoolPage::FollowChoice() {
  const bool chosen = ChosenEntry().has_value();
  for (QPushButton* button : {ShowEntry, PrintEntry, SaveEntryBracket}) button->setEnabled(chosen);
}

// No standings: the table goes until there are some.
void TPoolPage::ClearTable() {
  Table->removeRows(0, Table->rowCount());
  Standings->setEnabled(true);
  Standings->hide();
}
