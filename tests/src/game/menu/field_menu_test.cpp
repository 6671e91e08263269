/*
 * Runs the field menu on a faked screen with scripted pad presses and checks what it leaves
 * behind: the hero's control, the music and the window. The fixture links four rows into menu 65;
 * a test then starts heroMoveRunEvent(0), waits for the window, presses keys and reads the fakes'
 * call log. The hooks are global pointers, so a test sets the ones it needs before starting the
 * menu and TearDown clears them for the next test.
 */
#include <gtest/gtest.h>

#include "menu/field_menu.h"
#include "menu/menu.h"
#include "menu/window.h"
#include "records/savedata.h"
#include "screen_fixture.h"
#include "vask/bridge/hooks.h"

using namespace screentest;

namespace {

s32 g_pcRow(s32 choice) { return choice == 3 ? 1 : 0; }
int g_spots = 0;
void g_spot(VaskFieldSpot* spot) { g_spots += spot != nullptr ? 1 : 0; }
// Answers at step 2 only, and its 77 and 3 come back in the log as "event 77 0 3". At other steps
// it returns 0 and leaves both outputs unwritten.
s32 g_partyStep(s32 step, u32* event, u32* argument) {
  if (step != 2) return 0;
  *event = 77;
  *argument = 3;
  return 1;
}

class FieldMenu : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    const int16_t rowsIds[4] = {101, 3504, 3505, 3506};
    // The last field chains the rows: 101 names 3504, and so on until 3506, whose 0 ends the list.
    // That last row also gets 0xC0 where the others have 0x80.
    for (int k = 0; k < 4; ++k) {
      tables.items[rowsIds[k]] = {uint8_t(0x80 | (k == 3 ? 0x40 : 0)),
                                  255,
                                  0,
                                  int16_t(20 * k),
                                  100,
                                  16,
                                  0,
                                  0,
                                  0,
                                  menutest::fn_addr(reinterpret_cast<const void*>(&fn_8000D298)),
                                  int16_t(k == 3 ? 0 : rowsIds[k + 1])};
    }
    menu(65, 1, 1, 1, 101, nullptr, nullptr, reinterpret_cast<const void*>(&fn_8000D3AC));
    install();
    g_spots = 0;
  }
  void TearDown() override {
    VaskHook_FieldMenuChoice = nullptr;
    VaskHook_FieldMenuSpot = nullptr;
    VaskHook_PauseMenuStep = nullptr;
    Screen::TearDown();
  }
  void open_menu() {
    start([] { heroMoveRunEvent(0); });
    ASSERT_TRUE(wait_ready(65));
    EXPECT_EQ(lbl_8047A2A0, 1);
  }
  // The size check comes first because front() and back() on an empty log would be undefined.
  void leave_and_check() {
    press(kPadB);
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(lbl_8047A2A0, 0);
    EXPECT_EQ(windowSearchID(65), nullptr);
    const auto& c = screen_fakes().calls;
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c.front(), "hero stops");
    EXPECT_EQ(screen_fakes().count("duck 85"), 1);
    EXPECT_EQ(screen_fakes().count("unduck 1"), 1) << "the music comes back";
    EXPECT_EQ(c.back(), "hero moves");
  }
};

TEST_F(FieldMenu, CancellingGivesTheHeroControlBackWithTheMusic) {
  open_menu();
  leave_and_check();
}

TEST_F(FieldMenu, ThePcRowWaitsForASaveAtAPcThenVisitsAndReopens) {
  VaskHook_FieldMenuChoice = g_pcRow;
  VaskHook_FieldMenuSpot = g_spot;
  open_menu();
  testing::internal::CaptureStdout();
  for (int i = 0; i < 3; ++i) press(kPadDown);
  press(kPadA);
  ASSERT_TRUE(wait_ready(65)) << "the menu stays open";
  EXPECT_NE(testing::internal::GetCapturedStdout().find("[field_menu] PC MENU: no return point yet"),
            std::string::npos);
  EXPECT_EQ(screen_fakes().count("warp"), 0);
  // Gives the save a return point. The same A press now warps, with no further Down presses, since
  // the cursor is still on the fourth row.
  gamedatasaveBiosSetFloorid(nullptr, 50);
  press(kPadA);
  ASSERT_TRUE(wait_ready(65)) << "without the reopen hook the menu opens again";
  EXPECT_EQ(screen_fakes().count("warp 913"), 1);
  EXPECT_EQ(screen_fakes().count("fade script 0 0"), 1);
  EXPECT_EQ(g_spots, 1);
  leave_and_check();
}

TEST_F(FieldMenu, ThePartyStepMayQueueAnEventAndLeave) {
  VaskHook_PauseMenuStep = g_partyStep;
  start([] { heroMoveRunEvent(0); });
  ASSERT_TRUE(wait_ready(65));
  press(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(screen_fakes().count("event 77 0 3"), 1);
  EXPECT_EQ(screen_fakes().calls.back(), "hero moves");
  EXPECT_EQ(windowSearchID(65), nullptr);
}

}  // namespace
