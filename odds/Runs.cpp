// The command's modes: each works out its figures from the inputs and prints
// its report, then draws its picture when one was asked for.
#include <algorithm>
#include <string_view>
#include <thread>
#include <utility>

#if TALLYFORGE_PICTURES
#include "chart/ChancesPicture.h"
#include "odds/Picture.h"
#endif
#include "engine/Pool.h"
#include "engine/PoolWin.h"
#include "files/CodePage.h"
#include "files/FieldShares.h"
#include "files/FileIo.h"
#include "files/PoolEntries.h"
#include "odds/Command.h"
#include "odds/Messages.h"
#include "odds/PoolReport.h"
#include "odds/PoolWinReport.h"
#include "odds/Progress.h"
#include "words/PoolWords.h"
#include "words/Words.h"

namespace {

// With --picture, the bracket on paper, drawn after the report: one that
// cannot be saved is told after it, with exit status 1.
int DrawBracket(const TCommandInputs& inputs, const TSheetRequest& request, int status) {
  const TOptions& options = inputs.Options;
#if TALLYFORGE_PICTURES
  if (const std::string failure =
          DrawBracketPicture(inputs.Program, request, options.Picture, options.Paper.value_or(TPaper::Locale));
      !failure.empty())
    return Failure(options.Picture + ": " + failure);
#else
  (void)options, (void)request;  // PictureProblem refused the picture
#endif
  return status;
}

// A bracket on paper of this lineup, marked against the results.
TSheetRequest SheetOf(const TCommandInputs& inputs, TSheetKind kind, const TResults& picks) {
  TSheetRequest request;
  request.Kind = kind;
  request.LineupName = inputs.Options.FileName;
  request.Lineup = inputs.Question.Lineup;
  request.Picks = picks;
  request.Results = inputs.Results();
  request.Scoring = inputs.Scoring();
  return request;
}

// A pick on paper: its games, its chances, marked against the results.
TSheetRequest PickSheet(const TCommandInputs& inputs, TSheetKind kind, const TBracketPicks& picks) {
  TSheetRequest request = SheetOf(inputs, kind, ResultsOfPicks(picks));
  request.Chance = picks.Probability;
  request.ExpectedPoints = picks.ExpectedPoints;
  return request;
}

// The field a --field that names no file was likely meant to be, such as
// favourites spelt the American way; "" when none.
std::string FieldMeant(const std::string& fileName) {
  static const std::pair<std::string_view, const char*> kNearNames[] = {
      {"favourites", "favourites"}, {"favorites", "favourites"}, {"favourite", "favourites"},
      {"favorite", "favourites"},   {"model", "model"},          {"models", "model"},
  };
  std::string lower = fileName;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const auto& [near, meant] : kNearNames)
    if (lower == near && !NameExists(fileName)) return meant;
  return "";
}

// The request of --bracket win from the options; a shares file is read here.
TPoolWinRequest PoolWinRequestOf(const TCommandInputs& inputs) {
  const TOptions& options = inputs.Options;
  TPoolWinRequest request;
  request.PoolSize = *options.PoolSize;
  request.Entries = options.Entries.value_or(1);
  request.Field.Kind = options.Field.value_or(TFieldKind::Favourites);
  if (const std::string meant = request.Field.Kind == TFieldKind::Shares ? FieldMeant(options.FieldFile) : "";
      !meant.empty())
    throw ECommandUsage("--field " + options.FieldFile + ": no such shares file; did you mean " + meant + "?");
  if (request.Field.Kind == TFieldKind::Shares)
    request.Field.Shares = ReadNamed(options.FieldFile, [&] {
      return ReadFieldSharesFile(inputs.Question.Lineup, options.FieldFile);
    });
  request.Seed = SeedOf(options);
  request.Threads = options.Threads;
  request.Stop = &StopRequested;
  return request;
}

// --simulate with the chances: the tournaments played, with the progress line.
TSimulationReport Simulate(const TCommandInputs& inputs) {
  const TOptions& options = inputs.Options;
  TSimulationReport simulation;
  simulation.Seed = SeedOf(options);
  TProgressLine progress(*options.Tournaments, inputs.ShowsProgress());
  TSimulationControl control;
  control.Threads = options.Threads != 0 ? options.Threads : std::max(1u, std::thread::hardware_concurrency());
  control.Stop = &StopRequested;
  control.Progress = [&progress](std::uint64_t played) { progress.Show(played); };
  // Under strength numbers the run's own draws; under other chances one
  // draw a game.
  RunInterruptible(
      [&] {
        simulation.Counts = SimulateTournaments(inputs.Question.Chances, *options.Tournaments, simulation.Seed, control, inputs.Results());
        progress.Clear();
      },
      [&] {
        return "interrupted after " + std::to_string(simulation.Counts.Played) + " of " +
               std::to_string(*options.Tournaments) + " tournaments";
      });
  return simulation;
}

}  // namespace

