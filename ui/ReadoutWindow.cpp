#include "ui/ReadoutWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "chart/ChancesPicture.h"
#include "files/CodePage.h"
#include "files/FileIo.h"
#include "files/ForecastFile.h"
#include "files/ResultsFile.h"
#include "ui/BracketActions.h"
#include "ui/Dialogs.h"
#include "ui/PoolPage.h"
#include "ui/PoolWinPick.h"
#include "ui/ReadoutPages.h"
#include "words/Words.h"

namespace {

// The size the readout asks for, and the least it shrinks to on a small screen.
constexpr QSize kReadoutSize(1000, 720), kSmallestReadout(480, 360);
constexpr int kGapToMainWindow = 8;

// The picture formats this build writes (a build without Qt SVG writes PNG only).
const QString kPictureFormats = kSvgPictures ? QStringLiteral("PNG or SVG") : QStringLiteral("PNG");
const QString kStatusHint =
    QStringLiteral("Save picture… writes the chances as %1; Copy puts them on the clipboard.").arg(kPictureFormats);

const QString kExplanation = QStringLiteral(
    "A strength number, from a team's rank, wins and losses, is its chance to pass one draw of a game: the "
    "higher, the likelier it wins. Each round's column is a team's exact chance to reach that round, the last "
    "its chance to win the title. A column's first click sorts it highest first.");

// The choice of where the chances come from, in its order.
enum TChancesFrom { kFromLineup, kFromFolderForecast, kFromOtherFile };
const QString kChancesFromItems[] = {QStringLiteral("the lineup's numbers"), QStringLiteral("forecast.csv"),
                                     QStringLiteral("a file…")};

const QString kNoLineup =
    QStringLiteral("No lineup yet: type a lineup and press Save, or load one (Load Lineup or Load From Text).");

}  // namespace

TReadoutWindow::TReadoutWindow(QWidget* mainWindow, TFillMainWindow fillMainWindow)
    : MainWindow(mainWindow), FillMainWindow(std::move(fillMainWindow)), Model(kResultsFileName) {
  setObjectName(QStringLiteral("ReadoutWindow"));
  setWindowTitle(QStringLiteral("Tallyforge readout: strength numbers, chances and pool picks"));
  setAccessibleName(windowTitle());
  // The main window alone ends the program when it is closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(this);
  CreateLineupPart(layout);
  CreatePages(layout);
  PicksPanel = new TPicksPanel(this);
  layout->addWidget(PicksPanel);
  PoolWinPick = new TPoolWinPick(this, [this](const TBracketPicks& picks) { FillMainWindow(picks); });
  PoolWinPick->SavedEntry = [this](const QString& fileName) { SavedEntry(fileName); };
  layout->addWidget(PoolWinPick);
  CreateButtonRow(layout);
  ConnectHandlers();
  // Tab goes from the chances on to the picks, as they stand below them.
  setTabOrder(ChancesPage->Table(), PicksPanel->ShowPickButtons[kLikelyPick]);
  // The choice of chances comes last, so that the readout still opens with
  // the pages in focus (Ctrl+Tab turns them) and Tab goes round as before.
  setTabOrder(CopyChances, ChancesFrom);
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
  auto* chancesRow = new QHBoxLayout();
  QLabel* chancesLabel = MakeLabel(this, "ChancesFromLabel");
  SetLabelText(chancesLabel, QStringLiteral("Chances from:"));
  ChancesFrom = new QComboBox(this);
  ChancesFrom->setObjectName(QStringLiteral("ChancesFrom"));
  ChancesFrom->setAccessibleName(QStringLiteral("Chances from"));
  ChancesFrom->setToolTip(QStringLiteral("Work every figure out under the lineup's strength numbers or under a "
                                         "forecast of your own"));
  for (const QString& item : kChancesFromItems) ChancesFrom->addItem(item);
  chancesLabel->setBuddy(ChancesFrom);
  // The folder's forecast is used when it is there, as the odds command uses it.
  ChancesFromShown = NameExists(kForecastFileName) ? kFromFolderForecast : kFromLineup;
  ChancesFrom->setCurrentIndex(ChancesFromShown);
  Model.UseForecast(ChancesFromShown == kFromFolderForecast ? kForecastFileName : "");
  ForecastNote = MakeLabel(this, "ForecastNote");
  chancesRow->addWidget(chancesLabel);
  chancesRow->addWidget(ChancesFrom);
  chancesRow->addWidget(ForecastNote, 1);
  layout->addLayout(chancesRow);
}

