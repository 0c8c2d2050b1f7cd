#include "ui/PoolWinPick.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <iterator>
#include <atomic>
#include <utility>

#include "engine/Picks.h"
#include "files/CodePage.h"
#include "files/PoolSettings.h"
#include "files/ResultsFile.h"
#include "ui/BackgroundWork.h"
#include "ui/BracketActions.h"
#include "ui/Dialogs.h"
#include "ui/PoolReadout.h"
#include "ui/ReadoutPages.h"
#include "words/Words.h"

namespace {

constexpr int kLongestShownName = 24;  // of a shares file, in characters

// The field's choices, in the order shown; the last asks for a shares file.
const struct {
  const char* Text;
  TFieldKind Kind;
} kFields[] = {{"favourites", TFieldKind::Favourites},
               {"like the chances", TFieldKind::Model},
               {"from a file…", TFieldKind::Shares}};
constexpr int kSharesChoice = 2;

// The pick in words: its champion and Final Four, and its expected points.
QString BracketText(const TLineup& lineup, int poolSize, const TBracketPicks& picks) {
  QStringList finalFour;
  for (const int slot : picks.RoundOf4) finalFour << NameOf(lineup, slot);
  return QStringLiteral("Best bracket to win a pool of %1: champion %2 (%3); Final Four %4; expected points %5.")
      .arg(QString::fromStdString(GroupedNumber(static_cast<std::uint64_t>(poolSize))), NameOf(lineup, picks.Champion),
           QString::fromLatin1(RegionOfSlot(picks.Champion)), finalFour.join(QStringLiteral(", ")),
           QString::number(picks.ExpectedPoints, 'f', 2));
}

// A wrapping label as high, at any width, as the longest text it is to show.
class TRoomyLabel : public QLabel {
 public:
  explicit TRoomyLabel(QWidget* parent) : QLabel(parent), Longest(new QLabel(this)) {
    Longest->setWordWrap(true);
    Longest->hide();
  }
  void KeepRoomFor(const QString& text) {
    if (text == Longest->text()) return;
    Longest->setText(text);
    updateGeometry();
  }
  int heightForWidth(int width) const override {
    return std::max(QLabel::heightForWidth(width), Longest->heightForWidth(width));
  }

 private:
  QLabel* Longest;  // never shown: it measures
};

// The longest text the pick shows at its width: the bracket found with the
// lineup's longest name in every place, in the largest pool, with every
// figure at its widest.
QString LongestText(const TLineup& lineup) {
  int longest = 1;
  for (int slot = 2; slot <= kTeamCount; ++slot)
    if (NameOf(lineup, slot).size() > NameOf(lineup, longest).size()) longest = slot;
  TBracketPicks picks;
  picks.Champion = longest;
  picks.RoundOf4.fill(longest);
  picks.ExpectedPoints = 192;
  TPoolWinResult result;
  result.Win = result.ExpectedPointsWin = 0.0555;
  result.WinStandardError = result.ExpectedPointsWinStandardError = 0.000555;
  result.ExpectedPointsGiven = true;
  return BracketText(lineup, kLargestPool, picks) + QLatin1Char('\n') +
         QString::fromStdString(
             PoolWinFigures(result, kLargestPool, TFieldKind::Shares, std::string(kLongestShownName, 'x')));
}

}  // namespace

