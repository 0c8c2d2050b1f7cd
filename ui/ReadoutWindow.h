// The readout that the captionless button opens: a window of its own beside
// the main one with the strength numbers of slots 1 and 15, every team's exact
// chance to reach each round, the two brackets to hand in to a pool, and the
// chances as a picture or as text for a spreadsheet; all of it given the
// results of the real tournament so far, which are chosen game by game or
// loaded from a results file, and which never touch the main window's tables
// or files. What it shows is the model of ui/Readout.h; its pages
// (ui/ReadoutPages.h) draw it, and this window holds them and the handlers.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "chart/BracketSheet.h"
#include "engine/Picks.h"
#include "engine/Results.h"
#include "ui/Placement.h"
#include "ui/Readout.h"

class QCloseEvent;
class QComboBox;
class QEvent;
class QKeyEvent;
class QShowEvent;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TChancesPage;
class TPicksPanel;
class TPoolPage;
class TPoolWinPick;
class TResultsPage;

// Shows a bracket in the main window, as a run with those winners would.
using TFillMainWindow = std::function<void(const TBracketPicks& picks)>;

class TReadoutWindow : public QWidget {
 public:
  // A top-level window with no parent, placed by the main window.
  TReadoutWindow(QWidget* mainWindow, TFillMainWindow fillMainWindow);

  // Works everything out anew for `lineup`, which `lineupName` names, and
  // shows the strength numbers of slots 1 and 15 as the main window wrote
  // them. A record that cannot be played is shown, with its slot and team and
  // why, instead of the chances and picks; so is what to do when no row holds
  // a number yet; rows without numbers are counted in a warning.
  // `refusedSave`, when not empty, says where the last Save stopped. The
  // results so far stay while the lineup holds the same teams in the same
  // slots, whatever their numbers; other teams set them aside, and the
  // readout says so (Undo brings them back).
  void ShowLineup(const QString& lineupName, const TLineup& lineup, const QString& slot1Strength,
                  const QString& slot15Strength,
                  const QString& refusedSave = QString());
  // Shows the window: beside the main window when it was not open, then in
  // front of it.
  void ShowBesideMainWindow();
  // The size the readout asks for (frame left out): the whole bracket and
  // every chance column in view.
  QSize DefaultSize() const;

  // Event handlers.
  void ShowPickClick(int pick);  // 0 the most likely bracket, 1 the best for a pool
  void SaveEntryClick(int pick);
  // A pick (its number), the results so far (kResultsBracket) or the entry
  // chosen on the Pool page (kEntryBracket) as a bracket on paper.
  void PrintBracketClick(int bracket);
  void SaveBracketClick(int bracket);
  void SavePictureClick();
  void CopyClick();
  // A winner chosen for game `game` (from 1) of `round` (0-5), or "not played"
  // (slot 0). Later results that no longer fit are cleared, and said so.
  void ResultChoiceChange(int round, int game, int slot);
  void LoadResultsClick();
  void SaveResultsClick();
  void ClearResultsClick();
  void UndoClick();  // the last change of the results taken back (also Ctrl+Z)
  // Where the chances come from, as the choice above the pages lists it:
  // the lineup's numbers, forecast.csv of the folder, or a file chosen then
  // (copied into the folder as forecast.csv, so that it stays chosen).
  void ChancesFromChange(int index);

  const TResults& ResultsSoFar() const { return Model.Results(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // Escape closes the readout
  void changeEvent(QEvent* event) override;       // the folder read again on coming back
  void closeEvent(QCloseEvent* event) override;   // the work off the window's thread stops
  void showEvent(QShowEvent* event) override;     // and starts again, when needed

 private:
  void CreateLineupPart(QVBoxLayout* layout);
  void CreatePages(QVBoxLayout* layout);
  void CreateButtonRow(QVBoxLayout* layout);
  void ConnectHandlers();
  // A bracket of the readout on paper: a pick's number, kResultsBracket,
  // kPoolWinBracket or kEntryBracket; none while it has no bracket.
  std::optional<TSheetRequest> SheetOf(int bracket) const;
  void ShowWarnings(const QString& refusedSave);
  // Everything as the model has it now, whatever its state.
  void ShowModel();
  void ShowForecastNote();
  bool TakeForecastFile(const QString& fileName);
  // The summary, chances, picks and choices as the model has them now.
  void FollowModel();
  void ShowNoChances(const QString& why);
  bool MayChangeResults();
  int WidthAround(int page) const;
  void SavedEntry(const QString& fileName);

  QWidget* MainWindow;
  TFillMainWindow FillMainWindow;
  QString LineupName;
  TReadout Model;

  QLabel* StrengthNumbers = nullptr;
  QLabel* Explanation = nullptr;  // what the strength numbers and the columns mean
  QLabel* Summary = nullptr;      // the lineup and its likely champion, or why there are no chances
  QLabel* Warning = nullptr;      // rows without numbers, a refused Save; hidden when there is none
  QComboBox* ChancesFrom = nullptr;
  QLabel* ForecastNote = nullptr;  // which forecast the chances come from, or why it is not used
  int ChancesFromShown = 0;        // the choice in force, to go back to when a file is not taken
  QTabWidget* Pages = nullptr;
  TChancesPage* ChancesPage = nullptr;
  TResultsPage* ResultsPage = nullptr;
  TPicksPanel* PicksPanel = nullptr;
  TPoolPage* PoolPage = nullptr;
  TPoolWinPick* PoolWinPick = nullptr;
  QPushButton* SavePicture = nullptr;
  QPushButton* CopyChances = nullptr;
  QLabel* Status = nullptr;
};
