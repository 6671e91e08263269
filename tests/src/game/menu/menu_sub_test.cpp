#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_input.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/menu_sub.h"
#include "menu/window.h"
#include "menu_fakes.h"

using namespace menutest;

namespace {

constexpr uint16_t kPadLeft = 0x0001, kPadRight = 0x0002, kPadDown = 0x0004, kPadUp = 0x0008;

// Menu 2 the number input, menu 231 the choice list (4 visible lines); each with one
// selectable item so that its cursor callback runs.
Tables sub_tables() {
  Tables t;
  t.menus.resize(232);
  t.items.resize(2);
  t.items[1] = {0xC0, 255, 0, 0, 10, 10, 0, 0, 0, 0, 0};
  const uint8_t native = uint8_t(4 << 5 | 1 << 2);
  t.menus[2] = {2 << 6, native, 0, 0, 1, 0, 0, fn_addr(reinterpret_cast<const void*>(&menuPanelCursorDecimalInput)),
                0,      0,      0};
  t.menus[231] = {2 << 6, native,
                  4,      0,
                  1,      0,
                  0,      fn_addr(reinterpret_cast<const void*>(&fn_80012E18)),
                  0,      fn_addr(reinterpret_cast<const void*>(&fn_80012D20)),
                  0};
  t.seq.resize(43);
  return t;
}

class MenuSub : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    menu_fakes() = MenuFakes{};
    sub_tables().install();
    reset();
  }
  void TearDown() override {
    _menu_data = _menu_item = _menu_sprite = _menu_seq = menu_se = 0;
    _menu_data_number = _menu_item_number = _menu_sprite_number = _menu_seq_number = menu_se_number = 0;
    EngineHeap::TearDown();
  }
  void reset() {
    menuInit(24);
    memset(_inputPads, 0, sizeof _inputPads);
  }
  void press(uint16_t pad) {
    hold(pad);
    frame();
    hold(0);
    frame();
  }
};

// The timed wait and the key wait yield to the other engine threads; called where no engine
// thread runs (the port's own code), there is nothing to yield to, and they return at once
// rather than waiting for ever: the key wait with no key.
TEST_F(MenuSub, TheWaitsReturnAtOnceOutsideAnEngineThread) {
  ASSERT_EQ(KXthreadGetCurrentThread(), 0u);
  fn_8001D718(2.0f);
  EXPECT_EQ(menuSubKeyWait(), 0);
}

TEST_F(MenuSub, AChoiceListOfTenLinesFourVisibleScrollsAndWraps) {
  static uint32_t keys[10];
  for (int i = 0; i < 10; ++i) keys[i] = 0x1000 + uint32_t(i);
  u32 cursor = 0;
  menuOpenCustom(231, 0, &cursor, 0, 0, 3, 0u, kxtest::addr32(keys), 10u);
  WindowWork* w = windowSearchID(231);
  ASSERT_NE(w, nullptr);
  const uint32_t* copied = static_cast<const uint32_t*>(windowGetAllocPtr(w));
  ASSERT_NE(copied, nullptr) << "the lines are kept in the window's own block";
  EXPECT_EQ(copied[9], 0x1009u);
  frame();
  frame();
  ASSERT_EQ(w->phase, 2);
  struct Step {
    uint16_t pad;
    int base, row;
  };
  const Step steps[] = {
      {kPadDown, 0, 1}, {kPadDown, 0, 2}, {kPadDown, 0, 3}, {kPadDown, 1, 3},  // the fourth visible row scrolls by one line
      {kPadDown, 2, 3}, {kPadDown, 3, 3}, {kPadDown, 4, 3}, {kPadDown, 5, 3}, {kPadDown, 6, 3},
      {kPadDown, 0, 0},  // past the last line: back to the first
      {kPadUp, 0, 3},  // up on the first line: the fourth row of the first page
      {kPadUp, 0, 2},
  };
  int n = 0;
  for (const Step& s : steps) {
    press(s.pad);
    EXPECT_EQ(w->cursor.base, s.base) << "step " << n;
    EXPECT_EQ(w->cursor.offset, s.row) << "step " << n;
    EXPECT_EQ(w->value, uint32_t(s.base + s.row)) << "step " << n;
    ++n;
  }
  EXPECT_EQ(windowGetValue(231), 2);
}

