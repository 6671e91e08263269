// The elevator's constants as the build placed them from the closure's disc: its riding
// functions learned from the elevator main (the callee that tests the partner's path, the
// callee that stops the partner's look-at), each constant the float a riding function loads
// in the order its steps use them, never one of the literals loaded among them; after the
// fill each holds the disc's value.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "field/field_events.h"

namespace closure_elevator {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct Constant {
  const char* table;
  const char* fact;  // the reader and the description's words for it
  const f32* value;
  f32 disc;
};
const Constant kConstants[] = {
    {"floor_elevator_detour_step", "floorElevatorIsHeroInside/detour step", &floor_elevator_detour_step, 18.0f},
    {"floor_elevator_side_offset", "floorElevatorSetupCharacters/side offset", &floor_elevator_side_offset, 7.5f},
    {"floor_elevator_front_offset", "floorElevatorSetupCharacters/front offset", &floor_elevator_front_offset, 11.0f},
    {"floor_elevator_short_delay", "floorElevatorSetupCharacters/short delay", &floor_elevator_short_delay, 6.0f},
    {"floor_elevator_timeout", "floorElevatorSetupCharacters/time-out", &floor_elevator_timeout, 90.0f},
    {"floor_elevator_exit_distance", "floorElevatorSetupCharacters/exit distance", &floor_elevator_exit_distance,
     42.0f},
    {"floor_elevator_duration_factor", "floorElevatorSetupCharacters/duration factor", &floor_elevator_duration_factor,
     2.0f},
    {"floor_elevator_duration_scale", "floorElevatorSetupCharacters/second duration factor",
     &floor_elevator_duration_scale, 100.0f},
};

TEST(GameDataClosureElevator, TheRidingConstantsAreTheFloatsTheRidingFunctionsLoadNotTheirLiterals) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  EXPECT_THAT(report, HasSubstr("\n  floorElevatorIsHeroInside at 0x"));
  EXPECT_THAT(report, HasSubstr("\n  floorElevatorSetupCharacters at 0x"));
  // The literals a riding function loads among its constants, each a word of its own.
  const char* const literals[] = {"floorElevatorIsHeroInside/0.5", "floorElevatorIsHeroInside/2",
                                  "floorElevatorSetupCharacters/0.5", "floorElevatorSetupCharacters/1",
                                  "floorElevatorSetupCharacters/-7.5"};
  for (const char* literal : literals) ASSERT_EQ(closure().constants.count(literal), 1u) << literal;
  for (const Constant& k : kConstants) {
    SCOPED_TRACE(k.table);
    ASSERT_EQ(closure().constants.count(k.fact), 1u);
    for (const char* literal : literals) EXPECT_NE(closure().constants.at(k.fact), closure().constants.at(literal));
    char line[160];
    snprintf(line, sizeof line, "\n  %s: step 3, 0x%08X, load ", k.table, closure().constants.at(k.fact));
    EXPECT_THAT(report, HasSubstr(line));
  }
  EXPECT_THAT(report, Not(HasSubstr("floor_elevator_constants")));
}

TEST(GameDataClosureElevator, AfterTheFillEachConstantHoldsTheDiscsValue) {
  closure_relocate();
  for (const Constant& k : kConstants) {
    SCOPED_TRACE(k.table);
    const uint32_t at = closure().constants.at(k.fact);
    const uint32_t bits = closure_be32(closure().data.data() + (at - closure().data_lo));
    f32 disc = 0;
    memcpy(&disc, &bits, sizeof disc);
    EXPECT_EQ(disc, k.disc);  // the facts' value, not a literal beside it
    EXPECT_EQ(*k.value, k.disc);
  }
}

}  // namespace
}  // namespace closure_elevator
