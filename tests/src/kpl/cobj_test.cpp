// Cameras: the perspective's derived edges, a roll that does not change leaves the matrix
// clean, a loaded description, the viewing matrix and its inverse, animation tracks, and
// what each render pass loads (viewport scaled to the frame buffer, half passes that skip),
// with the camera hook; a bad projection type and an unknown pass stop.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include "kpl/cobj.h"
#include "kpl/init.h"
#include "kpl/vi.h"
#include "kpl_scene_env.h"
#include "pelorin/gx.h"
#include "vask/bridge/hooks.h"

struct ViewportCall {
  f32 left, top, width, height;
};
struct ScissorCall {
  u32 left, top, width, height;
};
std::vector<ViewportCall> g_viewports;
std::vector<ScissorCall> g_scissors;
std::vector<u32> g_projections;

// The __wrap_ names take effect through the linker's wrap option, which sends calls for the plain
// GX name here. Nothing is forwarded to the real function, and the two depth arguments are
// dropped.
extern "C" void __wrap_GXSetViewport(f32 l, f32 t, f32 w, f32 h, f32, f32) { g_viewports.push_back({l, t, w, h}); }
extern "C" void __wrap_GXSetScissor(u32 l, u32 t, u32 w, u32 h) { g_scissors.push_back({l, t, w, h}); }
extern "C" void __wrap_GXSetProjection(const Mtx44, GXProjectionType type) { g_projections.push_back(u32(type)); }

