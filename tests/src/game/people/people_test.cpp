#include "people/people.h"

#include <math.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "field/hero_move.h"
#include "people/people_actions.h"
#include "people_fixture.h"
#include "vask/bridge/hooks.h"

using kxtest::logged;
using peopletest::Characters;
using peopletest::Model;

namespace {

constexpr float kTwoPi = 6.2831855f;

using People = Characters;

TEST_F(People, OpenLooksUpAndRefusesTwiceOrBeyondThePool) {
  PeopleEntry* e = open(3, 5);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->selfPtr, e);
  EXPECT_EQ(e->flags, 0x700u);
  EXPECT_EQ(e->shadowId, 0 - 1);  // no collision file: none registered
  EXPECT_EQ(e->walkNodeA, -1);
  EXPECT_FLOAT_EQ(e->walkSpeed, 1.0f);  // 10 units over 10 frames
  EXPECT_FLOAT_EQ(e->runSpeed, 3.0f);
  EXPECT_EQ(e->motionIndex, 1);
  EXPECT_EQ(model_of(3, 5)->anim, 0);  // idle started
  EXPECT_EQ(model_of(3, 5)->animType, 1u);

  EXPECT_EQ(peopleOpen(3, 5, 0x2000), nullptr);
  EXPECT_TRUE(logged("２重オープン"));
  // A lookup under another group finds (3, 5) with the group warning.
  EXPECT_EQ(peopleFind(7, 5), e);
  EXPECT_TRUE(logged("Warining: people[7,5] group is different!!"));
  EXPECT_EQ(peopleGetEntry(48), nullptr);
  EXPECT_EQ(peopleGetEntry(-1), nullptr);

  for (u32 i = 1; i < 48; ++i) ASSERT_NE(peopleOpen(4, 1000 + i, 0x2000), nullptr) << i;
  EXPECT_EQ(peopleOpen(4, 2000, 0x2000), nullptr);
  EXPECT_TRUE(logged("ワークの確保に失敗"));
  // A missing object: the entry is freed again.
  EXPECT_EQ(peopleCloseByID(4, 1001), 1u);
  EXPECT_EQ(peopleOpen(4, 200, 0x9999), nullptr);
  EXPECT_TRUE(logged("人のオープンに失敗"));
  EXPECT_EQ(peopleGetEntry(1)->active, 0);
}

TEST_F(People, TreasureIdsRotationsAndTheModelTable) {
  open(3, 0x7FFF0003u);
  open(3, 3);
  EXPECT_EQ(peopleIsTreasure(3, 0x7FFF0003u), 1u);
  EXPECT_EQ(peopleIsTreasure(3, 3), 0u);
  EXPECT_EQ(peopleSetRotationDeg(3, 3, 0, -90, 0), 1u);
  EXPECT_FLOAT_EQ(model_of(3, 3)->rotation.y, 3.0f * 3.1415927f / 2.0f);
  EXPECT_EQ(peopleFind(3, 3)->targetYaw, model_of(3, 3)->rotation.y);

  const u8* r = peopleInfoBiosGetPtr(0x2000);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(peopleInfoBiosGetPtr(0x2001), nullptr);
  EXPECT_EQ(peopleInfoBiosGetPtrFromIndex(1), nullptr);
  EXPECT_FLOAT_EQ(charModelGetHeadYawMax(r), 60.0f * 0.017453292f);
  EXPECT_EQ(charModelGetHeadPart(nullptr), -1);
  EXPECT_EQ(fn_8018F5E4(nullptr), 0.0f);
  struct Kind {
    u32 kind;
    s32 anim;
    u32 loop;
  };
  for (const Kind& k : {Kind{1, 0, 1}, Kind{5, 0, 1}, Kind{2, 1, 1}, Kind{3, 2, 1}, Kind{4, 3, 0}, Kind{6, -1, 0},
                        Kind{7, 4, 1}, Kind{8, 5, 0}}) {
    s32 anim = 99;
    u32 loop = 99;
    fn_8018F4C8(r, k.kind, &anim, &loop);
    EXPECT_EQ(anim, k.anim) << k.kind;
    EXPECT_EQ(loop, k.loop) << k.kind;
  }
  s32 untouched = 99;
  u32 loop = 99;
  fn_8018F4C8(r, 9, &untouched, &loop);
  fn_8018F4C8(nullptr, 1, &untouched, &loop);
  EXPECT_EQ(untouched, 99);
}

