// The SVG drawing over any text: the parse, the element look-ups of the window icons and a
// small layered picture with a recoloured element, as the light icons draw.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "doredo/svg.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto doc = doredo::svg::Document::parse(text)) {
    double box[4];
    for (const char* id : {"#mark", "#tile", "mark", ""}) {
      if (doc->element_box(id, 48, box) && !(box[2] > 0 && box[3] > 0)) __builtin_trap();
    }
  }
  std::vector<uint8_t> rgba;
  const std::vector<doredo::svg::Layer> layers = {{text, "#tile", 0xE9EDEA}, {text, "#mark"}, {text, ""}};
  if (!doredo::svg::render_layers(layers, 16, rgba) || rgba.size() != 16 * 16 * 4) __builtin_trap();
  for (size_t i = 0; i < rgba.size(); i += 4) {
    if (rgba[i + 3] == 0 && (rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0) __builtin_trap();
  }
  return 0;
}
