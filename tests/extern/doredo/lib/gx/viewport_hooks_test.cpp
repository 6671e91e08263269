// The viewport mapping's reach into the frame core and the video interface: the defaults
// while nothing is registered, and the registered render target and configured size.
#include <vector>

#include <gtest/gtest.h>

#include "doredo/gx/gx.hpp"
#include "doredo/gx/viewport.hpp"

namespace doredo::gx {
namespace {

// Drives the viewport and scissor mapping against a fake render target, so no graphics device
// takes part. The target's callbacks read the first two globals and append to the two lists. A
// test installs the hooks or a size source, calls the logical setters or the mapping function,
// then compares the recorded lists or g_gxState with the expected pixels. These globals outlive a
// test, so the fixture resets them before one starts and takes the hooks out after it.
bool g_offscreen = false;
FbSize g_target{1280, 960};
std::vector<Viewport> g_viewports;
std::vector<gfx::ClipRect> g_scissors;

// The callbacks capture nothing and look the globals up on every call, so a test can switch to
// off-screen or change the target size after registering.
const RenderTargetHooks kRecordingTarget{
    .is_offscreen = [] { return g_offscreen; },
    .render_target_size = [] { return g_target; },
    .set_viewport = [](const Viewport& viewport) { g_viewports.push_back(viewport); },
    .set_scissor = [](const gfx::ClipRect& rect) { g_scissors.push_back(rect); },
};

class ViewportHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    mSaved = g_gxState;
    g_gxState.viewportPolicy = DOREDO_VIEWPORT_FIT;
    g_offscreen = false;
    g_target = {1280, 960};
    g_viewports.clear();
    g_scissors.clear();
  }
  void TearDown() override {
    // A hook or size source left registered would replace the defaults that a later test expects.
    set_render_target_hooks({});
    set_configured_fb_size_source(nullptr);
    g_gxState = mSaved;
  }

 private:
  GXState mSaved;
};

TEST_F(ViewportHooks, UnsetTheTargetIsTheConsoleFrameBufferAndTheStateKeepsTheValues) {
  set_render_target_hooks({});
  set_configured_fb_size_source(nullptr);
  EXPECT_EQ(render_target_size(), (FbSize{640, 480}));
  EXPECT_EQ(configured_fb_size(), (FbSize{640, 480}));
  EXPECT_EQ(logical_fb_size(), (FbSize{640, 480}));
  set_logical_viewport({1.4f, 2, 100, 50, 0, 1});  // mapped 640 x 480 onto 640 x 480: rounded
  EXPECT_EQ(g_gxState.renderViewport, (Viewport{1, 2, 100, 50, 0, 1}));
  set_logical_scissor({10, 20, 30, 40});
  EXPECT_EQ(g_gxState.renderScissor, (gfx::ClipRect{10, 20, 30, 40}));
}

TEST_F(ViewportHooks, RegisteredTargetReceivesTheMappedViewportAndScissor) {
  set_render_target_hooks(kRecordingTarget);
  EXPECT_EQ(render_target_size(), (FbSize{1280, 960}));
  set_logical_viewport({0, 0, 640, 480, 0, 1});
  set_logical_scissor({10, 10, 20, 20});
  // Logical 640 x 480 on a 1280 x 960 target doubles both axes, so the scissor 10, 10, 20, 20
  // arrives as 20, 20, 40, 40.
  EXPECT_EQ(g_viewports, (std::vector<Viewport>{{0, 0, 1280, 960, 0, 1}}));
  EXPECT_EQ(g_scissors, (std::vector<gfx::ClipRect>{{20, 20, 40, 40}}));
  EXPECT_EQ(g_gxState.renderViewport, (Viewport{0, 0, 1280, 960, 0, 1}));
}

TEST_F(ViewportHooks, TheConfiguredSizeIsTheLogicalSizeUnlessATargetIsOffscreen) {
  set_render_target_hooks(kRecordingTarget);
  set_configured_fb_size_source([](uint32_t* width, uint32_t* height) {
    *width = 320;
    *height = 240;
  });
  EXPECT_EQ(configured_fb_size(), (FbSize{320, 240}));
  EXPECT_EQ(logical_fb_size(), (FbSize{320, 240}));
  // The logical size is now 320 x 240, so the factor to the target is 4 instead of 2.
  EXPECT_EQ(map_logical_viewport({0, 0, 320, 240, 0, 1}), (Viewport{0, 0, 1280, 960, 0, 1}));

  g_offscreen = true;  // an off-screen target is drawn in its own pixels
  g_target = {256, 256};
  // The size source still answers 320 x 240 here, but the off-screen target's own size takes
  // precedence and the mapping becomes one to one.
  EXPECT_EQ(logical_fb_size(), (FbSize{256, 256}));
  EXPECT_EQ(map_logical_viewport({0, 0, 256, 256, 0, 1}), (Viewport{0, 0, 256, 256, 0, 1}));
}

}  // namespace
}  // namespace doredo::gx
