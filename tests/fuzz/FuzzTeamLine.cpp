// Any bytes as one line of "brackets.txt": parsed whole, and cut down to a
// compact line as the reader does, in two pieces split where the first byte
// says. Both must give the same team.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/BracketText.h"

namespace {

struct TParsed {
  TShortString<18> Name;
  std::int32_t Rank, Wins, Losses;
  bool Valid;
};

TParsed Parse(std::string_view line) {
  TParsed p;
  ParseTeamLine(line, p.Name, p.Rank, p.Wins, p.Losses, p.Valid);
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const TParsed whole = Parse(line);
  if (whole.Name.Length > 18 || whole.Rank < 0 || whole.Wins < 0 || whole.Losses < 0) std::abort();
  if (!whole.Valid && (whole.Rank != 0 || whole.Wins != 0 || whole.Losses != 0)) std::abort();

  const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  TCompactTeamLine compact;
  AppendToCompactLine(compact, line.substr(0, cut));
  AppendToCompactLine(compact, line.substr(cut));
  if (compact.Length > TCompactTeamLine::kCapacity) std::abort();
  const TParsed fromCompact = Parse(compact.View());
  if (fromCompact.Valid != whole.Valid || fromCompact.Name.View() != whole.Name.View() ||
      fromCompact.Rank != whole.Rank || fromCompact.Wins != whole.Wins || fromCompact.Losses != whole.Losses)
    std::abort();
  return 0;
}
