// A lens-flare file from random bytes: the checked set-up, its textures made by the
// engine's own texture loader, and one frame drawn into the recording layer of the flare's
// tests with the sun on the screen and then off it; every texture a sprite binds is read
// as the texture cache would read it. The file lies in a block of its exact size below
// 4 GB (its texture offsets become 32-bit addresses), so that AddressSanitizer sees a read
// one byte past it.
#include <stdint.h>
#include <string.h>

#include "battle/battle.h"
#include "flare_fakes.h"
#include "fuzz_low_memory.h"
#include "fuzz_texture_reads.h"

namespace {

vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}

volatile uint32_t g_sum = 0;
void read_texture(KXtextureHandle* t) { g_sum = g_sum + vaskfuzz::read_like_the_texture_cache(t); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const bool known = (vaskfuzz::known_memory(memory()), true);
  (void)known;
  vaskfuzz::LowMemory& m = memory();
  m.reset();
  uint8_t* file = size != 0 ? m.block(size, 32, data) : nullptr;
  flaretest::reset();
  flaretest::g.onTexture = read_texture;
  flareCreateTask();
  flareInit(file, uint32_t(size));
  flareSetEnable(1);
  const KXvec sun{0.0f, 50.0f, 400.0f};
  flareSetSunPos(&sun);
  flaretest::g.scene.screen = KXvec{250.0f, 200.0f, 0.5f};
  flareDraw();
  flaretest::g.scene.screen = KXvec{-30.0f, 200.0f, 0.5f};
  flareDraw();
  flareRelease();
  return 0;
}
