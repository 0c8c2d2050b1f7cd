// Small helpers shared by the tests: records built in one line, whole-record
// comparison, and the code of an input/output error.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/Errors.h"
#include "engine/Tables.h"

inline TTeam MakeTeam(const std::string& name, std::int32_t rank, std::int32_t wins, std::int32_t losses) {
  TTeam t;
  t.Name.Assign(name);
  t.Rank = rank;
  t.Wins = wins;
  t.Losses = losses;
  return t;
}

// Byte for byte, as the roster file would store them.
inline bool SameRecord(const TTeam& a, const TTeam& b) { return std::memcmp(&a, &b, sizeof(TTeam)) == 0; }

// The code of the EInOutError that `operation` raises; 0 when it raises none.
template <typename Operation>
int IoErrorCode(Operation operation) {
  try {
    operation();
  } catch (const EInOutError& e) {
    return e.ErrorCode;
  }
  return 0;
}