int RunChances(const TCommandInputs& inputs) {
  TOddsReport report;
  report.LineupName = inputs.Options.FileName;
  report.Lineup = inputs.Question.Lineup;
  report.Given = inputs.Given;
  report.Exact = ComputeExactOdds(inputs.Question.Chances, inputs.Results());
  if (inputs.Options.Tournaments) report.Simulation = Simulate(inputs);
  // The report comes first and the picture cannot take it away: a picture
  // that cannot be saved (a missing folder, a full disk, the file-size limit)
  // is told after it, and a long simulation is not lost to it.
  int status = Print(ReportText(report, inputs.Options.Format));
#if TALLYFORGE_PICTURES
  const std::string& picture = inputs.Options.Picture;
  if (!picture.empty()) {
    if (const std::string failure = DrawPicture(inputs.Program, report, picture); !failure.empty())
      status = Failure(picture + ": " + failure);
  }
#endif
  return status;
}

int RunBracket(const TCommandInputs& inputs) {
  TBracketReport report;
  report.LineupName = inputs.Options.FileName;
  report.Lineup = inputs.Question.Lineup;
  report.Kind = *inputs.Options.Bracket;
  report.Scoring = inputs.Scoring();
  report.Given = inputs.Given;
  report.Exact = ComputeExactOdds(inputs.Question.Chances, inputs.Results());
  const TBracketChooser pick = report.Kind == TBracketKind::Likely ? MostLikelyBracket : BestPoolBracket;
  report.Picks = pick(inputs.Question.Chances, report.Exact, report.Scoring, inputs.Results());
  const int status = Print(BracketReportText(report, inputs.Options.Format));
  if (inputs.Options.Picture.empty()) return status;
  const TSheetKind kind = report.Kind == TBracketKind::Likely ? TSheetKind::Likely : TSheetKind::Best;
  return DrawBracket(inputs, PickSheet(inputs, kind, report.Picks), status);
}

int RunPoolWin(const TCommandInputs& inputs) {
  const TOptions& options = inputs.Options;
  TPoolWinReport report;
  report.LineupName = options.FileName;
  report.Lineup = inputs.Question.Lineup;
  report.Scoring = inputs.Scoring();
  report.Given = inputs.Given;
  report.PoolSize = *options.PoolSize;
  report.Field = options.Field.value_or(TFieldKind::Favourites);
  report.FieldFile = options.FieldFile;
  TPoolWinRequest request = PoolWinRequestOf(inputs);
  // Said before the work, so that a search cut short can be repeated.
  if (!options.Seed) Say("seed " + Whole(request.Seed) + " (--seed " + Whole(request.Seed) + " repeats this search)");
  report.Exact = ComputeExactOdds(inputs.Question.Chances, inputs.Results());
  constexpr std::uint64_t kProgressSteps = 1000;
  // The search has no unit of work to count per second: its line shows how
  // far it is and the time left.
  TProgressLine progress(kProgressSteps, inputs.ShowsProgress(), "");
  request.Progress = [&progress](double done) {
    progress.Show(static_cast<std::uint64_t>(done * static_cast<double>(kProgressSteps)));
  };
  RunInterruptible(
      [&] {
        try {
          report.Result = FindPoolWinningBrackets(inputs.Question.Chances, report.Exact, report.Scoring,
                                                  inputs.Results(), request);
        } catch (const std::invalid_argument& e) {
          progress.Clear();
          throw ECommandUsage(e.what());
        }
        progress.Clear();
      },
      [] { return std::string("interrupted before the search for a bracket to win the pool was done"); });
  const int status = Print(PoolWinReportText(report, options.Format));
  if (options.Picture.empty() || report.Result.Entries.empty()) return status;
  TSheetRequest sheet = PickSheet(inputs, TSheetKind::PoolWin, report.Result.Entries.front());
  sheet.PoolSize = report.PoolSize;
  sheet.WinChance = PoolWinFigureText(report.Result);
  return DrawBracket(inputs, sheet, status);
}