TEST_F(People, APushedRoomComesBackWithFlagsStatesAndLooks) {
  open(0, 100);
  open(kGroup, 1);
  open(kGroup, 2);
  place(0, 100, 0, 0, 0);
  place(kGroup, 1, 0, 0, 30);
  place(kGroup, 2, 20, 0, 0);
  peopleSetFlagsByIndex(kGroup, 1, PEOPLE_TALK_LOOK);
  peopleStartWander(kGroup, 1, 15.0f);
  std065_characterLookAtPlayer(kGroup, 1);  // looks at the hero
  std066_characterLookAtPosition(kGroup, 2, 20, 0, 50);  // looks at a point ahead
  for (int i = 0; i < 3; ++i) peopleHeadLookUpdate(peopleFind(kGroup, 2), 75.0f);
  model_of(kGroup, 1)->state = 7;

  const u32 size = peopleBiosGetPushDataSize();
  EXPECT_EQ(size, 1068u);
  std::vector<uint8_t> saved(size);
  peopleBiosPushData(saved.data(), size);
  fn_8018DB04(0);
  EXPECT_EQ(peopleFind(kGroup, 1), nullptr);

  peopleBiosPopData(saved.data(), size);
  PeopleEntry* a = peopleFind(kGroup, 1);
  PeopleEntry* b = peopleFind(kGroup, 2);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->flags, 0x700u | PEOPLE_TALK_LOOK);
  EXPECT_EQ(a->state, 4);
  EXPECT_EQ(a->wanderRadius, 15.0f);
  EXPECT_EQ(a->moveType, 1);
  ASSERT_NE(peopleFind(0, 100), nullptr);
  EXPECT_EQ(a->threadHandle, KXmodelGetPositionPtr(peopleFind(0, 100)->modelHandle));
  EXPECT_EQ(b->moveType, 2);
  EXPECT_EQ(b->threadHandle, reinterpret_cast<KXvec*>(&b->targetX));
  EXPECT_EQ(model_of(kGroup, 1)->state, 7);  // the model's state came back
  // The heads were turned at once: straight ahead at the point is yaw 0, pitch down a bit.
  EXPECT_EQ(b->headRotation[0], b->headTarget[0]);
  EXPECT_EQ(b->headRotation[1], b->headTarget[1]);
  EXPECT_FLOAT_EQ(model_of(kGroup, 2)->position.x, 20.0f);

  // A size that is no whole number of records leaves the pool empty.
  peopleBiosPopData(saved.data(), 357);
  EXPECT_EQ(peopleBiosGetPushDataSize(), 0u);
}

// A restored look at a point takes the saved coordinates as whole numbers, saturated:
// a coordinate past the integers or no number at all is no fault.
TEST_F(People, ARestoredLookAtAPointPastTheIntegersSaturates) {
  open(kGroup, 2);
  std066_characterLookAtPosition(kGroup, 2, 20, 0, 50);
  std::vector<uint8_t> saved(PEOPLE_SAVE_RECORD_BYTES);
  peopleBiosPushData(saved.data(), u32(saved.size()));
  const size_t x = offsetof(PeopleEntry, targetX) - offsetof(PeopleEntry, visible);
  const float coordinates[3] = {1e30f, NAN, -INFINITY};
  memcpy(saved.data() + x, coordinates, sizeof coordinates);
  fn_8018DB04(0);
  peopleBiosPopData(saved.data(), u32(saved.size()));
  PeopleEntry* e = peopleFind(kGroup, 2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->moveType, 2);
  EXPECT_EQ(e->targetX, 2147483648.0f);
  EXPECT_EQ(e->targetY, -2147483648.0f);
  EXPECT_EQ(e->targetZ, -2147483648.0f);
}

// A restored walk list comes back only as the locked block its record names, whole; one
// whose address, handle or counts were damaged is dropped with its walk, and the
// character stands.
TEST_F(People, ARestoredWalkListThatIsNoneTheRoomKeptIsDropped) {
  open(kGroup, 1);
  place(kGroup, 1, 0, 0, 0);
  ASSERT_EQ(peopleReserveWalkList(kGroup, 1, 2), 1u);
  peopleAddWalkList(kGroup, 1, 0, 0, 5);
  peopleAddWalkList(kGroup, 1, 5, 0, 5);
  ASSERT_EQ(peopleStartWalkList(kGroup, 1, 1), 1u);
  const PeopleEntry before = *peopleFind(kGroup, 1);
  std::vector<uint8_t> saved(PEOPLE_SAVE_RECORD_BYTES);
  peopleBiosPushData(saved.data(), u32(saved.size()));
  fn_8018DB04(0);  // the room's close keeps the walk lists

  auto field = [](size_t at) { return at - offsetof(PeopleEntry, visible); };
  peopleBiosPopData(saved.data(), u32(saved.size()));
  PeopleEntry* e = peopleFind(kGroup, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->walkList, before.walkList) << "an undamaged record keeps its list";
  EXPECT_EQ(e->state, 3);
  fn_8018DB04(0);

  struct Damage {
    const char* what;
    size_t at;
    u32 value, bytes;
  };
  for (const Damage& d : {Damage{"address", offsetof(PeopleEntry, walkList), before.walkList + 12, 4},
                          Damage{"no address", offsetof(PeopleEntry, walkList), 0, 4},
                          Damage{"address", offsetof(PeopleEntry, walkList), 0x41414141u, 4},
                          Damage{"handle", offsetof(PeopleEntry, walkListHandle), u32(before.walkListHandle + 1), 2},
                          Damage{"handle", offsetof(PeopleEntry, walkListHandle), lbl_8047B1FC, 2},
                          Damage{"capacity", offsetof(PeopleEntry, walkListCapacity), 400, 2},
                          Damage{"count", offsetof(PeopleEntry, walkListCount), 3, 2}}) {
    std::vector<uint8_t> damaged = saved;
    memcpy(damaged.data() + field(d.at), &d.value, d.bytes);
    peopleBiosPopData(damaged.data(), u32(damaged.size()));
    e = peopleFind(kGroup, 1);
    ASSERT_NE(e, nullptr) << d.what;
    EXPECT_EQ(e->walkList, 0u) << d.what;
    EXPECT_EQ(e->walkListHandle, 0) << d.what;
    EXPECT_EQ(e->walkListCapacity, 0) << d.what;
    EXPECT_EQ(e->state, 0) << d.what;
    peopleMain(0, nullptr);
    fn_8018DB04(0);
  }
  EXPECT_TRUE(logged("peopleBiosPopData: people[9,1] walk list at 0x41414141"));
}

