// The battle-camera shot log driven through its hook as the move camera calls it, on owners of
// the test's own: the switch's values, the start record with and without a motion record, the
// random draws a choice took (none, exactly the limit, one past it), floats as decimals and bit
// patterns, frame records with and without an aim, and the two ways a shot ends.
#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "debug/bcam_log.h"
#include "kpl/mtx.h"
#include "kx/kx_uses.h"
#include "moves/waza_effect.h"
#include "sequence/move_camera.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/video.h"
#include "vask/wzx_owner.hpp"

namespace {

// Static, so that they lie at addresses the game's 32-bit fields can hold.
WazaEffect g_bcam_owner;
vask::wzx::Motion g_bcam_motion;
uint32_t g_bcam_seed;

uint32_t steps_from(uint32_t seed, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) seed = seed * 214013u + 2531011u;
  return seed;
}

class BcamLog : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_bcam_log_reset();
    saved_rng_ = lbl_80478C94;
    memset(&g_bcam_owner, 0, sizeof g_bcam_owner);
    g_bcam_owner.id = 25;
    g_bcam_owner.sizeClass = 2;
    g_bcam_owner.facing = -1;
    g_bcam_owner.creature = 1;
    g_bcam_owner.resGroup = 20000;
    g_bcam_owner.motionRes = 0x41;
    g_bcam_seed = 0x1234;
    lbl_80478C94 = &g_bcam_seed;
    VaskHook_RngFrameStatePending = 0;
    lbl_8047B3EC = 0;
    lbl_8047B3F0 = 0;
  }
  void TearDown() override {
    pc_bcam_log_reset();
    unsetenv("VASK_BCAM_LOG");
    lbl_80478C94 = saved_rng_;
    VaskHook_RngFrameStatePending = 0;
    lbl_8047B3EC = 0;
    lbl_8047B3F0 = 0;
  }

  // Turns the log on (its first per-frame call) and drops the version line.
  void turn_on() {
    setenv("VASK_BCAM_LOG", "1", 1);
    testing::internal::CaptureStdout();
    pc_bcam_log_frame(1);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(pc_bcam_hook, nullptr);
  }
  // The log's lines while `run` runs.
  template <typename F>
  std::string lines(F run) {
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
  }
  void stage(int32_t s, uint32_t value = 0, const float* a = nullptr, const float* b = nullptr,
             const float* c = nullptr) {
    pc_bcam_hook(s, &g_bcam_owner, nullptr, value, a, b, c);
  }
  // Makes the camera follow the test's owner in an owner shot, as battleCameraStartWaza does.
  void follow() { lbl_8047B3EC = kx_addr32(&g_bcam_owner, __FILE__, __LINE__); }

  u32* saved_rng_ = nullptr;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(BcamLog, TheSwitchTurnsTheHookOnOnlyForAValueNotBeginningWithZero) {
  struct Case {
    const char* value;  // null: unset
    bool on;
  } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"0yes", false}, {"1", true}, {"yes", true}};
  for (const Case& c : cases) {
    pc_bcam_log_reset();
    if (c.value != nullptr) setenv("VASK_BCAM_LOG", c.value, 1);
    else unsetenv("VASK_BCAM_LOG");
    const std::string out = lines([] { pc_bcam_log_frame(1); });
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    EXPECT_EQ(pc_bcam_hook != nullptr, c.on);
    EXPECT_EQ(out, c.on ? "[bcam] log v=1 (VASK_BCAM_LOG; docs/port/setup.md, \"The battle-camera log\")\n" : "");
    // Decided once: a later change of the environment does not matter.
    setenv("VASK_BCAM_LOG", c.on ? "0" : "1", 1);
    EXPECT_EQ(lines([] { pc_bcam_log_frame(2); }), "");
    EXPECT_EQ(pc_bcam_hook != nullptr, c.on);
  }
}

TEST_F(BcamLog, TheStartRecordShowsTheOwnerItsMotionRecordAndTheSeed) {
  turn_on();
  const std::string idle = lines([&] { stage(0); });
  EXPECT_EQ(idle.rfind("[bcam] start shot=1 frame=", 0), 0u) << idle;
  EXPECT_TRUE(has(idle,
                  " res=0x4e20:0x41 model_id=25 size_class=2 facing=255 is_vexlorn=1 owner18=0x00 pos=none"
                  " slot=none seq=idle last_motion="))
      << idle;
  EXPECT_TRUE(has(idle, " seed=00001234 posted=none rng_hook=")) << idle;

  g_bcam_motion = vask::wzx::Motion{};
  g_bcam_motion.count_a = 2;
  g_bcam_motion.count_b = 1;
  g_bcam_motion.word = 5;
  g_bcam_motion.values[0] = 10;
  g_bcam_motion.values[1] = 20;
  for (int i = 0; i < 16; ++i) g_bcam_motion.block[i] = 100 + i;
  g_bcam_owner.motionTable = kx_addr32(&g_bcam_motion, __FILE__, __LINE__);
  g_bcam_owner.level = 1;
  VaskHook_RngFrameStatePending = 1;
  VaskHook_RngFrameState = 0xABCD;
  const std::string slot = lines([&] { stage(0); });
  EXPECT_TRUE(has(slot,
                  " slot=0 tp_count=2 anim_count=1 slot_flags=0x5 tp=10,20,0,0,0,0 attach=100,101,102,103,"
                  "104,105,106,107,108,109,110,111,112,113,114,115 seq=idle"))
      << slot;
  EXPECT_TRUE(has(slot, " seed=00001234 posted=0000abcd")) << slot;
  // An owner shot aims at attach word 2; a creature owner has no partners.
  const std::string aim = lines([&] { stage(1, 0x10); });
  EXPECT_EQ(aim.rfind("[bcam] aim shot=2 pflags=0x10 partners=- aim_index=2 aim_joint=102 target_pos=", 0), 0u) << aim;
}

