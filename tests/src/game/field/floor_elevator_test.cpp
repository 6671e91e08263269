// Elevators with the hero and the partner through the recorders of room_event_fakes.cpp:
// which way a ride goes by the partner, the riding flag and the direction, placing both
// on board, the partner's way to the hero, and the ride's duration.
#include <gtest/gtest.h>

#include <vector>

#include "doredo/byte_order.hpp"
#include "field/field_events.h"
#include "room_event_fakes.h"

namespace floor_elevator_test {
namespace {

using roomtest::called;
using roomtest::g;

class Elevators : public ::testing::Test {
 protected:
  void SetUp() override {
    roomtest::reset();
    table_.assign(FLOOR_DOOR_BYTES, 0);
    u8* r = table_.data();
    r[0] = 0, r[1] = 1, r[2] = 0xFF, r[3] = 0xFF, r[5] = 2, r[6] = 3, r[8] = 4;
    doredo::store_be32(r + 0x14, 0x05001234u);
    floor_door_list = table_.data();
    floor_door_list_number = 1;
    g.models[0x05001234u];
    floor_elevator_side_offset = 6.0f, floor_elevator_front_offset = 8.0f, floor_elevator_exit_distance = 40.0f;
    floor_elevator_short_delay = 3.0f, floor_elevator_timeout = 30.0f;
    floor_elevator_detour_step = 5.0f;
    floor_elevator_duration_factor = 2.0f, floor_elevator_duration_scale = 100.0f;
    floor_elevator_riders = FloorElevatorRiders{};
  }
  void TearDown() override {
    floor_door_list = nullptr;
    floor_door_list_number = 0;
  }
  std::vector<u8> table_;
};

TEST_F(Elevators, TheRideGoesAloneOrTogetherByPartnerFlagAndDirection) {
  struct Case {
    const char* name;
    bool partner, clear;
    u8 ridingBefore;
    u32 command, direction;
    bool together;
    u8 ridingAfter;
  };
  // Command 0x24 runs alternate animation A with bit 5: riders are attached; with bit 0
  // (0x25) the partner is asked for.
  const Case cases[] = {
      {"no partner", false, true, 1, 0x25, 0, false, 0},
      {"partner with a clear way", true, true, 0, 0x25, 0, true, 1},
      {"partner blocked", true, false, 1, 0x25, 0, false, 0},
      {"partner, told to ride along", true, false, 0, 0x25, 3 - 2, true, 1},
      {"already riding together", true, true, 1, 0x24, 0, true, 1},
      {"not riding", true, true, 0, 0x24, 0, false, 0},
      {"direction 1, no partner, still riding", false, true, 1, 0x24, 1, true, 1},
      {"direction 1 with a partner", true, true, 0, 0x24, 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    roomtest::reset();
    g.models[0x05001234u];
    g.partner = c.partner;
    g.hinderClear = c.clear;
    floor_elevator_riders.riding = c.ridingBefore;
    EXPECT_GE(floorEventElevatorMain(300, 0, c.command, c.direction), 0);
    EXPECT_EQ(called("attach 101"), c.together);
    EXPECT_TRUE(called("attach 100"));
    EXPECT_EQ(floor_elevator_riders.riding, c.ridingAfter);
  }
}

TEST_F(Elevators, PlacingBothOnBoard) {
  struct Case {
    u32 direction;
    const char* hero;
    const char* partner;
  };
  const Case cases[] = {{2, "setpos 100 0 0 8", "setpos 101 0 0 -8"},
                        {3, "setpos 100 0 0 -8", "setpos 101 0 0 8"},
                        {4, "setpos 100 6 0 0", "setpos 101 -6 0 0"},
                        {5, "setpos 100 -6 0 0", "setpos 101 6 0 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    roomtest::reset();
    g.models[0x05001234u];
    EXPECT_EQ(floorEventElevatorMain(300, 0, 7, c.direction), 0);
    EXPECT_TRUE(called("attach 100 5001234 4"));
    EXPECT_TRUE(called("attach 101 5001234 4"));
    EXPECT_TRUE(called(c.hero));
    EXPECT_TRUE(called(c.partner));
    EXPECT_TRUE(called("stop look 101"));
    EXPECT_EQ(g.models[0x05001234u].anim, 7);
  }
  // Bit 15 plays nothing.
  roomtest::reset();
  g.models[0x05001234u];
  EXPECT_EQ(floorEventElevatorMain(300, 0, 0x8007, 2), 0);
  EXPECT_EQ(g.models[0x05001234u].anim, -1);
}

TEST_F(Elevators, ThePartnersWayToTheHero) {
  EXPECT_EQ(floorElevatorIsHeroInside(), 1u);  // clear: no path
  EXPECT_EQ(floor_elevator_riders.count, 0u);
  g.hinderClear = false;
  g.reach = true;
  EXPECT_EQ(floorElevatorIsHeroInside(), 1u);  // straight to the hero
  EXPECT_EQ(floor_elevator_riders.count, 1u);
  EXPECT_EQ(floor_elevator_riders.path[0].x, 0.0f);
  g.reach = false;
  floor_elevator_riders.count = 7;
  EXPECT_EQ(floorElevatorIsHeroInside(), 0u);  // no detour works: path unchanged
  EXPECT_EQ(floor_elevator_riders.count, 7u);
}

TEST_F(Elevators, BoardingAndLeavingTogether) {
  g.models[0x05001234u].frameCount = 30.0f;
  // (30 x 2 / 60) x 100 with the game data's factors 2 and 100.
  EXPECT_EQ(floorElevatorSetupCharacters(300, 0, 129, 0), 100);
  EXPECT_TRUE(called("walk 100 10 2 22"));  // the joint moved back by the front offset
  EXPECT_TRUE(called("walk 101 10 2 38"));
  EXPECT_TRUE(called("stop look 101"));
  EXPECT_EQ(g.sounds, (std::vector<u32>{68, 68}));
  g.calls.clear();
  floor_elevator_riders.riding = 1;
  EXPECT_EQ(floorElevatorSetupCharacters(300, 0, 2, 0), 100);
  EXPECT_TRUE(called("detach 100"));
  EXPECT_TRUE(called("detach 101"));
  EXPECT_TRUE(called("look 101"));
  EXPECT_TRUE(called("walk 100 10 2 78"));  // placed in front (38), out by 40
  EXPECT_TRUE(called("walk 101 10 2 62"));
  EXPECT_EQ(floor_elevator_riders.riding, 0);
  EXPECT_EQ(floorElevatorSetupCharacters(300, 0, 256, 0), 100);  // the duration alone
  EXPECT_EQ(floorElevatorSetupCharacters(300, 3, 256, 0), -1);
}

}  // namespace
}  // namespace floor_elevator_test
