// What `tallyforge-odds --bracket win` prints: the brackets to hand in to win
// a pool, with their chance to finish first beside that of the best bracket
// for expected points; as a table for people, as the results file's CSV (a
// pool entry to save), or as JSON.
#pragma once

#include <optional>
#include <string>

#include "engine/PoolWin.h"
#include "odds/OddsReport.h"
#include "odds/ReportText.h"

// Everything the report shows.
struct TPoolWinReport {
  std::string LineupName;  // the file it was read from, as given
  TLineup Lineup;
  TScoring Scoring = kDoublingScoring;
  TTeamRoundTable Exact{};  // given the results, when there are any
  std::optional<TGivenResults> Given;
  int PoolSize = 0;
  TFieldKind Field = TFieldKind::Favourites;
  std::string FieldFile;  // the shares file, for TFieldKind::Shares
  TPoolWinResult Result;
};

// How the others pick, in a word: "favourites", "model" or the shares file.
std::string FieldName(const TPoolWinReport& report);

std::string PoolWinReportText(const TPoolWinReport& report, TReportFormat format);
