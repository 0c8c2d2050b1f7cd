#include "ui/Form1.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <string>
#include <vector>

#include "engine/Errors.h"
#include "engine/NumberParse.h"
#include "engine/RandomSource.h"
#include "engine/Strength.h"
#include "engine/Tables.h"
#include "files/BracketText.h"
#include "files/CodePage.h"
#include "files/Roster.h"
#include "ui/CodePage.h"
#include "ui/ControlNames.h"
#include "ui/ReadoutWindow.h"
#include "words/Words.h"

bool EntryValid = false;

namespace {

QString Caption(const char* text) { return QString::fromLatin1(text); }

// A record's strength number as the captionless button shows it, with three
// decimals. Raises EMathError for a record that has none.
QString StrengthNumberText(const TTeam& team) {
  return QString::fromStdString(StrengthText(WinProbability(team.Rank, team.Wins, team.Losses)));
}

// While the window's controls are made, the application's font is the
// window's (as the window resolves it against the system's font). An edit
// lays its empty text out in the application's font as it is made, before it
// takes the window's; the system's face would otherwise be loaded for that
// alone. Controls made meanwhile take the window's font either way, and
// nothing else is made meanwhile. (Set once, the application's font is no
// longer replaced by Qt when the desktop's font changes: see changeEvent.)
class TWindowFontWhileMade {
 public:
  TWindowFontWhileMade() : SystemFont(QGuiApplication::font()) {
    QGuiApplication::setFont(WindowFont().resolve(SystemFont));
  }
  ~TWindowFontWhileMade() { QGuiApplication::setFont(SystemFont); }
  TWindowFontWhileMade(const TWindowFontWhileMade&) = delete;
  TWindowFontWhileMade& operator=(const TWindowFontWhileMade&) = delete;

 private:
  const QFont SystemFont;
};

QFont BoldFont() {
  QFont font = WindowFont();
  font.setBold(true);
  return font;
}

// Geometry of a region page, in pixels within the tab sheet.
constexpr int kRowTop = 24, kRowPitch = 24, kEditHeight = 21;
constexpr int kNameX = 8, kNameWidth = 81, kRankX = 96, kWinsX = 128, kLossX = 160, kNumberWidth = 25;
constexpr int kColumnLabelX[4][4] = {{8, 96, 128, 160}, {8, 96, 128, 160}, {8, 96, 128, 160}, {8, 88, 120, 152}};
constexpr const char* kColumnCaptions[4] = {"Name", "Rank", "Wins", "Loss"};

}  // namespace

TForm1::TForm1(TPageCreation creation) {
  const TWindowFontWhileMade windowFont;
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(Caption("Zalfery' 2014 Oxvelde Tallyforge"));
  setFont(WindowFont());
  QPalette p = palette();
  p.setColor(QPalette::Window, ToQColor(clBtnFace));
  setPalette(p);
  setAutoFillBackground(true);
  move(81, 95);
  resize(643, 455);  // the client area under an ordinary frame of 659 by 493

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setGeometry(8, 8, 393, 441);
  for (int r = 0; r < kRegionCount; ++r) CreateRegionPage(r);
  PageControl1->setCurrentIndex(0);
  FillRegionPage(0);
  if (creation == TPageCreation::AllAtOnce)
    for (int r = 1; r < kRegionCount; ++r) FillRegionPage(r);
  CreateWindowControls();
  SetTabOrder();
  // A hidden page is made before it shows.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { CreateHiddenPages(); });

  Fields.Semifinal1 = Edit7;
  Fields.Semifinal2 = Edit8;
  Fields.Final = Edit9;

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(553);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
  Timer1->start();
}

TForm1::~TForm1() = default;

void TForm1::CreateHiddenPages() {
  if (HiddenPagesCreated()) return;
  const TWindowFontWhileMade windowFont;
  for (int r = 1; r < kRegionCount; ++r) FillRegionPage(r);
  SetTabOrder();
}

// Once the window has drawn itself for the first time, the loop makes the
// hidden pages, before any click of the user can need them.
void TForm1::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (HiddenPagesScheduled || HiddenPagesCreated()) return;
  HiddenPagesScheduled = true;
  QTimer::singleShot(0, this, [this] { CreateHiddenPages(); });
}

