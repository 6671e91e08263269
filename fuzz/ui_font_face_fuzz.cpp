// Fuzz target: a font file as the UI's font loader hands it to the font provider (fonts
// come from the install and from mods): its bytes loaded as a face (every weight of a
// variable font), then a handle at a size from the file's length measures and draws a line
// and fills every texture its glyph layer asks for. The drawn width must equal the measure.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui_font_provider.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  using namespace vask::ui_text;
  FontProvider provider;
  if (!provider.ok() || !provider.load_font_face(data, size, 0, "fuzz", FontStyle::Normal, 0, false)) return 0;
  const int px = 6 + int(size % 40);
  for (int weight : {100, 400, 700, 900}) {
    FaceHandle* h = provider.font_face_handle("fuzz", FontStyle::Normal, weight, px);
    if (h == nullptr) continue;
    const char* line = "Hi \xC3\xA9 Wo \xEF\xBF\xBD";
    int measured = h->string_width(line, ShapingContext{});
    std::vector<TextMesh> meshes;
    int drawn = h->generate_string(meshes, line, Vec2f{0, 0}, Colour{}, ShapingContext{});
    if (drawn != measured && h->base_layer().texture_count() > 0) __builtin_trap();
    for (const TextMesh& m : meshes) {
      std::vector<uint8_t> pixels;
      Vec2i dims;
      if (!h->generate_layer_texture(pixels, dims, m.texture.index, m.texture.version)) __builtin_trap();
      if (pixels.size() != size_t(dims.x) * size_t(dims.y) * 4) __builtin_trap();
    }
  }
  return 0;
}