// The chances on one page, the results so far on the other; the summary and
// the picks below them follow the results on either.
void TReadoutWindow::CreatePages(QVBoxLayout* layout) {
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("ReadoutPages"));
  ChancesPage = new TChancesPage(Pages);
  Pages->addTab(ChancesPage, QStringLiteral("Chances"));
  ResultsPage = new TResultsPage(Pages, [this](int round, int game, int slot) {
    RunGuarded(this, [&] { ResultChoiceChange(round, game, slot); });
  });
  Pages->addTab(ResultsPage, QStringLiteral("Results so far"));
  PoolPage = new TPoolPage(Pages);
  Pages->addTab(PoolPage, QStringLiteral("Pool"));
  layout->addWidget(Pages, 1);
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
}

void TReadoutWindow::ConnectHandlers() {
  const auto onClick = [this](QPushButton* button, std::function<void()> handler) {
    connect(button, &QPushButton::clicked, this, [this, handler] { RunGuarded(this, handler); });
  };
  for (int k = 0; k < kPickCount; ++k) {
    onClick(PicksPanel->ShowPickButtons[k], [this, k] { ShowPickClick(k); });
    onClick(PicksPanel->SaveEntryButtons[k], [this, k] { SaveEntryClick(k); });
    onClick(PicksPanel->PrintButtons[k], [this, k] { PrintBracketClick(k); });
    onClick(PicksPanel->SaveBracketButtons[k], [this, k] { SaveBracketClick(k); });
  }
  onClick(PoolWinPick->PrintPick, [this] { PrintBracketClick(kPoolWinBracket); });
  onClick(PoolPage->ShowEntry, [this] {
    if (const auto entry = PoolPage->ChosenEntry()) FillMainWindow(PicksOfResults(entry->Picks));
  });
  onClick(PoolPage->PrintEntry, [this] { PrintBracketClick(kEntryBracket); });
  onClick(PoolPage->SaveEntryBracket, [this] { SaveBracketClick(kEntryBracket); });
  onClick(PoolWinPick->SaveBracketPick, [this] { SaveBracketClick(kPoolWinBracket); });
  onClick(ResultsPage->PrintResults, [this] { PrintBracketClick(kResultsBracket); });
  onClick(ResultsPage->SaveResultsBracket, [this] { SaveBracketClick(kResultsBracket); });
  onClick(ResultsPage->LoadResults, [this] { LoadResultsClick(); });
  onClick(ResultsPage->SaveResults, [this] { SaveResultsClick(); });
  onClick(ResultsPage->ClearResults, [this] { ClearResultsClick(); });
  onClick(ResultsPage->UndoResults, [this] { UndoClick(); });
  auto* undo = new QShortcut(QKeySequence::Undo, this);
  connect(undo, &QShortcut::activated, this, [this] { RunGuarded(this, [&] { UndoClick(); }); });
  connect(ChancesFrom, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { RunGuarded(this, [&] { ChancesFromChange(index); }); });
  onClick(SavePicture, [this] { SavePictureClick(); });
  onClick(CopyChances, [this] { CopyClick(); });
}

void TReadoutWindow::keyPressEvent(QKeyEvent* event) {
  // An open list (a choice of winner, the field) takes its Escape itself.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !QApplication::activePopupWidget()) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TReadoutWindow::closeEvent(QCloseEvent* event) {
  PoolPage->StopWork();
  PoolWinPick->StopWork();
  QWidget::closeEvent(event);
}

