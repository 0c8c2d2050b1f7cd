#include "ui/CodePage.h"

#include <QList>

namespace {

// Characters of bytes 0x80 to 0x9F. The five bytes Windows-1252 leaves
// undefined map to the control characters of the same code, so that every
// byte survives a round trip through the window.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t CharacterOf(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t{byte};
}

char ByteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

QString FromCodePage(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  for (const char b : bytes) text += CharacterOf(static_cast<unsigned char>(b));
  return QString::fromStdU32String(text);
}

std::string ToCodePage(const QString& text) {
  std::string bytes;
  for (const char32_t c : text.toStdU32String()) bytes += ByteOf(c);
  return bytes;
}
