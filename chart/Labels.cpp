/*
 * Turns chances, scorings, strengths and slots into the text shown to users, and tells picture
 * file names by their endings. The number texts all go through GrownNumberText, which uses
 * std::to_chars and so ignores the locale; ChampionSentence, ScoringText and StrengthText build on
 * NumberText.
 */
#include "chart/Labels.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <vector>

#include "engine/Tables.h"
#include "files/CodePage.h"

// Indexed by round from 0, in step with kRoundKeys. An entry left out would compile and leave a
// null pointer at the end.
const char* const kRoundTitles[kRoundCount] = {"2nd round", "3rd round", "Reg. final",
                                               "Final Four", "Final",     "Champion"};
const char* const kRoundKeys[kRoundCount] = {"second_round", "third_round", "regional_final",
                                             "final_four",   "final",       "champion"};

namespace {

constexpr const char* kRegions[4] = {"South", "East", "West", "Mid West"};

// Only the name is lowered, so the suffix must be given in lower case. The cast is needed because
// std::tolower is undefined for negative char values.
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
  // An empty format pack picks the shortest form. When to_chars reports too little room the text
  // doubles, 32, 64, 128, 256, 512, and the last holds the 309 digits of 1e308.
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

std::string NumberText(double value) { return GrownNumberText(value); }

std::string NumberText(double value, std::chars_format format, int precision) {
  return GrownNumberText(value, format, precision);
}

// Slots 1 to 16 give index 0 and 64 gives 3; a slot above 64 would read past the array.
const char* RegionOfSlot(int slot) { return kRegions[(slot - 1) / 16]; }

std::string ChampionSentence(const TTeamRoundTable& exact) {
  const std::vector<int> champions = LikelyChampions(exact);
  // The list must not be empty. When several teams tie, the first one's chance is printed for all
  // of them.
  const int first = champions.front();
  // The top chance of 64 that add up to 1 is at least 1/64: one decimal
  // always shows it.
  const std::string chance = NumberText(100 * exact[first - 1][kRoundCount - 1], std::chars_format::fixed, 1) + "%";
  if (champions.size() == 1)
    return "Likely champion: " + VisibleName(Teams[first].Name.View()) + " (" + RegionOfSlot(first) + ", slot " +
           std::to_string(first) + ") " + chance;
  std::string slots;
  for (const int slot : champions) slots += (slots.empty() ? "" : ", ") + std::to_string(slot);
  return "Likely champion: none alone; " + std::to_string(champions.size()) + " teams tie at " + chance +
         " (slots " + slots + ")";
}

std::string ScoringText(const TScoring& scoring) {
  std::string text;
  for (const double points : scoring) text += (text.empty() ? "" : ", ") + NumberText(points);
  return text;
}

std::string StrengthText(double strength) {
  const std::string text = NumberText(strength, std::chars_format::fixed, 3);
  // std::min keeps the unsigned subtraction from wrapping: "0.500" has five characters and gets no
  // space, while "inf" gets one.
  return std::string(4 - std::min<std::size_t>(4, text.size()), ' ') + text;
}

bool IsPictureFileName(const std::string& fileName) {
  return EndsWith(fileName, ".png") || EndsWith(fileName, ".svg");
}

bool IsSvgFileName(const std::string& fileName) { return EndsWith(fileName, ".svg"); }
