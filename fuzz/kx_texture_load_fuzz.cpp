// The engine's texture loader on a texture from game data: the input is a 128-byte texture
// header (big-endian, as the disc holds it) and the bytes behind it, in a block of exactly
// its size. The checked load refuses a header whose size, format, levels or palette do not
// fit those bytes; what it accepts is loaded a second time (a converted header is checked
// as converted), and everything drawing it would make the texture cache read is read,
// with the sizes and region checks of the cache itself.
#include <cstddef>
#include <cstdint>

#include "fuzz_low_memory.h"
#include "fuzz_texture_reads.h"
#include "kx/kx_texture.h"

namespace {

vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
  static const bool known = (vaskfuzz::known_memory(memory()), true);
  (void)known;
  vaskfuzz::LowMemory& m = memory();
  m.reset();
  uint8_t* block = m.block(size, 32, data);
  if (block == nullptr) return 0;
  auto* header = reinterpret_cast<KXtextureHandle*>(block);
  KXtextureHandle* h = pc_kx_texture_load_checked(header, uint32_t(size));
  if (h == nullptr) return 0;
  volatile uint32_t sum = vaskfuzz::read_like_the_texture_cache(h);
  h = pc_kx_texture_load_checked(header, uint32_t(size));
  if (h != nullptr) sum = sum + vaskfuzz::read_like_the_texture_cache(h);
  if (h != nullptr) sum = sum + KXtextureGetXsize(h) + KXtextureGetYsize(h) + uint32_t(KXtextureGetGXformat(h, 1));
  return 0;
}