// Qt gives an application whose font was never set the desktop's new font on
// a theme change; this one's was set while the window was made, so the
// window does it, for what opens later (the readout, the dialogs).
void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ThemeChange)
    QGuiApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

TEdit* TForm1::MakeEdit(QWidget* parent, const char* name, int x, int y, int width) {
  auto* edit = new TEdit(parent, name);
  edit->setGeometry(x, y, width, kEditHeight);
  return edit;
}

QPushButton* TForm1::MakeButton(const char* name, const char* caption, int x, int y, int width) {
  auto* button = new QPushButton(Caption(caption), this);
  button->setObjectName(Caption(name));
  button->setAutoDefault(true);  // Enter presses the button that has the focus, as on Windows
  button->setGeometry(x, y, width, 25);
  return button;
}

QLabel* TForm1::MakeLabel(QWidget* parent, const char* name, const char* caption, int x, int y) {
  auto* label = new QLabel(Caption(caption), parent);
  label->setObjectName(Caption(name));
  label->move(x, y);
  label->adjustSize();
  return label;
}

void TForm1::CreateRegionPage(int r) {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("TabSheet%1").arg(r + 1));
  TabSheets[r] = page;
  PageControl1->addTab(page, Caption(kRegionNames[r]));
}

// The labels, team rows and result fields of one region page.
void TForm1::FillRegionPage(int r) {
  if (PagesFilled[r]) return;
  PagesFilled[r] = true;
  QWidget* page = TabSheets[r];
  for (int c = 0; c < 4; ++c) MakeLabel(page, kColumnLabels[r][c], kColumnCaptions[c], kColumnLabelX[r][c], 8);

  for (int i = 0; i < kRowsPerRegion; ++i) {
    const int slot = kRowsPerRegion * r + i;
    const TTeamRowNames& names = kTeamRows[slot];
    const int y = kRowTop + kRowPitch * i;
    TRowEdits& row = Rows[slot];
    row.Name = MakeEdit(page, names.Name, kNameX, y, kNameWidth);
    row.Rank = MakeEdit(page, names.Rank, kRankX, y, kNumberWidth);
    row.Wins = MakeEdit(page, names.Wins, kWinsX, y, kNumberWidth);
    row.Loss = MakeEdit(page, names.Loss, kLossX, y, kNumberWidth);
    row.Name->setReadOnly(r == 0);  // "South" names come only from the lineup files
    const QString rowName = QStringLiteral("%1, row %2, ").arg(Caption(kRegionNames[r])).arg(i + 1);
    TEdit* const edits[4] = {row.Name, row.Rank, row.Wins, row.Loss};
    for (int c = 0; c < 4; ++c) edits[c]->setAccessibleName(rowName + Caption(kColumnCaptions[c]));
  }
  for (int k = 0; k < 8; ++k)
    RoundOf32Fields[8 * r + k] = MakeEdit(page, kRoundOf32Fields[8 * r + k], 192, 40 + 48 * k, 65);
  for (int k = 0; k < 4; ++k)
    RoundOf16Fields[4 * r + k] = MakeEdit(page, kRoundOf16Fields[4 * r + k], 264, 64 + 96 * k, 65);
  for (int k = 0; k < 2; ++k)
    RoundOf8Fields[2 * r + k] = MakeEdit(page, kRoundOf8Fields[2 * r + k], 304, 112 + 192 * k, 73);
  NameResultFields(Caption(kRegionNames[r]) + QStringLiteral(", first round"), &RoundOf32Fields[8 * r], 8);
  NameResultFields(Caption(kRegionNames[r]) + QStringLiteral(", second round"), &RoundOf16Fields[4 * r], 4);
  NameResultFields(Caption(kRegionNames[r]) + QStringLiteral(", third round"), &RoundOf8Fields[2 * r], 2);

  TRegionFields& region = Fields.Regions[r];
  for (int g = 0; g < 8; ++g) region.FirstRound[g] = RoundOf32Fields[8 * r + g];
  for (int g = 0; g < 4; ++g) region.SecondRound[g] = RoundOf16Fields[4 * r + g];
  for (int g = 0; g < 2; ++g) region.ThirdRound[g] = RoundOf8Fields[2 * r + g];
  // A page already on screen shows controls made after it only when told to.
  if (page->isVisible())
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->show();
}

