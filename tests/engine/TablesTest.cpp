/*
 * Checks the fixed-size strings and the global tables that the engine works on: how text is cut
 * and zero-filled, how slot numbers and indexes reach records, and what the clearing and start-up
 * calls reset. The tables outlive a single test, so each test that depends on their contents first
 * writes the values it needs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/Engine.h"
#include "engine/RandomSource.h"
#include "engine/Tables.h"

namespace {

// Looks at raw bytes, so unused name characters and any padding in a record count too.
bool IsAllZero(const void* p, std::size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

TEST(ShortString, KeepsTheFirstCharactersAndZeroesTheRest) {
  TShortString<18> name;
  name.Assign("A name well over eighteen characters");
  EXPECT_EQ(name.Length, 18);
  EXPECT_EQ(name.View(), "A name well over e");

  // Assigned over the longer name on purpose: leftovers of it would show in the 14 bytes after
  // "Duke".
  name.Assign("Duke");
  EXPECT_EQ(name.View(), "Duke");
  EXPECT_TRUE(IsAllZero(name.Chars + 4, 14)) << "bytes past the length must be zero";

  TShortString<30> line;
  line.Assign(std::string(40, 'x'));
  EXPECT_EQ(line.View(), std::string(30, 'x'));
}

TEST(ShortString, DamagedLengthByteNeverReadsPastTheCharacters) {
  TShortString<18> name;
  name.Assign("abc");
  // View must limit the length to the 18 characters held, whatever the length byte says.
  name.Length = 255;
  EXPECT_EQ(name.View().size(), 18u);
}

TEST(Tables, SlotNumbersAddressTheFirstThreeTablesAsOneSequence) {
  EXPECT_EQ(SlotRecord(1), &Teams[1]);
  EXPECT_EQ(SlotRecord(64), &Teams[64]);
  EXPECT_EQ(SlotRecord(65), &RoundOf32[1]);
  EXPECT_EQ(SlotRecord(96), &RoundOf32[32]);
  // 64 + 32 = 96 slots come before this table, so slot 97 is its record 1.
  EXPECT_EQ(SlotRecord(97), &RoundOf16[1]);
  EXPECT_EQ(SlotRecord(112), &RoundOf16[16]);
  for (int outside : {0, -1, 113, 1000}) EXPECT_EQ(SlotRecord(outside), nullptr) << outside;
}

TEST(Tables, IndexOutsideATableThrowsInsteadOfTouchingMemory) {
  EXPECT_THROW(Teams[0], std::out_of_range);
  EXPECT_THROW(RoundOf2[3], std::out_of_range);
}

TEST(Tables, ClearResultsTouchesOnlyTheResultTables) {
  TTeam marked;
  marked.Name.Assign("Marked");
  marked.Rank = 3;
  Teams[5] = marked;
  CurrentTeam = marked;
  TeamA = marked;
  TeamB = marked;
  TextLine.Assign("kept");
  // The last record of each table is marked, so a clear that stops short is noticed.
  RoundOf32[32] = RoundOf16[16] = RoundOf8[8] = RoundOf4[4] = RoundOf2[2] = Champion = marked;

  ClearResults();

  for (const TTeam* r : {&RoundOf32[32], &RoundOf16[16], &RoundOf8[8], &RoundOf4[4],
                         &RoundOf2[2], &Champion})
    EXPECT_TRUE(IsAllZero(r, sizeof(TTeam)));
  for (const TTeam* r : {&Teams[5], &CurrentTeam, &TeamA, &TeamB})
    EXPECT_EQ(std::memcmp(r, &marked, sizeof(TTeam)), 0);
  EXPECT_EQ(TextLine.View(), "kept");

  ClearCurrentTeam();
  EXPECT_TRUE(IsAllZero(&CurrentTeam, sizeof(TTeam)));
}

TEST(Tables, EngineStartsWithEveryTableZeroAndTheClockSeed) {
  Teams[64].Wins = 7;
  RoundOf4[1].Rank = 2;
  // Starts above the limit checked below, so the test passes only if InitializeEngine sets a new
  // seed.
  RandomState = 0xFFFFFFFFu;
  InitializeEngine();
  for (int k = 1; k <= 64; ++k) EXPECT_TRUE(IsAllZero(&Teams[k], sizeof(TTeam)));
  EXPECT_TRUE(IsAllZero(&RoundOf4[1], sizeof(TTeam)));
  EXPECT_LT(RandomState, 86'400'000u);
}

}  // namespace
