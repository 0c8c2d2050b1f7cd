#include "chart/Labels.h"

const char* const kRoundTitles[kRoundCount] = {"2nd round", "3rd round", "Reg. final",
                                               "Final Four", "Final",     "Champion"};
const char* const kRoundKeys[kRoundCount] = {"second_round", "third_round", "regional_final",
                                             "final_four",   "final",       "champion"};

namespace {
constexpr const char* kRegions[4] = {"South", "East", "West", "Mid West"};
}  // namespace

const char* RegionOfSlot(int slot) { return kRegions[(slot - 1) / 16]; }
