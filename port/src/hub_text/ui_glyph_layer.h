// The base glyph layer of a UI face handle: where the picture of every glyph the handle
// knows lies in a few RGBA textures (shelf-packed, at most 1024 a side), the textures'
// pixels made only when the drawing side asks for them, and one textured quad per drawn
// glyph. A texture is asked for with the handle version it was laid out for, so one asked
// after the handle added glyphs and laid out again gives nothing instead of wrong boxes.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ui_glyph_layout.h"

namespace vask::ui_text {

class FaceHandle;

// Glyph ids: glyph index in bits 63..32, 1 in bit 31 for a glyph taken from a fallback
// face through shaping, the code point in bits 30..0.
inline uint64_t font_glyph_id(uint32_t index, char32_t character, bool is_cluster) {
  return (uint64_t(index) << 32) | (is_cluster ? 0x80000000u : 0u) | (uint64_t(character) & 0x7FFFFFFFu);
}
inline uint32_t font_glyph_index_from_id(uint64_t id) { return uint32_t(id >> 32); }
inline char32_t font_glyph_character_from_id(uint64_t id) { return char32_t(id & 0x7FFFFFFFu); }
inline bool font_glyph_id_is_cluster(uint64_t id) { return (id & 0x80000000u) != 0; }

struct Vec2f {
  float x = 0;
  float y = 0;
};

struct TextureBox {
  Vec2f origin;  // of the quad's top-left corner from the pen, y down
  Vec2f dimensions;
  Vec2f texcoords[2];
  int texture_index = -1;
};

// Straight (not premultiplied) 8-bit colour.
struct Colour {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct TextQuad {
  Vec2f position;  // top-left, whole pixels
  Vec2f size;
  Vec2f uv0, uv1;
  Colour colour;
};

// One texture of a layer as the drawing side sees it: which, and for which version.
struct LayerTexture {
  int index = -1;
  int version = 0;
};

// The quads of a line that draw from one texture.
struct TextMesh {
  LayerTexture texture;
  std::vector<TextQuad> quads;
};

class GlyphLayer {
 public:
  // Lays out every glyph the handle has now; false when a picture can't be placed.
  bool generate(const FaceHandle& handle);
  int texture_count() const { return int(m_textures.size()); }
  LayerTexture texture(int i) const { return m_textures[size_t(i)]; }
  // The pixels of texture `id` (RGBA premultiplied, rows without gaps).
  bool generate_texture(const FaceHandle& handle, int id, std::vector<uint8_t>& data, Vec2i& dimensions);
  // Adds the glyph's quad to the mesh of its texture (meshes[texture index]).
  void generate_geometry(std::vector<TextMesh>& meshes, uint32_t index, char32_t character, bool is_cluster,
                         Vec2f pen, Colour colour) const;
  const std::unordered_map<uint64_t, TextureBox>& boxes() const { return m_boxes; }

 private:
  void add_box(uint64_t id, Vec2i bearing, Vec2i dimensions);
  TextureLayout m_layout;
  std::unordered_map<uint64_t, TextureBox> m_boxes;
  std::vector<LayerTexture> m_textures;
};

}  // namespace vask::ui_text
