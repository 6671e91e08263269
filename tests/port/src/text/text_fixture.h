// A program folder of the test's own with a ui/lang/ folder of language files, the folder
// layout pointed at it, and the UI texts loaded from it on request.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace vask_text_test {

class TextFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    env_.set("VASK_ROOT", temp_.path().c_str());
    env_.set("VASK_LANG", nullptr);
    program_ = temp_.path() + "/program/";
    std::filesystem::create_directories(program_ + "ui/lang");
    pc_paths_reset();
    pc_paths_setup(program_.c_str());
    pc_settings_reset();
  }
  void TearDown() override {
    // Leave empty tables behind, as a fresh process has them.
    std::filesystem::remove_all(program_ + "ui/lang");
    env_.set("VASK_LANG", "en");
    init();
    pc_settings_reset();
    env_.restore();
    pc_paths_reset();
  }

  void lang(const std::string& code, const std::string& text) {
    std::ofstream(program_ + "ui/lang/" + code + ".txt", std::ios::binary) << text;
  }
  // Loads settings.ini with the given text (a "language = x" line, say).
  void settings(const std::string& text) {
    const std::string folder = temp_.path() + "/settings/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "settings.ini", std::ios::binary) << text;
    pc_settings_load(folder.c_str());
  }
  // pc_text_init's log lines.
  std::string init() {
    ::testing::internal::CaptureStdout();
    pc_text_init();
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
  }

  vask_test::TempFolder temp_{"vask_text"};
  vasktest::ScopedEnv env_;
  std::string program_;
};

inline int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace vask_text_test
