/*
 * Turns a request for a bracket page into text and marks, and those into the lines and text boxes
 * of a drawing, without painting anything. MakeBracketSheet works out the words: title, facts,
 * legend, the teams, and each pick compared with the results so far. LayOutBracketSheet takes that
 * sheet alone and gives every part its place in sheet pixels, its helpers appending to one
 * TSheetDrawing. The two halves of the page mirror each other: regions 0 and 1 stand on the left,
 * 2 and 3 on the right, and the picks advance towards the centre, where the finalists and the
 * champion stand.
 */
#include "chart/BracketSheet.h"

#include <cctype>
#include <charconv>

#include "files/CodePage.h"
#include "words/Words.h"

namespace {

const char* const kRightSymbol = "\u2713 ";  // ✓
const char* const kWrongSymbol = "\u2717 ";  // ✗
const char* const kWinnerSymbol = "\u2192 ";  // →, before the real winner of a wrong pick's game

// A team as the sheet shows it: its seed and its name, "(16) Tex A&M-CC".
std::string TeamText(const TLineup& lineup, int slot) {
  return "(" + std::to_string(lineup.Team(slot).Rank) + ") " + VisibleName(lineup.Name(slot));
}

std::string KindTitle(const TSheetRequest& request) {
  switch (request.Kind) {
    case TSheetKind::Likely:
      return "Most likely bracket";
    case TSheetKind::Best:
      return "Best bracket for a pool";
    case TSheetKind::PoolWin:
      return "Best bracket to win a pool of " + std::to_string(request.PoolSize);
    case TSheetKind::Entry:
      return "Pool entry \u201C" + VisibleText(request.EntryName) + "\u201D";
    case TSheetKind::Run:
      return "A run of the tournament";
    case TSheetKind::ResultsSoFar:
      return "Results so far";
  }
  // Reached only by a kind without a case above; the sheet's title then begins with the colon that
  // MakeBracketSheet adds.
  return "";
}

// Decides both the marks in PickEntry and the legend in MakeBracketSheet, so the legend appears
// just when picks are compared with results. Results so far are drawn from request.Picks too, but
// unmarked.
bool MarksPicks(const TSheetRequest& request) {
  return request.Kind != TSheetKind::ResultsSoFar && DecidedGames(request.Results) > 0;
}

// Takes a round from 0 and a game from 1. Slot 0 means no pick: the entry stays empty, even when
// the game has been decided.
TSheetEntry PickEntry(const TSheetRequest& request, int round, int game) {
  TSheetEntry entry;
  entry.Slot = request.Picks.Winner[round][game - 1];
  if (entry.Slot == 0) return entry;
  entry.Text = TeamText(request.Lineup, entry.Slot);
  if (!MarksPicks(request)) return entry;
  const int winner = request.Results.Winner[round][game - 1];
  if (winner == entry.Slot) {
    entry.Mark = TPickMark::Right;
    entry.Text = kRightSymbol + entry.Text;
  } else if (winner != 0) {
    entry.Mark = TPickMark::Wrong;
    entry.Text = kWrongSymbol + entry.Text;
    entry.Winner = kWinnerSymbol + TeamText(request.Lineup, winner);
  } else {
    // The game itself is undecided here, but the picked team may have lost in an earlier one. Such
    // a pick gets no symbol and no real winner, as there is none to name yet.
    entry.Mark = IsOut(request.Results, entry.Slot, round) ? TPickMark::Out : TPickMark::Open;
  }
  return entry;
}

std::string PointsText(double points) { return NumberText(points); }

// The lines under the title: the scoring, the bracket's chances, the games
// decided and the points they gave.
std::vector<std::string> Facts(const TSheetRequest& request) {
  std::vector<std::string> facts;
  const int decided = DecidedGames(request.Results);
  if (request.Kind == TSheetKind::ResultsSoFar) {
    facts.push_back((decided == 0 ? std::string("None") : std::to_string(decided)) + " of 63 games decided.");
    return facts;
  }
  facts.push_back("Scoring: " + ScoringText(request.Scoring) + " points a right pick, 1st round to final.");
  std::string chances;
  // Puts "; " before every part but the first, so whichever of the three optional figures are
  // present read as one sentence.
  const auto add = [&chances](const std::string& part) { chances += (chances.empty() ? "" : "; ") + part; };
  if (request.Chance) add("comes true with chance " + OneInText(*request.Chance));
  if (request.ExpectedPoints)
    add("expected points " + NumberText(*request.ExpectedPoints, std::chars_format::fixed, 2));
  if (request.WinChance) add("chance to finish first " + *request.WinChance);
  if (!chances.empty()) {
    // Plain ASCII arithmetic, which holds because each part that can come first starts with a
    // lower-case letter. A new part starting with a digit or a capital would be garbled.
    chances[0] = static_cast<char>(chances[0] - 'a' + 'A');
    facts.push_back(chances + ".");
  }
  if (decided > 0) {
    const TBracketPoints points = PointsOfPicks(request.Picks, request.Results, request.Scoring);
    facts.push_back(std::to_string(decided) + " of 63 games decided: points so far " + PointsText(points.SoFar) +
                    ", still possible " + PointsText(points.Possible) + ".");
  }
  return facts;
}

}  // namespace

