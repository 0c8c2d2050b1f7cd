// The readout's third pick: the bracket with the best chance to finish first
// in a pool of N entries where the others pick as a field says (favourites,
// like the chances, or as a real pool's shares file says), beside the chance
// of the best bracket for expected points. It is searched for off the
// window's thread (engine/PoolWin.h), again whenever the lineup, the results,
// N or the field change.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "chart/BracketSheet.h"
#include "engine/PoolWin.h"
#include "ui/PoolWinChoice.h"
#include "ui/Readout.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class TBackgroundWork;

class TPoolWinPick : public QWidget {
 public:
  // Shows a bracket in the main window, as a run with those winners would.
  using TShowBracket = std::function<void(const TBracketPicks& picks)>;
  TPoolWinPick(QWidget* parent, TShowBracket showInMainWindow);

  // Searches again when the lineup or the results changed since the bracket
  // shown (or being searched for).
  void Follow(const TReadout& readout);
  // No playable lineup: no bracket.
  void ShowNone();
  // The readout closes: the search is stopped and its thread joined.
  void StopWork();

  // Event handlers.
  void ShowPickClick();
  void SaveEntryClick();
  void PoolSizeChange();
  void FieldChoice(int index);  // "from a file…" asks for a shares file

  // The bracket found, on paper, marked against the readout's results; none
  // while there is no bracket.
  std::optional<TSheetRequest> Sheet(const TReadout& readout, const std::string& lineupName) const;

  QSpinBox* PoolSize = nullptr;
  QComboBox* Field = nullptr;
  QLabel* PickText = nullptr;
  QPushButton* ShowPick = nullptr;
  QPushButton* SaveEntry = nullptr;
  QPushButton* PrintPick = nullptr;        // its connections are the readout window's
  QPushButton* SaveBracketPick = nullptr;
  TBackgroundWork* Work = nullptr;
  // Told the file of each entry saved.
  std::function<void(const QString& fileName)> SavedEntry;

 private:
  QGridLayout* MakeQuestion();
  void FollowWork();
  void FollowSharesFor(const TLineup& lineup);
  void ReserveRoom();
  std::string TakeShares(const QString& fileName, const TLineup& lineup);
  void KeepSettings() const;
  void TakeSettings();
  void Start(const TPoolWinChoice::TRequest& request);
  void ShowFound();
  void ShowWithoutBracket(const QString& text);

  TShowBracket ShowInMainWindow;
  const TReadout* Model = nullptr;  // the readout's, which outlives the search
  TPoolWinChoice Choice;            // the question asked, and the bracket searched for
  int FieldIndex = 0;               // the field's choice before the last
  QString KeptShares;               // a shares file wanted that no lineup shown has taken yet
  QString SharesTrouble;            // why the lineup shown could not take it
};
