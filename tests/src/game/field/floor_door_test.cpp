// Doors and elevators through the recorders of room_event_fakes.cpp: the flags and
// collision a door switches by mode, its animations, and an elevator's duration. Door
// tables are written big-endian as the game data holds them.
#include <gtest/gtest.h>

#include <vector>

#include "doredo/byte_order.hpp"
#include "field/field_events.h"
#include "room_event_fakes.h"

namespace floor_door_test {
namespace {

using roomtest::called;
using roomtest::g;

struct DoorRecord {
  s8 open = 0, close = 1, openEnd = -1, closeEnd = -1, altA = 2, altB = 3;
  u8 type = 1, part = 4;
  s16 collision = 6;
  u16 openFlag = 0, closeFlag = 0;
  u32 resource = 0x05001234u;
  u16 room = 300;
};

std::vector<u8> door_table(const std::vector<DoorRecord>& doors) {
  std::vector<u8> b(doors.size() * FLOOR_DOOR_BYTES, 0);
  for (size_t i = 0; i < doors.size(); ++i) {
    u8* r = &b[i * FLOOR_DOOR_BYTES];
    const DoorRecord& d = doors[i];
    r[0] = u8(d.open), r[1] = u8(d.close), r[2] = u8(d.openEnd), r[3] = u8(d.closeEnd);
    r[5] = u8(d.altA), r[6] = u8(d.altB), r[7] = d.type, r[8] = d.part;
    doredo::store_be16(r + 0x0A, u16(d.collision));
    doredo::store_be16(r + 0x0C, d.room);
    doredo::store_be16(r + 0x0E, d.openFlag);
    doredo::store_be16(r + 0x10, d.closeFlag);
    doredo::store_be32(r + 0x14, d.resource);
  }
  return b;
}

class Doors : public ::testing::Test {
 protected:
  void SetUp() override { roomtest::reset(); }
  void TearDown() override {
    floor_door_list = nullptr;
    floor_door_list_number = 0;
  }
  void install(const std::vector<DoorRecord>& doors) {
    table_ = door_table(doors);
    floor_door_list = table_.data();
    floor_door_list_number = u32(doors.size());
    for (const DoorRecord& d : doors) {
      if (d.resource != 0) g.models[d.resource];
    }
  }
  roomtest::Model& model() { return g.models[0x05001234u]; }
  std::vector<u8> table_;
};

TEST_F(Doors, FlagsAndCollisionByMode) {
  struct Case {
    const char* name;
    u16 openFlag, closeFlag;
    std::vector<u32> flagsBefore;
    u32 mode;
    s32 result;
    bool openAfter;
    int collision;  // -1 untouched
  };
  const Case cases[] = {
      {"locked: close flag false", 10, 11, {}, 0, 1, false, -1},
      {"locked without an open flag", 0, 11, {}, 0, 1, false, -1},
      {"already open", 10, 11, {10}, 0, 0, true, -1},
      {"unlocked opens", 10, 11, {11}, 0, 0, true, 0},
      {"no flags: only the wall", 0, 0, {}, 0, 0, false, 0},
      {"set open", 10, 0, {}, 1, 0, true, 0},
      {"close", 10, 0, {10}, 2, 0, false, 1},
      {"already closed", 10, 0, {}, 2, 0, false, -1},
      {"set closed", 10, 0, {10}, 3, 0, false, 1},
      {"unknown mode", 10, 0, {}, 7, -1, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    roomtest::reset();
    DoorRecord d;
    d.openFlag = c.openFlag;
    d.closeFlag = c.closeFlag;
    install({d});
    for (u32 f : c.flagsBefore) g.flags.insert(f);
    EXPECT_EQ(floorEventCtrlDoor(300, 0, c.mode), c.result);
    if (c.openFlag != 0) {
      EXPECT_EQ(g.flags.count(c.openFlag) == 1, c.openAfter);
    }
    if (c.openFlag == 0) {
      EXPECT_EQ(g.flags.size(), c.flagsBefore.size());
    }
    if (c.collision < 0) {
      EXPECT_TRUE(g.collision.empty());
    } else {
      ASSERT_EQ(g.collision.count(6), 1u);
      EXPECT_EQ(g.collision[6], u32(c.collision));
    }
  }
}

TEST_F(Doors, OnEntryTheRoomsDoorsShowWhatTheirFlagsSay) {
  auto door = [](u8 type, s16 collision, u16 openFlag, u16 room = 300) {
    DoorRecord d;
    d.type = type, d.collision = collision, d.openFlag = openFlag, d.room = room;
    return d;
  };
  install({door(2, 20, 10),  // always set closed, even when its flag says open
           door(1, 21, 12),  // open by its flag
           door(3, 22, 14),  // closed by its flag
           door(0, 23, 16),  // silent doors are left as they are
           door(2, 24, 18, 301)});  // another room's
  g.flags = {10, 12, 18};
  floorEventSetDoorsOnEntry(300);
  EXPECT_EQ(g.flags, (std::set<u32>{12, 18}));
  EXPECT_EQ(g.collision, (std::map<s16, u32>{{20, 1}, {21, 0}, {22, 1}}));
}

TEST_F(Doors, OpeningPlaysTheOpenAnimationInAHeroEvent) {
  DoorRecord d;
  d.type = 3;
  install({d});
  EXPECT_EQ(floorEventCtrlDoor(300, 0, 0), 0);
  EXPECT_EQ(model().anim, 0);
  EXPECT_EQ(model().frame, 0.0f);
  EXPECT_EQ(model().rate, 0.5f);
  EXPECT_EQ(model().type, 0u);
  EXPECT_EQ(g.sounds, (std::vector<u32>{1214}));
  // The hero event spans the wait, and the two characters' flag words come back.
  std::vector<std::string> order;
  for (const auto& c : g.calls) {
    if (c == "hero event" || c == "yield" || c == "hero event end" || c.rfind("writeflags", 0) == 0) order.push_back(c);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"hero event", "yield", "hero event end", "writeflags 100 11",
                                             "writeflags 101 22"}));
}

TEST_F(Doors, ShowingOpenOrClosedUsesTheEndAnimationOrTheLastFrame) {
  struct Case {
    const char* name;
    s8 openEnd, closeEnd;
    u32 mode;
    s32 anim;
    f32 frame;
  };
  const Case cases[] = {
      {"open, no end animation: last frame of open", -1, -1, 1, 0, 29.0f},
      {"open with its end animation", 5, -1, 1, 5, 0.0f},
      {"closed, no end animation: last frame of close", -1, -1, 3, 1, 29.0f},
      {"closed with its end animation", -1, 6, 3, 6, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    roomtest::reset();
    DoorRecord d;
    d.openEnd = c.openEnd;
    d.closeEnd = c.closeEnd;
    install({d});
    EXPECT_EQ(floorEventCtrlDoor(300, 0, c.mode), 0);
    EXPECT_EQ(model().anim, c.anim);
    EXPECT_EQ(model().frame, c.frame);
    EXPECT_FALSE(called("yield"));
  }
}

TEST_F(Doors, FailuresAnswerMinusOne) {
  DoorRecord noModel;
  noModel.resource = 0;
  DoorRecord noAnim;
  noAnim.open = -1;
  install({noModel, noAnim});
  EXPECT_EQ(floorEventCtrlDoor(300, 2, 0), -1);  // beyond the table
  EXPECT_EQ(floorEventCtrlDoor(300, 0, 1), -1);  // no model (the wall already switched)
  EXPECT_EQ(g.collision[6], 0u);
  EXPECT_EQ(floorEventCtrlDoor(300, 1, 1), -1);  // neither an end nor an open animation
  g.models[0x05001234u].animations = false;
  EXPECT_EQ(floorEventCtrlDoor(300, 1, 3), -1);  // a model without animations
}

TEST_F(Doors, AnElevatorsDurationIsItsFrameCountInHundredths) {
  install({DoorRecord{}});
  struct Case {
    u32 refresh;
    f32 frames;
    s32 result;
  };
  // (F x 2 / refresh rate) x 100, truncated.
  const Case cases[] = {{60, 30.0f, 100}, {50, 30.0f, 120}, {60, 45.0f, 150}, {60, 7.0f, 23}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refresh);
    g.refresh = c.refresh;
    model().frameCount = c.frames;
    EXPECT_EQ(floorEventCtrlElevator(300, 0, 4, 0, 100), c.result);  // alternate animation A
    EXPECT_EQ(model().anim, 2);
  }
}

TEST_F(Doors, ElevatorCommands) {
  install({DoorRecord{}});
  // Boarding with the motor: open, walk to the joint, turn, close; sound 68 twice.
  EXPECT_GE(floorEventCtrlElevator(300, 0, 129, 0, 100), 0);
  EXPECT_TRUE(called("walk 100 10 2 30"));
  EXPECT_TRUE(called("turn 100 0 0.5"));
  EXPECT_EQ(g.sounds, (std::vector<u32>{68, 68}));
  EXPECT_EQ(model().anim, 1);  // closed after the ride
  // Leaving: detached, put on the joint and walked 25 further along z.
  g.calls.clear();
  EXPECT_GE(floorEventCtrlElevator(300, 0, 2, 0, 100), 0);
  EXPECT_TRUE(called("detach 100"));
  EXPECT_TRUE(called("walk 100 10 2 55"));
  // Attach (bit 5), from the last frame (bit 4), alternate B (bit 3), then command 192.
  g.calls.clear();
  g.sounds.clear();
  EXPECT_GE(floorEventCtrlElevator(300, 0, 0x20 | 0x10 | 0x08 | 0x40, 0, 100), 0);
  EXPECT_TRUE(called("attach 100 5001234 4"));
  EXPECT_TRUE(called("setpos 100 0 0 0"));
  EXPECT_EQ(model().anim, 3);
  EXPECT_EQ(model().frame, 29.0f);
  EXPECT_TRUE(called("stop sound 69"));
  EXPECT_EQ(g.sounds, (std::vector<u32>{70}));
  // No alternate bit: refused.
  EXPECT_EQ(floorEventCtrlElevator(300, 0, 0x20, 0, 100), -1);
  EXPECT_EQ(floorEventCtrlElevator(300, 5, 4, 0, 100), -1);
}

TEST_F(Doors, ThePartnersWayIsClearOnlyWhenThereIsAPartner) {
  EXPECT_EQ(fn_801C9C9C(), 1);
  g.partner = false;
  EXPECT_EQ(fn_801C9C9C(), 0);
}

}  // namespace
}  // namespace floor_door_test
