// PURIFY in the Vuded Uvadar's party submenu over the services fake with synthetic menu
// records: what keeps the game's submenu, the patch and its way back, and the stone's slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doredo/byte_order.hpp"
#include "pc_options.h"
#include "pc_relic_forest.h"
#include "support/game_ui_fake.h"
#include "support/scoped_env.h"

namespace {

using vask_test::GameUiFake;
namespace rf = pc_relic_forest;

// Runs the PURIFY patch over seven synthetic menu records and checks it both applied and undone.
// The submenu helper takes pause_menu_step through 0 and 1, then party_submenu_open patches the
// records if room, flag and heart allow it. party_submenu_choice keeps the chosen slot, step 2
// turns it into an event, and steps 2 and 3 both put the records back. The callbacks capture
// nothing, so their answers are statics.
struct ForestGame {
  static inline u32 room = 39, stoneFlag = 1;
  // Slots 0, 4 and 5 hold 2 and are ready; 1 is a heart not yet open, 0 a normal creature and -1
  // an empty slot. No test changes these, so SetUp leaves them alone.
  static inline s32 hearts[6] = {2, 1, 0, -1, 2, 2};
  static inline std::vector<std::pair<u16, u32>> queued;
};

class RelicForest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"VASK_PRESET", "VASK_PAD_SCRIPT", "VASK_WINDOW"}) env_.set(name, nullptr);
    env_.set("VASK_RELIC_FOREST", "1");
    pc_options_reset();
    rf::reset();
    ForestGame::room = 39;
    ForestGame::stoneFlag = 1;
    ForestGame::queued.clear();
    for (int id = 0; id <= rf::kCancel; ++id) game_.menu_items_counted = 0, game_.menu_item_with_cursor(0);
    // The submenu: frames, then SUMMARY, SWITCH, ITEM, CANCEL 20 pixels apart; CANCEL last.
    for (int i = 0; i < 7; ++i) {
      u8* r = game_.menu_items[size_t(rf::kBoxLeft + i)];
      // The three frames get -16 as 16 bits, the four entries 100, 120, 140 and 160.
      doredo::store_be16(r + 4, uint16_t(i < 3 ? 0xFFF0 : 100 + 20 * (i - 3)));
      doredo::store_be16(r + 6, 96);
      doredo::store_be16(r + 8, 80);
      doredo::store_be32(r + 16, 0x500 + uint32_t(i));
      doredo::store_be16(r + 24, uint16_t(rf::kBoxLeft + i + 1));
    }
    game_.menu_items[rf::kCancel][0] = 0x40;
    for (int i = 0; i < 7; ++i) {
      // The copies are taken after the last write to the records, so unchanged() compares with the
      // finished submenu, byte for byte.
      const u8* r = game_.menu_items[size_t(rf::kBoxLeft + i)];
      originals_.emplace_back(r, r + 28);
    }
    pc_game_ui.current_room = []() -> u32 { return ForestGame::room; };
    pc_game_ui.flag_get = [](s32 id) -> u32 { return id == rf::kFlagStoneWorks ? ForestGame::stoneFlag : 0; };
    pc_game_ui.party_heart = [](s32 slot) -> s32 { return slot >= 0 && slot < 6 ? ForestGame::hearts[slot] : -1; };
    pc_game_ui.menu_queue_add = [](u16 item, u32 event) { ForestGame::queued.push_back({item, event}); };
  }
  void TearDown() override {
    pc_options_reset();
    rf::reset();
  }
  bool unchanged() {
    for (int i = 0; i < 7; ++i) {
      if (memcmp(game_.menu_items[size_t(rf::kBoxLeft + i)], originals_[size_t(i)].data(), 28) != 0) return false;
    }
    return true;
  }
  std::string submenu(s32 menu, s32 slot) {
    // gtest allows one stderr capture at a time, so a caller must not have one open when it calls
    // this.
    testing::internal::CaptureStderr();
    rf::pause_menu_step(0, nullptr, nullptr);
    rf::pause_menu_step(1, nullptr, nullptr);
    rf::party_submenu_open(menu, slot);
    return testing::internal::GetCapturedStderr();
  }
  GameUiFake game_;
  vasktest::ScopedEnv env_;
  std::vector<std::vector<u8>> originals_;
};

