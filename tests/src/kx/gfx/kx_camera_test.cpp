// The engine's cameras over real scene-graph cameras: the default camera and its pool,
// viewport and scissor on the 640x480 screen (also from the immediate-mode setters), the
// look-at and rotation views, animation in loop, play-once and back-and-forth modes, saved
// states, loading the active camera for immediate drawing, its matrices and the projection
// of world points.
#include <math.h>
#include <string.h>

#include <vector>

#include "../../kpl/kpl_scene_env.h"
#include "doredo/byte_order.hpp"
#include "kx/kx_camera.h"
#include "gfx_test_support.h"
#include "kpl/cobj.h"
#include "kpl/state.h"

namespace {

using gfxtest::calls_named;
using gfxtest::kpl_calls;
using kpltest::Archive;

// Multiplies by a row-major 3x4 matrix with the point's fourth component taken as 1, so column 3
// is added as the translation. With no rotation and a last column of (0, 0, -5), the point (0, 0,
// 5) goes to the origin.
KXvec apply(const f32 (*m)[4], KXvec p) {
  return KXvec{m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
               m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
               m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// The tolerance is absolute and per component. Exact equality would not do for the rotation test:
// the float 1.5707964 is not quite a quarter turn, so its cosine comes out near 4e-8 instead of 0.
void expect_near(const KXvec& got, const KXvec& want, f32 tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// made_ owns the cameras: make() and make_animated() enter them there, and TearDown frees them
// before the layer itself goes down. A test that frees a camera by hand must also take it out of
// made_, or it is freed twice.
class Camera : public gfxtest::Layer {
 protected:
  void SetUp() override {
    Layer::SetUp();
    kpltest::init_library();
    kpltest::reset_archives();
    // The first test counts on this 32: camera 33 is refused.
    fn_800D2AD4(32);
    // Has to follow Layer::SetUp, because start-up leaves recordMode at 1, the recording mode.
    kxgfxState->recordMode = 0;  // the setters act at once
  }
  void TearDown() override {
    for (KXcamera* c : made_) KXcameraFree(c);
    Layer::TearDown();
  }
  // Gives null when the pool is full and enters nothing in made_ then, so TearDown has no null to
  // free.
  KXcamera* make() {
    KXcamera* c = KXcameraCreate();
    if (c != nullptr) made_.push_back(c);
    return c;
  }
  // A camera description with one animation whose last key frame is `last`; the eye sits
  // at (0, 0, 10) looking at the origin.
  KXcamera* make_animated(f32 last) {
    Archive a;
    // reserve() gives offsets into the archive, and ptr() links the records by them; data + camera
    // below turns the root's offset into an address. The position takes bytes 4, 8 and 12 of its
    // record, so eye + 12 is z.
    const uint32_t eye = a.reserve(20);
    a.f32(eye + 12, 10.0f);
    const uint32_t at = a.reserve(20);
    const uint32_t d = a.reserve(56);
    a.u16(d + 6, PROJ_PERSPECTIVE);
    // Bytes 10 and 14 are the viewport's right and bottom edges, 18 and 22 the scissor's. The left
    // and top edges between them stay zero, which gives the whole 640x480 screen.
    a.u16(d + 10, 640), a.u16(d + 14, 480), a.u16(d + 18, 640), a.u16(d + 22, 480);
    a.ptr(d + 24, eye);
    a.ptr(d + 28, at);
    // Near and far distance, then the field of view in degrees and the aspect. Byte 48 is the
    // field the default camera's test reads back as 60.0.
    a.f32(d + 40, 1.0f), a.f32(d + 44, 1000.0f), a.f32(d + 48, 45.0f), a.f32(d + 52, 1.5f);
    const uint32_t animation = a.reserve(12);
    // The engine sets animEndFrame one past this key, 101 for a `last` of 100, but the wrap and
    // turning points in the tests below go by `last` itself.
    a.ptr(animation, kpltest::aobj(a, 0, last, 0));
    const uint32_t list = a.reserve(8);  // one animation, then the ending zero
    a.ptr(list, animation);
    const uint32_t camera = a.reserve(8);
    a.ptr(camera, d);
    a.ptr(camera + 4, list);
    uint8_t* data = kpltest::parse(a);
    if (data == nullptr) return nullptr;
    KXcamera* c = KXcameraCreateFromDesc(data + camera);
    if (c != nullptr) made_.push_back(c);
    return c;
  }
  std::vector<KXcamera*> made_;
};

TEST_F(Camera, TheDefaultCameraIsAPerspectiveOverTheWholeScreenAndThePoolHoldsThirtyTwo) {
  KXcamera* c = make();
  ASSERT_NE(c, nullptr);
  f32 fov = 0, aspect = 0, nearZ = 0, farZ = 0;
  KXcameraGetPerspective(c, &fov, &aspect, &nearZ, &farZ);
  EXPECT_EQ(fov, 60.0f);
  // Compared exactly, and not the float nearest to 4/3: that one is 1.33333337, three steps
  // higher, so writing 4.0f / 3.0f here would fail.
  EXPECT_EQ(aspect, 1.33333302f);
  EXPECT_EQ(nearZ, 0.1f);
  EXPECT_EQ(farZ, 2000.0f);
  EXPECT_EQ(c->cobj->viewport.xmin, 0.0f);
  EXPECT_EQ(c->cobj->viewport.xmax, 640.0f);
  EXPECT_EQ(c->cobj->viewport.ymax, 480.0f);
  EXPECT_EQ(c->cobj->scissor.right, 640);
  EXPECT_EQ(c->cobj->scissor.bottom, 480);
  KXvec up, interest, eye;
  KXcameraGetLookAt(c, &up, &interest);
  KXcameraGetPosition(c, &eye);
  expect_near(interest, {0, 0, 1});
  expect_near(eye, {0, 0, 0});
  // Its own description, as loaded data would hold it.
  EXPECT_EQ(doredo::load_be16(c->cobjDesc + 6), PROJ_PERSPECTIVE);
  // The description holds addresses as big-endian 32-bit words, so the host pointer is cut to 32
  // bits before the comparison.
  EXPECT_EQ(doredo::load_be32(c->cobjDesc + 24), uint32_t(reinterpret_cast<uintptr_t>(c->eyeDesc)));
  EXPECT_EQ(doredo::load_be32(c->cobjDesc + 48), 0x42700000u);  // 60.0
  // Starts at 1 because c already holds a slot: 1 + 31 = 32 fills the pool.
  for (int i = 1; i < 32; ++i) ASSERT_NE(make(), nullptr) << "camera " << i;
  EXPECT_EQ(KXcameraCreate(), nullptr);
  KXcameraFree(c);
  // c sits first in made_, and leaving it there would have TearDown free it again. The next make()
  // shows that the freed slot can be reused.
  made_.erase(made_.begin());
  EXPECT_NE(make(), nullptr);
}

TEST_F(Camera, ViewportAndScissorTakeInclusiveEdgesInsideTheScreen) {
  struct Case {
    s32 left, top, right, bottom;
    f32 xmin, xmax, ymin, ymax;
  };
  // The far edges are inclusive, so right 109 gives xmax 110. The second row lies wholly off the
  // screen: left is held to 638 and right to 639, which becomes 640, so two columns remain; the
  // rows end as 478 to 480 in the same way.
  const Case cases[] = {
      {0, 0, 639, 479, 0, 640, 0, 480},
      {700, 500, 900, 600, 638, 640, 478, 480},
      {10, 20, 109, 219, 10, 110, 20, 220},
  };
  KXcamera* c = make();
  ASSERT_NE(c, nullptr);
  for (const Case& k : cases) {
    KXcameraSetViewport(c, k.left, k.top, k.right, k.bottom);
    KXcameraSetScissor(c, k.left, k.top, k.right, k.bottom);
    EXPECT_EQ(c->cobj->viewport.xmin, k.xmin) << k.left;
    EXPECT_EQ(c->cobj->viewport.xmax, k.xmax) << k.left;
    EXPECT_EQ(c->cobj->viewport.ymin, k.ymin) << k.left;
    EXPECT_EQ(c->cobj->viewport.ymax, k.ymax) << k.left;
    EXPECT_EQ(c->cobj->scissor.left, u16(k.xmin)) << k.left;
    EXPECT_EQ(c->cobj->scissor.right, u16(k.xmax)) << k.left;
    EXPECT_EQ(c->cobj->scissor.top, u16(k.ymin)) << k.left;
    EXPECT_EQ(c->cobj->scissor.bottom, u16(k.ymax)) << k.left;
  }
  // The immediate-mode setters also set the active camera.
  fn_800D258C(c);
  // Reaches c because the line above made it the active camera. Right 299 and bottom 149 are
  // inclusive here too and come out as 300 and 150.
  gfxSetViewport(100, 50, 299, 149);
  gfxSetScissor(1, 2, 3, 4);
  EXPECT_EQ(c->cobj->viewport.xmin, 100.0f);
  EXPECT_EQ(c->cobj->viewport.xmax, 300.0f);
  EXPECT_EQ(c->cobj->viewport.ymin, 50.0f);
  EXPECT_EQ(c->cobj->viewport.ymax, 150.0f);
  EXPECT_EQ(c->cobj->scissor.left, 1);
  EXPECT_EQ(c->cobj->scissor.right, 4);
  EXPECT_EQ(c->cobj->scissor.top, 2);
  EXPECT_EQ(c->cobj->scissor.bottom, 5);
}

TEST_F(Camera, ALookAtWithTheEyeOnTheInterestStillGivesAView) {
  KXcamera* c = make();
  ASSERT_NE(c, nullptr);
  const KXvec eye{1, 2, 3}, up{0, 1, 0};
  KXcameraSetPosition(c, &eye);
  KXcameraLookAt(c, &up, &eye);
  fn_800D258C(c);
  EXPECT_EQ(KXcameraGetActiveCamera(), c);
  Mtx want;
  // With both points equal the viewing direction has no length and cannot be normalised. The
  // expected view is therefore built from the same point twice, with one copy moved 0.01 along x.
  const KXvec moved{1.01f, 2, 3};
  KXmtxLookAt(want, &eye, &up, &moved);
  MtxPtr view = KXcameraGetMatrixPtr(c);
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k) {
      EXPECT_TRUE(std::isfinite(view[r][k]));
      EXPECT_FLOAT_EQ(view[r][k], want[r][k]) << r << "," << k;
    }
}

TEST_F(Camera, ARotationViewTurnsAfterMovingTheEyeToTheOrigin) {
  KXcamera* c = make();
  ASSERT_NE(c, nullptr);
  const KXvec eye{0, 0, 5}, rotation{0, 1.5707964f, 0};
  KXcameraSetPosition(c, &eye);
  KXcameraSetRotation(c, &rotation);
  MtxPtr view = KXcameraGetMatrixPtr(c);
  // The eye is subtracted first, then the turn is applied. Turning first would send (0, 0, 5) to
  // (-5, 0, 0) and the shift would then leave it at (-5, 0, -5). The view turns opposite to the
  // camera, so +x ends on +z.
  expect_near(apply(view, {0, 0, 5}), {0, 0, 0});
  expect_near(apply(view, {1, 0, 5}), {0, 0, 1});
  expect_near(apply(view, {0, 1, 5}), {0, 1, 0});
  Mtx inverse;
  KXcameraGetInvMatrixPtr(c, inverse);
  expect_near(apply(inverse, {0, 0, 0}), eye);
}

TEST_F(Camera, ALoopWrapsAtTheEndFrameByTheRemainder) {
  KXcamera* c = make_animated(100.0f);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->hasAnimation, 1);
  EXPECT_EQ(c->animCount, 0u);
  EXPECT_EQ(c->animEndFrame, 101.0f);
  EXPECT_EQ(c->animMode, 1);
  KXcameraSetAnimFrame(c, 99.5f);
  KXcameraStartAnimation(c);
  EXPECT_EQ(KXcameraIsAnimating(c), 1u);
  fn_800D1070(1);
  // One update adds 1 to 99.5, and the remainder of 100.5 by 100 is 0.5. The fraction survives the
  // wrap, and the period is the last key frame, 100, although animEndFrame is 101.
  EXPECT_FLOAT_EQ(KXcameraGetAnimFrame(c), 0.5f);
  KXvec eye;
  KXcameraGetPosition(c, &eye);
  expect_near(eye, {0, 0, 10});
}

TEST_F(Camera, APlayOnceAnimationStopsATenthBeforeItsEnd) {
  KXcamera* c = make_animated(100.0f);
  ASSERT_NE(c, nullptr);
  fn_800D1858(c, 0);
  KXcameraSetAnimRate(c, 1.0f);
  KXcameraStartAnimation(c);
  // The cap of 500 turns an animation that does not stop into a failed count instead of a hang.
  // Update 100 would reach frame 100 and is held at 100 - 0.1 = 99.9.
  int updates = 0;
  while (KXcameraIsAnimating(c) && updates < 500) fn_800D1070(1), ++updates;
  EXPECT_EQ(updates, 100);
  EXPECT_FLOAT_EQ(KXcameraGetAnimFrame(c), 99.9f);
  EXPECT_EQ(KXcameraHasAnimationEnded(c), 1u);
}

TEST_F(Camera, BackAndForthTurnsAtTheEndAndAtZero) {
  KXcamera* c = make_animated(30.0f);
  ASSERT_NE(c, nullptr);
  fn_800D1858(c, 2);
  KXcameraStartAnimation(c);
  std::vector<f32> frames;
  // frames[i] is the frame after i + 1 updates. The end frames 30 and 0 are not repeated at the
  // turns, so a full round trip takes 60 updates.
  for (int i = 0; i < 70; ++i) {
    fn_800D1070(1);
    frames.push_back(KXcameraGetAnimFrame(c));
  }
  EXPECT_EQ(frames[29], 30.0f);  // up to the end …
  EXPECT_EQ(frames[30], 29.0f);  // … then down
  EXPECT_EQ(frames[59], 0.0f);  // down to 0 …
  EXPECT_EQ(frames[60], 1.0f);  // … then up again
}

TEST_F(Camera, ARestoredStateResumesTheSavedAnimation) {
  KXcamera* c = make_animated(100.0f);
  ASSERT_NE(c, nullptr);
  KXcameraStartAnimation(c);
  for (int i = 0; i < 40; ++i) fn_800D1070(1);
  u8 block[KX_CAMERA_SNAPSHOT_BYTES];
  KXcameraSaveState(c, block);
  for (int i = 0; i < 10; ++i) fn_800D1070(1);
  // The animation is now stopped at frame 50, so both the frame and the running state have to come
  // back from the block.
  KXcameraStopAnimation(c);
  EXPECT_EQ(KXcameraIsAnimating(c), 0u);
  KXcameraRestoreState(c, block);
  EXPECT_EQ(KXcameraIsAnimating(c), 1u);
  EXPECT_EQ(KXcameraGetAnimFrame(c), 40.0f);
  fn_800D1070(1);
  EXPECT_EQ(KXcameraGetAnimFrame(c), 41.0f);
}

TEST_F(Camera, TheActiveCameraLoadsItsProjectionAndViewForImmediateDrawing) {
  _cameraLoadCameraMatrix();  // no camera: nothing
  EXPECT_TRUE(calls_named("GXSetProjection").empty());
  KXcamera* c = make();
  ASSERT_NE(c, nullptr);
  const KXvec eye{1, 2, 3};
  KXcameraSetPosition(c, &eye);
  fn_800D258C(c);
  _cameraLoadCameraMatrix();
  const auto projections = calls_named("GXSetProjection");
  ASSERT_EQ(projections.size(), 1u);
  // The recorded arguments are the 16 matrix elements followed by the projection type, hence index
  // 16.
  EXPECT_EQ(projections[0].args[16], double(GX_PERSPECTIVE));
  const auto loads = calls_named("GXLoadPosMtxImm");
  ASSERT_FALSE(loads.empty());
  // Indices 3, 7 and 11 are the last column of the row-major 3x4 view. A camera that has not been
  // turned has the negated eye there.
  EXPECT_FLOAT_EQ(f32(loads.back().args[3]), -1.0f);
  EXPECT_FLOAT_EQ(f32(loads.back().args[7]), -2.0f);
  EXPECT_FLOAT_EQ(f32(loads.back().args[11]), -3.0f);
  EXPECT_NE(c->cobj->flags & COBJ_MTX_FROZEN, 0u);
  EXPECT_EQ(memcmp(c->cobj->view_mtx, c->viewMtx, sizeof(Mtx)), 0);
}

TEST_F(Camera, WorldPointsProjectThroughTheActiveCamera) {
  KXvec screen{7, 7, 7};
  const KXvec ahead{0, 0, -10}, behind{0, 0, 10};
  // Index 0 is the view, given as the camera's own matrix and not a copy, and 2 is the projection.
  // With no active camera the result is null, as it is for index 3.
  EXPECT_EQ(gfxGetCameraMatrix(0), nullptr);
  EXPECT_EQ(gfxWorldToScreen(&ahead, &screen), 0);
  expect_near(screen, {7, 7, 7});
  KXcamera* c = make();
  ASSERT_NE(c, nullptr);
  fn_800D258C(c);
  EXPECT_EQ(gfxGetCameraMatrix(0), c->viewMtx);
  EXPECT_EQ(gfxGetCameraMatrix(3), nullptr);
  MtxPtr proj = gfxGetCameraMatrix(2);
  ASSERT_NE(proj, nullptr);
  // 0.5235988 is 30 degrees in radians, half of the default 60 degree field, so the element is
  // about 1.732.
  EXPECT_NEAR(proj[1][1], 1.0f / tanf(0.5235988f), 1e-4f);
  // The results are 0 without a camera, 2 for a point in front and 1 for one behind. With 0 and 1
  // the output stays as it was, which the sevens show.
  EXPECT_EQ(gfxWorldToScreen(&ahead, &screen), 2);
  EXPECT_NEAR(screen.x, 320.0f, 1e-3f);
  EXPECT_NEAR(screen.y, 240.0f, 1e-3f);
  screen = {7, 7, 7};
  EXPECT_EQ(gfxWorldToScreen(&behind, &screen), 1);
  expect_near(screen, {7, 7, 7});
  const KXvec points[2] = {ahead, behind};
  KXvec out[2];
  // The result combines the codes of the points, here 2 for the one in front and 1 for the one
  // behind. Unlike gfxWorldToScreen, this call does write the point behind, as (1, 1, 1).
  EXPECT_EQ(gfxProjectPoint(points, out, 2), 3);
  EXPECT_NEAR(out[0].x, 320.0f, 1e-3f);
  expect_near(out[1], {1, 1, 1});
  EXPECT_EQ(gfxProjectPoint(points, out, 1), 2);
}

TEST_F(Camera, TheRoomFogSetsTheEraseColourAndNullClearsIt) {
  Archive a;
  const uint32_t fog = a.reserve(20);
  // Byte 12 is the end distance and bytes 16 to 19 are the colour, whose 10 and 30 come back below
  // as the erase colour's first and third parts.
  a.u32(fog, 2);
  a.f32(fog + 8, 10.0f), a.f32(fog + 12, 500.0f);
  a.u8(fog + 16, 10), a.u8(fog + 17, 20), a.u8(fog + 18, 30), a.u8(fog + 19, 0);
  uint8_t* data = kpltest::parse(a);
  ASSERT_NE(data, nullptr);
  gfxSetFog(data + fog);
  ASSERT_NE(lbl_8047AA8C, nullptr);
  EXPECT_EQ(lbl_8047AA8C->end, 500.0f);
  EXPECT_EQ(kxgfxState->eraseColor[0], 10);
  EXPECT_EQ(kxgfxState->eraseColor[2], 30);
  EXPECT_EQ(kxgfxState->eraseEnabled, 1);
  // Drops the calls made while setting the fog, so the last check sees just what the null call
  // does.
  kpl_calls().clear();
  gfxSetFog(nullptr);
  EXPECT_EQ(lbl_8047AA8C, nullptr);
  EXPECT_EQ(kpl_calls(), std::vector<std::string>{"fog none"});
}

}  // namespace
