/*
 * Reads typed decimal text in two stages: the digits are gathered as one extended-precision
 * integer, then scaled once by a power of ten and checked against a double's range. The
 * whole-number reader adds bounds and rounding to that result. The extended steps rely on the
 * precision scope that TextToReal opens around them.
 */
#include "engine/NumberParse.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/Errors.h"
#include "engine/ExtendedPrecision.h"

namespace {

using Extended = long double;

constexpr std::int64_t kInfiniteScale = 5120;  // from here on the value is infinite
constexpr std::int64_t kExponentCap = 1'000'000;  // far beyond any scale that matters

// The smallest magnitude that rounds to infinity as a double: DBL_MAX plus half
// a unit in its last place (the tie goes to the even neighbour, infinity).
const Extended kDoubleOverflow = static_cast<Extended>(DBL_MAX) + std::ldexp(1.0L, 970);

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Works by repeated squaring: n = 5, binary 101, multiplies in 10 and then 10^4.
Extended PowerOfTen(std::int64_t n) {
  Extended result = 1.0L, base = 10.0L;
  while (n > 0) {
    if (n & 1) result *= base;
    base *= base;
    n >>= 1;
  }
  return result;
}

TALLYFORGE_EXTENDED_STEPS bool ExtendedTextToReal(std::string_view text, double& value) {
  value = 0;
  std::size_t i = 0;
  const std::size_t end = text.size();
  while (i < end && text[i] == ' ') ++i;

  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t numberStart = i;

  Extended digits = 0;
  std::int64_t fractionDigits = 0;
  while (i < end && IsDecimalDigit(text[i])) digits = digits * 10 + (text[i++] - '0');
  if (i < end && text[i] == '.') {
    ++i;
    while (i < end && IsDecimalDigit(text[i])) {
      digits = digits * 10 + (text[i++] - '0');
      ++fractionDigits;
    }
  }

  std::int64_t exponent = 0;
  if (i < end && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i == end || !IsDecimalDigit(text[i])) return false;
    while (i < end && IsDecimalDigit(text[i])) {
      // Capping after each digit keeps a long exponent from overflowing the integer.
      exponent = std::min(exponent * 10 + (text[i++] - '0'), kExponentCap);
    }
    if (negativeExponent) exponent = -exponent;
  }
  // A lone sign or blank text is refused here, while "." and "E5" pass with the value 0.
  if (i != end || i == numberStart) return false;

  // "12.5E3" has digits 125, one fraction digit and exponent 3, so scale 2 and value 12500.
  const std::int64_t scale = exponent - fractionDigits;
  Extended x = 0;
  // Zero digits are tested first, so that "0E9999" gives 0 and not infinity.
  if (digits == 0 || scale <= -kInfiniteScale) {
    x = 0;
  } else if (scale >= kInfiniteScale) {
    x = std::numeric_limits<Extended>::infinity();
  } else {
    if (std::isinf(digits)) throw EOverflow();  // the digits alone exceed the extended range
    x = scale >= 0 ? digits * PowerOfTen(scale) : digits / PowerOfTen(-scale);
    if (std::isinf(x) || x >= kDoubleOverflow) throw EOverflow();
  }
  value = static_cast<double>(negative ? -x : x);
  return true;
}

}  // namespace

bool TextToReal(std::string_view text, double& value) {
  const TExtendedPrecision extended;
  return ExtendedTextToReal(text, value);
}

void ParseBoundedInt(std::string_view text, std::int32_t& value, std::int32_t lowest,
                     std::int32_t highest, bool& valid) {
  // Both outputs are set before the conversion because it can throw EOverflow.
  valid = false;
  value = 0;
  double number = 0;
  const bool converted = TextToReal(text, number);
  if (text.empty()) {
    valid = lowest == 0;
    return;
  }
  if (!converted) return;
  // An infinite number fails here too, so the cast below only meets values that fit. With highest
  // 10, "10.4" is refused, not rounded down.
  if (number < lowest || number > highest) return;
  valid = true;
  value = static_cast<std::int32_t>(std::nearbyint(number));
}
