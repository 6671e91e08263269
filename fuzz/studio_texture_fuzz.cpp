// Texture files, and texel data and palettes in every GX format.
#include "vask/formats.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int w = 0, h = 0;
  vask::Bytes rgba;
  vask::decode_texture_file(vask::Bytes(data, data + size), &w, &h, rgba);
  if (size >= 4) {
    // The first bytes choose a format, a size and a palette; the rest is texel data.
    const int fmt = data[0] % 16;
    const int width = 1 + data[1] % 64, height = 1 + data[2] % 64;
    const auto tlut = vask::decode_tlut(data + 3, size - 3, data[3] % 4, 1 + data[2] * 8);
    vask::decode_gx(data + 3, size - 3, fmt, width, height, &tlut, rgba);
  }
  return 0;
}
