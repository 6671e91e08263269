// The story-flag list's cursor over a chain of flag definitions in the game data's layout:
// a list longer than its window scrolls a row at a time and by pages and wraps at both
// ends, a list shorter than its window never scrolls, and the window value is the flag id
// at that place of the chain.
#include <string.h>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "debug/debug_field.h"
#include "debug_menu_fakes.h"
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
  // A chain of `count` flags from the last definition back to the first: list entry n is
  // definition count - 1 - n.
  void chain(uint32_t count) {
    kxtest::Bytes defs;
    for (uint32_t d = 0; d < count; ++d) defs.u8(1).u8(0).u8(0).u8(0).u8(0).u8(0).u16(uint16_t(int16_t(d) - 1));
    flag_definitions = kxtest::addr32(defs.place());
    kxtest::Bytes config;
    config.u32(count).u16(uint16_t(count - 1));
    flag_config = kxtest::addr32(config.place());
    count_ = int(count);
  }
  int flag_of(int n) const { return count_ - 1 - n; }
  std::pair<int, int> key(uint16_t repeat) {
    winSysWork.keyInfo.repeatKeys = repeat;
    winSysWork.keyInfo.keys = repeat;
    dbgFlagMenuCursor(&window_);
    return {dbgFlagMenuScroll.page, dbgFlagMenuScroll.row};
  }

  WindowWork window_{};
  uint32_t saved_[4] = {};
  int count_ = 0;
};

TEST_F(DebugFlagMenu, ALongListScrollsByRowsAndPagesAndWrapsAtBothEnds) {
  chain(9);
  ASSERT_EQ(dbgFlagMenuCount(), 9);
  const std::vector<std::pair<uint16_t, std::pair<int, int>>> steps = {
      {kDown, {0, 1}}, {kDown, {0, 2}}, {kDown, {0, 3}}, {kDown, {1, 3}}, {kRight, {4, 3}},  // 1 + 3 rows on
      {kDown, {5, 3}},  // the last flag
      {kDown, {0, 0}},  // wraps to the top
      {kUp, {5, 3}},  // and back to the end
      {kLeft, {5, 0}}, {kLeft, {2, 0}}, {kUp, {1, 0}},   {kLeft, {0, 0}}, {kUp, {5, 3}},
  };
  for (const auto& [k, expected] : steps) {
    EXPECT_EQ(key(k), expected) << std::hex << k;
    const int n = expected.first + expected.second;
    EXPECT_EQ(int32_t(window_.value), flag_of(n));
  }
}

TEST_F(DebugFlagMenu, AListShorterThanItsWindowNeverScrollsAndWrapsBetweenItsEnds) {
  chain(3);
  const std::vector<std::pair<uint16_t, std::pair<int, int>>> steps = {
      {kDown, {0, 1}}, {kDown, {0, 2}}, {kDown, {0, 0}}, {kUp, {0, 2}}, {kUp, {0, 1}}, {kRight, {0, 0}},
  };
  for (const auto& [k, expected] : steps) EXPECT_EQ(key(k), expected) << std::hex << k;
  EXPECT_EQ(int32_t(window_.value), flag_of(0));
  // Past the chain's end (or without a list) there is no flag; a link out of the table
  // ends the chain there.
  EXPECT_EQ(dbgFlagMenuFlagAt(3), -1);
  uint8_t* defs = reinterpret_cast<uint8_t*>(uintptr_t(flag_definitions));
  defs[1 * 8 + 6] = 0x00, defs[1 * 8 + 7] = 0x40;  // definition 1 links to 64
  EXPECT_EQ(dbgFlagMenuFlagAt(1), 1);
  EXPECT_EQ(dbgFlagMenuFlagAt(2), -1);
  flag_config = 0;
  EXPECT_EQ(dbgFlagMenuCount(), 0);
  EXPECT_EQ(dbgFlagMenuFlagAt(0), -1);
}

}  // namespace

