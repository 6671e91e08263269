// Using items again over the services fake: the party list reopened on the same creature
// while the bag holds more, a refused TM's question skipped once, TMs that consume
// nothing, and the scent list's order and memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_bag_tweaks.h"
#include "pc_options.h"
#include "support/game_ui_fake.h"
#include "support/scoped_env.h"

namespace {

using vask_test::GameUiFake;

// State behind the fake's bag callbacks, which are lambdas without captures and so need statics. A
// test sets left to 0 to act out using up the item; statics outlive a test, so SetUp restores
// both.
struct ReuseGame {
  static inline u32 left = 5;
  static inline s32 row = 4;
};

class BagReuse : public testing::Test {
 protected:
  void SetUp() override {
    // Values inherited from the shell could pick a preset or an automated run, so they are removed
    // before the options are reset below.
    for (const char* name : {"VASK_PRESET", "VASK_PAD_SCRIPT", "VASK_WINDOW"}) env_.set(name, nullptr);
    env_.set("VASK_KEEP_USING_ITEM", "1");
    env_.set("VASK_INFINITE_TMS", "1");
    env_.set("VASK_SCENT_MEMORY", "1");
    pc_options_reset();
    pc_bag::reset_reuse();
    ReuseGame::left = 5;
    ReuseGame::row = 4;
    // Ids 300 to 399 are kind 4, the TMs of these tests; 80 to 89 are kind 6, the scents; the
    // potion, 20, falls to kind 1.
    pc_game_ui.item_kind = [](u16 id) -> u8 { return id >= 300 && id < 400 ? 4 : id >= 80 && id < 90 ? 6 : 1; };
    // The total is written even when no row is found: with left at 0 the caller gets -1 and a
    // total of 0.
    pc_game_ui.bag_row_of = [](s32, u16, u32* total) -> s32 {
      *total = ReuseGame::left;
      return ReuseGame::left > 0 ? ReuseGame::row : -1;
    };
    // 82 and 83 both cost 700, which gives the sort a tie to settle.
    pc_game_ui.item_price = [](u16 id) -> u32 { return id == 81 ? 500 : 700; };
  }
  void TearDown() override {
    pc_options_reset();
    pc_bag::reset_reuse();
  }
  GameUiFake game_;
  vasktest::ScopedEnv env_;
};

TEST_F(BagReuse, APotionWithFiveLeftReopensOnTheSameCreature) {
  // These calls run on state kept between them, so their order matters: slot 2 is reported first
  // and held on the next call.
  EXPECT_EQ(pc_bag::party_list_hold(0, -1), 0);
  EXPECT_EQ(pc_bag::party_list_hold(1, 2), 0);
  EXPECT_EQ(pc_bag::party_list_hold(2, 2), 1) << "the list stays open";
  s32 row = -1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(pc_bag::item_use_again(1, 20, 0, 2, 0, &row), 1);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(row, 4) << "the potion's first row";
  EXPECT_NE(log.find("[bag_tweaks] used item 20 on slot 2: 5 left (row 4), the party list again (kept open)"),
            std::string::npos)
      << log;
  EXPECT_EQ(pc_bag::party_cursor_start(3, 20), 2);
  EXPECT_EQ(pc_bag::party_cursor_start(1, 20), -1) << "another list during the loop";
  // The answer 1 is given once; the same call straight after returns 0.
  EXPECT_EQ(pc_bag::party_list_hold(3, 2), 1) << "an evolution closes the kept list";
  EXPECT_EQ(pc_bag::party_list_hold(3, 2), 0);
  ReuseGame::left = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(pc_bag::item_use_again(2, 20, 0, 2, 0, &row), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("gave item 20 on slot 2: none left, back to the bag"),
            std::string::npos);
  EXPECT_EQ(pc_bag::party_list_hold(4, -1), 0);
  EXPECT_EQ(pc_bag::item_use_again(1, 20, 0, -1, 3, &row), 0) << "no creature picked ends the loop";
}

TEST_F(BagReuse, ARefusedTmSkipsItsNextQuestionOnceAndATaughtOneEndsTheLoop) {
  s32 row = -1;
  EXPECT_EQ(pc_bag::item_use_again(1, 310, 4, 1, 3, &row), 1);
  EXPECT_EQ(pc_bag::tm_skip_ask(311), 0) << "another TM";
  // Refused again so that the check of 310 doesn't depend on what asking about 311 did to the
  // pending skip.
  EXPECT_EQ(pc_bag::item_use_again(1, 310, 4, 1, 3, &row), 1);
  EXPECT_EQ(pc_bag::tm_skip_ask(310), 1);
  EXPECT_EQ(pc_bag::tm_skip_ask(310), 0) << "once";
  testing::internal::CaptureStderr();
  // The fifth argument is 0 here where the refusals passed 3. Five are still left, so it is the
  // teaching that ends the loop, not the count.
  EXPECT_EQ(pc_bag::item_use_again(1, 310, 4, 1, 0, &row), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("TM item 310 taught on slot 1: back to the bag"),
            std::string::npos);
  testing::internal::CaptureStderr();
  EXPECT_EQ(pc_bag::tm_used_count(310, 1), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("infinite TMs: TM item 310 taught, none used"),
            std::string::npos);
  env_.set("VASK_INFINITE_TMS", "0");
  pc_options_reset();
  EXPECT_EQ(pc_bag::tm_used_count(310, 1), 1);
  // Keeping on with an item is built in: only the console preset turns it off.
  env_.set("VASK_PRESET", "accurate");
  pc_options_reset();
  if (!pc_option_tessaron_accurate()) GTEST_SKIP() << "the preset cannot be chosen here";
  // Five are left, so the count can't be what stops the loop here.
  EXPECT_EQ(pc_bag::item_use_again(1, 20, 0, 2, 0, &row), 0);
}

TEST_F(BagReuse, ScentsDearestFirstAndTheLastOneRemembered) {
  std::vector<u16> ids = {81, 82, 83};
  EXPECT_EQ(pc_bag::scent_list_open(ids.data(), 3), -1);
  // The array is sorted in place, by price and then by id: 83 and 82 at 700, then 81 at 500. That
  // is why ids is refilled before each later call.
  EXPECT_EQ(ids, (std::vector<u16>{83, 82, 81})) << "equal prices keep the higher id first";
  testing::internal::CaptureStderr();
  pc_bag::scent_used(82, 4);
  testing::internal::GetCapturedStderr();
  ids = {81, 82, 83};
  // The answer is an index into the sorted list: 82 stands at 1 in {83, 82, 81}.
  EXPECT_EQ(pc_bag::scent_list_open(ids.data(), 3), 1);
  // 82 was used on slot 4, yet asking for 81 finds that slot too: it is remembered for scents
  // together, not for each id.
  EXPECT_EQ(pc_bag::party_cursor_start(3, 81), 4);
  EXPECT_EQ(pc_bag::party_cursor_start(3, 20), -1) << "not a scent";
  env_.set("VASK_PRESET", "accurate");
  pc_options_reset();
  if (!pc_option_tessaron_accurate()) GTEST_SKIP() << "the preset cannot be chosen here";
  ids = {81, 82, 83};
  EXPECT_EQ(pc_bag::scent_list_open(ids.data(), 3), -1);
  EXPECT_EQ(ids, (std::vector<u16>{81, 82, 83})) << "the game's order";
}

}  // namespace
