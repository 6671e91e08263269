/*
 * Checks how viewports and scissors given for a 640x480 console frame are mapped onto a render
 * target. The first two tests call the mapping functions directly with a policy and two sizes. The
 * others work on the global g_gxState, where setters store a logical and a render value and a
 * policy change waits for update().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/gx/gx.hpp"
#include "doredo/gx/viewport.hpp"
#include "pelorin/gx.h"

namespace doredo::gx {
namespace {

using ::testing::ElementsAre;

// The logical size the inputs refer to; 1280x960 is therefore a scale of 2.
constexpr FbSize kConsole{640, 480};

TEST(ViewportMapping, ViewportsUnderEveryPolicy) {
  struct Case {
    DoredoViewportPolicy policy;
    FbSize target;
    Viewport in;
    Viewport out;
  };
  // Edges are scaled and rounded, and the size is taken from the rounded edges, so neighbouring
  // viewports still meet. In the 1920x480 stretch x is scaled by 3 and y by 1. Depth passes
  // through, and a target with a zero side returns the input.
  const Case cases[] = {
      {DOREDO_VIEWPORT_FIT, {1280, 960}, {0, 0, 640, 480, 0, 1}, {0, 0, 1280, 960, 0, 1}},
      {DOREDO_VIEWPORT_STRETCH, {1280, 960}, {0, 0, 640, 480, 0.25f, 0.75f}, {0, 0, 1280, 960, 0.25f, 0.75f}},
      // left' = round(1.5625) = 2, right' = round(6.25) = 6.
      {DOREDO_VIEWPORT_FIT, {1000, 750}, {1, 1, 3, 3, 0, 1}, {2, 2, 4, 4, 0, 1}},
      {DOREDO_VIEWPORT_STRETCH, {1920, 480}, {10, 10, 100, 100, 0, 1}, {30, 10, 300, 100, 0, 1}},
      {DOREDO_VIEWPORT_NATIVE, {1280, 960}, {1, 1, 3, 3, 0, 1}, {1, 1, 3, 3, 0, 1}},
      {DOREDO_VIEWPORT_FIT, {0, 960}, {1, 1, 3, 3, 0, 1}, {1, 1, 3, 3, 0, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map_viewport(c.in, c.policy, kConsole, c.target), c.out) << c.target.width << "x" << c.target.height;
  }
  // A zero source size would be a divisor, so the input comes back here too.
  EXPECT_EQ(map_viewport({1, 1, 3, 3, 0, 1}, DOREDO_VIEWPORT_FIT, {0, 0}, {1280, 960}), (Viewport{1, 1, 3, 3, 0, 1}));
}

TEST(ViewportMapping, ScissorsStayInsideTheTarget) {
  struct Case {
    DoredoViewportPolicy policy;
    FbSize target;
    gfx::ClipRect in;
    gfx::ClipRect out;
  };
  // Edges are scaled first and then clamped: 600 to 700 becomes 1200 to 1400, cut at 1280 to a
  // width of 80. A rectangle wholly outside collapses onto the corner, and a negative width
  // becomes 0. Native skips the clamp and keeps negative origins.
  const Case cases[] = {
      {DOREDO_VIEWPORT_FIT, {1280, 960}, {600, 0, 100, 480}, {1200, 0, 80, 960}},
      {DOREDO_VIEWPORT_STRETCH, {1280, 960}, {-10, -10, 20, 20}, {0, 0, 20, 20}},
      {DOREDO_VIEWPORT_FIT, {1280, 960}, {700, 500, 10, 10}, {1280, 960, 0, 0}},
      {DOREDO_VIEWPORT_FIT, {1280, 960}, {100, 100, -50, 10}, {200, 200, 0, 20}},
      {DOREDO_VIEWPORT_NATIVE, {1280, 960}, {-10, -10, 20, 20}, {-10, -10, 20, 20}},
      {DOREDO_VIEWPORT_FIT, {1280, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map_scissor(c.in, c.policy, kConsole, c.target), c.out) << c.in.x << "," << c.in.y;
  }
}

// These tests share one global state, so both ends of a test flush a pending policy first;
// otherwise a later update() would overwrite the policy set here.
class ViewportState : public ::testing::Test {
 protected:
  void SetUp() override {
    update();  // forget any pending change
    g_gxState.viewportPolicy = DOREDO_VIEWPORT_FIT;
    g_gxState.logicalViewport = {0, 0, 640, 480, 0, 1};
    g_gxState.renderViewport = {0, 0, 640, 480, 0, 1};
    g_gxState.dirty = 0;
  }
  void TearDown() override {
    update();
    g_gxState.viewportPolicy = DOREDO_VIEWPORT_FIT;
  }
};

TEST_F(ViewportState, OnlyTheLastPendingPolicyIsApplied) {
  DoredoSetViewportPolicy(DOREDO_VIEWPORT_NATIVE);
  DoredoSetViewportPolicy(DOREDO_VIEWPORT_STRETCH);
  // The setter only records the request; the policy in use stays until update().
  EXPECT_EQ(g_gxState.viewportPolicy, DOREDO_VIEWPORT_FIT);
  update();
  EXPECT_EQ(g_gxState.viewportPolicy, DOREDO_VIEWPORT_STRETCH);
  // Written past the setter, so an update() that applied the old request again would show.
  g_gxState.viewportPolicy = DOREDO_VIEWPORT_NATIVE;
  update();  // nothing pending: unchanged
  EXPECT_EQ(g_gxState.viewportPolicy, DOREDO_VIEWPORT_NATIVE);
}

TEST_F(ViewportState, NativeStoresLogicalValuesAsRenderValues) {
  g_gxState.viewportPolicy = DOREDO_VIEWPORT_NATIVE;
  set_logical_viewport({5, 6, 7, 8, 0, 1});
  EXPECT_EQ(g_gxState.renderViewport, (Viewport{5, 6, 7, 8, 0, 1}));
  set_logical_scissor({1, 2, 3, 4});
  EXPECT_EQ(g_gxState.logicalScissor, (gfx::ClipRect{1, 2, 3, 4}));
  EXPECT_EQ(g_gxState.renderScissor, (gfx::ClipRect{1, 2, 3, 4}));
  // Render setters leave the logical value alone, so the two can differ until the next logical
  // set.
  set_render_scissor({9, 9, 9, 9});
  EXPECT_EQ(g_gxState.logicalScissor, (gfx::ClipRect{1, 2, 3, 4}));
  EXPECT_EQ(g_gxState.renderScissor, (gfx::ClipRect{9, 9, 9, 9}));
  set_render_viewport({1, 1, 1, 1, 0, 1});
  EXPECT_EQ(g_gxState.logicalViewport, (Viewport{5, 6, 7, 8, 0, 1}));
}

TEST_F(ViewportState, UniformIsDirtiedBySizesAndLeftButNotByTop) {
  set_logical_viewport({0, 10, 640, 480, 0, 1});
  // Moving the top from 0 to 10, and below changing the near depth, is stored without marking the
  // uniform. Moving left from 0 to 1 does mark it.
  EXPECT_EQ(g_gxState.dirty & DirtyUniform, 0);
  EXPECT_EQ(g_gxState.renderViewport.top, 10.0f);
  set_logical_viewport({0, 10, 640, 480, 0.5f, 1});
  EXPECT_EQ(g_gxState.dirty & DirtyUniform, 0);
  set_logical_viewport({1, 10, 640, 480, 0, 1});
  EXPECT_NE(g_gxState.dirty & DirtyUniform, 0);
  // Cleared because the bit stays set, which would hide whether the scissor call marks anything.
  g_gxState.dirty = 0;
  set_logical_scissor({0, 0, 10, 10});
  EXPECT_EQ(g_gxState.dirty, 0);
}

}  // namespace
}  // namespace doredo::gx