void TForm1::NameResultFields(const QString& round, TEdit* const* fields, int games) {
  for (int g = 0; g < games; ++g)
    fields[g]->setAccessibleName(QStringLiteral("%1, winner of game %2").arg(round).arg(g + 1));
}

void TForm1::CreateWindowControls() {
  MakeLabel(this, "Label1", "Final Four", 416, 72);
  const int championY[4] = {104, 168, 232, 296};
  for (int r = 0; r < 4; ++r) {
    RoundOf4Fields[r] = MakeEdit(this, kRoundOf4Fields[r], 408, championY[r], 81);
    Fields.Regions[r].RegionalFinal = RoundOf4Fields[r];
  }
  Edit7 = MakeEdit(this, "Edit7", 488, 136, 89);
  Edit8 = MakeEdit(this, "Edit8", 488, 264, 89);
  MakeLabel(this, "Label2", "Champions", 568, 176);
  Edit9 = MakeEdit(this, "Edit9", 568, 200, 81);
  for (int r = 0; r < 4; ++r)
    RoundOf4Fields[r]->setAccessibleName(Caption(kRegionNames[r]) + QStringLiteral(", regional champion"));
  Edit7->setAccessibleName(QStringLiteral("Finalist, winner of semifinal 1 (South against East)"));
  Edit8->setAccessibleName(QStringLiteral("Finalist, winner of semifinal 2 (West against Mid West)"));
  Edit9->setAccessibleName(QStringLiteral("Champion, winner of the final"));
  Edit7->setFont(BoldFont());
  Edit8->setFont(BoldFont());
  Edit9->setFont(BoldFont());
  QPalette red = Edit9->palette();
  red.setColor(QPalette::Text, ToQColor(clRed));
  Edit9->setPalette(red);

  Button3 = MakeButton("Button3", "Load Lineup", 488, 40, 75);
  Button6 = MakeButton("Button6", "Load From Text", 512, 88, 81);
  Button2 = MakeButton("Button2", "Run", 496, 336, 75);
  Button5 = MakeButton("Button5", "Save text data", 496, 376, 75);
  Button1 = MakeButton("Button1", "Save", 416, 424, 75);
  Button4 = MakeButton("Button4", "", 504, 416, 75);
  Button4->setAccessibleName(
      QStringLiteral("Open the readout: strength numbers of slots 1 and 15, chances, pool picks"));
  Button4->setToolTip(QStringLiteral("Opens the readout: the strength numbers of slots 1 and 15, every team's "
                                     "chances to reach each round, the results so far, three brackets for a pool "
                                     "and the pool's standings"));
  Button2->setFont(BoldFont());

  // The readout follows Teams: it is worked out anew after every handler that
  // can change Teams, also when that handler ended in an error part-way.
  const struct {
    QPushButton* Button;
    void (TForm1::*Handler)(QObject*);
    bool ChangesTeams;
  } clicks[] = {{Button1, &TForm1::Button1Click, true},  {Button2, &TForm1::Button2Click, false},
                {Button3, &TForm1::Button3Click, true},  {Button4, &TForm1::Button4Click, false},
                {Button5, &TForm1::Button5Click, false}, {Button6, &TForm1::Button6Click, true}};
  for (const auto& click : clicks) {
    connect(click.Button, &QPushButton::clicked, this, [this, click] {
      CreateHiddenPages();
      Guarded([&] { (this->*click.Handler)(click.Button); });
      if (click.ChangesTeams) RefreshReadout();
    });
  }
}

