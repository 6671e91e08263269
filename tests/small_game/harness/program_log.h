// What the small game's program tests read from a run: the writer's report and the lines of
// the program's log, shared by the tests of the title, the field and the battle.
#pragma once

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
