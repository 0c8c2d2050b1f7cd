/*
 * Turns the figures of an odds report or of a bracket report into text: a table to read, CSV or
 * JSON. The two functions at the end hand FormattedReport one writer for each format, and each
 * writer appends to the string it is given. Simulation and results are optional parts of an odds
 * report, and the writers add their rows, columns or members only when these are present. Slots
 * count from 1 while the tables of figures count teams and rounds from 0, so a slot is looked up
 * at slot - 1.
 */
#include "odds/OddsReport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "files/CodePage.h"
#include "files/Csv.h"
#include "odds/ReportText.h"
#include "words/PoolWords.h"
#include "words/Words.h"

namespace {

// The headings and the estimate rows build their indents from this width too, so the columns stay
// in line when it changes. It must be at least 4, since the headings pad the word "Name" by
// kNameWidth - 4.
constexpr int kNameWidth = 18;

using TEstimateTable = std::array<std::array<TEstimate, kRoundCount>, kTeamCount>;

// ---- Numbers, written alike under every locale ------------------------------

// A simulated figure and its exact one are shown to the same two decimals,
// so the difference seen is the difference there is.
constexpr int kSimulatedDecimals = 2;

// ---- The table --------------------------------------------------------------

// The name padded to the name column, counting characters (each byte of a
// name is one character), with control characters made visible.
std::string PaddedName(const TLineup& lineup, int slot) {
  // The padding is counted from the name's own bytes, not from the text VisibleName returns. A
  // name of 5 bytes gets 13 spaces; one of 18 or more gets none, as the min keeps the unsigned
  // subtraction from wrapping, and a longer name pushes the rest of its row to the right.
  const std::string_view bytes = lineup.Name(slot);
  return VisibleName(bytes) +
         std::string(static_cast<std::size_t>(kNameWidth) - std::min<std::size_t>(bytes.size(), kNameWidth), ' ');
}

// Reads report.Simulation without a check, so it may be called only for a simulated report. Row t
// of the result belongs to slot t + 1.
TEstimateTable EstimatesOf(const TOddsReport& report) {
  TEstimateTable estimates{};
  const TSimulationCounts& counts = report.Simulation->Counts;
  for (int t = 0; t < kTeamCount; ++t)
    for (int round = 0; round < kRoundCount; ++round)
      estimates[t][round] = CompareWithExact(counts.Won[t][round], counts.Played, report.Exact[t][round]);
  return estimates;
}

// Each flag adds 0 or 1, over 64 teams and 6 rounds, so the count is at most 384.
int FlaggedCount(const TEstimateTable& estimates) {
  int flagged = 0;
  for (const auto& team : estimates)
    for (const TEstimate& e : team) flagged += e.Flagged;
  return flagged;
}

// "N of 63 games are decided, from FILE." for a report given results.
std::string DecidedSentence(const TGivenResults& given) {
  // Only a count of exactly 1 takes "is": "0 of 63 games are decided", "1 of 63 games is decided".
  const int decided = DecidedGames(given.Results);
  return Whole(decided) + " of 63 games " + (decided == 1 ? "is" : "are") + " decided, from " +
         VisibleText(given.FileName) + ".";
}

// The round (from 1) in which the team of `slot` was knocked out, or "" while
// it is in the tournament.
std::string KnockedOutText(const std::optional<TGivenResults>& given, int slot) {
  // RoundKnockedOut counts rounds from 0 and is negative for a team still in. Having no results is
  // given the same -1, so both cases come out as "", while a loss in round 0 comes out as "1".
  const int lost = given ? RoundKnockedOut(given->Results, slot) : -1;
  return lost < 0 ? "" : Whole(lost + 1);
}

// True when the results given show the team of `slot` out of `round`.
bool IsOut(const std::optional<TGivenResults>& given, int slot, int round) {
  // Without results no team is out, and every cell shows its chance.
  return given && IsOut(given->Results, slot, round);
}

// The width of each round's column: its header's, or the widest figure.
std::size_t RoundWidth(int round) {
  // The sample figure is 7 characters long, so no column is narrower than that, however short its
  // titles are.
  return std::max({std::strlen(kReachTitles[round].Verb), std::strlen(kReachTitles[round].Goal),
                   std::string(">99.99%").size()});
}

// A row of the six rounds: each cell right-aligned in its column, then the
// character that flags it or a space.
template <typename CellOf>
std::string RoundCells(const CellOf& cellOf) {
  // A cell takes its column's width plus 2: a space before it and the flag after it. Titles,
  // chances and estimates are all built here, which is what keeps them under one another.
  std::string cells;
  for (int round = 0; round < kRoundCount; ++round) {
    const auto [text, flag] = cellOf(round);
    cells += ' ' + RightAligned(text, RoundWidth(round)) + flag;
  }
  return cells;
}

// One team's row, and under it its estimates when simulated.
void WriteTeamRows(const TOddsReport& report, const std::optional<TEstimateTable>& estimates, int slot,
                   std::string& out) {
  // Without a simulation there is nothing to compare with, and one decimal is shown.
  const int decimals = report.Simulation ? kSimulatedDecimals : 1;
  const TLineupTeam& team = report.Lineup.Team(slot);
  // Slot, gap and name take 4 + 2 + 18 = 24 characters, and the three numbers 5 each, so the
  // rounds start after 39. The title rows and the labels of the estimate rows fill the same 39; a
  // change to one must be made to all.
  std::string line = RightAligned(Whole(slot), 4) + "  " + PaddedName(report.Lineup, slot);
  for (const std::int32_t number : {team.Rank, team.Wins, team.Losses}) line += ' ' + RightAligned(Whole(number), 4);
  // "out" replaces only the exact figure here; the estimate rows below still print their numbers
  // for such a round.
  line += RoundCells([&](int round) {
    return std::pair<std::string, char>(
        IsOut(report.Given, slot, round) ? "out" : ChanceText(report.Exact[slot - 1][round], decimals), ' ');
  });
  EndLine(line, out);
  if (!estimates) return;
  // Each estimate under its exact figure, a flag just after it.
  const std::string labelIndent(6 + kNameWidth, ' ');
  const auto& row = (*estimates)[slot - 1];
  // This label and the next are both 15 characters long, the width of the rank, wins and losses
  // columns they stand under.
  line = labelIndent + "   simulated   " + RoundCells([&](int round) {
           return std::pair<std::string, char>(ChanceText(row[round].Estimate, decimals),
                                               row[round].Flagged ? '!' : ' ');
         });
  EndLine(line, out);
  line = labelIndent + "   std. error  " + RoundCells([&](int round) {
           return std::pair<std::string, char>(StandardErrorText(row[round].StandardError), ' ');
         });
  EndLine(line, out);
}

// Region r's heading, column titles and teams, after an empty line.
void WriteRegion(const TOddsReport& report, const std::optional<TEstimateTable>& estimates, int r,
                 std::string& out) {
  std::string line;
  EndLine(line, out);
  // Region r, from 0 to 3, holds slots 16r + 1 to 16r + 16: for r = 2 these are 33 to 48. Its name
  // is taken from its first slot.
  line = RegionOfSlot(16 * r + 1);
  EndLine(line, out);
  // The titles take two rows, the verb above its goal; the indent skips the slot, name and number
  // columns.
  line = std::string(6 + kNameWidth + 15, ' ') +
         RoundCells([](int round) { return std::pair<std::string, char>(kReachTitles[round].Verb, ' '); });
  EndLine(line, out);
  line = "Slot  Name" + std::string(kNameWidth - 4, ' ') + " Rank Wins Loss" +
         RoundCells([](int round) { return std::pair<std::string, char>(kReachTitles[round].Goal, ' '); });
  EndLine(line, out);
  for (int slot = 16 * r + 1; slot <= 16 * r + 16; ++slot) WriteTeamRows(report, estimates, slot, out);
}

// What the simulation was and what its flags say, after an empty line.
void WriteSimulationSummary(const TOddsReport& report, const TEstimateTable& estimates, std::string& out) {
  const TSimulationCounts& counts = report.Simulation->Counts;
  const int flagged = FlaggedCount(estimates);
  std::string line;
  EndLine(line, out);
  line = "Simulated " + Whole(counts.Played) + " tournaments from seed " + Whole(report.Simulation->Seed) + " on " +
         Whole(counts.Threads) + (counts.Threads == 1 ? " thread" : " threads") +
         ", each from its own start state; standard errors in percentage points.";
  EndLine(line, out);
  if (flagged == 0)
    line = "No figure is flagged: every count fits its exact chance";
  else
    line = Whole(flagged) + (flagged == 1 ? " figure is" : " figures are") +
           " flagged (!): improbable counts under the exact chances";
  // Completes either sentence above. The level is twice kFlagTailChance because a count may be
  // improbable by being too high or too low. The 4.5 is plain text here, while the JSON report
  // prints kFlagStandardErrors.
  line += " (a two-sided exact binomial test at the level of 4.5 standard errors, " +
          NumberText(2 * kFlagTailChance, std::chars_format::general, 2) + ").";
  EndLine(line, out);
  // The note needs both a flag and a run of at least kRunsInStepShowFrom tournaments; flags in a
  // shorter run stand without it.
  if (flagged > 0 && counts.Played >= kRunsInStepShowFrom) {
    line = "At this many tournaments a flag can be the check working: the simulated figures estimate the chances "
           "of a real run, which differ from the exact ones by a fixed amount, as runs started a few hundred "
           "draws apart fall into step on the generator's one cycle.";
    EndLine(line, out);
  }
}

void WriteTable(const TOddsReport& report, std::string& out) {
  // Computed once and passed on, so the flags in the rows and the count in the summary come from
  // the same estimates.
  std::optional<TEstimateTable> estimates;
  if (report.Simulation) estimates = EstimatesOf(report);
  std::string line = ChampionSentence(report.Lineup, report.Exact);
  EndLine(line, out);
  line = "Chances to reach each round, from " + VisibleText(report.LineupName);
  if (report.Simulation) line += "; exact figures to two decimals, as the estimates under them";
  EndLine(line, out);
  if (report.Given) {
    line = "Given the results so far: " + DecidedSentence(*report.Given);
    EndLine(line, out);
  }
  for (int r = 0; r < 4; ++r) WriteRegion(report, estimates, r, out);
  if (estimates) WriteSimulationSummary(report, *estimates, out);
}

// ---- CSV and JSON -----------------------------------------------------------

void WriteCsv(const TOddsReport& report, std::string& out) {
  // The header and the rows below must add their columns in the same order and under the same
  // conditions. There are 6 + 6 = 12 columns at least, 18 more with a simulation and 1 more with
  // results.
  out += "slot,region,name,rank,wins,losses";
  for (const char* key : kRoundKeys) out += std::string(",") + key;
  std::optional<TEstimateTable> estimates;
  if (report.Simulation) {
    estimates = EstimatesOf(report);
    // All six estimates come first, then the six standard errors, then the six flags; the three
    // loops in the rows follow this order.
    for (const char* prefix : {"simulated_", "standard_error_", "flagged_"})
      for (const char* key : kRoundKeys) out += std::string(",") + prefix + key;
  }
  if (report.Given) out += ",knocked_out";
  out += "\n";
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    const TLineupTeam& team = report.Lineup.Team(slot);
    out += Whole(slot) + ',' + CsvField(RegionOfSlot(slot)) + ',' + CsvField(CodePageToUtf8(team.Name)) +
           ',' + Whole(team.Rank) + ',' + Whole(team.Wins) + ',' + Whole(team.Losses);
    // A team that is out keeps its numeric chance here, unlike in the table, so the column holds
    // numbers throughout; the last column tells when it was knocked out.
    for (int round = 0; round < kRoundCount; ++round) out += ',' + Full(report.Exact[slot - 1][round]);
    if (estimates) {
      const auto& row = (*estimates)[slot - 1];
      for (const TEstimate& e : row) out += ',' + Full(e.Estimate);
      for (const TEstimate& e : row) out += ',' + Full(e.StandardError);
      for (const TEstimate& e : row) out += e.Flagged ? ",1" : ",0";
    }
    // The field is empty while the team is still in.
    if (report.Given) out += ',' + KnockedOutText(report.Given, slot);
    out += "\n";
  }
}