namespace {

// The pool's entries that can be read. As the readout does: an entry that
// cannot be read is named and left out, the others are counted, and the exit
// status says one was left out.
TPoolEntries ReadPool(const TCommandInputs& inputs) {
  TPoolEntries pool = ReadPoolEntries(inputs.Question.Lineup, inputs.Options.Pool, TUnreadableEntries::LeaveOut);
  for (const std::string& warning : pool.Warnings) Say("warning: " + warning);
  for (const std::string& leftOut : pool.LeftOut) Say(leftOut);
  if (!pool.Entries.empty() && !pool.LeftOut.empty())
    Say("the standings leave out " + std::to_string(pool.LeftOut.size()) +
        (pool.LeftOut.size() == 1 ? " file that" : " files that") + " could not be read");
  return pool;
}

// The control of a pool's work from the options, its progress shown in
// `progress` (exact work counts parts of the outcomes; a simulation,
// tournaments asked for: only --simulate sets their number, and it always
// simulates).
TPoolControl PoolControlOf(const TCommandInputs& inputs, std::optional<TProgressLine>& progress) {
  const TOptions& options = inputs.Options;
  TPoolControl control;
  control.Simulate = options.Tournaments.has_value();
  control.Tournaments = options.Tournaments.value_or(control.Tournaments);
  control.Seed = SeedOf(options);
  control.Threads = options.Threads;
  control.Stop = &StopRequested;
  control.Exact = options.Exact;
  control.Payouts = options.Payouts;
  control.Rooting = options.Rooting;
  const bool showProgress = inputs.ShowsProgress();
  const std::uint64_t tournaments = control.Tournaments;
  control.Progress = [&progress, showProgress, tournaments](std::uint64_t done, std::uint64_t total) {
    if (!progress) progress.emplace(total, showProgress, total == tournaments ? "tournaments" : "parts");
    progress->Show(done);
  };
  return control;
}

// The names of a pool's entries for a message: all of them, or the first
// ones and how many more.
std::string EntryNamesText(const std::vector<TPoolEntry>& entries) {
  constexpr std::size_t kMostNamed = 20;
  std::string text;
  for (std::size_t e = 0; e < entries.size() && e < kMostNamed; ++e)
    text += (e == 0 ? "" : ", ") + VisibleText(entries[e].Name);
  if (entries.size() > kMostNamed) text += " and " + std::to_string(entries.size() - kMostNamed) + " more";
  return text;
}

// --paths: one entry's paths to first place, exact only.
int RunPoolPaths(const TCommandInputs& inputs, const TPoolEntries& pool) {
  const TOptions& options = inputs.Options;
  const std::vector<TPoolEntry>& entries = pool.Entries;
  const auto named = std::find_if(entries.begin(), entries.end(),
                                  [&](const TPoolEntry& entry) { return entry.Name == *options.Paths; });
  if (named == entries.end())
    throw ECommandUsage("--paths: no entry of the pool is named '" + VisibleText(*options.Paths) +
                        "'; its entries are " + EntryNamesText(entries));
  TPoolPathsReport report;
  report.LineupName = options.FileName;
  report.ResultsName = options.ResultsName;
  report.Lineup = inputs.Question.Lineup;
  report.Results = inputs.Results();
  report.EntryName = named->Name;
  std::optional<TProgressLine> progress;
  const TPoolControl control = PoolControlOf(inputs, progress);
  RunInterruptible(
      [&] {
        report.Paths = ComputePoolPaths(inputs.Question.Chances, inputs.Results(), inputs.Scoring(), entries,
                                        static_cast<std::size_t>(named - entries.begin()), control);
        if (progress) progress->Clear();
      },
      [] { return std::string("interrupted before the paths to first place were worked out"); });
  if (!report.Paths.WorkedOut)
    return Failure("--paths: " + std::to_string(report.Paths.UndecidedGames) +
                   " games are left, and paths to first place are worked out over every outcome, with at most " +
                   std::to_string(kMostEnumeratedGames) + " games left");
  const int status = Print(PoolPathsReportText(report, options.Format));
  return pool.LeftOut.empty() ? status : kFailed;
}

}  // namespace

int RunPool(const TCommandInputs& inputs) {
  const TOptions& options = inputs.Options;
  const TPoolEntries pool = ReadPool(inputs);
  const std::vector<TPoolEntry>& entries = pool.Entries;
  if (entries.empty()) return Failure("no entry could be read, so there are no standings");
  if (options.Paths) return RunPoolPaths(inputs, pool);
  TPoolReport report;
  report.LineupName = options.FileName;
  report.ResultsName = options.ResultsName;
  report.Scoring = inputs.Scoring();
  report.Payouts = options.Payouts;
  report.Lineup = inputs.Question.Lineup;
  report.DecidedGames = DecidedGames(inputs.Results());
  for (const TPoolEntry& entry : entries) report.EntryNames.push_back(entry.Name);
  report.SimulationAsked = options.Tournaments.has_value();
  std::optional<TProgressLine> progress;
  const TPoolControl control = PoolControlOf(inputs, progress);
  RunInterruptible(
      [&] {
        report.Odds = ComputePoolOdds(inputs.Question.Chances, inputs.Results(), report.Scoring, entries, control);
        if (progress) progress->Clear();
      },
      [] { return std::string("interrupted before the pool's chances were worked out"); });
  const int status =
      Print(options.Rooting ? PoolRootingReportText(report, options.Format) : PoolReportText(report, options.Format));
  return pool.LeftOut.empty() ? status : kFailed;
}

int RunEntry(const TCommandInputs& inputs) {
  const std::string& file = inputs.Options.Entry;
  const TPoolEntry entry = ReadNamed(file, [&] { return ReadEntryFile(inputs.Question.Lineup, file); });
  TSheetRequest request = SheetOf(inputs, TSheetKind::Entry, entry.Picks);
  request.EntryName = entry.Name;
  return DrawBracket(inputs, request, kDone);
}
