// Shared pieces of the card tests: a scratch folder per test, captured log lines and a
// switch that makes the host's rename fail, which is how a save that is cut off before
// its commit looks to the card layer.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "doredo/config.h"

namespace cardtest {

namespace fs = std::filesystem;

// Renames still to fail; see rename_fault.cpp.
extern std::atomic<int> g_renameFailures;

class FailRenames {
 public:
  explicit FailRenames(int count = 1000000) { g_renameFailures = count; }
  ~FailRenames() { g_renameFailures = 0; }
  FailRenames(const FailRenames&) = delete;
  FailRenames& operator=(const FailRenames&) = delete;
};

inline std::vector<uint8_t> slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void spit(const fs::path& path, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline std::vector<uint8_t> pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> data(size);
  uint32_t x = seed * 2654435761u + 1;
  for (auto& byte : data) {
    x = x * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(x >> 24);
  }
  return data;
}

inline std::vector<std::string> leftover_temporaries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp-") != std::string::npos) {
      names.push_back(name);
    }
  }
  return names;
}

// A scratch folder and the log lines of the test.
class CardTest : public testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    m_dir = fs::temp_directory_path() / ("doredo-card-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    s_lines().clear();
    m_savedConfig = doredo::g_config;
    doredo::g_config.logLevel = LOG_DEBUG;
    doredo::g_config.logCallback = &CardTest::capture;
  }
  void TearDown() override {
    doredo::g_config = m_savedConfig;
    g_renameFailures = 0;
    fs::remove_all(m_dir);
  }

  static bool logged(const std::string& text) {
    for (const std::string& line : s_lines()) {
      if (line.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  static std::vector<std::string>& lines() { return s_lines(); }

  fs::path m_dir;

 private:
  static std::vector<std::string>& s_lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void capture(DoredoLogLevel level, const char* module, const char* message, uint32_t length) {
    s_lines().push_back(std::to_string(static_cast<int>(level)) + " " + module + " " + std::string(message, length));
  }

  DoredoConfig m_savedConfig{};
};

}  // namespace cardtest
