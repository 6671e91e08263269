// Shelf packing of glyph pictures: sizes the textures grow through, what can't be placed,
// further textures, and the buffer each picture is written into.
#include <gtest/gtest.h>

#include <vector>

#include "ui_glyph_layout.h"

namespace vask_glyph_layout_test {

using vask::ui_text::TextureLayout;
using vask::ui_text::Vec2i;

TEST(GlyphLayout, OneGlyphGrowsTheTextureThroughItsSizes) {
  TextureLayout empty;
  EXPECT_TRUE(empty.generate(1024));
  EXPECT_EQ(empty.texture_count(), 0u);

  // 11 × 21 = 231 of area gives 8 × 16 first; too narrow, then too low, then 16 × 32.
  TextureLayout one;
  one.add_rectangle(7, {10, 20});
  ASSERT_TRUE(one.generate(1024));
  ASSERT_EQ(one.texture_count(), 1u);
  EXPECT_EQ(one.texture(0).dimensions().x, 16);
  EXPECT_EQ(one.texture(0).dimensions().y, 32);
  EXPECT_EQ(one.rectangle(0).id(), 7u);
  EXPECT_EQ(one.rectangle(0).texture_index(), 0);
  EXPECT_EQ(one.rectangle(0).position().x, 1);
  EXPECT_EQ(one.rectangle(0).position().y, 1);
  const std::vector<uint8_t> pixels = one.texture(0).allocate();
  ASSERT_EQ(pixels.size(), 16u * 32u * 4u);
  EXPECT_EQ(one.rectangle(0).data(), pixels.data() + 16 * 4 + 4);
  EXPECT_EQ(one.rectangle(0).stride(), 64);

  // Too wide or too tall for the largest texture: refused, however many textures are tried.
  for (const Vec2i big : {Vec2i{63, 4}, Vec2i{4, 63}}) {
    TextureLayout layout;
    layout.add_rectangle(1, big);
    EXPECT_FALSE(layout.generate(64));
  }
  TextureLayout none;
  none.add_rectangle(1, {2, 2});
  EXPECT_FALSE(none.generate(0));
}

TEST(GlyphLayout, MoreThanOneTextureHoldsWithAFreePixelAround) {
  TextureLayout layout;
  for (uint64_t i = 0; i < 3000; ++i) layout.add_rectangle(i, {10 + int(i % 9), 12 + int(i % 13)});
  ASSERT_TRUE(layout.generate(256));
  ASSERT_GT(layout.texture_count(), 1u);
  // Tallest first: the first texture's rectangles are no lower than any later one's.
  int lowest_first = 1000, tallest_later = 0;
  std::vector<std::vector<uint8_t>> used(layout.texture_count());
  for (size_t t = 0; t < layout.texture_count(); ++t) {
    const Vec2i d = layout.texture(t).dimensions();
    EXPECT_LE(d.x, 256);
    EXPECT_LE(d.y, 256);
    used[t].assign(size_t(d.x) * size_t(d.y), 0);
  }
  for (size_t i = 0; i < layout.rectangle_count(); ++i) {
    const auto& r = layout.rectangle(i);
    ASSERT_TRUE(r.placed());
    const Vec2i d = layout.texture(size_t(r.texture_index())).dimensions();
    const Vec2i p = r.position(), s = r.dimensions();
    ASSERT_GE(p.x, 1);
    ASSERT_GE(p.y, 1);
    ASSERT_LT(p.x + s.x, d.x);
    ASSERT_LT(p.y + s.y, d.y);
    // With its free border, no two rectangles share a pixel.
    for (int y = p.y - 1; y <= p.y + s.y; ++y) {
      for (int x = p.x - 1; x <= p.x + s.x; ++x) {
        uint8_t& cell = used[size_t(r.texture_index())][size_t(y) * size_t(d.x) + size_t(x)];
        const bool inside = x >= p.x && x < p.x + s.x && y >= p.y && y < p.y + s.y;
        if (inside) {
          ASSERT_EQ(cell, 0) << "rectangle " << r.id() << " overlaps";
          cell = 2;
        } else {
          ASSERT_NE(cell, 2) << "rectangle " << r.id() << " touches another";
        }
      }
    }
    if (r.texture_index() == 0) lowest_first = std::min(lowest_first, s.y);
    else tallest_later = std::max(tallest_later, s.y);
  }
  EXPECT_GE(lowest_first, tallest_later);
}

}  // namespace vask_glyph_layout_test
