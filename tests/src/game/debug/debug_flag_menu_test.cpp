// The story-flag list's cursor over a chain of flag definitions in the game data's layout:
// a list longer than its window scrolls a row at a time and by pages and wraps at both
// ends, a list shorter than its window never scrolls, and the window value is the flag id
// at that place of the chain.
#include <string.h>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "debug/debug_field.h"
#include "menu/menu_data.h"
#include "menu/window.h"
#include "records/flags.h"
#include "src/kx/kx_test_support.h"

namespace {

constexpr uint16_t kUp = 0x0001, kDown = 0x0002, kLeft = 0x0004, kRight = 0x0008;

class DebugFlagMenu : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    saved_[0] = flag_config, saved_[1] = flag_definitions;
    saved_[2] = _menu_data, saved_[3] = _menu_data_number;
    // Menu record 1 (the looks of ids past the table, 221 among them): four rows.
    kxtest::Bytes menus;
    for (int m = 0; m < 2; ++m) {
      menus.u8(0).u8(0).u8(m == 1 ? 4 : 0).u8(0).u16(0).u16(0).u16(0).u16(0).u32(0).u32(0).u32(0).u32(0);
    }
    _menu_data = kxtest::addr32(menus.place());
    _menu_data_number = 2;
    dbgFlagMenuScroll = DbgFlagMenuScroll{};
    window_.id = 221;
  }
  void TearDown() override {
    flag_config = saved_[0], flag_definitions = saved_[1];
    _menu_data = saved_[2], _menu_data_number = saved_[3];
    winSysWork.keyInfo = MenuKeyInfo{};
    EngineHeap::TearDown();
  }
  // A chain of `count` listed flags: list entry n is definition 10 + 3n.
  void chain(uint32_t count) {
    kxtest::Bytes defs;
    const uint32_t total = 10 + 3 * count + 1;
    for (uint32_t d = 0; d < total; ++d) {
      const bool listed = d >= 10 && (d - 10) % 3 == 0 && (d - 10) / 3 < count;
      const int16_t next = listed && (d - 10) / 3 + 1 < count ? int16_t(d + 3) : int16_t(-1);
      defs.u8(1).u8(0).u8(0).u8(0).u8(0).u8(0).u16(uint16_t(next));
    }
    flag_definitions = kxtest::addr32(defs.place());
    kxtest::Bytes config;
    config.u32(count).u16(10);
    flag_config = kxtest::addr32(config.place());
  }
  std::pair<int, int> key(uint16_t repeat) {
    winSysWork.keyInfo.repeatKeys = repeat;
    winSysWork.keyInfo.keys = repeat;
    dbgFlagMenuCursor(&window_);
    return {dbgFlagMenuScroll.page, dbgFlagMenuScroll.row};
  }

  WindowWork window_{};
  uint32_t saved_[4] = {};
};

TEST_F(DebugFlagMenu, ALongListScrollsByRowsAndPagesAndWrapsAtBothEnds) {
  chain(9);
  ASSERT_EQ(dbgFlagMenuCount(), 9);
  const std::vector<std::pair<uint16_t, std::pair<int, int>>> steps = {
      {kDown, {0, 1}}, {kDown, {0, 2}}, {kDown, {0, 3}}, {kDown, {1, 3}}, {kRight, {4, 3}},  // 1 + 3 rows on
      {kDown, {5, 3}},                                                                       // the last flag
      {kDown, {0, 0}},                                                                       // wraps to the top
      {kUp, {5, 3}},                                                                         // and back to the end
      {kLeft, {5, 0}}, {kLeft, {2, 0}}, {kUp, {1, 0}}, {kLeft, {0, 0}}, {kUp, {5, 3}},
  };
  for (const auto& [k, expected] : steps) {
    EXPECT_EQ(key(k), expected) << std::hex << k;
    const int n = expected.first + expected.second;
    EXPECT_EQ(int32_t(window_.value), 10 + 3 * n);
  }
}

TEST_F(DebugFlagMenu, AListShorterThanItsWindowNeverScrollsAndWrapsBetweenItsEnds) {
  chain(3);
  const std::vector<std::pair<uint16_t, std::pair<int, int>>> steps = {
      {kDown, {0, 1}}, {kDown, {0, 2}}, {kDown, {0, 0}}, {kUp, {0, 2}}, {kUp, {0, 1}}, {kRight, {0, 0}},
  };
  for (const auto& [k, expected] : steps) EXPECT_EQ(key(k), expected) << std::hex << k;
  EXPECT_EQ(int32_t(window_.value), 10);
  // Past the chain's end (or without a list) there is no flag.
  EXPECT_EQ(dbgFlagMenuFlagAt(3), -1);
  flag_config = 0;
  EXPECT_EQ(dbgFlagMenuCount(), 0);
  EXPECT_EQ(dbgFlagMenuFlagAt(0), -1);
}

}  // namespace
