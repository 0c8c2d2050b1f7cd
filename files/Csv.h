// Comma-separated text as RFC 4180 has it, for the results file, the pool's
// entries and the reports: splitting text into rows of fields, and quoting a
// field for writing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Errors.h"

// A CSV file that cannot be taken, with the line it fails on (the header is
// line 1; 0 when the fault is the file's as a whole). The message is
// "FILE:LINE: REASON", or "FILE: REASON" without a line. Each kind of file
// derives its own, so that a caller tells them apart.
class ECsvFileError : public EProgramError {
 public:
  ECsvFileError(const std::string& fileName, int line, const std::string& reason);
  // "line 3: REASON", or the reason alone without a line: for a message
  // that names the file itself.
  std::string LineAndReason() const;
  std::string FileName;
  int Line;
  std::string Reason;
};

// One row of CSV: its fields and the line it starts on (from 1).
struct TCsvRow {
  std::vector<std::string> Fields;
  int Line = 0;
};

// Splits CSV text into rows, ending lines at LF, CR LF or CR alone. A field in double
// quotes may hold commas, line ends and doubled quotes. An empty line is a row
// of one empty field. nullopt, with the line in `badLine`, when a quote is out
// of place (inside a field that is not quoted, or text after a closing quote)
// or never closed.
std::optional<std::vector<TCsvRow>> SplitCsv(std::string_view text, int& badLine);

// The rows of a CSV file's text, a byte-order mark left out. `refuse`, which
// throws, is told UTF-16 text (line 0) and a quote out of place (its line).
std::vector<TCsvRow> CsvFileRows(std::string_view text,
                                 const std::function<void(int line, const std::string& reason)>& refuse);

// A CSV field: as it is, or in double quotes (with quotes doubled) when it
// holds a comma, a quote, a CR or an LF.
std::string CsvField(const std::string& text);

// A field without the spaces and tabs around it, as spreadsheets leave them
// ("25 %", a tab at the end of a line).
std::string_view TrimmedField(std::string_view text);

// A row of empty fields only (",,,," from a spreadsheet), or an empty line.
bool IsBlankRow(const TCsvRow& row);

// A number field: a fraction ("0.25"), or a percentage ("25%", or "25 %")
// where the reader takes one (Percent tells). Spaces and tabs around are
// ignored. The number needs a digit before any exponent ("." is none); one
// written with a digit other than 0 must not read as 0 or as less than the
// smallest normal double ("1e-400"); one too large for a double ("1e400") is
// told apart.
enum class TNumberFault { None, NotANumber, TooSmall, TooLarge };
struct TNumberField {
  double Value = 0;
  TNumberFault Fault = TNumberFault::None;
  bool Percent = false;
};
TNumberField NumberField(std::string_view text);