// The line of a JSON report that names the results it was given, if any.
std::string JsonResults(const std::optional<TGivenResults>& given) {
  // The returned line carries its own comma and newline, so it must be followed by another member;
  // without results it adds nothing.
  if (!given) return "";
  return "  \"results\": {\"file\": " + JsonString(ValidUtf8(given->FileName)) +
         ", \"decided\": " + Whole(DecidedGames(given->Results)) + "},\n";
}

template <typename Value>
std::string JsonArray(const char* key, Value value) {
  // Starts with a comma, so it must follow another member of the object. `value` has to return a
  // std::string that is already valid JSON, as it is neither quoted nor escaped here.
  std::string text = ", " + JsonString(key) + ": [";
  for (int round = 0; round < kRoundCount; ++round) text += (round ? ", " : "") + value(round);
  return text + "]";
}

void WriteJson(const TOddsReport& report, std::string& out) {
  out += "{\n  \"lineup\": " + JsonString(ValidUtf8(report.LineupName)) + ",\n  \"rounds\": [";
  for (int round = 0; round < kRoundCount; ++round) out += (round ? ", " : "") + JsonString(kRoundKeys[round]);
  const std::vector<int> champions = LikelyChampions(report.Exact);
  std::string slots;
  // If slots 1 and 17 tie, the likely champion is null and the list is [1, 17]; with slot 1 alone
  // they are 1 and [1].
  for (const int slot : champions) slots += (slots.empty() ? "" : ", ") + Whole(slot);
  // A tie has no one likely champion; the slots that tie are listed.
  out += "],\n  \"likely_champion\": " + (champions.size() == 1 ? Whole(champions.front()) : "null") +
         ",\n  \"likely_champions\": [" + slots + "],\n";
  out += JsonResults(report.Given);
  std::optional<TEstimateTable> estimates;
  if (report.Simulation) {
    estimates = EstimatesOf(report);
    const TSimulationReport& sim = *report.Simulation;
    out += "  \"simulation\": {\"tournaments\": " + Whole(sim.Counts.Played) + ", \"seed\": " + Whole(sim.Seed) +
           ", \"threads\": " + Whole(sim.Counts.Threads) + ", \"flag_standard_errors\": " +
           Full(kFlagStandardErrors) + ", \"flag_level\": " + Full(2 * kFlagTailChance) +
           ", \"flagged\": " + Whole(FlaggedCount(*estimates)) + "},\n";
  }
  out += "  \"teams\": [\n";
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    const TLineupTeam& team = report.Lineup.Team(slot);
    const int t = slot - 1;
    out += "    {\"slot\": " + Whole(slot) + ", \"region\": " + JsonString(RegionOfSlot(slot)) +
           ", \"name\": " + JsonString(CodePageToUtf8(team.Name)) + ", \"rank\": " + Whole(team.Rank) +
           ", \"wins\": " + Whole(team.Wins) + ", \"losses\": " + Whole(team.Losses);
    out += JsonArray("exact", [&](int round) { return Full(report.Exact[t][round]); });
    if (estimates) {
      const auto& row = (*estimates)[t];
      out += JsonArray("simulated", [&](int round) { return Full(row[round].Estimate); });
      out += JsonArray("standard_error", [&](int round) { return Full(row[round].StandardError); });
      // The std::string is needed: JsonArray adds the result to a character pointer, and two
      // pointers cannot be added.
      out += JsonArray("flagged", [&](int round) { return std::string(row[round].Flagged ? "true" : "false"); });
    }
    // The member is left out when there are no results, and null when there are results but the
    // team is still in.
    if (report.Given) {
      const std::string lost = KnockedOutText(report.Given, slot);
      out += ", \"knocked_out\": " + (lost.empty() ? "null" : lost);
    }
    // JSON allows no comma after the last element, so slot 64 gets none.
    out += std::string("}") + (slot < kTeamCount ? "," : "") + "\n";
  }
  out += "  ]\n}\n";
}

