/*
 * Turns a table of team records into a lineup, and a lineup into the chance of every game its
 * teams can play. QuestionOf runs the chain: ComputeRoundStrengths gives each team a number per
 * round, and GameRuleChances pairs those numbers for the round two teams can meet in. Slots count
 * from 1, while strengths and chances are indexed from 0.
 */
#include "engine/Question.h"

#include <bit>
#include <stdexcept>

#include "engine/Game.h"
#include "engine/Strength.h"

const TLineupTeam& TLineup::Team(int slot) const {
  // Checked before the cast, since slot 0 would become a huge unsigned index and operator[] need
  // not check it.
  if (slot < 1 || slot > kTeamCount) throw std::out_of_range("no such slot in the lineup");
  return Teams[static_cast<std::size_t>(slot - 1)];
}

TLineup LineupOf(const TTable<64>& teams) {
  TLineup lineup;
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    const TTeam& team = teams[slot];
    lineup.Teams[static_cast<std::size_t>(slot - 1)] = {std::string(team.Name.View()), team.Rank, team.Wins,
                                                         team.Losses};
  }
  return lineup;
}

bool SameTeams(const TLineup& a, const TLineup& b) {
  for (std::size_t k = 0; k < kTeamCount; ++k)
    if (a.Teams[k].Name != b.Teams[k].Name) return false;
  return true;
}

EUnplayableRecord::EUnplayableRecord(int slot, std::string_view name, int round, const std::string& reason)
    : EProgramError("slot " + std::to_string(slot) + " (\"" + std::string(name) + "\"): no strength number in round " +
                    std::to_string(round + 1) + ": " + reason),
      Slot(slot),
      Round(round),
      Reason(reason) {}

TTeamRoundTable ComputeRoundStrengths(const TLineup& lineup) {
  TTeamRoundTable strengths{};
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    const TLineupTeam& team = lineup.Team(slot);
    for (int round = 0; round < kRoundCount; ++round) {
      // The run adds one win per round won, wrapping like a 32-bit count.
      const auto wins = static_cast<std::int32_t>(static_cast<std::uint32_t>(team.Wins) +
                                                  static_cast<std::uint32_t>(round));
      // One failing round abandons the whole table; the rethrow adds which team and round failed.
      try {
        strengths[slot - 1][round] = PlayedStrength(WinProbability(team.Rank, wins, team.Losses));
      } catch (const EMathError& e) {
        throw EUnplayableRecord(slot, team.Name, round, e.what());
      }
    }
  }
  return strengths;
}

int MeetingRound(int a, int b) {
  // The highest bit in which the indexes differ is the round: 5 ^ 6 = 3 is two bits wide, so round
  // 1. Equal indexes would give -1.
  return std::bit_width(static_cast<unsigned>(a ^ b)) - 1;
}

TGameChances::TGameChances() {
  for (auto& row : First) row.fill(0.5);
}

TGameChances::TGameChances(const TFirstWins& firstWins) {
  // Entries with a >= b stay 0; Beats works out the reverse order from the mirrored entry.
  for (int a = 0; a < kTeamCount; ++a)
    for (int b = a + 1; b < kTeamCount; ++b) First[a][b] = firstWins(MeetingRound(a, b), a, b);
}

TGameChances GameRuleChances(const TTeamRoundTable& strengths) {
  TGameChances chances([&](int round, int a, int b) {
    return FirstTeamWinChance(strengths[a][round], strengths[b][round]);
  });
  // Equality compares this too, so equal chances without strengths still compare unequal.
  chances.FromStrengths = strengths;
  return chances;
}

TQuestion QuestionOf(const TLineup& lineup) { return {lineup, GameRuleChances(ComputeRoundStrengths(lineup))}; }
