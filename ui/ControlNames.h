// The names of the window's edits, in the order the bracket uses them. The
// edits follow no single numbering rule, so every name is listed once here and
// the window, "Save", "Run" and the displays all work from these tables.
#pragma once

// The four edits of one team row.
struct TTeamRowNames {
  const char* Name;
  const char* Rank;
  const char* Wins;
  const char* Loss;
};

inline constexpr int kRegionCount = 4;
inline constexpr int kRowsPerRegion = 16;

// The region pages are captioned in tab order with kRegionNames (words/Words.h).

// Row of team slot n (1 to 64) at index n - 1: slots 1-16 are the rows of
// "South", 17-32 "East", 33-48 "West", 49-64 "Mid West", top to bottom.
extern const TTeamRowNames kTeamRows[64];

// Result fields by destination entry (entry k at index k - 1): the first
// result column shows RoundOf32, the second RoundOf16, the third RoundOf8;
// the "Final Four" edits show RoundOf4.
extern const char* const kRoundOf32Fields[32];
extern const char* const kRoundOf16Fields[16];
extern const char* const kRoundOf8Fields[8];
extern const char* const kRoundOf4Fields[4];

// Column labels of each page: "Name", "Rank", "Wins", "Loss".
extern const char* const kColumnLabels[kRegionCount][4];
