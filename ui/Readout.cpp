#include "ui/Readout.h"

#include "files/CodePage.h"
#include "files/ResultsFile.h"

namespace {

// A row that holds no number: as the lineup is before anything is loaded or
// saved, and as a Save leaves the rows after the field it stopped at.
bool HasNoNumbers(const TSnapshotTeam& team) { return team.Rank == 0 && team.Wins == 0 && team.Losses == 0; }

// Why a file was not taken, shown whatever bytes its messages hold.
std::string FailureReason(const EResultsFileError& e) {
  return VisibleText((e.Line > 0 ? "line " + std::to_string(e.Line) + ": " : std::string()) + e.Reason);
}
std::string FailureReason(const EInOutError& e) { return VisibleText(e.Reason); }

// Saves with `save`; a failure in the readout's one shape.
template <typename TSave>
std::string SavedOrWhyNot(const std::string& what, const std::string& fileName, TSave save) {
  try {
    save();
  } catch (const EInOutError& e) {
    return "Could not save " + what + " to " + VisibleText(fileName) + ": " + FailureReason(e);
  }
  return "";
}

std::string LaterResultsNote(int cleared) {
  if (cleared <= 0) return "";
  const bool one = cleared == 1;
  return std::to_string(cleared) + " later " + (one ? "result" : "results") + " that depended on it " +
         (one ? "was" : "were") + " cleared.";
}

}  // namespace

TLineupSnapshot SnapshotOfTeams() {
  TLineupSnapshot lineup;
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    const TTeam& team = Teams[slot];
    lineup.Teams[slot - 1] = {std::string(team.Name.View()), team.Rank, team.Wins, team.Losses};
  }
  return lineup;
}

bool SameTeams(const TLineupSnapshot& a, const TLineupSnapshot& b) {
  for (int k = 0; k < kTeamCount; ++k)
    if (a.Teams[k].Name != b.Teams[k].Name) return false;
  return true;
}

void TReadout::SetLineup() {
  const TLineupSnapshot lineup = SnapshotOfTeams();
  // Results belong to the teams in their slots, not to their numbers.
  if (HasSnapshot && !SameTeams(lineup, Snapshot) && DecidedGames(Decided) > 0)
    ChangeResults(kNoResults,
                  "The results so far were set aside: they belong to other teams. Undo brings them back.");
  Snapshot = lineup;
  HasSnapshot = true;
  WithoutNumbers = 0;
  for (const TSnapshotTeam& team : lineup.Teams) WithoutNumbers += HasNoNumbers(team);
  Unplayable.clear();
  LineupState = TLineupState::NoLineup;
  if (WithoutNumbers == kTeamCount) return;
  try {
    StrengthTable = ComputeRoundStrengths(Teams);
  } catch (const EUnplayableRecord& e) {
    LineupState = TLineupState::Unplayable;
    Unplayable = e.what();
    return;
  }
  LineupState = TLineupState::Playable;
  FollowResults();
}

bool TReadout::PicksAreOneBracket() const {
  const TBracketPicks &a = Picks[kLikelyPick], &b = Picks[kBestPick];
  return a.RoundOf32 == b.RoundOf32 && a.RoundOf16 == b.RoundOf16 && a.RoundOf8 == b.RoundOf8 &&
         a.RoundOf4 == b.RoundOf4 && a.RoundOf2 == b.RoundOf2 && a.Champion == b.Champion;
}

int TReadout::Choose(int round, int game, int slot) {
  if (!Playable()) return -1;
  TResults changed = Decided;
  const int cleared = SetWinner(changed, round, game, slot);
  if (cleared < 0 || changed == Decided) return cleared;
  ChangeResults(changed, LaterResultsNote(cleared));
  return cleared;
}

void TReadout::Clear() {
  if (!Playable() || DecidedGames(Decided) == 0) return;
  ChangeResults(kNoResults, "Every result was cleared.");
}

std::string TReadout::Load(const std::string& fileName) {
  if (!Playable()) return "";
  TResults loaded;
  try {
    loaded = ReadResultsFile(fileName, TPipes::Refuse);
  } catch (const EResultsFileError& e) {
    return "Could not load results from " + VisibleText(fileName) + ": " + FailureReason(e);
  } catch (const EInOutError& e) {
    return "Could not load results from " + VisibleText(fileName) + ": " + FailureReason(e);
  }
  ChangeResults(loaded, "Loaded from " + fileName + ".");
  return "";
}

std::string TReadout::Save(const std::string& fileName) const {
  return SavedOrWhyNot("results", fileName, [&] { SaveResultsFile(fileName, Decided); });
}

std::string TReadout::SaveEntry(int kind, const std::string& fileName) const {
  return SavedOrWhyNot("the entry", fileName, [&] { SaveResultsFile(fileName, ResultsOfPicks(Picks[kind])); });
}

void TReadout::Undo() {
  if (UndoStack.empty()) return;
  Decided = UndoStack.back();
  UndoStack.pop_back();
  Note = "The last change of the results was undone.";
  if (Playable()) FollowResults();
}

std::string TReadout::TakeNote() {
  std::string note;
  note.swap(Note);
  return note;
}

void TReadout::ChangeResults(const TResults& results, std::string note) {
  UndoStack.push_back(Decided);
  Decided = results;
  Note = std::move(note);
  if (Playable()) FollowResults();
}

void TReadout::FollowResults() {
  ExactTable = ComputeExactOdds(StrengthTable, Decided);
  Picks[kLikelyPick] = MostLikelyBracket(StrengthTable, ExactTable, kDoublingScoring, Decided);
  Picks[kBestPick] = BestPoolBracket(StrengthTable, ExactTable, kDoublingScoring, Decided);
}
