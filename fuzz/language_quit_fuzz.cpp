// Fuzz target: a language disc's title texture as the LOAD SAVE pictures take its Quit
// pellet. The input's first eight bytes are sprite 612's rectangle (x, y, width, height,
// big-endian), the rest the texture file; a piece that passes the measurement has its word
// moved onto the short pellet.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc_title_pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  uint16_t rect[4];
  for (int k = 0; k < 4; ++k) rect[k] = uint16_t(data[2 * k] << 8 | data[2 * k + 1]);
  const std::vector<uint8_t> file(data + 8, data + size);
  pc_title::Pic quit, shorter;
  if (pc_title::quit_from_texture("fr", file.data(), file.size(), rect, quit)) {
    (void)pc_title::quit_shorter_lang(quit, quit, shorter);
  }
  return 0;
}
