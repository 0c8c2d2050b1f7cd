/*
 * Converts names between Windows-1252 bytes and Unicode, character by character.
 */
#include "ui/CodePage.h"

#include "files/CodePage.h"

QString FromCodePage(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  // Where char is signed, 0xE9 would otherwise arrive negative.
  for (const char b : bytes) text += CodePageCharacter(static_cast<unsigned char>(b));
  return QString::fromStdU32String(text);
}

std::string ToCodePage(const QString& text) {
  std::string bytes;
  // UTF-32 makes a surrogate pair one character, hence one byte.
  for (const char32_t c : text.toStdU32String()) bytes += CodePageByte(c);
  return bytes;
}
