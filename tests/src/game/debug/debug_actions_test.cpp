// The debug tree's own actions and the link's debug requests: the collision display bytes
// of entries 184 and 185, the colour triangle's three vertices, the debug-log window's
// layouts, the engine's tool-entry table, the coupon requests as the handheld block reads
// them, the link mode and movie capture.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug/debug_field.h"
#include "debug/debug_menu.h"
#include "debug_menu_fakes.h"
#include "game/debug_tools.h"
#include "kx/kx_gfx.h"
#include "kx/kx_res.h"
#include "link/link.h"
#include "menu/window.h"
#include "records/item_data.h"
#include "records/tbx_block.h"
#include "src/game/records/records_fixture.h"
#include "src/kx/kx_test_support.h"

namespace {

// Calls the debug menu's actions directly and checks what they leave behind: bytes in a resource,
// globals, a link record, or the calls and text noted by the shared fakes. A test first queues the
// answers the fakes will give (numbers, yesNo, windows), then runs the action and compares. The
// fakes and the coupon requests are globals that outlive a test, so the fixture resets them. Other
// globals, such as the key state, the item count and the gfx state pointer, are put back by the
// tests that change them.
class DebugActions : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    debug_menu_fakes() = DebugMenuFakes{};
    dbgMenuTBXResetCoupon_on = dbgMenuTBXAddCoupon_value = 0;
    dbgMenuTBXClearCouponFlag_on = dbgMenuTBXSetClearFlag_on = 0;
  }
  // Undoes the set-up in reverse order, so that no queued answer or window callback reaches the
  // next test.
  void TearDown() override {
    debug_menu_fakes() = DebugMenuFakes{};
    EngineHeap::TearDown();
  }
};

