// The file fuzzers write each input as a lineup file in a scratch working
// directory of their own, removed when the fuzzer exits.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline std::string& ScratchDirectory() {
  static std::string dir;
  return dir;
}

// Moves into a fresh scratch directory; call once, from LLVMFuzzerInitialize.
inline void EnterScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tallyforge-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) std::abort();
  ScratchDirectory() = pattern;
  std::atexit([] { std::filesystem::remove_all(ScratchDirectory()); });
}

// Replaces the file with the fuzzer's input.
inline void WriteInput(const char* fileName, const std::uint8_t* data, std::size_t size) {
  std::ofstream(fileName, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
