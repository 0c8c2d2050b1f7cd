/*
 * Writes numbers, chances and names as text and holds the fixed words for rounds and regions.
 * Every number with a fraction goes through GrownNumberText, which uses std::to_chars and so does
 * not depend on the user's locale. ChanceText, StandardErrorText and OneInText add rules on top,
 * so that rounding does not pass off a tiny chance as zero or a near certainty as certain. The
 * sentences on champions and forecasts are put together from these pieces.
 */
#include "words/Words.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/Tables.h"
#include "files/CodePage.h"

// Indexed by round, from 0 for the first round to 5 for the final.
const char* const kRoundNames[kRoundCount] = {"1st round",      "2nd round",  "3rd round",
                                              "regional final", "Final Four", "final"};
// Indexed by the round that is won, so each title names what that win leads to: round 0 gives
// "Reaches 2nd round" and round 5 "Wins title".
const TReachTitle kReachTitles[kRoundCount] = {{"Reaches", "2nd round"},      {"Reaches", "3rd round"},
                                               {"Reaches", "regional final"}, {"Reaches", "Final Four"},
                                               {"Reaches", "final"},          {"Wins", "title"}};
const char* const kRegionNames[4] = {"South", "East", "West", "Mid West"};
// Shifted by one round in the same way as kReachTitles: index 0 is the key for getting to the
// second round.
const char* const kRoundKeys[kRoundCount] = {"second_round", "third_round", "regional_final",
                                             "final_four",   "final",       "champion"};

namespace {

// Only the name is put in lower case, so `suffix` must be given in lower case already. The cast to
// unsigned char is needed because std::tolower is undefined for the negative values a plain char
// can have.
bool EndsWith(const std::string& name, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  if (name.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i]) return false;
  return true;
}

// The text grows until even a fixed-point 1e308 fits.
template <typename... Format>
std::string GrownNumberText(double value, Format... format) {
  // Most numbers fit in 32 characters at the first try. When to_chars reports that the text is too
  // short, the loop doubles it and starts again, so a fixed-point 1e308 with its 309 digits ends
  // up in 512. The pack passes on no format, a format, or a format and a precision, one for each
  // NumberText.
  std::string text(32, '\0');
  for (;;) {
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, format...);
    if (error == std::errc()) {
      text.resize(static_cast<std::size_t>(end - text.data()));
      return text;
    }
    text.resize(2 * text.size());
  }
}

}  // namespace

// With no format given, to_chars writes the fewest digits that read back as the same double.
std::string NumberText(double value) { return GrownNumberText(value); }

std::string NumberText(double value, std::chars_format format) { return GrownNumberText(value, format); }

std::string NumberText(double value, std::chars_format format, int precision) {
  return GrownNumberText(value, format, precision);
}

std::string ReachTitle(int round) {
  return std::string(kReachTitles[round].Verb) + ' ' + kReachTitles[round].Goal;
}

std::string ChanceText(double chance, int decimals) {
  // The rounded texts are compared, not the numbers, so the test agrees with what would be shown.
  // With one decimal, 0.0004 would read "0.0" and becomes "<0.1%", while 0.9997 would read "100.0"
  // and becomes ">99.9%". Exactly 0 and 1 keep their plain figures.
  const std::string shown = NumberText(100 * chance, std::chars_format::fixed, decimals);
  // The least and the most a figure of that many decimals shows.
  const std::string zero = NumberText(0.0, std::chars_format::fixed, decimals);
  const std::string hundred = NumberText(100.0, std::chars_format::fixed, decimals);
  if (chance > 0 && shown == zero)
    return "<" + NumberText(std::pow(10.0, -decimals), std::chars_format::fixed, decimals) + "%";
  if (chance < 1 && shown == hundred)
    return ">" + NumberText(100 - std::pow(10.0, -decimals), std::chars_format::fixed, decimals) + "%";
  return shown + "%";
}

// No precision is given, so no digit is rounded away, and the fixed format keeps small chances
// free of an exponent.
std::string FullChanceText(double chance) { return NumberText(100 * chance, std::chars_format::fixed) + "%"; }

