// The trade room without a handheld: the link step waits for a plug-in until the player
// cancels, and the room ends without its end line, back on the previous floor; a second run
// does nothing; the skip flag keeps the last trade's state; a trade that ends unsaved says
// so.
#include <vector>

#include <gtest/gtest.h>

#include "field/floor.h"
#include "kx/kx_gfx.h"
#include "kx/kx_thread.h"
#include "link/link.h"
#include "link_fixture.h"
#include "menu/exchange.h"
#include "menu/menu.h"
#include "mirto_room_fakes.h"

namespace {

using linktest::LinkTest;
using mirtoroomfake::fakes;

bool g_tradeRunDone = false;
uint32_t trade_run_thread(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  tbxTradeRun();
  g_tradeRunDone = true;
  return 0;
}

class TbxTrade : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    saved_retraces_ = kxgfxState->frameRetraces;
    kxgfxState->frameRetraces = 1;
    mirtoroomfake::arm();
    tbxTradeState = TbxTradeState{-1, 1, 1, 0, 0, 0, {}};
    tradeWork.nextState = 1;
    tradeWork.chosenSlot = tradeWork.offeredSlot = tradeWork.receivedSlot = -1;
  }
  void TearDown() override {
    mirtoroomfake::disarm();
    kxgfxState->frameRetraces = saved_retraces_;
    tradeWork.nextState = 0;
    tbxTradeState = TbxTradeState{-1, 0, 1, 0, 0, 0, {}};
    LinkTest::TearDown();
  }
  // Runs the room's step loop in an engine thread until it returns; pad 1's cancel key goes
  // down after `cancelAfter` frames (-1: never).
  void run(int cancelAfter) {
    ASSERT_EQ(KXthread(40), 1);
    g_tradeRunDone = false;
    KXThread* thread =
        KXthreadCreate(18, floorGetCurrentContext(), 0x8000, 1, 1, reinterpret_cast<void*>(trade_run_thread));
    ASSERT_NE(thread, nullptr);
    const int frames = (cancelAfter < 0 ? 0 : cancelAfter) + 400;
    for (int frame = 0; frame < frames && !g_tradeRunDone; ++frame) {
      if (frame == cancelAfter) fakes().pressedKeys = MENU_KEY_CANCEL;
      KXthreadExecuteAll();
      OSYieldThread();
    }
    ASSERT_TRUE(g_tradeRunDone) << "the room did not end";
  }
  u32 saved_retraces_ = 1;
};

TEST_F(TbxTrade, WithoutAHandheldTheRoomEndsWithoutItsEndLineOnThePreviousFloor) {
  const u8 pads = menuSetEnablePort(0x01);
  run(60);
  // Only the transfer's own wait and abort lines: a failed link has no end line.
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{15426, 17638}));
  EXPECT_EQ(fakes().links, (std::vector<uint32_t>{floorGetPrevFloorID()}));
  EXPECT_EQ(tradeWork.nextState, 0);
  EXPECT_EQ(tbxTradeState.ended, 1);
  EXPECT_EQ(tbxTradeState.connected, 1) << "set back for the next trade";

  // Once ended, running the room again does nothing.
  fakes().messages.clear();
  fakes().links.clear();
  tradeWork.nextState = 1;
  run(-1);
  EXPECT_TRUE(fakes().messages.empty());
  EXPECT_TRUE(fakes().links.empty());
  EXPECT_EQ(tradeWork.nextState, 1);
  menuSetEnablePort(pads);
}

// The steps that end a trade that was not saved: the line of the step, then the end line of
// an unsaved trade, then the previous floor.
TEST_F(TbxTrade, AnUnsavedTradeEndsWithItsLine) {
  struct Case {
    s32 step;
    std::vector<int32_t> answers;
    std::vector<uint32_t> messages;
  };
  const Case cases[] = {
      {19, {1}, {17374, 17616}},  // no to trading again
      {19, {-1}, {17374, 17616}},  // cancelled
      {15, {}, {17372, 17616}},  // the trade finished without a save step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    mirtoroomfake::arm();
    tbxTradeState = TbxTradeState{-1, 1, 1, 0, 0, 0, {}};
    tradeWork.nextState = c.step;
    fakes().menuAnswers.assign(c.answers.begin(), c.answers.end());
    run(-1);
    EXPECT_EQ(fakes().messages, c.messages);
    EXPECT_EQ(fakes().links, (std::vector<uint32_t>{floorGetPrevFloorID()}));
    EXPECT_EQ(tbxTradeState.ended, 1);
    EXPECT_EQ(tradeWork.nextState, 0);
  }
}

TEST_F(TbxTrade, TheSkipFlagKeepsTheLastTradeAndIsUsedOnce) {
  tbxTradeState = TbxTradeState{3, 0, 0, 1, 0, 1, {}};
  tradeWork.nextState = 12;
  tradeWork.offeredSlot = 2;
  tbxTradeInit();
  EXPECT_EQ(tbxTradeState.skip, 0);
  EXPECT_EQ(tbxTradeState.summarySlot, 3);
  EXPECT_EQ(tbxTradeState.ended, 1);
  EXPECT_EQ(tradeWork.nextState, 12);
  EXPECT_EQ(tradeWork.offeredSlot, 2);

  tbxTradeInit();
  EXPECT_EQ(tradeWork.nextState, 1) << "a new trade starts at its link step";
  EXPECT_EQ(tradeWork.offeredSlot, -1);
  EXPECT_EQ(tradeWork.receivedSlot, -1);
  EXPECT_EQ(tbxTradeState.summarySlot, -1);
  EXPECT_EQ(tbxTradeState.connected, 1);
  EXPECT_EQ(tbxTradeState.refresh, 1);
  EXPECT_EQ(tbxTradeState.ended, 0);
}

}  // namespace
