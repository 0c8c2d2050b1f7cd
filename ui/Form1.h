// The main window: four region pages of team rows and result fields, the
// "Final Four" area, six buttons and the timer that stirs the random source.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "engine/Picks.h"
#include "engine/Tables.h"
#include "engine/Tournament.h"
#include "ui/Dialogs.h"
#include "ui/Vcl.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class TReadoutWindow;

// True while the "Save" in progress has met no invalid number field.
extern bool EntryValid;

// When the controls of the three region pages hidden behind "South" are made:
// with the window (for tests and benchmarks that use them at once), or once
// the window has shown itself, so that the program opens sooner; in that case
// the first click, page change or bracket shown makes them, should that come
// first.
enum class TPageCreation { AllAtOnce, HiddenPagesAfterShow };

class TForm1 : public QWidget {
 public:
  explicit TForm1(TPageCreation creation = TPageCreation::AllAtOnce);
  ~TForm1() override;

  // Makes the controls of the hidden region pages, if they are not made yet,
  // as the window would have made them; the focus order is then the whole one.
  void CreateHiddenPages();
  bool HiddenPagesCreated() const { return PagesFilled[3]; }  // made in order, "Mid West" last

  // Event handlers.
  void Timer1Timer(QObject* Sender);
  void Button1Click(QObject* Sender);  // "Save"
  void Button3Click(QObject* Sender);  // "Load Lineup"
  void Button2Click(QObject* Sender);  // "Run"
  void Button4Click(QObject* Sender);  // no caption: the readout
  void Button5Click(QObject* Sender);  // "Save text data"
  void Button6Click(QObject* Sender);  // "Load From Text"

  // Reads one team row into CurrentTeam, testing its numbers while
  // EntryValid holds and marking the first invalid one silver.
  void ReadTeamRow(TEdit& NameEdit, TEdit& RankEdit, TEdit& WinsEdit, TEdit& LossEdit);
  // Shows CurrentTeam in one team row.
  void ShowTeamRow(TEdit& NameEdit, TEdit& RankEdit, TEdit& WinsEdit, TEdit& LossEdit);
  // Shows Teams[1..64] in their rows.
  void ShowLineup();
  // Shows a result record's name in its field, unless its Rank is 0.
  void ShowResultName(const TTeam& Record, TEdit& ResultField);

  // Runs a handler; an error it raises ends it and is reported: the
  // program's own errors with their text, any other as an internal error.
  void Guarded(const std::function<void()>& handler);

  void RunSouthRegion();
  void RunEastRegion();
  void RunWestRegion();
  void RunMidWestRegion();

  // Fills the result tables and fields with a whole bracket, as a "Run" that
  // picked those winners would, without a draw.
  void ShowBracket(const TBracketPicks& picks);

 private:
  struct TRowEdits {
    TEdit *Name, *Rank, *Wins, *Loss;
  };

  void CreateRegionPage(int r);
  void FillRegionPage(int r);
  void CreateWindowControls();
  void SetTabOrder();
  TEdit* MakeEdit(QWidget* parent, const char* name, int x, int y, int width);
  QPushButton* MakeButton(const char* name, const char* caption, int x, int y, int width);
  QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, int x, int y);
  // Gives each result field of one round of a region an accessible name.
  void NameResultFields(const QString& round, TEdit* const* fields, int games);
  // Works the readout out anew after Teams may have changed, if it was opened.
  void RefreshReadout();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheets[4] = {};
  bool PagesFilled[4] = {};
  bool HiddenPagesScheduled = false;  // true once the first paint has asked for them
  TRowEdits Rows[64] = {};  // by team slot - 1
  TEdit* RoundOf32Fields[32] = {};
  TEdit* RoundOf16Fields[16] = {};
  TEdit* RoundOf8Fields[8] = {};
  TEdit* RoundOf4Fields[4] = {};
  TEdit *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr,
              *Button5 = nullptr, *Button6 = nullptr;
  QTimer* Timer1 = nullptr;
  TBracketFields Fields{};
  // A window of its own, not a child of this one, so either can be in front;
  // made by the first click of Button4.
  std::unique_ptr<TReadoutWindow> Readout;
  QString LineupName = QStringLiteral("no lineup saved or loaded yet");  // where Teams came from
  // Where the last Save stopped, for the readout: the field, its range and
  // what it held; "" after a Save or load that went through.
  QString RefusedNumber, RefusedSave;
};