// ---- A bracket to hand in to a pool -----------------------------------------

// Each kind of bracket: its word on the command line and in JSON, and its title.
constexpr struct {
  const char* Key;
  const char* Title;
} kBracketKinds[] = {{"likely", "Most likely bracket"},
                      {"best", "Best bracket for a pool"},
                      {"win", "Bracket to win a pool"}};

// One line per game, in bracket order: round (from 1), game (from 1), slot.
struct TPickRow {
  int Round, Game, Slot;
  double Chance;  // the pick's exact chance to win that round's game
};

// Rows come round by round, 32 + 16 + 8 + 4 + 2 + 1 = 63 of them, and the table's headings depend
// on that order. Rounds count from 1 in a row but from 0 in the calls and in Exact, hence each
// round - 1.
std::vector<TPickRow> PickRows(const TBracketReport& report) {
  std::vector<TPickRow> rows;
  for (int round = 1; round <= kRoundCount; ++round)
    for (int game = 1; game <= GamesIn(round - 1); ++game) {
      const int slot = PickedSlot(report.Picks, round - 1, game);
      rows.push_back({round, game, slot, report.Exact[slot - 1][round - 1]});
    }
  return rows;
}

// The kind's value is the index, so kBracketKinds must list its entries in the order of
// TBracketKind.
const char* TitleOf(TBracketKind kind) { return kBracketKinds[static_cast<int>(kind)].Title; }