TEST_F(BcamLog, TheDrawsAreCountedFromThePostedStateUpToTheLimit) {
  turn_on();
  struct Case {
    uint32_t steps;
    const char* draws;
  } cases[] = {{0, " draws=0 "}, {3, " draws=3 "}, {65536, " draws=65536 "}, {65537, " draws=? "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draws);
    g_bcam_seed = 0x5EED;
    lines([&] { stage(0); });
    g_bcam_seed = steps_from(0x5EED, c.steps);
    const std::string picked = lines([&] { stage(2, 3); });
    EXPECT_EQ(picked.rfind("[bcam] picked shot=", 0), 0u) << picked;
    EXPECT_TRUE(has(picked, " kind=proc motion=")) << picked;
    EXPECT_TRUE(has(picked, " reverse=1 shift=1 seed_end=")) << picked;
    EXPECT_TRUE(has(picked, c.draws)) << picked;
  }
  EXPECT_EQ(pc_bcam_draws_between(7, 7, 0), 0);
  EXPECT_EQ(pc_bcam_draws_between(7, steps_from(7, 1), 0), -1);
}

TEST_F(BcamLog, AnAnimatedShotWritesItsOffsetsAsDecimalsAndBitPatterns) {
  turn_on();
  lines([&] { stage(0); });
  const float position[3] = {0.5f, -2.0f, 0.0f}, rotation[3] = {0.0f, 3.1415927f, 0.0f}, scale[3] = {1, 1, 1};
  const std::string picked = lines([&] { stage(3, 4, position, rotation, scale); });
  EXPECT_EQ(picked.rfind("[bcam] picked shot=1 kind=anim anim_shift=4 seed_end=00001234 draws=0", 0), 0u) << picked;
  EXPECT_TRUE(has(picked, " ofs_pos=0.500000,-2.000000,0.000000 ofs_posh=3f000000,c0000000,00000000")) << picked;
  EXPECT_TRUE(has(picked, " ofs_rot=0.000000,3.141593,0.000000 ofs_roth=00000000,40490fdb,00000000")) << picked;
  EXPECT_TRUE(has(picked, " ofs_scale=1.000000,1.000000,1.000000 ofs_scaleh=3f800000,3f800000,3f800000")) << picked;
  // No render camera resource in the test.
  EXPECT_TRUE(has(picked, " eye=none interest=none fov=none\n")) << picked;
}

TEST_F(BcamLog, FrameRecordsFollowAPickedShotUntilTheCameraMovesOnOrAnotherShotStarts) {
  turn_on();
  follow();
  lines([&] { stage(0); });
  // Before a shot is picked no frame record is written.
  EXPECT_EQ(lines([] { pc_bcam_log_frame(10); }), "");
  lines([&] { stage(2, 0); });
  const std::string first = lines([] { pc_bcam_log_frame(11); });
  EXPECT_EQ(first.rfind("[bcam] frame shot=1 n=1 frame=11 step=", 0), 0u) << first;
  EXPECT_TRUE(has(first, " part=- aim=- origin=- view=")) << first;

  const float at[3] = {1, 2, 3}, origin[3] = {0, 0, 0};
  stage(4, 7, at, origin);
  const std::string aimed = lines([] { pc_bcam_log_frame(12); });
  EXPECT_EQ(aimed.rfind("[bcam] frame shot=1 n=2 frame=12", 0), 0u) << aimed;
  EXPECT_TRUE(has(aimed, " part=7 aim=1.000000,2.000000,3.000000 aimh=3f800000,40000000,40400000 origin=")) << aimed;
  // The aim is one frame's.
  EXPECT_TRUE(has(lines([] { pc_bcam_log_frame(13); }), " part=- aim=-"));

  // Another shot first ends this one as replaced.
  const std::string replaced = lines([&] { stage(0); });
  EXPECT_EQ(replaced.rfind("[bcam] end shot=1 frames=3 frame=", 0), 0u) << replaced;
  EXPECT_TRUE(has(replaced, " why=replaced\n[bcam] start shot=2 ")) << replaced;

  // The camera moves on: the next frame ends the shot, and then nothing more is written.
  lines([&] { stage(2, 0); });
  lbl_8047B3EC = 0;
  const std::string ended = lines([] { pc_bcam_log_frame(20); });
  EXPECT_EQ(ended.rfind("[bcam] end shot=2 frames=0 frame=", 0), 0u) << ended;
  EXPECT_TRUE(has(ended, " why=ended\n")) << ended;
  EXPECT_EQ(lines([] { pc_bcam_log_frame(21); }), "");
  // A shot that has ended is not ended again by the next start.
  EXPECT_EQ(lines([&] { stage(0); }).find("end shot"), std::string::npos);
}

}  // namespace