TEST_F(People, APopOfMoreRecordsThanThePoolStopsAtThePool) {
  open(kGroup, 0);
  std::vector<uint8_t> one(PEOPLE_SAVE_RECORD_BYTES);
  peopleBiosPushData(one.data(), u32(one.size()));
  std::vector<uint8_t> many;
  for (u32 i = 0; i < 50; ++i) {
    std::vector<uint8_t> r = one;
    memcpy(r.data() + 12, &i, 4);  // index i
    many.insert(many.end(), r.begin(), r.end());
  }
  peopleBiosPopData(many.data(), u32(many.size()));
  EXPECT_EQ(peopleBiosGetPushDataSize(), 48u * PEOPLE_SAVE_RECORD_BYTES);
  EXPECT_TRUE(logged("50 saved characters for a pool of 48"));
  EXPECT_NE(peopleFind(kGroup, 47), nullptr);
}

TEST_F(People, TurnsGoTheShortWayAndEndExactlyOnTarget) {
  open(kGroup, 1);
  PeopleEntry* e = peopleFind(kGroup, 1);
  FakeRoomModel* m = model_of(kGroup, 1);
  struct Case {
    float from, to, speed;
    int frames;
  };
  for (const Case& c : {Case{0.1f, 6.2f, 1.0f, 2}, Case{6.2f, 0.1f, 1.0f, 2}, Case{0.0f, 1.0f, 2.0f, 4}}) {
    m->rotation.y = c.from;
    e->turning = 1;
    e->targetYaw = c.to;
    e->turnSpeed = c.speed;
    int frames = 0;
    while (e->turning && frames < 100) {
      peopleTurnUpdate(e);
      ++frames;
      if (e->turning) EXPECT_LT(fabsf(m->rotation.y - c.from), 0.16f * c.speed * float(frames) + 1e-4f);
    }
    EXPECT_EQ(frames, c.frames) << c.from << " -> " << c.to;
    EXPECT_EQ(m->rotation.y, c.to) << c.from << " -> " << c.to;
  }
  // Unwrapped targets stay in the turn of the circle of the current yaw.
  EXPECT_FLOAT_EQ(peopleUnwrapYaw(7.0f, 0.5f), kTwoPi + 0.5f);
  EXPECT_FLOAT_EQ(peopleUnwrapYaw(-7.0f, 0.5f), -kTwoPi + 0.5f);
}

// A yaw or turn target that is no angle (a damaged restored room) ends the turn where the
// character stands; one far round the circle still turns to its target.
TEST_F(People, ATurnByNoAngleEndsWhereTheCharacterStands) {
  open(kGroup, 1);
  PeopleEntry* e = peopleFind(kGroup, 1);
  FakeRoomModel* m = model_of(kGroup, 1);
  struct Case {
    float yaw, target;
  };
  for (const Case& c :
       {Case{0.5f, NAN}, Case{0.5f, INFINITY}, Case{-INFINITY, 0.5f}, Case{1e30f, 0.5f}, Case{0.5f, -2e4f * kTwoPi}}) {
    m->rotation.y = c.yaw;
    e->turning = 1;
    e->targetYaw = c.target;
    e->turnSpeed = 1.0f;
    peopleTurnUpdate(e);
    ASSERT_EQ(e->turning, 0) << c.yaw << " -> " << c.target;
    EXPECT_EQ(m->rotation.y, c.yaw) << c.yaw << " -> " << c.target;
  }
  EXPECT_TRUE(logged("[peopleTurnUpdate] people[9,1]: its yaw or its target is no angle to turn by; the turn ends"));
  m->rotation.y = 20.0f * kTwoPi + 0.1f;
  e->turning = 1;
  e->targetYaw = 0.2f;
  int frames = 0;
  while (e->turning && frames < 10) {
    peopleTurnUpdate(e);
    ++frames;
  }
  EXPECT_EQ(e->turning, 0);
  EXPECT_EQ(m->rotation.y, 0.2f);
}

// A model's collision radius tiny beside its step (the table's number): the step through
// the other characters is tested in a bounded number of parts, and it ends.
TEST_F(People, AStepWithATinyCollisionRadiusEnds) {
  set_models({Model{0x2000, 10, 30, 1e-30f}});
  open(kGroup, 1);
  place(kGroup, 1, 0, 0, 0);
  ASSERT_EQ(peopleRegisterHumanCollision(kGroup, 1), 1u);
  ASSERT_GE(peopleFind(kGroup, 1)->shadowId, 0);
  peopleMain(0, nullptr);
  ASSERT_EQ(peopleSetSpeedFromAmount(kGroup, 1, 1.0f), 1u);
  EXPECT_FLOAT_EQ(model_of(kGroup, 1)->position.z, 1.0f);
}

