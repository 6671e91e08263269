// The port's pictures drawn to a width from any text, through its own rasteriser with the
// row bands of a tall picture run together: the first two bytes give the width
// (1 to 512, so that a run stays quick; the view box alone decides the height, which must
// stay within its bound), the third the fills left out. What it draws has the size it says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doredo/svg_raster.hpp"
#include "pc_svg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int width = 1 + ((data[0] << 8 | data[1]) % 512);
  std::vector<std::string> skip;
  if (data[2] & 1) skip.push_back("#FFCB05");
  if (data[2] & 2) skip.push_back("#141A33");
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  int height = -7;
  std::vector<uint8_t> rgba(5, 9);
  if (!pc_svg_render(text, width, height, rgba, skip)) {
    if (height != -7 || rgba.size() != 5) __builtin_trap();  // a refusal leaves the outputs
    return 0;
  }
  if (height < 1 || height > doredo::svg::kMaxSide) __builtin_trap();
  if (rgba.size() != size_t(width) * size_t(height) * 4) __builtin_trap();
  for (size_t i = 0; i < rgba.size(); i += 4) {
    if (rgba[i + 3] == 0 && (rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0) __builtin_trap();
  }
  return 0;
}
