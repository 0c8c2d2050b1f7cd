// The question every figure answers: a lineup, and the chance of each game
// between two of its teams. The odds, the picks, the pools, the pool-winning
// search, the reports, the pictures and the readout take it as a value; only
// the window's Run and the lineup files work on the global tables.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Errors.h"
#include "engine/Results.h"
#include "engine/Tables.h"

// Per team slot (index slot - 1) and round: one number.
using TTeamRoundTable = std::array<std::array<double, kRoundCount>, kTeamCount>;

// A team of a lineup: its name as the record holds it (the lineup's code
// page; whatever bytes a record holds past its length left out), rank, wins
// and losses.
struct TLineupTeam {
  std::string Name;
  std::int32_t Rank = 0;
  std::int32_t Wins = 0;
  std::int32_t Losses = 0;
  bool operator==(const TLineupTeam&) const = default;
};

// A lineup of 64 teams, slot 1 first.
struct TLineup {
  std::array<TLineupTeam, kTeamCount> Teams{};
  // The team of slot 1-64; throws std::out_of_range for another slot.
  const TLineupTeam& Team(int slot) const;
  std::string_view Name(int slot) const { return Team(slot).Name; }
  bool operator==(const TLineup&) const = default;
};

// The lineup held in a table of records (the window's Teams).
TLineup LineupOf(const TTable<64>& teams);

// True when both lineups hold the same names in the same slots, whatever
// their numbers: the results of one are those of the other.
bool SameTeams(const TLineup& a, const TLineup& b);

// A record whose strength number cannot be computed in some round (a zero
// divisor, which only a damaged lineup file can hold). Names the slot and team.
class EUnplayableRecord : public EProgramError {
 public:
  EUnplayableRecord(int slot, std::string_view name, int round, const std::string& reason);
  int Slot;
  int Round;           // from 0
  std::string Reason;  // the floating-point error
};

// The strength number of every team in every round, as the run computes it:
// from the team's record with one more win per round won (Wins wraps like the
// run's count), kept within the played bounds. Raises EUnplayableRecord.
TTeamRoundTable ComputeRoundStrengths(const TLineup& lineup);

// The round (0-5) in which the teams of indexes a and b (slot - 1) would
// meet: in a fixed bracket two teams can meet in one round only.
int MeetingRound(int a, int b);

// The chance of every game the bracket can hold: for each two teams, the
// chance that one beats the other in the one round they can meet. Every
// figure of the engine asks these chances and nothing else about the games,
// so any model of the games (the strength numbers and the game rule, or a
// table of someone's own) answers every question.
class TGameChances {
 public:
  // The chance that the first team (the lower index) wins, asked once for
  // every two teams a < b (indexes, slot - 1) in the round they can meet.
  using TFirstWins = std::function<double(int round, int a, int b)>;

  // Every game a coin flip.
  TGameChances();
  explicit TGameChances(const TFirstWins& firstWins);

  // The chance that team w beats team o (indexes, slot - 1, w != o) in the
  // round they can meet: the first team's chance as given when w < o, one
  // less it when w > o, so that the two always add up to 1.
  double Beats(int w, int o) const { return w < o ? First[w][o] : 1.0 - First[o][w]; }

  // The strength numbers these chances come from, when they come from the
  // game rule: a simulation then plays the run's own draws with them.
  const TTeamRoundTable* Strengths() const { return FromStrengths ? &*FromStrengths : nullptr; }

  bool operator==(const TGameChances&) const = default;

 private:
  friend TGameChances GameRuleChances(const TTeamRoundTable& strengths);
  std::array<std::array<double, kTeamCount>, kTeamCount> First{};  // [a][b] for a < b
  std::optional<TTeamRoundTable> FromStrengths;
};

// The program's own model: each game as the run plays it, between the two
// teams' strength numbers of the round (FirstTeamWinChance).
TGameChances GameRuleChances(const TTeamRoundTable& strengths);

// A lineup and the chances of its games.
struct TQuestion {
  TLineup Lineup;
  TGameChances Chances;
};

// The lineup under the program's own model. Raises EUnplayableRecord.
TQuestion QuestionOf(const TLineup& lineup);
