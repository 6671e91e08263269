/*
 * Checks the menu stack's pushes, pops and cursors, its common block allocator, and one room move
 * that a fake records. The stack is global state, so each stack test first calls menuBZ_InitMenu
 * to begin from a lone root.
 */
#include <gtest/gtest.h>

#include "src/kx/kx_test_support.h"
#include "menu/menu.h"
#include "menu/menu_stack.h"
#include "menu/window.h"
#include "screen_fixture.h"

namespace {

class MenuStackTest : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    windowInit(24);  // no window open
  }
};

TEST_F(MenuStackTest, PushPopAndPopToATarget) {
  struct Case {
    std::vector<int32_t> pushes;
    int32_t target;  // 0: a plain pop
    int32_t expected;
    int32_t topAfter;
  };
  // A pop returns the id it uncovers, or -1 when only the root is left: 223, 224, 225 popped to
  // 223 gives 223.
  const Case cases[] = {
      {{224, 225}, 0, 224, 224},        {{224}, 223, 223, 223},
      {{224, 225}, 223, 223, 223},      {{}, 0, -1, 223},  // only the root: nothing popped
      {{224, 225}, 999, 223, 223},  // a target not on the stack pops down to the root
      {{224, 225, 226}, 224, 224, 224},
  };
  for (const Case& c : cases) {
    menuBZ_InitMenu(223);
    for (int32_t id : c.pushes) _menuPush(id);
    if (!c.pushes.empty()) EXPECT_EQ(menuBZ_CurrentMenuID(), c.pushes.back());
    const int32_t got = c.target == 0 ? _menuPop() : _menuPop_80071398(c.target);
    EXPECT_EQ(got, c.expected) << "target " << c.target;
    EXPECT_EQ(menuBZ_CurrentMenuID(), c.topAfter);
  }
}

TEST_F(MenuStackTest, APopForgetsTheCursorOfTheMenuLeft) {
  menuBZ_InitMenu(223);
  _menuPush(224);
  // Entry 0 is the root 223, entry 1 the pushed 224; nonzero cursors make a reset visible.
  menuStack.entries[1].cursor = 3;
  menuStack.entries[0].cursor = 2;
  _menuPop();
  EXPECT_EQ(menuStack.entries[1].cursor, 0u);
  EXPECT_EQ(menuStack.entries[0].cursor, 2u) << "the root keeps its own";
}

TEST_F(MenuStackTest, CommonBlocksAreAlignedAndBrokenUseStops) {
  void* a = menuCommonAlloc(33);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 32, 0u);
  menuCommonFree(a);
  // The root plus eight pushes asks for nine entries. The death test runs this in a child process,
  // leaving the parent's stack alone.
  EXPECT_DEATH(
      {
        menuBZ_InitMenu(1);
        for (int i = 0; i < 8; ++i) _menuPush(2 + i);
      },
      "");
  static uint8_t stray[64];
  EXPECT_DEATH(menuCommonFree(stray), "");
}

TEST_F(MenuStackTest, TheMoveToRoom901AsksForItsFirstEntryAndAnswers0) {
  // The whole list is compared below, so calls left from earlier would fail it.
  screentest::screen_fakes().calls.clear();
  EXPECT_EQ(fn_8007169C(), 0);
  EXPECT_EQ(screentest::screen_fakes().calls, std::vector<std::string>{"link 901 0"});
}

}  // namespace