TEST_F(People, TheSpeedCurveAndItsInverse) {
  struct Case {
    float amount, perRetrace;
  };
  // Walk 1, run 3.
  for (const Case& c :
       {Case{0.2f, 0.25f}, Case{0.4f, 0.5f}, Case{0.7f, 0.75f}, Case{1.0f, 1.0f}, Case{1.5f, 2.0f}, Case{2.0f, 3.0f}}) {
    EXPECT_FLOAT_EQ(peopleSpeedFromAmount(c.amount, 1.0f, 3.0f), c.perRetrace) << c.amount;
  }
  EXPECT_FLOAT_EQ(peopleAmountFromSpeeds(2.0f, 1.0f, 3.0f), 1.5f);
  EXPECT_FLOAT_EQ(peopleAmountFromSpeeds(5.0f, 1.0f, 3.0f), 2.0f);
  EXPECT_FLOAT_EQ(peopleAmountFromSpeeds(0.5f, 1.0f, 3.0f), 0.5f);
  EXPECT_FLOAT_EQ(peopleAmountFromSpeeds(0.5f, 0.0f, 3.0f), 1.0f + 0.5f / 3.0f);  // at or above walk 0
  EXPECT_EQ(peopleAmountFromSpeeds(0.5f, 1.0f, 0.0f), 2.0f);  // at or above run 0
  EXPECT_EQ(peopleAmountFromSpeeds(2.0f, 1.0f, 0.0f), 2.0f);

  // One frame of walking pace at frame step 2 along yaw 0 moves 2 units on +z.
  open(kGroup, 1);
  place(kGroup, 1, 0, 0, 0);
  g_kxtest_frame_step = 2;
  peopleMain(0, nullptr);
  ASSERT_EQ(peopleSetSpeedFromAmount(kGroup, 1, 1.0f), 1u);
  EXPECT_FLOAT_EQ(model_of(kGroup, 1)->position.z, 2.0f);
  EXPECT_EQ(model_of(kGroup, 1)->position.y, 0.0f);  // no ground: height 0
  peopleMain(0, nullptr);
  EXPECT_FLOAT_EQ(peopleFind(kGroup, 1)->talkRange, 0.0f);  // the move was before this frame
}

// The stick as the walk hook hands it over: the main values, and dead-zone values inside
// -1..1 so that the displacement keeps the character's heading.
s8 g_stick_x = 0, g_stick_y = 0;
void held_stick(s8* x, s8* y, s8* deadX, s8* deadY) {
  *x = g_stick_x, *y = g_stick_y;
  *deadX = *deadY = 0;
}

// The console's tilt: its reciprocal-root estimate, within 1/32 of the true value, refined
// three times in double precision and rounded to single. The error after the three steps
// grows with the estimate's, and from either side it ends below the true root; so where the
// exact estimate and both ends of the band give the same single, every estimate does.
float console_tilt(int x, int y) {
  const float fx = float(abs(x)) / 28.0f, fy = float(abs(y)) / 28.0f;
  const float v = fx * fx + fy * fy;
  if (v <= 0.0f) return 0.0f;
  const double root = 1.0 / sqrt(double(v));
  float tilt = 0.0f;
  for (const double estimate : {root, root * (1.0 + 1.0 / 32.0), root * (1.0 - 1.0 / 32.0)}) {
    double g = estimate;
    for (int i = 0; i < 3; ++i) g = 0.5 * g * (3.0 - g * g * double(v));
    const float t = float(double(v) * g);
    if (estimate != root) EXPECT_EQ(t, tilt) << "the estimate decides the tilt at " << x << "," << y;
    tilt = t;
  }
  return tilt;
}

// Every reading of the stick, clamped to -56..56 on each axis, moves the character at the
// speed of the console's tilt (at most 2) along its heading.
TEST_F(People, TheStickMovesACharacterAtTheSpeedOfTheConsolesTiltForEveryReading) {
  open(kGroup, 1);
  PeopleEntry* e = peopleFind(kGroup, 1);
  ASSERT_NE(e, nullptr);
  e->targetYaw = 0.0f;
  e->walkSpeed = 1.25f, e->runSpeed = 3.5f;
  g_kxtest_frame_step = 2;
  VaskHook_WalkStick = held_stick;
  int differ = 0;
  for (int x = -128; x <= 127; ++x) {
    for (int y = -128; y <= 127; ++y) {
      g_stick_x = s8(x), g_stick_y = s8(y);
      const int cx = x < -56 ? -56 : x > 56 ? 56 : x, cy = y < -56 ? -56 : y > 56 ? 56 : y;
      const float speed = peopleSpeedFromAmount(fminf(2.0f, console_tilt(cx, cy)), 1.25f, 3.5f) * 2.0f;
      const KXvec d = fn_80186B5C(kGroup, 1);
      if (d.z != speed || d.x != 0.0f) {
        if (++differ <= 5) ADD_FAILURE() << "stick " << x << "," << y << ": " << d.z << " for " << speed;
      }
    }
  }
  EXPECT_EQ(differ, 0);
  VaskHook_WalkStick = nullptr;
  EXPECT_EQ(fn_80186B5C(kGroup, 77).z, 0.0f) << "no such character";
}

