// The shadow and the outline of the UI's texts.
#include "ui_font_effect.h"

#include <algorithm>
#include <cstring>

namespace vask::ui_text {
namespace {

// The cover of a glyph's pixel (0 outside it): a grey picture's byte, a colour one's alpha.
uint8_t cover(const GlyphPicture& g, int x, int y) {
  if (x < 0 || y < 0 || x >= g.dimensions.x || y >= g.dimensions.y || g.pixels == nullptr) return 0;
  const size_t at = size_t(y) * size_t(g.dimensions.x) + size_t(x);
  if (g.format == ColorFormat::RGBA8) return at * 4 + 3 < g.pixels->size() ? (*g.pixels)[at * 4 + 3] : 0;
  return at < g.pixels->size() ? (*g.pixels)[at] : 0;
}

size_t mix(size_t seed, size_t v) { return seed ^ (v + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2)); }

}  // namespace

void FontEffect::glyph_texture(uint8_t*, Vec2i, int, const GlyphPicture&) const {}

ShadowEffect::ShadowEffect(Vec2i offset, Colour colour)
    : FontEffect(colour, EffectPlace::Back, false, mix(mix(1, size_t(offset.x)), size_t(offset.y))), m_offset(offset) {}

bool ShadowEffect::glyph_metrics(Vec2i& origin, Vec2i&, const GlyphPicture&) const {
  origin.x += m_offset.x;
  origin.y += m_offset.y;
  return true;
}

OutlineEffect::OutlineEffect(int width, Colour colour)
    : FontEffect(colour, EffectPlace::Back, true, mix(2, size_t(std::clamp(width, 1, kMaxWidth)))),
      m_width(std::clamp(width, 1, kMaxWidth)) {}

bool OutlineEffect::glyph_metrics(Vec2i& origin, Vec2i& dimensions, const GlyphPicture&) const {
  if (dimensions.x <= 0 || dimensions.y <= 0) return false;
  origin.x -= m_width;
  origin.y -= m_width;
  dimensions.x += 2 * m_width;
  dimensions.y += 2 * m_width;
  return true;
}

void OutlineEffect::glyph_texture(uint8_t* destination, Vec2i dimensions, int stride, const GlyphPicture& glyph) const {
  // Each pixel takes the strongest cover within the width around it, on a round pen.
  const int w = m_width, r2 = m_width * m_width;
  for (int y = 0; y < dimensions.y; ++y) {
    uint8_t* row = destination + size_t(y) * size_t(stride);
    for (int x = 0; x < dimensions.x; ++x) {
      int most = 0;
      for (int dy = -w; dy <= w && most < 255; ++dy) {
        for (int dx = -w; dx <= w; ++dx) {
          if (dx * dx + dy * dy > r2) continue;
          most = std::max(most, int(cover(glyph, x - w + dx, y - w + dy)));
        }
      }
      std::memset(row + x * 4, most, 4);
    }
  }
}

}  // namespace vask::ui_text
