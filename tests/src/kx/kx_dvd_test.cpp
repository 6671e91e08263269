// The engine's disc layer stamps the current disc identity with the release the engine
// names and the maker code the game's data points to; a maker text the disc lacks, or one
// too short to copy, gives the engine's own.
#include "kx/kx_dvd.h"

#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "kx_test_support.h"
#include "pelorin/dvd.h"

namespace {

using KxDvd = kxtest::EngineHeap;

TEST_F(KxDvd, TheIdentityTakesTheDiscsMakerCodeOrTheEnginesOwn) {
  struct Case {
    const char* maker;
    const char* stamped;
  } cases[] = {{"AB", "AB"}, {"XYZ", "XY"}, {"A", "01"}, {"", "01"}, {nullptr, "01"}};
  const char* const before = lbl_80478C28;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maker == nullptr ? "null" : c.maker);
    lbl_80478C28 = c.maker;
    ASSERT_EQ(KXdvdInit(2), 1);
    const DVDDiskID* id = DVDGetCurrentDiskID();
    ASSERT_NE(id, nullptr);
    // The shipped engine's version names the USA release, whatever the data points to.
    EXPECT_EQ(std::string(id->gameName, 4), "RQ4E");
    EXPECT_EQ(std::string(id->company, 2), c.stamped);
    pc_kxdvd_reset();
  }
  lbl_80478C28 = before;
}

}  // namespace
