/*
 * Holds the question of which bracket best wins a pool, keeps it in a settings file, and runs the
 * search for it. The setters and TakeShares change only the question; Follow compares it and the
 * tournament's inputs with Asked, and issues a new request when they differ. Work searches from
 * that request alone, and Take stores the outcome in Found if its id still matches. Figures then
 * describes Found with the values of Asked.
 */
#include "ui/PoolWinChoice.h"

#include <algorithm>
#include <utility>

#include "files/CodePage.h"
#include "files/FieldShares.h"
#include "files/PoolSettings.h"
#include "ui/PoolReadout.h"

namespace {

// The field as the command's --field and the settings file name it.
const struct {
  const char* Word;
  TFieldKind Kind;
} kFieldWords[] = {{"favourites", TFieldKind::Favourites}, {"model", TFieldKind::Model}, {"shares", TFieldKind::Shares}};

}  // namespace

std::optional<TPoolWinChoice::TKept> TPoolWinChoice::ReadKept(const std::string& settingsFile) {
  const TPoolSettings settings = ReadPoolSettings(settingsFile);
  if (!settings.PoolSize && settings.Field.empty()) return std::nullopt;
  TKept kept;
  // A size outside the range is brought to its nearest end, and a missing one becomes
  // kDefaultPoolSize when only the field was kept.
  kept.PoolSize = std::clamp(settings.PoolSize.value_or(kDefaultPoolSize), kSmallestPool, kLargestPool);
  // A word that matches none of the three leaves the field at favourites, the default of TKept.
  for (const auto& field : kFieldWords)
    if (settings.Field == field.Word) kept.Field = field.Kind;
  if (kept.Field == TFieldKind::Shares) {
    kept.SharesFile = settings.Shares;
    if (kept.SharesFile.empty()) kept.Field = TFieldKind::Favourites;
  }
  return kept;
}

void TPoolWinChoice::Keep(const std::string& settingsFile, const std::string& sharesName, bool sharesWanted) const {
  // The Pool page's payout, kept in the same file, stays.
  TPoolSettings settings = ReadPoolSettings(settingsFile);
  settings.Field.clear();
  settings.Shares.clear();
  settings.PoolSize = AskedPoolSize;
  // With sharesWanted the file's name is saved even while AskedField is favourites, so a later
  // ReadKept brings it back.
  const TFieldKind kind = sharesWanted ? TFieldKind::Shares : AskedField.Kind;
  for (const auto& field : kFieldWords)
    if (kind == field.Kind) settings.Field = field.Word;
  if (kind == TFieldKind::Shares) settings.Shares = sharesName;
  SavePoolSettings(settingsFile, settings);
}

void TPoolWinChoice::SetPoolSize(int poolSize) { AskedPoolSize = std::clamp(poolSize, kSmallestPool, kLargestPool); }

void TPoolWinChoice::SetField(TFieldKind kind) {
  AskedField = TPoolField{kind, {}};
  AskedSharesFile.clear();
}

std::string TPoolWinChoice::TakeShares(const std::string& fileName, const TLineup& lineup) {
  TFieldShares shares{};
  try {
    shares = ReadFieldSharesFile(lineup, fileName);
  } catch (const EFieldSharesError& e) {
    return VisibleText(e.what());
  } catch (const EInOutError& e) {
    return VisibleText(fileName) + ": " + VisibleText(e.Reason);
  }
  // The question changes only after the read has succeeded; both failures return above with the
  // former field, file name and lineup intact.
  AskedField = TPoolField{TFieldKind::Shares, shares};
  AskedSharesFile = fileName;
  SharesLineup = lineup;
  return "";
}

bool TPoolWinChoice::SharesFit(const TLineup& lineup) const {
  return AskedField.Kind != TFieldKind::Shares || SameTeams(SharesLineup, lineup);
}

std::optional<TPoolWinChoice::TRequest> TPoolWinChoice::Follow(const TQuestion& question,
                                                               const TTeamRoundTable& exact,
                                                               const TResults& results) {
  const bool same = Asked && Asked->Chances == question.Chances && Asked->Exact == exact &&
                    Asked->Results == results && Asked->PoolSize == AskedPoolSize &&
                    Asked->Field.Kind == AskedField.Kind && Asked->Field.Shares == AskedField.Shares &&
                    Asked->SharesFile == AskedSharesFile;
  if (same) return std::nullopt;
  Asked = TRequest{++LastId, question.Chances, exact, results, AskedPoolSize, AskedField, AskedSharesFile};
  // The former bracket goes at once, so Found is either empty or the answer to Asked, which
  // Figures relies on.
  Found.reset();
  return Asked;
}

TPoolWinResult TPoolWinChoice::Work(const TRequest& request, const std::atomic<bool>& stop,
                                    const std::function<void(double done)>& progress) {
  TPoolWinRequest search;
  search.PoolSize = request.PoolSize;
  search.Field = request.Field;
  // The seed is the same for each search, so it does not vary between requests.
  search.Seed = kReadoutPoolSeed;
  search.Stop = &stop;
  search.Progress = progress;
  return FindPoolWinningBrackets(request.Chances, request.Exact, kDoublingScoring, request.Results, search);
}

bool TPoolWinChoice::Take(std::uint64_t id, TPoolWinResult result) {
  if (!Asked || Asked->Id != id) return false;
  Found = std::move(result);
  return true;
}

void TPoolWinChoice::Forget() {
  Asked.reset();
  Found.reset();
}

std::string TPoolWinChoice::Figures() const {
  // The size and field come from Asked, not from the current question, which may have been changed
  // since the search. A result without entries gives no text.
  if (!Found || !Asked || Found->Entries.empty()) return "";
  return PoolWinFigures(*Found, Asked->PoolSize, Asked->Field.Kind, Asked->SharesFile);
}
