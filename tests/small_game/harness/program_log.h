// What the small game's program tests read from a run: the writer's report and the lines of
// the program's log, shared by the tests of the title, the field and the battle.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

inline std::string text_of(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The crash handler's lines of a run's log that tell a fault. Its hang watch only reports
// a frame that took long (on a software GPU under a loaded machine a pipeline can take
// seconds to build) and lets the run go on, so its report, its stack samples and the lines
// that say how to decode them are left out.
inline std::string crash_lines(const std::string& log) {
  std::string faults;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("[pc_crash] ");
    if (at == std::string::npos) continue;
    const std::string rest = line.substr(at + 11);
    bool report = false;
    for (const char* part : {"hang watch", "thread ", "stack sample", "decode with", "build: "})
      report = report || rest.rfind(part, 0) == 0;
    if (report) continue;
    faults += line + "\n";
  }
  return faults;
}

// A run's window the size of the game's own picture (640 x 480), in the settings of the run's
// folder. On the display's only Vulkan device, the CPU driver, a frame costs its pixels, and
// the default window (1280 x 960) draws each of the game's pixels four times over: a play
// from the title to a save took three times as long. The runs check the game, not its scaling.
inline void game_picture_window(const std::string& root) {
  const std::filesystem::path user = std::filesystem::path(root) / "user";
  std::filesystem::create_directories(user);
  std::ofstream(user / "settings.ini") << "window_w = 640\nwindow_h = 480\n";
}
inline constexpr const char* kDrawingAtThePictureSize = "[graphics] drawing at 640x480 (window 640x480 px";

// Each line in order, the next searched from where the previous one was found.
inline void expect_in_order(const std::string& log, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << "\n" << log;
    if (found != std::string::npos) at = found;
  }
}

}  // namespace