// The frame reaches every open character: after the last ones close the first still moves
// with its model, and then so do one opened again in a freed entry and one past it.
TEST_F(People, TheFrameReachesEveryOpenCharacterAfterTheLastOnesClose) {
  for (u32 index : {1u, 2u, 3u}) open(kGroup, index);
  ASSERT_EQ(peopleCloseByID(kGroup, 3), 1u);
  ASSERT_EQ(peopleCloseByID(kGroup, 2), 1u);
  model_of(kGroup, 1)->position.x = 7.0f;
  peopleMain(0, nullptr);
  EXPECT_EQ(peopleFind(kGroup, 1)->transform.x, 7.0f) << "the first one is open still";
  open(kGroup, 4);
  open(kGroup, 5);
  for (u32 index : {1u, 4u, 5u}) place(kGroup, index, 0, 0, 0);
  for (u32 index : {1u, 4u, 5u}) model_of(kGroup, index)->position.x = f32(index);
  peopleMain(0, nullptr);
  for (u32 index : {1u, 4u, 5u}) EXPECT_EQ(peopleFind(kGroup, index)->transform.x, f32(index)) << index;
}

TEST_F(People, WalkListsWalkEveryReservedPointAndEndOnTheLast) {
  open(kGroup, 1);
  place(kGroup, 1, 0, 0, 0);
  // 4 reserved, 2 added: the path goes on to (0, 0, 0) twice.
  ASSERT_EQ(peopleReserveWalkList(kGroup, 1, 4), 1u);
  EXPECT_EQ(peopleAddWalkList(kGroup, 1, 0, 0, 5), 1u);
  EXPECT_EQ(peopleAddWalkList(kGroup, 1, 5, 0, 5), 1u);
  EXPECT_EQ(peopleAddWalkList(kGroup, 1, 9, 0, 9), 1u);
  EXPECT_EQ(peopleAddWalkList(kGroup, 1, 8, 0, 8), 1u);
  EXPECT_EQ(peopleAddWalkList(kGroup, 1, 7, 0, 7), 0u);
  EXPECT_TRUE(logged("登録リストが多すぎます"));
  ASSERT_EQ(peopleReserveWalkList(kGroup, 1, 4), 1u);  // again: a fresh, zeroed list
  peopleAddWalkList(kGroup, 1, 0, 0, 5);
  peopleAddWalkList(kGroup, 1, 5, 0, 5);
  ASSERT_EQ(peopleStartWalkList(kGroup, 1, 0), 1u);
  PeopleEntry* e = peopleFind(kGroup, 1);
  std::vector<KXvec> reached;
  for (int frame = 0; frame < 100 && e->state != 0; ++frame) {
    const u16 before = e->walkListCount;
    peopleMain(0, nullptr);
    if (e->walkListCount != before || e->state == 0) reached.push_back(e->transform);
  }
  EXPECT_EQ(e->state, 0);
  ASSERT_GE(reached.size(), 3u);
  EXPECT_FLOAT_EQ(reached[0].z, 5.0f);
  EXPECT_FLOAT_EQ(reached[1].x, 5.0f);
  const KXvec end = model_of(kGroup, 1)->position;
  EXPECT_EQ(end.x, 0.0f);
  EXPECT_EQ(end.z, 0.0f);
  EXPECT_EQ(std075_characterAllocPathAlt(kGroup, 1), 1u);
  EXPECT_EQ(e->walkListHandle, 0);
}

// A count the entry's 16-bit capacity cannot hold reserves nothing: the points added would
// run past the block.
TEST_F(People, AWalkListPastTheCapacityFieldIsRefused) {
  open(kGroup, 1);
  for (u32 count : {0x10000u, 0x15555556u}) {
    EXPECT_EQ(peopleReserveWalkList(kGroup, 1, count), 0u) << count;
    EXPECT_EQ(peopleFind(kGroup, 1)->walkListHandle, 0) << count;
    EXPECT_EQ(peopleAddWalkList(kGroup, 1, 1, 2, 3), 0u) << count;
  }
  EXPECT_TRUE(logged("peopleReserveWalkList: people[9,1] 65536 points are more than a walk list holds"));
}