namespace {

TEST_F(DebugFlagMenu, TheListDrawsItsRowsAndATriangleOnlyWhereFlagsAreHidden) {
  DebugMenuFakes& f = debug_menu_fakes();
  f = DebugMenuFakes{};
  f.record = true;
  f.flagValue = 100;
  chain(9);
  struct Case {
    int16_t page, row;
    bool up, down;
  };
  const Case cases[] = {{0, 0, false, true}, {2, 1, true, true}, {5, 3, true, false}};
  for (const Case& c : cases) {
    f.printed.clear();
    f.triangles.clear();
    dbgFlagMenuScroll = {c.page, c.row};
    dbgFlagMenuDraw(&window_);
    std::vector<std::vector<int32_t>> expected;
    if (c.up) expected.push_back({260, 33, 280, 33, 270, 23});
    if (c.down) expected.push_back({260, 99, 280, 99, 270, 109});  // the panel is 4 rows of 13
    EXPECT_EQ(f.triangles, expected) << c.page;
    ASSERT_EQ(f.printed.size(), 8u);
    const int n = c.page + c.row;
    char line[80], value[80];
    snprintf(line, sizeof line, "30,%d FF0000FF %4d  flag %4d", 40 + 13 * c.row, n, flag_of(n));
    snprintf(value, sizeof value, "510,%d FF0000FF %d", 40 + 13 * c.row, 100 + flag_of(n));
    EXPECT_EQ(f.printed[2 * c.row], line);
    EXPECT_EQ(f.printed[2 * c.row + 1], value);
    EXPECT_EQ(f.printed[c.row == 0 ? 2 : 0].substr(0, 14), c.row == 0 ? "30,53 FFFFFFFF" : "30,40 FFFFFFFF");
  }
  // A short list has no triangle at all.
  chain(2);
  f.triangles.clear();
  dbgFlagMenuScroll = {0, 1};
  dbgFlagMenuDraw(&window_);
  EXPECT_TRUE(f.triangles.empty());
  f = DebugMenuFakes{};
}

}  // namespace

namespace {

TEST_F(DebugFlagMenu, StoryPointsAreTheFlagsWhoseSceneIsMarkedAndTheCursorMovesOverThem) {
  chain(12);  // list entry n is definition 11 - n
  // Scenes 1 to 3; scene 2 lacks the mark at byte 20.
  kxtest::Bytes scenes;
  scenes.data.assign(4 * 24, 0);
  uint8_t* s = scenes.place();
  s[1 * 24 + 20] = 1;
  s[3 * 24 + 20] = 1;
  const uint32_t savedScenes[2] = {flag_scenes, flag_scenes_number};
  flag_scenes = kxtest::addr32(s);
  flag_scenes_number = 4;
  uint8_t* defs = reinterpret_cast<uint8_t*>(uintptr_t(flag_definitions));
  const std::pair<int, uint8_t> events[] = {{9, 1}, {7, 2}, {6, 3}, {4, 1}, {2, 3}, {1, 1}, {0, 9}};
  for (const auto& [def, event] : events) defs[def * 8 + 3] = event;
  // Marked: 9, 6, 4, 2, 1 in list order; 7 names the unmarked scene, 0 a scene past the table.
  ASSERT_EQ(dbgStoryPointCount(), 5);
  const int order[5] = {9, 6, 4, 2, 1};
  for (int n = 0; n < 5; ++n) EXPECT_EQ(dbgStoryPointAt(n), order[n]);
  EXPECT_EQ(dbgStoryPointAt(5), -1);
  // Four rows shown: a page is three rows.
  dbgStoryPointScroll = DbgFlagMenuScroll{};
  auto key = [&](uint16_t repeat) {
    winSysWork.keyInfo.repeatKeys = repeat;
    dbgMenuStoryPointCursor(&window_);
    return std::make_pair(int(dbgStoryPointScroll.page), int(dbgStoryPointScroll.row));
  };
  EXPECT_EQ(key(kRight), std::make_pair(0, 3));
  EXPECT_EQ(int32_t(window_.value), 2);
  EXPECT_EQ(key(kDown), std::make_pair(1, 3));
  EXPECT_EQ(int32_t(window_.value), 1);
  EXPECT_EQ(key(kDown), std::make_pair(0, 0));
  EXPECT_EQ(key(kUp), std::make_pair(1, 3));
  EXPECT_EQ(key(kLeft), std::make_pair(1, 0));
  EXPECT_EQ(int32_t(window_.value), 6);
  flag_scenes = savedScenes[0], flag_scenes_number = savedScenes[1];
}

}  // namespace

namespace {

TEST_F(DebugFlagMenu, WithRHeldTypedFlagsAreWrittenAndWithoutItTheStoryJumpsToAPoint) {
  DebugMenuFakes& f = debug_menu_fakes();
  f = DebugMenuFakes{};
  f.record = true;
  f.flagValue = 0;
  f.held = 0x0020;  // R
  f.windows = {{221, 5}, {221, 8}, {221, -1}};
  f.numbers = {7, kDebugNumberCancel};
  EXPECT_EQ(dbgMenuStoryFlagEdit(0, 0), -1);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"window 221 0", "select 5", "flag set 5 7", "window 221 0", "select 8",
                                               "window 221 0", "close 221"}));
  f.calls.clear();
  f.held = 0;
  f.windows = {{11, 4}};
  EXPECT_EQ(dbgMenuStoryFlagEdit(0, 0), 0);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"window 11 0", "close 11", "story at 4"}));
  f.calls.clear();
  f.windows = {{11, -1}};
  EXPECT_EQ(dbgMenuStoryFlagEdit(0, 0), -1);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"window 11 0", "close 11"}));
  f = DebugMenuFakes{};
}

}  // namespace
