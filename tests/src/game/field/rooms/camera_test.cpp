#include "field/camera.h"

#include <math.h>
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "camera_fakes.h"
#include "field/floor.h"
#include "floor_fixture.h"
#include "kx/kx_log.h"
#include "kx/kx_res.h"
#include "kx/kx_thread.h"

using floortest::Room;

namespace {

class FieldCamera : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    ASSERT_EQ(KXthread(20), 1);
    KXresInit(64);
    g_kxtest_frame_step = 1;
    g_fake_cameras = FakeCameras{};
    ASSERT_NE(fn_800FF828(4, 16, 16, 16), nullptr);
    Room a;
    a.kind = 1, a.id = 921;
    Room b;
    b.kind = 1, b.id = 922;
    table_ = floortest::room_table({a, b}).place();
    fn_800FF81C(table_, 2);
    cameraInit();
    camera_ = g_fake_cameras.made.at(0);
  }
  void TearDown() override {
    fn_800FF81C(nullptr, 0);
    EngineHeap::TearDown();
  }
  void enter(u32 index) { lbl_8047ACC8->floorDataEntry = pc_floor_room_at(index); }

  uint8_t* table_ = nullptr;
  FakeCamera* camera_ = nullptr;
};

TEST_F(FieldCamera, StartsFollowingTheHeroWithItsDefaults) {
  EXPECT_EQ(lbl_80478C40, &lbl_80452EC8);
  EXPECT_EQ(KXresGetResource(0, 0), camera_);
  EXPECT_EQ(KXscene_GetMode(), 0u);
  EXPECT_EQ(lbl_80452EC8.targetGroup, 0u);
  EXPECT_EQ(lbl_80452EC8.targetId, 100u);
  EXPECT_EQ(lbl_80452EC8.view.y, 14.0f);
  EXPECT_EQ(lbl_80452EC8.fov, 30.0f);
  EXPECT_EQ(lbl_8047B1A8[1].floor, 922u);
  EXPECT_EQ(camera_->eye.z, 100.0f);
  EXPECT_EQ(KXscene_SetMode(3), 0u);
  EXPECT_EQ(KXscene_SetMode(3), 3u);
}

TEST_F(FieldCamera, TheFieldOfViewIsClampedAndTheRoomKeepsIt) {
  enter(0);
  struct Case {
    f32 in, stored;
  };
  for (const Case c : {Case{2.0f, 3.0f}, Case{150.0f, 120.0f}, Case{45.0f, 45.0f}, Case{3.0f, 3.0f}}) {
    cameraSetFov(c.in);
    EXPECT_EQ(lbl_80452EC8.fov, c.stored);
    EXPECT_EQ(lbl_8047B1A8[0].fov, c.stored);
  }
}

TEST_F(FieldCamera, ARoomCameraIsMadeSaneOnceAndItsDefaultsFollowScriptsOnce) {
  enter(0);
  CameraFloorEntry& e = lbl_8047B1A8[0];
  cameraSetFloorDefault(5, 60, 1);  // before the room's camera: the defaults only
  EXPECT_EQ(e.initialized, 0);
  EXPECT_EQ(e.defaultDistance, 60.0f);
  EXPECT_EQ(lbl_80452EC8.distance, 0.0f);
  fn_80179748(-4, 800, 0.5f, 40);
  EXPECT_EQ(e.initialized, 1);
  EXPECT_EQ(lbl_80452EC8.height, 0.0f);
  EXPECT_EQ(lbl_80452EC8.distance, 500.0f);
  EXPECT_EQ(lbl_80452EC8.rotation.y, 0.5f);
  EXPECT_EQ(lbl_80452EC8.fov, 40.0f);
  cameraSetFloorDefault(7, 70, 0.25f);  // 1 -> 2: the current values follow once
  EXPECT_EQ(e.initialized, 2);
  EXPECT_EQ(lbl_80452EC8.height, 7.0f);
  EXPECT_EQ(lbl_80452EC8.distance, 70.0f);
  cameraSetFloorDefault(9, 90, 0.0f);  // later calls change the defaults only
  EXPECT_EQ(lbl_80452EC8.height, 7.0f);
  EXPECT_EQ(e.defaultHeight, 9.0f);
  fn_80179748(1, 2, 3, 4);  // entered again: the room's current values stand
  EXPECT_EQ(lbl_80452EC8.distance, 70.0f);
  enter(1);
  fn_80179748(3, 9.5f, 0, 30);  // a distance below 10
  EXPECT_EQ(lbl_80452EC8.height, 0.0f);
  EXPECT_EQ(lbl_80452EC8.distance, 30.0f);
}

