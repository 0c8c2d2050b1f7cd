// Saves one fixed lineup, with the results of one "Run" from a fixed seed,
// as roster.dat and brackets.txt in the working directory. Built for Linux
// and for Windows, it shows that both write the same bytes
// (tests/windows/same-as-linux.sh): the record layout, the line ends, the
// code page's bytes in names, and every game decided alike.
#include <cstdio>
#include <string>

#include "engine/Errors.h"
#include "engine/RandomSource.h"
#include "engine/Tables.h"
#include "engine/Tournament.h"
#include "files/BracketText.h"
#include "files/Roster.h"

namespace {

struct TUnshownField : TResultField {
  void SetText(std::string_view) override {}
};

// Names with bytes of the code page above 127, one as long as a name can be.
const char* const kNames[] = {"Caf\xE9 Cr\xE8me", "\xC5lborg \xD8st", "M\xFCnchen", "Eighteen letters!!", "Jos\xE9"};

}  // namespace

int main() {
  for (int slot = 1; slot <= kTeamCount; ++slot) {
    TTeam& team = Teams[slot];
    team.Name.Assign(std::string(kNames[slot % 5]).substr(0, 15) + std::to_string(slot));
    team.Rank = (slot - 1) % 16 + 1;
    team.Wins = 5 + slot * 7 % 30;
    team.Losses = slot * 5 % 20;
  }
  Teams[4].Name.Assign(kNames[3]);

  TUnshownField field;
  const TBracketFields fields = EveryGameIn(field);
  RandomState = 20240315u;
  try {
    PlayTournament(fields);
    SaveLineup();
    SaveTextData();
  } catch (const EProgramError& e) {
    std::fprintf(stderr, "save_fixed_lineup: %s\n", e.what());
    return 1;
  }
  return 0;
}
