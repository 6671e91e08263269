// The game-state logs' readers over slots and flag levels of the test's own: the caller's cap
// and the slot table's count both bound the copy, a name that does not end within its field is
// left out, and missing flag states give no words.
#include <string.h>

#include <gtest/gtest.h>

#include "debug/state_log_game.h"
#include "fsys/fsys_slot.h"
#include "records/flags.h"

namespace {

// Static, so that they lie at addresses the game's 32-bit fields can hold.
FSYSSlot g_slg_slots[3];
FlagStateEntry g_slg_levels[4];
uint32_t g_slg_words[3] = {1, 2, 3};

class StateLogGame : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_slots_ = fsysSlots;
    saved_max_ = fsysManager.maxSlots;
    saved_flags_ = lbl_80478EEC;
    memset(g_slg_slots, 0, sizeof g_slg_slots);
    memset(g_slg_levels, 0, sizeof g_slg_levels);
  }
  void TearDown() override {
    fsysSlots = saved_slots_;
    fsysManager.maxSlots = saved_max_;
    lbl_80478EEC = saved_flags_;
  }
  FSYSSlot* saved_slots_ = nullptr;
  u32 saved_max_ = 0;
  u32 saved_flags_ = 0;
};

TEST_F(StateLogGame, SlotsAreBoundedByTheTableAndTheCapAndUnendedNamesAreLeftOut) {
  PcStateSlot out[4] = {};
  fsysSlots = nullptr;
  EXPECT_EQ(pc_state_log_game_slots(out, 4), 0u);

  fsysSlots = g_slg_slots;
  fsysManager.maxSlots = 3;
  g_slg_slots[0].fileHandle = 0x10;
  g_slg_slots[0].status = 1000;
  g_slg_slots[0].refCount = 2;
  strcpy(g_slg_slots[0].filename, "field/a.fsys");
  memset(g_slg_slots[1].filename, 'x', sizeof g_slg_slots[1].filename);  // no ending zero
  ASSERT_EQ(pc_state_log_game_slots(out, 4), 3u);
  EXPECT_EQ(out[0].handle, 0x10u);
  EXPECT_EQ(out[0].status, 1000);
  EXPECT_EQ(out[0].ref_count, 2);
  EXPECT_STREQ(out[0].name, "field/a.fsys");
  EXPECT_EQ(out[1].name, nullptr);
  EXPECT_EQ(pc_state_log_game_slots(out, 2), 2u);
}

TEST_F(StateLogGame, FlagLevelsGiveTheirWordsOrNone) {
  const uint32_t* words = &g_slg_words[0];
  lbl_80478EEC = 0;
  EXPECT_EQ(pc_state_log_game_flags(1, &words), 0u);
  EXPECT_EQ(words, nullptr);

  lbl_80478EEC = static_cast<u32>(reinterpret_cast<uintptr_t>(g_slg_levels));
  g_slg_levels[2].wordCount = 3;
  g_slg_levels[2].buffer = static_cast<u32>(reinterpret_cast<uintptr_t>(g_slg_words));
  EXPECT_EQ(pc_state_log_game_flags(2, &words), 3u);
  EXPECT_EQ(words, g_slg_words);
  EXPECT_EQ(pc_state_log_game_flags(0, &words), 0u);  // level 0 has no buffer
  EXPECT_EQ(pc_state_log_game_flags(4, &words), 0u);
  EXPECT_EQ(pc_state_log_game_flags(2, nullptr), 0u);
}

}  // namespace
