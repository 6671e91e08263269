// UI face handles and families on the installed Noto files: widths with letter spacing,
// glyphs registered only once and the version raised once per added glyphs, glyphs
// borrowed from fallback faces by code point and through shaping, and the weight choice.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui_font_family.h"

namespace vask_face_handle_test {

using namespace vask::ui_text;

// Paths where the Noto packages install their files. The tests read these real fonts, so a machine
// without them skips rather than fails.
const std::string kFhLatin = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const std::string kFhEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// A provider of fallback faces for the handles under test: families of one face each.
class FhProvider : public FallbackSource {
 public:
  // The library must exist before open() can make a face, so it is started here and ended in the
  // destructor.
  FhProvider() { FT_Init_FreeType(&lib); }
  // Order matters: FT_Done_FreeType destroys the faces still open in the library, so the fallback
  // faces and the shaping caches that may refer to them go first. For the same reason each test
  // declares its provider before its FontFace or FontFamily, which are then destroyed before it.
  ~FhProvider() override {
    fallbacks.clear();
    caches.clear();
    FT_Done_FreeType(lib);
  }
  FT_Face open(const std::string& path) {
    FT_Face f = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &f) != 0) return nullptr;
    return f;
  }
  // Appends, so a face's index is its place in load order. The caches are cleared because a line
  // kept from before was shaped without the new face and would go on giving the old result.
  void add_fallback(const std::string& path) {
    fallbacks.push_back(std::make_unique<FontFace>(this, open(path), FontStyle::Normal, 400));
    caches.clear();
  }
  int count_fallback_faces() override { return int(fallbacks.size()); }
  // The index runs from 0 to count_fallback_faces() - 1 and is not checked here. Each call may
  // make the handle for a size not asked for before, since handles are kept per face and size.
  FaceHandle* fallback_face(int index, int size) override {
    ++fallback_asks;
    return fallbacks[size_t(index)]->handle(size, false);
  }
  ShapeCaches& shape_caches() override { return caches; }

  FT_Library lib = nullptr;
  ShapeCaches caches;
  std::vector<std::unique_ptr<FontFace>> fallbacks;
  int fallback_asks = 0;
};

bool fh_have(const std::string& path) { return std::filesystem::exists(path); }
// GTEST_SKIP returns from the function it stands in, so this has to be used directly in a test's
// body; inside a helper it would leave the helper only and the test would run on.
#define FH_NEEDS(path) \
  if (!fh_have(path)) GTEST_SKIP() << path << " is not installed (tools/deps.sh installs it)"

// The advances HarfBuzz gives for the text in the face at `size`, in pixels.
float fh_sum_advances(FT_Face face, const std::string& text, int size) {
  // A cache of its own, so that the expected width owes nothing to lines the handle under test has
  // kept. The whole text is shaped in one go, as pair adjustments would be lost by adding up
  // single letters.
  ShapeCaches caches;
  Faces faces(FaceRef{face}, 0, nullptr);
  float sum = 0;
  for (const LineGlyph& g : shape_line(text, faces, size, ShapingContext{}, caches)) sum += g.x_adv;
  return sum;
}

TEST(FaceHandle, WidthIsShapedAdvancesPlusSpacingAfterEveryGlyphRoundedOnce) {
  FH_NEEDS(kFhLatin);
  FhProvider p;
  FontFace face(&p, p.open(kFhLatin), FontStyle::Normal, 400);
  FaceHandle* h = face.handle(20, true);
  ASSERT_NE(h, nullptr);
  ShapingContext ctx;
  ctx.letter_spacing = 2;
  float advances = fh_sum_advances(face.face(), "AVx", 20);
  // Three glyphs with 2 px after each, the last included, make the 6. The fractional advances are
  // summed first and rounded at the end; rounding glyph by glyph could be off by a pixel or more.
  EXPECT_EQ(h->string_width("AVx", ctx), int(lroundf(advances + 6)));
  ctx.letter_spacing = -100;
  // Three times -100 outweighs the advances of three letters at 20 px, and the negative sum is
  // given as 0.
  EXPECT_EQ(h->string_width("AVx", ctx), 0);
}

