// What the readout shows, without the window: the lineup it was worked out
// for, the results of the real tournament so far, the strength numbers, the
// exact chances given the results and the two brackets to hand in to a pool,
// with what a person can do to them. The pages of the readout window draw it;
// no Qt here, so its rules are tested without widgets.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Forecast.h"
#include "engine/Odds.h"
#include "engine/Picks.h"
#include "engine/Results.h"
#include "engine/Question.h"

// What the readout has of its lineup.
enum class TLineupState {
  NoLineup,    // no row holds a number yet
  Unplayable,  // a record that cannot be played: Why() says which and why
  Playable,    // strengths, chances and picks are there
};

// How the file that keeps the results stands.
enum class THomeState {
  None,        // no file keeps them
  Kept,        // it holds the results so far (or nothing yet, and none are decided)
  SetAside,    // it holds results set aside, until a result for these teams is chosen
  Unreadable,  // it cannot be read as results: it is left alone, the results live in memory
  NotSaved,    // the last save to it failed: the results live in memory
};

// The two picks, in the order the readout shows them.
enum TPickKind { kLikelyPick, kBestPick, kPickCount };

class TReadout {
 public:
  // `home` (UTF-8; "" for none) keeps the results: it is read when a
  // playable lineup of other teams comes (the first one too), its results
  // taken when they are these teams' and set aside when they are others';
  // and it is written, through the safe save, after every other change of
  // the results. A file that cannot be read as results is never written.
  explicit TReadout(std::string home = "") : Home(std::move(home)) {}

  // Works everything out anew for `lineup`. Results chosen for other teams
  // are set aside (Undo brings them back while these teams stay) and the
  // note says so; for the same teams, whatever their numbers, they stay. A
  // lineup whose teams were shown before gets back the results it had then.
  void SetLineup(const TLineup& lineup);

  // Where the chances come from: the lineup's strength numbers (""), or the
  // forecast in file `fileName` (UTF-8), read again for every lineup and
  // now. The results stay. A forecast that cannot be taken for these teams
  // leaves the lineup's numbers in use, and ForecastTrouble() says why.
  void UseForecast(const std::string& fileName);
  const std::string& ForecastFile() const { return ForecastName; }
  // The forecast the chances come from; nullopt under the lineup's numbers.
  const std::optional<TForecast>& Forecast() const { return ForecastInUse; }
  // Why the forecast asked for is not in use ("line 3: ..."); "" when it is.
  const std::string& ForecastTrouble() const { return ForecastFault; }

  TLineupState State() const { return LineupState; }
  bool Playable() const { return LineupState == TLineupState::Playable; }
  // Why the lineup cannot be played (the engine's words, bytes as in the record).
  const std::string& Why() const { return Unplayable; }
  const TLineup& Lineup() const { return Asked.Lineup; }
  // The lineup and its game chances (meaningful once Playable).
  const TQuestion& Question() const { return Asked; }
  int RowsWithoutNumbers() const { return WithoutNumbers; }

  const TResults& Results() const { return Decided; }
  const TTeamRoundTable& Exact() const { return ExactTable; }  // given Results
  const TBracketPicks& Pick(int kind) const { return Picks[kind]; }
  // True when both picks name the same winner of every game.
  bool PicksAreOneBracket() const;

  // A winner chosen for game `game` (from 1) of `round` (0-5), or "not
  // played" (slot 0): later results that no longer fit are cleared and the
  // note says how many. Returns how many, or -1 when the slot cannot win
  // that game (nothing changes). Nothing happens before a playable lineup.
  int Choose(int round, int game, int slot);
  // Every result cleared.
  void Clear();
  // Results read from file `fileName` (UTF-8), checked against the lineup;
  // they take the place of the results so far. Returns "" or, with the
  // results as they were, "Could not load results from FILE: REASON".
  std::string Load(const std::string& fileName);
  // The results so far, or pick `kind` as a pool's entry of all 63 games,
  // saved under `fileName`. Returns "" or "Could not save results to FILE:
  // REASON" ("an entry" for a pick).
  // A save that succeeds also tries the home again, when it had trouble.
  std::string Save(const std::string& fileName);
  std::string SaveEntry(int kind, const std::string& fileName) const;

  // Every change of the results of these teams can be taken back, the last
  // first, one state shown a step; then the note says "Nothing to undo.".
  bool CanUndo() const;
  void Undo();

  // Reads the home again when it changed since the readout last read or
  // wrote it (an editor, the command, another program): its results take
  // the place of those in the window, Undo bringing these back, and the note
  // says so. A home changed so that it cannot be read is left alone from
  // then on. Every change of the results does this first. Returns true when
  // anything shown changed.
  bool FollowHome();
  // True when the home holds results of other teams, set aside, that the
  // next change of the results would write over.
  bool WouldWriteOverSetAside() const { return HomeStanding == THomeState::SetAside; }

  const std::string& HomeFile() const { return Home; }
  // How many games the home decides, for whichever teams; nullopt when there
  // is none or it cannot be read as results.
  std::optional<int> GamesInHome() const;
  THomeState HomeState() const { return HomeStanding; }
  // Why the home does not keep the results (Unreadable, NotSaved): "line 3:
  // ...", or the system's words.
  const std::string& HomeTrouble() const { return Trouble; }

  // What the last change of the results did, in a sentence ("" for nothing
  // worth saying), and then nothing until the next change.
  std::string TakeNote();

 private:
  // Results as a person saw them with a lineup's teams.
  struct TSeenResults {
    TLineup Lineup;
    TResults Results;
    bool SetAside = false;  // those of other teams, offered back while this lineup stays
  };
  void WorkOutChances();
  void ChangeResults(const TResults& results, std::string note);
  void AddHomeNote(const std::string& note);
  void FollowResults();
  void TakeFromHome();
  void KeepInHome();

  TLineupState LineupState = TLineupState::NoLineup;
  std::string Unplayable;
  TQuestion Asked;
  std::string ForecastName;
  std::optional<TForecast> ForecastInUse;
  std::string ForecastFault;
  bool HasSnapshot = false;
  int WithoutNumbers = kTeamCount;
  TResults Decided;
  TTeamRoundTable ExactTable{};
  std::array<TBracketPicks, kPickCount> Picks{};
  std::vector<TSeenResults> UndoStack;  // of every lineup; Undo takes the last of these teams
  std::vector<TSeenResults> Left;       // the results each other lineup had when it was left
  std::string Note;
  std::string HomeNote;  // the home read again, said before Note
  std::string Home;
  THomeState HomeStanding = THomeState::None;
  std::string Trouble;
  bool HomeLookedAt = false;  // read for the teams of the lineup, or holding the results set aside
  // The home's text as last read or written, to tell a change made outside;
  // nullopt before that or when it could not be read.
  std::optional<std::string> HomeSeen;
};
