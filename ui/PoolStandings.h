// The Pool page's model, without the window: the entries of its folder, what
// the standings shown (or being worked out) are for, the request that works
// them out off the window's thread, and the standings taken, ready to draw.
// One cycle: Follow tells what needs working out, Work does it on any
// thread, Take takes the result if it is still the one asked for. The page
// (ui/PoolPage.h) only draws it and forwards clicks.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Pool.h"
#include "engine/Question.h"
#include "ui/PoolReadout.h"

class TPoolStandings {
 public:
  explicit TPoolStandings(std::string folder = kEntriesFolderName) : EntriesFolder(std::move(folder)) {}

  // The standings of these entries given these results, under these chances.
  struct TRequest {
    std::uint64_t Id = 0;
    TGameChances Chances;
    TResults Results;
    std::vector<TPoolEntry> Entries;
    std::vector<double> Payouts;  // none: no prizes
  };

  // Reads the folder again for `question`'s lineup. Returns the request to
  // work out when the standings shown or being worked out are not of these
  // chances, results and entries; nullopt when nothing new needs working out
  // (nor can be: a folder without entries drops what was shown).
  std::optional<TRequest> Follow(const TQuestion& question, const TResults& results);
  // The standings of a request; on any thread, stopped early when `stop` is set.
  static TPoolOdds Work(const TRequest& request, const std::atomic<bool>& stop,
                        const std::function<void(double done)>& progress);
  // Takes the standings of request `id`: true when it is the one asked for
  // last, false (and nothing changes) for an older one.
  bool Take(std::uint64_t id, TPoolOdds odds);
  // The work was cancelled or failed: nothing is being worked out, and the
  // next Follow asks again.
  void Forget();
  // No playable lineup: no standings at all.
  void Clear();
  // The prizes of 1st, 2nd, 3rd ... place (engine/Pool.h's PayoutProblem
  // takes them), or none; the next Follow works the standings out with them.
  void SetPayouts(std::vector<double> payouts);
  const std::vector<double>& Payouts() const { return AskedPayouts; }
  // Another folder of entries; the next Follow reads it.
  void ChooseFolder(std::string folder);

  const std::string& Folder() const { return EntriesFolder; }
  const TEntriesFolder& Read() const { return LastRead; }
  bool Working() const { return Pending; }
  bool HasStandings() const { return Shown.has_value(); }
  bool Simulated() const { return Shown && Shown->Odds.Method == TPoolMethod::Simulated; }
  // The standings taken, row by row in standings order; empty without.
  const std::vector<TStandingsLine>& Lines() const;
  // How the chances were worked out and what "out" means, on two lines.
  std::string MethodText() const;
  // The entry of row `row` of Lines().
  std::optional<TPoolEntry> EntryOfRow(std::size_t row) const;
  bool HasPrizes() const { return Shown && Shown->Odds.HasPrizes; }
  // The figures of the entry of row `row` of Lines() (which must be there).
  const TPoolStanding& StandingOfRow(std::size_t row) const {
    return Shown->Odds.Standings[static_cast<std::size_t>(Shown->Lines[row].Entry)];
  }

  // The guide of the entry of row `row`: whom it roots for in the games
  // whose teams are known (from the standings), and its paths to first
  // place, worked out on their own for the entry chosen.
  struct TPathsRequest {
    std::uint64_t Id = 0;
    TGameChances Chances;
    TResults Results;
    std::vector<TPoolEntry> Entries;
    std::size_t Entry = 0;
  };
  // The request for the paths of the entry of row `row`; nullopt when they
  // are shown or being worked out already, when there are no standings, or
  // when too many games are left for them (PathsText says so).
  std::optional<TPathsRequest> FollowEntry(std::size_t row);
  static TPoolPaths WorkPaths(const TPathsRequest& request, const std::atomic<bool>& stop,
                              const std::function<void(double done)>& progress);
  bool TakePaths(std::uint64_t id, TPoolPaths paths);
  // Lines of the rooting guide of the entry of row `row`, most important
  // first, at most `most` of them, then how many more there are.
  std::vector<std::string> RootingLines(std::size_t row, std::size_t most) const;
  // Its paths to first place in sentences, or what keeps them from showing.
  std::vector<std::string> PathsLines(std::size_t row) const;
 private:
  struct TShown {
    std::vector<TPoolEntry> Entries;
    TPoolOdds Odds;
    std::vector<TStandingsLine> Lines;
    TResults Results;
  };
  TLineup Lineup;  // of the standings asked for
  std::string EntriesFolder;
  TEntriesFolder LastRead;
  std::optional<TRequest> Asked;  // of the standings shown or being worked out
  std::optional<TShown> Shown;    // of Asked once taken; kept, greyed, while new ones are worked out
  std::vector<double> AskedPayouts;
  std::optional<TPathsRequest> AskedPaths;  // of the paths shown or being worked out
  std::optional<TPoolPaths> ShownPaths;     // of AskedPaths once taken
  std::string SlotName(int slot) const;
  bool Pending = false;            // Asked is being worked out
  std::uint64_t LastId = 0;
};
