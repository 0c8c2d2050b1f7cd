/*
 * Keeps a pool's standings in step with a question, its results and a folder of entries, and turns
 * them into lines of text. Follow records a request in Asked, Work computes it from that request
 * alone, and Take moves the outcome into Shown, which the text methods read by row. FollowEntry,
 * WorkPaths and TakePaths repeat the cycle for one entry's paths, and need standings taken first.
 * Both cycles draw their ids from LastId, and a result whose id is not the one asked for is
 * dropped.
 */
#include "ui/PoolStandings.h"

#include <utility>

#include "files/CodePage.h"

std::optional<TPoolStandings::TRequest> TPoolStandings::Follow(const TQuestion& question, const TResults& results) {
  LastRead = ReadEntriesFolder(question.Lineup, EntriesFolder);
  if (LastRead.Entries.empty()) {
    Clear();
    return std::nullopt;
  }
  // Payouts count as an input like the others, so SetPayouts alone is enough to bring a new
  // request here. A request still pending matches too, so the same inputs are not asked for twice.
  const bool same = Asked && Asked->Chances == question.Chances && Asked->Results == results &&
                    SameEntries(Asked->Entries, LastRead.Entries) && Asked->Payouts == AskedPayouts;
  if (same) return std::nullopt;
  // The standings shown stay until the new ones come.
  Lineup = question.Lineup;
  Asked = TRequest{++LastId, question.Chances, results, LastRead.Entries, AskedPayouts};
  Pending = true;
  return Asked;
}

TPoolOdds TPoolStandings::Work(const TRequest& request, const std::atomic<bool>& stop,
                               const std::function<void(double done)>& progress) {
  TPoolControl control;
  control.Seed = kReadoutPoolSeed;
  control.Payouts = request.Payouts;
  control.Rooting = true;
  control.Stop = &stop;
  control.Progress = [&progress](std::uint64_t done, std::uint64_t total) {
    // 250 of 1000 done gives 0.25; a total of zero counts as finished rather than dividing by
    // zero.
    if (progress) progress(total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total));
  };
  return ComputePoolOdds(request.Chances, request.Results, kDoublingScoring, request.Entries, control);
}

bool TPoolStandings::Take(std::uint64_t id, TPoolOdds odds) {
  if (!Asked || Asked->Id != id) return false;
  std::vector<std::string> names;
  for (const TPoolEntry& entry : Asked->Entries) names.push_back(entry.Name);
  // The lines are built before odds is moved into Shown. Names go in the order of Asked->Entries,
  // so a line's Entry is an index into Entries.
  std::vector<TStandingsLine> lines = StandingsLines(odds, names, TStandingsOrder::ByPoints);
  Shown = TShown{Asked->Entries, std::move(odds), std::move(lines), Asked->Results};
  // Paths belong to the standings they were asked from; dropping their request too makes TakePaths
  // refuse a result still on its way.
  AskedPaths.reset();
  ShownPaths.reset();
  Pending = false;
  return true;
}

// LastId is not reset: ids go on rising, so a late result of the forgotten request cannot match a
// newer one.
void TPoolStandings::Forget() {
  Asked.reset();
  Pending = false;
}

void TPoolStandings::Clear() {
  Forget();
  Shown.reset();
  AskedPaths.reset();
  ShownPaths.reset();
}

void TPoolStandings::SetPayouts(std::vector<double> payouts) { AskedPayouts = std::move(payouts); }

void TPoolStandings::ChooseFolder(std::string folder) {
  EntriesFolder = std::move(folder);
  Forget();
}

const std::vector<TStandingsLine>& TPoolStandings::Lines() const {
  static const std::vector<TStandingsLine> kNone;
  return Shown ? Shown->Lines : kNone;
}

std::string TPoolStandings::MethodText() const {
  if (!Shown) return "";
  return PoolMethodSentence(Shown->Odds) + '\n' + OutMeaning(Shown->Odds);
}

