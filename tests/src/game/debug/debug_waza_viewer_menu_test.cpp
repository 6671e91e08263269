// The debug menu's move viewer entries: each switch flips its own bit of the viewer's
// control byte, and the viewer's room is entered and its scripts ended only as it runs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug/debug_waza_viewer_menu.h"
#include "debug_menu_fakes.h"
#include "sequence/waza_viewer.h"
#include "src/kx/kx_test_support.h"

namespace {

class DebugWazaViewerMenu : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    kept_ = wazaViewerState;
    debug_menu_fakes() = DebugMenuFakes{};
    debug_menu_fakes().record = true;
  }
  void TearDown() override {
    debug_menu_fakes() = DebugMenuFakes{};
    wazaViewerState = kept_;
    EngineHeap::TearDown();
  }
  WazaViewerState kept_{};
};

TEST_F(DebugWazaViewerMenu, EachSwitchFlipsItsOwnBitAndLeavesTheOthers) {
  const struct {
    int32_t (*action)(int32_t, int32_t);
    uint8_t bit;
  } switches[] = {
      // advance, paused, overlay and bounds are bits 0 to 3 of the control byte
      {dbgMenuWazaViewerAdvanceToggle, 0x1},
      {dbgMenuWazaViewerPauseToggle, 0x2},
      {dbgMenuWazaViewerOverlayToggle, 0x4},
      {dbgMenuWazaViewerBoundsToggle, 0x8},
  };
  for (const auto& s : switches) {
    for (uint8_t start : {uint8_t(0x00), uint8_t(0xF0 | (0x0F & ~s.bit))}) {
      wazaViewerState.ctrl = start;
      EXPECT_EQ(s.action(0, 0), 0);
      EXPECT_EQ(wazaViewerState.ctrl, uint8_t(start | s.bit)) << int(s.bit);
      EXPECT_EQ(s.action(3, 1), 0);
      EXPECT_EQ(wazaViewerState.ctrl, start) << int(s.bit);
    }
  }
}

TEST_F(DebugWazaViewerMenu, TheViewersRoomIsEnteredOnlyWhenItIsNotRunningAndStoppedOnlyWhenItIs) {
  const struct {
    uint32_t thread;
    std::vector<std::string> calls;
  } cases[] = {
      {0, {"menu room 999"}},
      {0x1234, {"room scripts ended"}},
  };
  for (const auto& c : cases) {
    debug_menu_fakes().calls.clear();
    wazaViewerState.thread = c.thread;
    EXPECT_EQ(dbgMenuWazaViewerIsActive(), c.thread != 0 ? 1 : 0);
    EXPECT_EQ(dbgMenuWazaDebugStart(0, 0), 0);
    EXPECT_EQ(dbgMenuWazaDebugStop(0, 0), 0);
    EXPECT_EQ(debug_menu_fakes().calls, c.calls) << c.thread;
  }
}

}  // namespace
