// The movie picture decoder over any bytes: the first two bytes choose the planes' size
// (up to 256 x 256 texels), the rest is the video component, copied into a block of
// exactly its size. The planes are exact blocks too, so a read past the component or a
// write past a plane is reported.
#include <cstddef>
#include <cstdint>

#include "fuzz_low_memory.h"
#include "pelorin/thp.h"

namespace {

vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}

size_t plane_bytes(uint32_t w, uint32_t h) { return size_t((w + 7) / 8) * 8 * ((h + 3) / 4) * 4; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint32_t width = uint32_t(data[0]) + 1;
  const uint32_t height = uint32_t(data[1]) + 1;
  vaskfuzz::LowMemory& m = memory();
  m.reset();
  uint8_t* component = m.block(size - 2, 1, size > 2 ? data + 2 : nullptr);
  uint8_t* y = m.block(plane_bytes(width, height));
  uint8_t* u = m.block(plane_bytes((width + 1) / 2, (height + 1) / 2));
  uint8_t* v = m.block(plane_bytes((width + 1) / 2, (height + 1) / 2));
  if (component == nullptr || y == nullptr || u == nullptr || v == nullptr) return 0;
  THPVideoDecode(component, uint32_t(size - 2), y, u, v, width, height);
  return 0;
}
