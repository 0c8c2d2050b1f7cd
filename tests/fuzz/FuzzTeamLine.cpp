// Any bytes as one line of "brackets.txt".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/BracketText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  TShortString<18> name;
  std::int32_t rank, wins, losses;
  bool valid;
  ParseTeamLine(line, name, rank, wins, losses, valid);
  if (name.Length > 18 || rank < 0 || wins < 0 || losses < 0) std::abort();
  if (!valid && (rank != 0 || wins != 0 || losses != 0)) std::abort();
  return 0;
}