void WriteBracketTable(const TBracketReport& report, std::string& out) {
  // No region name may be longer than this: the padding below is an unsigned subtraction without
  // the min that PaddedName has. With the 2 spaces before it and the 7 of the chance it makes 18
  // characters, as the heading's "  Region    Chance" does.
  constexpr std::size_t kRegionWidth = 9;
  std::string line = std::string(TitleOf(report.Kind)) + " for " + VisibleText(report.LineupName);
  EndLine(line, out);
  line = "Each pick with its chance to win its game, whoever it meets there.";
  EndLine(line, out);
  if (report.Given) {
    line = "Given the results so far, which it keeps: " + DecidedSentence(*report.Given);
    EndLine(line, out);
  }
  // No row has round 0, so the first row opens the first heading.
  int round = 0;
  for (const TPickRow& row : PickRows(report)) {
    if (row.Round != round) {
      round = row.Round;
      EndLine(line, out);
      // "2nd round: 16 games, their winners reach the 3rd round"
      const int games = GamesIn(round - 1);
      line = kRoundNames[round - 1];
      // The cast is there because toupper is undefined for a negative char.
      line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
      // As `round` counts from 1, kRoundNames[round] names the next round. The last round has one
      // game and no next round, so its line ends at "title" and the name is not looked up.
      line += ": " + Whole(games) + (games == 1 ? " game, its winner wins the title" : " games, their winners reach the ") +
              (round < kRoundCount ? kRoundNames[round] : "");
      EndLine(line, out);
      line = "Game  Slot  Name" + std::string(kNameWidth - 4, ' ') + "  Region    Chance";
      EndLine(line, out);
    }
    const std::string region = RegionOfSlot(row.Slot);
    line = RightAligned(Whole(row.Game), 4) + RightAligned(Whole(row.Slot), 6) + "  " + PaddedName(report.Lineup, row.Slot) + "  " +
           region + std::string(kRegionWidth - region.size(), ' ') + RightAligned(ChanceText(row.Chance), 7);
    EndLine(line, out);
  }
  EndLine(line, out);
  // With every game decided the bracket is the tournament itself.
  line = (report.Picks.Probability >= 1 ? std::string("Came true") : "Comes true with chance " +
                                                                          OneInText(report.Picks.Probability)) +
         "; expected points " + ExpectedPointsText(report.Picks.ExpectedPoints) + " (" +
         ScoringText(report.Scoring) + " per right pick, round by round).";
  EndLine(line, out);
}

