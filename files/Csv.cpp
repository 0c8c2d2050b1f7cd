#include "files/Csv.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "engine/Errors.h"
#include "engine/NumberParse.h"

ECsvFileError::ECsvFileError(const std::string& fileName, int line, const std::string& reason)
    : EProgramError(fileName + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + reason),
      FileName(fileName),
      Line(line),
      Reason(reason) {}

std::string ECsvFileError::LineAndReason() const {
  return (Line > 0 ? "line " + std::to_string(Line) + ": " : std::string()) + Reason;
}

namespace {

// Reads CSV text one field at a time, counting lines as it goes.
struct TCsvReader {
  std::string_view Text;
  std::size_t At = 0;
  int Line = 1;

  bool AtEnd() const { return At == Text.size(); }
  // LF, CR LF, or CR alone (as old Mac spreadsheets end lines).
  bool AtLineEnd() const { return Text[At] == '\n' || Text[At] == '\r'; }
  // Steps over the line end at At.
  void SkipLineEnd() {
    At += Text.substr(At, 2) == "\r\n" ? 2 : 1;
    ++Line;
  }
  bool AtFieldEnd() const { return AtEnd() || Text[At] == ',' || AtLineEnd(); }

  // A field in quotes, from its opening quote; false when it is never closed
  // or text follows its closing quote.
  bool ReadQuoted(std::string& field) {
    ++At;
    for (;;) {
      if (AtEnd()) return false;
      const char c = Text[At++];
      if (c == '"' && !AtEnd() && Text[At] == '"') {
        field += '"';
        ++At;
      } else if (c == '"') {
        return AtFieldEnd();
      } else {
        // A line end inside quotes is kept as it is; CR LF counts one line.
        if (c == '\n' || (c == '\r' && (AtEnd() || Text[At] != '\n'))) ++Line;
        field += c;
      }
    }
  }

  // A field without quotes; false at a quote inside it.
  bool ReadPlain(std::string& field) {
    for (; !AtFieldEnd(); ++At) {
      if (Text[At] == '"') return false;
      field += Text[At];
    }
    return true;
  }
};

}  // namespace

std::optional<std::vector<TCsvRow>> SplitCsv(std::string_view text, int& badLine) {
  std::vector<TCsvRow> rows;
  TCsvReader reader{text};
  while (!reader.AtEnd()) {
    TCsvRow row;
    row.Line = reader.Line;
    for (bool more = true; more;) {
      std::string field;
      const bool quoted = !reader.AtEnd() && reader.Text[reader.At] == '"';
      if (!(quoted ? reader.ReadQuoted(field) : reader.ReadPlain(field))) {
        // An unclosed quote is told at the line its row starts on.
        badLine = quoted && reader.AtEnd() ? row.Line : reader.Line;
        return std::nullopt;
      }
      row.Fields.push_back(std::move(field));
      more = !reader.AtEnd() && reader.Text[reader.At] == ',';
      if (more) ++reader.At;
    }
    // At a line end or the end of the text.
    if (!reader.AtEnd()) reader.SkipLineEnd();
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::vector<TCsvRow> CsvFileRows(std::string_view text,
                                 const std::function<void(int line, const std::string& reason)>& refuse) {
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF")
    refuse(0, "UTF-16 text, which the program does not read: save the file as UTF-8");
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int badLine = 0;
  std::optional<std::vector<TCsvRow>> rows = SplitCsv(text, badLine);
  if (!rows) refuse(badLine, "a quote out of place: a field is quoted whole, with quotes inside doubled");
  if (!rows) throw std::logic_error("CsvFileRows: refuse returned");
  return std::move(*rows);
}

std::string_view TrimmedField(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsBlankRow(const TCsvRow& row) {
  return std::all_of(row.Fields.begin(), row.Fields.end(),
                     [](const std::string& f) { return TrimmedField(f).empty(); });
}

TNumberField NumberField(std::string_view text) {
  TNumberField field;
  text = TrimmedField(text);
  field.Percent = !text.empty() && text.back() == '%';
  if (field.Percent) text = TrimmedField(text.substr(0, text.size() - 1));
  const std::string_view mantissa = text.substr(0, text.find_first_of("eE"));
  if (mantissa.find_first_of("0123456789") == std::string_view::npos) {
    field.Fault = TNumberFault::NotANumber;
    return field;
  }
  double value = 0;
  try {
    if (!TextToReal(text, value)) field.Fault = TNumberFault::NotANumber;
    else if (!std::isfinite(value)) field.Fault = TNumberFault::TooLarge;
  } catch (const EProgramError&) {
    field.Fault = TNumberFault::TooLarge;  // finite but too large for a double
  }
  if (field.Fault != TNumberFault::None) return field;
  if (field.Percent) value /= 100;
  const bool writtenAsZero = mantissa.find_first_of("123456789") == std::string_view::npos;
  if ((value == 0 && !writtenAsZero) || (value != 0 && std::fabs(value) < DBL_MIN)) {
    field.Fault = TNumberFault::TooSmall;
    return field;
  }
  field.Value = value;
  return field;
}
