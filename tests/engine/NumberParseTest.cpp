/*
 * Checks the conversion of text to bounded integers and to doubles. One table drives the ordinary
 * cases, each row giving a text, its bounds and the flag and value expected back. Separate tests
 * cover magnitudes that raise EOverflow and conversions that need more precision than a double on
 * the way. The last test exists only when TALLYFORGE_TEST_X87 is defined; it gathers results
 * inside a callback and compares them after the callback has returned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>

#include "engine/Errors.h"
#include "engine/NumberParse.h"
#include "tests/X87Precision.h"

namespace {

// A rejected row expects value 0, so the output is checked whether or not the text is valid.
struct BoundCase {
  const char* text;
  std::int32_t lowest, highest;
  bool valid;
  std::int32_t value;
};

// Only kLosses admits 0, so a text that reads as 0, such as "" or "E5", is valid there and
// rejected under the other two.
constexpr std::int32_t kRank[] = {1, 16}, kWins[] = {1, 39}, kLosses[] = {0, 39};

#define RANK(t, v, n) {t, kRank[0], kRank[1], v, n}
#define WINS(t, v, n) {t, kWins[0], kWins[1], v, n}
#define LOSS(t, v, n) {t, kLosses[0], kLosses[1], v, n}

// "16.4" fails for a rank although it would round to 16, and "0.6" although it would round to 1.
const BoundCase kCases[] = {
    // Bounds are inclusive and tested before rounding; halves go to the even neighbour.
    RANK("0", false, 0), RANK("17", false, 0), RANK("1", true, 1), RANK("16", true, 16),
    RANK("16.4", false, 0), RANK("0.6", false, 0), RANK("1.4", true, 1), RANK("2.5", true, 2),
    RANK("3.5", true, 4), RANK("", false, 0),
    WINS("0", false, 0), WINS("40", false, 0), WINS("39", true, 39), WINS("", false, 0),
    LOSS("", true, 0), LOSS("-1", false, 0), LOSS("39.5", false, 0), LOSS("0.5", true, 0),
    LOSS("38.5", true, 38), LOSS("1.5", true, 2),
    // Spellings of five.
    LOSS("5", true, 5), LOSS(" 5", true, 5), LOSS("    5", true, 5), LOSS("+5", true, 5),
    LOSS("5.", true, 5), LOSS("5.0", true, 5), LOSS(".5e1", true, 5), LOSS("5E0", true, 5),
    LOSS("500e-2", true, 5), LOSS("0.05E+2", true, 5), LOSS("-0", true, 0),
    // Not numbers.
    LOSS("5 ", false, 0), LOSS("5,0", false, 0), LOSS("five", false, 0), LOSS("$5", false, 0),
    LOSS("0x5", false, 0), LOSS("5e", false, 0), LOSS("5e+", false, 0), LOSS(" ", false, 0),
    LOSS("+", false, 0), LOSS("-", false, 0), LOSS("\t5", false, 0), LOSS("5..0", false, 0),
    LOSS("e", false, 0), LOSS("--5", false, 0),
    // No digits at all is the number 0.
    RANK("E5", false, 0), LOSS("E5", true, 0), RANK(".", false, 0), LOSS(".", true, 0),
    LOSS("-.", true, 0),
    // Scales beyond the extended range.
    LOSS("1e6000", false, 0), LOSS("-1e6000", false, 0), LOSS("1e-6000", true, 0),
    LOSS("0e6000", true, 0), LOSS("1e99999999999999999999", false, 0),
    LOSS("1e308", false, 0), LOSS("1e-400", true, 0),
};

TEST(ParseBoundedInt, SyntaxAndBounds) {
  for (const auto& c : kCases) {
    // No row expects -77, and the flag starts as the opposite of the expected one, so a call that
    // leaves either output unwritten fails.
    std::int32_t value = -77;
    bool valid = !c.valid;
    ParseBoundedInt(c.text, value, c.lowest, c.highest, valid);
    EXPECT_EQ(valid, c.valid) << '"' << c.text << "\" in [" << c.lowest << ", " << c.highest << ']';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

TEST(ParseBoundedInt, TooLargeForADoubleIsAnOverflowError) {
  // These exceed the largest double, about 1.798e308, but fit the extended range. "1e6000" in the
  // table exceeds both and is merely invalid, without an exception.
  const std::string texts[] = {"1e400", "2e308", "-1e400", std::string(400, '9')};
  for (const std::string& text : texts) {
    // Both start as a plausible success, which proves the call resets them before the exception
    // leaves it.
    std::int32_t value = 5;
    bool valid = true;
    EXPECT_THROW(ParseBoundedInt(text, value, 0, 39, valid), EOverflow) << text;
    EXPECT_FALSE(valid);
    EXPECT_EQ(value, 0);
  }
}

TEST(TextToReal, ScalesInExtendedPrecision) {
  double v = 0;
  ASSERT_TRUE(TextToReal("1.7976931348623157e308", v));
  EXPECT_EQ(v, 1.7976931348623157e308);
  ASSERT_TRUE(TextToReal("0.1", v));
  EXPECT_EQ(v, 0.1);
  // Past the extended range the result is infinity and still counts as converted.
  ASSERT_TRUE(TextToReal("1e6000", v));
  EXPECT_TRUE(std::isinf(v));
  // Digits beyond the extended range with a scale that brings them back.
  EXPECT_THROW(TextToReal(std::string(5000, '9') + "e-4990", v), EOverflow);
}

#ifdef TALLYFORGE_TEST_X87
// Texts whose digits or scale need more than a double's significand on the way.
TEST(TextToReal, KeepsExtendedPrecisionOnAThreadThatRoundsToDoubles) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {{"1.7976931348623157e308", 1.7976931348623157e308},
               {"123456789012345678", 123456789012345678.0},
               {"1.2345678901234567890e10", 1.2345678901234567890e10},
               {"2.5e-300", 2.5e-300},
               {"8.98846567431158e307", 8.98846567431158e307}};
  double got[std::size(cases)] = {};
  bool converted[std::size(cases)] = {};
  bool overflowRaised = false;
  const bool settingKept = RunWithX87RoundingToDoubles([&] {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      // Catching per text leaves that entry false and lets the remaining texts run.
      try {
        converted[i] = TextToReal(cases[i].text, got[i]);
      } catch (const EOverflow&) {
      }
    }
    // Raised last, so the setting is checked after an exception.
    double tooLarge = 0;
    try {
      TextToReal("2e308", tooLarge);
    } catch (const EOverflow&) {
      overflowRaised = true;
    }
  });
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_TRUE(converted[i]) << cases[i].text;
    EXPECT_EQ(got[i], cases[i].expected) << cases[i].text;
  }
  EXPECT_TRUE(overflowRaised);
  EXPECT_TRUE(settingKept) << "the caller's setting comes back, after an error too";
}
#endif

}  // namespace
