// The third pick's model, without the window: the question it asks (the
// pool's size and how its others pick, a shares file read here), what the
// bracket shown (or being searched for) was searched for, the request that
// searches off the window's thread, and the bracket taken. One cycle, as the
// Pool page's (ui/PoolStandings.h): Follow, Work on any thread, Take. The
// widget (ui/PoolWinPick.h) only draws it and forwards clicks.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/PoolWin.h"
#include "engine/Question.h"

inline constexpr int kDefaultPoolSize = 100;

class TPoolWinChoice {
 public:
  // The bracket to win a pool of this size whose others pick so, given
  // these results under these chances.
  struct TRequest {
    std::uint64_t Id = 0;
    TGameChances Chances;
    TTeamRoundTable Exact{};
    TResults Results;
    int PoolSize = 0;
    TPoolField Field;
    std::string SharesFile;  // of a field from a file
  };

  // The question: a pool's size (kSmallestPool to kLargestPool), and others
  // who pick favourites or with the model's chances, or as a shares file
  // says. TakeShares reads the file (UTF-8 name) for `lineup`: "" when
  // taken, else why not, and the field stays as it was.
  void SetPoolSize(int poolSize);
  void SetField(TFieldKind kind);
  std::string TakeShares(const std::string& fileName, const TLineup& lineup);
  // False when the field is a shares file read for other teams than these:
  // it is to be read again for them.
  bool SharesFit(const TLineup& lineup) const;
  int PoolSize() const { return AskedPoolSize; }
  const TPoolField& Field() const { return AskedField; }
  const std::string& SharesFile() const { return AskedSharesFile; }

  // The question as kept with the folder (files/PoolSettings.h), the field
  // by the command's word for it; nullopt when nothing usable is kept. A
  // shares file comes back by its name alone, to be taken (TakeShares) once
  // a lineup comes.
  struct TKept {
    int PoolSize = kDefaultPoolSize;
    TFieldKind Field = TFieldKind::Favourites;
    std::string SharesFile;
  };
  static std::optional<TKept> ReadKept(const std::string& settingsFile);
  // Keeps the question in `settingsFile`, a shares file by `sharesName` (its
  // name from the folder); with `sharesWanted`, that file whatever the field
  // now is (one kept that these teams could not take is still wanted).
  // Raises EInOutError.
  void Keep(const std::string& settingsFile, const std::string& sharesName, bool sharesWanted = false) const;

  // The request to search when the bracket shown or being searched for is
  // not for these inputs; nullopt when it is.
  std::optional<TRequest> Follow(const TQuestion& question, const TTeamRoundTable& exact, const TResults& results);
  // The search of a request; on any thread, stopped early when `stop` is set.
  static TPoolWinResult Work(const TRequest& request, const std::atomic<bool>& stop,
                             const std::function<void(double done)>& progress);
  // Takes the brackets of request `id`: true when it is the one asked for
  // last, false (and nothing changes) for an older one.
  bool Take(std::uint64_t id, TPoolWinResult result);
  // The search was cancelled, or there is no playable lineup: nothing
  // found, nothing searched for, and the next Follow asks again. (A search
  // that failed stays asked for: the same inputs would fail again.)
  void Forget();

  // The bracket found for the request asked last; nullopt before it comes.
  const std::optional<TPoolWinResult>& Result() const { return Found; }
  const std::optional<TRequest>& Request() const { return Asked; }
  // The figures of the bracket found, in a sentence or two; "" without.
  std::string Figures() const;

 private:
  int AskedPoolSize = kDefaultPoolSize;
  TPoolField AskedField;
  std::string AskedSharesFile;
  TLineup SharesLineup;  // the teams the shares file was read for
  std::optional<TRequest> Asked;
  std::optional<TPoolWinResult> Found;
  std::uint64_t LastId = 0;
};