TEST(FaceHandle, NewGlyphsMarkDirtyAndRaiseTheVersionOnce) {
  FH_NEEDS(kFhLatin);
  FhProvider p;
  FontFace face(&p, p.open(kFhLatin), FontStyle::Normal, 400);
  FaceHandle* h = face.handle(18, true);
  ASSERT_NE(h, nullptr);
  // The printable ASCII letters came with the handle: nothing to add.
  h->string_width("Hello", ShapingContext{});
  EXPECT_FALSE(h->layers_dirty());
  EXPECT_FALSE(h->update_layers_on_dirty());
  EXPECT_EQ(h->version(), 0);
  size_t before = h->glyphs().size();
  h->string_width("\xC3\xA9\xC3\xB1", ShapingContext{});  // é ñ
  EXPECT_TRUE(h->layers_dirty());
  // Measuring only adds the glyphs and sets the dirty mark. The version waits for
  // update_layers_on_dirty(), which is why two new letters raise it from 0 to 1 and not to 2.
  EXPECT_EQ(h->version(), 0);
  EXPECT_GT(h->glyphs().size(), before);
  EXPECT_TRUE(h->update_layers_on_dirty());
  EXPECT_EQ(h->version(), 1);
  // The update cleared the mark, so a second one has nothing to do and leaves the version alone.
  EXPECT_FALSE(h->update_layers_on_dirty());
  h->string_width("\xC3\xA9\xC3\xB1", ShapingContext{});
  EXPECT_FALSE(h->layers_dirty());
  EXPECT_EQ(h->version(), 1);
}

TEST(FaceHandle, EmojiThroughShapingIsBorrowedFromTheFallbackFaceOnce) {
  FH_NEEDS(kFhLatin);
  FH_NEEDS(kFhEmoji);
  FhProvider p;
  p.add_fallback(kFhEmoji);
  FontFace face(&p, p.open(kFhLatin), FontStyle::Normal, 400);
  FaceHandle* h = face.handle(20, true);
  ASSERT_NE(h, nullptr);
  h->string_width("a\xF0\x9F\x98\x80", ShapingContext{});  // a 😀
  // The 'a' comes from the face itself, so the emoji alone is entered in the cluster maps.
  ASSERT_EQ(h->fallback_cluster_lookup().size(), 1u);
  ASSERT_EQ(h->fallback_cluster_glyphs().size(), 1u);
  // These are references into the handle's own map, good only while that entry stays. The later
  // string_width() call measures the same emoji and so adds nothing.
  const auto& [key, list] = *h->fallback_cluster_glyphs().begin();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(key, cluster_glyph_key(1, list[0].glyph_index));
  // A borrowed cluster glyph has no single code point to go by, so its character is a made-up one
  // counted from kClusterCharacterBase. The same value is needed again to build the lookup id
  // below.
  EXPECT_EQ(list[0].character, kClusterCharacterBase + 1);
  EXPECT_EQ(list[0].glyph.format, ColorFormat::RGBA8);
  // Asked for with the same size and flag as fallback_face() uses, to reach the very handle the
  // glyph was borrowed from.
  FaceHandle* lender = p.fallbacks[0]->handle(20, false);
  ASSERT_NE(lender, nullptr);
  // The pixels stay the lender's: a view, not a copy.
  EXPECT_EQ(list[0].glyph.pixels, &lender->glyphs().at(list[0].glyph_index).bitmap.pixels);
  const BorrowedGlyph* looked =
      h->fallback_cluster_lookup().at(cluster_glyph_lookup_id(list[0].glyph_index, kClusterCharacterBase + 1));
  EXPECT_EQ(looked, &list[0].glyph);
  // A borrowed glyph needs room in this handle's layers too, so it marks them dirty just as a
  // glyph of its own does.
  EXPECT_TRUE(h->update_layers_on_dirty());
  h->string_width("\xF0\x9F\x98\x80", ShapingContext{});
  EXPECT_FALSE(h->layers_dirty());
}

