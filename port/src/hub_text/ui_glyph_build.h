// The UI font engine's glyph pictures from FreeType: a face handle sets its face to its
// pixel size (a colour emoji font only has fixed bitmap strikes, so the nearest larger
// strike is taken and its pictures scaled down), fills its font metrics and renders each
// glyph once, grey glyphs as coverage bytes and colour glyphs as premultiplied RGBA, with a
// drawn frame standing for U+FFFD when the font has no glyph for it. One FreeType face
// serves the handles of all its sizes, so every glyph build sets the size again.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ui_glyph_layout.h"

namespace vask::ui_text {

enum class ColorFormat { RGBA8 = 0, A8 = 1 };

// One rendered glyph, in pixels, y up for the bearing. Empty pixels: nothing to draw.
struct Glyph {
  Vec2i bearing;
  int advance = 0;
  Vec2i dimensions;
  ColorFormat format = ColorFormat::A8;
  std::vector<uint8_t> pixels;  // rows without gaps, 1 or 4 bytes a pixel
};

struct GlyphData {
  Glyph bitmap;
  char32_t character = 0;  // the code point it was rendered for
};

using GlyphMap = std::unordered_map<uint32_t, GlyphData>;

struct FontMetrics {
  int size = 0;
  float ascent = 0, descent = 0, line_spacing = 0, x_height = 0;
  float underline_position = 0, underline_thickness = 0;
  bool has_ellipsis = false;
};

// Fractions of a larger strike at or above this stay full size.
constexpr float kBitmapScalingThreshold = 0.95f;
// The largest side of a glyph's picture. A font's outline says how large its picture is, and a
// damaged or hostile font (fonts come from mods too) can make one glyph ask for hundreds of
// megabytes; no text the UI draws comes near this.
constexpr int kMaxGlyphSide = 2048;

// Sets the face to `size` pixels and fills the metrics; with load_default_glyphs the
// printable ASCII letters are rendered too. The replacement frame is stored under the
// face's own U+FFFD glyph (index 0 when it has none) unless that is rendered already.
// False when the size can't be set.
bool initialise_face_handle(FT_Face face, int size, GlyphMap& glyphs, FontMetrics& metrics, bool load_default_glyphs);

// Renders one glyph into the map at `size` pixels; false when it isn't added.
bool append_glyph(FT_Face face, int size, uint32_t index, char32_t character, GlyphMap& glyphs);

// The face's glyph for a code point (0: none).
uint32_t glyph_index(FT_Face face, char32_t character);

// The strike a bitmap-only face takes for `size` pixels, given the strikes' heights in
// pixels: the nearest at or above the size, else the largest of the smaller ones; the
// first on ties. -1 for none.
int pick_strike(const std::vector<int>& heights, int size);

// Area-averaged downscaling of a grey (1 channel) or RGBA (4) picture of w × h with
// `pitch` bytes per source row into nw × nh (nw ≤ w, nh ≤ h).
void bitmap_downscale(uint8_t* dst, int nw, int nh, const uint8_t* src, int w, int h, int pitch, ColorFormat format);

}  // namespace vask::ui_text
