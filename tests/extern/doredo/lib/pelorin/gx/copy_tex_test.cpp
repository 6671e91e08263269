/*
 * Checks how a texture copy turns GX state into a resolve of the rendered frame. plan_copy is
 * tested alone for size, rectangle and clears; copy_tex is then run against a recording backend,
 * which shows what is passed on and what the copy cache remembers. The last test sends the game's
 * own calls through the stream to the same backend. Tests share the global g_gxState, the copy
 * cache and the installed backend, so each of these has to be reset or put back around a test.
 */
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/gx/command_processor.hpp"
#include "doredo/gx/copy_tex.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/texture.hpp"
#include "pelorin/gx.h"
#include "tex_fixture.hpp"

namespace copy_tex_test {
namespace {

using doredo::gfx::ClipRect;
using doredo::gx::CopyTextureKey;
using doredo::gx::CopyTextureRef;
using doredo::gx::FbSize;
using doredo::gx::g_gxState;
using doredo::gx::GXState;
using doredo::gx::detail::copy_log_wanted;
using doredo::gx::detail::plan_copy;

// The address is what counts: it is the key under which g_gxState.copyTextures records a copy. The
// tests never look at the bytes.
alignas(32) uint8_t sDest[64];

// The arguments of one resolve call. The texture is reduced to whether there was one, which is
// what tells a real copy from a clear without a destination.
struct Resolve {
  bool hasTexture;
  ClipRect rect;
  bool clearColor, clearAlpha, clearDepth;
  doredo::gx::Vec4 clearColorValue;
  float clearDepthValue;
  GXTexFmt resolveFormat;
  GXPixelFmt sourceFormat;
};

// Notes what reaches the frame core, with the key the copy cache recorded for the
// destination just before.
class RecordingCopyBackend : public doredo::gx::CopyBackend {
 public:
  void resolve_pass_into(const doredo::gfx::TextureHandle& texture, const ClipRect& rect, bool clearColor,
                         bool clearAlpha, bool clearDepth, const doredo::gx::Vec4& clearColorValue,
                         float clearDepthValue, GXTexFmt resolveFormat, GXPixelFmt sourceFormat) override {
    // The lookup is by sDest and at() needs an existing entry, so this backend works only for
    // copies to sDest that were recorded before the resolve. Taking the key here keeps one per
    // call, even when a later copy goes to the same address.
    keys.push_back(g_gxState.copyTextures.at(sDest).key);
    resolves.push_back({texture != nullptr, rect, clearColor, clearAlpha, clearDepth, clearColorValue, clearDepthValue,
                        resolveFormat, sourceFormat});
  }

  std::vector<CopyTextureKey> keys;
  std::vector<Resolve> resolves;
};

// Starts each test from a default GXState and an empty copy cache, with the recording backend
// installed.
class CopyTex : public ::testing::Test {
 protected:
  void SetUp() override {
    // The threadsafe style runs the test binary anew for the child process of a death test,
    // instead of continuing from a fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    g_gxState = GXState{};
    doredo::gx::texture::shutdown();
    mPrevious = doredo::gx::set_copy_backend(&backend);
  }
  void TearDown() override {
    // The backend is a member of the fixture and dies with it, so the global pointer must go back
    // to the earlier backend first.
    doredo::gx::set_copy_backend(mPrevious);
    doredo::gx::texture::shutdown();
    g_gxState = GXState{};
  }

  // A 320 x 240 copy of the top-left quarter of the console's frame buffer.
  static void quarter_copy(GXState& g) {
    // Sets the source, size and format only. Viewport policy, pixel format and clear values stay
    // as the caller has them, and a test that wants another rectangle or size must change it after
    // this call.
    g.texCopySrc = {0, 0, 320, 240};
    g.texCopyDstWidth = 320;
    g.texCopyDstHeight = 240;
    g.texCopyFmt = GX_TF_RGBA8;
  }

  RecordingCopyBackend backend;

