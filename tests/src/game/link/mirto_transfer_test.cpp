// The handheld party transfer as the program runs it, with no handheld on any port: the
// first port waits for a plug-in until the player cancels, and the transfer ends with the
// abort message and a failure, every channel ended.
#include "link/mirto_transfer.h"

#include <vector>

#include <gtest/gtest.h>

#include "field/floor.h"
#include "kx/kx_gfx.h"
#include "kx/kx_thread.h"
#include "link/link.h"
#include "link/tbx_comm.h"
#include "link_fixture.h"
#include "menu/menu.h"
#include "mirto_room_fakes.h"

namespace {

using linktest::LinkTest;
using mirtoroomfake::fakes;

bool g_transferDone = false;
s32 g_transferResult = 99;
s32 g_transferMode = 0;
uint32_t transfer_thread(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  g_transferResult = fn_800849B4(g_transferMode, 0, nullptr, nullptr);
  g_transferDone = true;
  return 0;
}

class MirtoTransfer : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    saved_retraces_ = kxgfxState->frameRetraces;
    kxgfxState->frameRetraces = 1;
    mirtoroomfake::arm();
  }
  void TearDown() override {
    mirtoroomfake::disarm();
    kxgfxState->frameRetraces = saved_retraces_;
    LinkTest::TearDown();
  }
  // Runs the transfer in an engine thread; pad 1's cancel key goes down after `frames`.
  void run(s32 mode, int cancelAfter) {
    ASSERT_EQ(KXthread(40), 1);
    g_transferDone = false;
    g_transferMode = mode;
    KXThread* thread =
        KXthreadCreate(18, floorGetCurrentContext(), 0x8000, 1, 1, reinterpret_cast<void*>(transfer_thread));
    ASSERT_NE(thread, nullptr);
    for (int frame = 0; frame < cancelAfter + 400 && !g_transferDone; ++frame) {
      if (frame == cancelAfter) fakes().pressedKeys = MENU_KEY_CANCEL;
      KXthreadExecuteAll();
      OSYieldThread();
      ASSERT_TRUE(frame >= cancelAfter || !g_transferDone) << "ended before the cancel, at frame " << frame;
    }
    ASSERT_TRUE(g_transferDone) << "the cancel did not end the wait";
  }
  u32 saved_retraces_ = 1;
};

TEST_F(MirtoTransfer, WithoutAHandheldThePortWaitsForAPlugInUntilCancelled) {
  const u8 pads = menuSetEnablePort(0x0F);
  run(0, 200);
  EXPECT_EQ(g_transferResult, -1);
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{15426, 17638}));
  const MirtoStatusWork* w = mirtoStatusWork();
  EXPECT_EQ(w->state[1], u32(MIRTO_PORT_ERROR));
  EXPECT_EQ(w->state[0], u32(MIRTO_PORT_CONSOLE)) << "mode 0's console player";
  EXPECT_EQ(w->event, u32(MIRTO_EVENT_CANCELLED));
  EXPECT_EQ(menuGetEnablePort(), 0x0F) << "the pads the menus had";
  for (s32 c = 0; c < 3; ++c) EXPECT_EQ(tbxCommIsBusy(c), 1) << "channel " << c << " ended";
  ASSERT_FALSE(fakes().menus.empty());
  EXPECT_EQ(fakes().menus.front(), u32(MIRTO_STATUS_MENU));
  menuSetEnablePort(pads);
}

TEST_F(MirtoTransfer, InModeThreeTheConsolesOwnPortIsAHandheldAndTheAbortSaysSo) {
  run(3, 30);
  EXPECT_EQ(g_transferResult, -1);
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{15426, 17639}));
  EXPECT_EQ(mirtoStatusWork()->state[0], u32(MIRTO_PORT_WAITING));
}

}  // namespace