TBracketSheet MakeBracketSheet(const TSheetRequest& request) {
  TBracketSheet sheet;
  sheet.Title = KindTitle(request) + ": " + VisibleText(request.LineupName);
  sheet.Facts = Facts(request);
  if (MarksPicks(request))
    sheet.Legend = std::string(kRightSymbol) + "right pick     " + kWrongSymbol +
                   "wrong pick, struck through     " + kWinnerSymbol +
                   "the game's real winner     struck through alone: a pick whose team is already out";
  // Slots and games count from 1, the sheet's arrays from 0.
  for (int slot = 1; slot <= kTeamCount; ++slot) sheet.Teams[slot - 1] = {slot, TeamText(request.Lineup, slot), TPickMark::None, ""};
  for (int round = 0; round < kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round); ++game) sheet.Picks[round][game - 1] = PickEntry(request, round, game);
  return sheet;
}

// ---- Where each part goes ----------------------------------------------------

bool Intersect(const TSheetBox& a, const TSheetBox& b) {
  // The comparisons are strict, so boxes that only share an edge do not intersect: one from 0 to
  // 10 and one from 10 to 20 are apart.
  return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
         b.Top < a.Top + a.Height;
}

namespace {

constexpr int kMargin = 24;
constexpr int kTeamColumn = 170, kPickColumn = 140;
// A side takes 170 + 4 * 140 = 730 pixels, so the centre begins at 24 + 730 = 754 and ends equally
// far from the right edge.
constexpr int kSide = kTeamColumn + 4 * kPickColumn;
constexpr int kCentreLeft = kMargin + kSide, kCentreRight = kSheetWidth - kMargin - kSide;
constexpr int kInset = 4;
// The rows of a region: its top, then a line a team, kRowStep apart.
constexpr int kRegionTops[2] = {150, 730};
// A region's team lines span 15 * 32 = 480 pixels: 174 to 654 in the upper regions, 754 to 1234 in
// the lower ones.
constexpr int kFirstLine = 24, kRowStep = 32;
// A name sits above its line, a real winner under it.
constexpr int kNameHeight = 20, kWinnerHeight = 18;
constexpr int kHeaderTop = 124, kLegendTop = 1254;
// The final's line lies half-way between the Final Four's.
constexpr int kFinalLine = (kRegionTops[0] + kRegionTops[1]) / 2 + kFirstLine + 15 * kRowStep / 2;
// The two finalists' columns must fit side by side in the centre; the 4 stands for kInset, as in
// AddCentre's width.
static_assert(kCentreRight - kCentreLeft >= 2 * (kPickColumn + 4));
static_assert(kRegionTops[1] + kFirstLine + 15 * kRowStep < kLegendTop);

// Column 0 holds the teams, column 1 to 4 the picks of round 0 to 3.
struct TColumn {
  // Left is the smaller x on both sides of the page, so the edge facing the centre is Right on the
  // left side and Left on the right side.
  int Left, Right;
};
TColumn ColumnOf(int column, bool rightSide) {
  const int left = column == 0 ? kMargin : kMargin + kTeamColumn + (column - 1) * kPickColumn;
  const int right = left + (column == 0 ? kTeamColumn : kPickColumn);
  if (!rightSide) return {left, right};
  // Mirrored about the middle of the sheet: the edges swap roles, which keeps Left below Right.
  return {kSheetWidth - right, kSheetWidth - left};
}

// The line of entry `index` (from 0, within its region) of a column.
int LineOf(int column, int region, int index) {
  // Each column doubles the spacing and starts half-way between the first two lines of the column
  // before. In region 0, column 0 has lines at 174 and 206, column 1 starts at 190 with 64 between
  // lines, and column 4 has its one line at 414. Regions 0 and 2 share their heights, as do 1 and
  // 3.
  return kRegionTops[region % 2] + kFirstLine + kRowStep * (index << column) + kRowStep / 2 * ((1 << column) - 1);
}

void AddEntry(TSheetDrawing& drawing, const TSheetEntry& entry, TColumn column, int line, bool rightSide,
              TTextStyle style) {
  // Drawn even for an empty entry, so a bracket with open games keeps its full shape.
  drawing.Lines.push_back({column.Left, line, column.Right, line});
  const int width = column.Right - column.Left - 2 * kInset;
  if (!entry.Text.empty())
    drawing.Texts.push_back({{column.Left + kInset, line - kNameHeight - 1, width, kNameHeight}, entry.Text, style,
                             entry.Mark, rightSide, false});
  if (!entry.Winner.empty())
    drawing.Texts.push_back({{column.Left + kInset, line + 2, width, kWinnerHeight}, entry.Winner,
                             TTextStyle::Winner, TPickMark::None, rightSide, false});
}

// A region's entries in column `column` (0: its teams), with the lines that
// join each pair of them to the game they feed.
void AddRegionColumn(TSheetDrawing& drawing, const TBracketSheet& sheet, int region, int column) {
  const bool rightSide = region >= 2;
  const TColumn place = ColumnOf(column, rightSide);
  const int entries = 16 >> column;
  for (int index = 0; index < entries; ++index) {
    // Picks run through the regions in order: in column 1 each region has 8 entries, so region 2
    // begins at Picks[0][16].
    const TSheetEntry& entry =
        column == 0 ? sheet.Teams[16 * region + index] : sheet.Picks[column - 1][entries * region + index];
    AddEntry(drawing, entry, place, LineOf(column, region, index), rightSide,
             column == 0 ? TTextStyle::Team : TTextStyle::Pick);
  }
  const int inner = rightSide ? place.Left : place.Right;
  // The join's middle is the next column's line: 190 and 254 in column 1 meet at 222 in column 2.
  // Column 4 has a single entry and draws no join; AddCentre links the regions instead.
  for (int index = 0; index + 1 < entries; index += 2)
    drawing.Lines.push_back({inner, LineOf(column, region, index), inner, LineOf(column, region, index + 1)});
}

void AddHeaders(TSheetDrawing& drawing) {
  for (int column = 0; column <= 4; ++column)
    for (const bool rightSide : {false, true}) {
      const TColumn place = ColumnOf(column, rightSide);
      // The name's index is the column's, not that of the round whose picks it holds: the teams
      // stand under name 0, the winners of round 0 under name 1.
      std::string name = kRoundNames[column];
      // The cast matters because toupper is undefined for negative char values. A digit in front
      // stays as it is.
      name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
      drawing.Texts.push_back({{place.Left + kInset, kHeaderTop, place.Right - place.Left - 2 * kInset, 20}, name,
                               TTextStyle::Header, TPickMark::None, rightSide, false});
    }
  for (int region = 0; region < 4; ++region) {
    const TColumn place = ColumnOf(4, region >= 2);
    // Column 4 has only one line, far below the region's top, which leaves room there for the
    // region's name.
    drawing.Texts.push_back({{place.Left + kInset, kRegionTops[region % 2], place.Right - place.Left - 2 * kInset, 28},
                             RegionOfSlot(16 * region + 1), TTextStyle::Region, TPickMark::None, region >= 2, false});
  }
}

// The finalists either side of the centre, the champion framed above them.
void AddCentre(TSheetDrawing& drawing, const TBracketSheet& sheet) {
  const int width = kPickColumn + kInset;
  for (const bool rightSide : {false, true}) {
    // Where column 4 ends on this side, so the vertical line from 414 to 994 touches both regions'
    // winners, and the finalist's line starts from its middle, 704.
    const int inner = rightSide ? kCentreRight : kCentreLeft;
    // The Final Four's line on this side, and the finalist it sends.
    drawing.Lines.push_back({inner, LineOf(4, 0, 0), inner, LineOf(4, 1, 0)});
    const TColumn place = rightSide ? TColumn{kCentreRight - width, kCentreRight} : TColumn{kCentreLeft, kCentreLeft + width};
    AddEntry(drawing, sheet.Picks[4][rightSide ? 1 : 0], place, kFinalLine, rightSide, TTextStyle::Pick);
  }
  // Closes the gap between the two finalists' lines.
  drawing.Lines.push_back({kCentreLeft + width, kFinalLine, kCentreRight - width, kFinalLine});
  const int left = kCentreLeft + kInset, centreWidth = kCentreRight - kCentreLeft - 2 * kInset;
  drawing.Texts.push_back({{left, kFinalLine - 54, centreWidth, 20}, "Final", TTextStyle::ChampionCaption,
                           TPickMark::None, false, false});
  drawing.Texts.push_back({{left, kFinalLine - 188, centreWidth, 22}, "Champion", TTextStyle::ChampionCaption,
                           TPickMark::None, false, false});
  const TSheetEntry& champion = sheet.Picks[5][0];
  // Added even without a champion, unlike the entries of AddEntry, so the empty frame still shows.
  // From the top the centre holds the caption at 516, this frame from 542 to 590, a real winner at
  // 594 and "Final" at 650, above the finalists' names.
  drawing.Texts.push_back({{left, kFinalLine - 162, centreWidth, 48}, champion.Text, TTextStyle::ChampionName,
                           champion.Mark, false, true});
  if (!champion.Winner.empty())
    drawing.Texts.push_back({{left, kFinalLine - 110, centreWidth, kWinnerHeight}, champion.Winner,
                             TTextStyle::Winner, TPickMark::None, false, false});
}

}  // namespace

TSheetDrawing LayOutBracketSheet(const TBracketSheet& sheet) {
  TSheetDrawing drawing;
  const int textWidth = kSheetWidth - 2 * kMargin;
  drawing.Texts.push_back({{kMargin, 18, textWidth, 38}, sheet.Title, TTextStyle::Title, TPickMark::None, false, false});
  int top = 58;
  for (const std::string& fact : sheet.Facts) {
    drawing.Texts.push_back({{kMargin, top, textWidth, 20}, fact, TTextStyle::Fact, TPickMark::None, false, false});
    // Facts gives three lines at most, at 58, 79 and 100; the last ends at 120, just above the
    // headers at 124. A fourth would run into them.
    top += 21;
  }
  AddHeaders(drawing);
  for (int region = 0; region < 4; ++region)
    for (int column = 0; column <= 4; ++column) AddRegionColumn(drawing, sheet, region, column);
  AddCentre(drawing, sheet);
  if (!sheet.Legend.empty())
    drawing.Texts.push_back({{kMargin, kLegendTop, textWidth, 22}, sheet.Legend, TTextStyle::Legend, TPickMark::None,
                             false, false});
  return drawing;
}
