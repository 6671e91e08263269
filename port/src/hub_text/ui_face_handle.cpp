// UI font face handles: glyphs of the own face, borrowed ones and line widths.
#include "ui_face_handle.h"

#include <cmath>

namespace vask::ui_text {

std::string cluster_glyph_key(int chain_index, uint32_t glyph_index) {
  return "\x01vask:" + std::to_string(chain_index) + ":" + std::to_string(glyph_index);
}

BorrowedGlyph borrow_glyph(const Glyph& glyph) {
  BorrowedGlyph b;
  b.bearing = glyph.bearing;
  b.advance = glyph.advance;
  b.dimensions = glyph.dimensions;
  b.format = glyph.format;
  b.pixels = &glyph.pixels;
  return b;
}

bool FaceHandle::initialize(FT_Face face, int font_size, bool load_default_glyphs) {
  m_face = face;
  if (!initialise_face_handle(face, font_size, m_glyphs, m_metrics, load_default_glyphs)) return false;
  m_initialised = true;
  m_base_layer.generate(*this);
  return true;
}

Faces FaceHandle::chain() {
  int fallbacks = m_provider != nullptr ? m_provider->count_fallback_faces() : 0;
  return Faces(FaceRef{m_face}, fallbacks, [this](int i) {
    FaceHandle* h = m_provider->fallback_face(i, size());
    if (h == nullptr || h == this) return FaceRef{};
    return FaceRef{h->face()};
  });
}

const Glyph* FaceHandle::get_or_append_glyph(uint32_t index, char32_t& character, bool look_in_fallback_fonts) {
  // A borrowed glyph is handed back through the own map's type only when it is ours; the
  // fallback path answers with the lender's own glyph, which lives as long as we do.
  if (index == 0 && look_in_fallback_fonts && character != 0xFFFD && m_provider != nullptr) {
    for (int i = 0; i < m_provider->count_fallback_faces(); ++i) {
      FaceHandle* h = m_provider->fallback_face(i, size());
      if (h == nullptr || h == this) continue;
      uint32_t idx = glyph_index(h->face(), character);
      if (idx == 0) continue;
      char32_t c = character;
      const Glyph* g = h->get_or_append_glyph(idx, c, false);
      if (g == nullptr) continue;
      character = c;
      if (m_fallback_glyphs.emplace(c, borrow_glyph(*g)).second) m_layers_dirty = true;
      return g;
    }
  }
  auto it = m_glyphs.find(index);
  if (it == m_glyphs.end()) {
    if (index == 0) return nullptr;
    if (!append_glyph(m_face, size(), index, character, m_glyphs)) return nullptr;
    it = m_glyphs.find(index);
    if (it == m_glyphs.end()) return nullptr;
    m_layers_dirty = true;
  }
  if (index == 0) {
    character = 0xFFFD;
    return &it->second.bitmap;
  }
  if (character != it->second.character) character = it->second.character;
  return &it->second.bitmap;
}

std::vector<LineGlyph> FaceHandle::shape(std::string_view text, const ShapingContext& ctx) {
  Faces faces = chain();
  if (m_provider == nullptr) {
    ShapeCaches local;
    return shape_line(text, faces, size(), ctx, local);
  }
  ShapeCaches& caches = m_provider->shape_caches();
  if (const std::vector<LineGlyph>* kept = caches.kept_line(m_face, size(), ctx, text)) return *kept;
  std::vector<LineGlyph> line = shape_line(text, faces, size(), ctx, caches);
  caches.keep_line(m_face, size(), ctx, text, line);
  return line;
}

int FaceHandle::string_width(std::string_view text, const ShapingContext& ctx) {
  if (!m_initialised) return 0;
  long w = lroundf(register_glyphs(shape(text, ctx), ctx));
  return w < 0 ? 0 : int(w);
}

float FaceHandle::register_glyphs(const std::vector<LineGlyph>& line, const ShapingContext& ctx) {
  float width = 0;
  for (const LineGlyph& g : line) {
    if (g.face == 0) {
      char32_t c = g.ch;
      get_or_append_glyph(g.gid, c, g.gid == 0);
    } else {
      char32_t c = kClusterCharacterBase + char32_t(g.face);
      uint64_t id = cluster_glyph_lookup_id(g.gid, c);
      if (m_cluster_lookup.find(id) == m_cluster_lookup.end() && m_provider != nullptr) {
        FaceHandle* h = m_provider->fallback_face(g.face - 1, size());
        if (h != nullptr && h != this) {
          char32_t fc = g.ch;
          const Glyph* fg = h->get_or_append_glyph(g.gid, fc, false);
          if (fg != nullptr) {
            std::vector<ClusterGlyphData> one(1);
            one[0].glyph_index = g.gid;
            one[0].glyph = borrow_glyph(*fg);
            one[0].character = c;
            auto placed = m_cluster_glyphs.emplace(cluster_glyph_key(g.face, g.gid), std::move(one)).first;
            m_cluster_lookup[id] = &placed->second.front().glyph;
            m_layers_dirty = true;
          }
        }
      }
    }
    width += g.x_adv + ctx.letter_spacing;
  }
  return width;
}

bool FaceHandle::update_layers_on_dirty() {
  if (!m_layers_dirty || !m_initialised) return false;
  m_layers_dirty = false;
  ++m_version;
  m_base_layer.generate(*this);
  return true;
}

int FaceHandle::generate_string(std::vector<TextMesh>& meshes, std::string_view text, Vec2f position, Colour colour,
                                const ShapingContext& ctx) {
  if (!m_initialised) return 0;
  const std::vector<LineGlyph> line = shape(text, ctx);
  // Registers every glyph first, so that added ones reach the layer before the quads.
  register_glyphs(line, ctx);
  struct Resolved {
    uint32_t index;
    char32_t character;
    bool is_cluster;
    bool drawn;
    ColorFormat format;
  };
  std::vector<Resolved> resolved;
  resolved.reserve(line.size());
  for (const LineGlyph& g : line) {
    Resolved r{g.gid, g.ch, false, false, ColorFormat::A8};
    if (g.face != 0) {
      r.character = kClusterCharacterBase + char32_t(g.face);
      r.is_cluster = true;
      auto it = m_cluster_lookup.find(cluster_glyph_lookup_id(g.gid, r.character));
      if (it != m_cluster_lookup.end() && it->second != nullptr) r.drawn = true, r.format = it->second->format;
    } else if (const Glyph* b = get_or_append_glyph(g.gid, r.character, g.gid == 0)) {
      r.drawn = true, r.format = b->format;
    }
    resolved.push_back(r);
  }
  update_layers_on_dirty();
  int n = m_base_layer.texture_count();
  meshes.assign(size_t(n), TextMesh{});
  if (n == 0) return 0;
  for (int t = 0; t < n; ++t) meshes[size_t(t)].texture = m_base_layer.texture(t);
  meshes[0].quads.reserve(line.size());
  float width = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const Resolved& r = resolved[i];
    if (r.drawn) {
      Colour c = colour;
      if (r.format == ColorFormat::RGBA8) c = Colour{255, 255, 255, colour.a};
      m_base_layer.generate_geometry(meshes, r.index, r.character, r.is_cluster,
                                     Vec2f{position.x + width + line[i].x_off, position.y + line[i].y_off}, c);
    }
    width += line[i].x_adv + ctx.letter_spacing;
  }
  long w = lroundf(width);
  return w < 0 ? 0 : int(w);
}

bool FaceHandle::generate_layer_texture(std::vector<uint8_t>& data, Vec2i& dimensions, int texture_id,
                                        int handle_version) {
  if (handle_version != m_version) return false;
  return m_base_layer.generate_texture(*this, texture_id, data, dimensions);
}

}  // namespace vask::ui_text