TPoolWinPick::TPoolWinPick(QWidget* parent, TShowBracket showInMainWindow)
    : QWidget(parent), ShowInMainWindow(std::move(showInMainWindow)) {
  setObjectName(QStringLiteral("PoolWinPick"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addLayout(MakeQuestion(), 0, 0, 1, 2);
  PickText = new TRoomyLabel(this);
  PickText->setObjectName(QStringLiteral("PoolWinBracket"));
  PickText->setTextFormat(Qt::PlainText);  // names come from lineup files
  PickText->setWordWrap(true);
  PickText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  ShowPick = MakeButton(this, QStringLiteral("Show in main window"), "ShowPoolWinBracket",
                        QStringLiteral("Show the best bracket to win the pool in the main window"));
  SaveEntry = MakeButton(this, QStringLiteral("Save as entry…"), "SaveEntryPoolWinBracket",
                         QStringLiteral("Save the best bracket to win the pool as an entry for a pool"));
  grid->addWidget(PickText, 1, 0, Qt::AlignTop);
  auto* buttons = new QGridLayout();
  buttons->addWidget(ShowPick, 0, 0);
  buttons->addWidget(SaveEntry, 0, 1);
  const TBracketButtons paper = MakeBracketButtons(this, QStringLiteral("the best bracket to win the pool"), "PoolWinBracket");
  PrintPick = paper.Print;
  SaveBracketPick = paper.Save;
  buttons->addWidget(PrintPick, 1, 0);
  buttons->addWidget(SaveBracketPick, 1, 1);
  grid->addLayout(buttons, 1, 1, Qt::AlignTop);
  Work = new TBackgroundWork(this, QStringLiteral("Searching for the bracket to win the pool"),
                             QStringLiteral("PoolWin"));
  grid->addWidget(Work, 2, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  FollowWork();
  TakeSettings();
  const auto guarded = [this](std::function<void()> handler) { RunGuarded(this, handler); };
  connect(PoolSize, &QSpinBox::valueChanged, this, [guarded, this] { guarded([this] { PoolSizeChange(); }); });
  connect(Field, &QComboBox::activated, this, [guarded, this](int index) { guarded([this, index] { FieldChoice(index); }); });
  connect(ShowPick, &QPushButton::clicked, this, [guarded, this] { guarded([this] { ShowPickClick(); }); });
  connect(SaveEntry, &QPushButton::clicked, this, [guarded, this] { guarded([this] { SaveEntryClick(); }); });
  ShowWithoutBracket(QStringLiteral("Best bracket to win a pool: none yet."));
  ReserveRoom();
}

// The question on two rows (the buttons go two by two beside the pick), so
// that the readout stays narrow enough for a small screen in any font.
QGridLayout* TPoolWinPick::MakeQuestion() {
  auto* ask = new QGridLayout();
  PoolSize = new QSpinBox(this);
  PoolSize->setObjectName(QStringLiteral("PoolSize"));
  PoolSize->setAccessibleName(QStringLiteral("Entries in the pool, ours included"));
  PoolSize->setRange(kSmallestPool, kLargestPool);
  PoolSize->setValue(kDefaultPoolSize);
  PoolSize->setGroupSeparatorShown(true);
  // A number typed is taken when it is complete (Enter, or the focus leaves).
  PoolSize->setKeyboardTracking(false);
  Field = new QComboBox(this);
  Field->setObjectName(QStringLiteral("PoolField"));
  Field->setAccessibleName(QStringLiteral("How the others in the pool pick"));
  for (const auto& field : kFields) Field->addItem(QString::fromUtf8(field.Text));
  // As wide as the choice shown: a shares file's name, cut short when long.
  Field->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  ask->addWidget(new QLabel(QStringLiteral("Best bracket to win a pool of"), this), 0, 0);
  ask->addWidget(PoolSize, 0, 1);
  ask->addWidget(new QLabel(QStringLiteral("where the others pick"), this), 1, 0);
  ask->addWidget(Field, 1, 1);
  ask->setColumnStretch(2, 1);
  return ask;
}

// What the work's end says, and its Start again.
void TPoolWinPick::FollowWork() {
  Work->Cancelled = [this] {
    Choice.Forget();
    ShowWithoutBracket(QStringLiteral("Best bracket to win a pool: not searched for, cancelled."));
  };
  Work->StartAgain = [this] {
    Choice.Forget();
    if (Model) Follow(*Model);
  };
  Work->Failed = [this](const QString& why) {
    ShowWithoutBracket(QStringLiteral("Best bracket to win a pool: none, as %1").arg(why));
  };
}

void TPoolWinPick::Follow(const TReadout& readout) {
  Model = &readout;
  if (!readout.Playable()) {
    ShowNone();
    return;
  }
  // A closed readout works nothing out; it follows again when shown.
  if (!window()->isVisible()) return;
  ReserveRoom();  // the names may have changed
  FollowSharesFor(readout.Lineup());
  Choice.SetPoolSize(PoolSize->value());
  const std::optional<TPoolWinChoice::TRequest> request =
      Choice.Follow(readout.Question(), readout.Exact(), readout.Results());
  if (request)
    Start(*request);
  else
    ShowFound();  // the names may have changed
}

// A shares file is read for the names of the lineup shown: one kept with the
// folder once a lineup comes, one read for other teams again for these. One
// that these teams cannot take leaves the others picking favourites, says
// why, and stays wanted (and kept) for the teams it fits.
void TPoolWinPick::FollowSharesFor(const TLineup& lineup) {
  QString wanted = KeptShares;
  if (wanted.isEmpty() && !Choice.SharesFit(lineup)) wanted = QString::fromStdString(Choice.SharesFile());
  if (wanted.isEmpty()) return;
  const std::string failure = TakeShares(wanted, lineup);
  SharesTrouble = failure.empty() ? QString()
                                  : QStringLiteral("The others pick favourites: the shares file does not fit these "
                                                   "teams (%1).")
                                        .arg(QString::fromStdString(failure));
  KeptShares = failure.empty() ? QString() : wanted;
  if (!failure.empty()) Choice.SetField(TFieldKind::Favourites);
  FieldIndex = failure.empty() ? kSharesChoice : 0;
  Field->setCurrentIndex(FieldIndex);
}

// The text keeps room for the longest it shows, so that the buttons around
// never move as a search starts or ends: only a new width changes it.
void TPoolWinPick::ReserveRoom() {
  static_cast<TRoomyLabel*>(PickText)->KeepRoomFor(LongestText(Model ? Model->Lineup() : TLineup{}));
}

void TPoolWinPick::ShowNone() {
  Work->Drop();
  Choice.Forget();
  ShowWithoutBracket(QStringLiteral("Best bracket to win a pool: none."));
}

void TPoolWinPick::StopWork() { Work->CloseDown(); }

void TPoolWinPick::Start(const TPoolWinChoice::TRequest& request) {
  ShowWithoutBracket(QStringLiteral("Best bracket to win a pool of %1: searching…")
                         .arg(QString::fromStdString(GroupedNumber(static_cast<std::uint64_t>(request.PoolSize)))));
  Work->Start([this, request](const std::atomic<bool>& stop, const TBackgroundWork::TProgress& progress) {
    TPoolWinResult result = TPoolWinChoice::Work(request, stop, progress);
    return std::function<void()>([this, id = request.Id, result = std::move(result)]() mutable {
      if (Choice.Take(id, std::move(result))) ShowFound();
    });
  });
}

void TPoolWinPick::ShowFound() {
  const std::optional<TPoolWinResult>& found = Choice.Result();
  if (!found || !Choice.Request() || !Model || found->Entries.empty()) return;
  QString text = BracketText(Model->Lineup(), Choice.Request()->PoolSize, found->Entries.front()) +
                 QLatin1Char('\n') + QString::fromStdString(Choice.Figures());
  if (!SharesTrouble.isEmpty()) text += QLatin1Char('\n') + SharesTrouble;
  SetLabelText(PickText, text);
  for (QPushButton* button : {ShowPick, SaveEntry, PrintPick, SaveBracketPick}) button->setEnabled(true);
}

void TPoolWinPick::ShowWithoutBracket(const QString& text) {
  SetLabelText(PickText, text);
  for (QPushButton* button : {ShowPick, SaveEntry, PrintPick, SaveBracketPick}) button->setEnabled(false);
}

void TPoolWinPick::ShowPickClick() {
  const std::optional<TPoolWinResult>& found = Choice.Result();
  if (found && !found->Entries.empty()) ShowInMainWindow(found->Entries.front());
}

// A pool's entry is the bracket as a results file of all 63 games, kept by
// default with the pool's other entries, as the other picks' are.
void TPoolWinPick::SaveEntryClick() {
  const std::optional<TPoolWinResult>& found = Choice.Result();
  if (!found || !Model || found->Entries.empty()) return;
  const QString entries = QString::fromUtf8(kEntriesFolderName);
  const QDir folder = QDir::current().mkpath(entries) ? QDir(QDir::current().filePath(entries)) : QDir::current();
  const QString fileName = AskSaveFileName(this, QStringLiteral("Save as entry"),
                                           folder.filePath(QStringLiteral("win.csv")),
                                           {QStringLiteral("Pool entry (*.csv)")});
  if (fileName.isEmpty()) return;
  // Names reach the file layer as UTF-8 on every system.
  try {
    SaveResultsFile(Model->Lineup(), fileName.toStdString(), ResultsOfPicks(found->Entries.front()));
  } catch (const EInOutError& e) {
    ReportError(this, QStringLiteral("Could not save the entry to %1: %2")
                          .arg(fileName, QString::fromStdString(VisibleText(e.Reason))));
    return;
  }
  if (SavedEntry) SavedEntry(fileName);
}

std::optional<TSheetRequest> TPoolWinPick::Sheet(const TReadout& readout, const std::string& lineupName) const {
  const std::optional<TPoolWinResult>& found = Choice.Result();
  if (!found || !Choice.Request() || found->Entries.empty() || !readout.Playable()) return std::nullopt;
  const TBracketPicks& picks = found->Entries.front();
  TSheetRequest request;
  request.Kind = TSheetKind::PoolWin;
  request.LineupName = lineupName;
  request.Lineup = readout.Lineup();
  request.PoolSize = Choice.Request()->PoolSize;
  request.Picks = ResultsOfPicks(picks);
  request.Results = readout.Results();
  request.Chance = picks.Probability;
  request.ExpectedPoints = picks.ExpectedPoints;
  request.WinChance = PoolWinFigureText(*found);
  return request;
}

void TPoolWinPick::PoolSizeChange() {
  Choice.SetPoolSize(PoolSize->value());
  KeepSettings();
  if (Model) Follow(*Model);
}

void TPoolWinPick::FieldChoice(int index) {
  if (kFields[index].Kind != TFieldKind::Shares) {
    Choice.SetField(kFields[index].Kind);
    KeptShares.clear();
    SharesTrouble.clear();
    Field->setItemText(kSharesChoice, QString::fromUtf8(kFields[kSharesChoice].Text));
  } else {
    const QString fileName =
        AskOpenFileName(this, QStringLiteral("How the pool picks (shares)"), QDir::current().path(),
                        {QStringLiteral("Shares (*.csv)"), QStringLiteral("All files (*)")});
    const std::string failure =
        fileName.isEmpty() ? std::string() : TakeShares(fileName, Model ? Model->Lineup() : TLineup{});
    if (fileName.isEmpty() || !failure.empty()) {
      Field->setCurrentIndex(FieldIndex);
      if (!failure.empty()) ReportError(this, QStringLiteral("Could not read the shares: %1").arg(QString::fromStdString(failure)));
      return;
    }
    KeptShares.clear();
    SharesTrouble.clear();
  }
  FieldIndex = index;
  KeepSettings();
  if (Model) Follow(*Model);
}

// The field of shares file `fileName`; "" or why it cannot be read.
std::string TPoolWinPick::TakeShares(const QString& fileName, const TLineup& lineup) {
  // Names reach the file layer as UTF-8 on every system.
  if (std::string failure = Choice.TakeShares(fileName.toStdString(), lineup); !failure.empty()) return failure;
  const QFontMetrics metrics = Field->fontMetrics();
  const QString name = metrics.elidedText(QFileInfo(fileName).fileName(), Qt::ElideMiddle,
                                          metrics.horizontalAdvance(QString(kLongestShownName, QLatin1Char('x'))));
  Field->setItemText(kSharesChoice, QStringLiteral("as %1 says").arg(name));
  Field->setItemData(kSharesChoice, fileName, Qt::ToolTipRole);
  return "";
}

// The pool's size and field are kept with the tournament folder, a shares
// file by its name from the folder. A folder that cannot keep them costs
// nothing but their being asked again.
void TPoolWinPick::KeepSettings() const {
  // Names reach the file layer as UTF-8 on every system.
  const std::string file = QDir::current().filePath(QString::fromUtf8(kPoolSettingsFileName)).toStdString();
  const bool wanted = !KeptShares.isEmpty();
  const QString shares =
      QDir::current().relativeFilePath(wanted ? KeptShares : QString::fromStdString(Choice.SharesFile()));
  try {
    Choice.Keep(file, shares.toStdString(), wanted);
  } catch (const EInOutError&) {
  }
}

// A shares file kept is taken once a lineup comes; one that cannot be read
// any more leaves the field at favourites.
void TPoolWinPick::TakeSettings() {
  const std::optional<TPoolWinChoice::TKept> kept = TPoolWinChoice::ReadKept(
      QDir::current().filePath(QString::fromUtf8(kPoolSettingsFileName)).toStdString());
  if (!kept) return;
  PoolSize->setValue(kept->PoolSize);
  for (int index = 0; index < static_cast<int>(std::size(kFields)); ++index) {
    if (kFields[index].Kind != kept->Field) continue;
    if (kept->Field == TFieldKind::Shares)
      KeptShares = QDir::current().filePath(QString::fromStdString(kept->SharesFile));
    else
      Choice.SetField(kept->Field);
    FieldIndex = index;
    Field->setCurrentIndex(index);
  }
}
