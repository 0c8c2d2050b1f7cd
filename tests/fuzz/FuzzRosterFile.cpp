// Any bytes as a whole "roster.dat".
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/Errors.h"
#include "engine/Tables.h"
#include "files/Roster.h"
#include "tests/fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteInput("roster.dat", data, size);
  // A marker that loading must leave alone, whether it returns or throws.
  RoundOf32[1].Rank = 7;
  bool ok = false;
  try {
    LoadLineup(ok);
    // 100 bytes end inside the fourth 32-byte record and must throw; from 2048 bytes on, a ragged
    // tail may load.
    if (size % 32 != 0 && size < 64 * 32) std::abort();  // a short record must be reported
  } catch (const EInOutError& e) {
    if (e.ErrorCode != EInOutError::kShortRead || size % 32 == 0) std::abort();
  }
  // The flag must be true even after a short read was thrown.
  if (!ok || RoundOf32[1].Rank != 7) std::abort();
  for (int k = 1; k <= kTeamCount; ++k)
    if (Teams[k].Name.Length > 18) std::abort();
  return 0;
}
