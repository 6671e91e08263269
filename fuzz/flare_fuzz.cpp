// A lens-flare file from random bytes: the checked set-up and one frame drawn into the
// recording layer of the flare's tests, with the sun on the screen and then off it. The
// file is copied into a buffer of its exact size, so that AddressSanitizer sees a read
// one byte past it.
#include <stdint.h>
#include <string.h>

#include <vector>

#include "battle/battle.h"
#include "flare_fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> file(data, data + size);
  flaretest::reset();
  flareCreateTask();
  flareInit(file.empty() ? nullptr : file.data(), uint32_t(size));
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