// Coming back to the readout: what was changed meanwhile in the folder (the
// results file, the entries) is read again.
void TReadoutWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !Model.Playable()) return;
  RunGuarded(this, [this] {
    if (Model.FollowHome())
      FollowModel();
    else
      PoolPage->Follow(Model);
  });
}

// The pool's work waits for the window to show (ShowLineup comes first).
void TReadoutWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!Model.Playable()) return;
  PoolPage->Follow(Model);
  PoolWinPick->Follow(Model);
}

void TReadoutWindow::ShowLineup(const QString& lineupName, const TLineup& lineup, const QString& slot1Strength,
                                const QString& slot15Strength, const QString& refusedSave) {
  LineupName = lineupName;
  SetLabelText(Status, kStatusHint);
  Model.SetLineup(lineup);
  // Rows without numbers have no strength worth showing.
  SetLabelText(StrengthNumbers, Model.State() == TLineupState::NoLineup
                                    ? QStringLiteral("Strength numbers: none before a lineup is there.")
                                    : QStringLiteral("Strength numbers: slot 1 (%1) %2, slot 15 (%3) %4")
                                          .arg(NameOf(Model.Lineup(), 1), slot1Strength, NameOf(Model.Lineup(), 15),
                                               slot15Strength));
  ShowWarnings(refusedSave);
  ShowModel();
}

void TReadoutWindow::ShowModel() {
  ShowForecastNote();
  switch (Model.State()) {
    case TLineupState::NoLineup:
      ShowNoChances(kNoLineup);
      return;
    case TLineupState::Unplayable:
      // The message holds the team's name, shown as the table would show it.
      ShowNoChances(QStringLiteral("Lineup: %1. No chances can be worked out: %2")
                        .arg(LineupName, QString::fromStdString(VisibleName(Model.Why()))));
      return;
    case TLineupState::Playable:
      FollowModel();
      return;
  }
}

// Which forecast the chances come from and, for round chances, how closely
// they were fitted; or why the one chosen is not used.
void TReadoutWindow::ShowForecastNote() {
  const QString file = QString::fromStdString(Model.ForecastFile());
  QString note;
  if (Model.State() == TLineupState::NoLineup)
    note = QString();
  else if (Model.Forecast())
    note = QStringLiteral("Chances from %1: %2.")
               .arg(file, QString::fromStdString(ForecastKindText(*Model.Forecast())));
  else if (!Model.ForecastTrouble().empty())
    note = QStringLiteral("%1 cannot be used for this lineup (%2); the lineup's strength numbers are used.")
               .arg(file, QString::fromStdString(Model.ForecastTrouble()));
  else
    note = QStringLiteral("Chances from the lineup's strength numbers.");
  SetLabelText(ForecastNote, note);
}

void TReadoutWindow::ChancesFromChange(int index) {
  if (index == kFromOtherFile) {
    const QString fileName = AskOpenFileName(this, QStringLiteral("Chances from a forecast"),
                                             QDir::current().filePath(QString::fromLatin1(kForecastFileName)),
                                             {QStringLiteral("Forecasts (*.csv)"), QStringLiteral("All files (*)")});
    if (fileName.isEmpty() || !TakeForecastFile(fileName)) {
      ChancesFrom->setCurrentIndex(ChancesFromShown);
      return;
    }
    index = kFromFolderForecast;
  }
  ChancesFromShown = index;
  ChancesFrom->setCurrentIndex(index);
  Model.UseForecast(index == kFromFolderForecast ? kForecastFileName : "");
  ShowModel();
}

