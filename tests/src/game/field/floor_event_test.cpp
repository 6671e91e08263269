// The room's placed objects and treasure through the recorders of room_event_fakes.cpp:
// placement by the flags, opening a box and what it gives, the table built-ins and the
// game data's small callbacks. Object tables are written big-endian as the game data
// holds them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "doredo/byte_order.hpp"
#include "field/field_events.h"
#include "flare_fakes.h"
#include "room_event_fakes.h"

namespace floor_event_test {
namespace {

using roomtest::called;
using roomtest::g;

struct Object {
  u8 kind, reward, count;
  s16 rotation;
  u16 room, openFlag, showFlag;
  u32 item;
  f32 x, y, z;
};

std::vector<u8> object_table(const std::vector<Object>& objects) {
  std::vector<u8> b(objects.size() * FLOOR_TRESURE_BYTES, 0);
  for (size_t i = 0; i < objects.size(); ++i) {
    u8* r = &b[i * FLOOR_TRESURE_BYTES];
    const Object& o = objects[i];
    r[0] = u8((o.kind << 5) | (o.reward << 2));
    r[1] = o.count;
    doredo::store_be16(r + 2, u16(o.rotation));
    doredo::store_be16(r + 4, o.room);
    doredo::store_be16(r + 6, o.openFlag);
    doredo::store_be16(r + 8, o.showFlag);
    doredo::store_be32(r + 12, o.item);
    for (int k = 0; k < 3; ++k) {
      const f32 v = k == 0 ? o.x : (k == 1 ? o.y : o.z);
      u32 bits;
      std::memcpy(&bits, &v, 4);
      doredo::store_be32(r + 16 + 4 * k, bits);
    }
  }
  return b;
}

class RoomObjects : public ::testing::Test {
 protected:
  void SetUp() override { roomtest::reset(); }
  void TearDown() override {
    floor_tresure_list = nullptr;
    floor_tresure_list_number = 0;
  }
  void install(const std::vector<Object>& objects) {
    table_ = object_table(objects);
    floor_tresure_list = table_.data();
    floor_tresure_list_number = u32(objects.size());
  }
  std::vector<u8> table_;
};

// The synthetic room's two objects, with another room's object between them: a closed
// kind-1 box holding 3 of item 17 (flag 500), and a kind-3 object shown only under flag 602
// (opened by flag 601).
std::vector<Object> spine_room() {
  return {{1, 1, 3, 90, 300, 500, 0, 17, 1.0f, 0.0f, 2.0f},
          {1, 1, 1, 0, 301, 700, 0, 5, 0.0f, 0.0f, 0.0f},
          {3, 0, 0, 0, 300, 601, 602, 0, 4.0f, 0.0f, -4.0f}};
}

TEST_F(RoomObjects, PlacementFollowsTheFlags) {
  install(spine_room());
  struct Case {
    const char* name;
    std::vector<u32> flags;
    s32 boxAnim;  // the box's looping animation
    bool otherShown;  // the kind-3 object
    bool otherScript;
  };
  const Case cases[] = {
      {"nothing opened, second flag false", {}, 0, false, true},
      {"second flag true", {602}, 0, true, true},
      {"both opened", {500, 601}, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    roomtest::reset();
    for (u32 f : c.flags) g.flags.insert(f);
    floorInitPeople(reinterpret_cast<const FloorData*>(uintptr_t(0x100)));
    EXPECT_TRUE(called("open 9 7FFF0000 3770400"));
    EXPECT_TRUE(called("open 9 7FFF0001 3790400"));
    EXPECT_FALSE(called("open 9 7FFF0002"));  // the other room's object is not counted
    EXPECT_TRUE(called("position 7FFF0000 1 0 2"));
    EXPECT_TRUE(called("rotation 7FFF0000 1.5708"));
    EXPECT_TRUE(called("collision 7FFF0001"));
    EXPECT_TRUE(called("flags 7FFF0000 4"));
    EXPECT_EQ(g.characterAnim[0x7FFF0000u], c.boxAnim);
    EXPECT_EQ(g.visible[0x7FFF0001u], c.otherShown);
    EXPECT_EQ(called("script 7FFF0001 596000A 601 602"), c.otherScript);
    EXPECT_EQ(c.boxAnim == 2, called("flags 7FFF0000 1"));  // an opened box
  }
}

TEST_F(RoomObjects, OpeningTheBoxPlaysItsAnimationSetsItsFlagAndGivesOnce) {
  install(spine_room());
  floorInitPeople(reinterpret_cast<const FloorData*>(uintptr_t(0x100)));
  g.calls.clear();
  g.bagLeft = 1;  // the bag takes 2 of the 3
  EXPECT_EQ(floorEventCtrlTresure(9, 0x7FFF0000u, 2), 0);
  EXPECT_TRUE(called("anim 7FFF0000 1 0 0"));
  EXPECT_TRUE(called("sync 7FFF0000"));
  EXPECT_EQ(g.characterAnim[0x7FFF0000u], 2);
  EXPECT_TRUE(g.flags.count(500));
  EXPECT_EQ(g.fanfares, (std::vector<u32>{970}));
  EXPECT_EQ(g.sounds, (std::vector<u32>{962}));
  EXPECT_TRUE(called("bag 17 3"));
  EXPECT_TRUE(called("pcbox 17 1"));  // the rest goes to the PC box
  EXPECT_EQ(g.messages, (std::vector<u32>{15545, 15547}));
  // A second open gives nothing.
  g.calls.clear();
  g.fanfares.clear();
  EXPECT_EQ(floorEventCtrlTresure(9, 0x7FFF0000u, 2), 0);
  EXPECT_TRUE(g.calls.empty());
  EXPECT_TRUE(g.fanfares.empty());
}

TEST_F(RoomObjects, RewardsByType) {
  struct Case {
    const char* name;
    u32 type, item;
    s32 count, bagLeft, yesNo;
    std::vector<u32> messages;
    const char* call;  // a call that must be recorded (or null)
  };
  const Case cases[] = {
      {"one item, all taken", 1, 17, 1, 0, 1, {15540, 15544}, "bag 17 1"},
      {"items refused", 1, 17, 2, -1, 1, {15545, 15545}, nullptr},
      {"no first message", 4, 17, 2, 0, 1, {15549}, nullptr},
      {"count 0 gives nothing", 1, 17, 0, 0, 1, {}, nullptr},
      {"money", 2, 500, 0, 0, 1, {15541, 15543}, "money 500"},
      {"key item, no", 3, 539, 0, 0, 1, {15548, 15542, 15161}, "bag 539 1"},
      {"key item, yes", 3, 539, 0, 0, 0, {15548, 15542, 15161, 15152}, nullptr},
      {"other key item", 3, 600, 0, 0, 0, {15548, 15542, 0, 0}, nullptr},
      {"unknown type", 6, 1, 1, 0, 0, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    roomtest::reset();
    g.bagLeft = c.bagLeft;
    g.yesNo = c.yesNo;
    floorEventGetTresure(c.type, c.item, c.count);
    EXPECT_EQ(g.fanfares, (std::vector<u32>{970}));
    EXPECT_EQ(g.messages, c.messages);
    if (c.call != nullptr) {
      EXPECT_TRUE(called(c.call));
    }
    if (c.count == 0 && c.type == 1) {
      EXPECT_FALSE(called("bag"));
    }
  }
}

TEST_F(RoomObjects, IdsThatNameNoObjectOfTheRoomAreRefused) {
  install(spine_room());
  EXPECT_EQ(floorEventCtrlTresure(9, 0x00010000u, 0), -1);  // not an object id
  EXPECT_EQ(floorEventCtrlTresure(9, 0x7FFF0002u, 0), -1);  // the room has two
  EXPECT_EQ(floorEventGetTresureList(0x7FFF0001u), table_.data() + 2 * FLOOR_TRESURE_BYTES);
  floor_tresure_list = nullptr;
  EXPECT_EQ(floorEventGetTresureList(0x7FFF0000u), nullptr);
}

TEST_F(RoomObjects, AKindWithoutAModelKeepsThePreviousOneAndTheFirstOpensNothing) {
  install(
      {{5, 0, 0, 0, 300, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 300, 0, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 300, 0, 0, 0, 0, 0, 0}});
  flaretest::reset();
  floorInitPeople(reinterpret_cast<const FloorData*>(uintptr_t(0x100)));
  EXPECT_FALSE(called("open 9 7FFF0000"));
  ASSERT_EQ(flaretest::g.log.size(), 1u);
  EXPECT_NE(flaretest::g.log[0].find("no model before it"), std::string::npos);
  EXPECT_TRUE(called("open 9 7FFF0001 3780400"));
  EXPECT_TRUE(called("shadow cleared model 1"));  // kind 2's model drops its shadow flag
  EXPECT_TRUE(called("open 9 7FFF0002 3780400"));
}

TEST_F(RoomObjects, TableBuiltIns) {
  install(spine_room());
  EXPECT_EQ(floorEventChangeTresure(0, 0x12345, 9), 0);
  EXPECT_EQ(doredo::load_be32(&table_[12]), 0x2345u);
  EXPECT_EQ(table_[1], 9);
  EXPECT_EQ(floorEventChangeTresure(3, 1, 1), -1);
  // Table index 2 is the room's object 1; index 1 belongs to another room.
  floorEventSetTresureDisp(2, 1);
  EXPECT_TRUE(g.visible[0x7FFF0001u]);
  floorEventSetTresureDisp(1, 1);
  EXPECT_EQ(g.visible.size(), 1u);
  floorEventSetTresureDisp(9, 1);
  EXPECT_EQ(g.visible.size(), 1u);
}

TEST_F(RoomObjects, SmallCallbacks) {
  KXnpcEventQueue queue{};
  for (u32 i = 0; i < 13; ++i) queue.items[i] = 0x1000u + i;
  for (u32 i = 0; i < 13; ++i) EXPECT_EQ(fn_80030170(&queue), reinterpret_cast<void*>(uintptr_t(0x1000u + i)));
  EXPECT_EQ(fn_80030170(&queue), nullptr);
  EXPECT_EQ(fn_80030170(nullptr), nullptr);
  u32 words[20] = {};
  fn_80030370(7, words);
  EXPECT_EQ(words[19], 0x43E3u);
}

}  // namespace
}  // namespace floor_event_test
