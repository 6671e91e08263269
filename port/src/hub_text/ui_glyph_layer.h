// A glyph layer of a UI face handle: the base layer with the glyphs themselves, or the
// layer of one font effect. It knows where the picture of every glyph the handle knows lies
// in a few RGBA textures (shelf-packed, at most 1024 a side), makes the textures' pixels
// only when the drawing side asks for them, and gives one textured quad per drawn glyph. A
// layer may draw from the textures of another instead (a clone): an effect that moves the
// letters' own pictures from the base layer's, an effect with pictures of its own from an
// earlier layer of an equal effect. A texture is asked for with the handle version it was
// laid out for, so one asked after the handle added glyphs and laid out again gives nothing
// instead of wrong boxes.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ui_font_effect.h"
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

struct TextQuad {
  Vec2f position;  // top-left, whole pixels
  Vec2f size;
  Vec2f uv0, uv1;
  Colour colour;
};

// One texture of a layer as the drawing side sees it: which, of the layer of which effect
// (null: the base layer), and for which version.
struct LayerTexture {
  int index = -1;
  int version = 0;
  const FontEffect* effect = nullptr;
};

// The quads of a line that draw from one texture.
struct TextMesh {
  LayerTexture texture;
  std::vector<TextQuad> quads;
};

class GlyphLayer {
 public:
  explicit GlyphLayer(std::shared_ptr<const FontEffect> effect = nullptr);
  // The layer points into itself (its own textures): it stays where it was made.
  GlyphLayer(const GlyphLayer&) = delete;
  GlyphLayer& operator=(const GlyphLayer&) = delete;
  // Lays out every glyph the handle has now; false when a picture can't be placed. With a
  // clone the layer takes its boxes and draws from its textures; unless `clone_origins`, an
  // effect moves each box as it places its picture.
  bool generate(const FaceHandle& handle, const GlyphLayer* clone = nullptr, bool clone_origins = false);
  int texture_count() const { return int(m_textures->size()); }
  LayerTexture texture(int i) const { return (*m_textures)[size_t(i)]; }
  // The pixels of texture `id` (RGBA premultiplied, rows without gaps).
  bool generate_texture(const FaceHandle& handle, int id, std::vector<uint8_t>& data, Vec2i& dimensions);
  // Adds the glyph's quad to the mesh of its texture (meshes[texture index]).
  void generate_geometry(std::vector<TextMesh>& meshes, uint32_t index, char32_t character, bool is_cluster, Vec2f pen,
                         Colour colour) const;
  const std::unordered_map<uint64_t, TextureBox>& boxes() const { return m_boxes; }
  const FontEffect* effect() const { return m_effect.get(); }
  // The effect's colour at an opacity (0..1), straight; opaque white for the base layer.
  Colour colour(float opacity) const;

 private:
  void add_box(uint64_t id, Vec2i bearing, Vec2i dimensions, const GlyphPicture& picture);
  void clone_box(uint64_t id, const GlyphPicture& picture);
  std::shared_ptr<const FontEffect> m_effect;
  TextureLayout m_layout;
  std::unordered_map<uint64_t, TextureBox> m_boxes;
  std::vector<LayerTexture> m_own_textures;
  // The textures the layer draws from: its own, or those of the layer it was cloned from.
  const std::vector<LayerTexture>* m_textures = &m_own_textures;
};

}  // namespace vask::ui_text