TEST_F(FieldCamera, TimedMovesRunByFrameStepAndRefreshRate) {
  cameraMoveTargetXYZ(60, 0, 0, 1.0f);
  cameraMoveTargetOfs(0, &lbl_80452EC8.view, 0.5f);
  KXscene_SetMode(1);
  EXPECT_EQ(cameraMoveEndCheck(0), 1u);
  g_kxtest_frame_step = 2;  // 2 retraces at 60 Hz a frame
  for (int i = 0; i < 15; ++i) cameraUpdate();
  EXPECT_NEAR(lbl_80452EC8.position.x, 30.0f, 1e-3f);
  EXPECT_EQ(lbl_80452EC8.targetOffsetMoveActive, 0);  // 0.5 s done
  for (int i = 0; i < 15; ++i) cameraUpdate();
  EXPECT_EQ(lbl_80452EC8.position.x, 60.0f);
  EXPECT_EQ(cameraMoveEndCheck(0), 0u);
  EXPECT_EQ(lbl_80452EC8.flags[0], 0);
  // Only a view move running: the special check does not wait for it.
  const KXvec v = {1, 2, 3};
  cameraMoveTargetOfs(0, &v, 1.0f);
  EXPECT_EQ(cameraMoveEndCheck(0), 1u);
  EXPECT_EQ(cameraMoveEndCheckSpecial(0), 0u);
  cameraMoveStop();
  EXPECT_EQ(cameraMoveEndCheck(0), 0u);
}

TEST_F(FieldCamera, FollowModePlacesTheEyeBehindTheTarget) {
  FakeModel hero;
  hero.position = KXvec{10, 0, 5};
  KXresRegisterResource(&hero, 0, 100, nullptr);
  cameraSetHeight(20);
  cameraSetDistance(40);
  cameraSetRotY(0);
  cameraUpdate();
  EXPECT_EQ(lbl_80452EC8.position.x, 10.0f);
  EXPECT_FLOAT_EQ(camera_->eye.x, 10.0f);
  EXPECT_FLOAT_EQ(camera_->eye.y, 20.0f);
  EXPECT_FLOAT_EQ(camera_->eye.z, 45.0f);
  EXPECT_EQ(camera_->interest.y, 14.0f);
  EXPECT_FLOAT_EQ(lbl_80452EC8.rotation.x, -atan2f(20.0f, 40.0f));
  EXPECT_EQ(camera_->fov, 30.0f);
  EXPECT_EQ(camera_->aspect, 1.5f);  // kept
}