// The focus order: the page control, then the controls of each page as that
// page orders them (a hidden page's controls are skipped), then the window's.
void TForm1::SetTabOrder() {
  std::vector<QWidget*> chain{PageControl1};
  for (int r = 0; r < kRegionCount; ++r) {
    if (!PagesFilled[r]) continue;  // hidden until made
    const TRowEdits* rows = &Rows[kRowsPerRegion * r];
    TEdit* const* col1 = &RoundOf32Fields[8 * r];
    TEdit* const* col2 = &RoundOf16Fields[4 * r];
    TEdit* const* col3 = &RoundOf8Fields[2 * r];
    // "South" lists its last row and its last first- and second-column fields at the end.
    const bool south = r == 0;
    const int rows1 = south ? 15 : 16, first = south ? 7 : 8, second = south ? 3 : 4;
    for (int i = 0; i < rows1; ++i) chain.push_back(rows[i].Name);
    for (int i = 0; i < rows1; ++i) chain.insert(chain.end(), {rows[i].Rank, rows[i].Wins, rows[i].Loss});
    chain.insert(chain.end(), col1, col1 + first);
    chain.insert(chain.end(), col2, col2 + second);
    chain.insert(chain.end(), col3, col3 + 2);
    if (south) chain.insert(chain.end(), {rows[15].Name, rows[15].Rank, rows[15].Wins, rows[15].Loss, col1[7], col2[3]});
  }
  chain.insert(chain.end(), {Edit7, Edit8, Edit9, Button2, Button3, Button1, RoundOf4Fields[0],
                             RoundOf4Fields[1], RoundOf4Fields[2], RoundOf4Fields[3], Button5,
                             Button4, Button6});
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TForm1::Guarded(const std::function<void()>& handler) { RunGuarded(this, handler); }

void TForm1::Timer1Timer(QObject*) { StirRandom(); }

// ---- "Save" ------------------------------------------------------------------

void TForm1::ReadTeamRow(TEdit& NameEdit, TEdit& RankEdit, TEdit& WinsEdit, TEdit& LossEdit) {
  ClearCurrentTeam();
  CurrentTeam.Name.Assign(NameEdit.Text());
  if (!EntryValid) return;
  const struct {
    TEdit& edit;
    std::int32_t& value;
    std::int32_t lowest, highest;
    const char* caption;
  } numbers[] = {{RankEdit, CurrentTeam.Rank, 1, 16, kColumnCaptions[1]},
                 {WinsEdit, CurrentTeam.Wins, 1, 39, kColumnCaptions[2]},
                 {LossEdit, CurrentTeam.Losses, 0, 39, kColumnCaptions[3]}};
  for (const auto& n : numbers) {
    n.edit.SetColor(clWindow);
    ParseBoundedInt(n.edit.Text(), n.value, n.lowest, n.highest, EntryValid);
    if (!EntryValid) {
      n.edit.SetColor(clSilver);
      const QString typed = QString::fromStdString(VisibleName(n.edit.Text()));
      RefusedNumber = QStringLiteral("%1 takes a number from %2 to %3, %4")
                          .arg(Caption(n.caption))
                          .arg(n.lowest)
                          .arg(n.highest)
                          .arg(typed.isEmpty() ? QStringLiteral("and is empty") : QStringLiteral("not \"%1\"").arg(typed));
      return;
    }
  }
}

void TForm1::Button1Click(QObject*) {
  EntryValid = true;
  RefusedSave.clear();
  int refusedSlot = 0;
  for (int n = 1; n <= kTeamCount; ++n) {
    const TRowEdits& row = Rows[n - 1];
    const bool wasValid = EntryValid;
    ReadTeamRow(*row.Name, *row.Rank, *row.Wins, *row.Loss);
    if (wasValid && !EntryValid) refusedSlot = n;
    Teams[n] = CurrentTeam;
  }
  LineupName = QStringLiteral("the lineup as typed, not saved");
  if (!EntryValid) {
    // This window stays silent; the readout tells where the Save stopped.
    const std::string name = VisibleName(Teams[refusedSlot].Name.View());
    RefusedSave = QStringLiteral("The last Save stopped at %1, row %2 (%3): %4; roster.dat was not written.")
                      .arg(Caption(kRegionNames[(refusedSlot - 1) / kRowsPerRegion]))
                      .arg((refusedSlot - 1) % kRowsPerRegion + 1)
                      .arg(name.empty() ? QStringLiteral("no name") : QString::fromStdString(name), RefusedNumber);
    return;
  }
  SaveLineup();
  LineupName = QStringLiteral("roster.dat");
}

// ---- "Run" -------------------------------------------------------------------

void TForm1::RunSouthRegion() { PlayRegion(0, Fields.Regions[0]); }
void TForm1::RunEastRegion() { PlayRegion(1, Fields.Regions[1]); }
void TForm1::RunWestRegion() { PlayRegion(2, Fields.Regions[2]); }
void TForm1::RunMidWestRegion() { PlayRegion(3, Fields.Regions[3]); }

void TForm1::Button2Click(QObject*) {
  ClearResults();
  RunSouthRegion();
  RunEastRegion();
  RunWestRegion();
  RunMidWestRegion();
  PlayFinalGames(Fields);
}

// The run's own walk of the bracket, with each game won by its pick.
void TForm1::ShowBracket(const TBracketPicks& picks) {
  CreateHiddenPages();
  PlayTournament(Fields, PickedGames(picks));
}

// ---- Displays and the lineup files ------------------------------------------

void TForm1::ShowTeamRow(TEdit& NameEdit, TEdit& RankEdit, TEdit& WinsEdit, TEdit& LossEdit) {
  NameEdit.SetText(CurrentTeam.Name.View());
  RankEdit.SetText(std::to_string(CurrentTeam.Rank));
  WinsEdit.SetText(std::to_string(CurrentTeam.Wins));
  LossEdit.SetText(std::to_string(CurrentTeam.Losses));
}

void TForm1::ShowLineup() {
  for (int n = 1; n <= kTeamCount; ++n) {
    CurrentTeam = Teams[n];
    const TRowEdits& row = Rows[n - 1];
    ShowTeamRow(*row.Name, *row.Rank, *row.Wins, *row.Loss);
  }
}

void TForm1::ShowResultName(const TTeam& Record, TEdit& ResultField) {
  CurrentTeam = Record;
  if (CurrentTeam.Rank != 0) ResultField.SetText(CurrentTeam.Name.View());
}

void TForm1::Button3Click(QObject*) {
  bool loaded = false;
  LoadLineup(loaded);
  if (!loaded) return;
  RefusedSave.clear();
  LineupName = QStringLiteral("roster.dat");
  ShowLineup();
}

void TForm1::Button6Click(QObject*) {
  bool loaded = false;
  LoadBracketText(loaded);
  if (!loaded) return;
  RefusedSave.clear();
  LineupName = QStringLiteral("brackets.txt");
  ShowLineup();
  for (int k = 1; k <= 32; ++k) ShowResultName(RoundOf32[k], *RoundOf32Fields[k - 1]);
  for (int k = 1; k <= 16; ++k) ShowResultName(RoundOf16[k], *RoundOf16Fields[k - 1]);
}

void TForm1::Button5Click(QObject*) { SaveTextData(); }

// ---- The captionless button ---------------------------------------------------

// Works out the strength numbers of slots 1 and 15 as texts with three
// decimals and shows them in the readout window, which it opens or brings
// forward, with the lineup's chances and pool picks. This window stays as it
// is; of the tables only TeamA and TeamB change, and no draw is made.
void TForm1::Button4Click(QObject*) {
  TeamA = Teams[1];
  TeamB = Teams[15];
  const QString a = StrengthNumberText(TeamA);
  const QString b = StrengthNumberText(TeamB);
  if (!Readout)
    Readout = std::make_unique<TReadoutWindow>(this, [this](const TBracketPicks& picks) { ShowBracket(picks); });
  Readout->ShowLineup(LineupName, LineupOf(Teams), a, b, RefusedSave);
  Readout->ShowBesideMainWindow();
}

void TForm1::RefreshReadout() {
  if (!Readout) return;
  // A loaded record of slot 1 or 15 may have no strength number; unlike the
  // click, the readout then says so in its place.
  const auto shown = [](const TTeam& team) {
    try {
      return StrengthNumberText(team);
    } catch (const EMathError& e) {
      return QStringLiteral("none (%1)").arg(QString::fromLatin1(e.what()));
    }
  };
  Guarded([&] { Readout->ShowLineup(LineupName, LineupOf(Teams), shown(Teams[1]), shown(Teams[15]), RefusedSave); });
}
