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

int FaceHandle::string_width(std::string_view text, const ShapingContext& ctx) {
  if (!m_initialised) return 0;
  Faces faces = chain();
  ShapeCaches local;
  ShapeCaches& caches = m_provider != nullptr ? m_provider->shape_caches() : local;
  std::vector<LineGlyph> line = shape_line(text, faces, size(), ctx, caches);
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
  long w = lroundf(width);
  return w < 0 ? 0 : int(w);
}

bool FaceHandle::update_layers_on_dirty() {
  if (!m_layers_dirty || !m_initialised) return false;
  m_layers_dirty = false;
  ++m_version;
  return true;
}

}  // namespace vask::ui_text
