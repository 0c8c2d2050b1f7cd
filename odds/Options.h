// The command line of tallyforge-odds: its options as a plain record, the
// one table of options that both the parser and --help are made from, and
// the parser itself, which prints nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "chart/BracketSheet.h"  // TPaper
#include "engine/Picks.h"
#include "engine/PoolWin.h"
#include "odds/OddsReport.h"
#include "odds/ReportText.h"

inline constexpr const char* kProgram = "tallyforge-odds";
inline constexpr const char* kUsageLine = "Usage: tallyforge-odds [OPTION]... [FILE]";

struct TOptions {
  std::string FileName;  // empty: none named, the default lineup is read
  std::optional<std::uint64_t> Tournaments;
  std::optional<std::uint32_t> Seed;
  unsigned Threads = 0;  // 0: one per core
  TReportFormat Format = TReportFormat::Table;
  std::string Picture;
  bool Quiet = false;
  std::optional<TBracketKind> Bracket;
  std::optional<TScoring> Scoring;
  std::string ResultsName;        // empty: no results given (results.csv is read when there is one)
  bool NoResults = false;         // results.csv of the working directory left unread
  std::string ForecastName;       // empty: none given (forecast.csv is read when there is one)
  bool NoForecast = false;        // forecast.csv of the working directory left unread
  std::vector<std::string> Pool;  // entry files and folders
  bool Exact = false;             // a pool's chances over every outcome, however long it takes
  std::vector<double> Payouts;    // --payout: the prizes of 1st, 2nd, 3rd ... place; empty: none
  bool Rooting = false;           // --rooting: whom each entry roots for
  std::optional<std::string> Paths;  // --paths: the entry whose paths to first place are asked for
  // --bracket win: the pool's size with ours, how its others pick, our entries.
  std::optional<int> PoolSize;
  std::optional<TFieldKind> Field;  // Shares: read from FieldFile
  std::string FieldFile;
  std::optional<int> Entries;
  // A pool entry's file to draw with --picture (the bracket on paper), and
  // the paper of a PDF bracket.
  std::string Entry;
  std::optional<TPaper> Paper;
};

// What the command line asks for besides a run: a text to show and stop
// (--help, --version), or a usage error with its message.
struct TShowText {
  std::string Text;
};
struct TUsageError {
  std::string Message;
};
using TParsedArguments = std::variant<TOptions, TShowText, TUsageError>;

// Reads the arguments after the program's name.
TParsedArguments ParseArguments(const std::vector<std::string>& arguments);

// The whole text of --help, usage line first.
std::string HelpText();

// A whole decimal number within [lowest, highest]; digits only.
std::optional<std::uint64_t> ParseCount(const std::string& text, std::uint64_t lowest, std::uint64_t highest);
