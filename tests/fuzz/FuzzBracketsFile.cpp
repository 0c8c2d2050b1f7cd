// Any bytes as a whole "brackets.txt".
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/Tables.h"
#include "files/BracketText.h"
#include "tests/fuzz/FuzzFile.h"

// Aborts, which libFuzzer reports as a crash, when a load is refused or leaves a record out of
// range.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteInput("brackets.txt", data, size);
  // Set nonzero before each load, so the zero checked below cannot be left over from an earlier
  // input.
  RoundOf8[1].Rank = 1;
  bool ok = false;
  LoadBracketText(ok);
  if (!ok || RoundOf8[1].Rank != 0) std::abort();
  for (int n = 1; n <= kSlotCount; ++n) {
    const TTeam& t = *SlotRecord(n);
    if (t.Name.Length > 18 || t.Rank < 0 || t.Wins < 0 || t.Losses < 0) std::abort();
  }
  return 0;
}
