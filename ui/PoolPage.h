// The readout's Pool page: the standings of a pool's entries (the folder
// `entries` of the working directory, or one chosen) given the readout's
// lineup and results, worked out anew off the window's thread whenever they
// change. What it shows is worked out by ui/PoolReadout.h and the standings
// engine (engine/Pool.h).
#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "engine/Pool.h"
#include "ui/PoolReadout.h"
#include "ui/PoolStandings.h"
#include "ui/Readout.h"

class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;
class QVBoxLayout;
class TBackgroundWork;

class TPoolPage : public QWidget {
 public:
  explicit TPoolPage(QWidget* parent);
  // Reads the entries again and, when they, the lineup or the results
  // changed since the standings shown (or being worked out), works the
  // standings out anew. Also called by itself when the folder changes.
  void Follow(const TReadout& readout);
  // No playable lineup: no standings.
  void ShowNone();
  // The readout closes: the work is stopped and its thread joined.
  void StopWork();
  void ChooseEntriesClick();
  // The payout typed: taken, kept in pool.ini and the standings worked out
  // with prizes when it is a list of prizes (or empty, for none), else told.
  void PayoutChange();
  // The entry of the row chosen in the standings; none when no row is.
  std::optional<TPoolEntry> ChosenEntry() const;

  QPushButton* ChooseEntries = nullptr;
  QPushButton* Refresh = nullptr;  // the entries read again (the folder is also followed as it changes)
  QLabel* Source = nullptr;    // where the entries come from, and how many
  QLabel* Problems = nullptr;  // entries that could not be read; hidden when none
  QTableView* Standings = nullptr;
  QPushButton* ShowEntry = nullptr;  // the entry chosen; their connections are the readout window's
  QPushButton* PrintEntry = nullptr;
  QPushButton* SaveEntryBracket = nullptr;
  QLabel* Method = nullptr;  // how the chances were worked out, under the table
  QLineEdit* Payout = nullptr;  // the prizes of 1st, 2nd, 3rd ... place
  QLabel* Guide = nullptr;      // whom the entry chosen roots for, and its paths to first place
  TBackgroundWork* Work = nullptr;
  TBackgroundWork* PathsWork = nullptr;

 private:
  void MakeFollowers();
  void MakeStandings(QVBoxLayout* layout);
  void ShowEntries();
  void Start(const TPoolStandings::TRequest& request);
  void ShowStandings();
  void FollowChoice();
  void ShowGuide();
  int ChosenRow() const;
  void ClearTable();
  void WatchFolder();

  TPoolStandings Pool;              // what the page shows, and what it asks to have worked out
  const TReadout* Model = nullptr;  // the readout's, which outlives the page's work
  QStandardItemModel* Table = nullptr;
  QFileSystemWatcher* Watcher = nullptr;
  QTimer* Settle = nullptr;
};