TEST(FaceHandle, GlyphZeroIsBorrowedByCodePointOrDrawnAsTheReplacement) {
  FH_NEEDS(kFhLatin);
  FH_NEEDS(kFhEmoji);
  FhProvider p;
  p.add_fallback(kFhEmoji);
  FontFace face(&p, p.open(kFhLatin), FontStyle::Normal, 400);
  FaceHandle* h = face.handle(20, true);
  ASSERT_NE(h, nullptr);
  // A variable and not a literal, because get_or_append_glyph() takes the character by reference
  // and may change it to U+FFFD when the replacement is drawn instead.
  char32_t c = 0x1F600;
  // Index 0 is the font's missing glyph and says nothing about which character was meant, so the
  // search through the fallback faces goes by the code point.
  const Glyph* g = h->get_or_append_glyph(0, c, true);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->format, ColorFormat::RGBA8);
  EXPECT_EQ(h->fallback_glyphs().count(0x1F600), 1u);
  // No face has it: the replacement when it is stored under glyph 0 (a face without its
  // own U+FFFD), else nothing; the face's own U+FFFD glyph is shaped by its index instead.
  c = 0x10FFFD;
  g = h->get_or_append_glyph(0, c, true);
  if (h->glyphs().count(0) != 0) {
    EXPECT_EQ(c, char32_t(0xFFFD));
    EXPECT_EQ(g, &h->glyphs().at(0).bitmap);
  } else {
    EXPECT_EQ(g, nullptr);
    EXPECT_EQ(c, char32_t(0x10FFFD));
  }
}

// A screen shapes the same labels every frame: a line shaped again is the one kept, until
// a fallback face comes, which may draw what the chain lacked.
TEST(FaceHandle, ALineShapedAgainIsTheKeptOneUntilAFallbackComes) {
  FH_NEEDS(kFhLatin);
  FH_NEEDS(kFhEmoji);
  const std::string text = "ok \xF0\x9F\x98\x80";  // ok 😀
  // The width from a provider and face made afresh, where no line can have been kept. It is the
  // measure for what the long-lived handle below gives from its cache or after a new fallback.
  const auto width_with = [&](bool emoji, int spacing) {
    FhProvider fresh;
    if (emoji) fresh.add_fallback(kFhEmoji);
    FontFace face(&fresh, fresh.open(kFhLatin), FontStyle::Normal, 400);
    ShapingContext ctx;
    ctx.letter_spacing = float(spacing);
    return face.handle(20, true)->string_width(text, ctx);
  };
  FhProvider p;
  FontFace face(&p, p.open(kFhLatin), FontStyle::Normal, 400);
  FaceHandle* h = face.handle(20, true);
  ASSERT_NE(h, nullptr);
  const int plain = h->string_width(text, ShapingContext{});
  EXPECT_EQ(p.caches.kept_line_count(), 1u);
  // The same text and context find the kept line: the width is equal and the count stays at 1.
  EXPECT_EQ(h->string_width(text, ShapingContext{}), plain);
  EXPECT_EQ(p.caches.kept_line_count(), 1u);
  // Another context is another line.
  ShapingContext spaced;
  spaced.letter_spacing = 3;
  EXPECT_EQ(h->string_width(text, spaced), width_with(false, 3));
  EXPECT_EQ(p.caches.kept_line_count(), 2u);
  p.add_fallback(kFhEmoji);
  // Emptied by FhProvider::add_fallback(). Without that the next call would return the width
  // measured before the emoji face came.
  EXPECT_EQ(p.caches.kept_line_count(), 0u);
  const int with_emoji = h->string_width(text, ShapingContext{});
  EXPECT_EQ(with_emoji, width_with(true, 0));
  EXPECT_NE(with_emoji, plain);
  EXPECT_EQ(plain, width_with(false, 0));
  // The kept lines are bounded.
  for (size_t i = 0; i <= ShapeCaches::kKeptLines; ++i) h->string_width("n" + std::to_string(i), ShapingContext{});
  // The loop shaped kKeptLines + 1 different texts, one more than may be kept. Only the bound is
  // checked, not which lines were dropped.
  EXPECT_LE(p.caches.kept_line_count(), ShapeCaches::kKeptLines);
}