 private:
  doredo::gx::CopyBackend* mPrevious = nullptr;
};

// The destination size is scaled by target / logical on each axis: stretched, 320 * 1920 / 640 =
// 960 while 240 stays. At half size 3 and 5 become 1.5 and 2.5, which round to 2 and 3; at a
// quarter, 1 would round to 0 and is raised to 1. One target side of 0 is enough to turn scaling
// off for both.
TEST_F(CopyTex, TheCopyTextureHasTheRenderResolution) {
  struct Case {
    const char* what;
    DoredoViewportPolicy policy;
    FbSize logical, target;
    uint32_t dstWidth, dstHeight;
    uint32_t width, height;
  };
  const Case cases[] = {
      {"twice the logical size", DOREDO_VIEWPORT_FIT, {640, 480}, {1280, 960}, 320, 240, 640, 480},
      {"stretched", DOREDO_VIEWPORT_STRETCH, {640, 480}, {1920, 480}, 320, 240, 960, 240},
      {"native keeps the console's size", DOREDO_VIEWPORT_NATIVE, {640, 480}, {1280, 960}, 320, 240, 320, 240},
      {"an unknown target size keeps it too", DOREDO_VIEWPORT_FIT, {640, 480}, {0, 960}, 320, 240, 320, 240},
      {"halves round away from zero", DOREDO_VIEWPORT_FIT, {640, 480}, {320, 240}, 3, 5, 2, 3},
      {"never smaller than one texel", DOREDO_VIEWPORT_FIT, {640, 480}, {160, 120}, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GXState g;
    quarter_copy(g);
    g.viewportPolicy = c.policy;
    g.texCopyDstWidth = c.dstWidth;
    g.texCopyDstHeight = c.dstHeight;
    const auto plan = plan_copy(g, false, c.logical, c.target);
    EXPECT_EQ(plan.width, c.width);
    EXPECT_EQ(plan.height, c.height);
    // The rectangle follows from the source alone. In the 3 x 5 and 1 x 1 cases the source is
    // still 320 x 240, so a small destination must not shrink the area that is read.
    EXPECT_EQ(plan.rect, doredo::gx::map_scissor(g.texCopySrc, c.policy, c.logical, c.target));
  }
}

// A channel is cleared only if the copy asks for it and its update flag is on; alpha also needs a
// pixel format that stores it. That is why GX_PF_RGB8_Z24 gives no alpha clear although
// alphaUpdate is set.
TEST_F(CopyTex, ClearsFollowTheChannelsTheGameWrites) {
  struct Case {
    const char* what;
    bool clear;
    bool colorUpdate, alphaUpdate, depthUpdate;
    uint32_t pixelFmt;
    bool clearColor, clearAlpha, clearDepth;
  };
  const Case cases[] = {
      {"no clear", false, true, true, true, GX_PF_RGBA6_Z24, false, false, false},
      {"a frame buffer without alpha", true, true, true, true, GX_PF_RGB8_Z24, true, false, true},
      {"a frame buffer with alpha", true, true, true, true, GX_PF_RGBA6_Z24, true, true, true},
      {"only what is written", true, false, true, false, GX_PF_RGBA6_Z24, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GXState g;
    quarter_copy(g);
    g.colorUpdate = c.colorUpdate;
    g.alphaUpdate = c.alphaUpdate;
    g.depthUpdate = c.depthUpdate;
    g.pixelFmt = c.pixelFmt;
    const auto plan = plan_copy(g, c.clear, {640, 480}, {640, 480});
    EXPECT_EQ(plan.clearColor, c.clearColor);
    EXPECT_EQ(plan.clearAlpha, c.clearAlpha);
    EXPECT_EQ(plan.clearDepth, c.clearDepth);
  }

  // Depth is reversed: the console's farthest depth clears to 0.
  GXState g;
  // The 24-bit range is turned around: 0xFFFFFF gives 0.0 and 0 gives 1.0.
  g.clearDepth = 0xFFFFFF;
  EXPECT_EQ(plan_copy(g, true, {640, 480}, {640, 480}).clearDepthValue, 0.0f);
  g.clearDepth = 0;
  EXPECT_EQ(plan_copy(g, true, {640, 480}, {640, 480}).clearDepthValue, 1.0f);
}

// Two copies to one address share a single record, whose revision counts up to 2, so a user of the
// texture can tell that its content changed. No update flags are set here: the three expected
// clears rely on a default GXState having color, alpha and depth writes on.
TEST_F(CopyTex, EachCopyRaisesTheRevisionAndKeepsTheConsoleSize) {
  g_gxState.viewportPolicy = DOREDO_VIEWPORT_NATIVE;
  quarter_copy(g_gxState);
  g_gxState.texCopySrc = {8, 16, 320, 240};
  g_gxState.pixelFmt = GX_PF_RGBA6_Z24;
  g_gxState.clearColor = {0.25f, 0.5f, 0.75f, 1.0f};
  g_gxState.clearDepth = 0;

  doredo::gx::copy_tex(sDest, GX_TRUE);
  doredo::gx::copy_tex(sDest, GX_FALSE);

  ASSERT_EQ(backend.keys.size(), 2u);
  EXPECT_EQ(backend.keys[0], (CopyTextureKey{sDest, 320, 240, GX_TF_RGBA8}));
  const CopyTextureRef& record = g_gxState.copyTextures.at(sDest);
  EXPECT_EQ(record.revision, 2u);
  EXPECT_EQ(record.width, 320u);
  EXPECT_EQ(record.height, 240u);
  EXPECT_EQ(record.pixelFormat, static_cast<uint32_t>(GX_PF_RGBA6_Z24));

  ASSERT_EQ(backend.resolves.size(), 2u);
  const Resolve& first = backend.resolves[0];
  EXPECT_EQ(first.rect, (ClipRect{8, 16, 320, 240}));
  EXPECT_TRUE(first.clearColor && first.clearAlpha && first.clearDepth);
  EXPECT_EQ(first.clearColorValue, (doredo::gx::Vec4{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(first.clearDepthValue, 1.0f);
  EXPECT_EQ(first.resolveFormat, GX_TF_RGBA8);
  EXPECT_EQ(first.sourceFormat, GX_PF_RGBA6_Z24);
  const Resolve& second = backend.resolves[1];
  // The clear flag belongs to a single copy and must not carry over from the first one.
  EXPECT_FALSE(second.clearColor || second.clearAlpha || second.clearDepth);
}

// With "1" the source must be at least 600 wide: 600 is logged and 599 is not. "all" drops the
// width limit, but only in lower case, so "ALL" with a width of 16 logs nothing.
TEST_F(CopyTex, CopyLogSelection) {
  struct Case {
    const char* env;
    int32_t srcWidth;
    bool wanted;
  };
  const Case cases[] = {
      {nullptr, 640, false}, {"1", 640, true}, {"1", 600, true},   {"1", 599, false},
      {"", 640, true},       {"all", 1, true}, {"ALL", 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.env != nullptr ? c.env : "(unset)") << " " << c.srcWidth);
    EXPECT_EQ(copy_log_wanted(c.env, c.srcWidth), c.wanted);
  }
}

// The copy runs in a child process, which keeps the environment variable away from the other
// tests; the line is matched against the child's stderr. The source is just 32 wide, so it takes
// "all" to have it logged. Under the native policy the mapped rectangle equals the source, and fmt
// 6 is GX_TF_RGBA8.
TEST_F(CopyTex, CopyLogLine) {
  const auto copy_with_log = [] {
    setenv("VASK_COPY_LOG", "all", 1);
    g_gxState.viewportPolicy = DOREDO_VIEWPORT_NATIVE;
    quarter_copy(g_gxState);
    g_gxState.texCopySrc = ClipRect{8, 16, 32, 24};
    doredo::gx::copy_tex(sDest, GX_TRUE);
    std::exit(0);
  };
  EXPECT_EXIT(copy_with_log(), ::testing::ExitedWithCode(0),
              "\\[copytex\\] dest 0x[0-9a-f]+ src 8,16 32x24 -> 8,16 32x24 dst 320x240 fmt 6 clear 1");
}

// The resolve must still be issued, since the clear it carries affects what is drawn next. The
// destination keeps a record with a null handle, and even a second copy leaves no entry in the
// cache.
TEST_F(CopyTex, ADestinationOfNoSizeMakesNoTextureButStillClears) {
  g_gxState.viewportPolicy = DOREDO_VIEWPORT_NATIVE;
  quarter_copy(g_gxState);
  g_gxState.texCopyDstWidth = 0;
  doredo::gx::copy_tex(sDest, GX_TRUE);
  doredo::gx::copy_tex(sDest, GX_TRUE);
  ASSERT_EQ(backend.resolves.size(), 2u);
  EXPECT_FALSE(backend.resolves[0].hasTexture);
  EXPECT_TRUE(backend.resolves[0].clearColor && backend.resolves[0].clearDepth);
  EXPECT_EQ(doredo::gx::texture::copy_cache_counts().entries, 0u);
  EXPECT_EQ(g_gxState.copyTextures.at(sDest).handle, nullptr);
}

// The whole way: the game-thread calls, the stream, the command processor's copy register.
using CopyTexStream = gxtex_test::GXTexTest;

TEST_F(CopyTexStream, AGameCopyReachesTheFrameCore) {
  // This fixture is not CopyTex and does not reset the copy state, so the test saves the global
  // state and starts from a default one itself.
  const GXState saved = g_gxState;
  g_gxState = GXState{};
  g_gxState.viewportPolicy = DOREDO_VIEWPORT_NATIVE;
  RecordingCopyBackend copies;
  doredo::gx::CopyBackend* previous = doredo::gx::set_copy_backend(&copies);
  // Takes out the handler installed before, so that the drained commands reach the command
  // processor and change g_gxState.
  doredo::gx::fifo::set_command_handler(nullptr);

  GXSetTexCopySrc(0, 0, 64, 32);
  GXSetTexCopyDst(32, 16, GX_TF_I8, GX_FALSE);
  GXSetCopyClear(GXColor{0, 0, 0, 0xFF}, 0xFFFFFF);
  GXCopyTex(sDest, GX_TRUE);
  // The GX calls only write to the stream. The copy has to be processed before the backend is
  // swapped back and its records are read.
  doredo::gx::fifo::drain();

  // Done before the first ASSERT, because a failing one returns from the test at once and would
  // leave the global pointer on the local backend.
  doredo::gx::set_copy_backend(previous);
  ASSERT_EQ(copies.resolves.size(), 1u);
  EXPECT_EQ(copies.keys[0], (CopyTextureKey{sDest, 32, 16, GX_TF_I8}));
  EXPECT_EQ(copies.resolves[0].rect, (ClipRect{0, 0, 64, 32}));
  EXPECT_EQ(copies.resolves[0].clearDepthValue, 0.0f);
  EXPECT_EQ(g_gxState.copyTextures.at(sDest).width, 32u);
  g_gxState = saved;
}

}  // namespace
}  // namespace copy_tex_test
