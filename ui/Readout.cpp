#include "ui/Readout.h"

#include <algorithm>
#include <cstddef>

#include "files/CodePage.h"
#include "files/FileIo.h"
#include "files/ForecastFile.h"
#include "files/ResultsFile.h"

namespace {

// A row that holds no number: as the lineup is before anything is loaded or
// saved, and as a Save leaves the rows after the field it stopped at.
bool HasNoNumbers(const TLineupTeam& team) { return team.Rank == 0 && team.Wins == 0 && team.Losses == 0; }

// Why a file was not taken, shown whatever bytes its messages hold.
std::string FailureReason(const ECsvFileError& e) { return VisibleText(e.LineAndReason()); }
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
  std::string Trouble;              // why it is Unreadable
  std::optional<std::string> Text;  // as read; nullopt when missing or not read
};

// The names are checked first; a file whose names alone do not fit holds
// another lineup's results.
THomeFile ReadHomeFile(const TLineup& lineup, const std::string& home) {
  if (!NameExists(home)) return {THomeFile::Missing, kNoResults, "", std::nullopt};
  std::string text;
  try {
    text = ReadResultsFileText(home, TPipes::Refuse);
  } catch (const EResultsFileError& e) {
    return {THomeFile::Unreadable, kNoResults, FailureReason(e), std::nullopt};
  } catch (const EInOutError& e) {
    return {THomeFile::Unreadable, kNoResults, FailureReason(e), std::nullopt};
  }
  try {
    return {THomeFile::TheseTeams, ParseResultsText(lineup, text, home, TNames::Check), "", text};
  } catch (const EResultsFileError&) {
  }
  try {
    return {THomeFile::OtherTeams, ParseResultsText(lineup, text, home, TNames::Ignore), "", text};
  } catch (const EResultsFileError& e) {
    return {THomeFile::Unreadable, kNoResults, FailureReason(e), text};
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
  if (!HasSnapshot || !SameTeams(lineup, Asked.Lineup)) {
    HomeLookedAt = false;
    const TResults before = Decided;
    Decided = kNoResults;
    if (HasSnapshot) {
      // What was offered back to the teams left is no step of theirs any more.
      std::erase_if(UndoStack, [&](const TSeenResults& s) { return s.SetAside && SameTeams(s.Lineup, Asked.Lineup); });
      std::erase_if(Left, [&](const TSeenResults& s) { return SameTeams(s.Lineup, Asked.Lineup); });
      if (DecidedGames(before) > 0) Left.push_back({Asked.Lineup, before, false});
    }
    const auto left =
        std::find_if(Left.begin(), Left.end(), [&](const TSeenResults& s) { return SameTeams(s.Lineup, lineup); });
    if (left != Left.end()) {
      Decided = left->Results;
      Left.erase(left);
      Note = "The results of these teams, as they were when another lineup came, are back.";
    } else if (DecidedGames(before) > 0) {
      UndoStack.push_back({lineup, before, true});
      Note = "The results so far were set aside: they belong to other teams. Undo brings them back.";
      if (HomeStanding == THomeState::Kept) HomeStanding = THomeState::SetAside;
      HomeLookedAt = true;
    }
  }
  Asked = {lineup, TGameChances()};
  HasSnapshot = true;
  WithoutNumbers = 0;
  for (const TLineupTeam& team : lineup.Teams) WithoutNumbers += HasNoNumbers(team);
  WorkOutChances();
}

void TReadout::UseForecast(const std::string& fileName) {
  ForecastName = fileName;
  if (HasSnapshot) WorkOutChances();
}

// The chances of the lineup asked, under the forecast when one is asked for
// and can be taken, and every figure given the results.
void TReadout::WorkOutChances() {
  Unplayable.clear();
  ForecastInUse.reset();
  ForecastFault.clear();
  LineupState = TLineupState::NoLineup;
  Asked.Chances = TGameChances();
  if (WithoutNumbers == kTeamCount) return;
  if (!ForecastName.empty()) {
    try {
      ForecastInUse = ReadForecastFile(Asked.Lineup, ForecastName, TPipes::Refuse);
    } catch (const EForecastFileError& e) {
      ForecastFault = FailureReason(e);
    } catch (const EInOutError& e) {
      ForecastFault = FailureReason(e);
    }
  }
  if (ForecastInUse) {
    Asked.Chances = ForecastInUse->Chances;
  } else {
    try {
      Asked = QuestionOf(Asked.Lineup);
    } catch (const EUnplayableRecord& e) {
      LineupState = TLineupState::Unplayable;
      Unplayable = e.what();
      return;
    }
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
  FollowHome();
  TResults changed = Decided;
  const int cleared = SetWinner(changed, round, game, slot);
  if (cleared < 0 || changed == Decided) return cleared;
  ChangeResults(changed, LaterResultsNote(cleared));
  return cleared;
}

void TReadout::Clear() {
  if (!Playable()) return;
  FollowHome();
  if (DecidedGames(Decided) == 0) return;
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
  FollowHome();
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

std::optional<int> TReadout::GamesInHome() const {
  if (Home.empty()) return std::nullopt;
  const THomeFile file = ReadHomeFile(Lineup(), Home);
  if (file.Kind != THomeFile::TheseTeams && file.Kind != THomeFile::OtherTeams) return std::nullopt;
  return DecidedGames(file.Results);
}

bool TReadout::CanUndo() const {
  return std::any_of(UndoStack.begin(), UndoStack.end(),
                     [&](const TSeenResults& s) { return SameTeams(s.Lineup, Asked.Lineup) && s.Results != Decided; });
}

void TReadout::Undo() {
  // A home changed outside is shown first: the next Undo brings back what
  // the window had.
  if (FollowHome()) return;
  // The last state of these teams that differs from the one shown; states
  // equal to it were no step.
  for (std::size_t k = UndoStack.size(); k-- > 0;) {
    if (!SameTeams(UndoStack[k].Lineup, Asked.Lineup)) continue;
    const TResults results = UndoStack[k].Results;
    UndoStack.erase(UndoStack.begin() + static_cast<std::ptrdiff_t>(k));
    if (results == Decided) continue;
    Decided = results;
    Note = "The last change of the results was undone.";
    KeepInHome();
    if (Playable()) FollowResults();
    return;
  }
  Note = "Nothing to undo.";
}

std::string TReadout::TakeNote() {
  std::string note;
  note.swap(HomeNote);
  if (!note.empty() && !Note.empty()) note += ' ';
  note += Note;
  Note.clear();
  return note;
}

void TReadout::ChangeResults(const TResults& results, std::string note) {
  UndoStack.push_back({Asked.Lineup, Decided, false});
  Decided = results;
  Note = std::move(note);
  KeepInHome();
  if (Playable()) FollowResults();
}

// What reading the home again did, said before what the change did.
void TReadout::AddHomeNote(const std::string& note) {
  if (!HomeNote.empty()) HomeNote += ' ';
  HomeNote += note;
}

// The home's results for a playable lineup of other teams: taken when they
// are these teams' (before those the lineup had when last shown), offered
// back when they are another lineup's and these teams have none.
void TReadout::TakeFromHome() {
  HomeLookedAt = true;
  if (Home.empty()) return;
  const THomeFile file = ReadHomeFile(Lineup(), Home);
  HomeSeen = file.Text;
  Trouble = file.Trouble;
  switch (file.Kind) {
    case THomeFile::Unreadable:
      HomeStanding = THomeState::Unreadable;
      return;
    case THomeFile::OtherTeams:
      HomeStanding = THomeState::SetAside;
      if (DecidedGames(Decided) > 0) return;
      UndoStack.push_back({Asked.Lineup, file.Results, true});
      Note = "The results in " + Home + " belong to other teams and were set aside; Undo brings them back.";
      return;
    case THomeFile::Missing:
    case THomeFile::TheseTeams:
      HomeStanding = THomeState::Kept;
      if (DecidedGames(file.Results) > 0 && file.Results != Decided) {
        if (DecidedGames(Decided) > 0) UndoStack.push_back({Asked.Lineup, Decided, false});
        Decided = file.Results;
        Note = "Read from " + Home + ".";
      } else if (DecidedGames(Decided) > 0 && file.Results != Decided) {
        KeepInHome();  // nothing there to lose
      }
      return;
  }
}

bool TReadout::FollowHome() {
  if (Home.empty() || !Playable() || !HomeLookedAt) return false;
  const THomeFile file = ReadHomeFile(Lineup(), Home);
  // A home taken away is written anew at the next change.
  if (file.Kind == THomeFile::Missing) return false;
  if (file.Text && file.Text == HomeSeen) return false;
  const bool wasUnreadable = HomeStanding == THomeState::Unreadable;
  HomeSeen = file.Text;
  switch (file.Kind) {
    case THomeFile::Missing:
      return false;
    case THomeFile::Unreadable:
      HomeStanding = THomeState::Unreadable;
      if (wasUnreadable && Trouble == file.Trouble) return false;
      Trouble = file.Trouble;
      AddHomeNote(Home + " was changed and cannot be read as results; it is left as it is.");
      return true;
    case THomeFile::OtherTeams:
      HomeStanding = THomeState::SetAside;
      Trouble.clear();
      AddHomeNote(Home + " was changed and now holds results of other teams; those here stay.");
      return true;
    case THomeFile::TheseTeams:
      break;
  }
  HomeStanding = THomeState::Kept;
  Trouble.clear();
  if (file.Results == Decided) return wasUnreadable;
  UndoStack.push_back({Asked.Lineup, Decided, false});
  Decided = file.Results;
  AddHomeNote(Home + " was changed since the readout last read or wrote it, and was read again; Undo brings back "
                 "the results the window had.");
  FollowResults();
  return true;
}

// Written after every change; never over a file that holds no results.
void TReadout::KeepInHome() {
  if (Home.empty()) return;
  const THomeFile file = ReadHomeFile(Lineup(), Home);
  if (file.Kind == THomeFile::Unreadable) {
    HomeStanding = THomeState::Unreadable;
    HomeSeen = file.Text;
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
  HomeSeen = ResultsFileText(Lineup(), Decided);
  HomeStanding = THomeState::Kept;
  Trouble.clear();
}

void TReadout::FollowResults() {
  ExactTable = ComputeExactOdds(Asked.Chances, Decided);
  Picks[kLikelyPick] = MostLikelyBracket(Asked.Chances, ExactTable, kDoublingScoring, Decided);
  Picks[kBestPick] = BestPoolBracket(Asked.Chances, ExactTable, kDoublingScoring, Decided);
}
