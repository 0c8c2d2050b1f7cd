// Comma-separated text as RFC 4180 has it, for the results file, the pool's
// entries and the reports: splitting text into rows of fields, and quoting a
// field for writing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A CSV field: as it is, or in double quotes (with quotes doubled) when it
// holds a comma, a quote, a CR or an LF.
std::string CsvField(const std::string& text);
