// What the studio core's fuzz targets share: cutting one input into the several files a
// reader takes. Each target defines LLVMFuzzerTestOneInput; studio_fuzz_replay.cpp runs
// a target over its seeds and the crashes it found, as an ordinary test.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace studiofuzz {

// Cuts the input into `n` parts: n - 1 little-endian 16-bit lengths first (each taken
// modulo what is left), the rest to the last part.
inline std::vector<std::vector<uint8_t>> split(const uint8_t* data, size_t size, size_t n) {
  std::vector<std::vector<uint8_t>> parts(n);
  size_t at = 2 * (n - 1) <= size ? 2 * (n - 1) : size;
  for (size_t i = 0; i + 1 < n; ++i) {
    size_t len = 2 * i + 1 < size ? size_t(data[2 * i]) | size_t(data[2 * i + 1]) << 8 : 0;
    const size_t left = size - at;
    len = left == 0 ? 0 : len % (left + 1);
    parts[i].assign(data + at, data + at + len);
    at += len;
  }
  parts[n - 1].assign(data + at, data + size);
  return parts;
}

}  // namespace studiofuzz
