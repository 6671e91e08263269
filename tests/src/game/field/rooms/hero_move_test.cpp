#include "field/hero_move.h"

#include <math.h>
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "colsys_file_writer.h"
#include "field/colsys.h"
#include "kx/kx_mem.h"
#include "src/game/people/people_fixture.h"
#include "vask/bridge/hooks.h"

using colwriter::File;
using colwriter::Object;
using colwriter::Tri;
using peopletest::Characters;
using peopletest::Model;

namespace {

constexpr float kHalfPi = 1.5707964f;

// The stick the walk reads this frame (through the walk hook).
struct Stick {
  s8 x = 0, y = 0;
};
Stick g_stick;
void walk_stick(s8* x, s8* y, s8* rawX, s8* rawY) {
  *x = *rawX = g_stick.x;
  *y = *rawY = g_stick.y;
}

int g_steps = 0;
void count_step(u32 argument) { g_steps += int(argument); }

class HeroWalk : public Characters {
 protected:
  void SetUp() override {
    Characters::SetUp();
    memset(&KXcolsys2, 0, sizeof KXcolsys2);
    fn_8010D170();
    g_stick = Stick{};
    g_steps = 0;
    VaskHook_WalkStick = walk_stick;
    fn_8013024C();
  }
  void TearDown() override {
    VaskHook_WalkStick = nullptr;
    KXcolsys2UnloadCCD();
    Characters::TearDown();
  }

  // The room's collision: a floor (-10..10) on a 2 x 2 grid and the wall plane x = 5,
  // its front towards -x.
  void load_room() {
    File f(1);
    const uint32_t floorTris = f.tris(colwriter::floor_square(-10, -10, 10, 10, 0.0f, 0x3F, 0xF2));
    const std::vector<std::vector<uint32_t>> both(4, {0, 1});
    Object fixed;
    fixed.models[COL_WALK] = f.grid(floorTris, 2, 2, 2, 10.0f, 10.0f, -10.0f, -10.0f, both);
    Tri wall;
    wall.v = {5, -10, -10, 5, -10, 10, 5, 30, -10};
    wall.n = {-1, 0, 0};
    const uint32_t wallTris = f.tris({wall});
    fixed.models[COL_HIT] =
        f.grid(wallTris, 1, 2, 2, 10.0f, 10.0f, -10.0f, -10.0f, std::vector<std::vector<uint32_t>>(4, {0}));
    f.object(0, fixed);
    const u16 handle = KXmemAlloc(u32(f.bytes().size()), 32);
    ASSERT_NE(handle, 0);
    auto* p = static_cast<uint8_t*>(KXmemLock(handle));
    memcpy(p, f.bytes().data(), f.bytes().size());
    ASSERT_EQ(fn_8010CFE4(p), 1u);
    fn_8010CD6C();
  }

  // The hero (and the partner when asked) opened and set up as a room entry does.
  void enter(bool partner, float yaw) {
    open(0, 100);
    open(0, 101);
    if (partner) ASSERT_EQ(fn_8012F1FC(1), 1u);
    const KXvec pos{0, 0, 0}, rot{0, yaw, 0};
    heroMoveInit(&pos, &rot);
  }