TEST_F(DebugActions, CollisionDisplayEntry184FlipsOnlyTheFirstByteAnd185OnlyTheSecond) {
  KXresInit(8);
  EXPECT_EQ(dbgMenuColisionDisp(184, 0), 0);  // no resource: nothing happens
  // The action is given no pointer to these bytes and has to find the resource itself.
  uint8_t* flags = static_cast<uint8_t*>(KXresAllocResource(4, 0, 2, nullptr));
  ASSERT_NE(flags, nullptr);
  memset(flags, 0, 4);
  struct Case {
    int32_t index;
    uint8_t first, second;
  };
  // The bytes carry over from case to case, so the order matters: 184 sets the first, 185 the
  // second, 184 clears the first, the neighbours 186 and 183 change nothing, and 185 clears the
  // second.
  const Case cases[] = {{184, 1, 0}, {185, 1, 1}, {184, 0, 1}, {186, 0, 1}, {183, 0, 1}, {185, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(dbgMenuColisionDisp(c.index, 0), 0);
    EXPECT_EQ(flags[0], c.first) << c.index;
    EXPECT_EQ(flags[1], c.second) << c.index;
  }
}

TEST_F(DebugActions, TheColourTriangleEmitsTheThreeVerticesItsPrimitiveDeclares) {
  debug_menu_fakes().record = true;
  EXPECT_EQ(dbgMenuColorTriangleDraw(0, 0), 0);
  const DebugMenuFakes& f = debug_menu_fakes();
  EXPECT_EQ(f.primitive, 4);
  // The count declared at the start must equal the number of vertices emitted, which the next
  // check compares with the same three.
  EXPECT_EQ(f.begun, 3);
  ASSERT_EQ(f.vertices.size(), 3u);
  const uint8_t colours[3][3] = {{255, 128, 64}, {64, 255, 0}, {0, 64, 255}};
  for (int i = 0; i < 3; ++i) {
    // Positions lie as x, y pairs in one flat array: vertex 2 uses elements 4 and 5.
    EXPECT_FLOAT_EQ(f.vertices[i].x, dbgMenuColorTrianglePos[2 * i]);
    EXPECT_FLOAT_EQ(f.vertices[i].y, dbgMenuColorTrianglePos[2 * i + 1]);
    // Compares red, green and blue only; the fourth byte is left open.
    EXPECT_EQ(memcmp(f.vertices[i].rgba, colours[i], 3), 0) << i;
  }
}

TEST_F(DebugActions, TheLogWindowShowsTheNewestLinesLastAndZCyclesItsLayouts) {
  // A fresh log of three lines: the ten-line layout leaves its first seven rows empty.
  ASSERT_EQ(KXlogInit(4096, 0), 1u);
  KXlogWrite("one\n");
  KXlogWrite("two\n");
  KXlogWrite("three\n");
  debug_menu_fakes().record = true;
  WindowWork window{};
  window.id = 187;
  dbgMenuLogDraw(&window);
  const uint32_t count = KXlogGetLineCount();
  ASSERT_GE(count, 3u);
  std::vector<std::string>& printed = debug_menu_fakes().printed;
  ASSERT_EQ(printed.size(), size_t(count < 10 ? count : 10));
  // Rows are 13 apart and the newest line sits on the bottom one, so the line before it is at 442
  // - 13 = 429.
  EXPECT_EQ(printed.back(), "20,442 C0C0C0FF three\n");
  EXPECT_EQ(printed[printed.size() - 2], "20,429 C0C0C0FF two\n");
  // Layouts 1 to 3 (the parameter cycles modulo 4): the one-line layout at 442.
  windowSetParam(&window, 0, 3);
  printed.clear();
  dbgMenuLogDraw(&window);
  EXPECT_EQ(printed, std::vector<std::string>{"20,442 C0C0C0FF three\n"});
  windowSetParam(&window, 0, 1);
  printed.clear();
  dbgMenuLogDraw(&window);
  EXPECT_EQ(printed.back(), "20,156 C0C0C0FF three\n");  // top 39, ten lines: the last at 39 + 117
  // Z pressed moves on to the next layout, from the last back to the first.
  winSysWork.keyInfo.pressedKeys = 0x0100;
  // The pressed key stays set between draws, so each draw counts as another press: from layout 1
  // to 2, 3 and back to 0.
  for (uint32_t expected : {2u, 3u, 0u}) {
    dbgMenuLogDraw(&window);
    EXPECT_EQ(windowGetParam(&window, 0), expected);
  }
  winSysWork.keyInfo = MenuKeyInfo{};
}

TEST_F(DebugActions, TheToolEntryTableFillsItsRecordsAndStopsWhenTheHeapRunsOut) {
  fn_80132C6C(16, 64, 1, 0x2000);
  ASSERT_EQ(dbgToolEntryTableSlots(), 16u);
  // The last record of the last slot, to show that the filling reaches the end of the table. Its
  // words at offsets 0 and 16 are all ones and the rest is zero.
  const uint8_t* rec = dbgToolEntryTableRecord(15, 63);
  ASSERT_NE(rec, nullptr);
  uint8_t expected[32] = {};
  memset(expected, 0xFF, 4);
  memset(expected + 16, 0xFF, 4);
  EXPECT_EQ(memcmp(rec, expected, 32), 0);
  EXPECT_EQ(dbgToolEntryTableRecord(16, 0), nullptr);
  EXPECT_EQ(dbgToolEntryTableRecord(0, 64), nullptr);
  // A table bigger than the heap stops at the first allocation that fails.
  dbgToolEntryTableInit(16, 16384, 1, 0x2000);
  // At the 32 bytes compared above, 16384 records need 512 KiB a slot, or 8 MiB for all sixteen.
  // The slots made before the failure stay counted, hence a number from 1 to 15.
  EXPECT_GT(dbgToolEntryTableSlots(), 0u);
  EXPECT_LT(dbgToolEntryTableSlots(), 16u);
}

// A block of 30 pairs from the handheld with both coupon counts at 100.
std::vector<uint8_t> coupon_block() {
  kxtest::Bytes b;
  b.u32(100).u32(100).u32(0x01).u32(30);
  for (int i = 0; i < 30; ++i) b.u32(0);
  return b.data;
}

TEST_F(DebugActions, CouponRequestsAddTheirSumAndTheResetsOrderDecidesWhatIsLeft) {
  struct Case {
    const char* name;
    std::vector<std::string> actions;
    uint32_t counts;
  };
  // Requests wait in globals until a block is read. A reset drops the sum waiting at that moment
  // and zeroes the block's counts, so adds made after it still apply: 0 + 5 + 7 = 12, against 100
  // + 5 + 7 = 112 without a reset.
  const Case cases[] = {
      {"5 and 7 add 12", {"add 5", "add 7"}, 112},
      {"a reset before them leaves 12", {"reset", "add 5", "add 7"}, 12},
      {"a reset after them leaves 0", {"add 5", "add 7", "reset"}, 0},
      {"a negative number adds nothing", {"add -4"}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& a : c.actions) {
      if (a == "reset") {
        EXPECT_EQ(dbgMenuTBXResetCoupon(0, 0), 0);
      } else {
        // Skips the four characters of "add " and queues the rest, sign included, as the number
        // panel's answer.
        debug_menu_fakes().numbers.push_back(std::stoi(a.substr(4)));
        EXPECT_EQ(dbgMenuTBXAddCoupon(0, 0), 0);
      }
    }
    std::vector<uint8_t> block = coupon_block();
    TbxLinkRecord record{};
    ASSERT_EQ(fn_80089380(&record, block.data()), 1);
    EXPECT_EQ(record.word[0], c.counts);
    EXPECT_EQ(record.word[1], c.counts);
    // Reading the block uses the requests up; otherwise the next block would get the same sum
    // again.
    EXPECT_EQ(dbgMenuTBXAddCoupon_value, 0u);
    EXPECT_EQ(dbgMenuTBXResetCoupon_on, 0u);
  }
  // A cancelled panel adds nothing either.
  debug_menu_fakes().numbers.push_back(kDebugNumberCancel);
  dbgMenuTBXAddCoupon(0, 0);
  EXPECT_EQ(dbgMenuTBXAddCoupon_value, 0u);
}

TEST_F(DebugActions, TheClearFlagRequestsClearTheWordOrSetItsBitOnce) {
  dbgMenuTBXSetClearFlag(0, 0);
  dbgMenuTBXClearCouponFlag(0, 0);  // drops the set request
  std::vector<uint8_t> block = coupon_block();
  TbxLinkRecord record{};
  ASSERT_EQ(fn_80089380(&record, block.data()), 1);
  // The clear request turns the block's 0x01 into 0, and the set request made before it leaves no
  // trace.
  EXPECT_EQ(record.word[2], 0u);
  dbgMenuTBXSetClearFlag(0, 0);
  ASSERT_EQ(fn_80089380(&record, block.data()), 1);
  // The set request adds bit 0x10 to the block's 0x01. Reading the same block again gives 0x01,
  // since the request was spent on the first read.
  EXPECT_EQ(record.word[2], 0x11u);
  ASSERT_EQ(fn_80089380(&record, block.data()), 1);
  EXPECT_EQ(record.word[2], 0x01u);
}

TEST_F(DebugActions, TheLinkModeFollowsTheRowAndMovieCaptureStartsOnlyWhenArmed) {
  dbgToolBattleDebugSetHLXConnectionMode(0, 2);
  EXPECT_EQ(dbgToolLinkMode, 1);
  EXPECT_EQ(fn_80089028(), TRUE);  // the versus screens read their trainers over the link
  dbgToolBattleDebugSetHLXConnectionMode(0, 0);
  EXPECT_EQ(dbgToolLinkMode, 0);
  EXPECT_EQ(fn_80089028(), FALSE);

  // Z starts and stops the engine's movie capture, only while the menu has armed it.
  _vtrWantCapture = 0;
  // The engine's capture state is outside the fixture, so a capture left running is stopped before
  // the checks start from "off".
  if (fn_80175FFC()) KXgfxCaptureMovieStop();
  dbgMovieCaptureUpdate();
  EXPECT_EQ(fn_80175FFC(), 0);
  dbgMenuMovieCaptureToggle0(0, 0);
  EXPECT_EQ(_vtrWantCapture, 1);
  EXPECT_EQ(vtrCaptureKind, 0);
  // While armed, each of these updates flips the capture: on, off, on.
  dbgMovieCaptureUpdate();
  EXPECT_EQ(fn_80175FFC(), 1);
  dbgMovieCaptureUpdate();
  EXPECT_EQ(fn_80175FFC(), 0);
  dbgMovieCaptureUpdate();
  // Both toggles share one arming switch, so this one disarms what the other armed. Its own kind,
  // 1, shows only when it arms again.
  EXPECT_EQ(fn_80175FFC(), 1);
  // Disarming stops the running capture.
  dbgMenuMovieCaptureToggle(0, 0);
  EXPECT_EQ(_vtrWantCapture, 0);
  EXPECT_EQ(fn_80175FFC(), 0);
  dbgMenuMovieCaptureToggle(0, 0);
  EXPECT_EQ(vtrCaptureKind, 1);
  _vtrWantCapture = 0;
}

}  // namespace

