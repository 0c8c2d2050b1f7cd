// A pool's words, for the command's reports and the readout's pool pages
// alike, so that the two say the same: the standings' order and shared
// ranks, their cells, what "out" means, how the chances to win were worked
// out, and the texts of a bracket to win a pool. Nothing here needs Qt.
#pragma once

#include <string>
#include <vector>

#include "engine/Pool.h"
#include "engine/PoolWin.h"

// One row of the standings, in standings order.
struct TStandingsRow {
  int Rank = 0;
  int Entry = 0;  // index into the entries and TPoolOdds::Standings
};

// By chance to win, then expected points, highest first; entries equal in
// both share a rank and keep their order.
std::vector<TStandingsRow> StandingsRows(const TPoolOdds& odds);

// Points as the standings show them: whole points without decimals, else two.
std::string PointsText(double points);
// Expected points: two decimals.
std::string ExpectedPointsText(double points);
// A chance to win as the standings show it: one decimal when exact, two when
// simulated.
std::string WinText(const TPoolOdds& odds, double chance);
// The standard errors of a simulated pool, in percentage points, in the
// entries' order, with one number of decimals for the whole column: two
// significant digits of the largest. Empty when exact.
std::vector<std::string> StandardErrorTexts(const TPoolOdds& odds);
// A row of the standings as both the command's table and the readout's show
// it: every cell's text (the entry's name made visible), in standings order.
struct TStandingsLine {
  int Entry = 0;  // index into the entries and TPoolOdds::Standings
  std::string Rank, Name, Points, Possible, Expected, Win;
  std::string Error;  // "" when exact
  bool Out = false;
};
std::vector<TStandingsLine> StandingsLines(const TPoolOdds& odds, const std::vector<std::string>& names);

// What the standings' "out" means for this method.
std::string OutMeaning(const TPoolOdds& odds);

// How the sentence on the method is said where it is shown.
struct TPoolMethodWords {
  bool SimulationAsked = false;  // the user asked for a simulation
  // The command names its options that wait for the exact way and that play
  // a simulation again.
  bool NameOptions = false;
  std::string ErrorSymbol = "\u00b1";  // the standard errors' column
};
// How the chances to win were worked out, in a sentence: exact over every
// outcome, or simulated with how many tournaments, from which seed, and why.
std::string PoolMethodSentence(const TPoolOdds& odds, const TPoolMethodWords& words = {});

// A chance to win a pool with as many decimals as its size asks for (3.3%,
// 0.54%, 0.042%) and its standard error: "3.3% (± 0.02%)"; when `under` is
// above 0, the outcomes did not resolve it, and it is said as that bound,
// rounded up to one significant digit: "under 0.04%".
std::string WinChanceText(double chance, double standardError, double under = 0);
// The chance that our entries win, as the report and the page say it.
std::string PoolWinFigureText(const TPoolWinResult& result);
// How the other entrants of a pool pick: "99 others picking favourites",
// "... with the model's chances", "... as FILE says".
std::string OthersText(int others, TFieldKind field, const std::string& sharesFile);

// The chance of a bracket to win a pool, beside the best bracket for
// expected points': "Chance to win a pool of 100 (99 others picking
// favourites): 3.3% (± 0.02%); the best bracket for expected points: 0.54%
// (± 0.01%)." With several entries, "Chance that one of our K entries wins".
std::string PoolWinChanceSentence(const TPoolWinResult& result, int poolSize, TFieldKind field,
                                  const std::string& sharesFile);
// When the search counted points in rounded steps (TScoreUnits::Coarse),
// that it did and what it means; else "".
std::string RoundedPointsSentence(const TScoreUnits& units);
// When nothing beat the best bracket (or brackets) for expected points by
// two standard errors: that it is given, with `entries` of them.
std::string ExpectedPointsGivenSentence(std::size_t entries);
