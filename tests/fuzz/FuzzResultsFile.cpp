// Any bytes as the text of a results file, against a lineup of fixed names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Tables.h"
#include "files/ResultsFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (int n = 1; n <= kTeamCount; ++n) Teams[n].Name.Assign(n % 7 == 0 ? "A,\"b\"\xE9" : "T" + std::to_string(n));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TResults results;
  try {
    results = ParseResultsText(LineupOf(Teams), text, "results.csv");
  } catch (const EResultsFileError& e) {
    if (e.Line < 0 || e.Reason.empty()) std::abort();
    return 0;
  }
  // What is taken is a tournament's results, and reads back as itself once written.
  if (!IsConsistent(results)) std::abort();
  if (!(ParseResultsText(LineupOf(Teams), ResultsFileText(LineupOf(Teams), results), "again.csv") == results)) std::abort();
  return 0;
}
