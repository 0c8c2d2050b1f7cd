// The parts of the readout window, each drawing the readout's model
// (ui/Readout.h): the chances page, the results page and the picks panel.
// Each part holds its own controls; the window connects their buttons to its
// handlers.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "ui/Readout.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStandardItemModel;
class QTableView;
class QVBoxLayout;

// The name of the team of a slot, as the readout shows it (VisibleName).
QString NameOf(const TLineup& lineup, int slot);
// A label's text is also what a screen reader names it by.
void SetLabelText(QLabel* label, const QString& text);
// A selectable plain-text label that wraps.
QLabel* MakeLabel(QWidget* parent, const char* name);
// A button that Enter presses when it has the focus, as on Windows.
QPushButton* MakeButton(QWidget* parent, const QString& caption, const char* name, const QString& accessibleName);

// Every team's exact chance to reach each round, in a table that sorts by
// any column.
class TChancesPage : public QWidget {
 public:
  explicit TChancesPage(QWidget* parent);
  // The chances of a playable lineup given its results.
  void Show(const TReadout& readout);
  // No chances to show: the table goes.
  void ShowNone();
  QTableView* Table() const { return Chances; }
  // The width that shows every column whole, the table's frame and scroll
  // bar included.
  int WidthForAllColumns() const;
  // The rows in the order shown, every digit of each chance, tab-separated
  // for a spreadsheet.
  QString TabSeparated(const TReadout& readout) const;

 private:
  void FitColumns();

  QTableView* Chances = nullptr;
  QStandardItemModel* ChancesModel = nullptr;
};

// A winner chosen for game `game` (from 1) of `round` (0-5), or "not played" (slot 0).
using TResultChoice = std::function<void(int round, int game, int slot)>;

// The results so far: a choice of winner per game laid out as the bracket,
// with Load, Save, Clear and Undo, a line that says what was decided and one
// that says where the results are kept.
class TResultsPage : public QWidget {
 public:
  TResultsPage(QWidget* parent, TResultChoice choose);
  // The choices as the results allow them, and the status with `note`.
  void Show(const TReadout& readout, const QString& note);
  // The width that shows the whole bracket without a horizontal scroll bar.
  int WidthForWholeBracket() const;

  QPushButton* LoadResults = nullptr;
  QPushButton* SaveResults = nullptr;
  QPushButton* ClearResults = nullptr;
  QPushButton* UndoResults = nullptr;
  QPushButton* PrintResults = nullptr;        // the results so far as a bracket on paper
  QPushButton* SaveResultsBracket = nullptr;
  QLabel* ResultsStatus = nullptr;
  QLabel* ResultsHome = nullptr;  // where the results are kept

 private:
  void CreateButtons(QVBoxLayout* layout);
  void CreateChoices(QVBoxLayout* layout);

  TResultChoice Choose;
  QScrollArea* Scroll = nullptr;
  std::array<std::array<QComboBox*, kTeamCount / 2>, kRoundCount> ResultChoices{};
};

// The two brackets to hand in to a pool, each with its buttons.
class TPicksPanel : public QWidget {
 public:
  explicit TPicksPanel(QWidget* parent);
  void Show(const TReadout& readout);
  void ShowNone();

  std::array<QPushButton*, kPickCount> ShowPickButtons{};
  std::array<QPushButton*, kPickCount> SaveEntryButtons{};
  std::array<QPushButton*, kPickCount> PrintButtons{};  // each pick on paper
  std::array<QPushButton*, kPickCount> SaveBracketButtons{};

 private:
  std::array<QLabel*, kPickCount> PickTexts{};
};