namespace {

TEST_F(DebugActions, ItemCreationAsksOnlyForAValidItemAndACountOfOneTo999) {
  // Named items 1 to 9 are valid (id 0 never is), as the bag checks them.
  rectest::publish_items(std::vector<rectest::ItemSpec>(10));
  DebugMenuFakes& f = debug_menu_fakes();
  struct Case {
    int32_t item, count;
    int asks;
  };
  // The first four cases lie just outside a limit, except the count in the item cases, which is a
  // valid 5; the last two are accepted and include both count limits, 1 and 999.
  const Case cases[] = {{1, 0, 0}, {1, 1000, 0}, {0, 5, 0}, {10, 5, 0}, {3, 1, 1}, {9, 999, 1}};
  for (const Case& c : cases) {
    f.calls.clear();
    f.yesNo = {1};  // no: nothing is given
    f.windows = {{203, 0}, {203, -1}};
    // The values are written while the window is open because the action sets the count to 1 on
    // opening, which would overwrite anything stored earlier.
    f.onWindow = [c](uint32_t) {
      ItemID = c.item;
      Num = c.count;
    };
    EXPECT_EQ(menuDbgItemCreate(), 0);
    EXPECT_EQ(f.count_yes_no(), c.asks) << c.item << " " << c.count;
  }
  f.onWindow = nullptr;
  f.yesNo.clear();
  // The window opens with a count of 1 each time; the item is kept from the last use.
  ItemID = 7;
  f.windows = {{203, -1}};
  // The count is still 999 from the last case, so finding 1 proves that the action set it.
  menuDbgItemCreate();
  EXPECT_EQ(Num, 1);
  EXPECT_EQ(ItemID, 7);
  rectest::clear_items();
}

TEST_F(DebugActions, TheItemCursorStepsByOneAndTenWithinTheItemsAndTheCount) {
  WindowWork w{};
  w.id = 203;
  // One call is one key repeat on the same window, so the cursor row carries over between calls.
  auto key = [&](uint16_t repeat) {
    winSysWork.keyInfo.repeatKeys = repeat;
    menuDbgItemCreateCursor(&w);
  };
  const uint32_t savedCount = item_data_id_number;
  // With 20 items the highest id is 19, so 18 + 10 stops at 19 instead of reaching 28.
  item_data_id_number = 20;
  ItemID = 18;
  Num = 995;
  key(0x0400);  // R: capped at the last item
  EXPECT_EQ(ItemID, 19);
  key(0x0400);
  EXPECT_EQ(ItemID, 19);
  key(0x0200);  // L
  EXPECT_EQ(ItemID, 9);
  key(0x0004);
  EXPECT_EQ(ItemID, 8);
  key(0x0001);  // up on row 0: no wrap
  EXPECT_EQ(w.cursor.offset, 0);
  key(0x0002);
  EXPECT_EQ(w.cursor.offset, 1);
  key(0x0002);
  EXPECT_EQ(w.cursor.offset, 1);
  // The cursor is now on row 1, so the same keys change the count: 995 + 10 is capped at 999.
  key(0x0400);
  EXPECT_EQ(Num, 999);
  // A hundred steps of ten bring 999 down to 0; the other twenty show that it stays there and that
  // the item is not touched.
  for (int i = 0; i < 120; ++i) key(0x0200);
  EXPECT_EQ(Num, 0);
  EXPECT_EQ(ItemID, 8);
  winSysWork.keyInfo = MenuKeyInfo{};
  item_data_id_number = savedCount;
}

}  // namespace

