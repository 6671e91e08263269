// Archive listing and loading, LZSS included.
#include "vask/formats.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vask::Bytes arc(data, data + size);
  size_t total = 0;
  int loaded = 0;
  for (const vask::FsysEntry& e : vask::fsys_entries(arc)) {
    total += e.name.size();
    if (loaded++ < 8) total += vask::fsys_load(arc, e).size();
  }
  total += vask::lzss(data, size).size();
  return total == size_t(-1) ? 1 : 0;
}