namespace {

using kpltest::Archive;

// The defaults describe a hook that has not run: no camera, pass -1 and a count of 0. Assigning a
// fresh HookCall is therefore enough to reset it.
struct HookCall {
  const void* camera = nullptr;
  int pass = -1;
  f32 view_z = 0;
  Vec interest{};
  int count = 0;
};
HookCall g_hook;

// Copies the numbers out rather than keeping the view and interest pointers, so the checks do not
// depend on how long those stay valid. A null interest is recorded as zeros.
int record_hook(const void* camera, int pass, const float (*view)[4], const float* interest) {
  g_hook.camera = camera;
  g_hook.pass = pass;
  g_hook.view_z = view[2][3];
  g_hook.interest = interest != nullptr ? Vec{interest[0], interest[1], interest[2]} : Vec{};
  ++g_hook.count;
  return 0;
}

// Fills the render mode global directly, with every field not named here zero. Cameras read their
// screen size from it, so this must run before the camera is made current.
void set_frame_buffer(u16 width, u16 efb_height, u8 field_rendering) {
  GXRenderModeObj mode{};
  mode.fbWidth = width;
  mode.efbHeight = efb_height;
  mode.field_rendering = field_rendering;
  memcpy(lbl_80466BC0, &mode, sizeof mode);
}

class KplCamera : public testing::Test {
 protected:
  void SetUp() override {
    kpltest::init_library();
    kpltest::reset_archives();
    g_viewports.clear();
    g_scissors.clear();
    g_projections.clear();
    g_hook = HookCall{};
    set_frame_buffer(640, 480, 0);
    KPL_StartRender(KPL_RP_SCREEN);
  }
  // The hook is removed before the cameras are released so that it cannot run in a later test, and
  // the pass goes back to the screen for the same reason.
  void TearDown() override {
    VaskHook_CameraSet = nullptr;
    KPL_StartRender(KPL_RP_SCREEN);
    for (KPL_CObj* c : cameras_) KPL_ObjUnref(c);
  }
  // Builds a perspective camera whose numbers the tests rely on: near plane 1, field of view 60
  // degrees, aspect 4:3. Viewport and scissor take left, right, top, bottom. The camera is put in
  // cameras_, so a test must not release it itself.
  KPL_CObj* make(const Vec& eye, const Vec& at) {
    KPL_CObj* c = KPL_CObjAlloc();
    KPL_CObjSetEyePosition(c, &eye);
    KPL_CObjSetInterest(c, &at);
    KPL_CObjSetNear(c, 1.0f);
    KPL_CObjSetFar(c, 100.0f);
    KPL_CObjSetPerspective(c, 60.0f, 4.0f / 3.0f);
    KPL_CObjSetViewportfx4(c, 0, 640, 0, 480);
    KPL_CObjSetScissorx4(c, 0, 640, 0, 480);
    cameras_.push_back(c);
    return c;
  }
  // Holds one reference for each camera, given up in TearDown.
  std::vector<KPL_CObj*> cameras_;
};

// The top edge is near times the tangent of half the angle: 1 x tan 30° = 0.57735. The right edge
// is that times the aspect, about 0.7698. An orthographic camera returns the edges it was given
// instead.
TEST_F(KplCamera, PerspectiveEdgesComeFromTheFieldOfViewAndOrthoKeepsItsOwn) {
  KPL_CObj* c = make({0, 0, 10}, {0, 0, 0});
  EXPECT_NEAR(KPL_CObjGetTop(c), 0.57735f, 1e-5f);
  EXPECT_NEAR(KPL_CObjGetBottom(c), -0.57735f, 1e-5f);
  EXPECT_NEAR(KPL_CObjGetRight(c), 0.57735f * 4.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(KPL_CObjGetLeft(c), -0.57735f * 4.0f / 3.0f, 1e-5f);
  KPL_CObjSetOrtho(c, 5, -6, -7, 8);
  EXPECT_EQ(KPL_CObjGetTop(c), 5.0f);
  EXPECT_EQ(KPL_CObjGetBottom(c), -6.0f);
  EXPECT_EQ(KPL_CObjGetLeft(c), -7.0f);
  EXPECT_EQ(KPL_CObjGetRight(c), 8.0f);
  EXPECT_EQ(KPL_CObjGetFov(c), 0.0f);  // not a perspective any more
  // Setting a field of view does not turn an orthographic camera back into a perspective one.
  KPL_CObjSetFov(c, 45.0f);
  EXPECT_EQ(KPL_CObjGetProjectionType(c), PROJ_ORTHO);
  EXPECT_EQ(KPL_CObjGetProjectionType(nullptr), PROJ_PERSPECTIVE);
}

TEST_F(KplCamera, AnUnchangedRollLeavesTheMatrixClean) {
  KPL_CObj* c = make({0, 0, 10}, {0, 0, 0});
  KPL_CObjSetRoll(c, 0.5f);
  // Building the matrix clears the dirty bit that the first roll set; without this step the next
  // check could not tell whether the repeated roll had set it again.
  KPL_CObjSetupViewingMtx(c);
  EXPECT_EQ(c->flags & COBJ_MTX_DIRTY, 0u);
  KPL_CObjSetRoll(c, 0.5f);
  EXPECT_EQ(c->flags & COBJ_MTX_DIRTY, 0u);
  KPL_CObjSetRoll(c, 0.25f);
  EXPECT_NE(c->flags & COBJ_MTX_DIRTY, 0u);
}

TEST_F(KplCamera, ViewingMatrixItsInverseAndTheRolledUpVector) {
  KPL_CObj* c = make({0, 0, 10}, {0, 0, 0});
  KPL_CObjSetRoll(c, f32(M_PI / 2));
  Vec up{};
  ASSERT_TRUE(KPL_CObjGetUpVector(c, &up));
  // Looking down −z, a quarter roll turns the up vector from +y to −x.
  EXPECT_NEAR(up.x, -1.0f, 1e-5f);
  EXPECT_NEAR(up.y, 0.0f, 1e-5f);
  // Fetching the viewing matrix rebuilds it and clears its own dirty bit and the eye's changed
  // flag, but leaves the inverse marked dirty. The inverse is computed only when it is asked for.
  MtxPtr m = KPL_CObjGetViewingMtxPtr(c);
  EXPECT_NEAR(m[2][3], -10.0f, 1e-5f);  // the origin lies 10 in front of the eye
  EXPECT_EQ(c->flags & (COBJ_MTX_DIRTY | COBJ_INV_DIRTY), COBJ_INV_DIRTY);
  EXPECT_EQ(c->eyepos->flags & WOBJ_CHANGED, 0u);
  MtxPtr inv = KPL_CObjGetInvViewingMtxPtrDirect(c);
  ASSERT_NE(inv, nullptr);
  EXPECT_NEAR(inv[2][3], 10.0f, 1e-5f);  // the eye in world space
  EXPECT_EQ(c->flags & COBJ_INV_DIRTY, 0u);
  // With nothing changed in between, a second request gives the same stored matrix.
  EXPECT_EQ(KPL_CObjGetInvViewingMtxPtrDirect(c), inv);

  // Roll given back through an up vector in roll mode.
  KPL_CObjSetUpVector(c, &up);
  EXPECT_NEAR(c->u.roll, f32(M_PI / 2), 1e-4f);
}

// With the eye on the interest there is no direction to normalise, so both vector getters report
// failure and the distance is exactly 0.
TEST_F(KplCamera, EyeOnTheInterestHasNoEyeVector) {
  KPL_CObj* c = make({1, 2, 3}, {1, 2, 3});
  Vec e{};
  EXPECT_FALSE(KPL_CObjGetEyeVector(c, &e));
  Vec up{};
  EXPECT_FALSE(KPL_CObjGetUpVector(c, &up));
  EXPECT_EQ(KPL_CObjGetEyeDistance(c), 0.0f);
}

TEST_F(KplCamera, TracksMoveEyeInterestRollFieldOfViewAndPlanes) {
  KPL_CObj* c = make({0, 0, 10}, {0, 0, 0});
  struct Case {
    u32 track;
    f32 value;
  };
  // The numbers select what a track drives: 1 the eye's x, 6 the interest's y, 9 the roll, 10 the
  // field of view, 11 and 12 the near and far planes. Tracks 4 and 13 carry 99, which must not
  // turn up in any value read below.
  for (const Case& k : {Case{1, 4.0f}, Case{6, 3.0f}, Case{9, 0.125f}, Case{10, 50.0f}, Case{11, 2.0f},
                        Case{12, 300.0f}, Case{4, 99.0f}, Case{13, 99.0f}}) {
    KPL_ObjData v;
    v.fv = k.value;
    kplCObj.update(c, k.track, &v);
  }
  Vec eye{}, at{};
  KPL_CObjGetEyePosition(c, &eye);
  KPL_CObjGetInterest(c, &at);
  EXPECT_EQ(eye.x, 4.0f);
  EXPECT_EQ(at.x, 0.0f);
  EXPECT_EQ(at.y, 3.0f);  // track 6 is the interest's y
  EXPECT_EQ(c->u.roll, 0.125f);
  EXPECT_EQ(KPL_CObjGetFov(c), 50.0f);
  EXPECT_EQ(KPL_CObjGetNear(c), 2.0f);
  EXPECT_EQ(KPL_CObjGetFar(c), 300.0f);
}

TEST_F(KplCamera, LoadsAnOrthographicDescription) {
  Archive a;
  // A position record is 20 bytes with x at offset 4 and z at 12. The interest's record is left as
  // reserved.
  const uint32_t eye = a.reserve(20);
  a.f32(eye + 4, 1.0f);
  a.f32(eye + 12, 9.0f);
  const uint32_t at = a.reserve(20);
  const uint32_t d = a.reserve(64);
  // Offsets within the 64-byte description: projection type at 6, right and bottom of the viewport
  // at 10 and 14, of the scissor at 18 and 22, then the eye and interest pointers, roll at 32,
  // near and far at 40 and 44, and top, bottom, left and right from 48.
  a.u16(d + 6, PROJ_ORTHO);
  a.u16(d + 10, 320);
  a.u16(d + 14, 240);
  a.u16(d + 18, 320);
  a.u16(d + 22, 240);
  a.ptr(d + 24, eye);
  a.ptr(d + 28, at);
  a.f32(d + 32, 0.25f);
  a.f32(d + 40, 0.5f);
  a.f32(d + 44, 50.0f);
  a.f32(d + 48, 10.0f);
  a.f32(d + 52, -10.0f);
  a.f32(d + 56, -20.0f);
  a.f32(d + 60, 20.0f);
  uint8_t* data = kpltest::parse(a);
  ASSERT_NE(data, nullptr);
  KPL_CObj* c = KPL_CObjLoadDesc(reinterpret_cast<const KPL_CObjDesc*>(data + d));
  ASSERT_NE(c, nullptr);
  // Handed to the fixture so that TearDown releases the loaded camera too.
  cameras_.push_back(c);
  EXPECT_EQ(c->viewport.xmax, 320.0f);
  EXPECT_EQ(c->viewport.ymax, 240.0f);
  EXPECT_EQ(c->scissor.right, 320);
  EXPECT_EQ(c->scissor.bottom, 240);
  EXPECT_EQ(c->u.roll, 0.25f);
  EXPECT_EQ(KPL_CObjGetNear(c), 0.5f);
  EXPECT_EQ(KPL_CObjGetFar(c), 50.0f);
  f32 t = 0, b = 0, l = 0, r = 0;
  KPL_CObjGetOrtho(c, &t, &b, &l, &r);
  EXPECT_EQ(t, 10.0f);
  EXPECT_EQ(b, -10.0f);
  EXPECT_EQ(l, -20.0f);
  EXPECT_EQ(r, 20.0f);
  Vec e{};
  KPL_CObjGetEyePosition(c, &e);
  EXPECT_EQ(e.x, 1.0f);
  EXPECT_EQ(e.z, 9.0f);
  EXPECT_EQ(KPL_CObjLoadDesc(nullptr), nullptr);
}

// What each pass loads for a camera with the viewport (0, 640, 0, 480) and the scissor
// (0, 640, 0, 480) on a frame buffer of 640 x 528.
TEST_F(KplCamera, EachRenderPassLoadsItsPartOfTheScreen) {
  // At 528 lines the passes give different results: the screen pass stretches the 480 lines by 528
  // / 480 = 1.1, while the offscreen and top half passes keep 480.
  set_frame_buffer(640, 528, 0);
  struct Case {
    s32 pass;
    BOOL result;
    ViewportCall viewport;
    ScissorCall scissor;
    u32 projection;
  };
  const Case cases[] = {
      {KPL_RP_SCREEN, TRUE, {0, 0, 640, 528}, {0, 0, 640, 528}, GX_PERSPECTIVE},
      {KPL_RP_OFFSCREEN, TRUE, {0, 0, 640, 480}, {0, 0, 640, 480}, GX_PERSPECTIVE},
      {KPL_RP_TOPHALF, TRUE, {0, 0, 640, 480}, {0, 0, 640, 480}, GX_PERSPECTIVE},
      // 520 lines above the lower half: the remaining 480 − 520 is nothing, so it is skipped.
      {KPL_RP_BOTTOMHALF, FALSE, {}, {}, 0},
  };
  VaskHook_CameraSet = record_hook;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pass);
    g_viewports.clear();
    g_scissors.clear();
    g_projections.clear();
    g_hook = HookCall{};
    // A new camera for each case, so no state carries over from the pass before. The interest's y
    // of 1 lets the hook check tell a passed interest from the zeros recorded for a null one.
    KPL_CObj* c = make({0, 0, 10}, {0, 1, 0});
    KPL_StartRender(k.pass);
    EXPECT_EQ(KPL_CObjSetCurrent(c), k.result);
    // A skipped camera still becomes the current one, even though it loads nothing and the hook is
    // not called.
    EXPECT_EQ(KPL_CObjGetCurrent(), c);
    if (!k.result) {
      EXPECT_TRUE(g_viewports.empty());
      EXPECT_EQ(g_hook.count, 0);
      continue;
    }
    ASSERT_EQ(g_viewports.size(), 1u);
    EXPECT_EQ(g_viewports[0].left, k.viewport.left);
    EXPECT_EQ(g_viewports[0].top, k.viewport.top);
    EXPECT_EQ(g_viewports[0].width, k.viewport.width);
    EXPECT_EQ(g_viewports[0].height, k.viewport.height);
    ASSERT_EQ(g_scissors.size(), 1u);
    EXPECT_EQ(g_scissors[0].width, k.scissor.width);
    EXPECT_EQ(g_scissors[0].height, k.scissor.height);
    ASSERT_EQ(g_projections.size(), 1u);
    EXPECT_EQ(g_projections[0], k.projection);
    EXPECT_EQ(g_hook.count, 1);
    EXPECT_EQ(g_hook.camera, c);
    EXPECT_EQ(g_hook.pass, k.pass);
    EXPECT_EQ(g_hook.interest.y, 1.0f);
    // The hook is given the view matrix already built for this camera, not one from before the
    // call.
    EXPECT_NEAR(g_hook.view_z, c->view_mtx[2][3], 1e-6f);
  }
}