// A looping walk list is walked at most one lap a frame: a step of nine units over a lap of
// two stops where the lap ends, and a lap of no length ends the frame.
TEST_F(People, ALoopingWalkListWalksAtMostOneLapAFrame) {
  open(kGroup, 1);
  place(kGroup, 1, 0, 0, 5);
  PeopleEntry* e = peopleFind(kGroup, 1);
  ASSERT_EQ(peopleReserveWalkList(kGroup, 1, 2), 1u);
  peopleAddWalkList(kGroup, 1, 0, 0, 5);
  peopleAddWalkList(kGroup, 1, 0, 0, 6);
  ASSERT_EQ(peopleStartWalkList(kGroup, 1, 1), 1u);
  g_kxtest_frame_step = 9;
  peopleMain(0, nullptr);
  ASSERT_EQ(e->state, 3);
  EXPECT_EQ(e->walkListCount, 0);
  EXPECT_EQ(e->moveTarget.z, 5.0f);
  ASSERT_EQ(model_of(kGroup, 1)->position.z, 5.0f);

  ASSERT_EQ(peopleReserveWalkList(kGroup, 1, 2), 1u);
  peopleAddWalkList(kGroup, 1, 0, 0, 5);
  peopleAddWalkList(kGroup, 1, 0, 0, 5);
  ASSERT_EQ(peopleStartWalkList(kGroup, 1, 1), 1u);
  g_kxtest_frame_step = 1;
  for (int frame = 0; frame < 3; ++frame) peopleMain(0, nullptr);
  EXPECT_EQ(e->state, 3);
  EXPECT_EQ(model_of(kGroup, 1)->position.z, 5.0f);
}

// Points added after the start move the cursor, up to one past the last point: the walk
// then starts from the first point, never past the list.
TEST_F(People, AWalkListFilledAfterItsStartBeginsAtItsFirstPoint) {
  open(kGroup, 1);
  place(kGroup, 1, 0, 0, 0);
  ASSERT_EQ(peopleReserveWalkList(kGroup, 1, 2), 1u);
  ASSERT_EQ(peopleStartWalkList(kGroup, 1, 0), 1u);
  peopleAddWalkList(kGroup, 1, 3, 0, 4);
  peopleAddWalkList(kGroup, 1, 6, 0, 8);
  PeopleEntry* e = peopleFind(kGroup, 1);
  ASSERT_EQ(e->walkListCount, 2);
  peopleMain(0, nullptr);
  EXPECT_EQ(e->state, 2);
  EXPECT_EQ(e->moveTarget.x, 3.0f);
  EXPECT_EQ(e->moveTarget.z, 4.0f);
  EXPECT_EQ(e->walkListCount, 0);
}

TEST_F(People, AMoveThatMakesNoProgressIsPlacedOnItsTargetAfter61Frames) {
  set_models({Model{0x2000, 0, 0}});  // no walking pace: it never moves
  open(kGroup, 1);
  place(kGroup, 1, 0, 0, 0);
  ASSERT_EQ(std061_characterMoveToPosition(kGroup, 1, 1, 0, 0, 40), 1u);
  PeopleEntry* e = peopleFind(kGroup, 1);
  for (int frame = 1; frame <= 60; ++frame) {
    peopleMain(0, nullptr);
    ASSERT_EQ(e->state, 1) << frame;
  }
  peopleMain(0, nullptr);
  EXPECT_EQ(e->state, 0);
  EXPECT_EQ(model_of(kGroup, 1)->position.z, 40.0f);
  EXPECT_EQ(peopleMoveCheck(kGroup, 1, 0), 0u);
  // Moving toward a character 20 away with distance 1 stops 10 before it; 2 stops at once.
  open(kGroup, 2);
  place(kGroup, 2, 0, 0, 60);
  ASSERT_EQ(std177_characterMoveToCharacter(kGroup, 1, kGroup, 2, 1.0f, 1), 1u);
  EXPECT_EQ(e->state, 1);
  EXPECT_FLOAT_EQ(e->moveTarget.z, 50.0f);
  ASSERT_EQ(std177_characterMoveToCharacter(kGroup, 1, kGroup, 2, 2.0f, 1), 1u);
  EXPECT_EQ(e->state, 0);
  EXPECT_EQ(e->turning, 0);
}

// The characters' log switches print their lines to the program log as they stand. Each is
// read once: the lines are made in a fresh copy of the program that sets them first.
TEST_F(People, TheLogSwitchesWriteTheirLinesToTheProgramLog) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using testing::HasSubstr;
  EXPECT_EXIT(
      {
        dup2(2, 1);
        setenv("VASK_FIELD_POS", "1", 1);
        setenv("VASK_NPC_LOG", "1", 1);
        setenv("VASK_PAUSE_LOG", "1", 1);
        setenv("VASK_TALK_LOG", "1", 1);
        open(0, 100);
        place(0, 100, 0, 0, 0);
        open(kGroup, 1);
        place(kGroup, 1, 0, 0, 10);
        peopleStartWander(kGroup, 1, 15.0f);
        peopleMain(0, nullptr);
        peopleMain(0, nullptr);
        peopleCanSee(kGroup, 1, 3.0f, 0, 100, 360.0f);
        peopleFindTalkTarget(0, 100, 1.2f, 40.0f);
        HeroMoveEvent events[4];
        heroMoveCheckEvent(events);
        std::vector<uint8_t> saved(peopleBiosGetPushDataSize());
        peopleBiosPushData(saved.data(), u32(saved.size()));
        fn_8018DB04(0);
        peopleBiosPopData(saved.data(), u32(saved.size()));
        fflush(stdout);
        exit(0);
      },
      testing::ExitedWithCode(0),
      testing::AllOf(HasSubstr("\n[fieldpos] frame "), HasSubstr(" group 9 index 1 dir "),
                     HasSubstr("\n[sight] 9/1 sees 0/100? dist 10.00 of 30.00"),
                     HasSubstr("\n[talk] 9/1: dist 10.00 (max "),
                     HasSubstr("\n[talk] check event 0: from 0,0,0 yaw 0 to 0,5,10\n"),
                     HasSubstr("\n[pause] restored frame "), HasSubstr(" group 9 index 1 moveType 0 subState ")));
}

