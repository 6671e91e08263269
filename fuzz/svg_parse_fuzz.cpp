// The icon files' SVG reader, and point tests of what it gives (rings of any shape).
#include <cstddef>
#include <cstdint>
#include <string>

#include "pc_icon_shapes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<pc_icon::Shape> shapes = pc_icon::parse(text);
  for (const pc_icon::Shape& s : shapes) {
    for (float v : {0.0f, 100.5f, 256.0f, 511.9f}) (void)pc_icon::inside(s, v, 512.0f - v);
  }
  return 0;
}