// A forecast chosen from anywhere is checked against the lineup and then
// kept in the folder as forecast.csv, where the readout and the odds command
// find it again; one there already is replaced only when the person says so.
bool TReadoutWindow::TakeForecastFile(const QString& fileName) {
  // File names reach the file layer as UTF-8 on every system.
  const std::string name = fileName.toStdString();
  std::string text;
  try {
    text = ReadForecastFileText(name, TPipes::Refuse);
    ParseForecastText(Model.Lineup(), text, name);
  } catch (const EForecastFileError& e) {
    ReportError(this, QStringLiteral("Could not take the forecast %1: %2")
                          .arg(fileName, QString::fromStdString(VisibleText(e.LineAndReason()))));
    return false;
  } catch (const EInOutError& e) {
    ReportError(this, QStringLiteral("Could not take the forecast %1: %2")
                          .arg(fileName, QString::fromStdString(VisibleText(e.Reason))));
    return false;
  }
  const QString folderForecast = QDir::current().absoluteFilePath(QString::fromLatin1(kForecastFileName));
  if (QFileInfo(fileName).absoluteFilePath() == folderForecast) return true;
  if (NameExists(kForecastFileName)) {
    std::string present;
    try {
      present = ReadForecastFileText(kForecastFileName, TPipes::Refuse);
    } catch (const EProgramError&) {
    }
    if (present != text &&
        !AskYesNo(this, QStringLiteral("%1 is there already. Replace it with %2?")
                            .arg(QDir::toNativeSeparators(folderForecast), QDir::toNativeSeparators(fileName))))
      return false;
  }
  try {
    SaveForecastFile(kForecastFileName, text);
  } catch (const EInOutError& e) {
    ReportError(this, QStringLiteral("Could not save the forecast to %1: %2")
                          .arg(QDir::toNativeSeparators(folderForecast), QString::fromStdString(VisibleText(e.Reason))));
    return false;
  }
  return true;
}

// A refused Save, and the rows left without numbers.
void TReadoutWindow::ShowWarnings(const QString& refusedSave) {
  const int withoutNumbers = Model.RowsWithoutNumbers();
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
}

void TReadoutWindow::FollowModel() {
  SetLabelText(Summary, QStringLiteral("Lineup: %1. %2.")
                            .arg(LineupName, QString::fromStdString(ChampionSentence(Model.Lineup(), Model.Exact()))));
  ChancesPage->Show(Model);
  SavePicture->setEnabled(true);
  CopyChances->setEnabled(true);
  PicksPanel->Show(Model);
  ResultsPage->Show(Model, QString::fromStdString(Model.TakeNote()));
  PoolPage->Follow(Model);
  PoolWinPick->Follow(Model);
}

void TReadoutWindow::ShowNoChances(const QString& why) {
  SetLabelText(Summary, why);
  ChancesPage->ShowNone();
  PicksPanel->ShowNone();
  SavePicture->setEnabled(false);
  CopyChances->setEnabled(false);
  ResultsPage->Show(Model, QString::fromStdString(Model.TakeNote()));
  PoolPage->ShowNone();
  PoolWinPick->ShowNone();
}

// Before the results change: the home is read again if it was changed
// outside, and results of other teams set aside in it are written over only
// when the person says so. False when they stay as they are.
bool TReadoutWindow::MayChangeResults() {
  Model.FollowHome();
  if (!Model.WouldWriteOverSetAside()) return true;
  const QString file =
      QDir::toNativeSeparators(QDir::current().absoluteFilePath(QString::fromStdString(Model.HomeFile())));
  if (AskYesNo(this, QStringLiteral("%1 holds results of other teams, set aside. Write the results of these teams "
                                    "over them?\n(To keep them, answer No and copy the file first.)")
                         .arg(file)))
    return true;
  FollowModel();
  ResultsPage->Show(Model, QStringLiteral("Nothing was changed: the results set aside stay in %1.").arg(file));
  return false;
}

void TReadoutWindow::ResultChoiceChange(int round, int game, int slot) {
  if (!Model.Playable()) return;
  // The choice already shown (a closed list opened and left) changes nothing.
  if (Model.Results().Winner[round][game - 1] == slot) {
    FollowModel();
    return;
  }
  if (!MayChangeResults()) return;
  Model.Choose(round, game, slot);
  FollowModel();
}

