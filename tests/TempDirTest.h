// A fixture that runs each test in a fresh empty working directory, since the
// lineup files always lie in the working directory.
#pragma once

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OldDir = std::filesystem::current_path();
    // A folder of a random name that this test made itself, never one it found.
    std::random_device entropy;
    for (int attempt = 0; attempt < 100 && Dir.empty(); ++attempt) {
      const auto candidate = std::filesystem::temp_directory_path() / ("tallyforge-" + std::to_string(entropy()));
      if (std::filesystem::create_directory(candidate)) Dir = candidate;
    }
    ASSERT_FALSE(Dir.empty());
    std::filesystem::current_path(Dir);
  }
  void TearDown() override {
    std::filesystem::current_path(OldDir);
    std::filesystem::remove_all(Dir);
  }

  static std::string ReadFile(const std::filesystem::path& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteFile(const std::filesystem::path& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // A name as the program holds it: UTF-8 on every system.
  static std::string Utf8Name(const std::filesystem::path& name) {
    const std::u8string text = name.u8string();
    return std::string(text.begin(), text.end());
  }
  // The names in the working directory, sorted.
  static std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(Utf8Name(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
  }
#ifndef _WIN32
  static bool RunningAsRoot() { return ::geteuid() == 0; }
#endif

  std::filesystem::path OldDir, Dir;
};
