// Fuzz target: the plain image reader and the disc's system files (header, apploader,
// main executable, file table).
#include "nod_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  if (copy.size() < 0x20) copy.resize(0x20);
  // Not a container's magic, and the disc magic in place.
  if (copy[0] == 'C' || copy[0] == 0x01 || copy[0] == 'W' || copy[0] == 'R') copy[0] ^= 0x80;
  const uint8_t magic[4] = {0xC2, 0x33, 0x9F, 0x3D};
  std::memcpy(copy.data() + 0x1C, magic, 4);
  nodfuzz::exercise(copy.data(), copy.size());
  return 0;
}
