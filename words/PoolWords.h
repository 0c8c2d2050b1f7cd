// A pool's words, for the command's reports and the readout's pool pages
// alike, so that the two say the same: the standings' order and shared
// ranks, their cells, what "out" means, how the chances to win were worked
// out, and the texts of a bracket to win a pool. Nothing here needs Qt.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Pool.h"
#include "engine/PoolWin.h"

// One row of the standings, in standings order.
struct TStandingsRow {
  int Rank = 0;
  int Entry = 0;  // index into the entries and TPoolOdds::Standings
};

// The command ranks by chance to win, then expected points, highest first;
// entries equal in both share a rank and keep their order. The readout ranks
// as a pool does, by points so far, entries with equal points sharing a rank
// (and listed by chance to win, then expected points).
enum class TStandingsOrder { ByChance, ByPoints };
std::vector<TStandingsRow> StandingsRows(const TPoolOdds& odds, TStandingsOrder by = TStandingsOrder::ByChance);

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
  std::string Prize, PrizeError;  // "" without payouts; the error "" when exact
};
std::vector<TStandingsLine> StandingsLines(const TPoolOdds& odds, const std::vector<std::string>& names,
                                           TStandingsOrder by = TStandingsOrder::ByChance);

// Prizes as typed, "60,30,10": numbers of at least 0 separated by commas, in
// the C locale's syntax whatever the user's (digits, a point, an exponent;
// no sign, no spaces); nullopt when the text is no such list, with the text
// of a number beyond a double's range in `outOfRange` when that is why.
std::optional<std::vector<double>> PayoutsOfText(std::string_view text, std::string* outOfRange = nullptr);

// An expected prize: two decimals.
std::string PrizeText(double prize);
// The standard errors of simulated prizes, in the entries' order, in the
// payouts' unit with one number of decimals for the whole column: two
// significant digits of the largest. Empty when exact or without payouts.
std::vector<std::string> PrizeErrorTexts(const TPoolOdds& odds);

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

// ---- The rooting guide and the paths to first place --------------------------

// A game of an entry's rooting guide whose two teams are known: the team to
// root for (whose win gives the entry the better chance to win the pool; the
// first in slot order when the two are equal), the other, and the entry's
// chance if each wins with its standard error when simulated.
struct TRootingChoice {
  int Round = 0;  // 0-5
  int Game = 0;
  int For = 0, Against = 0;  // slots
  double WinIfFor = 0, WinIfAgainst = 0;
  double ErrorFor = 0, ErrorAgainst = 0;
};
// The games of `entry` (an index into the entries) whose two teams are known,
// the game that moves its chance most first, then in round and game order.
// A game a simulation saw one of its teams never win is left out.
std::vector<TRootingChoice> RootingChoices(const TPoolOdds& odds, int entry);
// What an entry that is out of the standings ("out") is told in its rooting
// guide instead of its games.
std::string RootingOutText(const TPoolOdds& odds);
// "Root for Purdue over Memphis: 31.2% if Purdue wins, 12.5% if Memphis
// wins", each chance with its standard error when simulated; "Purdue or
// Memphis: 31.2% either way" when the game does not move it. The names as
// they are shown.
std::string RootingSentence(const TPoolOdds& odds, const TRootingChoice& choice, const std::string& forName,
                            const std::string& againstName);

// How an entry's chance to finish first is said: "Ann finishes first in
// 12.4% of outcomes (alone or tied).", or "Ann cannot finish first: it is
// first in no outcome of the 15 games left." `name` as it is shown.
std::string PathsFirstSentence(const TPoolPaths& paths, const std::string& name);
// The results it needs, in round and game order, without those another one
// says already (a team needed to win a later game won this one too, as did
// the opponent it is needed to beat): "Kansas over Texas in the final", when
// the opponent is certain, else "Duke to win its regional final". `name`
// gives a slot's name as it is shown.
std::vector<std::string> NeedTexts(const TPoolPaths& paths, const TResults& results,
                                   const std::function<std::string(int slot)>& name);
// "Needs Kansas over Texas in the final and Duke to win its regional final."
// or "Needs no one result."; "" when it cannot finish first.
std::string NeedsSentence(const TPoolPaths& paths, const TResults& results,
                          const std::function<std::string(int slot)>& name);
// The likeliest outcome in which it finishes first, round by round: the
// round's name and its games, "Kansas over Texas, Duke over Ohio". Empty when
// there is none.
std::vector<std::pair<std::string, std::string>> LikeliestRounds(const TPoolPaths& paths, const TResults& results,
                                                                 const std::function<std::string(int slot)>& name);
// "Likeliest outcome in which it finishes first (0.84% of outcomes):"
std::string LikeliestTitle(const TPoolPaths& paths);