void WriteBracketCsv(const TBracketReport& report, std::string& out) {
  // Holds the picks alone; the bracket's own probability and expected points are given in the
  // table and in JSON.
  out += "round,game,slot,name,chance\n";
  for (const TPickRow& row : PickRows(report))
    out += Whole(row.Round) + ',' + Whole(row.Game) + ',' + Whole(row.Slot) + ',' +
           CsvField(CodePageToUtf8(report.Lineup.Name(row.Slot))) + ',' + Full(row.Chance) + '\n';
}

void WriteBracketJson(const TBracketReport& report, std::string& out) {
  // The text from ScoringText goes between the brackets unchanged, so it must stay a list that is
  // valid inside a JSON array, though the table prints it in a sentence too.
  out += "{\n  \"lineup\": " + JsonString(ValidUtf8(report.LineupName)) + ",\n  \"bracket\": " +
         JsonString(kBracketKinds[static_cast<int>(report.Kind)].Key) + ",\n  \"scoring\": [" +
         ScoringText(report.Scoring) + "],\n";
  out += JsonResults(report.Given);
  out += "  \"picks\": [\n";
  const std::vector<TPickRow> rows = PickRows(report);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TPickRow& row = rows[i];
    // The comma depends on whether another row follows, so the last pick gets none.
    out += "    {\"round\": " + Whole(row.Round) + ", \"game\": " + Whole(row.Game) + ", \"slot\": " +
           Whole(row.Slot) + ", \"name\": " + JsonString(CodePageToUtf8(report.Lineup.Name(row.Slot))) +
           ", \"chance\": " + Full(row.Chance) + "}" + (i + 1 < rows.size() ? "," : "") + "\n";
  }
  out += "  ],\n  \"probability\": " + Full(report.Picks.Probability) + ",\n  \"expected_points\": " +
         Full(report.Picks.ExpectedPoints) + "\n}\n";
}

}  // namespace

std::string ReportText(const TOddsReport& report, TReportFormat format) {
  // The three writers have the same type, so the compiler would not notice two of them swapped:
  // the order is table, CSV, JSON.
  return FormattedReport<TOddsReport>(report, format, WriteTable, WriteCsv, WriteJson);
}

std::string BracketReportText(const TBracketReport& report, TReportFormat format) {
  return FormattedReport<TBracketReport>(report, format, WriteBracketTable, WriteBracketCsv, WriteBracketJson);
}
