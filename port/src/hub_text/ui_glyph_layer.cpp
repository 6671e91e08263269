// A glyph layer: boxes, texture pixels and quads, of the glyphs or of an effect.
#include "ui_glyph_layer.h"

#include <cmath>
#include <cstring>

#include "ui_face_handle.h"

namespace vask::ui_text {

namespace {

constexpr int kMaxTextureSide = 1024;

// The picture behind an id, looked for as the three maps give them.
bool find_picture(const FaceHandle& h, uint64_t id, GlyphPicture& out) {
  // A cluster glyph's index counts in the fallback face it was shaped with, so it isn't looked up
  // among the handle's own glyphs, where the same number is another picture. `out` only points at
  // pixels the handle holds: use it before the handle's maps change.
  uint32_t index = font_glyph_index_from_id(id);
  char32_t c = font_glyph_character_from_id(id);
  auto own = [&](uint32_t i) {
    auto it = h.glyphs().find(i);
    if (it == h.glyphs().end()) return false;
    out = GlyphPicture{it->second.bitmap.dimensions, it->second.bitmap.format, &it->second.bitmap.pixels};
    return true;
  };
  auto borrowed = [&](const BorrowedGlyph& b) {
    out = GlyphPicture{b.dimensions, b.format, b.pixels};
    return true;
  };
  if (font_glyph_id_is_cluster(id)) {
    // The lookup is keyed by the id without bit 31: glyph 5 for U+0041 has the id 0x580000041 and
    // the key 0x500000041. A miss gives the picture of glyph 0.
    auto it = h.fallback_cluster_lookup().find(id & ~uint64_t(0x80000000u));
    if (it != h.fallback_cluster_lookup().end() && it->second != nullptr) return borrowed(*it->second);
    return own(0);
  }
  if (index == 0) {
    auto it = h.fallback_glyphs().find(c);
    if (it != h.fallback_glyphs().end()) return borrowed(it->second);
    return own(0);
  }
  if (own(index)) return true;
  auto it = h.fallback_glyphs().find(c);
  return it != h.fallback_glyphs().end() && borrowed(it->second);
}

}  // namespace

GlyphLayer::GlyphLayer(std::shared_ptr<const FontEffect> effect) : m_effect(std::move(effect)) {}

Colour GlyphLayer::colour(float opacity) const {
  const Colour c = m_effect ? m_effect->colour() : Colour{};
  const float o = opacity < 0 ? 0 : (opacity > 1 ? 1 : opacity);
  return Colour{c.r, c.g, c.b, uint8_t(float(c.a) * o)};
}

void GlyphLayer::add_box(uint64_t id, Vec2i bearing, Vec2i dimensions, const GlyphPicture& picture) {
  // The effect starts from the glyph's own size and an origin of zero. When it declines, neither
  // box nor rectangle is made, and generate_geometry later finds nothing to draw.
  Vec2i origin{0, 0};
  // An effect may move and grow the picture, or draw nothing for the glyph.
  if (m_effect && !m_effect->glyph_metrics(origin, dimensions, picture)) return;
  TextureBox box;
  // The bearing counts upwards and the box downwards, hence the minus: a bearing of (1, 12) puts
  // the corner at (1, -12), and an effect origin of (-2, -2) moves it to (-1, -14).
  box.origin = Vec2f{float(origin.x + bearing.x), float(origin.y - bearing.y)};
  box.dimensions = Vec2f{float(dimensions.x), float(dimensions.y)};
  m_boxes[id] = box;
  m_layout.add_rectangle(id, dimensions);
}

// Moves a copied box by this layer's effect, starting from the corner the box already has. The
// size the effect returns is dropped and the texture coordinates stay, because the quad still
// shows the other layer's pixels. Needs m_effect set, which generate checks before calling.
void GlyphLayer::clone_box(uint64_t id, const GlyphPicture& picture) {
  auto it = m_boxes.find(id);
  if (it == m_boxes.end()) return;
  TextureBox& box = it->second;
  Vec2i origin{int(box.origin.x), int(box.origin.y)};
  Vec2i dimensions{int(box.dimensions.x), int(box.dimensions.y)};
  if (m_effect->glyph_metrics(origin, dimensions, picture)) {
    box.origin = Vec2f{float(origin.x), float(origin.y)};
  } else {
    box.texture_index = -1;
  }
}

bool GlyphLayer::generate(const FaceHandle& handle, const GlyphLayer* clone, bool clone_origins) {
  m_layout = TextureLayout();
  m_boxes.clear();
  m_own_textures.clear();
  m_textures = &m_own_textures;
  const auto picture_of = [](Vec2i dimensions, ColorFormat format, const std::vector<uint8_t>* pixels) {
    return GlyphPicture{dimensions, format, pixels};
  };
  // A clone shares the other layer's texture list by pointer, so that layer has to outlive this
  // one, and once it is laid out again the boxes copied here are out of date. The clone's own
  // m_layout stays empty: generate_texture gives false here, and the pixels come from the layer
  // that owns the textures.
  if (clone != nullptr) {
    m_boxes = clone->m_boxes;
    m_textures = clone->m_textures;
    if (m_effect && !clone_origins) {
      for (const auto& [index, data] : handle.glyphs()) {
        clone_box(font_glyph_id(index, data.character, false),
                  picture_of(data.bitmap.dimensions, data.bitmap.format, &data.bitmap.pixels));
      }
      for (const auto& [c, g] : handle.fallback_glyphs())
        clone_box(font_glyph_id(0, c, false), picture_of(g.dimensions, g.format, g.pixels));
      for (const auto& [key, list] : handle.fallback_cluster_glyphs())
        for (const ClusterGlyphData& d : list)
          clone_box(font_glyph_id(d.glyph_index, d.character, true),
                    picture_of(d.glyph.dimensions, d.glyph.format, d.glyph.pixels));
    }
    return true;
  }
  m_boxes.reserve(handle.glyphs().size() + handle.fallback_glyphs().size() + handle.fallback_cluster_glyphs().size());
  for (const auto& [index, data] : handle.glyphs())
    add_box(font_glyph_id(index, data.character, false), data.bitmap.bearing, data.bitmap.dimensions,
            picture_of(data.bitmap.dimensions, data.bitmap.format, &data.bitmap.pixels));
  for (const auto& [c, g] : handle.fallback_glyphs())
    add_box(font_glyph_id(0, c, false), g.bearing, g.dimensions, picture_of(g.dimensions, g.format, g.pixels));
  for (const auto& [key, list] : handle.fallback_cluster_glyphs())
    for (const ClusterGlyphData& d : list)
      add_box(font_glyph_id(d.glyph_index, d.character, true), d.glyph.bearing, d.glyph.dimensions,
              picture_of(d.glyph.dimensions, d.glyph.format, d.glyph.pixels));
  // On failure the boxes keep their texture index of -1 and there are no textures, so the layer
  // draws nothing.
  if (!m_layout.generate(kMaxTextureSide)) return false;
  for (size_t i = 0; i < m_layout.rectangle_count(); ++i) {
    LayoutRectangle& r = m_layout.rectangle(i);
    // Packing has sorted the rectangles, so only the id ties one to its box.
    TextureBox& box = m_boxes[r.id()];
    box.texture_index = r.texture_index();
    Vec2i t = m_layout.texture(size_t(r.texture_index())).dimensions();
    // A 10 by 12 rectangle at (1, 1) in a 64 by 128 texture runs from (1/64, 1/128) to (11/64,
    // 13/128).
    box.texcoords[0] = Vec2f{float(r.position().x) / float(t.x), float(r.position().y) / float(t.y)};
    box.texcoords[1] = Vec2f{float(r.position().x + r.dimensions().x) / float(t.x),
                             float(r.position().y + r.dimensions().y) / float(t.y)};
  }
  for (size_t i = 0; i < m_layout.texture_count(); ++i) {
    m_own_textures.push_back(LayerTexture{int(i), handle.version(), m_effect.get()});
  }
  return true;
}

bool GlyphLayer::generate_texture(const FaceHandle& handle, int id, std::vector<uint8_t>& data, Vec2i& dimensions) {
  if (id < 0 || size_t(id) >= m_layout.texture_count()) return false;
  LayoutTexture& texture = m_layout.texture(size_t(id));
  // allocate points the texture's rectangles into the new buffer, and moving it into `data` keeps
  // the address. Those pointers are good only while the caller leaves `data` as it is, so each
  // call allocates afresh.
  data = texture.allocate();
  dimensions = texture.dimensions();
  for (size_t i = 0; i < m_layout.rectangle_count(); ++i) {
    LayoutRectangle& r = m_layout.rectangle(i);
    // Rectangles of other textures don't point into this buffer and must not be written through.
    if (m_boxes[r.id()].texture_index != id) continue;
    GlyphPicture g;
    if (!find_picture(handle, r.id(), g) || g.pixels == nullptr || g.pixels->empty()) continue;
    if (m_effect) {
      // The effect's picture fills the whole rectangle it asked for.
      const TextureBox& box = m_boxes[r.id()];
      const Vec2i size{int(box.dimensions.x), int(box.dimensions.y)};
      if (size.x > r.dimensions().x || size.y > r.dimensions().y) continue;
      m_effect->glyph_texture(r.data(), size, r.stride(), g);
      continue;
    }
    int w = g.dimensions.x;
    int bpp = g.format == ColorFormat::RGBA8 ? 4 : 1;
    // The picture is checked against its own size: a glyph rendered again can't overrun.
    if (w <= 0 || g.dimensions.y <= 0 || g.pixels->size() < size_t(w) * size_t(g.dimensions.y) * size_t(bpp) ||
        w > r.dimensions().x || g.dimensions.y > r.dimensions().y)
      continue;
    const uint8_t* src = g.pixels->data();
    uint8_t* dst = r.data();
    for (int y = 0; y < g.dimensions.y; ++y, dst += r.stride(), src += size_t(w) * size_t(bpp)) {
      if (bpp == 4) {
        memcpy(dst, src, size_t(w) * 4);
      } else {
        // Coverage goes into all four channels, which is premultiplied white: 128 becomes (128,
        // 128, 128, 128).
        for (int x = 0; x < w; ++x) memset(dst + x * 4, src[x], 4);
      }
    }
  }
  return true;
}

void GlyphLayer::generate_geometry(std::vector<TextMesh>& meshes, uint32_t index, char32_t character, bool is_cluster,
                                   Vec2f pen, Colour colour) const {
  // `meshes` has to hold one mesh per texture, in texture order; a glyph without a box, with index
  // -1 or with a texture past the end of `meshes` adds nothing.
  auto it = m_boxes.find(font_glyph_id(index, character, is_cluster));
  if (it == m_boxes.end() || it->second.texture_index < 0 || size_t(it->second.texture_index) >= meshes.size()) return;
  const TextureBox& box = it->second;
  TextQuad q;
  // Halves go up, as the drawing side rounds.
  q.position = Vec2f{std::floor(pen.x + box.origin.x + 0.5f), std::floor(pen.y + box.origin.y + 0.5f)};
  q.size = box.dimensions;
  q.uv0 = box.texcoords[0];
  q.uv1 = box.texcoords[1];
  q.colour = colour;
  meshes[size_t(box.texture_index)].quads.push_back(q);
}

}  // namespace vask::ui_text