TEST_F(KplCamera, HalfPassesSkipCamerasOutsideTheirHalf) {
  set_frame_buffer(640, 240, 0);
  KPL_CObj* c = make({0, 0, 10}, {0, 0, 0});
  KPL_CObjSetViewportfx4(c, 0, 640, 240, 480);  // wholly below the upper half
  KPL_StartRender(KPL_RP_TOPHALF);
  EXPECT_FALSE(KPL_CObjSetCurrent(c));
  EXPECT_TRUE(g_viewports.empty());
  KPL_StartRender(KPL_RP_BOTTOMHALF);
  KPL_CObjSetViewportfx4(c, 0, 640, 0, 480);
  EXPECT_TRUE(KPL_CObjSetCurrent(c));
  ASSERT_EQ(g_viewports.size(), 1u);
  // The lower half begins at line 232 (240 − 8): lines 232..480 of the view, moved up.
  EXPECT_EQ(g_viewports[0].top, 0.0f);
  EXPECT_EQ(g_viewports[0].height, 248.0f);
  ASSERT_EQ(g_scissors.size(), 1u);
  EXPECT_EQ(g_scissors[0].top, 0u);
  EXPECT_EQ(g_scissors[0].height, 248u);
}

TEST_F(KplCamera, AReleasedCameraStopsBeingCurrent) {
  // Allocated directly instead of through make, because the test drops the only reference itself
  // and TearDown would release it a second time.
  KPL_CObj* c = KPL_CObjAlloc();
  ASSERT_TRUE(KPL_CObjSetCurrent(c));
  EXPECT_EQ(KPL_CObjGetCurrent(), c);
  KPL_ObjUnref(c);
  EXPECT_EQ(KPL_CObjGetCurrent(), nullptr);
}

