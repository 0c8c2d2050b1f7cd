// tallyforge-odds: every team's exact chance to reach each round of a lineup,
// optionally checked by simulation with the program's own generator, printed
// as a table, CSV or JSON and drawn as a picture; or a bracket to hand in to a
// pool; or the standings of a pool.
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#if TALLYFORGE_PICTURES
#include "chart/ChancesPicture.h"
#endif
#include "engine/Errors.h"
#include "engine/RandomSource.h"
#include "files/CodePage.h"
#include "files/FieldShares.h"
#include "files/FileIo.h"
#include "files/ForecastFile.h"
#include "files/Lineup.h"
#include "files/ResultsFile.h"
#include "odds/Command.h"
#include "odds/Console.h"
#include "odds/Messages.h"
#include "words/Words.h"

std::atomic<bool> StopRequested{false};

std::uint32_t SeedOf(const TOptions& options) {
  if (options.Seed) return *options.Seed;
  SeedRandomFromClock();
  return RandomState;
}

int Print(const std::string& text) { return WriteText(stdout, text) ? kDone : OutputFailure(); }

void RunInterruptible(const std::function<void()>& work, const std::function<std::string()>& interrupted) {
  {
    TInterruptGuard interrupts(StopRequested);
    work();
  }
  if (StopRequested.load()) {
    Say(interrupted());
    EndByInterrupt();
  }
}

bool TCommandInputs::ShowsProgress() const { return !Options.Quiet && IsTerminal(stderr); }

namespace {

// One warning line when the lineup is short of teams or names; its figures
// are given all the same.
void WarnAboutLineup(const std::string& name, const TLineupRead& read) {
  const int teamsRead = read.TeamsRead;
  int nameless = 0;
  for (int slot = 1; slot <= teamsRead; ++slot) nameless += read.Lineup.Name(slot).empty();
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

// Without --forecast, the forecast of the working directory, said on
// standard error. True when so chosen.
bool ChooseForecast(TOptions& options) {
  if (!options.ForecastName.empty() || options.NoForecast || !NameExists(kForecastFileName)) return false;
  options.ForecastName = kForecastFileName;
  Say(std::string("reading ") + kForecastFileName +
      ": the forecast of the working directory, in place of the lineup's strength numbers; --no-forecast leaves "
      "it out");
  return true;
}

// A file of the folder read unasked is taken only when it is a regular file,
// as the window takes it: a pipe left under its name would wait for a writer
// forever, a device could be read without end. One named is read from a pipe
// too (process substitution).
TPipes PipesFor(bool namedByTheUser) { return namedByTheUser ? TPipes::Read : TPipes::Refuse; }

// The lineup under the program's own model; a record that gives no strength
// number is told with its slot and round.
TQuestion QuestionOfFile(const std::string& lineupName, const TLineup& lineup) {
  try {
    return QuestionOf(lineup);
  } catch (const EUnplayableRecord& e) {
    throw ECommandFailure(lineupName + ": slot " + std::to_string(e.Slot) + " (\"" +
                          VisibleName(lineup.Name(e.Slot)) + "\"): no strength number in round " +
                          std::to_string(e.Round + 1) + ": " + e.Reason);
  }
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

// Reads the inputs every mode shares, then runs the mode asked for.
int RunOptions(TOptions& options, char* program) {
  const std::optional<bool> lineupNamed = ChooseLineup(options);
  if (!lineupNamed)
    return Failure("no lineup: neither brackets.txt nor roster.dat is in the working directory, and no FILE was named");
  if (const std::string problem = PictureProblem(options); !problem.empty()) return Failure(problem);
  const TLineupRead read =
      ReadNamed(options.FileName, [&] { return ReadLineupFile(options.FileName, PipesFor(*lineupNamed)); });
  WarnAboutLineup(options.FileName, read);
  // A forecast of the user's own replaces the lineup's strength numbers,
  // which are then not worked out at all.
  const bool forecastOfFolder = ChooseForecast(options);
  std::optional<TForecast> forecast;
  if (!options.ForecastName.empty()) {
    forecast = ReadNamed(options.ForecastName, [&] {
      return ReadForecastFile(read.Lineup, options.ForecastName, PipesFor(!forecastOfFolder));
    });
    Say(ForecastSentence(options.ForecastName, *forecast));
  }
  TCommandInputs inputs{options,
                        forecast ? TQuestion{read.Lineup, forecast->Chances}
                                 : QuestionOfFile(options.FileName, read.Lineup),
                        std::nullopt, program};
  const bool resultsOfFolder = ChooseResults(inputs.Options);
  const std::string& resultsName = inputs.Options.ResultsName;
  if (!resultsName.empty())
    inputs.Given = TGivenResults{resultsName, ReadNamed(resultsName, [&] {
                                   return ReadResultsFile(inputs.Question.Lineup, resultsName,
                                                          PipesFor(!resultsOfFolder));
                                 })};
  if (!options.Pool.empty()) return RunPool(inputs);
  if (!options.Entry.empty()) return RunEntry(inputs);
  if (options.Bracket == TBracketKind::Win) return RunPoolWin(inputs);
  if (options.Bracket) return RunBracket(inputs);
  return RunChances(inputs);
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
  } catch (const ECsvFileError& e) {  // a results, shares or forecast file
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
