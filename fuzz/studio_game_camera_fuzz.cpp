// The game-camera file reader from arbitrary text: every value it keeps is finite and the
// rows it says it has are the ones it filled.
#include <stdint.h>
#include <stdlib.h>

#include <cmath>
#include <string_view>

#include "studio/game_camera.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const studio::GameCamera c = studio::read_game_camera(std::string_view(reinterpret_cast<const char*>(data), size));
  const float* all[] = {&c.fov, &c.aspect, c.pos, c.pos + 1, c.pos + 2, c.rot, c.rot + 1, c.rot + 2};
  for (const float* v : all)
    if (!std::isfinite(*v)) abort();
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k)
      if (!std::isfinite(c.view[r][k]) || (!c.row_set[r] && c.view[r][k] != 0)) abort();
  return 0;
}
