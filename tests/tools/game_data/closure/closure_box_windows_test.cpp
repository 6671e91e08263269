// The storage box screen's three box windows on the closure's disc: their menu ids are the
// disc's, read from the table at its console address in the disc's own order, and each
// window's record holds the box windows' tick in its tick slot. Opened by the box screen's
// own open through the menu core, every window runs that tick through its slot: the opening
// slide starts on each when the screen animates and on none when it does not, the closing
// slide on each as it closes.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/pc_box_screen.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "support/player_disc_facts.h"

namespace closure_box_windows {
namespace {

using ::testing::HasSubstr;

constexpr u16 kOpenSlide = 263, kCloseSlide = 267;

uint32_t fn32(void (*f)(WindowWork*)) {
  return uint32_t(reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(f)));
}

TEST(GameDataClosureBoxWindows, TheWindowsAreTheMenusTheDiscsTableNamesEachHoldingTheTickInItsSlot) {
  EXPECT_THAT(closure_text(VASK_CLOSURE_REPORT), HasSubstr("\n  lbl_8026768C: step 1, 0x8026768C"));
  closure_relocate();
  const std::vector<int32_t> menus = playerdisc::box_window_menus();
  ASSERT_EQ(menus.size(), 3u);
  for (size_t b = 0; b < 3; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(lbl_8026768C[b], menus[b]);
    EXPECT_EQ(closure_be32(kx_gamedata_menu_data + 28 * uint32_t(menus[b]) + 20), fn32(&fn_80056610));
  }
}

// The menu core over the closure's relocated tables, in an engine heap of its own, with no
// frame step: a slide the tick starts stays on its first command until a test steps it.
class GameDataClosureBoxWindowsOpened : public ::testing::Test {
 protected:
  void SetUp() override {
    closure_relocate();
    closure_engine_heap();
    memset(_inputPads, 0, sizeof _inputPads);
    kxgfxState->frameRetraces = 0;
    menuInit(24);
    menus_ = playerdisc::box_window_menus();
    ASSERT_EQ(menus_.size(), 3u);
  }
  void TearDown() override {
    kxgfxState->frameRetraces = 1;
    winSysWork.activeID = 0;
  }
  std::vector<int32_t> menus_;
};

TEST_F(GameDataClosureBoxWindowsOpened, AnAnimatedOpenStartsTheOpeningSlideOnEveryWindowThroughItsTick) {
  ASSERT_NE(menuSeqBiosGetPtr(kOpenSlide), nullptr);
  fn_80056B74(1, 1);
  for (size_t b = 0; b < 3; ++b) {
    SCOPED_TRACE(b);
    WindowWork* w = windowSearchID(menus_[b]);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(winSeqIsCheck(menus_[b], kOpenSlide), 1);
    EXPECT_EQ((w->state & 0x02) != 0, b == 1) << "only the current box's window shows";
  }
  EXPECT_EQ(fn_80056A78(), 1);
}

TEST_F(GameDataClosureBoxWindowsOpened,
       AnOpenWithoutAnimationStartsNoSlideAndEachWindowStartsItsClosingSlideAsItCloses) {
  ASSERT_NE(menuSeqBiosGetPtr(kCloseSlide), nullptr);
  fn_80056B74(0, 0);
  for (const int32_t id : menus_) {
    SCOPED_TRACE(id);
    WindowWork* w = windowSearchID(id);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->menuSequence.commands, 0u);
  }
  // One frame each: the windows open, and then, closing, enter their closing phase, where
  // the tick runs once more.
  kxgfxState->frameRetraces = 1;
  for (int n = 0; n < 8 && windowSearchID(menus_[0])->phase != 2; ++n) menuDaemon();
  for (const int32_t id : menus_) {
    SCOPED_TRACE(id);
    ASSERT_EQ(windowSearchID(id)->phase, 2);
    menuCloseCustom(u32(id), 2, 0);
  }
  menuDaemon();
  for (const int32_t id : menus_) {
    SCOPED_TRACE(id);
    WindowWork* w = windowSearchID(id);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->phase, 3);
    EXPECT_EQ(winSeqIsCheck(id, kCloseSlide), 1);
  }
}

}  // namespace
}  // namespace closure_box_windows