namespace {

TEST_F(DebugActions, DisplaySwitchesFlipTheirOwnFlagEachUse) {
  using Action = int32_t (*)(int32_t, int32_t);
  const struct {
    Action action;
    uint8_t* flag;
  } cases[] = {{debugMenuShadowBorderDisp, &dbgMenuShadowBorderFlag}, {dbgMenuPerfMeterToggle, &dbgMenuPerfMeterFlag}};
  // The flags keep their value between tests, so each starts from a known 0 before its two uses.
  for (const auto& c : cases) {
    *c.flag = 0;
    EXPECT_EQ(c.action(0, 0), 0);
    EXPECT_EQ(*c.flag, 1);
    EXPECT_EQ(c.action(0, 0), 0);
    EXPECT_EQ(*c.flag, 0);
  }
}

TEST_F(DebugActions, TheGfxOptionToggleHandsItsNewValueToTheGfxLayer) {
  KXgfxState state{};
  KXgfxState* const kept = kxgfxState;
  // The action writes through this global pointer, so it is aimed at a local state. It must be put
  // back before the test returns, or it would point at a dead object.
  kxgfxState = &state;
  dbgMenuGfxOptionFlag = 0;
  for (uint8_t expected : {1, 0, 1}) {
    EXPECT_EQ(dbgMenuGfxOptionToggle(0, 0), 0);
    EXPECT_EQ(dbgMenuGfxOptionFlag, expected);
    EXPECT_EQ(state.overlayColorUpdate, expected);
  }
  dbgMenuGfxOptionFlag = 0;
  kxgfxState = kept;
}

}  // namespace

