// The effects a style can lay under or over a text's letters, each drawn by a glyph layer of
// its own: a shadow (the letters' own pictures moved, in the shadow's colour, so its layer
// shares the base layer's textures) and an outline (each picture grown by its width, a
// picture of its own, shared by every outline of the same width). Effects are compared by
// address: the one who asks keeps each for as long as it draws with it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ui_glyph_build.h"

namespace vask::ui_text {

// Straight (not premultiplied) 8-bit colour.
struct Colour {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// The picture of one glyph as its face made it.
struct GlyphPicture {
  Vec2i dimensions;
  ColorFormat format = ColorFormat::A8;
  const std::vector<uint8_t>* pixels = nullptr;
};

// Whether an effect draws under the letters or over them.
enum class EffectPlace : uint8_t { Back, Front };

class FontEffect {
 public:
  virtual ~FontEffect() = default;
  Colour colour() const { return m_colour; }
  EffectPlace place() const { return m_place; }
  // True when the effect draws pictures of its own; false when it moves the letters' own.
  bool has_unique_texture() const { return m_unique; }
  // Equal for effects that draw the same pictures.
  size_t fingerprint() const { return m_fingerprint; }
  // Where the glyph's picture lies from the pen and how large it is in this effect's layer;
  // false when the effect draws nothing for it.
  virtual bool glyph_metrics(Vec2i& origin, Vec2i& dimensions, const GlyphPicture& glyph) const = 0;
  // Draws the effect's picture of the glyph (premultiplied white at each pixel's cover) into
  // `dimensions` pixels at `destination`, rows `stride` bytes apart.
  virtual void glyph_texture(uint8_t* destination, Vec2i dimensions, int stride, const GlyphPicture& glyph) const;

 protected:
  FontEffect(Colour colour, EffectPlace place, bool unique, size_t fingerprint)
      : m_colour(colour), m_place(place), m_unique(unique), m_fingerprint(fingerprint) {}

 private:
  Colour m_colour;
  EffectPlace m_place;
  bool m_unique;
  size_t m_fingerprint;
};

class ShadowEffect final : public FontEffect {
 public:
  ShadowEffect(Vec2i offset, Colour colour);
  bool glyph_metrics(Vec2i& origin, Vec2i& dimensions, const GlyphPicture& glyph) const override;

 private:
  Vec2i m_offset;
};

class OutlineEffect final : public FontEffect {
 public:
  // Widths above this are taken as this: the picture grows by twice the width.
  static constexpr int kMaxWidth = 16;
  OutlineEffect(int width, Colour colour);
  bool glyph_metrics(Vec2i& origin, Vec2i& dimensions, const GlyphPicture& glyph) const override;
  void glyph_texture(uint8_t* destination, Vec2i dimensions, int stride, const GlyphPicture& glyph) const override;

 private:
  int m_width;
};

using FontEffects = std::vector<std::shared_ptr<const FontEffect>>;

}  // namespace vask::ui_text
