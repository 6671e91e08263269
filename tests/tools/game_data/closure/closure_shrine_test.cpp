// The shrine model's two ids as the build placed them from the closure's disc: learned
// through the sample built-in's call of the opening (the callee that asks for the room), the
// relocated ids are the disc's eight bytes there, big-endian as the opening reads them.
#include <stdint.h>

#include <string.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "link/ex_disc.h"

namespace closure_shrine {
namespace {

TEST(GameDataClosureShrine, TheShrineModelIdsAreTheDiscsWhereTheOpeningFormsThem) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  EXPECT_THAT(report, ::testing::HasSubstr("exShrineModelIds: step 3, "));
  EXPECT_THAT(report, ::testing::HasSubstr(" in exShrineModelOpen (at 0x"));
  closure_relocate();
  ASSERT_EQ(closure().located.count("exShrineModelIds"), 1u);
  const uint8_t* disc = closure().data.data() + (closure().located.at("exShrineModelIds") - closure().data_lo);
  uint32_t any = 0;
  for (int k = 0; k < 8; ++k) any |= disc[k];
  ASSERT_NE(any, 0u);  // the disc's ids, not the zeros the program starts with
  EXPECT_EQ(memcmp(exShrineModelIds, disc, 8), 0);
}

}  // namespace
}  // namespace closure_shrine
