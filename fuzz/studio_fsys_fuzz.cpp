// Archive listing and loading, LZSS included.
#include <stdlib.h>

#include "vask/formats.hpp"

// Lists the input as an archive and loads at most its first eight entries, then gives the same raw
// bytes straight to the LZSS decoder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vask::Bytes arc(data, data + size);
  size_t total = 0;
  int loaded = 0;
  const std::vector<vask::FsysEntry> whole = vask::fsys_entries(arc);
  for (const vask::FsysEntry& e : whole) {
    total += e.name.size();
    if (loaded++ < 8) total += vask::fsys_load(arc, e).size();
  }
  total += vask::lzss(data, size).size();
  return total == size_t(-1) ? 1 : 0;
}
