#include "game/main.h"

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/floor.h"
#include "fsys/fsys_slot.h"
#include "game/kx_gamedata.h"
#include "kx/kx_game.h"
#include "kx/kx_gapp.h"
#include "kx/kx_mem.h"
#include "kx/kx_thread.h"
#include "kpl/engine.h"
#include "menu/menu.h"
#include "menu/window.h"
#include "src/kx/kx_movie_fakes.h"
#include "src/kx/kx_test_support.h"
#include "pc_mem.h"

namespace {

using V = std::vector<std::string>;

class KxMain : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    if (pc_mem_committed() == 0) {
      ASSERT_EQ(pc_mem_reserve(0x1800000), 1);
    }
  }
};

std::string name_of(const KXgappTask* t) {
  struct Known {
    KXgappCallback callback;
    const char* name;
  };
  static const Known known[] = {
      {fn_8000604C, "pad read"},
      {fn_80005FFC, "link probe"},
      {mainLogicTask, "mainLogicTask"},
      {mainClearExceptionVectors, "mainClearExceptionVectors"},
      {mainRetraceLogic, "mainRetraceLogic"},
      {mainCheckResetButton, "mainCheckResetButton"},
      {mainRetraceDraw, "mainRetraceDraw"},
  };
  for (const Known& k : known) {
    if (t->callback == k.callback) return k.name;
  }
  return "task " + std::to_string(t->priority);  // a neighbour's task
}

TEST_F(KxMain, TaskOrderAtTheFirstFrame) {
  mainSystemStart();
  V order;
  for (const KXgappTask* t = _gappListTop; t != nullptr; t = t->next) {
    EXPECT_EQ(t->state, KXGAPP_FRAME);
    order.push_back(name_of(t));
  }
  EXPECT_EQ(order, (V{"pad read", "link probe", "mainLogicTask", "task 127", "task 128", "task 240", "task 252",
                      "mainClearExceptionVectors", "task 253", "mainRetraceLogic", "mainCheckResetButton",
                      "mainRetraceDraw"}));
  EXPECT_EQ(mainResetAllowed, 1);
  // The game thread waits for its first run.
  ASSERT_NE(_threadListTop, nullptr);
  EXPECT_EQ(_threadListTop->priority, 1000u);
  EXPECT_EQ(_threadListTop->stackSize, 0x4000u);
  EXPECT_EQ(_threadListTop->usesFPU, 1);
  EXPECT_EQ(_threadListTop->autoStart, 1);
}

TEST_F(KxMain, LowMemoryIsClearedOnTheFirstRunAndEvery100thAfter) {
  volatile uint8_t* const low = reinterpret_cast<volatile uint8_t*>(uintptr_t(0x80001800u));
  mainClearCounter = 0;
  std::vector<int> cleared;
  for (int run = 1; run <= 202; ++run) {
    low[0] = 0xA5;
    low[0x17FF] = 0xA5;
    mainClearExceptionVectors(0, nullptr);
    if (low[0] == 0) {
      EXPECT_EQ(low[0x17FF], 0);
      cleared.push_back(run);
    }
  }
  EXPECT_EQ(cleared, (std::vector<int>{1, 101, 201}));
}

// The ranges come from the disc: one inside console memory is cleared, one that runs
// backwards, wraps below it or runs past its end is left alone and the rest still run.
TEST_F(KxMain, TheClearRangesClearOnlyConsoleMemory) {
  volatile uint8_t* const vector = reinterpret_cast<volatile uint8_t*>(uintptr_t(0x80000300u));
  uint32_t saved[32];
  memcpy(saved, kx_gamedata_clear_ranges, sizeof saved);
  memset(kx_gamedata_clear_ranges, 0, sizeof kx_gamedata_clear_ranges);
  const struct {
    uint32_t start, end;
  } ranges[] = {
      {0x300 - 0x15, 0x300 - 0x15 + 3},  // the vector's first word
      {0x400, 0x3F0},  // backwards
      {0x7FFFFFF0, 0x7FFFFFF0 + 0x10},  // wraps to the bottom of the address space
      {0x017FFFF0 - 0x15, 0x01800010},  // past the end of console memory
      {0x7FFFFFD0, 0x7FFFFFE0},  // below it
  };
  for (size_t i = 0; i < sizeof ranges / sizeof ranges[0]; ++i) {
    kx_gamedata_clear_ranges[2 * i] = ranges[i].start;
    kx_gamedata_clear_ranges[2 * i + 1] = ranges[i].end;
  }
  // The rest clear the vector's first word again.
  for (size_t i = sizeof ranges / sizeof ranges[0]; i < 16; ++i) {
    kx_gamedata_clear_ranges[2 * i] = ranges[0].start;
    kx_gamedata_clear_ranges[2 * i + 1] = ranges[0].end;
  }
  for (int k = 0; k < 8; ++k) vector[k] = 0xA5;
  mainClearCounter = 0;
  mainClearExceptionVectors(0, nullptr);
  EXPECT_EQ(vector[0] | vector[1] | vector[2] | vector[3], 0);
  EXPECT_EQ(vector[4], 0xA5);
  memcpy(kx_gamedata_clear_ranges, saved, sizeof saved);
}

