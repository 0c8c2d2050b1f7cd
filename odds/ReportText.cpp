/*
 * Builds text for reports: columns are padded by characters rather than bytes, and finished lines
 * are moved into the output.
 */
#include "odds/ReportText.h"

#include <algorithm>

#include "words/Words.h"

std::size_t Characters(const std::string& utf8) {
  // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" counts once.
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Full(double value) { return NumberText(value); }

std::string RightAligned(const std::string& utf8, std::size_t width) {
  // The min stops the unsigned subtraction from wrapping when the text is wider than the column.
  return std::string(width - std::min(width, Characters(utf8)), ' ') + utf8;
}

std::string LeftAligned(const std::string& utf8, std::size_t width) {
  return utf8 + std::string(width - std::min(width, Characters(utf8)), ' ');
}

void EndLine(std::string& line, std::string& out) {
  // For a line of spaces only, npos + 1 is 0 and everything is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  out += line;
  out += '\n';
  line.clear();
}

std::string JsonString(const std::string& utf8) {
  std::string s = "\"";
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += c;
    } else if (u < 0x20 || u == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      s += "\\u00";
      s += kHex[u >> 4];
      s += kHex[u & 0xF];
    } else {
      s += c;
    }
  }
  return s + "\"";
}