// GoogleTest runs suites whose names end in DeathTest before the others, which is why these tests
// have their own class.
class KplCameraDeathTest : public KplCamera {};

TEST_F(KplCameraDeathTest, AnUnknownProjectionTypeStops) {
  Archive a;
  const uint32_t d = a.reserve(64);
  a.u16(d + 6, 4);
  uint8_t* data = kpltest::parse(a);
  ASSERT_NE(data, nullptr);
  // EXPECT_DEATH matches only what the child process writes to stderr. The library's message goes
  // to stdout, so the child points stdout at stderr and turns buffering off to get the text out
  // before it aborts.
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_CObjLoadDesc(reinterpret_cast<const KPL_CObjDesc*>(data + d));
      },
      "assertion \"0\" failed");
}

// The pass is set inside the death statement, so the unknown value 7 stays in the child process
// and the global pass here is untouched.
TEST_F(KplCameraDeathTest, AnUnknownRenderPassStops) {
  KPL_CObj* c = make({0, 0, 10}, {0, 0, 0});
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_StartRender(7);
        KPL_CObjSetCurrent(c);
      },
      "unkown type of render pass.");
}

TEST_F(KplCameraDeathTest, AnIllegalUpVectorStops) {
  KPL_CObj* c = make({0, 0, 10}, {0, 0, 0});
  // This flag switches the camera from a roll to a stored up vector. A zero vector has no
  // direction, so it is refused.
  KPL_CObjSetFlags(c, COBJ_UPVECTOR);
  const Vec zero{0, 0, 0};
  // The pattern lets other output stand between the message and the assertion line.
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_CObjSetUpVector(c, &zero);
      },
      "illegal up vector.\n(.|\n)*assertion \"0\" failed");
}

}  // namespace
