// One UI font face at one pixel size, as the font engine hands it to the screens: it
// measures lines by shaping them over its fallback chain, keeps the glyph pictures of its
// own face, and borrows (without copying) the pictures that fallback faces draw for it, by
// code point or through shaping. Every glyph it adds marks it dirty; the next regeneration
// raises its version, which texture callbacks made before it are checked against. One
// thread: the one that draws the UI.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui_glyph_build.h"
#include "ui_glyph_layer.h"
#include "ui_line_shape.h"

namespace vask::ui_text {

class FaceHandle;

// What a handle needs of the font provider: its fallback faces' handles at a size.
class FallbackSource {
 public:
  virtual ~FallbackSource() = default;
  virtual int count_fallback_faces() = 0;
  // The handle of fallback face `index` at `size` pixels, or null.
  virtual FaceHandle* fallback_face(int index, int size) = 0;
  // The line shaping caches the provider owns.
  virtual ShapeCaches& shape_caches() = 0;
};

// A glyph that a fallback face drew for a code point; its pixels belong to that face.
struct BorrowedGlyph {
  Vec2i bearing;
  int advance = 0;
  Vec2i dimensions;
  ColorFormat format = ColorFormat::A8;
  const std::vector<uint8_t>* pixels = nullptr;
};

struct ClusterGlyphData {
  uint32_t glyph_index = 0;
  BorrowedGlyph glyph;
  char32_t character = 0;
};

// Characters above the last code point that stand for glyphs fallback chain entry f drew
// through shaping, so that they never meet a real one.
constexpr char32_t kClusterCharacterBase = 0x110000;

// A cluster glyph's lookup id: glyph index high, its character low.
inline uint64_t cluster_glyph_lookup_id(uint32_t glyph_index, char32_t character) {
  return (uint64_t(glyph_index) << 32) | uint64_t(character);
}
// The text key of a cluster glyph of chain entry `chain_index`.
std::string cluster_glyph_key(int chain_index, uint32_t glyph_index);

class FaceHandle {
 public:
  explicit FaceHandle(FallbackSource* provider) : m_provider(provider) {}
  FaceHandle(const FaceHandle&) = delete;
  FaceHandle& operator=(const FaceHandle&) = delete;

  bool initialize(FT_Face face, int font_size, bool load_default_glyphs);
  const FontMetrics& metrics() const { return m_metrics; }
  const GlyphMap& glyphs() const { return m_glyphs; }
  const std::unordered_map<char32_t, BorrowedGlyph>& fallback_glyphs() const { return m_fallback_glyphs; }
  const std::unordered_map<std::string, std::vector<ClusterGlyphData>>& fallback_cluster_glyphs() const {
    return m_cluster_glyphs;
  }
  const std::unordered_map<uint64_t, const BorrowedGlyph*>& fallback_cluster_lookup() const { return m_cluster_lookup; }
  FT_Face face() const { return m_face; }
  int size() const { return m_metrics.size; }

  // The line's width in pixels: the shaped advances plus the letter spacing after every
  // glyph, rounded once. Registers every glyph the line needs.
  int string_width(std::string_view text, const ShapingContext& ctx);

  // The glyph `index` of the own face, rendered when first asked for; `character` becomes
  // the one the glyph is stored under. Glyph 0 is looked for in the fallback faces first
  // when `look_in_fallback_fonts` is set. Null: nothing to draw.
  const Glyph* get_or_append_glyph(uint32_t index, char32_t& character, bool look_in_fallback_fonts);

  // Adds the line's quads, one mesh per texture of each layer of layer configuration
  // `configuration` in its drawing order, with its origin on the baseline at `position`;
  // colour glyphs keep their own colours at the text's alpha, an effect's layer draws in
  // the effect's colour at the text's opacity. The line's width.
  int generate_string(std::vector<TextMesh>& meshes, std::string_view text, Vec2f position, Colour colour,
                      const ShapingContext& ctx, int configuration = 0);
  // The layer configuration that draws these effects with the glyphs, made the first time:
  // the effects that go behind in their order, the glyphs, the rest. 0 is the glyphs alone.
  // The effects are known by address: the caller keeps them as long as the handle.
  int generate_layer_configuration(const FontEffects& effects);
  // The pixels of texture `texture_id` of the layer of `effect` (null: the base layer);
  // false when `handle_version` is no longer the handle's (the texture was laid out before
  // glyphs were added) or no layer draws that effect.
  bool generate_layer_texture(std::vector<uint8_t>& data, Vec2i& dimensions, int texture_id, int handle_version,
                              const FontEffect* effect = nullptr);
  const GlyphLayer& base_layer() const { return m_base_layer; }

  bool layers_dirty() const { return m_layers_dirty; }
  // Regenerates once when glyphs were added since the last time; raises the version.
  bool update_layers_on_dirty();
  int version() const { return m_version; }

 private:
  Faces chain();
  // The line shaped over the fallback chain.
  std::vector<LineGlyph> shape(std::string_view text, const ShapingContext& ctx);
  // Makes sure every glyph of the shaped line has its picture; the line's unrounded width.
  float register_glyphs(const std::vector<LineGlyph>& line, const ShapingContext& ctx);

  FallbackSource* m_provider;
  GlyphMap m_glyphs;
  std::unordered_map<char32_t, BorrowedGlyph> m_fallback_glyphs;
  std::unordered_map<std::string, std::vector<ClusterGlyphData>> m_cluster_glyphs;
  std::unordered_map<uint64_t, const BorrowedGlyph*> m_cluster_lookup;
  bool m_initialised = false;
  bool m_layers_dirty = false;
  int m_version = 0;
  GlyphLayer m_base_layer;
  // The effects' layers in the order they were made; those that made their own pictures by
  // the effect's fingerprint, for later effects of the same pictures to draw from.
  std::vector<std::unique_ptr<GlyphLayer>> m_effect_layers;
  std::vector<std::pair<size_t, const GlyphLayer*>> m_layer_cache;
  // Each configuration's layers in drawing order; entry 0 is the base layer alone.
  std::vector<std::vector<const GlyphLayer*>> m_configurations;
  GlyphLayer* layer_for(const std::shared_ptr<const FontEffect>& effect);
  bool generate_layer(GlyphLayer& layer);
  FontMetrics m_metrics;
  FT_Face m_face = nullptr;
};

// A borrowed view of a glyph of the handle that owns it.
BorrowedGlyph borrow_glyph(const Glyph& glyph);

}  // namespace vask::ui_text