// Under VASK_MENU_LOG (read once) the choice list tells its window and its first 16 line
// keys on one line.
TEST_F(MenuSub, TheChoiceListsLineTellsItsKeysOnOneLine) {
  static uint32_t keys[3] = {0x10, 0x2A, 0x3F};
  const auto run = [] {
    setenv("VASK_MENU_LOG", "1", 1);
    u32 cursor = 0;
    testing::internal::CaptureStdout();
    menuOpenCustom(231, 0, &cursor, 0, 0, 3, 0u, kxtest::addr32(keys), 3u);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "[choice] window 0xE7: 3 lines: 0x10 0x2A 0x3F\n";
    const size_t at = out.find(line);
    const bool own = at != std::string::npos && (at == 0 || out[at - 1] == '\n');
    fprintf(stderr, "%s\n", own ? "told" : out.c_str());
    fflush(stderr);
    _exit(0);
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "told");
}

TEST_F(MenuSub, TheNumberInputStepsItsDigitAndClamps) {
  struct Case {
    uint32_t mode;
    uint32_t start;
    std::vector<uint16_t> pads;
    uint32_t expected;
  };
  const Case cases[] = {
      {1, 0, {kPadDown}, 0},
      {1, 4294967295u, {kPadUp}, 4294967295u},
      {0, 2147483647u, {kPadUp}, 2147483647u},
      {0, uint32_t(-2147483647 - 1), {kPadDown}, uint32_t(-2147483647 - 1)},
      {0, 5, {kPadDown, kPadDown, kPadDown, kPadDown, kPadDown, kPadDown}, uint32_t(-1)},
      {0, 5, {kPadRight}, 0},  // right on the ones place clears the number
      {1, 5, {kPadLeft, kPadUp}, 15},
      {2, 0, {kPadLeft, kPadUp, kPadUp}, 32},
      {1,
       0,
       {kPadLeft, kPadLeft, kPadLeft, kPadLeft, kPadLeft, kPadLeft, kPadLeft, kPadLeft, kPadLeft, kPadLeft, kPadLeft,
        kPadUp},
       1000000000u},  // ten digits at most
  };
  for (const Case& c : cases) {
    reset();
    u32 cursor = 0;
    menuOpenCustom(2, 0, &cursor, 0, 0, 3, c.start, c.mode, 0u);
    WindowWork* w = windowSearchID(2);
    ASSERT_NE(w, nullptr);
    frame();
    frame();
    for (uint16_t pad : c.pads) press(pad);
    EXPECT_EQ(w->value, c.expected) << "mode " << c.mode << " from " << c.start;
    EXPECT_EQ(w->params[0], c.expected);
  }
}

// The greying items of the game's menus (725-727 and 929-937) drawn by the menu core:
// each is white while it can be chosen and grey while it cannot, and follows the flag as
// it changes between frames.
TEST_F(MenuSub, TheGreyingItemsFollowTheirSelectableFlagFrameByFrame) {
  const std::vector<int> chain = {725, 726, 727, 929, 930, 931, 932, 933, 934, 935, 936, 937};
  Tables t;
  t.menus.resize(6);
  t.items.resize(940);
  const uint32_t grey = fn_addr(reinterpret_cast<const void*>(&fn_8001DFA8));
  for (size_t k = 0; k < chain.size(); ++k) {
    const bool last = k + 1 == chain.size();
    t.items[size_t(chain[k])] = {uint8_t(0x80 | (last ? 0x40 : 0)), 255, 0, int16_t(20 * k), 10, 10, 0, 0, 0, grey,
                                 int16_t(last ? 0 : chain[k + 1])};
  }
  // Two of them start out of reach.
  t.items[726].flags &= 0x7F;
  t.items[933].flags &= 0x7F;
  t.menus[5] = {1 << 6, uint8_t(1 << 5 | 1 << 2), 0, 0, 725, 0, 0, 0, 0, 0, 0};
  t.seq.resize(1);
  t.install();
  reset();
  menuOpenCustom(5, 0, nullptr, 0, 0, 0);
  WindowWork* w = windowSearchID(5);
  ASSERT_NE(w, nullptr);
  auto colour = [&](int id) {
    const WinSprite* s = windowSearchItemID(w, s16(id));
    return s == nullptr ? -1 : int(s->color[0]) << 16 | int(s->color[1]) << 8 | int(s->color[2]);
  };
  constexpr int kWhite = 0xFFFFFF, kGrey = 0x808080;
  frame();
  for (int id : chain) EXPECT_EQ(colour(id), id == 726 || id == 933 ? kGrey : kWhite) << "item " << id;
  // The flags change: the next frame's drawing follows them.
  menuItemBiosSetSelectFlag(726, 1);
  menuItemBiosSetSelectFlag(930, 0);
  frame();
  for (int id : chain) EXPECT_EQ(colour(id), id == 930 || id == 933 ? kGrey : kWhite) << "item " << id;
}

}  // namespace
