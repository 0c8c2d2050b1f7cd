#include "ui/PoolStandings.h"

#include <utility>

std::optional<TPoolStandings::TRequest> TPoolStandings::Follow(const TQuestion& question, const TResults& results) {
  LastRead = ReadEntriesFolder(question.Lineup, EntriesFolder);
  if (LastRead.Entries.empty()) {
    Clear();
    return std::nullopt;
  }
  const bool same = Asked && Asked->Chances == question.Chances && Asked->Results == results &&
                    SameEntries(Asked->Entries, LastRead.Entries);
  if (same) return std::nullopt;
  // The standings shown stay until the new ones come.
  Asked = TRequest{++LastId, question.Chances, results, LastRead.Entries};
  Pending = true;
  return Asked;
}

TPoolOdds TPoolStandings::Work(const TRequest& request, const std::atomic<bool>& stop,
                               const std::function<void(double done)>& progress) {
  TPoolControl control;
  control.Seed = kReadoutPoolSeed;
  control.Stop = &stop;
  control.Progress = [&progress](std::uint64_t done, std::uint64_t total) {
    if (progress) progress(total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total));
  };
  return ComputePoolOdds(request.Chances, request.Results, kDoublingScoring, request.Entries, control);
}

bool TPoolStandings::Take(std::uint64_t id, TPoolOdds odds) {
  if (!Asked || Asked->Id != id) return false;
  std::vector<std::string> names;
  for (const TPoolEntry& entry : Asked->Entries) names.push_back(entry.Name);
  std::vector<TStandingsLine> lines = StandingsLines(odds, names);
  Shown = TShown{Asked->Entries, std::move(odds), std::move(lines)};
  Pending = false;
  return true;
}

void TPoolStandings::Forget() {
  Asked.reset();
  Pending = false;
}

void TPoolStandings::Clear() {
  Forget();
  Shown.reset();
}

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
  return Shown->Entries[static_cast<std::size_t>(Shown->Lines[row].Entry)];
}
