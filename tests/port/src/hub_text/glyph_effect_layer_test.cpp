// The glyph layers of the letters' effects on the installed Noto face: a shadow draws the
// base layer's own pictures moved, in its colour; an outline makes pictures of its own, one
// width larger on every side, which a second outline of that width shares; a configuration
// draws the effects behind the letters, is made once per list of effects, and follows the
// handle's regeneration.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui_font_effect.h"
#include "ui_font_family.h"

namespace vask_glyph_effect_test {

using namespace vask::ui_text;

const std::string kLatin = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

class NoFallbacks : public FallbackSource {
 public:
  NoFallbacks() { FT_Init_FreeType(&lib); }
  ~NoFallbacks() override {
    caches.clear();  // its fonts hold faces of the library
    FT_Done_FreeType(lib);
  }
  int count_fallback_faces() override { return 0; }
  FaceHandle* fallback_face(int, int) override { return nullptr; }
  ShapeCaches& shape_caches() override { return caches; }
  FT_Face open(const std::string& path) {
    FT_Face f = nullptr;
    return FT_New_Face(lib, path.c_str(), 0, &f) == 0 ? f : nullptr;
  }
  FT_Library lib = nullptr;
  ShapeCaches caches;
};

#define NEEDS_FACE() \
  if (!std::filesystem::exists(kLatin)) GTEST_SKIP() << kLatin << " is not installed (tools/deps.sh installs it)"

// The quads of the meshes drawn from the layer whose textures carry `effect`.
std::vector<TextQuad> quads_of(const std::vector<TextMesh>& meshes, size_t from, size_t count) {
  std::vector<TextQuad> out;
  for (size_t i = from; i < from + count && i < meshes.size(); ++i)
    out.insert(out.end(), meshes[i].quads.begin(), meshes[i].quads.end());
  return out;
}

TEST(GlyphEffectLayer, AShadowDrawsTheLettersOwnPicturesMovedInItsColour) {
  NEEDS_FACE();
  NoFallbacks p;
  FontFace face(&p, p.open(kLatin), FontStyle::Normal, 400);
  FaceHandle* h = face.handle(24, true);
  ASSERT_NE(h, nullptr);
  const FontEffects effects{std::make_shared<ShadowEffect>(Vec2i{2, 3}, Colour{255, 0, 0, 200})};
  const int config = h->generate_layer_configuration(effects);
  EXPECT_GT(config, 0);
  EXPECT_EQ(h->generate_layer_configuration(effects), config) << "the same effects make a second configuration";
  EXPECT_EQ(h->generate_layer_configuration({}), 0);

  std::vector<TextMesh> plain, shaded;
  const Colour white{255, 255, 255, 255};
  h->generate_string(plain, "Hi", Vec2f{10, 30}, white, ShapingContext{});
  const int w = h->generate_string(shaded, "Hi", Vec2f{10, 30}, Colour{255, 255, 255, 128}, ShapingContext{}, config);
  EXPECT_EQ(w, h->string_width("Hi", ShapingContext{}));
  const size_t n = plain.size();
  ASSERT_EQ(shaded.size(), 2 * n) << "the shadow's meshes and the letters'";
  // The shadow comes first and draws from the base layer's textures.
  EXPECT_EQ(shaded[0].texture.effect, nullptr);
  EXPECT_EQ(shaded[0].texture.index, plain[0].texture.index);
  const std::vector<TextQuad> shadow = quads_of(shaded, 0, n), letters = quads_of(shaded, n, n);
  const std::vector<TextQuad> base = quads_of(plain, 0, n);
  ASSERT_EQ(shadow.size(), base.size());
  ASSERT_EQ(letters.size(), base.size());
  for (size_t i = 0; i < base.size(); ++i) {
    EXPECT_FLOAT_EQ(shadow[i].position.x, base[i].position.x + 2);
    EXPECT_FLOAT_EQ(shadow[i].position.y, base[i].position.y + 3);
    EXPECT_FLOAT_EQ(shadow[i].size.x, base[i].size.x);
    EXPECT_FLOAT_EQ(shadow[i].uv0.x, base[i].uv0.x);
    // The shadow's colour at the text's opacity: 200 x 0.5.
    EXPECT_EQ(shadow[i].colour.r, 255);
    EXPECT_EQ(shadow[i].colour.g, 0);
    EXPECT_EQ(shadow[i].colour.a, 100);
    EXPECT_FLOAT_EQ(letters[i].position.x, base[i].position.x);
    EXPECT_EQ(letters[i].colour.a, 128);
  }
}

TEST(GlyphEffectLayer, AnOutlineMakesWiderPicturesThatAnEqualOutlineShares) {
  NEEDS_FACE();
  NoFallbacks p;
  FontFace face(&p, p.open(kLatin), FontStyle::Normal, 400);
  FaceHandle* h = face.handle(24, true);
  ASSERT_NE(h, nullptr);
  const auto first = std::make_shared<OutlineEffect>(2, Colour{0, 0, 0, 255});
  const auto second = std::make_shared<OutlineEffect>(2, Colour{0, 0, 255, 255});
  std::vector<TextMesh> plain, outlined, again;
  h->generate_string(plain, "H", Vec2f{10, 30}, Colour{}, ShapingContext{});
  const int one = h->generate_layer_configuration({first});
  h->generate_string(outlined, "H", Vec2f{10, 30}, Colour{}, ShapingContext{}, one);
  ASSERT_EQ(outlined.size(), 2u);
  ASSERT_EQ(outlined[0].quads.size(), 1u);
  EXPECT_EQ(outlined[0].texture.effect, first.get()) << "the outline draws from pictures of its own";
  const TextQuad& ring = outlined[0].quads[0];
  const TextQuad& letter = plain[0].quads[0];
  EXPECT_FLOAT_EQ(ring.position.x, letter.position.x - 2);
  EXPECT_FLOAT_EQ(ring.position.y, letter.position.y - 2);
  EXPECT_FLOAT_EQ(ring.size.x, letter.size.x + 4);
  EXPECT_FLOAT_EQ(ring.size.y, letter.size.y + 4);

  // Its picture covers more than the letter: the stroke's edge one pixel out is inked.
  std::vector<uint8_t> pixels;
  Vec2i dims;
  ASSERT_TRUE(h->generate_layer_texture(pixels, dims, outlined[0].texture.index, outlined[0].texture.version,
                                        outlined[0].texture.effect));
  const int u = int(ring.uv0.x * float(dims.x)), v = int(ring.uv0.y * float(dims.y));
  int inked = 0;
  for (int y = v; y < v + int(ring.size.y); ++y)
    for (int x = u; x < u + int(ring.size.x); ++x)
      inked += pixels[(size_t(y) * size_t(dims.x) + size_t(x)) * 4 + 3] > 0;
  EXPECT_GT(inked, 0);
  // The left column of the picture lies two pixels left of the letter's: the outline alone.
  int left_column = 0;
  for (int y = v; y < v + int(ring.size.y); ++y)
    left_column += pixels[(size_t(y) * size_t(dims.x) + size_t(u + 1)) * 4 + 3];
  EXPECT_GT(left_column, 0) << "the outline does not reach past the letter";

  // An outline of the same width draws from the first one's pictures, in its own colour.
  const int two = h->generate_layer_configuration({second});
  EXPECT_NE(two, one);
  h->generate_string(again, "H", Vec2f{10, 30}, Colour{}, ShapingContext{}, two);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].texture.effect, first.get());
  ASSERT_EQ(again[0].quads.size(), 1u);
  EXPECT_EQ(again[0].quads[0].colour.b, 255);
  EXPECT_FLOAT_EQ(again[0].quads[0].position.x, ring.position.x);

  // A glyph added later reaches every layer: the effects' textures follow the new version.
  std::vector<TextMesh> more;
  const int before = h->version();
  h->generate_string(more, "H\xCE\xA9", Vec2f{10, 30}, Colour{}, ShapingContext{}, one);
  ASSERT_GT(h->version(), before) << "the omega was a glyph of the handle already";
  ASSERT_FALSE(more.empty());
  EXPECT_EQ(more[0].quads.size(), 2u);
  EXPECT_EQ(more[0].texture.version, h->version());
  EXPECT_FALSE(h->generate_layer_texture(pixels, dims, outlined[0].texture.index, outlined[0].texture.version,
                                         outlined[0].texture.effect))
      << "a texture of the old version";
}

TEST(GlyphEffectLayer, ColoursAtAnOpacityTruncate) {
  GlyphLayer base;
  EXPECT_EQ(base.colour(0.5f).a, 127);
  EXPECT_EQ(base.colour(0.5f).r, 255);
  GlyphLayer red(std::make_shared<ShadowEffect>(Vec2i{1, 1}, Colour{255, 0, 0, 200}));
  EXPECT_EQ(red.colour(0.5f).a, 100);
  EXPECT_EQ(red.colour(0.5f).r, 255);
  EXPECT_EQ(red.colour(2).a, 200);
}

}  // namespace vask_glyph_effect_test
