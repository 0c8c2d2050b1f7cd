#include "ui/PoolReadout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <set>

#include "files/CodePage.h"
#include "files/FileIo.h"
#include "files/PoolEntries.h"
#include "words/Words.h"

namespace {

// Decimals that show two significant digits of `largest` percentage points.
int DecimalsForTwoDigits(double largest) {
  return largest > 0 ? std::clamp(1 - static_cast<int>(std::floor(std::log10(largest))), 2, 6) : 2;
}

// A chance to win with as many decimals as its size asks for (3.3%, 0.54%,
// 0.042%) and its standard error in percentage points.
std::string WinChanceText(double chance, double standardError) {
  const int decimals = chance >= 0.01 ? 1 : chance >= 0.001 ? 2 : 3;
  const double points = 100 * standardError;
  // The "±" and its figure never part at a line's end.
  return ChanceText(chance, decimals) + " (\u00b1\u00a0" +
         NumberText(points, std::chars_format::fixed, DecimalsForTwoDigits(points)) + "%)";
}

std::string Games(int games) { return std::to_string(games) + (games == 1 ? " game" : " games"); }

}  // namespace

TEntriesFolder ReadEntriesFolder(const std::string& folder) {
  TEntriesFolder read;
  TFileKind kind = TFileKind::Other;
  int error = 0;
  if (!LookAtFile(folder, kind, error) || kind != TFileKind::Directory) {
    read.Why = "there is no folder \"" + VisibleText(folder) + "\"";
    return read;
  }
  std::vector<std::string> files;
  try {
    files = EntryFilesOf(folder, &read.Problems);
  } catch (const EResultsFileError& e) {
    read.Why = VisibleText(e.what());
    return read;
  }
  read.Found = true;
  std::set<std::string> names;
  for (const std::string& file : files) {
    try {
      TPoolEntry entry = ReadEntryFile(file);
      if (!names.insert(entry.Name).second) {
        read.Problems.push_back(VisibleText(file) + ": an entry named " + VisibleText(entry.Name) +
                                " was read from another file");
        continue;
      }
      read.Entries.push_back(std::move(entry));
    } catch (const EProgramError& e) {
      // A results file's fault names its file and line; a system's failure
      // to read it names the file.
      const auto* inOut = dynamic_cast<const EInOutError*>(&e);
      read.Problems.push_back(inOut ? VisibleText(file) + ": " + VisibleText(inOut->Reason) : VisibleText(e.what()));
    }
  }
  return read;
}

TBracketPicks PicksOfResults(const TResults& bracket) {
  TBracketPicks picks;
  const auto copy = [&bracket](auto& round, int index) {
    std::copy_n(bracket.Winner[index].begin(), round.size(), round.begin());
  };
  copy(picks.RoundOf32, 0);
  copy(picks.RoundOf16, 1);
  copy(picks.RoundOf8, 2);
  copy(picks.RoundOf4, 3);
  copy(picks.RoundOf2, 4);
  picks.Champion = bracket.Winner[kRoundCount - 1][0];
  return picks;
}

bool SameEntries(const std::vector<TPoolEntry>& a, const std::vector<TPoolEntry>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TPoolEntry& x, const TPoolEntry& y) {
    return x.Name == y.Name && x.Picks == y.Picks;
  });
}

std::vector<TStandingsRow> StandingsRows(const TPoolOdds& odds) {
  const std::vector<TPoolStanding>& standings = odds.Standings;
  std::vector<int> order(standings.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (standings[a].WinChance != standings[b].WinChance) return standings[a].WinChance > standings[b].WinChance;
    return standings[a].Expected > standings[b].Expected;
  });
  std::vector<TStandingsRow> rows;
  for (std::size_t place = 0; place < order.size(); ++place) {
    const TPoolStanding& s = standings[order[place]];
    const bool sharesRank = place > 0 && s.WinChance == standings[order[place - 1]].WinChance &&
                            s.Expected == standings[order[place - 1]].Expected;
    rows.push_back({sharesRank ? rows.back().Rank : static_cast<int>(place) + 1, order[place]});
  }
  return rows;
}

std::string PointsText(double points) {
  if (points == std::floor(points) && std::fabs(points) < 1e15) return NumberText(points, std::chars_format::fixed, 0);
  return NumberText(points, std::chars_format::fixed, 2);
}

std::string WinText(const TPoolOdds& odds, double chance) {
  return ChanceText(chance, odds.Method == TPoolMethod::Simulated ? 2 : 1);
}

std::vector<std::string> StandardErrorTexts(const TPoolOdds& odds) {
  if (odds.Method != TPoolMethod::Simulated) return {};
  double largest = 0;
  for (const TPoolStanding& s : odds.Standings) largest = std::max(largest, 100 * s.WinStandardError);
  const int decimals = DecimalsForTwoDigits(largest);
  std::vector<std::string> texts;
  for (const TPoolStanding& s : odds.Standings)
    texts.push_back(NumberText(100 * s.WinStandardError, std::chars_format::fixed, decimals));
  return texts;
}

std::string PoolMethodSentence(const TPoolOdds& odds) {
  if (odds.Method == TPoolMethod::Exact)
    return odds.UndecidedGames == 0 ? "Chances to win final: all 63 games decided."
                                    : "Chances to win exact, over every outcome of the " +
                                          Games(odds.UndecidedGames) + " left.";
  std::string why;
  if (odds.SimulationReason == TPoolSimulationReason::TooManyGames)
    why = ", as more than " + std::to_string(kMostEnumeratedGames) +
          " games are left (too many to go through every outcome)";
  else if (odds.SimulationReason == TPoolSimulationReason::TooLong)
    why = ", as going through every outcome would take about " +
          GroupedNumber(static_cast<std::uint64_t>(std::max(1.0, std::ceil(odds.ExactSecondsEstimate / 60)))) +
          " minutes";
  return "Chances to win simulated" + why + ": " + GroupedNumber(odds.Tournaments) + " tournaments of the " +
         Games(odds.UndecidedGames) + " left from seed " + std::to_string(odds.Seed) +
         ", with standard errors (\u00b1) in percentage points.";
}

std::string OthersText(int poolSize, TFieldKind field, const std::string& sharesFile) {
  const int others = poolSize - 1;
  const std::string who = GroupedNumber(static_cast<std::uint64_t>(others)) + (others == 1 ? " other" : " others");
  switch (field) {
    case TFieldKind::Favourites:
      return who + " picking favourites";
    case TFieldKind::Model:
      return who + " picking like the chances";
    case TFieldKind::Shares:
      break;
  }
  return who + " picking as " + VisibleText(sharesFile) + " says";
}

std::string PoolWinFigures(const TPoolWinResult& result, int poolSize, TFieldKind field,
                           const std::string& sharesFile) {
  std::string figures = "Chance to win a pool of " + GroupedNumber(static_cast<std::uint64_t>(poolSize)) + " (" +
                        OthersText(poolSize, field, sharesFile) +
                        "): " + WinChanceText(result.Win, result.WinStandardError) +
                        "; the best bracket for expected points: " +
                        WinChanceText(result.ExpectedPointsWin, result.ExpectedPointsWinStandardError) + ".";
  if (result.ExpectedPointsGiven)
    figures += " No bracket beat the best bracket for expected points by more than two standard errors, so that "
               "one is given.";
  return figures;
}
