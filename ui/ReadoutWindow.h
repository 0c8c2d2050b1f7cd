// The readout that the captionless button opens: a window of its own beside
// the main one with the strength numbers of slots 1 and 15, every team's exact
// chance to reach each round, the two brackets to hand in to a pool, and the
// chances as a picture or as text for a spreadsheet; all of it given the
// results of the real tournament so far, which are chosen game by game or
// loaded from a results file, and which never touch the main window's tables
// or files. Its parts stand one under the other, each made by a
// Create...Part procedure of its own.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <tuple>

#include "engine/Odds.h"
#include "engine/Picks.h"
#include "engine/Results.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QVBoxLayout;

// Where a window of `size` (frame included) goes beside the main window's
// frame within the screen's free area, `gap` pixels away: to its right, else
// its left, below or above, whichever holds it whole first. Where none does,
// the side with the most room, the window shrunk to it but not below
// `minimum`; where not even that fits, `minimum` at the screen's right edge.
QRect PlaceBeside(const QRect& mainFrame, const QSize& size, const QSize& minimum, const QRect& screen, int gap);

// Shows a bracket in the main window, as a run with those winners would.
using TFillMainWindow = std::function<void(const TBracketPicks& picks)>;

class TReadoutWindow : public QWidget {
 public:
  // A top-level window with no parent, placed by the main window.
  TReadoutWindow(QWidget* mainWindow, TFillMainWindow fillMainWindow);

  // Works everything out anew from Teams, the lineup `lineupName` names, and
  // shows the strength numbers of slots 1 and 15 as the main window wrote
  // them. A record that cannot be played is shown, with its slot and team and
  // why, instead of the chances and picks; so is what to do when no row holds
  // a number yet; rows without numbers are counted in a warning.
  // `refusedSave`, when not empty, says where the last Save stopped. The
  // results so far stay while the lineup is the one they were chosen for;
  // another lineup clears them, and the readout says so.
  void ShowLineup(const QString& lineupName, const QString& slot1Strength, const QString& slot15Strength,
                  const QString& refusedSave = QString());
  // Shows the window: beside the main window when it was not open, then in
  // front of it.
  void ShowBesideMainWindow();

  // Event handlers.
  void ShowPickClick(int pick);  // 0 the most likely bracket, 1 the best for a pool
  void SaveEntryClick(int pick);
  void SavePictureClick();
  void CopyClick();
  // A winner chosen for game `game` (from 1) of `round` (0-5), or "not played"
  // (slot 0). Later results that no longer fit are cleared, and said so.
  void ResultChoiceChange(int round, int game, int slot);
  void LoadResultsClick();
  void SaveResultsClick();
  void ClearResultsClick();

  const TResults& ResultsSoFar() const { return Results; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // Escape closes the readout

 private:
  void CreateControls();
  void CreateLineupPart(QVBoxLayout* layout);
  void CreateChancesPart(QVBoxLayout* layout);
  void CreatePicksPart(QVBoxLayout* layout);
  void CreateButtonRow(QVBoxLayout* layout);
  void ShowChances();
  void FitColumns();
  void ShowPicks();
  void ShowNoChances(const QString& why);
  void CreateResultChoices(QWidget* page);
  // Chances, the summary, both picks and the choices, given Results.
  void FollowResults();
  void ShowResultChoices();
  void ShowResultsStatus();

  QWidget* MainWindow;
  TFillMainWindow FillMainWindow;
  QString LineupName;
  bool Playable = false;
  TTeamRoundTable Strengths{};
  TTeamRoundTable Exact{};  // given Results
  TBracketPicks Picks[2];
  TResults Results;
  QString ResultsNote;  // what the last change of the results did, for the status
  // The lineup the results were chosen for: each team's name, rank, wins and losses.
  std::array<std::tuple<std::string, int, int, int>, kTeamCount> ResultsLineup{};

  QLabel* StrengthNumbers = nullptr;
  QLabel* Explanation = nullptr;  // what the strength numbers and the columns mean
  QLabel* Summary = nullptr;      // the lineup and its likely champion, or why there are no chances
  QLabel* Warning = nullptr;      // rows without numbers, a refused Save; hidden when there is none
  QTableView* Chances = nullptr;
  QStandardItemModel* ChancesModel = nullptr;
  QLabel* PickTexts[2] = {};
  QPushButton* ShowPickButtons[2] = {};
  QPushButton* SaveEntryButtons[2] = {};
  std::array<std::array<QComboBox*, kTeamCount / 2>, kRoundCount> ResultChoices{};
  QPushButton* LoadResults = nullptr;
  QPushButton* SaveResults = nullptr;
  QPushButton* ClearResults = nullptr;
  QLabel* ResultsStatus = nullptr;
  QPushButton* SavePicture = nullptr;
  QPushButton* CopyChances = nullptr;
  QLabel* Status = nullptr;
};
