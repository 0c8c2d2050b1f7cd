// A bracket on paper, as plain records and without Qt: what the sheet says
// (its title, its facts, every team and pick with its mark) and where each
// text and line of it goes on one landscape page. The page is laid out on a
// canvas of kSheetWidth by kSheetHeight units: the four regions in the
// corners with their 16 teams on the outer edge, each later round's picks in
// a column towards the middle, the final and the champion in the centre.
// Every text has a box of its own that no other text's box meets; a text too
// long for its box is elided when drawn (chart/BracketPicture.h).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/Picks.h"
#include "engine/Results.h"

inline constexpr int kSheetWidth = 1800;
inline constexpr int kSheetHeight = 1300;

// The paper of a bracket as a PDF: A4, US Letter, or the one the system's
// locale measures in (Letter where it measures in US units, A4 elsewhere).
enum class TPaper { Locale, A4, Letter };

// What a bracket is, for its title.
enum class TSheetKind { Likely, Best, PoolWin, Entry, Run, ResultsSoFar };

// Everything a bracket on paper is made from.
struct TSheetRequest {
  TSheetKind Kind = TSheetKind::Likely;
  std::string LineupName;  // the file it was read from, as given
  TLineup Lineup;
  std::string EntryName;   // TSheetKind::Entry: the entry's name
  int PoolSize = 0;        // TSheetKind::PoolWin: the pool's entries, ours included
  // The bracket: the pick of each game (all 63, or for the results so far
  // the games decided).
  TResults Picks;
  // The real tournament's results so far: each pick is marked against them.
  TResults Results;
  TScoring Scoring = kDoublingScoring;
  std::optional<double> Chance;          // of every pick coming true
  std::optional<double> ExpectedPoints;  // under Scoring
  // TSheetKind::PoolWin: the chance of finishing first as the report says
  // it (PoolWinFigureText), so that page and report agree.
  std::optional<std::string> WinChance;
};

// How a pick stands against the results so far. Each is told by a symbol or
// a line as well as by its colour, so that it reads in black and white.
enum class TPickMark {
  None,   // no results given, or a team on the outer edge
  Open,   // not decided yet, and its team has lost no game
  Right,  // "✓": the picked team won the game
  Wrong,  // "✗", struck through: another team won the game
  Out,    // struck through: not decided yet, but the picked team has lost
};

// One name on the sheet: a team on the outer edge, or a pick.
struct TSheetEntry {
  int Slot = 0;       // 0: no pick (a game not decided, on the results so far)
  std::string Text;   // "(1) Kentucky", after its mark's symbol ("✓ (1) Kentucky")
  TPickMark Mark = TPickMark::None;
  std::string Winner;  // a wrong pick: "→ (3) Duke", the game's real winner
};

// What the sheet says.
struct TBracketSheet {
  std::string Title;               // what the bracket is, and the lineup's name
  std::vector<std::string> Facts;  // the scoring, the chances, the points so far
  std::string Legend;              // what the marks mean, when there are results
  std::array<TSheetEntry, kTeamCount> Teams{};  // slot 1 first
  // Picks[round][game - 1]: the pick that wins the game.
  std::array<std::array<TSheetEntry, kTeamCount / 2>, kRoundCount> Picks{};
};

// The sheet of a request, its names as VisibleName shows them.
TBracketSheet MakeBracketSheet(const TSheetRequest& request);

// ---- Where each part goes ----------------------------------------------------

struct TSheetBox {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
bool Intersect(const TSheetBox& a, const TSheetBox& b);

// How a text is drawn: its size and weight come from its style.
enum class TTextStyle { Title, Fact, Header, Region, Team, Pick, Winner, ChampionCaption, ChampionName, Legend };

struct TSheetText {
  TSheetBox Box;
  std::string Text;
  TTextStyle Style = TTextStyle::Team;
  TPickMark Mark = TPickMark::None;
  bool AlignRight = false;  // the right half of the bracket reads towards the middle
  bool Framed = false;      // the champion
};

struct TSheetLine {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TSheetDrawing {
  std::vector<TSheetText> Texts;
  std::vector<TSheetLine> Lines;
};

// The sheet laid out on the canvas: a text for each name, title, fact,
// header and caption that is not empty, and the lines of the bracket.
TSheetDrawing LayOutBracketSheet(const TBracketSheet& sheet);
