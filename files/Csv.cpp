#include "files/Csv.h"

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