std::optional<TPoolEntry> TPoolStandings::EntryOfRow(std::size_t row) const {
  if (!Shown || row >= Shown->Lines.size()) return std::nullopt;
  // Rows are in standings order and entries in the order read: if row 0 holds Entry 4, this
  // returns Entries[4].
  return Shown->Entries[static_cast<std::size_t>(Shown->Lines[row].Entry)];
}

std::optional<TPoolStandings::TPathsRequest> TPoolStandings::FollowEntry(std::size_t row) {
  // The chances are held in Asked, not in Shown, so after Forget no paths can be asked for though
  // standings still show.
  if (!Shown || row >= Shown->Lines.size() || Shown->Odds.UndecidedGames > kMostEnumeratedGames || !Asked)
    return std::nullopt;
  const auto entry = static_cast<std::size_t>(Shown->Lines[row].Entry);
  if (AskedPaths && AskedPaths->Entry == entry) return std::nullopt;
  // PathsLines compares the row with AskedPaths alone, so the former entry's paths, if left here,
  // would pass for this one's.
  ShownPaths.reset();
  AskedPaths = TPathsRequest{++LastId, Asked->Chances, Shown->Results, Shown->Entries, entry};
  return AskedPaths;
}

TPoolPaths TPoolStandings::WorkPaths(const TPathsRequest& request, const std::atomic<bool>& stop,
                                     const std::function<void(double done)>& progress) {
  TPoolControl control;
  control.Stop = &stop;
  control.Progress = [&progress](std::uint64_t done, std::uint64_t total) {
    if (progress) progress(total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total));
  };
  return ComputePoolPaths(request.Chances, request.Results, kDoublingScoring, request.Entries, request.Entry,
                          control);
}

bool TPoolStandings::TakePaths(std::uint64_t id, TPoolPaths paths) {
  if (!AskedPaths || AskedPaths->Id != id) return false;
  ShownPaths = std::move(paths);
  return true;
}

std::string TPoolStandings::SlotName(int slot) const { return VisibleName(Lineup.Name(slot)); }

std::vector<std::string> TPoolStandings::RootingLines(std::size_t row, std::size_t most) const {
  std::vector<std::string> lines;
  if (!Shown || row >= Shown->Lines.size()) return lines;
  const std::vector<TRootingChoice> choices = RootingChoices(Shown->Odds, Shown->Lines[row].Entry);
  for (std::size_t k = 0; k < choices.size() && k < most; ++k)
    lines.push_back(RootingSentence(Shown->Odds, choices[k], SlotName(choices[k].For), SlotName(choices[k].Against)) +
                    ".");
  // With 10 choices and a `most` of 3, three sentences are followed by a line counting the other
  // 7.
  if (choices.size() > most) {
    const std::size_t more = choices.size() - most;
    lines.push_back("… and " + std::to_string(more) + (more == 1 ? " game" : " games") + " that move it less.");
  }
  return lines;
}

std::vector<std::string> TPoolStandings::PathsLines(std::size_t row) const {
  std::vector<std::string> lines;
  if (!Shown || row >= Shown->Lines.size()) return lines;
  if (Shown->Odds.UndecidedGames > kMostEnumeratedGames) {
    lines.push_back("Paths to first place are worked out exactly, once at most " +
                    std::to_string(kMostEnumeratedGames) + " games are left (" +
                    std::to_string(Shown->Odds.UndecidedGames) + " are left).");
    return lines;
  }
  if (!ShownPaths || !AskedPaths || AskedPaths->Entry != static_cast<std::size_t>(Shown->Lines[row].Entry))
    return lines;
  const auto name = [this](int slot) { return SlotName(slot); };
  lines.push_back(PathsFirstSentence(*ShownPaths, Shown->Lines[row].Name));
  if (const std::string needs = NeedsSentence(*ShownPaths, Shown->Results, name); !needs.empty())
    lines.push_back(needs);
  if (ShownPaths->Likeliest) {
    lines.push_back(LikeliestTitle(*ShownPaths));
    for (const auto& [round, games] : LikeliestRounds(*ShownPaths, Shown->Results, name))
      lines.push_back(round + ": " + games);
  }
  return lines;
}
