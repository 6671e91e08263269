// The lens flare drawn into the recording layer: sprite brightness and glare by the sun's
// distance from the screen centre, the element placement along the axis, and the file
// checks that keep a bad flare file from being set up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "battle/battle.h"
#include "doredo/byte_order.hpp"
#include "flare_fakes.h"
#include "support/flare_file_writer.h"

namespace {

using flaretest::g;

using flarew::Element;
using flarew::flare_file;
using flarew::TextureEntry;

void put32(std::vector<u8>& b, size_t at, u32 v) { doredo::store_be32(&b[at], v); }
void put16(std::vector<u8>& b, size_t at, u16 v) { doredo::store_be16(&b[at], v); }

class Flare : public ::testing::Test {
 protected:
  void SetUp() override {
    flaretest::reset();
    flareCreateTask();
    flareSetEnable(1);
    const KXvec sun{0.0f, 100.0f, 500.0f};
    flareSetSunPos(&sun);
  }
  void TearDown() override { flareRelease(); }
  // The sun `d` pixels left of the centre.
  void sun_at(f32 d) { g.scene.screen = KXvec{320.0f - d, 240.0f, 0.5f}; }
  void draw() {
    g.quads.clear();
    g.task(1, nullptr);
  }
  std::vector<u8> file;
};

// Far 300, mid 200, near 50; glare scales 0.6 on screen and 0.3 off it.
std::vector<u8> standard_file() {
  return flare_file(300, 200, 50, 0.6f, 0.3f, {{1, 3, 0.0f, 1.0f}, {0, 5, 1.5f, 0.5f}}, {{3, 32, 16}, {5, 64, 64}});
}

TEST_F(Flare, TheTaskRunsEveryFrameAtPriority240) {
  EXPECT_EQ(g.tasks, 1u);
  EXPECT_EQ(g.taskPriority, 240);
  ASSERT_NE(g.task, nullptr);
}

TEST_F(Flare, BrightnessAndGlareFollowTheSunsDistanceFromTheCentre) {
  file = standard_file();
  flareInit(file.data(), u32(file.size()));
  struct Case {
    f32 distance;
    u8 sprite;
    bool glare;
    u8 glareByte;
  };
  const Case cases[] = {
      {250.0f, 127, false, 0},  // half bright, beyond mid
      {100.0f, 255, true, u8(s32((100.0f / 150.0f) * 0.6f * 255.0f))},  // (150 - 50) / 150 x scale
      {30.0f, 255, true, u8(s32(0.6f * 255.0f))},  // inside near: full scale
      {300.5f, 0, false, 0},  // beyond far: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    sun_at(c.distance);
    draw();
    if (c.distance > 300.0f) {
      EXPECT_TRUE(g.quads.empty());
      continue;
    }
    ASSERT_EQ(g.quads.size(), c.glare ? 3u : 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_TRUE(g.quads[i].textured);
      for (const auto& v : g.quads[i].vertices) EXPECT_EQ(v.r, c.sprite);
    }
    if (c.glare) {
      const auto& q = g.quads[2];
      EXPECT_FALSE(q.textured);
      EXPECT_TRUE(q.flag2Cleared);
      ASSERT_EQ(q.vertices.size(), 4u);
      EXPECT_EQ(q.vertices[3].x, 640.0f);
      EXPECT_EQ(q.vertices[3].y, 480.0f);
      EXPECT_EQ(q.vertices[0].r, c.glareByte);
    }
    EXPECT_FALSE(g.overlay);  // the overlay switch is given back
  }
}

TEST_F(Flare, ElementsSitOnTheSunOrAlongTheAxis) {
  file = standard_file();
  flareInit(file.data(), u32(file.size()));
  sun_at(150.0f);  // the sun at (170, 240)
  draw();
  ASSERT_GE(g.quads.size(), 2u);
  // Type 1 on the sun, texture 32 x 16 at scale 1: half size 16 x 8.
  const auto& sun = g.quads[0];
  ASSERT_EQ(sun.vertices.size(), 4u);
  EXPECT_EQ(sun.texture, 32u);
  EXPECT_FLOAT_EQ(sun.vertices[0].x, 170.0f - 16.0f);
  EXPECT_FLOAT_EQ(sun.vertices[0].y, 240.0f - 8.0f);
  EXPECT_FLOAT_EQ(sun.vertices[3].x, 170.0f + 16.0f);
  EXPECT_FLOAT_EQ(sun.vertices[3].y, 240.0f + 8.0f);
  const f32 st[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sun.vertices[i].s, st[i][0]);
    EXPECT_EQ(sun.vertices[i].t, st[i][1]);
  }
  // Position 1.5 lies half-way from the centre to the sun, on the far side of the centre
  // from it: (320, 240) + (1, 0) x 1.5/3 x 150; texture 64 x 64 at scale 0.5: half 16.
  const auto& axis = g.quads[1];
  EXPECT_EQ(axis.texture, 64u);
  EXPECT_NEAR(axis.vertices[0].x, 320.0f + 75.0f - 16.0f, 1e-3f);
  EXPECT_NEAR(axis.vertices[3].y, 240.0f + 16.0f, 1e-3f);
}

