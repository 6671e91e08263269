// Steps the studio services' clock and memory for the tests, and reads back what they wrote.
#pragma once

#include <stdint.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "studio/log.h"

namespace studio_test {

inline uint32_t g_ticks = 100000;
inline studio::Usage g_usage;

inline uint32_t ticks() { return g_ticks; }
inline studio::Usage usage() { return g_usage; }

// Registers the stepped clock and memory for the life of the object.
class SteppedProbes {
 public:
  SteppedProbes() {
    g_ticks = 100000;
    g_usage = studio::Usage{};
    probes_.ticks_ms = ticks;
    probes_.usage = usage;
    studio::set_probes(&probes_);
  }
  ~SteppedProbes() { studio::set_probes(nullptr); }

 private:
  studio::Probes probes_;
};

inline std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace studio_test