TEST_F(KxMain, PauseAndPlayTimeSwitches) {
  mainResetAllowed = 1;
  EXPECT_EQ(mainSetPauseFlag(0), 1);
  EXPECT_EQ(mainSetPauseFlag(1), 0);
  EXPECT_EQ(fn_800056D4(), 1);
  EXPECT_EQ(mainResetAllowed, 0);
  fn_800056E4(1);
  EXPECT_EQ(mainPlaytimeCounting, 1);
  EXPECT_EQ(KXgetVersionMajor(), 1u);
  EXPECT_EQ(KXgetVersionMinor(), 6u);
  EXPECT_EQ(fn_80005748(), 0u);  // no current save
}

uint32_t panicking_thread(uint32_t n, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  errorPanicStop("kx_test", 5, "broken %d", int(n));
}

TEST_F(KxMain, ThePanicIsReportedOnceAndHaltsTheThread) {
  ASSERT_EQ(KXthread(4), 1);
  KXThread* a = KXthreadCreate(0, 1, 0x2000, 1, 1, reinterpret_cast<void*>(panicking_thread));
  KXThread* b = KXthreadCreate(1, 1, 0x2000, 1, 1, reinterpret_cast<void*>(panicking_thread));
  KXthreadSetArgs(a, 1, 7u);
  KXthreadSetArgs(b, 1, 8u);
  testing::internal::CaptureStderr();
  KXthreadExecuteAll();
  KXthreadExecuteAll();
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string line = "[panic] the game's panic routine (errorPanicStop) was called: kx_test, line 5: broken 7\n";
  EXPECT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find("[panic] the game's"), err.rfind("[panic] the game's")) << err;
  EXPECT_STREQ(mainReportBuffer, "broken 8\nkx_test, line 5\nstack:\n");
  // Both stay halted: they are still there and never get past the panic.
  EXPECT_EQ(a->active, 1);
  EXPECT_EQ(b->active, 1);
  KXthreadTerminate(kxtest::addr32(a));
  KXthreadTerminate(kxtest::addr32(b));
  EXPECT_EQ(_threadListTop, nullptr);
}

// The start-up hands the scene graph the panic stop, the engine heap (the bound table, the
// shadow images) and the random trace's task (the graphics layer adds its drawing services
// when it starts).
TEST_F(KxMain, TheSceneGraphGetsTheEngineServices) {
  const KPL_Engine* before = KPL_GetEngine();
  mainRegisterSceneGraphEngine();
  const KPL_Engine* e = KPL_GetEngine();
  ASSERT_NE(e, nullptr);
  EXPECT_NE(e->panic_stop, nullptr);
  EXPECT_EQ(e->tool_alloc, &_toolentryAlloc);
  EXPECT_EQ(e->mem_lock, &KXmemLock);
  EXPECT_EQ(e->mem_alloc_high, &fn_800E2B00);
  EXPECT_EQ(e->mem_unlock, &fn_800E24B0);
  EXPECT_EQ(e->mem_free, &KXmemFree);
  EXPECT_EQ(e->mem_handle_of, &KXmemGetHandleByPtr);
  EXPECT_EQ(e->current_task, &pc_gapp_current_task);
  KPL_SetEngine(before);
}

// The start-up hands the engine the game's services: the disc error window and the reset
// switch, the active window, printed text (which is printed as it stands, a % and all), the
// sound archive and the room context.
TEST_F(KxMain, TheEngineGetsTheGameServices) {
  const KXGameServices* before = KXgameGetServices();
  mainRegisterEngineServices();
  const KXGameServices* g = KXgameGetServices();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->disc_error_open, &winMsgOpenError);
  EXPECT_EQ(g->disc_error_close, &winMsgCloseError);
  EXPECT_EQ(g->take_reset_allowed, &fn_800056D4);
  EXPECT_EQ(g->active_window, &windowGetActiveID);
  EXPECT_EQ(g->archive_load_entry, &fn_8017AF6C);
  EXPECT_EQ(g->archive_request, &fn_8017B370);
  EXPECT_EQ(g->archive_state, &fn_8017B2CC);
  EXPECT_EQ(g->room_context, &floorGetCurrentContext);
  ASSERT_NE(g->print_text, nullptr);
  g_fake_gfx.calls.clear();
  g->print_text(560, 44, 0xFFFFFFFFu, "100% Play");
  EXPECT_EQ(g_fake_gfx.calls, std::vector<std::string>{"print 560 44 100% Play"});
  KXgameSetServices(before);
}

}  // namespace