// The nearest weight wins. For 400 and 700, asking 600 gives distances 200 and 100, so 700 is
// chosen; asking 550 gives 150 twice, and the face added first is kept.
TEST(FontFamily, WeightChoiceTable) {
  FH_NEEDS(kFhLatin);
  struct Case {
    std::vector<uint16_t> weights;
    uint16_t asked;
    int chosen;  // index of the face, -1 none
  };
  const Case cases[] = {
      {{400, 700}, 600, 1},
      {{400, 700}, 550, 0},  // equal distances: the first
      {{650, 700}, 700, 1},  // exact: at once
      {{400}, 100, 0},
  };
  for (const Case& c : cases) {
    FhProvider p;
    FontFamily family("Noto Sans");
    std::vector<FontFace*> faces;
    // The faces all come from one file and differ only in the weight they are registered under, so
    // the choice rests on that number and not on the font's own data.
    for (uint16_t w : c.weights) faces.push_back(family.add_face(&p, p.open(kFhLatin), FontStyle::Normal, w, nullptr));
    FaceHandle* h = family.face_handle(FontStyle::Normal, c.asked, 16);
    ASSERT_NE(h, nullptr);
    // Comparing pointers works because a face returns the same handle each time it is asked for
    // the same size.
    EXPECT_EQ(h, faces[size_t(c.chosen)]->handle(16, true)) << "asked " << c.asked;
    // Style is not approximated as weight is: a family with upright faces only has nothing for
    // italic.
    EXPECT_EQ(family.face_handle(FontStyle::Italic, c.asked, 16), nullptr);
  }
}

TEST(FontFamily, HandlesPerSizeFailedSizesAndRelease) {
  FH_NEEDS(kFhLatin);
  FH_NEEDS(kFhEmoji);
  FhProvider p;
  FontFamily family("Noto Sans");
  FontFace* face = family.add_face(&p, p.open(kFhLatin), FontStyle::Normal, 400, nullptr);
  FaceHandle* first = face->handle(16, true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(face->handle(16, true), first);
  first->string_width("\xC3\xA9", ShapingContext{});
  first->update_layers_on_dirty();
  // Raised to 1 on purpose, so that a handle made anew after the release can be told by its
  // version of 0. Comparing addresses would prove little, as new memory may land in the old place.
  EXPECT_EQ(first->version(), 1);
  family.release_font_resources();
  FaceHandle* again = face->handle(16, true);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->version(), 0);
  // A face that failed at a size gives null from then on.
  FontFace none(&p, nullptr, FontStyle::Normal, 400);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(none.handle(16, true), nullptr);
  EXPECT_NE(
      ::testing::internal::GetCapturedStdout().find("Font face has been released, unable to generate new handle."),
      std::string::npos);
}

}  // namespace vask_face_handle_test

