/*
 * Checks how bytes from files become text fit to show. ValidUtf8 replaces only what is not valid
 * UTF-8, VisibleText replaces control characters as well, and VisibleName first decodes from the
 * code page and then hides controls in the same way.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/CodePage.h"

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::string Replacements(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += kReplacement;
  return text;
}

TEST(ShownText, InvalidBytesAndControlCharactersBecomeReplacements) {
  // Each invalid byte gets its own replacement, so a surrogate's three bytes give three, while a
  // valid two-byte control such as NEL gives one. The text with a NUL passes its length, 8,
  // because a plain literal would end at the NUL.
  const struct {
    std::string bytes, valid, visible;
  } cases[] = {
      {"plain", "plain", "plain"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2",
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2"},
      {"a\xE9z", "a" + kReplacement + "z", "a" + kReplacement + "z"},          // a Latin-1 byte
      {"\x80\xBF", kReplacement + kReplacement, kReplacement + kReplacement},  // stray continuations
      {"\xC0\xAF", kReplacement + kReplacement, kReplacement + kReplacement},  // overlong '/'
      {"\xED\xA0\x80", Replacements(3), Replacements(3)},                       // a surrogate
      {"\xF4\x90\x80\x80", Replacements(4), Replacements(4)},                   // past U+10FFFF
      {"cut \xE2\x82", "cut " + kReplacement + kReplacement, "cut " + kReplacement + kReplacement},
      {"tab\there\x1B[31m", "tab\there\x1B[31m", "tab" + kReplacement + "here" + kReplacement + "[31m"},
      {std::string("nul\0del\x7F", 8), std::string("nul\0del\x7F", 8),
       "nul" + kReplacement + "del" + kReplacement},
      {"c1 \xC2\x85 \xC2\xA0", "c1 \xC2\x85 \xC2\xA0", "c1 " + kReplacement + " \xC2\xA0"},  // NEL; no-break space stays
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValidUtf8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(VisibleText(c.bytes), c.visible) << c.bytes;
  }
}

TEST(ShownText, NamesAreDecodedFromTheCodePageFirst) {
  // 0xE9 is e-acute in the code page, 0x81 one of its undefined bytes (a C1
  // control), 0x07 a bell.
  EXPECT_EQ(VisibleName("Caf\xE9\x81\x07"), "Caf\xC3\xA9" + kReplacement + kReplacement);
  // A lone 0x80 is invalid as UTF-8, so the euro sign appears only if decoding comes first.
  EXPECT_EQ(VisibleName("\x80 Euro"), "\xE2\x82\xAC Euro");
}

}  // namespace
