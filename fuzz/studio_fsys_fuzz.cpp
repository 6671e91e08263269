// Archive listing and loading, LZSS included, and the listing from an archive's first
// bytes, which must be the whole listing whenever it answers.
#include <stdlib.h>

#include "vask/formats.hpp"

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
  // Heads of a few lengths, the last byte of the input choosing one of them.
  const size_t heads[4] = {size / 2, size > 64 ? size - 64 : 0, size > 0 ? data[size - 1] * size_t(16) : 0, size};
  for (size_t head : heads) {
    if (head > size) continue;
    std::vector<vask::FsysEntry> got;
    if (!vask::fsys_entries_from_head(vask::Bytes(data, data + head), size, got)) {
      if (!got.empty()) abort();
      continue;
    }
    if (got.size() != whole.size()) abort();
    for (size_t i = 0; i < got.size(); ++i) {
      const vask::FsysEntry& a = got[i];
      const vask::FsysEntry& b = whole[i];
      if (a.index != b.index || a.name != b.name || a.type != b.type || a.id != b.id || a.offset != b.offset ||
          a.stored != b.stored || a.packed != b.packed)
        abort();
    }
  }
  return total == size_t(-1) ? 1 : 0;
}
