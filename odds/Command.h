// What the odds command's modes share: the inputs read once (the options, the
// lineup and its game chances, the results so far) and the ways a mode ends
// (a failure or a usage error, Ctrl-C, standard output). Each mode is one
// function of odds/Runs.cpp; odds/main.cpp reads the inputs and picks it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/Question.h"
#include "engine/Results.h"
#include "odds/OddsReport.h"
#include "odds/Options.h"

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

// Everything a mode works from.
struct TCommandInputs {
  TOptions Options;
  TQuestion Question;
  std::optional<TGivenResults> Given;  // the results so far, when there are any
  char* Program = nullptr;             // argv[0], for the pictures' module

  const TResults& Results() const { return Given ? Given->Results : kNoResults; }
  TScoring Scoring() const { return Options.Scoring.value_or(kDoublingScoring); }
  // A progress line goes to standard error only when it is a terminal.
  bool ShowsProgress() const;
};

// Ctrl-C during a simulation or a pool's count asks the threads to stop.
extern std::atomic<bool> StopRequested;

// The seed given, or one from the time of day, as the window seeds its
// generator.
std::uint32_t SeedOf(const TOptions& options);

// Writes `text` to standard output: kDone, or the failure to write it.
int Print(const std::string& text);

// Runs `work` with Ctrl-C asking it to stop; once it has returned, a Ctrl-C
// ends the program, even one that came after the work was done, with
// `interrupted()` said first.
void RunInterruptible(const std::function<void()>& work, const std::function<std::string()>& interrupted);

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

// The modes, each printing its report: the chances (with --simulate and
// --picture), a bracket (--bracket likely|best), the pool-winning brackets
// (--bracket win), a pool's standings (--pool) and an entry on paper
// (--entry). Each returns the exit status; failures are thrown as above.
int RunChances(const TCommandInputs& inputs);
int RunBracket(const TCommandInputs& inputs);
int RunPoolWin(const TCommandInputs& inputs);
int RunPool(const TCommandInputs& inputs);
int RunEntry(const TCommandInputs& inputs);
