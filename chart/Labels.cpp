#include "chart/Labels.h"

#include <cctype>
#include <cstring>

const char* const kRoundTitles[kRoundCount] = {"2nd round", "3rd round", "Reg. final",
                                               "Final Four", "Final",     "Champion"};
const char* const kRoundKeys[kRoundCount] = {"second_round", "third_round", "regional_final",
                                             "final_four",   "final",       "champion"};

namespace {

constexpr const char* kRegions[4] = {"South", "East", "West", "Mid West"};

bool EndsWith(const std::string& name, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  if (name.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i]) return false;
  return true;
}

}  // namespace

const char* RegionOfSlot(int slot) { return kRegions[(slot - 1) / 16]; }

bool IsPictureFileName(const std::string& fileName) {
  return EndsWith(fileName, ".png") || EndsWith(fileName, ".svg");
}

bool IsSvgFileName(const std::string& fileName) { return EndsWith(fileName, ".svg"); }
