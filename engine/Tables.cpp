/*
 * Holds the shared bracket tables and working records, sets groups of them back to zero records,
 * and maps one running slot number onto three tables.
 */
#include "engine/Tables.h"

TTable<64> Teams;
TTable<32> RoundOf32;
TTable<16> RoundOf16;
TTable<8> RoundOf8;
TTable<4> RoundOf4;
TTable<2> RoundOf2;
TTeam Champion;
TTeam CurrentTeam;
TTeam TeamA;
TTeam TeamB;
TShortString<30> TextLine;

void ClearCurrentTeam() { CurrentTeam = TTeam{}; }

void ClearResults() {
  RoundOf32.Clear();
  RoundOf16.Clear();
  RoundOf8.Clear();
  RoundOf4.Clear();
  RoundOf2.Clear();
  Champion = TTeam{};
}

void ClearTeams() { Teams.Clear(); }

// Slot 64 gives Teams[64], 65 gives RoundOf32[1] and 112 gives RoundOf16[16].
TTeam* SlotRecord(int n) {
  if (n >= 1 && n <= 64) return &Teams[n];
  if (n >= 65 && n <= 96) return &RoundOf32[n - 64];
  if (n >= 97 && n <= kSlotCount) return &RoundOf16[n - 96];
  return nullptr;
}