// A room's own camera gives the main camera its lens, eye and interest, and the room's
// first values from its interest-to-eye vector; the main camera stays upright whatever the
// room camera's up vector, as every look-at of the field does.
TEST_F(FieldCamera, ARoomsCameraPlacesTheMainCameraUpright) {
  enter(0);
  FakeCamera room;
  room.eye = KXvec{30.0f, 50.0f, 120.0f};
  room.interest = KXvec{0.0f, 10.0f, 0.0f};
  room.fov = 35.0f, room.aspect = 1.25f, room.nearZ = 4.0f, room.farZ = 2000.0f;
  for (const KXvec up : {KXvec{0.6f, 0.8f, 0.0f}, KXvec{0.0f, -1.0f, 0.0f}, KXvec{0.0f, 0.0f, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << "room up " << up.x << "," << up.y << "," << up.z);
    room.up = up;
    camera_->up = KXvec{0.0f, 0.0f, 1.0f};  // a decoy left by an earlier pose
    KXscene_SetMode(0);
    cameraSetKXcamera(reinterpret_cast<KXcamera*>(&room));
    EXPECT_EQ(KXscene_GetMode(), 3u);
    EXPECT_EQ(camera_->up.x, 0.0f);
    EXPECT_EQ(camera_->up.y, 1.0f);
    EXPECT_EQ(camera_->up.z, 0.0f);
    EXPECT_EQ(camera_->interest.y, 10.0f);
    EXPECT_EQ(camera_->eye.z, 120.0f);
    EXPECT_EQ(camera_->fov, 35.0f);
    EXPECT_EQ(camera_->aspect, 1.25f);
    EXPECT_EQ(camera_->farZ, 2000.0f);
    EXPECT_EQ(lbl_80452EC8.height, 40.0f);
    EXPECT_EQ(lbl_80452EC8.distance, 120.0f);
    EXPECT_EQ(lbl_80452EC8.rotation.y, atan2f(30.0f, 120.0f));
    EXPECT_EQ(lbl_80452EC8.fov, 35.0f);
  }
  EXPECT_EQ(lbl_8047B1A8[0].initialized, 1);
}

TEST_F(FieldCamera, TheStateGoesWithAPushAndComesBack) {
  cameraSetHeight(12);
  KXscene_SetMode(3);
  camera_->saved = 0x5A;
  std::vector<uint8_t> block(_cameraGetStateSize());
  _cameraMakeStateData(block.data(), u32(block.size()));
  cameraSetHeight(99);
  KXscene_SetMode(0);
  _cameraRestoreStateData(block.data(), u32(block.size()));
  EXPECT_EQ(lbl_80452EC8.height, 12.0f);
  EXPECT_EQ(KXscene_GetMode(), 3u);
  EXPECT_EQ(g_fake_cameras.restored, std::vector<u8>{0x5A});
}

TEST_F(FieldCamera, AMissingAnimationCameraFallsBackToTheModeBefore) {
  KXscene_SetMode(1);
  cameraPlayAnime(5, 77, 0, 1);
  EXPECT_EQ(KXscene_GetMode(), 4u);
  EXPECT_EQ(lbl_80452EC8.flags[1], 1);
  cameraUpdate();
  EXPECT_EQ(KXscene_GetMode(), 1u);
  EXPECT_EQ(lbl_80452EC8.animationId, 0u);
  EXPECT_EQ(cameraWaitSyncAnime(0), 0u);
  // With the camera there, it plays and stops; the mode stays.
  FakeCamera anim;
  KXresRegisterResource(&anim, 5, 77, nullptr);
  cameraPlayAnime(5, 77, 12, 0);
  EXPECT_TRUE(anim.animating);
  EXPECT_EQ(anim.frame, 12.0f);
  EXPECT_EQ(anim.rate, 0.5f);
  EXPECT_EQ(cameraWaitSyncAnime(0), 1u);
  EXPECT_EQ(cameraGetResAnimFrame(5, 77), 12);
  cameraStopAnime(0);
  EXPECT_FALSE(anim.animating);
  EXPECT_EQ(KXscene_GetMode(), 4u);
}

// Waiting for a playing animation off a KX thread stops at once with the line the disc's
// code forms for it, or the camera's own words where the disc gives none.
TEST_F(FieldCamera, AWaitOffAKXThreadLogsTheDiscsLineAndStops) {
  FakeCamera anim;
  KXresRegisterResource(&anim, 5, 77, nullptr);
  cameraPlayAnime(5, 77, 12, 0);
  ASSERT_TRUE(anim.animating);
  ASSERT_EQ(KXthreadGetCurrentThread(), 0u);
  if (KXlogGetLineCount() == 0 && KXlogGetLine(0) == nullptr) ASSERT_EQ(KXlogInit(65536, 0), 1u);
  const char* cases[][2] = {
      {"cameraWaitSyncAnime : not KX thread\n", "cameraWaitSyncAnime : not KX thread\n"},
      {nullptr, "cameraWaitSyncAnime: not on a KX thread\n"},
      {"wait %s\n", "cameraWaitSyncAnime: not on a KX thread\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[1]);
    cameraTexts.waitOffThread = c[0];
    const u32 before = KXlogGetLineCount();
    EXPECT_EQ(cameraWaitSyncAnime(1), 0u);
    ASSERT_EQ(KXlogGetLineCount(), before + 1);
    EXPECT_STREQ(KXlogGetLine(before), c[1]);
    EXPECT_TRUE(anim.animating) << "the wait ends the animation of nothing";
  }
  cameraTexts = CameraTexts{};
  cameraStopAnime(0);
}

// The offset animation poses the main camera from the animation camera, moved by the
// offsets: each frame's pose follows what it is made from, also when the same inputs come
// back after others, and when only an offset changes.
TEST_F(FieldCamera, TheOffsetAnimationFollowsItsCameraAndItsOffsets) {
  FakeCamera anim;
  KXresRegisterResource(&anim, 5, 78, nullptr);
  cameraPlayOffsetAnime(5, 78, 0, 1);
  ASSERT_EQ(KXscene_GetMode(), 8u);
  lbl_80452EC8.flags[0] = 0;
  const auto pose_from = [&](const KXvec& eye, const KXvec& interest) {
    anim.eye = eye;
    anim.interest = interest;
    cameraUpdate();
    const KXvec at = {interest.x + lbl_80452EC8.offsetPosition.x, interest.y + lbl_80452EC8.offsetPosition.y,
                      interest.z + lbl_80452EC8.offsetPosition.z};
    const KXvec from = {eye.x + lbl_80452EC8.offsetPosition.x, eye.y + lbl_80452EC8.offsetPosition.y,
                        eye.z + lbl_80452EC8.offsetPosition.z};
    EXPECT_EQ(camera_->eye.x, from.x);
    EXPECT_EQ(camera_->eye.y, from.y);
    EXPECT_EQ(camera_->eye.z, from.z);
    EXPECT_EQ(camera_->interest.x, at.x);
    EXPECT_EQ(camera_->interest.z, at.z);
    EXPECT_EQ(camera_->fov, anim.fov);
    EXPECT_EQ(lbl_80452EC8.direction.y, from.y);
    EXPECT_EQ(lbl_80452EC8.position.y, at.y - lbl_80452EC8.view.y);
    const f32 dx = from.x - lbl_80452EC8.position.x, dz = from.z - lbl_80452EC8.position.z;
    EXPECT_EQ(lbl_80452EC8.height, from.y - lbl_80452EC8.position.y);
    EXPECT_EQ(lbl_80452EC8.distance, sqrtf(dx * dx + dz * dz));
    EXPECT_EQ(lbl_80452EC8.rotation.y, atan2f(dx, dz));
    EXPECT_EQ(lbl_80452EC8.rotation.x, -atan2f(lbl_80452EC8.height, lbl_80452EC8.distance));
  };
  pose_from({10.0f, 40.0f, 90.0f}, {0.0f, 12.0f, 0.0f});
  pose_from({10.0f, 40.0f, 90.0f}, {0.0f, 12.0f, 0.0f});
  pose_from({-30.0f, 25.0f, 60.0f}, {5.0f, 10.0f, -5.0f});
  pose_from({10.0f, 40.0f, 90.0f}, {0.0f, 12.0f, 0.0f});
  lbl_80452EC8.offsetPosition = KXvec{3.0f, -2.0f, 7.0f};
  pose_from({10.0f, 40.0f, 90.0f}, {0.0f, 12.0f, 0.0f});
  anim.fov = 50.0f;
  pose_from({10.0f, 40.0f, 90.0f}, {0.0f, 12.0f, 0.0f});

  // A quarter turn about y takes the eye's (x, z) to (z, -x); a mirror in x then flips x.
  lbl_80452EC8.offsetPosition = KXvec{0.0f, 0.0f, 0.0f};
  lbl_80452EC8.offsetRotation = KXvec{0.0f, 1.57079637f, 0.0f};
  anim.eye = KXvec{10.0f, 40.0f, 90.0f};
  cameraUpdate();
  EXPECT_NEAR(camera_->eye.x, 90.0f, 1e-3f);
  EXPECT_NEAR(camera_->eye.z, -10.0f, 1e-3f);
  lbl_80452EC8.flags[2] = 1;
  cameraUpdate();
  EXPECT_NEAR(camera_->eye.x, -90.0f, 1e-3f);
  EXPECT_NEAR(camera_->eye.z, -10.0f, 1e-3f);
  lbl_80452EC8.flags[2] = 0;
  lbl_80452EC8.offsetRotation = KXvec{0.0f, 0.0f, 0.0f};
  pose_from({10.0f, 40.0f, 90.0f}, {0.0f, 12.0f, 0.0f});
}

}  // namespace