TEST_F(People, TheTalkSearchPicksTheBestScoreAndBreaksTiesToThePositiveAngle) {
  open(0, 100);
  place(0, 100, 0, 0, 0);
  // Two at the same distance, 10° either side (within reach: 3 + 12 + 3).
  const float s = 15.0f * sinf(0.17453292f), c = 15.0f * cosf(0.17453292f);
  open(kGroup, 1);
  place(kGroup, 1, -s, 0, c);
  open(kGroup, 2);
  place(kGroup, 2, s, 0, c);
  PeopleEntry* right = peopleFind(kGroup, 2);
  EXPECT_EQ(peopleFindTalkTarget(0, 100, 1.2f, 40.0f), right);
  // Straight ahead scores 0 and wins; hidden or never-talk characters are never chosen.
  open(kGroup, 3);
  place(kGroup, 3, 0, 0, 16);
  EXPECT_EQ(peopleFindTalkTarget(0, 100, 1.2f, 40.0f), peopleFind(kGroup, 3));
  peopleSetVisible(kGroup, 3, 0);
  peopleSetFlagsByIndex(kGroup, 2, PEOPLE_NO_TALK);
  EXPECT_EQ(peopleFindTalkTarget(0, 100, 1.2f, 40.0f), peopleFind(kGroup, 1));
  // Beyond the reach of a short range (3 + 5 + 3).
  EXPECT_EQ(peopleFindTalkTarget(0, 100, 0.5f, 40.0f), nullptr);
  // Outside the angle.
  EXPECT_EQ(peopleFindTalkTarget(0, 100, 1.2f, 5.0f), nullptr);
}

TEST_F(People, TheHeadFollowsWithinItsLimitsAtItsSpeed) {
  open(kGroup, 1);
  place(kGroup, 1, 0, 0, 0);
  PeopleEntry* e = peopleFind(kGroup, 1);
  // A point 90° to the left (+x is yaw +90°): beyond the 60° limit.
  std066_characterLookAtPosition(kGroup, 1, 40, 0, 0);
  peopleHeadLookUpdate(e, 75.0f);
  EXPECT_EQ(e->headTarget[1], 0.0f);  // without flag 2 it looks straight ahead
  peopleSetTalkable(kGroup, 1, 1);
  g_kxtest_frame_step = 2;
  peopleHeadLookUpdate(e, 75.0f);
  EXPECT_FLOAT_EQ(e->headTarget[1], 60.0f * 0.017453292f);
  EXPECT_FLOAT_EQ(e->headRotation[1], 0.08f);  // 0.04 a retrace
  EXPECT_EQ(std155_characterWaitForLookAt(kGroup, 1, 0), 1u);
  for (int i = 0; i < 20; ++i) peopleHeadLookUpdate(e, 75.0f);
  EXPECT_EQ(std155_characterWaitForLookAt(kGroup, 1, 0), 0u);
  // Too far away without flag 2: straight ahead.
  peopleSetTalkable(kGroup, 1, 0);
  std066_characterLookAtPosition(kGroup, 1, 0, 0, 100);
  peopleHeadLookUpdate(e, 75.0f);
  EXPECT_EQ(e->headTarget[1], 0.0f);
  EXPECT_EQ(std067_characterStopLookAt(kGroup, 1), 1u);
  EXPECT_EQ(e->threadHandle, nullptr);
  EXPECT_EQ(e->moveType, 0);
  // A model without a head part keeps only the look mode.
  set_models({Model{0x2000}, Model{0x2100, 10, 30, 3, -1}});
  open(kGroup, 2, 0x2100);
  EXPECT_EQ(std065_characterLookAtPlayer(kGroup, 2), 0u);  // no hero yet
  open(0, 100);
  EXPECT_EQ(std065_characterLookAtPlayer(kGroup, 2), 1u);
  EXPECT_EQ(peopleFind(kGroup, 2)->moveType, 1);
  EXPECT_EQ(peopleFind(kGroup, 2)->threadHandle, nullptr);
}

TEST_F(People, EventControlAndTheBetweenTest) {
  open(kGroup, 1);
  ASSERT_EQ(std076_characterEventFlagsClear(kGroup, 1), 1u);
  EXPECT_EQ(peopleGetFlagsByID(kGroup, 1), PEOPLE_GROUND | PEOPLE_EVENT_CONTROL);
  ASSERT_EQ(std077_characterEventFlagsSet(kGroup, 1), 1u);
  EXPECT_EQ(peopleGetFlagsByID(kGroup, 1), 0x700u);
  EXPECT_EQ(std168_characterDetachFromCharacter(kGroup, 1), 0u);  // not attached: nothing
  const KXvec a{0, 0, 0}, b{0, 0, 20};
  struct Case {
    KXvec p;
    float width;
    u32 inside;
  };
  for (const Case& c : {Case{{1, 0, 10}, 2, 1}, Case{{3, 0, 10}, 2, 0}, Case{{0, 0, 21}, 2, 0}, Case{{0, 0, 20}, 2, 1},
                        Case{{-2, 5, 0}, 2, 1}}) {
    EXPECT_EQ(peopleIsBetween(&a, &b, &c.p, c.width), c.inside) << c.p.x << "," << c.p.z;
  }
  const KXvec d{20, 0, 20};  // a diagonal segment
  const KXvec on{10, 0, 10}, off{10, 0, 0};
  EXPECT_EQ(peopleIsBetween(&a, &d, &on, 1.0f), 1u);
  EXPECT_EQ(peopleIsBetween(&a, &d, &off, 1.0f), 0u);
}

