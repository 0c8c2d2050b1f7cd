// Fixed-width little-endian encoding of the roster record, field by field, so
// the file format does not depend on the machine's byte order or struct layout.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/Tables.h"

inline constexpr std::size_t kRecordSize = 32;

// Writes v to dst[0..3], least significant byte first.
inline void EncodeFixed32(unsigned char* dst, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) dst[i] = static_cast<unsigned char>(u >> (8 * i));
}

// Reads the signed 32-bit value stored least significant byte first at src.
inline std::int32_t DecodeFixed32(const unsigned char* src) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | src[i];
  return static_cast<std::int32_t>(u);
}

// The 32-byte image: length, 18 name bytes, alignment byte, Rank, Wins, Losses.
inline void EncodeTeam(const TTeam& team, unsigned char* dst) {
  dst[0] = team.Name.Length;
  std::memcpy(dst + 1, team.Name.Chars, 18);
  dst[19] = team.Alignment;
  EncodeFixed32(dst + 20, team.Rank);
  EncodeFixed32(dst + 24, team.Wins);
  EncodeFixed32(dst + 28, team.Losses);
}

// Takes every byte as it is, except that a length above 18 is read as 18: a
// name is never longer than its 18 character bytes.
inline TTeam DecodeTeam(const unsigned char* src) {
  TTeam team;
  team.Name.Length = std::min<std::uint8_t>(src[0], 18);
  std::memcpy(team.Name.Chars, src + 1, 18);
  team.Alignment = src[19];
  team.Rank = DecodeFixed32(src + 20);
  team.Wins = DecodeFixed32(src + 24);
  team.Losses = DecodeFixed32(src + 28);
  return team;
}
