/*
 * Writes the brackets picked to win a pool, with their chance of doing so, as a table, CSV or
 * JSON. PoolWinReportText hands the three writers to FormattedReport. The table wraps each entry
 * in a TBracketReport and lets BracketReportText draw it, then adds the figures of the whole
 * search once. CSV holds picks alone and JSON holds both. When the results decide every game, the
 * table shows one bracket for all entries, while CSV and JSON still list each entry.
 */
#include "odds/PoolWinReport.h"

#include <cstddef>
#include <vector>

#include "engine/Picks.h"
#include "engine/Results.h"
#include "files/CodePage.h"
#include "files/ResultsFile.h"
#include "words/PoolWords.h"
#include "words/Words.h"

namespace {

// With every game decided one bracket is left, and each entry is it.
bool OneBracketLeft(const TPoolWinReport& report) {
  // Each game of a knockout sends one team home, so a field of kTeamCount teams takes one game
  // fewer to leave a champion.
  constexpr int kGames = kTeamCount - 1;
  // Given is tested first because it is optional: without results there is nothing to read, and
  // the answer is no.
  return report.Given && DecidedGames(report.Given->Results) == kGames;
}

void WriteFigures(const TPoolWinReport& report, std::string& out) {
  const TPoolWinResult& result = report.Result;
  const std::size_t entries = result.Entries.size();
  std::string line;
  // Left out when a single bracket remains, since the entries then have no different picks to
  // compare.
  if (result.ExpectedPointsGiven && !OneBracketLeft(report)) {
    line = ExpectedPointsGivenSentence(entries);
    EndLine(line, out);
  }
  line = PoolWinChanceSentence(result, report.PoolSize, report.Field, report.FieldFile);
  EndLine(line, out);
  // An empty sentence means there is nothing to say about rounding, and no line is ended for it,
  // so no blank line appears.
  if (line = RoundedPointsSentence(result.Units); !line.empty()) EndLine(line, out);
  line = "From seed " + Whole(result.Seed) + " (--seed " + Whole(result.Seed) +
         " gives this search again). The chance holds only as far as the rest of the pool picks as --field says.";
  EndLine(line, out);
}

// Carries the search's lineup, scoring, chances and results over to a single bracket, so that it
// prints like any other bracket report. The kind is fixed to Win; the picks are the only part that
// differs between entries.
TBracketReport BracketOf(const TPoolWinReport& report, const TBracketPicks& picks) {
  TBracketReport bracket;
  bracket.LineupName = report.LineupName;
  bracket.Lineup = report.Lineup;
  bracket.Kind = TBracketKind::Win;
  bracket.Scoring = report.Scoring;
  bracket.Exact = report.Exact;
  bracket.Picks = picks;
  bracket.Given = report.Given;
  return bracket;
}

void WriteTable(const TPoolWinReport& report, std::string& out) {
  const std::vector<TBracketPicks>& entries = report.Result.Entries;
  // The entries are checked for being empty before front() is called. One copy of the bracket is
  // enough here, and the note above it appears only when it stands for several entries.
  if (OneBracketLeft(report) && !entries.empty()) {
    if (entries.size() > 1)
      out += "All 63 games are decided, so one bracket is left: our " + Whole(entries.size()) +
             " entries are each this one.\n";
    out += BracketReportText(BracketOf(report, entries.front()), TReportFormat::Table) + "\n";
    WriteFigures(report, out);
    return;
  }
  for (std::size_t k = 0; k < entries.size(); ++k) {
    // A lone entry gets no number; several are counted from 1, as "Entry 1 of 3".
    if (entries.size() > 1) out += "Entry " + Whole(k + 1) + " of " + Whole(entries.size()) + "\n";
    out += BracketReportText(BracketOf(report, entries[k]), TReportFormat::Table) + "\n";
  }
  WriteFigures(report, out);
}

// The results file's text, so that the output is an entry of a pool; with
// several entries each line ends with its entry's number.
void WriteCsv(const TPoolWinReport& report, std::string& out) {
  const std::vector<TBracketPicks>& entries = report.Result.Entries;
  // A single entry is written without the extra column, so the text stays just what
  // ResultsFileText makes.
  if (entries.size() == 1) {
    out += ResultsFileText(report.Lineup, ResultsOfPicks(entries.front()));
    return;
  }
  out += "round,game,slot,name,entry\n";
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::string text = ResultsFileText(report.Lineup, ResultsOfPicks(entries[k]));
    // Starts after the first newline to skip the header that each entry's text brings, since the
    // wider header is already written. The loop counts on each line, the last one too, ending in a
    // newline.
    for (std::size_t at = text.find('\n') + 1; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      // The entry's number becomes the last field: a line "1,1,1,Name" of the second entry comes
      // out as "1,1,1,Name,2".
      out += text.substr(at, end - at) + ',' + Whole(k + 1) + '\n';
      at = end + 1;
    }
  }
}

