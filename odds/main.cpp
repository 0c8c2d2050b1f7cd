// tallyforge-odds: every team's exact chance to reach each round of a lineup,
// optionally checked by simulation with the program's own generator, printed
// as a table, CSV or JSON and drawn as a picture; or a bracket to hand in to a
// pool; or the standings of a pool.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#if TALLYFORGE_PICTURES
#include "chart/ChancesPicture.h"
#include "odds/Picture.h"
#endif
#include "engine/Errors.h"
#include "engine/RandomSource.h"
#include "files/CodePage.h"
#include "files/FieldShares.h"
#include "files/FileIo.h"
#include "files/Lineup.h"
#include "files/PoolEntries.h"
#include "files/ResultsFile.h"
#include "odds/Console.h"
#include "odds/Messages.h"
#include "odds/OddsReport.h"
#include "odds/Options.h"
#include "odds/PoolReport.h"
#include "odds/PoolWinReport.h"
#include "odds/Progress.h"
#include "words/Words.h"

namespace {

// A failure the command reports as it is: "FILE: reason" or
// "FILE:LINE: reason".
class ECommandFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the options ask for that the work itself finds it cannot do (a
// scoring --bracket win cannot count in whole units): a usage error.
class ECommandUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Ctrl-C during a simulation or a pool's count asks the threads to stop.
std::atomic<bool> StopRequested{false};

// The seed given, or one from the time of day, as the window seeds its
// generator.
std::uint32_t SeedOf(const TOptions& options) {
  if (options.Seed) return *options.Seed;
  SeedRandomFromClock();
  return RandomState;
}

// Runs `work` with Ctrl-C asking it to stop; once it has returned, a Ctrl-C
// ends the program, even one that came after the work was done, with
// `interrupted()` said first.
template <typename Work, typename Said>
void Interruptible(Work work, Said interrupted) {
  {
    TInterruptGuard interrupts(StopRequested);
    work();
  }
  if (StopRequested.load()) {
    Say(interrupted());
    EndByInterrupt();
  }
}

int Print(const std::string& text) { return WriteText(stdout, text) ? kDone : OutputFailure(); }

// One warning line when the lineup is short of teams or names; its figures
// are given all the same.
void WarnAboutLineup(const std::string& name, int teamsRead) {
  int nameless = 0;
  for (int slot = 1; slot <= teamsRead; ++slot) nameless += Teams[slot].Name.View().empty();
  const std::string withoutName = std::to_string(nameless) + (nameless == 1 ? " of them has" : " of them have") + " no name";
  if (teamsRead < kTeamCount) {
    Say("warning: " + name + ": only " + std::to_string(teamsRead) + " of 64 teams were read" +
        (nameless > 0 ? " (" + withoutName + ")" : "") + "; the other " + std::to_string(kTeamCount - teamsRead) +
        " slots are empty");
  } else if (nameless > 0) {
    Say("warning: " + name + ": " + std::to_string(nameless) + " of the 64 teams " +
        (nameless == 1 ? "has" : "have") + " no name");
  }
}

// The lineup named, or the default one (said on standard error when both
// are there); nullopt when there is none, else whether it was named.
std::optional<bool> ChooseLineup(TOptions& options) {
  if (!options.FileName.empty()) return true;
  const auto lineup = ChooseDefaultLineup();
  if (!lineup) return std::nullopt;
  if (!lineup->Why.empty())
    Say("reading " + lineup->FileName + ": " + lineup->Why + "; name FILE to read the other");
  options.FileName = lineup->FileName;
  return false;
}

// Without --results, the results so far of the working directory, where the
// readout window keeps them, said on standard error. True when so chosen.
bool ChooseResults(TOptions& options) {
  if (!options.ResultsName.empty() || options.NoResults || !NameExists(kResultsFileName)) return false;
  options.ResultsName = kResultsFileName;
  Say(std::string("reading ") + kResultsFileName +
      ": the results so far, from the working directory; --no-results leaves them out");
  return true;
}

// A file of the folder read unasked is taken only when it is a regular file,
// as the window takes it: a pipe left under its name would wait for a writer
// forever, a device could be read without end. One named is read from a pipe
// too (process substitution).
TPipes PipesFor(bool namedByTheUser) { return namedByTheUser ? TPipes::Read : TPipes::Refuse; }

// The strength numbers of the lineup in Teams; a record that gives none is
// told with its slot and round.
TTeamRoundTable Strengths(const std::string& lineupName) {
  try {
    return ComputeRoundStrengths(Teams);
  } catch (const EUnplayableRecord& e) {
    throw ECommandFailure(lineupName + ": slot " + std::to_string(e.Slot) + " (\"" +
                          VisibleName(Teams[e.Slot].Name.View()) + "\"): no strength number in round " +
                          std::to_string(e.Round + 1) + ": " + e.Reason);
  }
}

// Reads a file with `read`; a system's failure to read it is told as the
// file layer's own errors are, "FILE: reason".
template <typename Read>
auto ReadNamed(const std::string& name, Read read) {
  try {
    return read();
  } catch (const EInOutError& e) {
    throw ECommandFailure(name + ": " + e.Reason);
  }
}

// With --picture, the bracket on paper, drawn after the report: one that
// cannot be saved is told after it, with exit status 1.
int DrawBracket(const TOptions& options, const TSheetRequest& request, char* program, int status) {
#if TALLYFORGE_PICTURES
  if (const std::string failure =
          DrawBracketPicture(program, request, options.Picture, options.Paper.value_or(TPaper::Locale));
      !failure.empty())
    return Failure(options.Picture + ": " + failure);
#else
  (void)options, (void)request, (void)program;  // PictureProblem refused the picture
#endif
  return status;
}

// A pick on paper: its games, its chances, marked against the results.
TSheetRequest PickSheet(const TOptions& options, TSheetKind kind, const TBracketPicks& picks, const TResults& results) {
  TSheetRequest request;
  request.Kind = kind;
  request.LineupName = options.FileName;
  request.Picks = ResultsOfPicks(picks);
  request.Results = results;
  request.Scoring = options.Scoring.value_or(kDoublingScoring);
  request.Chance = picks.Probability;
  request.ExpectedPoints = picks.ExpectedPoints;
  return request;
}

// --entry: a pool's entry on paper, marked against the results.
int RunEntry(const TOptions& options, const TResults& results, char* program) {
  const TPoolEntry entry = ReadNamed(options.Entry, [&] { return ReadEntryFile(options.Entry); });
  TSheetRequest request;
  request.Kind = TSheetKind::Entry;
  request.LineupName = options.FileName;
  request.EntryName = entry.Name;
  request.Picks = entry.Picks;
  request.Results = results;
  request.Scoring = options.Scoring.value_or(kDoublingScoring);
  return DrawBracket(options, request, program, kDone);
}

// --bracket: the bracket asked for instead of the chances.
int RunBracket(const TOptions& options, const TTeamRoundTable& strengths, const std::optional<TGivenResults>& given,
               char* program) {
  TBracketReport report;
  report.LineupName = options.FileName;
  report.Kind = *options.Bracket;
  report.Scoring = options.Scoring.value_or(kDoublingScoring);
  report.Given = given;
  const TResults& results = given ? given->Results : kNoResults;
  report.Exact = ComputeExactOdds(strengths, results);
  const TBracketChooser pick = report.Kind == TBracketKind::Likely ? MostLikelyBracket : BestPoolBracket;
  report.Picks = pick(strengths, report.Exact, report.Scoring, results);
  const int status = Print(BracketReportText(report, options.Format));
  if (options.Picture.empty()) return status;
  const TSheetKind kind = report.Kind == TBracketKind::Likely ? TSheetKind::Likely : TSheetKind::Best;
  return DrawBracket(options, PickSheet(options, kind, report.Picks, results), program, status);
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
TPoolWinRequest PoolWinRequestOf(const TOptions& options) {
  TPoolWinRequest request;
  request.PoolSize = *options.PoolSize;
  request.Entries = options.Entries.value_or(1);
  request.Field.Kind = options.Field.value_or(TFieldKind::Favourites);
  if (const std::string meant = request.Field.Kind == TFieldKind::Shares ? FieldMeant(options.FieldFile) : "";
      !meant.empty())
    throw ECommandUsage("--field " + options.FieldFile + ": no such shares file; did you mean " + meant + "?");
  if (request.Field.Kind == TFieldKind::Shares)
    request.Field.Shares = ReadNamed(options.FieldFile, [&] { return ReadFieldSharesFile(options.FieldFile); });
  request.Seed = SeedOf(options);
  request.Threads = options.Threads;
  request.Stop = &StopRequested;
  return request;
}

// --bracket win: the brackets with the best chance to finish first in a pool.
int RunPoolWin(const TOptions& options, const TTeamRoundTable& strengths, const std::optional<TGivenResults>& given,
               char* program) {
  TPoolWinReport report;
  report.LineupName = options.FileName;
  report.Scoring = options.Scoring.value_or(kDoublingScoring);
  report.Given = given;
  report.PoolSize = *options.PoolSize;
  report.Field = options.Field.value_or(TFieldKind::Favourites);
  report.FieldFile = options.FieldFile;
  try {
    (void)ScoreUnitsOf(report.Scoring);  // a scoring the search cannot count is refused before the seed is said
  } catch (const std::invalid_argument& e) {
    throw ECommandUsage(e.what());
  }
  TPoolWinRequest request = PoolWinRequestOf(options);
  // Said before the work, so that a search cut short can be repeated.
  if (!options.Seed) Say("seed " + Whole(request.Seed) + " (--seed " + Whole(request.Seed) + " repeats this search)");
  const TResults& results = given ? given->Results : kNoResults;
  report.Exact = ComputeExactOdds(strengths, results);
  constexpr std::uint64_t kProgressSteps = 1000;
  // The search has no unit of work to count per second: its line shows how
  // far it is and the time left.
  TProgressLine progress(kProgressSteps, !options.Quiet && IsTerminal(stderr), "");
  request.Progress = [&progress](double done) {
    progress.Show(static_cast<std::uint64_t>(done * static_cast<double>(kProgressSteps)));
  };
  Interruptible(
      [&] {
        try {
          report.Result = FindPoolWinningBrackets(strengths, report.Exact, report.Scoring, results, request);
        } catch (const std::invalid_argument& e) {
          progress.Clear();
          throw ECommandUsage(e.what());
        }
        progress.Clear();
      },
      [] { return std::string("interrupted before the search for a bracket to win the pool was done"); });
  const int status = Print(PoolWinReportText(report, options.Format));
  if (options.Picture.empty() || report.Result.Entries.empty()) return status;
  TSheetRequest sheet = PickSheet(options, TSheetKind::PoolWin, report.Result.Entries.front(), results);
  sheet.PoolSize = report.PoolSize;
  sheet.WinChance = report.Result.Win;
  return DrawBracket(options, sheet, program, status);
}

// --pool: the standings of the pool instead of the chances.
int RunPool(const TOptions& options, const TTeamRoundTable& strengths, const TResults& results) {
  TPoolReport report;
  report.LineupName = options.FileName;
  report.ResultsName = options.ResultsName;
  report.Scoring = options.Scoring.value_or(kDoublingScoring);
  report.DecidedGames = DecidedGames(results);
  // As the readout does: an entry that cannot be read is named and left
  // out, the others are ranked, and the exit status says one was left out.
  const TPoolEntries pool = ReadPoolEntries(options.Pool, TUnreadableEntries::LeaveOut);
  for (const std::string& warning : pool.Warnings) Say("warning: " + warning);
  for (const std::string& leftOut : pool.LeftOut) Say(leftOut);
  const std::vector<TPoolEntry>& entries = pool.Entries;
  if (entries.empty()) return Failure("no entry could be read, so there are no standings");
  if (!pool.LeftOut.empty())
    Say("the standings leave out " + std::to_string(pool.LeftOut.size()) +
        (pool.LeftOut.size() == 1 ? " file that" : " files that") + " could not be read");
  for (const TPoolEntry& entry : entries) report.EntryNames.push_back(entry.Name);
  report.SimulationAsked = options.Tournaments.has_value();
  TPoolControl control;
  control.Simulate = options.Tournaments.has_value();
  control.Tournaments = options.Tournaments.value_or(control.Tournaments);
  control.Seed = SeedOf(options);
  control.Threads = options.Threads;
  control.Stop = &StopRequested;
  control.Exact = options.Exact;
  // Exact work counts parts of the outcomes; a simulation, tournaments asked
  // for (only --simulate sets their number, and it always simulates).
  std::optional<TProgressLine> progress;
  const bool showProgress = !options.Quiet && IsTerminal(stderr);
  control.Progress = [&](std::uint64_t done, std::uint64_t total) {
    if (!progress) progress.emplace(total, showProgress, total == control.Tournaments ? "tournaments" : "parts");
    progress->Show(done);
  };
  Interruptible(
      [&] {
        report.Odds = ComputePoolOdds(strengths, results, report.Scoring, entries, control);
        if (progress) progress->Clear();
      },
      [] { return std::string("interrupted before the pool's chances were worked out"); });
  const int status = Print(PoolReportText(report, options.Format));
  return pool.LeftOut.empty() ? status : kFailed;
}

// --simulate with the chances: the tournaments played, with the progress line.
TSimulationReport Simulate(const TOptions& options, const TTeamRoundTable& strengths, const TResults& results) {
  TSimulationReport simulation;
  simulation.Seed = SeedOf(options);
  TProgressLine progress(*options.Tournaments, !options.Quiet && IsTerminal(stderr));
  TSimulationControl control;
  control.Threads = options.Threads != 0 ? options.Threads : std::max(1u, std::thread::hardware_concurrency());
  control.Stop = &StopRequested;
  control.Progress = [&progress](std::uint64_t played) { progress.Show(played); };
  Interruptible(
      [&] {
        simulation.Counts =
            SimulateTournaments(ComputePassThresholds(strengths), *options.Tournaments, simulation.Seed, control, results);
        progress.Clear();
      },
      [&] {
        return "interrupted after " + std::to_string(simulation.Counts.Played) + " of " +
               std::to_string(*options.Tournaments) + " tournaments";
      });
  return simulation;
}

// The chances, checked by simulation when asked, then the picture.
int RunChances(const TOptions& options, const TTeamRoundTable& strengths, const std::optional<TGivenResults>& given,
               char* program) {
  TOddsReport report;
  report.LineupName = options.FileName;
  report.Given = given;
  const TResults& results = given ? given->Results : kNoResults;
  report.Exact = ComputeExactOdds(strengths, results);
  if (options.Tournaments) report.Simulation = Simulate(options, strengths, results);
  // The report comes first and the picture cannot take it away: a picture
  // that cannot be saved (a missing folder, a full disk, the file-size limit)
  // is told after it, and a long simulation is not lost to it.
  int status = Print(ReportText(report, options.Format));
#if TALLYFORGE_PICTURES
  if (!options.Picture.empty()) {
    if (const std::string failure = DrawPicture(program, report, options.Picture); !failure.empty())
      status = Failure(options.Picture + ": " + failure);
  }
#else
  (void)program;
#endif
  return status;
}

// What this build cannot draw, told before any work: the picture is part of
// what was asked for. "" when it can.
std::string PictureProblem(const TOptions& options) {
#if !TALLYFORGE_PICTURES
  if (!options.Picture.empty())
    return "--picture: this build has no pictures (it was built without Qt); the report works without it";
#else
  if (!kSvgPictures && IsSvgFileName(options.Picture))
    return "--picture: this build writes PNG pictures only (it was built without Qt SVG), not '" + options.Picture + "'";
#endif
  return "";
}

int RunOptions(TOptions& options, char* program) {
  const std::optional<bool> lineupNamed = ChooseLineup(options);
  if (!lineupNamed)
    return Failure("no lineup: neither brackets.txt nor roster.dat is in the working directory, and no FILE was named");
  if (const std::string problem = PictureProblem(options); !problem.empty()) return Failure(problem);
  const int teamsRead =
      ReadNamed(options.FileName, [&] { return ReadLineupFile(options.FileName, PipesFor(*lineupNamed)); });
  WarnAboutLineup(options.FileName, teamsRead);
  const TTeamRoundTable strengths = Strengths(options.FileName);
  const bool resultsOfFolder = ChooseResults(options);
  std::optional<TGivenResults> given;
  if (!options.ResultsName.empty())
    given = TGivenResults{options.ResultsName, ReadNamed(options.ResultsName, [&] {
                            return ReadResultsFile(options.ResultsName, PipesFor(!resultsOfFolder));
                          })};
  if (!options.Pool.empty()) return RunPool(options, strengths, given ? given->Results : kNoResults);
  if (!options.Entry.empty()) return RunEntry(options, given ? given->Results : kNoResults, program);
  if (options.Bracket == TBracketKind::Win) return RunPoolWin(options, strengths, given, program);
  if (options.Bracket) return RunBracket(options, strengths, given, program);
  return RunChances(options, strengths, given, program);
}

int Run(const std::vector<std::string>& arguments, char* program) {
  TParsedArguments parsed = ParseArguments(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
  if (const auto* usage = std::get_if<TUsageError>(&parsed)) return UsageError(usage->Message);
  if (const auto* shown = std::get_if<TShowText>(&parsed)) return Print(shown->Text);
  try {
    return RunOptions(std::get<TOptions>(parsed), program);
  } catch (const ECommandFailure& e) {
    return Failure(e.what());
  } catch (const ECommandUsage& e) {
    return UsageError(e.what());
  } catch (const ELineupFileError& e) {
    if (e.ResultsFile)
      return Failure(e.FileName + " is a results file (round,game,slot,name); did you mean --results " + e.FileName +
                     "?");
    return Failure(e.what());
  } catch (const EResultsFileError& e) {
    return Failure(e.what());
  } catch (const EFieldSharesError& e) {
    return Failure(e.what());
  }
}

// The last resort for what nothing else caught: one line, never an abort.
// Its text may hold a name from outside, so it is shown as every message is.
int InternalError(const char* what) noexcept {
  try {
    Say(std::string("internal error: ") + what);
  } catch (...) {
    std::fprintf(stderr, "%s: internal error\n", kProgram);  // no memory left even for the message
  }
  return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<std::string> arguments = StartCommand(argc, argv);
    return Run(arguments, arguments[0].data());
  } catch (const std::bad_alloc&) {
    return InternalError("out of memory");
  } catch (const std::exception& e) {
    return InternalError(e.what());
  } catch (...) {
    return InternalError("an unknown exception");
  }
}