namespace vask_face_handle_test {

// The glyph index fills the upper 32 bits and the character the lower. Code points end at
// 0x10FFFF, so bit 31 is free to mark a cluster: 0x41 becomes 0x80000041, and reading the
// character back takes the mark off again.
TEST(GlyphLayer, GlyphIdsKeepIndexClusterBitAndCodePoint) {
  uint64_t id = font_glyph_id(5, 0x41, false);
  EXPECT_EQ(id >> 32, 5u);
  EXPECT_EQ(id & 0xFFFFFFFFu, 0x41u);
  uint64_t cl = font_glyph_id(5, 0x41, true);
  EXPECT_EQ(cl & 0xFFFFFFFFu, 0x80000041u);
  EXPECT_TRUE(font_glyph_id_is_cluster(cl));
  EXPECT_FALSE(font_glyph_id_is_cluster(id));
  EXPECT_EQ(font_glyph_index_from_id(cl), 5u);
  EXPECT_EQ(font_glyph_character_from_id(cl), char32_t(0x41));
}

TEST(GlyphLayer, LineQuadsDrawFromTexturesMadeForTheCurrentVersion) {
  FH_NEEDS(kFhLatin);
  FH_NEEDS(kFhEmoji);
  FhProvider p;
  p.add_fallback(kFhEmoji);
  FontFace face(&p, p.open(kFhLatin), FontStyle::Normal, 400);
  FaceHandle* h = face.handle(20, true);
  ASSERT_NE(h, nullptr);
  std::vector<TextMesh> meshes;
  Colour red{255, 0, 0, 200};
  int w = h->generate_string(meshes, "Hi", Vec2f{10, 30}, red, ShapingContext{});
  EXPECT_EQ(w, h->string_width("Hi", ShapingContext{}));
  EXPECT_EQ(h->version(), 0);  // nothing was added
  ASSERT_EQ(meshes.size(), 1u);
  ASSERT_EQ(meshes[0].quads.size(), 2u);
  const TextQuad& first = meshes[0].quads[0];
  EXPECT_EQ(first.colour.r, 255);
  EXPECT_EQ(first.colour.a, 200);
  // The quad starts on a whole pixel, though the pen may stand between two.
  EXPECT_EQ(first.position.x, std::floor(first.position.x));
  EXPECT_LT(first.position.y, 30.0f);  // 'H' stands on the baseline
  EXPECT_LT(first.position.x, meshes[0].quads[1].position.x);
  LayerTexture t0 = meshes[0].texture;
  std::vector<uint8_t> pixels;
  Vec2i dims;
  // The texture is asked for by the index and version its mesh carried, the way a renderer would
  // fetch it later.
  ASSERT_TRUE(h->generate_layer_texture(pixels, dims, t0.index, t0.version));
  EXPECT_EQ(pixels.size(), size_t(dims.x) * size_t(dims.y) * 4);
  // The 'H' quad's texels hold its coverage as premultiplied white.
  int u = int(first.uv0.x * float(dims.x)), v = int(first.uv0.y * float(dims.y));
  bool inked = false;
  for (int y = v; y < v + int(first.size.y); ++y)
    for (int x = u; x < u + int(first.size.x); ++x) {
      const uint8_t* px = &pixels[(size_t(y) * size_t(dims.x) + size_t(x)) * 4];
      inked |= px[3] > 0;
      EXPECT_TRUE(px[0] == px[3] && px[1] == px[3] && px[2] == px[3]);
    }
  EXPECT_TRUE(inked);

  // An emoji adds a glyph: one regeneration, version 1, the old texture's callback is stale.
  w = h->generate_string(meshes, "H\xF0\x9F\x98\x80", Vec2f{0, 30}, red, ShapingContext{});
  // The test never calls update_layers_on_dirty(): generate_string() does the regeneration itself
  // before it hands out quads.
  EXPECT_EQ(h->version(), 1);
  EXPECT_FALSE(h->generate_layer_texture(pixels, dims, t0.index, t0.version));
  size_t quads = 0;
  bool emoji_white = false;
  for (const TextMesh& m : meshes) {
    quads += m.quads.size();
    // A colour glyph is drawn with white and the text's alpha, so red text does not tint it while
    // it still fades with the line. The 'H' keeps the red.
    for (const TextQuad& q : m.quads)
      emoji_white |= q.colour.r == 255 && q.colour.g == 255 && q.colour.b == 255 && q.colour.a == 200;
    EXPECT_EQ(m.texture.version, 1);
  }
  // The vector still held the two quads of "Hi"; a total of 2 shows they were replaced, not added
  // to.
  EXPECT_EQ(quads, 2u);
  EXPECT_TRUE(emoji_white);
  // The version is the current one, so these two are refused for their index alone: one below the
  // range and one just past its end.
  EXPECT_FALSE(h->generate_layer_texture(pixels, dims, -1, 1));
  EXPECT_FALSE(h->generate_layer_texture(pixels, dims, h->base_layer().texture_count(), 1));
}

TEST(GlyphLayer, SpacesGetABoxWithoutTakingRoom) {
  FH_NEEDS(kFhLatin);
  FhProvider p;
  FontFace face(&p, p.open(kFhLatin), FontStyle::Normal, 400);
  FaceHandle* h = face.handle(16, true);
  ASSERT_NE(h, nullptr);
  uint32_t space = glyph_index(face.face(), ' ');
  // No text has been measured or drawn yet, so the box was made along with the handle.
  auto it = h->base_layer().boxes().find(font_glyph_id(space, ' ', false));
  ASSERT_NE(it, h->base_layer().boxes().end());
  EXPECT_EQ(it->second.dimensions.x, 0.0f);
  EXPECT_GE(it->second.texture_index, 0);
}

}  // namespace vask_face_handle_test