namespace {

TEST_F(DebugActions, SendMailDeliversEachTypedMailOnceUntilThePanelIsCancelled) {
  DebugMenuFakes& f = debug_menu_fakes();
  f.record = true;
  f.mailbox = {4};
  // 7 is delivered, the second 7 and the 4 already in the mailbox are skipped, -3 is refused, 9 is
  // delivered, and the cancel value ends the loop.
  f.numbers = {7, 7, 4, -3, 9, kDebugNumberCancel};
  EXPECT_EQ(dbgMenuSendMail(0, 0), 0);
  std::vector<std::string> mails;
  for (const std::string& c : f.calls) {
    // The fakes also note each number panel; those entries are dropped so that only deliveries and
    // their arrival notices are compared.
    if (c.compare(0, 6, "number") != 0) mails.push_back(c);
  }
  EXPECT_EQ(mails, (std::vector<std::string>{"mail 7", "arrival", "mail 9", "arrival"}));
  EXPECT_EQ(f.mailbox, (std::vector<int32_t>{4, 7, 9}));
}

}  // namespace

namespace {

TEST_F(DebugActions, VolumeEntriesSetTheirMasterVolumeAndOtherEntriesNothing) {
  DebugMenuFakes& f = debug_menu_fakes();
  f.record = true;
  // Both actions get each of the six entries, twelve calls in all, yet only four leave a note. The
  // notes pile up over the loop, so their order follows the rising entry numbers.
  for (int32_t entry : {208, 209, 210, 211, 212, 213}) {
    EXPECT_EQ(dbgMenuMusicVolume(entry, 0), 0);
    EXPECT_EQ(dbgMenuSoundVolume(entry, 0), 0);
  }
  EXPECT_EQ(f.calls,
            (std::vector<std::string>{"volume 127 0 1 0", "volume 0 0 1 0", "volume 127 0 0 1", "volume 0 0 0 1"}));
}

}  // namespace

namespace {

TEST_F(DebugActions, StoryActionsCallTheirSweepsAndReturnTheirResults) {
  DebugMenuFakes& f = debug_menu_fakes();
  f.record = true;
  using Action = int32_t (*)(int32_t, int32_t);
  const struct {
    Action action;
    int32_t result;
    const char* call;
  } cases[] = {
      {dbgMenuDarkVexlornSetAllFlag14, 1, "shadows 14"}, {dbgMenuDarkVexlornSetAllFlag12, 1, "shadows 12"},
      {dbgMenuDarkVexlornSetAllFlag16, 1, "shadows 16"}, {dbgMenuSetMemoFlag, 1, "memo flags"},
      {dbgMenuMemoInitDebug, 1, "memo every species"},   {dbgMenuCheckDnaKeyCode, 0, "key code 153 156 159"},
      {dbgMenuFlag1008Clear, 1, "flag clear 1008"},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so that the comparison also fails if an action makes a second call.
    f.calls.clear();
    EXPECT_EQ(c.action(0, 0), c.result) << c.call;
    EXPECT_EQ(f.calls, std::vector<std::string>{c.call});
  }
}

}  // namespace

namespace {

TEST_F(DebugActions, CardTasksRunWithArgumentTwoAndTheFirstShowsItsMessage) {
  DebugMenuFakes& f = debug_menu_fakes();
  f.record = true;
  EXPECT_EQ(dbgMenuMemcardTask2(0, 0), 0);
  EXPECT_EQ(dbgMenuMemcardTask11(0, 0), 0);
  EXPECT_EQ(dbgMenuMemcardTask12(0, 0), 0);
  // Adds no entry to the list below, which holds only the three card tasks and the first one's
  // message.
  EXPECT_EQ(dbgMenuMemcardNone(0, 0), 0);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"card task 2 2", "message 6055", "message closed", "card task 11 2",
                                               "card task 12 2"}));
}

}  // namespace

namespace {

TEST_F(DebugActions, ThePartnerJoinsAndLeavesOnRowZeroOnly) {
  DebugMenuFakes& f = debug_menu_fakes();
  f.record = true;
  EXPECT_EQ(dbgMenuPartnerToggle(0, 1), 0);
  EXPECT_TRUE(f.calls.empty());
  dbgMenuPartnerToggle(0, 0);
  EXPECT_TRUE(f.partnerIn);
  // The same call now has the opposite effect, because the direction depends on whether the
  // partner is already in.
  dbgMenuPartnerToggle(0, 0);
  EXPECT_FALSE(f.partnerIn);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"member joins 1", "member leaves 1"}));
}

}  // namespace
