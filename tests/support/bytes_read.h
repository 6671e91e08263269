// The bytes this process has read so far through read calls (rchar in /proc/self/io, Linux),
// for tests that show a reader reads a file only as far as it needs: a hole at a file's end
// costs no disk, but a reader that reads it whole is seen here.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace vask_test {

inline uint64_t bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

}  // namespace vask_test
