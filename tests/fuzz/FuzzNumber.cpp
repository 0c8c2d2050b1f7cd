// Any bytes as the text of a number field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/Errors.h"
#include "engine/NumberParse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::int32_t bounds[][2] = {{1, 16}, {1, 39}, {0, 39}, {-2147483647 - 1, 2147483647}};
  for (const auto& b : bounds) {
    // 12345 is neither 0 nor inside the first three ranges, so a parse that leaves the value unset
    // aborts there whether it reports valid or not.
    std::int32_t value = 12345;
    bool valid = true;
    try {
      ParseBoundedInt(text, value, b[0], b[1], valid);
    } catch (const EOverflow&) {
      // Even when it throws, the parse must already have cleared both outputs.
      if (valid || value != 0) std::abort();
      continue;
    }
    if (valid ? (value < b[0] || value > b[1]) : value != 0) std::abort();
  }
  return 0;
}
