// The coupon rank's thresholds and count, found by the generator on small executables
// written as a player's disc holds them: the coupon room's main step (bound by its room's
// row) calls the exchange from the story save, the one of its callees that reads story
// flags; of what that calls, the rank dialog is the one that opens a menu; it clears its
// work, waits (a float's constant each time), opens the rank's menu, then ranks the total
// through the thresholds' address and the count's word. The announcement the exchange calls
// after it reaches a copy of both laid first. The declarations are the product's own, read
// from its sources; the discs are written from what is known of the console's game alone.
#include <string.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game_data_ladder_fixture.h"
#include "game_data_rules.h"

namespace game_data_player_coupon {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint32_t kText = 0x801FC000;
constexpr uint32_t kData = 0x80400000;
constexpr uint32_t kSmall = 0x80410000;
constexpr uint32_t kR13 = kSmall + 0x8000;

struct Disc : LadderProgram {
  Disc() : LadderProgram(kText, kData, 0x1000, kSmall, 0x801FD000) {}
  int16_t small_word(uint32_t offset, uint32_t v) {
    dol_test::put32(small, offset, v);
    return int16_t(int32_t(kSmall + offset) - int32_t(kR13));
  }
  void calls(uint32_t address, const std::vector<uint32_t>& targets) {
    at(address);
    code.prologue();
    for (const uint32_t t : targets) code.bl(t);
    code.epilogue();
  }
  void leaf(uint32_t address) {
    at(address);
    code.blr();
  }
};
// (The functions are written in the order of their addresses.)

uint32_t float_bits(float f) {
  uint32_t v = 0;
  memcpy(&v, &f, 4);
  return v;
}

TEST(GameDataPlayerCoupon, TheRankThresholdsAndCountLieWhereTheRankDialogReadsThem) {
  const std::string lines =
      "VASK_DATA_PLAIN(lbl_80400000, 0x80400000, 12);\n"
      "VASK_DATA_SLOTS(lbl_80400000, 4, 4, \"0:fn\");\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"0\", exDiscCouponMain);\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"1\", std081_flagCheckTrue);\n"
      "VASK_DATA_BIND(lbl_80400000, 4, 0, \"2\", menuOpen);\n" +
      declarations_of("src/game/link/ex_disc.cpp",
                      {"exDiscCouponMenu", "exDiscCouponRank", "exDiscRankThresholds", "exDiscRankCount"});
  ASSERT_THAT(lines, HasSubstr("VASK_DATA_CALLED(exDiscCouponRank"));
  const std::vector<std::string> functions = {"exDiscCouponMain", "std081_flagCheckTrue", "menuOpen",
                                              "exDiscCouponMenu", "exDiscCouponRank"};
  constexpr uint32_t kMain = 0x801FC100, kFlag = 0x801FC200, kOpen = 0x801FC240, kMenu = 0x801FC300, kLink = 0x801FC400,
                     kRank = 0x801FC500, kGive = 0x801FC600, kLoad = 0x801FC700, kOther = 0x801FC800;
  constexpr uint32_t kDecoy = kData + 0x100, kTable = kData + 0x200;
  constexpr uint32_t kThresholds[] = {0, 1000, 5000, 10000, 30000};
  enum Variant { kKnown, kLoadOpensAMenu, kRankInAHelper };
  for (const Variant v : {kKnown, kLoadOpensAMenu, kRankInAHelper}) {
    SCOPED_TRACE(v == kKnown            ? "as the console's game is known to have it"
                 : v == kLoadOpensAMenu ? "the save's load opens a menu too"
                                        : "the dialog ranks through a helper");
    Disc disc;
    disc.put32(kData, kMain), disc.put32(kData + 4, kFlag), disc.put32(kData + 8, kOpen);
    for (uint32_t k = 0; k < 5; ++k) {
      disc.put32(kTable + 4 * k, kThresholds[k]);
      disc.put32(kDecoy + 4 * k, kThresholds[k] + 7);
    }
    const int16_t count = disc.small_word(0x08, 5), copy_count = disc.small_word(0x0C, 5);
    const int16_t short_wait = disc.small_word(0x10, float_bits(0.1f)), wait = disc.small_word(0x14, float_bits(0.3f));
    // The room's main step opens its menu, then runs the exchanges; the link's also ranks.
    disc.calls(kMain, {kOther, kOpen, kMenu, kLink, kOther});
    disc.leaf(kFlag);
    disc.leaf(kOpen);
    disc.calls(kMenu, {kLoad, kFlag, kFlag, kFlag, kOther, kRank, kOther, kGive, kOther});
    disc.calls(kLink, {kOther, kRank, kGive});
    disc.at(kRank);
    disc.code.prologue();
    disc.code.lis(5, uint16_t((kSmall + 0x200 + 0x8000) >> 16));  // its work, in cleared memory
    disc.code.stw(0, int16_t((kSmall + 0x200) & 0xFFFF), 5);
    disc.code.bl(kOther);
    disc.code.lfs(1, short_wait, 13);
    disc.code.bl(kOther);
    disc.code.li(3, 239);
    disc.code.bl(kOpen);
    disc.code.lfs(1, wait, 13);
    disc.code.bl(kOther);
    if (v == kRankInAHelper) {
      disc.code.bl(kOther + 0x40);
    } else {
      disc.code.lwz(4, count, 13);
      disc.code.load_address(5, kTable);
    }
    disc.code.bl(kOther);
    disc.code.epilogue();
    disc.at(kGive);
    disc.code.prologue();
    disc.code.lwz(4, copy_count, 13);
    disc.code.load_address(5, kDecoy);
    disc.code.bl(kOther);
    disc.code.epilogue();
    if (v == kLoadOpensAMenu) disc.calls(kLoad, {kOther, kOpen});
    else disc.calls(kLoad, {kOther});
    disc.leaf(kOther);
    disc.at(kOther + 0x40);
    disc.code.lwz(4, count, 13);
    disc.code.load_address(5, kTable);
    disc.code.blr();
    const gamedata::Result r = generate_program(disc, lines, functions);
    EXPECT_TRUE(r.ok) << r.report;
    if (v != kKnown) {
      EXPECT_EQ(placement(r, "exDiscRankThresholds"), "(not placed)") << r.report;
      EXPECT_EQ(placement(r, "exDiscRankCount"), "(not placed)") << r.report;
      EXPECT_THAT(left(r, "exDiscRankThresholds"),
                  HasSubstr(v == kLoadOpensAMenu ? "exDiscCouponRank" : "no address of the initialised data formed"))
          << r.report;
      EXPECT_THAT(r.source, Not(HasSubstr("vask_data_exDiscRankThresholds, 0x")));
      continue;
    }
    EXPECT_THAT(placement(r, "exDiscRankThresholds"), HasSubstr("step 3, 0x80400200, lis/addi at "));
    EXPECT_THAT(placement(r, "exDiscRankThresholds"), HasSubstr(" in exDiscCouponRank (at 0x801FC500, learned from"))
        << r.report;
    EXPECT_THAT(placement(r, "exDiscRankCount"), HasSubstr("step 3, 0x80410008, load -32760(r13) at ")) << r.report;
    EXPECT_THAT(r.source, HasSubstr("vask_data_exDiscRankThresholds, 0x80400200u, 32,"));
    EXPECT_THAT(r.source, HasSubstr("vask_data_exDiscRankCount, 0x80410008u, 4,"));
  }
}

}  // namespace
}  // namespace game_data_player_coupon