void TReadoutWindow::LoadResultsClick() {
  if (!Model.Playable()) return;
  const QString fileName =
      AskOpenFileName(this, QStringLiteral("Load results"), QDir::current().filePath(QStringLiteral("results.csv")),
                      {QStringLiteral("Results (*.csv)"), QStringLiteral("All files (*)")});
  if (fileName.isEmpty() || !MayChangeResults()) return;
  // File names reach the file layer as UTF-8 on every system (not in the
  // ANSI code page of Windows). A failure leaves the results as they were.
  const std::string failure = Model.Load(fileName.toStdString());
  if (!failure.empty()) {
    ReportError(this, QString::fromStdString(failure));
    return;
  }
  FollowModel();
}

void TReadoutWindow::SaveResultsClick() {
  if (!Model.Playable()) return;
  const QString fileName =
      AskSaveFileName(this, QStringLiteral("Save results"), QDir::current().filePath(QStringLiteral("results.csv")),
                      {QStringLiteral("Results (*.csv)")});
  if (fileName.isEmpty()) return;
  const std::string failure = Model.Save(fileName.toStdString());
  if (!failure.empty()) {
    ReportError(this, QString::fromStdString(failure));
    return;
  }
  ResultsPage->Show(Model, QStringLiteral("Saved to %1.").arg(fileName));
}

void TReadoutWindow::ClearResultsClick() {
  if (!Model.Playable() || !MayChangeResults()) return;
  Model.Clear();
  FollowModel();
}

void TReadoutWindow::UndoClick() {
  // A home changed outside is shown before anything is undone.
  if (Model.FollowHome()) {
    FollowModel();
    return;
  }
  if (Model.CanUndo() && !MayChangeResults()) return;
  Model.Undo();
  if (Model.Playable())
    FollowModel();
  else
    ResultsPage->Show(Model, QString::fromStdString(Model.TakeNote()));
}

// Wide enough for every chance column and the whole bracket; PlaceBeside
// shrinks it to the room there is beside the main window.
QSize TReadoutWindow::DefaultSize() const {
  const QSize smallest = kSmallestReadout.expandedTo(minimumSizeHint());
  return kReadoutSize.expandedTo(smallest).expandedTo(
      QSize(WidthAround(std::max(ChancesPage->WidthForAllColumns(), ResultsPage->WidthForWholeBracket())), 0));
}

// The readout's width for a page `page` wide: the tab pane's frame and
// margins around it, and the window's.
int TReadoutWindow::WidthAround(int page) const {
  const QMargins margins = contentsMargins();
  const int pageFrame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Pages) + 24;
  return page + margins.left() + margins.right() + pageFrame;
}

