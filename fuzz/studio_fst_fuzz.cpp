// The data partition's file-table walk.
#include "vask/formats.hpp"

// Adds up each path's length and index, so that every entry the walk returns is read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto files = vask::parse_fst(data, size);
  size_t total = 0;
  for (const auto& [path, index] : files) total += path.size() + index;
  return total == size_t(-1) ? 1 : 0;
}
