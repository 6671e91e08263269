// UI font face handles: glyphs of the own face, borrowed ones and line widths.
#include "ui_face_handle.h"

#include <cmath>

namespace vask::ui_text {

std::string cluster_glyph_key(int chain_index, uint32_t glyph_index) {
  // The chain index is part of the key because a glyph index means something only within one face:
  // glyph 57 of chain entry 2 ends in "2:57".
  return "\x01vask:" + std::to_string(chain_index) + ":" + std::to_string(glyph_index);
}

BorrowedGlyph borrow_glyph(const Glyph& glyph) {
  BorrowedGlyph b;
  b.bearing = glyph.bearing;
  b.advance = glyph.advance;
  b.dimensions = glyph.dimensions;
  b.format = glyph.format;
  // This points at the lender's vector, so the view holds only while that Glyph object stays in
  // place.
  b.pixels = &glyph.pixels;
  return b;
}

bool FaceHandle::initialize(FT_Face face, int font_size, bool load_default_glyphs) {
  m_face = face;
  if (!initialise_face_handle(face, font_size, m_glyphs, m_metrics, load_default_glyphs)) return false;
  m_initialised = true;
  m_base_layer.generate(*this);
  // Entry 0 must exist before any effects are asked for: generate_layer_configuration searches and
  // appends from 1, and generate_string falls back to 0.
  m_configurations.assign(1, {&m_base_layer});
  return true;
}

Faces FaceHandle::chain() {
  int fallbacks = m_provider != nullptr ? m_provider->count_fallback_faces() : 0;
  return Faces(FaceRef{m_face}, fallbacks, [this](int i) {
    FaceHandle* h = m_provider->fallback_face(i, size());
    // An empty reference keeps the slot, so the later entries keep their numbers; fallback i is
    // face i + 1 in a shaped line.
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
      // Skipping this handle keeps the search from calling itself, and the false passed below
      // keeps the lender from searching its own fallbacks, so borrowing goes one level deep.
      if (h == nullptr || h == this) continue;
      uint32_t idx = glyph_index(h->face(), character);
      if (idx == 0) continue;
      char32_t c = character;
      const Glyph* g = h->get_or_append_glyph(idx, c, false);
      if (g == nullptr) continue;
      character = c;
      // A code point already borrowed leaves the map alone and the layers clean; only the first
      // borrowing calls for a regeneration.
      if (m_fallback_glyphs.emplace(c, borrow_glyph(*g)).second) m_layers_dirty = true;
      return g;
    }
  }
  auto it = m_glyphs.find(index);
  if (it == m_glyphs.end()) {
    // Glyph 0 is never rendered on demand; it is drawn only if the map already holds it.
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
  // Several code points can share one glyph, which is stored once. If it was added for U+0020 and
  // is now asked for as U+00A0, the caller gets U+0020 back, the character to look it up by.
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
  // The key covers face, size, context and text because the provider's caches are shared between
  // handles. The kept line is returned as a copy.
  if (const std::vector<LineGlyph>* kept = caches.kept_line(m_face, size(), ctx, text)) return *kept;
  std::vector<LineGlyph> line = shape_line(text, faces, size(), ctx, caches);
  caches.keep_line(m_face, size(), ctx, text, line);
  return line;
}

int FaceHandle::string_width(std::string_view text, const ShapingContext& ctx) {
  if (!m_initialised) return 0;
  // Rounding the sum keeps fractions: three advances of 3.4 give 10, not 9. Negative letter
  // spacing can pull the sum below zero, which the next line turns into 0.
  long w = lroundf(register_glyphs(shape(text, ctx), ctx));
  return w < 0 ? 0 : int(w);
}

float FaceHandle::register_glyphs(const std::vector<LineGlyph>& line, const ShapingContext& ctx) {
  float width = 0;
  for (const LineGlyph& g : line) {
    if (g.face == 0) {
      char32_t c = g.ch;
      // Called for its side effect of adding the picture; the advance below counts even when there
      // is none.
      get_or_append_glyph(g.gid, c, g.gid == 0);
    } else {
      char32_t c = kClusterCharacterBase + char32_t(g.face);
      // For glyph 57 of chain entry 1 the character is 0x110001 and the id 0x0000003900110001.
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
            // The pointer stays good when the map rehashes, since its elements don't move, but the
            // one-element vector must not grow afterwards.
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
  // The base layer comes first because effects without pictures of their own are generated from
  // it. The effect layers follow in creation order, so a lender is rebuilt before its borrowers.
  m_base_layer.generate(*this);
  for (const std::unique_ptr<GlyphLayer>& layer : m_effect_layers) generate_layer(*layer);
  return true;
}

bool FaceHandle::generate_layer(GlyphLayer& layer) {
  const FontEffect* effect = layer.effect();
  if (effect == nullptr) return layer.generate(*this);
  if (!effect->has_unique_texture()) return layer.generate(*this, &m_base_layer, false);
  // An earlier layer of the same pictures lends them; the first makes its own.
  for (const auto& [fingerprint, cached] : m_layer_cache) {
    // Two outlines of width 2 in different colours have equal fingerprints and share pictures. On
    // a regeneration the lender meets its own entry here and must not borrow from itself.
    if (fingerprint == effect->fingerprint() && cached != &layer) return layer.generate(*this, cached, true);
  }
  const bool made = layer.generate(*this);
  bool known = false;
  for (const auto& entry : m_layer_cache) known |= entry.second == &layer;
  if (!known) m_layer_cache.emplace_back(effect->fingerprint(), &layer);
  return made;
}

GlyphLayer* FaceHandle::layer_for(const std::shared_ptr<const FontEffect>& effect) {
  for (const std::unique_ptr<GlyphLayer>& layer : m_effect_layers) {
    if (layer->effect() == effect.get()) return layer.get();
  }
  // Held by pointer, a layer keeps its address when this vector grows; the configurations and the
  // layer cache store that address.
  m_effect_layers.push_back(std::make_unique<GlyphLayer>(effect));
  generate_layer(*m_effect_layers.back());
  return m_effect_layers.back().get();
}

int FaceHandle::generate_layer_configuration(const FontEffects& effects) {
  if (!m_initialised || m_configurations.empty()) return 0;
  if (effects.empty()) return 0;
  for (size_t i = 1; i < m_configurations.size(); ++i) {
    const std::vector<const GlyphLayer*>& c = m_configurations[i];
    // A configuration holds one layer per effect plus the base layer. The comparison below skips
    // the base and needs the same effects in the same order.
    if (c.size() != effects.size() + 1) continue;
    size_t at = 0;
    bool same = true;
    for (const GlyphLayer* layer : c) {
      if (layer->effect() == nullptr) continue;
      if (at >= effects.size() || layer->effect() != effects[at].get()) same = false;
      ++at;
    }
    if (same && at == effects.size()) return int(i);
  }
  std::vector<const GlyphLayer*> c;
  bool base = false;
  for (const std::shared_ptr<const FontEffect>& effect : effects) {
    if (!effect) continue;
    // The base layer goes in just before the first Front effect. A shadow and an outline are both
    // Back, so that pair gives shadow, outline, glyphs.
    if (!base && effect->place() == EffectPlace::Front) c.push_back(&m_base_layer), base = true;
    c.push_back(layer_for(effect));
  }
  if (!base) c.push_back(&m_base_layer);
  m_configurations.push_back(std::move(c));
  return int(m_configurations.size() - 1);
}

int FaceHandle::generate_string(std::vector<TextMesh>& meshes, std::string_view text, Vec2f position, Colour colour,
                                const ShapingContext& ctx, int configuration) {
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
  // Must come after registering and before the textures are counted, since regenerating can change
  // how many each layer has.
  update_layers_on_dirty();
  const std::vector<const GlyphLayer*>& layers =
      m_configurations[configuration > 0 && size_t(configuration) < m_configurations.size() ? size_t(configuration)
                                                                                            : 0];
  size_t n = 0;
  for (const GlyphLayer* layer : layers) n += size_t(layer->texture_count());
  meshes.assign(n, TextMesh{});
  if (n == 0) return 0;
  float width = 0;
  size_t first = 0;
  const float opacity = float(colour.a) / 255.0f;
  for (const GlyphLayer* layer : layers) {
    const int count = layer->texture_count();
    // Without this, own[0] below would not exist.
    if (count == 0) continue;
    for (int t = 0; t < count; ++t) meshes[first + size_t(t)].texture = layer->texture(t);
    // The layer's meshes, from its first on.
    std::vector<TextMesh> own(meshes.begin() + std::ptrdiff_t(first), meshes.begin() + std::ptrdiff_t(first) + count);
    own[0].quads.reserve(line.size());
    const bool base = layer->effect() == nullptr;
    const Colour tint = base ? colour : layer->colour(opacity);
    // Every layer walks the line again from the same pen start. From x 10 with advances 5 and 6
    // and spacing 1, the third glyph's pen is at 23.
    width = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      const Resolved& r = resolved[i];
      if (r.drawn) {
        Colour c = tint;
        // White leaves a colour picture's own colours unchanged, so only the text's alpha acts on
        // it.
        if (base && r.format == ColorFormat::RGBA8) c = Colour{255, 255, 255, colour.a};
        layer->generate_geometry(own, r.index, r.character, r.is_cluster,
                                 Vec2f{position.x + width + line[i].x_off, position.y + line[i].y_off}, c);
      }
      width += line[i].x_adv + ctx.letter_spacing;
    }
    // The layer numbers its textures from 0, so it fills its own slice, which then returns to its
    // place in the full list.
    std::move(own.begin(), own.end(), meshes.begin() + std::ptrdiff_t(first));
    first += size_t(count);
  }
  long w = lroundf(width);
  return w < 0 ? 0 : int(w);
}

bool FaceHandle::generate_layer_texture(std::vector<uint8_t>& data, Vec2i& dimensions, int texture_id,
                                        int handle_version, const FontEffect* effect) {
  if (handle_version != m_version) return false;
  if (effect == nullptr) return m_base_layer.generate_texture(*this, texture_id, data, dimensions);
  for (const std::unique_ptr<GlyphLayer>& layer : m_effect_layers) {
    if (layer->effect() == effect) return layer->generate_texture(*this, texture_id, data, dimensions);
  }
  return false;
}

}  // namespace vask::ui_text