// An attachment takes the character's own model: a resource of another group under its
// number, or one that held its number before it opened, is no model of it.
TEST_F(People, AnAttachmentTakesOnlyTheCharactersOwnModel) {
  struct Case {
    const char* name;
    u32 group;  // the group the script names
    bool heldBefore;  // another resource held (kGroup, 2) before the character opened
    u32 result;
  };
  for (const Case& c :
       {Case{"own", kGroup, false, 1}, Case{"another group", 7, false, 0}, Case{"held before", kGroup, true, 0}}) {
    SCOPED_TRACE(c.name);
    peopleCloseByID(kGroup, 2);
    fn_800F9210(kGroup, 2);
    fn_800F9210(7, 2);
    // A zeroed block as large as a model, so that a misread stays inside it.
    void* other = kxtest::Bytes{std::vector<uint8_t>(sizeof(FakeRoomModel), 0)}.place();
    if (c.heldBefore) KXresRegisterResource(other, kGroup, 2, nullptr);
    if (c.group != kGroup) KXresRegisterResource(other, c.group, 2, nullptr);
    PeopleEntry* e = open(kGroup, 2);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std070_characterAttachToCharacter(c.group, 2, kGroup, 40, 3), c.result);
    EXPECT_EQ(e->walkNodeC, c.result != 0 ? 3 : -1);
  }
}

}  // namespace

namespace {

// A room character record (36 bytes, big-endian).
kxtest::Bytes& character(kxtest::Bytes& b, uint8_t bits, uint8_t talk, int16_t degrees, float x, float y, float z) {
  b.u8(bits).u8(talk).u16(0).u16(uint16_t(degrees)).u16(0).u16(0).u16(0).u32(0);
  b.u32(0).u32(0).f32(x).f32(y).f32(z);
  return b;
}

TEST_F(People, AFieldRoomOpensItsCharactersAndFollowsTheHero) {
  kxtest::Bytes records;
  character(records, 0x80 | 2, 0x80 | 0x10, 90, 10, 0, 20);  // shown, wanders; turns to talk, turns back
  character(records, 0x20 | 3, 0x40, 0, -10, 0, 5);  // hidden, looks around; looks at the hero
  const uint8_t* recs = records.place();
  const uint8_t* count = kxtest::Bytes{}.u32(2).place();
  const uint8_t* list = kxtest::Bytes{}.u32(kxtest::addr32(count)).u32(kxtest::addr32(recs)).place();
  auto* slot = static_cast<uint8_t*>(pc_lowmem_alloc(4));
  const uint32_t listAddr = kxtest::addr32(list);
  memcpy(slot, &listAddr, 4);
  floortest::Room room;
  room.kind = 1, room.id = 301, room.group = kGroup, room.charSlot = kxtest::addr32(slot);
  table_ = floortest::room_table({room}).place();
  fn_800FF81C(table_, 1);
  lbl_8047ACC8->floorDataEntry = pc_floor_room_at(0);
  open(0, 100);

  _floorInitialize(lbl_8047ACC8->floorDataEntry, 0);
  PeopleEntry* a = peopleFind(kGroup, 0);
  PeopleEntry* b = peopleFind(kGroup, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->flags, 0x700u | PEOPLE_ROOM_CHARACTER | PEOPLE_WALKING | PEOPLE_TALK_TURN | PEOPLE_TALK_TURN_BACK);
  EXPECT_EQ(model_of(kGroup, 0)->position.z, 20.0f);
  EXPECT_FLOAT_EQ(model_of(kGroup, 0)->rotation.y, 1.5707964f);
  EXPECT_EQ(a->state, 4);
  EXPECT_EQ(a->wanderRadius, 15.0f);
  EXPECT_EQ(b->animId, 0);
  EXPECT_EQ(b->state, 5);
  EXPECT_EQ(b->waitBase, 5.0f);
  EXPECT_EQ(b->flags & PEOPLE_TALK_LOOK, PEOPLE_TALK_LOOK);
  EXPECT_EQ(b->moveType, 1);
  EXPECT_EQ(b->walkPathParam, 100u);
  EXPECT_EQ(lbl_80452EC8.targetId, 100u);

  // Leaving: the party stands (animation 1, looping) and the camera list is gone.
  fn_801139BC(lbl_8047ACC8->floorDataEntry, 0);
  EXPECT_EQ(model_of(0, 100)->anim, 1);
  EXPECT_EQ(model_of(0, 100)->animType, 1u);
}

}  // namespace
