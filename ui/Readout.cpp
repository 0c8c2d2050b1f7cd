#include "ui/Readout.h"

#include "files/CodePage.h"
#include "files/FileIo.h"
#include "files/ResultsFile.h"

namespace {

// A row that holds no number: as the lineup is before anything is loaded or
// saved, and as a Save leaves the rows after the field it stopped at.
bool HasNoNumbers(const TLineupTeam& team) { return team.Rank == 0 && team.Wins == 0 && team.Losses == 0; }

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

// What the file that keeps the results holds.
struct THomeFile {
  enum TKind { Missing, TheseTeams, OtherTeams, Unreadable } Kind;
  TResults Results;
  std::string Trouble;  // why it is Unreadable
};

// The names are checked first; a file whose names alone do not fit holds
// another lineup's results.
THomeFile ReadHomeFile(const TLineup& lineup, const std::string& home) {
  if (!NameExists(home)) return {THomeFile::Missing, kNoResults, ""};
  try {
    return {THomeFile::TheseTeams, ReadResultsFile(lineup, home, TPipes::Refuse, TNames::Check), ""};
  } catch (const EResultsFileError&) {
  } catch (const EInOutError& e) {
    return {THomeFile::Unreadable, kNoResults, FailureReason(e)};
  }
  try {
    return {THomeFile::OtherTeams, ReadResultsFile(lineup, home, TPipes::Refuse, TNames::Ignore), ""};
  } catch (const EResultsFileError& e) {
    return {THomeFile::Unreadable, kNoResults, FailureReason(e)};
  } catch (const EInOutError& e) {
    return {THomeFile::Unreadable, kNoResults, FailureReason(e)};
  }
}

std::string LaterResultsNote(int cleared) {
  if (cleared <= 0) return "";
  const bool one = cleared == 1;
  return std::to_string(cleared) + " later " + (one ? "result" : "results") + " that depended on it " +
         (one ? "was" : "were") + " cleared.";
}

}  // namespace

void TReadout::SetLineup(const TLineup& lineup) {
  // Results belong to the teams in their slots, not to their numbers.
  const bool otherTeams = !HasSnapshot || !SameTeams(lineup, Asked.Lineup);
  if (otherTeams) HomeLookedAt = false;
  if (HasSnapshot && otherTeams && DecidedGames(Decided) > 0)
    SetAside("The results so far were set aside: they belong to other teams. Undo brings them back.");
  Asked = {lineup, TGameChances()};
  HasSnapshot = true;
  WithoutNumbers = 0;
  for (const TLineupTeam& team : lineup.Teams) WithoutNumbers += HasNoNumbers(team);
  Unplayable.clear();
  LineupState = TLineupState::NoLineup;
  if (WithoutNumbers == kTeamCount) return;
  try {
    Asked = QuestionOf(lineup);
  } catch (const EUnplayableRecord& e) {
    LineupState = TLineupState::Unplayable;
    Unplayable = e.what();
    return;
  }
  LineupState = TLineupState::Playable;
  if (!HomeLookedAt) TakeFromHome();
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
    loaded = ReadResultsFile(Lineup(), fileName, TPipes::Refuse);
  } catch (const EResultsFileError& e) {
    return "Could not load results from " + VisibleText(fileName) + ": " + FailureReason(e);
  } catch (const EInOutError& e) {
    return "Could not load results from " + VisibleText(fileName) + ": " + FailureReason(e);
  }
  ChangeResults(loaded, "Loaded from " + fileName + ".");
  return "";
}

std::string TReadout::Save(const std::string& fileName) {
  std::string failure = SavedOrWhyNot("results", fileName, [&] { SaveResultsFile(Lineup(), fileName, Decided); });
  // It may have been saved over the home itself.
  if (failure.empty() && (HomeStanding == THomeState::Unreadable || HomeStanding == THomeState::NotSaved))
    KeepInHome();
  return failure;
}

std::string TReadout::SaveEntry(int kind, const std::string& fileName) const {
  return SavedOrWhyNot("the entry", fileName, [&] { SaveResultsFile(Lineup(), fileName, ResultsOfPicks(Picks[kind])); });
}

void TReadout::Undo() {
  if (UndoStack.empty()) return;
  Decided = UndoStack.back();
  UndoStack.pop_back();
  Note = "The last change of the results was undone.";
  KeepInHome();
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
  KeepInHome();
  if (Playable()) FollowResults();
}

// The home keeps what it holds until a result for the new teams is chosen.
void TReadout::SetAside(std::string note) {
  UndoStack.push_back(Decided);
  Decided = kNoResults;
  Note = std::move(note);
  if (HomeStanding == THomeState::Kept) HomeStanding = THomeState::SetAside;
  HomeLookedAt = true;
}

// The home's results for a playable lineup of other teams, while none are
// decided for them.
void TReadout::TakeFromHome() {
  HomeLookedAt = true;
  if (Home.empty() || DecidedGames(Decided) > 0) return;
  const THomeFile file = ReadHomeFile(Lineup(), Home);
  Trouble = file.Trouble;
  HomeStanding = file.Kind == THomeFile::Unreadable ? THomeState::Unreadable : THomeState::Kept;
  if (file.Kind == THomeFile::TheseTeams && DecidedGames(file.Results) > 0) {
    Decided = file.Results;
    Note = "Read from " + Home + ".";
  } else if (file.Kind == THomeFile::OtherTeams) {
    Decided = file.Results;
    SetAside("The results in " + Home + " belong to other teams and were set aside; Undo brings them back.");
  }
}

// Written after every change; never over a file that holds no results.
void TReadout::KeepInHome() {
  if (Home.empty()) return;
  const THomeFile file = ReadHomeFile(Lineup(), Home);
  if (file.Kind == THomeFile::Unreadable) {
    HomeStanding = THomeState::Unreadable;
    Trouble = file.Trouble;
    return;
  }
  try {
    SaveResultsFile(Lineup(), Home, Decided);
  } catch (const EInOutError& e) {
    HomeStanding = THomeState::NotSaved;
    Trouble = FailureReason(e);
    return;
  }
  HomeStanding = THomeState::Kept;
  Trouble.clear();
}

void TReadout::FollowResults() {
  ExactTable = ComputeExactOdds(Asked.Chances, Decided);
  Picks[kLikelyPick] = MostLikelyBracket(Asked.Chances, ExactTable, kDoublingScoring, Decided);
  Picks[kBestPick] = BestPoolBracket(Asked.Chances, ExactTable, kDoublingScoring, Decided);
}