  void frame() {
    heroMoveMain();
    peopleMain(0, nullptr);
  }
};

TEST_F(HeroWalk, TheStickWalksTheHeroIntoTheWallToExactlyTheMarginFromIt) {
  load_room();
  enter(false, kHalfPi);
  EXPECT_EQ(peopleGetFlagsByID(0, 100), 0x40000F00u);
  ASSERT_GE(peopleFind(0, 100)->shadowId, 0);
  g_stick.x = 56;  // full right: running toward +x
  for (int i = 0; i < 10; ++i) frame();
  const KXvec p = model_of(0, 100)->position;
  EXPECT_TRUE(isfinite(p.x) && isfinite(p.y) && isfinite(p.z));
  EXPECT_FLOAT_EQ(p.x, 5.0f - (3.0f + 0.0001f));
  EXPECT_EQ(p.y, 0.0f);
  EXPECT_NEAR(p.z, 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(model_of(0, 100)->rotation.y, kHalfPi);
  // Released: no step, the turn stops.
  g_stick = Stick{};
  frame();
  EXPECT_FLOAT_EQ(model_of(0, 100)->position.x, p.x);
  EXPECT_EQ(peopleFind(0, 100)->turning, 0);
}

TEST_F(HeroWalk, StepCallbacksFireEverySevenUnitsAndTheTrailEveryTwelve) {
  set_models({Model{0x2000, 10, 145}});  // running pace: 14.5 a retrace
  enter(false, 0.0f);
  EXPECT_NE(HeroMove.stepCallback[0].function, nullptr);  // the poison and friendship ones
  EXPECT_NE(HeroMove.stepCallback[1].function, nullptr);
  memset(HeroMove.stepCallback, 0, sizeof HeroMove.stepCallback);  // no party to poison here
  ASSERT_EQ(heroMoveAddStepCallback(count_step, 1), 0);
  g_stick.y = 56;  // straight ahead (+z) at amount 2
  EXPECT_FLOAT_EQ(heroReadStick(0), 2.0f);
  std059_characterSetPosition(0, 100, 0, 0, 0);
  peopleMain(0, nullptr);
  frame();
  EXPECT_FLOAT_EQ(model_of(0, 100)->position.z, 14.5f);
  EXPECT_EQ(g_steps, 2);
  EXPECT_FLOAT_EQ(HeroMove.stepAccum, 0.5f);
  EXPECT_EQ(HeroMove.historyCount, 1u);
  frame();
  EXPECT_EQ(HeroMove.historyCount, 2u);  // 14.5 from the newest point
  // Half deflection walks at amount 1 (here 1 a retrace): not far enough for a new point.
  g_stick.y = 28;
  for (int i = 0; i < 12; ++i) frame();
  EXPECT_EQ(HeroMove.historyCount, 2u);
  frame();
  EXPECT_EQ(HeroMove.historyCount, 3u);
  EXPECT_EQ(HeroMove.historyHead, 3u);
  // Locked frames do nothing; a negative lock leaves it.
  heroMoveSetLockFrame(2);
  heroMoveSetLockFrame(-1);
  EXPECT_EQ(HeroMove.lockFrame, 2);
  const float z = model_of(0, 100)->position.z;
  frame();
  frame();
  EXPECT_EQ(model_of(0, 100)->position.z, z);
  EXPECT_EQ(HeroMove.lockFrame, 0);
}

TEST_F(HeroWalk, TheFollowerKeepsItsSpacingAndBacksAwayWhenTooClose) {
  enter(true, 0.0f);
  EXPECT_EQ(HeroMove.member[1].spacing, 12.0f);
  EXPECT_EQ(HeroMove.member[0].spacing, 0.0f);
  EXPECT_EQ(peopleGetFlagsByID(0, 101), 0x701u | PEOPLE_LOOK_UNLIMITED);
  // Placed 9 behind the leader at entry.
  EXPECT_FLOAT_EQ(model_of(0, 101)->position.z, -9.0f);

  std059_characterSetPosition(0, 101, 0, 0, -12);
  KXvec move, facing;
  partnerGetTarget(1, &move, &facing);
  EXPECT_EQ(move.x, 0.0f);
  EXPECT_EQ(move.z, 0.0f);

  std059_characterSetPosition(0, 101, 0, 0, -7);
  peopleMain(0, nullptr);
  partnerGetTarget(1, &move, &facing);
  EXPECT_FLOAT_EQ(move.z, -7.0f / 9.0f);
  EXPECT_FLOAT_EQ(facing.z, 7.0f);
  partnerMove(1);
  EXPECT_FLOAT_EQ(model_of(0, 101)->position.z, -7.0f - 7.0f / 9.0f);
  EXPECT_EQ(model_of(0, 101)->anim, 3);  // stepping back
  EXPECT_EQ(model_of(0, 101)->second, -1);
  EXPECT_EQ(model_of(0, 101)->rate, 1.0f);

  // Far behind a trail: it follows the newest point, shortened to one unit a retrace.
  std059_characterSetPosition(0, 100, 0, 0, 40);
  HeroMove.history[0] = HeroMoveVec{0, 0, 20};
  HeroMove.historyHead = 1;
  HeroMove.historyCount = 1;
  std059_characterSetPosition(0, 101, 0, 0, 0);
  partnerGetTarget(1, &move, &facing);
  EXPECT_FLOAT_EQ(move.z, 1.0f);
  EXPECT_FLOAT_EQ(facing.z, 1.0f);

  // Standing on the newest point with the leader far on: the step along the trail has no
  // length, and the point it meets the circle at is the member's own, so it does not move.
  std059_characterSetPosition(0, 101, 0, 0, 20);
  for (int attempt = 0; attempt < 4; ++attempt) {
    volatile float stale[64];
    for (volatile float& f : stale) f = 1.0e6f;  // what an earlier call left on the stack
    move = facing = KXvec{7, 7, 7};
    partnerGetTarget(1, &move, &facing);
    EXPECT_EQ(move.x, 0.0f);
    EXPECT_EQ(move.z, 0.0f);
  }
}

TEST_F(HeroWalk, MembersJoinLeadAndLeaveByTheRules) {
  EXPECT_EQ(heroMoveIsMember(0), 1u);
  EXPECT_EQ(HeroMove.leader, 0);
  EXPECT_EQ(heroMoveIsMember(2), 0u);
  EXPECT_EQ(fn_8012F1FC(2), 0u);
  EXPECT_EQ(heroMoveDismissMember(0), 0u);  // the leader stays
  EXPECT_EQ(fn_8012F40C(1), 0u);  // not a member
  EXPECT_EQ(fn_8012F1FC(1), 1u);
  EXPECT_EQ(fn_8012F40C(1), 1u);
  EXPECT_EQ(HeroMove.member[0].spacing, 12.0f);
  EXPECT_EQ(HeroMove.member[1].spacing, 0.0f);
  EXPECT_EQ(heroMoveDismissMember(0), 1u);
  EXPECT_EQ(heroMoveSetNeckMode(0, 1), 0u);  // no longer a member
  u32 group = 9, id = 9;
  EXPECT_EQ(heroMoveGetResID(&group, &id, 1), 1u);
  EXPECT_EQ(id, 101u);
  EXPECT_EQ(heroMoveGetResID(&group, &id, 2), 0u);
  for (int i = 0; i < 6; ++i) heroMoveAddStepCallback(count_step, 0);  // after the two of the game start
  EXPECT_EQ(heroMoveAddStepCallback(count_step, 0), -1);

  struct Case {
    KXvec start, end, centre;
    float radius;
    s32 result;
    float x, z;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1, -1, 0, 0},  // no segment
      {{-5, 0, 3}, {5, 0, 3}, {0, 0, 0}, 2, 0, 0, 0},  // misses
      {{-5, 0, 2}, {5, 0, 2}, {0, 0, 0}, 2, 1, 0, 2},  // touches
      {{-5, 0, 0}, {5, 0, 0}, {0, 0, 0}, 2, 2, -2, 0},  // crosses; nearer the start
  };
  for (const Case& c : cases) {
    KXvec r{9, 9, 9};
    EXPECT_EQ(circleLineIntersect(&c.start, &c.end, &c.centre, &c.start, &r, c.radius), c.result);
    if (c.result < 1) continue;
    EXPECT_FLOAT_EQ(r.x, c.x);
    EXPECT_FLOAT_EQ(r.z, c.z);
    EXPECT_EQ(r.y, 0.0f);
  }
}

}  // namespace
