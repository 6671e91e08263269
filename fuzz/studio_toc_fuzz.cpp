// The archive table ("KXfsys.toc").
#include "vask/formats.hpp"

// Parses the input as an archive table and sums ids and name lengths, using every entry.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto toc = vask::parse_toc(vask::Bytes(data, data + size));
  size_t total = 0;
  for (const auto& [id, name] : toc) total += id + name.size();
  return total == size_t(-1) ? 1 : 0;
}