// Lists the picks round by round and game by game. Rounds run from 1 here because that is how they
// are written, and GamesIn and PickedSlot are given round - 1.
std::string JsonPicks(const TLineup& lineup, const TBracketPicks& picks) {
  std::string out;
  for (int round = 1; round <= kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round - 1); ++game) {
      const int slot = PickedSlot(picks, round - 1, game);
      // The text is empty only before the first pick, so that test decides whether a comma has to
      // come first.
      out += std::string(out.empty() ? "" : ",\n") + "      {\"round\": " + Whole(round) + ", \"game\": " +
             Whole(game) + ", \"slot\": " + Whole(slot) +
             ", \"name\": " + JsonString(CodePageToUtf8(lineup.Name(slot))) + "}";
    }
  return out + "\n";
}

void WriteJson(const TPoolWinReport& report, std::string& out) {
  // The search's figures come first, then the entries. "points_step" and the two "_under" members
  // are present only when they apply, so a reader must treat them as optional; a bound of 0 means
  // none is given.
  const TPoolWinResult& result = report.Result;
  out += "{\n  \"lineup\": " + JsonString(ValidUtf8(report.LineupName)) + ",\n  \"bracket\": \"win\",\n" +
         "  \"scoring\": [" + ScoringText(report.Scoring) + "],\n  \"pool_size\": " + Whole(report.PoolSize) +
         ",\n  \"field\": " + JsonString(ValidUtf8(FieldName(report))) + ",\n  \"entries_submitted\": " +
         Whole(result.Entries.size()) + ",\n  \"seed\": " + Whole(result.Seed) + ",\n  \"win\": " +
         Full(result.Win) + ",\n  \"win_se\": " + Full(result.WinStandardError) +
         ",\n  \"expected_points_win\": " + Full(result.ExpectedPointsWin) +
         ",\n  \"expected_points_win_se\": " + Full(result.ExpectedPointsWinStandardError) +
         ",\n  \"expected_points_given\": " + (result.ExpectedPointsGiven ? "true" : "false") +
         (result.Units.Coarse ? ",\n  \"points_step\": " + Full(result.Units.Unit) : std::string()) +
         (result.WinUnder > 0 ? ",\n  \"win_under\": " + Full(result.WinUnder) : std::string()) +
         (result.ExpectedPointsWinUnder > 0
              ? ",\n  \"expected_points_win_under\": " + Full(result.ExpectedPointsWinUnder)
              : std::string()) +
         ",\n  \"entries\": [\n";
  for (std::size_t k = 0; k < result.Entries.size(); ++k) {
    const TBracketPicks& picks = result.Entries[k];
    out += "    {\"champion\": " + JsonString(CodePageToUtf8(report.Lineup.Name(picks.Champion))) +
           ", \"expected_points\": " + Full(picks.ExpectedPoints) + ", \"picks\": [\n" + JsonPicks(report.Lineup, picks) + "    ]}" +
           (k + 1 < result.Entries.size() ? "," : "") + "\n";
  }
  out += "  ]\n}\n";
}

}  // namespace

// Shares has no fixed name and leaves the switch to return the field file as it was given;
// WriteJson makes it valid UTF-8. With no default case, a compiler can warn when a new kind is not
// handled.
std::string FieldName(const TPoolWinReport& report) {
  switch (report.Field) {
    case TFieldKind::Favourites:
      return "favourites";
    case TFieldKind::Model:
      return "model";
    case TFieldKind::Shares:
      break;
  }
  return report.FieldFile;
}

std::string PoolWinReportText(const TPoolWinReport& report, TReportFormat format) {
  return FormattedReport<TPoolWinReport>(report, format, WriteTable, WriteCsv, WriteJson);
}
