// The pieces every report of the command is written with: the formats it is
// written in, numbers written alike under every locale, table columns, and
// JSON strings.
#pragma once

#include <charconv>
#include <cstddef>
#include <limits>
#include <string>

// How a report is written: a table for people, CSV or JSON for programs.
enum class TReportFormat { Table, Csv, Json };

// A report's text in `format`, from its writer of each format.
template <typename Report>
using TReportWriter = void (*)(const Report& report, std::string& out);
template <typename Report>
std::string FormattedReport(const Report& report, TReportFormat format, TReportWriter<Report> table,
                            TReportWriter<Report> csv, TReportWriter<Report> json) {
  std::string out;
  (format == TReportFormat::Table ? table : format == TReportFormat::Csv ? csv : json)(report, out);
  return out;
}

// Every digit a double needs to read back as itself, and no more.
std::string Full(double value);

// A whole number in plain decimal digits.
template <typename Integer>
std::string Whole(Integer value) {
  char buffer[24];
  static_assert(std::numeric_limits<Integer>::digits10 + 2 < sizeof buffer, "every digit and a sign fit");
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The characters of valid UTF-8 text: its bytes that start one.
std::size_t Characters(const std::string& utf8);

// Valid UTF-8 text padded with spaces to `width` characters, on the left or
// on the right; text as wide or wider is left as it is.
std::string RightAligned(const std::string& utf8, std::size_t width);
std::string LeftAligned(const std::string& utf8, std::size_t width);

// Ends a line of a table: no spaces before its line end.
void EndLine(std::string& line, std::string& out);

// A JSON string of valid UTF-8 text, control characters escaped.
std::string JsonString(const std::string& utf8);
