// Any bytes as a whole "brackets.txt".
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/Tables.h"
#include "files/BracketText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static char dir[] = "/tmp/fuzz-brackets-XXXXXX";
  static char* made = ::mkdtemp(dir);
  if (!made || ::chdir(made) != 0) std::abort();
  std::atexit([] {
    ::unlink("brackets.txt");
    ::rmdir(made);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream("brackets.txt", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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
