// The coupon rank's thresholds and count as the build placed them from the closure's disc:
// learned through the coupon room's main step, its exchange from the story save (the callee
// that reads story flags) and that exchange's rank dialog (the callee that opens a menu),
// where the dialog forms the thresholds' address and loads the count, away from their
// decoys; the rank the dialog gives a total is the highest row whose threshold it reaches.
#include <stdint.h>
#include <stdio.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "link/ex_disc.h"

namespace closure_coupon {
namespace {

using ::testing::HasSubstr;

TEST(GameDataClosureCoupon, TheRankTablesAreTheDiscsWhereTheRankDialogReadsThem) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  for (const char* table : {"exDiscRankThresholds", "exDiscRankCount"}) {
    SCOPED_TRACE(table);
    ASSERT_EQ(closure().located.count(table), 1u);
    char line[120];
    snprintf(line, sizeof line, "\n  %s: step 3, 0x%08X, ", table, closure().located.at(table));
    EXPECT_THAT(report, HasSubstr(line));
    ASSERT_EQ(closure().decoys.count(table), 1u);
    EXPECT_NE(closure().decoys.at(table), closure().located.at(table));
  }
  EXPECT_THAT(report, HasSubstr(" in exDiscCouponRank (at 0x"));
}

TEST(GameDataClosureCoupon, TheRankIsTheHighestRowOfTheDiscsThresholdsTheTotalReaches) {
  closure_relocate();
  const auto on_disc = [](const char* table) {
    return closure().data.data() + (closure().located.at(table) - closure().data_lo);
  };
  const uint32_t count = closure_be32(on_disc("exDiscRankCount"));
  EXPECT_EQ(exDiscRankCount, count);
  const uint8_t* rows = on_disc("exDiscRankThresholds");
  uint32_t any = 0;
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(exDiscRankThresholds[k], closure_be32(rows + 4 * k)) << k;
    any |= exDiscRankThresholds[k];
  }
  ASSERT_NE(any, 0u);  // the disc's words, not the zeros the program starts with
  // The rank of each threshold, one below it and one above, by the rule the dialog ranks with.
  const uint32_t rows_read = count < 8 ? count : 8;
  for (uint32_t k = 0; k < rows_read; ++k) {
    for (const uint32_t total : {exDiscRankThresholds[k] - 1, exDiscRankThresholds[k], exDiscRankThresholds[k] + 1}) {
      SCOPED_TRACE(total);
      int32_t want = -1;
      for (uint32_t i = 0; i < rows_read; ++i)
        if (exDiscRankThresholds[i] <= total) want = int32_t(i);
      EXPECT_EQ(exDiscRank(total), want);
    }
  }
}

}  // namespace
}  // namespace closure_coupon