std::string OneInText(double probability) {
  // Written as a negation so that NaN ends here too.
  if (!(probability > 0)) return "no chance";
  if (probability >= 1) return "certain";
  constexpr const char* kNumberNames[] = {"million",     "billion",    "trillion", "quadrillion",
                                          "quintillion", "sextillion", "septillion", "octillion",
                                          "nonillion",   "decillion"};
  constexpr int kNamed = static_cast<int>(sizeof kNumberNames / sizeof *kNumberNames);
  const char* const kBeyondNames = "less than 1 in 1,000 decillion";
  // The reciprocal of an extremely small double overflows to infinity, whose text has no exponent
  // for the parsing below to find.
  if (std::isinf(1 / probability)) return kBeyondNames;
  // 1/p to two significant digits, as "D.De+X": the rounding is done before
  // the name of the number is chosen, so 999,999 reads "1 million".
  const std::string rounded = NumberText(1 / probability, std::chars_format::scientific, 1);
  const std::size_t e = rounded.find('e');
  const int exponent = std::atoi(rounded.c_str() + e + 1);
  // Joins the digits on both sides of the point: in "4.4e+04" the `e` is at 3, so one character is
  // taken from position 2.
  const std::string digits = rounded.substr(0, 1) + rounded.substr(2, e - 2);  // "44"
  // Ten names of three powers each, starting at 10^6, reach up to 10^35; from 10^36 on there is no
  // name left.
  if (exponent >= 6 + 3 * kNamed) return kBeyondNames;
  // The two digits with `whole` digits before the point (1 to 3): "4.4", "4",
  // "44", "440".
  const auto withPoint = [&digits](int whole) {
    // A zero after the point is dropped, so 2.0 reads "2".
    if (whole == 1) return digits[1] == '0' ? digits.substr(0, 1) : digits.substr(0, 1) + "." + digits.substr(1);
    return digits + std::string(static_cast<std::size_t>(whole - 2), '0');
  };
  if (exponent < 6) {
    // From 1,000 on a whole number, its thousands set apart: "44,000".
    const std::string number = withPoint(exponent + 1);
    return "about 1 in " + (exponent >= 3 ? GroupedNumber(std::stoull(number)) : number);
  }
  // Three powers of ten share a name, and the rest gives the digits before the point: exponent 7
  // is group 0 with two digits, "44 million", and exponent 9 is group 1 with one, "4.4 billion".
  const int group = (exponent - 6) / 3;
  return "about 1 in " + withPoint(exponent - 6 - 3 * group + 1) + " " + kNumberNames[group];
}

std::string StandardErrorText(double standardError) {
  const double points = 100 * standardError;
  // Below 1e-4 the general format would switch to an exponent such as "5e-05", so a bound is shown
  // instead. An error of exactly 0 reads "0".
  if (points > 0 && points < 1e-4) return "<0.0001";
  return NumberText(points, std::chars_format::general, 2);
}

std::string GroupedNumber(std::uint64_t number) {
  std::string digits = std::to_string(number);
  // Goes from right to left, so an insertion does not shift the places still to come: 1234567 gets
  // its commas at 4 and then at 1. Stopping above 0 keeps 123 from starting with a comma.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// Slots run from 1 to 64, 16 to a region: slot 16 is still in the first and slot 17 in the second.
const char* RegionOfSlot(int slot) { return kRegionNames[(slot - 1) / 16]; }

std::string ChampionSentence(const TLineup& lineup, const TTeamRoundTable& exact) {
  // More than one slot comes back when teams tie for the best chance; the list must not be empty,
  // as its first slot is read at once.
  const std::vector<int> champions = LikelyChampions(exact);
  const int first = champions.front();
  // The top chance of 64 that add up to 1 is at least 1/64: one decimal
  // always shows it.
  const std::string chance = ChanceText(exact[first - 1][kRoundCount - 1]);
  if (champions.size() == 1)
    return "Likely champion: " + VisibleName(lineup.Name(first)) + " (" + RegionOfSlot(first) + ", slot " +
           std::to_string(first) + ") " + chance;
  std::string slots;
  for (const int slot : champions) slots += (slots.empty() ? "" : ", ") + std::to_string(slot);
  return "Likely champion: none alone; " + std::to_string(champions.size()) + " teams tie at " + chance +
         " (slots " + slots + ")";
}

std::string ScoringText(const TScoring& scoring) {
  std::string text;
  // Each value is in its shortest form, so 1 reads "1" and 1.5 reads "1.5".
  for (const double points : scoring) text += (text.empty() ? "" : ", ") + NumberText(points);
  return text;
}

std::string StrengthText(double strength) {
  const std::string text = NumberText(strength, std::chars_format::fixed, 3);
  return std::string(4 - std::min<std::size_t>(4, text.size()), ' ') + text;
}

bool IsPictureFileName(const std::string& fileName) {
  return EndsWith(fileName, ".png") || EndsWith(fileName, ".svg");
}

bool IsSvgFileName(const std::string& fileName) { return EndsWith(fileName, ".svg"); }

bool IsPdfFileName(const std::string& fileName) { return EndsWith(fileName, ".pdf"); }

std::string ForecastKindText(const TForecast& forecast) {
  switch (forecast.Kind) {
    case TForecastKind::Strengths:
      return "a strength number per team";
    case TForecastKind::Pairs:
      return "a chance for every pair of teams";
    case TForecastKind::Rounds:
      break;
  }
  // Reached for round chances, the one kind that reports its fit. The difference is a fraction,
  // which StandardErrorText turns into percentage points.
  return "round chances, fitted by one rating per team to within " +
         StandardErrorText(forecast.Fit.LargestDifference) + " percentage points";
}

std::string ForecastSentence(const std::string& name, const TForecast& forecast) {
  return "chances from " + name + ": " + ForecastKindText(forecast);
}