void TReadoutWindow::ShowBesideMainWindow() {
  if (!isVisible()) {
    const QRect mainFrame = MainWindow->frameGeometry();
    const QRect screen = MainWindow->screen()->availableGeometry();
    // The layout may need more than the smallest size we allow (large fonts,
    // another system's metrics): the window is never placed smaller than that,
    // nor narrower than every chance column where the room beside the main
    // window holds them (as much of them as it holds): a readout that opened
    // over the main window would hide the window it belongs to.
    const int beside =
        std::max(screen.right() - mainFrame.right(), mainFrame.left() - screen.left()) - kGapToMainWindow;
    const int chances = std::min(WidthAround(ChancesPage->WidthForAllColumns()), std::max(0, beside));
    const QSize smallest = kSmallestReadout.expandedTo(minimumSizeHint()).expandedTo(QSize(chances, 0));
    const QSize wanted = DefaultSize();
    const auto place = [&](const QSize& frame) {
      const QRect p = PlaceBeside(mainFrame, wanted + frame, smallest + frame, screen, kGapToMainWindow);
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
  if (!Model.Playable()) return;
  FillMainWindow(Model.Pick(pick));
}

// A pool's entry is the bracket as a results file of all 63 games, kept by
// default with the pool's other entries in the working directory's entries
// folder (made when missing; the working directory itself if it cannot be).
void TReadoutWindow::SaveEntryClick(int pick) {
  if (!Model.Playable()) return;
  const QString suggested = pick == kLikelyPick ? QStringLiteral("likely.csv") : QStringLiteral("best.csv");
  const QString entries = QString::fromUtf8(kEntriesFolderName);
  const QDir folder = QDir::current().mkpath(entries) ? QDir(QDir::current().filePath(entries)) : QDir::current();
  const QString fileName = AskSaveFileName(this, QStringLiteral("Save as entry"), folder.filePath(suggested),
                                           {QStringLiteral("Pool entry (*.csv)")});
  if (fileName.isEmpty()) return;
  const std::string failure = Model.SaveEntry(pick, fileName.toStdString());
  if (!failure.empty()) {
    ReportError(this, QString::fromStdString(failure));
    return;
  }
  SavedEntry(fileName);
}

// Every pick's entry is said on the same line, and the Pool page counts it.
void TReadoutWindow::SavedEntry(const QString& fileName) {
  SetLabelText(Status, QStringLiteral("Saved %1 as an entry.").arg(QDir::toNativeSeparators(fileName)));
  PoolPage->Follow(Model);
}

std::optional<TSheetRequest> TReadoutWindow::SheetOf(int bracket) const {
  if (bracket == kPoolWinBracket) return PoolWinPick->Sheet(Model, LineupName.toStdString());
  if (!Model.Playable()) return std::nullopt;
  if (bracket == kEntryBracket) {
    const auto entry = PoolPage->ChosenEntry();
    if (!entry) return std::nullopt;
    return EntrySheet(Model, *entry, LineupName.toStdString());
  }
  return ReadoutSheet(Model, bracket, LineupName.toStdString());
}

void TReadoutWindow::PrintBracketClick(int bracket) {
  if (const auto sheet = SheetOf(bracket)) PrintBracket(this, *sheet);
}

void TReadoutWindow::SaveBracketClick(int bracket) {
  const auto sheet = SheetOf(bracket);
  if (!sheet) return;
  const QString saved = SaveBracket(this, *sheet, bracket);
  if (!saved.isEmpty()) SetLabelText(Status, saved);
}

void TReadoutWindow::SavePictureClick() {
  if (!Model.Playable()) return;
  const QString fileName =
      AskSaveFileName(this, QStringLiteral("Save picture"), QDir::current().filePath(QStringLiteral("chances.png")),
                      kSvgPictures ? QStringList{QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG image (*.svg)")}
                                   : QStringList{QStringLiteral("PNG image (*.png)")});
  if (fileName.isEmpty()) return;
  const std::string file = fileName.toStdString();
  if (!IsPictureFileName(file)) {
    ReportError(this, QStringLiteral("The picture was not saved: \"%1\" does not end in %2.")
                            .arg(fileName, kSvgPictures ? QStringLiteral(".png or .svg") : QStringLiteral(".png")));
    return;
  }
  const std::string failure = WriteChancesPicture(LineupName.toStdString(), Model.Lineup(), Model.Exact(), file, Model.Results());
  if (!failure.empty()) {
    ReportError(this, QStringLiteral("The picture could not be saved to \"%1\": %2")
                          .arg(fileName, QString::fromStdString(failure)));
    return;
  }
  SetLabelText(Status, QStringLiteral("Saved %1").arg(fileName));
}

void TReadoutWindow::CopyClick() {
  if (!Model.Playable()) return;
  QApplication::clipboard()->setText(ChancesPage->TabSeparated(Model));
  SetLabelText(Status, QStringLiteral("Copied the chances of %1 teams.").arg(kTeamCount));
}