TEST_F(RelicForest, TheGamesSubmenuStaysWhereNothingIsReady) {
  struct Case {
    const char* what;
    u32 room, flag;
    s32 menu, slot;
  } const cases[] = {
      {"outside the forest", 40, 1, 107, 0},   {"before the stone works", 39, 0, 107, 0},
      {"a heart not yet open", 39, 1, 107, 1}, {"a normal creature", 39, 1, 107, 2},
      {"an empty slot", 39, 1, 107, 3},        {"the battle-mode party screen", 39, 1, 271, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForestGame::room = c.room;
    ForestGame::stoneFlag = c.flag;
    ForestGame::queued.clear();
    submenu(c.menu, c.slot);
    EXPECT_FALSE(rf::applied());
    EXPECT_TRUE(unchanged());
    // The flute is queued on the room alone: in room 39 it is there even when the stone flag is 0
    // or the slot isn't ready.
    EXPECT_EQ(ForestGame::queued.empty(), c.room != 39);
    rf::pause_menu_step(3, nullptr, nullptr);
  }
}

TEST_F(RelicForest, PurifyTakesItemsPlaceAndTheStoneGetsTheChosenSlot) {
  std::string log = submenu(107, 0);
  ASSERT_TRUE(rf::applied()) << log;
  EXPECT_EQ(ForestGame::queued, (std::vector<std::pair<u16, u32>>{{rf::kItemTimeFlute, rf::kEventFlute}}));
  const u8* purify = static_cast<const u8*>(rf::menu_extra(0, rf::kItemPurify));
  ASSERT_NE(purify, nullptr);
  EXPECT_EQ(doredo::load_be16(purify + 4), 140u) << "where ITEM stood";
  EXPECT_EQ(purify[0] & 0xC0, 0x80);
  EXPECT_EQ(doredo::load_be32(purify + 16), rf::kKeyPurify);
  // The chain now runs ITEM, PURIFY, CANCEL: PURIFY links on to CANCEL, and ITEM's own link is
  // turned to PURIFY.
  EXPECT_EQ(doredo::load_be16(purify + 24), uint16_t(rf::kCancel));
  EXPECT_EQ(doredo::load_be16(game_.menu_items[rf::kItem] + 24), rf::kItemPurify);
  // The new row takes 20 pixels above CANCEL: SUMMARY goes from 100 to 80, the left frame from -16
  // to -36, which is 0xFFDC, and the middle frame's size from 80 to 100.
  EXPECT_EQ(doredo::load_be16(game_.menu_items[rf::kSummary] + 4), 80u);
  EXPECT_EQ(doredo::load_be16(game_.menu_items[rf::kBoxLeft] + 4), 0xFFDCu) << "16-bit wrap";
  EXPECT_EQ(doredo::load_be16(game_.menu_items[rf::kBoxMid] + 8), 100u);
  EXPECT_EQ(doredo::load_be16(game_.menu_items[rf::kCancel] + 4), 160u) << "CANCEL stays";
  // Another ready creature: the patch again from the originals, and the "added" line once.
  testing::internal::CaptureStderr();
  rf::party_submenu_open(107, 4);
  log += testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("PURIFY added to the party menu"), log.rfind("PURIFY added to the party menu")) << log;
  // Patching the already patched records again would give 60 here.
  EXPECT_EQ(doredo::load_be16(game_.menu_items[rf::kSummary] + 4), 80u);
  EXPECT_EQ(rf::party_submenu_choice(int(rf::kItemPurify), 1), 0) << "slot 1 is not ready";
  testing::internal::CaptureStderr();
  EXPECT_EQ(rf::party_submenu_choice(int(rf::kItemPurify), 4), 1);
  u32 event = 0, value = 0;
  // Step 2 hands over the kept choice; the refused slot 1 left no trace in it.
  EXPECT_EQ(rf::pause_menu_step(2, &event, &value), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(event, rf::kEventStone);
  EXPECT_EQ(value, 4u);
  EXPECT_TRUE(unchanged()) << "taken back on the way out";
  EXPECT_EQ(rf::relive_pick_slot(), 4);
  EXPECT_EQ(rf::relive_pick_slot(), -1) << "once";
}

TEST_F(RelicForest, EveryWayOutTakesThePatchBack) {
  submenu(107, 0);
  ASSERT_TRUE(rf::applied());
  u32 event = 0, value = 0;
  // The first way out is step 2 with nothing chosen, which leaves event at the 0 it came in with.
  EXPECT_EQ(rf::pause_menu_step(2, &event, &value), 0) << "no PURIFY chosen: no event";
  EXPECT_EQ(event, 0u);
  EXPECT_TRUE(unchanged());
  submenu(107, 0);
  // The second way has no step in between: slot 2 holds heart 0, and the open itself must undo the
  // patch made for slot 0.
  rf::party_submenu_open(107, 2);  // a creature that isn't ready
  EXPECT_TRUE(unchanged());
  submenu(107, 5);
  rf::pause_menu_step(3, nullptr, nullptr);
  EXPECT_TRUE(unchanged());
  EXPECT_FALSE(rf::applied());
}

}  // namespace