TEST_F(Flare, NothingIsDrawnWhenTheSunIsHiddenCentredOrBehind) {
  file = standard_file();
  flareInit(file.data(), u32(file.size()));
  struct Case {
    const char* name;
    f32 distance;
    u32 blocked;
    s32 projection;
    bool camera;
  };
  const Case cases[] = {
      {"at the centre", 0.0f, 0, 2, true},
      {"behind a wall", 100.0f, 1, 2, true},
      {"behind the camera", 100.0f, 0, 1, true},
      {"no camera", 100.0f, 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sun_at(c.distance);
    g.scene.sunBlocked = c.blocked;
    g.scene.projection = c.projection;
    g.scene.camera = c.camera;
    draw();
    EXPECT_TRUE(g.quads.empty());
  }
}

TEST_F(Flare, ASunInFrontButOffTheScreenOnlyLightsTheGlare) {
  file = standard_file();
  flareInit(file.data(), u32(file.size()));
  g.scene.screen = KXvec{320.0f, -40.0f, 0.5f};  // 280 above the centre, off the top edge
  draw();
  EXPECT_TRUE(g.quads.empty());  // beyond mid: no glare either
  g.scene.screen = KXvec{-20.0f, 240.0f, 0.5f};  // 340: beyond far
  draw();
  EXPECT_TRUE(g.quads.empty());
  // Make mid reach past the edge: far 400, mid 350, near 50; the sun 100 off the left edge.
  file = flare_file(400, 350, 50, 0.6f, 0.3f, {{1, 3, 0.0f, 1.0f}}, {{3, 32, 16}});
  flareInit(file.data(), u32(file.size()));
  g.scene.screen = KXvec{-10.0f, 240.0f, 0.5f};  // d = 330
  draw();
  ASSERT_EQ(g.quads.size(), 1u);
  EXPECT_FALSE(g.quads[0].textured);
  EXPECT_EQ(g.quads[0].blend, 2);
  EXPECT_EQ(g.quads[0].vertices[0].r, u8(s32((20.0f / 300.0f) * 0.3f * 255.0f)));
}

TEST_F(Flare, OffAndReleasedFlaresDrawNothing) {
  file = standard_file();
  flareInit(file.data(), u32(file.size()));
  sun_at(100.0f);
  flareSetEnable(0);
  draw();
  EXPECT_TRUE(g.quads.empty());
  flareSetEnable(1);
  draw();
  EXPECT_FALSE(g.quads.empty());
  flareRelease();
  draw();
  EXPECT_TRUE(g.quads.empty());
}

TEST_F(Flare, BadFilesAreRefusedBeforeAnySetUp) {
  struct Case {
    const char* name;
    std::vector<u8> bytes;
    const char* log;
  };
  std::vector<u8> wrongMagic = standard_file();
  wrongMagic[0] = 0;
  std::vector<u8> tooManyElements = standard_file();
  put16(tooManyElements, 6, 5000);
  std::vector<u8> textureOutside = standard_file();
  put32(textureOutside, 28 + 2 * 12 + 4, u32(textureOutside.size() - 64));
  std::vector<u8> levelOutside = standard_file();
  put32(levelOutside, doredo::load_be32(&levelOutside[28 + 2 * 12 + 4]) + 0x28, 0x100000);
  // The last texture's level begins inside the file, but its 1024 x 64 texels do not fit.
  std::vector<u8> texelsOutside = standard_file();
  put16(texelsOutside, doredo::load_be32(&texelsOutside[28 + 2 * 12 + 8 + 4]), 1024);
  // A palette format with no palette.
  std::vector<u8> noPalette = standard_file();
  put32(noPalette, doredo::load_be32(&noPalette[28 + 2 * 12 + 4]) + 8, 0);
  // A size of 0, which GX would read as 1024.
  std::vector<u8> noWidth = standard_file();
  put16(noWidth, doredo::load_be32(&noWidth[28 + 2 * 12 + 4]), 0);
  const std::vector<u8> whole = standard_file();
  const Case cases[] = {
      {"wrong magic", wrongMagic, "magic"},
      {"counts past the end", tooManyElements, "need"},
      {"texture header past the end", textureOutside, "does not fit"},
      {"texture level past the end", levelOutside, "does not fit"},
      {"texels past the end", texelsOutside, "does not fit the file: its levels run past the data"},
      {"palette format without a palette", noPalette, "does not fit the file: its palette runs past the data"},
      {"texture of width 0", noWidth, "does not fit the file: its size is not one GX draws"},
      {"shorter than the header", std::vector<u8>(whole.begin(), whole.begin() + 20), "shorter"},
  };
  sun_at(100.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.log.clear();
    std::vector<u8> bytes = c.bytes;
    flareInit(bytes.data(), u32(bytes.size()));
    draw();
    EXPECT_TRUE(g.quads.empty());
    ASSERT_FALSE(g.log.empty());
    EXPECT_NE(g.log.back().find(c.log), std::string::npos) << g.log.back();
  }
}

TEST_F(Flare, IdsPastTheTextureTableAreSkippedWithOneLogLine) {
  // Entry id 64 and an element naming texture 70 lie outside the table of 64.
  file = flare_file(300, 200, 50, 0.6f, 0.3f, {{1, 3, 0.0f, 1.0f}, {0, 70, 1.0f, 1.0f}, {0, 64, 1.0f, 1.0f}},
                    {{3, 32, 16}, {64, 8, 8}});
  flareInit(file.data(), u32(file.size()));
  sun_at(250.0f);
  draw();
  draw();
  ASSERT_EQ(g.quads.size(), 1u);  // only the texture-3 sprite
  EXPECT_EQ(g.quads[0].texture, 32u);
  size_t lines = 0;
  for (const auto& l : g.log) lines += l.find("outside the 64-entry") != std::string::npos;
  EXPECT_EQ(lines, 1u);
}

TEST_F(Flare, AGlareStrengthThatIsNotANumberGivesNoLight) {
  file = flare_file(300, 200, 50, std::nanf(""), 0.3f, {}, {});
  flareInit(file.data(), u32(file.size()));
  sun_at(100.0f);
  draw();
  ASSERT_EQ(g.quads.size(), 1u);
  EXPECT_EQ(g.quads[0].vertices[0].r, 0);
}

// Also after a room whose flare had its textures: those went with that room.
TEST_F(Flare, ATextureThatCannotBeMadeEndsTheSetUpAndItsSpritesAreLeftOut) {
  file = standard_file();
  flareInit(file.data(), u32(file.size()));
  sun_at(100.0f);
  draw();
  ASSERT_GT(g.quads.size(), 1u) << "the earlier room's sprites";
  std::vector<u8> next = standard_file();
  g.scene.failTextures = true;
  flareInit(next.data(), u32(next.size()));
  draw();
  ASSERT_EQ(g.quads.size(), 1u);  // the glare alone
  EXPECT_FALSE(g.quads[0].textured);
}

}  // namespace
