// The team record and the bracket tables: all team data of the program, owned
// here for the life of the process. Every table is 1-based, as the bracket
// numbers its slots.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

// A string of at most N single-byte characters: a length byte and N character
// bytes. Assigning a longer text keeps its first N characters; the bytes past
// the length are always zero in a string built by Assign.
template <std::size_t N>
struct TShortString {
  static_assert(N < 256, "the length must fit the length byte");

  std::uint8_t Length = 0;
  char Chars[N] = {};

  void Assign(std::string_view text) {
    const std::size_t n = std::min(text.size(), N);
    std::fill(std::begin(Chars), std::end(Chars), '\0');
    std::copy_n(text.data(), n, Chars);
    Length = static_cast<std::uint8_t>(n);
  }

  // The characters, never more than N even if a damaged length byte says so.
  std::string_view View() const {
    return std::string_view(Chars, std::min<std::size_t>(Length, N));
  }
};

// The team record. Its memory layout is the 32-byte image of the roster file.
struct TTeam {
  TShortString<18> Name;
  std::uint8_t Alignment = 0;  // always 0 in records the program builds
  std::int32_t Rank = 0;
  std::int32_t Wins = 0;
  std::int32_t Losses = 0;
};

static_assert(sizeof(TTeam) == 32);
static_assert(offsetof(TTeam, Name) == 0);
static_assert(offsetof(TTeam, Alignment) == 19);
static_assert(offsetof(TTeam, Rank) == 20);
static_assert(offsetof(TTeam, Wins) == 24);
static_assert(offsetof(TTeam, Losses) == 28);

// A fixed table of N records indexed 1 to N. An index outside that range is a
// programming error and throws rather than touching memory.
template <int N>
class TTable {
 public:
  TTeam& operator[](int k) { return Records[Checked(k)]; }
  const TTeam& operator[](int k) const { return Records[Checked(k)]; }

  void Clear() { Records.fill(TTeam{}); }

 private:
  static std::size_t Checked(int k) {
    if (k < 1 || k > N) throw std::out_of_range("table index out of range");
    return static_cast<std::size_t>(k - 1);
  }
  std::array<TTeam, N> Records{};
};

inline constexpr int kTeamCount = 64;
inline constexpr int kSlotCount = 112;  // Teams, RoundOf32 and RoundOf16 as one sequence

extern TTable<64> Teams;      // slots 1-16 South, 17-32 East, 33-48 West, 49-64 Mid West
extern TTable<32> RoundOf32;  // RoundOf32[k]: winner of Teams[2k-1] against Teams[2k]
extern TTable<16> RoundOf16;
extern TTable<8> RoundOf8;
extern TTable<4> RoundOf4;    // the regional champions, the "Final Four"
extern TTable<2> RoundOf2;    // the finalists
extern TTeam Champion;
extern TTeam CurrentTeam;     // the one team being moved between a table and its user
extern TTeam TeamA;           // the two teams of the game being decided
extern TTeam TeamB;
extern TShortString<30> TextLine;  // one line of the bracket text file

// Makes CurrentTeam an all-zero record.
void ClearCurrentTeam();
// Makes every record of RoundOf32 .. RoundOf2 and Champion all-zero.
void ClearResults();
// Makes all 64 records of Teams all-zero.
void ClearTeams();

// The record behind slot number n: 1-64 Teams, 65-96 RoundOf32, 97-112
// RoundOf16. Any other n has no record: nullptr.
TTeam* SlotRecord(int n);
