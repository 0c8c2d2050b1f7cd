// The numbers typed into the window's number fields.
#pragma once

#include <cstdint>
#include <string_view>

// Converts text of the form
//   spaces* [+|-] digits* [. digits*] [(E|e) [+|-] digit+]
// (spaces are code 32 only, something must follow the sign, nothing may follow
// the number) to a double. The value is the digits read as an integer, scaled
// by ten to the power of (exponent - digits after the point), computed in
// extended precision. A scale of 5120 or more gives infinity, one of -5120 or
// less gives 0. Returns false, value 0, when the text does not follow the
// syntax. Raises EOverflow when the value is finite but too large for a double.
bool TextToReal(std::string_view text, double& value);

// Reads a bounded whole number from a field's text. valid ends true only when
// the text converts and lies within [lowest, highest] (compared before
// rounding); value is then the number rounded half to even, otherwise 0. An
// empty text counts as 0 and is valid only when lowest is 0.
void ParseBoundedInt(std::string_view text, std::int32_t& value, std::int32_t lowest,
                     std::int32_t highest, bool& valid);
