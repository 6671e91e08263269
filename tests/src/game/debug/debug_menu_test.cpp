// The debug menu tree over a provider of native entries, through the real menu system with
// scripted pads: scrolling and wrap of its windows, a short menu, an entry that shows its
// level again at the remembered row, cancelling a level, leaves, and the closed tree
// without a provider or while disabled.
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug/debug_edit.h"
#include "debug/debug_field.h"
#include "debug/debug_field_tests.h"
#include "debug_menu_fakes.h"
#include "debug/debug_menu.h"
#include "debug/debug_menu_provider.h"
#include "battle/fight_main.h"
#include "debug/pc_debug.h"
#include "field/camera_list.h"
#include "field/floor.h"
#include "game/kx_gamedata.h"
#include "game/main.h"
#include "support/scoped_env.h"
#include "game/debug_tools.h"
#include "kx/kx_input.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/window.h"
#include "src/kx/kx_test_support.h"

namespace {

constexpr uint16_t kPadDown = 0x0004, kPadUp = 0x0008, kPadA = 0x0100, kPadB = 0x0200;

std::vector<std::string> g_calls;

int32_t note(const char* what, int32_t index, int32_t row, int32_t result) {
  g_calls.push_back(std::string(what) + " " + std::to_string(index) + " " + std::to_string(row));
  return result;
}
int32_t act_again(int32_t i, int32_t r) { return note("again", i, r, 1); }
int32_t act_leaf(int32_t i, int32_t r) { return note("leaf", i, r, 0); }
int32_t act_stay(int32_t i, int32_t r) { return note("stay", i, r, -1); }
// A leaf that lets a frame pass, so that a tree which runs it again and again still yields.
int32_t act_leaf_yielding(int32_t i, int32_t r) {
  _threadSwitch();
  return note("leaf", i, r, 0);
}

// The table: 0 and 1 end menus of their own; the root (2-6) has five entries: a heading of
// the sub-menu 7-8, an entry shown again after its action (link 1), an action that stays on
// its level, and two leaves. The sub-menu has two leaves.
EffectUtilEntry g_table[] = {
    {0x80, 0, 0, 0, nullptr},     {0x80, 0, 0, 0, nullptr},    {0x00, 0, 7, 100, nullptr},
    {0x00, 0, 1, 101, act_again}, {0x00, 0, 7, 102, act_stay}, {0x00, 0, 0, 103, act_leaf},
    {0x80, 0, 0, 104, act_leaf},  {0x00, 0, 0, 105, act_leaf}, {0x80, 0, 0, 106, act_leaf},
};
int32_t g_count = 9;

int32_t table_count() { return g_count; }
const EffectUtilEntry* table_entry(int32_t index) { return index >= 0 && index < g_count ? &g_table[index] : nullptr; }

std::function<void()> g_body;
bool g_done = false;

u32 thread_entry(u32, u32, u32, u32, u32, u32, u32, u32) {
  g_body();
  g_done = true;
  return 0;
}

class DebugMenu : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    ASSERT_EQ(KXthread(8), 1);
    g_calls.clear();
    g_done = false;
    g_count = 9;
    // Menu record 1 is the looks of every debug window: the cursor index as its result,
    // the debug cursor routine, A and B, three rows shown, one item.
    kxtest::Bytes menus, items;
    for (int m = 0; m < 2; ++m) {
      menus.u8(m == 1 ? 0x40 : 0).u8(uint8_t(4 << 5 | 1 << 2)).u8(3).u8(0).u16(1).u16(0).u16(0).u16(0);
      menus.u32(m == 1 ? kxtest::addr32(reinterpret_cast<const void*>(&dbgMenuCursor)) : 0).u32(0).u32(0).u32(0);
    }
    for (int i = 0; i < 2; ++i) {
      items.u8(i == 1 ? 0xC0 : 0x40).u8(255).u16(0).u16(0).u16(100).u16(16).u16(0).u16(0).u16(0);
      items.u32(0).u32(0).u16(0).u16(0);
    }
    _menu_data = kxtest::addr32(menus.place());
    _menu_data_number = 2;
    _menu_item = kxtest::addr32(items.place());
    _menu_item_number = 2;
    menuInit(24);
    memset(_inputPads, 0, sizeof _inputPads);
    // The provider's cursor memory is a console address: it lies in low memory.
    kxtest::Bytes slots;
    slots.data.assign(8 * sizeof(int32_t), 0);
    memory_ = reinterpret_cast<int32_t*>(slots.place());
    debugMenuDataGetNum = kxtest::addr32(reinterpret_cast<const void*>(&table_count));
    debugMenuDataGetPtr = kxtest::addr32(reinterpret_cast<const void*>(&table_entry));
    dbgMenuCursorMemory = kxtest::addr32(memory_);
    dbgMenuSetEnable(1);
  }
  void TearDown() override {
    debugMenuDataGetNum = debugMenuDataGetPtr = dbgMenuCursorMemory = 0;
    dbgMenuSetEnable(0);
    _menu_data = _menu_item = 0;
    _menu_data_number = _menu_item_number = 0;
    EngineHeap::TearDown();
  }

  void start(uint32_t stayOpen = 0) {
    g_done = false;
    g_body = [stayOpen] { dbgMenuMain(stayOpen); };
    ASSERT_NE(KXthreadCreate(10, 5, 0x10000, 1, 1, reinterpret_cast<void*>(thread_entry)), nullptr);
  }
  void step(uint16_t pad = 0) {
    InputPad& p = _inputPads[0];
    p.id = 1;
    p.status = 0;
    p.current.button = pad;
    if (!g_done) KXthreadExecuteAll();
    menuDaemon();
  }
  void press(uint16_t pad) {
    step(pad);
    step(0);
  }
  // Frames without keys until the level's window is ready for input.
  WindowWork* ready(int32_t depth) {
    for (int i = 0; i < 30; ++i) {
      WindowWork* w = _dbgMenuGetWin(depth);
      if (w != nullptr && w->phase == 2 && w->close == 0 && winSysWork.activeID == w->id) return w;
      step(0);
    }
    ADD_FAILURE() << "level " << depth << " did not open";
    return nullptr;
  }
  bool finish() {
    for (int i = 0; i < 30 && !g_done; ++i) step(0);
    return g_done;
  }
  static std::pair<int, int> cursor(const WindowWork* w) { return {w->cursor.base, w->cursor.offset}; }
  // Runs an action that opens the window with its cursor loop on a thread of its own: the
  // action waits while the window is up and ends once A answers it.
  void open_with_its_loop(int32_t menu, std::function<void()> action) {
    g_body = std::move(action);
    g_done = false;
    ASSERT_NE(KXthreadCreate(10, 5, 0x10000, 1, 1, reinterpret_cast<void*>(thread_entry)), nullptr);
    WindowWork* w = nullptr;
    for (int i = 0; i < 30 && w == nullptr; ++i) {
      step(0);
      WindowWork* open = windowSearchID(menu);
      if (open != nullptr && open->phase == 2 && open->close == 0 && winSysWork.activeID == menu) w = open;
    }
    ASSERT_NE(w, nullptr) << "window " << menu << " did not open";
    for (int i = 0; i < 5; ++i) step(0);
    EXPECT_FALSE(g_done) << "the action waits for the player";
    press(kPadA);
    EXPECT_TRUE(finish());
  }

  int32_t* memory_ = nullptr;
};

TEST_F(DebugMenu, FiveEntriesInThreeRowsScrollAndWrapOneRowAKey) {
  struct Case {
    std::vector<uint16_t> keys;
    std::pair<int, int> pageRow;
  };
  const Case cases[] = {
      {{kPadDown, kPadDown}, {0, 2}},
      {{kPadDown, kPadDown, kPadDown}, {1, 2}},
      {{kPadDown, kPadDown, kPadDown, kPadDown}, {2, 2}},
      {{kPadDown, kPadDown, kPadDown, kPadDown, kPadDown}, {0, 0}},
      {{kPadUp}, {2, 2}},
      {{kPadUp, kPadUp}, {2, 1}},
      {{kPadDown, kPadDown, kPadDown, kPadUp, kPadUp, kPadUp}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " keys to " << c.pageRow.first << "," << c.pageRow.second);
    start();
    WindowWork* root = ready(0);
    ASSERT_NE(root, nullptr);
    for (uint16_t k : c.keys) press(k);
    EXPECT_EQ(cursor(root), c.pageRow);
    press(kPadB);
    EXPECT_TRUE(finish());
    EXPECT_EQ(dbgMenuIsOpen(), 0u);
    // The root's cursor memory (its ordinal is 2: two menus end before it) keeps the row.
    EXPECT_EQ(memory_[2], c.pageRow.first + c.pageRow.second);
    memory_[2] = 0;
  }
}

TEST_F(DebugMenu, AShortMenuNeverScrollsAndWrapsBetweenItsRows) {
  start();
  ASSERT_NE(ready(0), nullptr);
  press(kPadA);  // the heading of the sub-menu of two entries
  WindowWork* sub = ready(1);
  ASSERT_NE(sub, nullptr);
  const std::pair<int, int> expected[] = {{0, 1}, {0, 0}, {0, 1}};
  for (const auto& e : expected) {
    press(kPadDown);
    EXPECT_EQ(cursor(sub), e);
  }
  press(kPadUp);
  EXPECT_EQ(cursor(sub), std::make_pair(0, 0));
  press(kPadUp);
  EXPECT_EQ(cursor(sub), std::make_pair(0, 1));
  // The sub-menu's slot is its ordinal: the menus that end before its first entry (0, 1, 6).
  press(kPadA);
  EXPECT_TRUE(finish());
  EXPECT_EQ(g_calls, std::vector<std::string>{"leaf 8 1"});
  EXPECT_EQ(memory_[3], 1);
}

TEST_F(DebugMenu, AnEntryWithLinkOneRunsAndItsLevelOpensAgainAtTheRememberedRow) {
  start();
  ASSERT_NE(ready(0), nullptr);
  press(kPadDown);
  press(kPadA);
  WindowWork* root = ready(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->cursor.base + root->cursor.offset, 1);
  press(kPadA);
  ASSERT_NE(ready(0), nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"again 3 1", "again 3 1"}));
  // An action that answers -1 stays on its level as well.
  press(kPadDown);
  press(kPadA);
  ASSERT_NE(ready(0), nullptr);
  EXPECT_EQ(g_calls.back(), "stay 4 2");
  EXPECT_EQ(_dbgMenuGetWin(1), nullptr);
  press(kPadB);
  EXPECT_TRUE(finish());
}

TEST_F(DebugMenu, CancellingASubMenuReturnsToItsParentAndCancellingTheRootEndsTheTree) {
  start();
  ASSERT_NE(ready(0), nullptr);
  press(kPadA);
  ASSERT_NE(ready(1), nullptr);
  press(kPadB);
  WindowWork* root = ready(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(_dbgMenuGetWin(1), nullptr);
  EXPECT_FALSE(g_done);
  press(kPadB);
  EXPECT_TRUE(finish());
  EXPECT_EQ(dbgMenuIsOpen(), 0u);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(DebugMenu, ALeafClosesTheWholeTreeAndWithStayOpenTheRootComesBackUntilClosed) {
  start();
  ASSERT_NE(ready(0), nullptr);
  press(kPadA);
  ASSERT_NE(ready(1), nullptr);
  press(kPadA);
  EXPECT_TRUE(finish());
  EXPECT_EQ(g_calls, std::vector<std::string>{"leaf 7 0"});
  EXPECT_EQ(dbgMenuIsOpen(), 0u);

  g_calls.clear();
  memory_[2] = 3;  // the root opens at its fourth row (page 1, row 2 once shown)
  start(1);
  WindowWork* root = ready(0);
  ASSERT_NE(root, nullptr);
  step(0);
  EXPECT_EQ(cursor(root), std::make_pair(1, 2));
  press(kPadA);
  ASSERT_NE(ready(0), nullptr);
  EXPECT_EQ(g_calls, std::vector<std::string>{"leaf 5 3"});
  dbgMenuClose();
  EXPECT_EQ(dbgMenuStayOpen, 0);
  EXPECT_TRUE(finish());
  EXPECT_EQ(dbgMenuIsOpen(), 0u);
}

// The debug windows' record without an action kind: windows of it take no keys and answer
// as soon as they are up.
void take_no_input() { kx_ptr<uint8_t>(_menu_data)[MENU_DATA_SIZE + 1] = uint8_t(4 << 5); }

TEST_F(DebugMenu, ALevelWhoseWindowTakesNoInputIsLeftAsCancelledWithoutRunningItsFirstRow) {
  take_no_input();
  EXPECT_EQ(menuTakesInput(_menu_data_number), 0u);
  const EffectUtilEntry kept = g_table[7];
  g_table[7].callback = act_leaf_yielding;
  start(1);
  const bool ended = finish();
  g_table[7] = kept;
  EXPECT_TRUE(ended);
  EXPECT_EQ(g_calls, std::vector<std::string>{});
  EXPECT_EQ(dbgMenuIsOpen(), 0u);
}

TEST_F(DebugMenu, AnEditorWhoseWindowTakesNoInputEndsAsWithBAndPutsItsBytesBack) {
  take_no_input();
  static uint8_t bytes[2] = {1, 2};
  static int acted = 0;
  static int32_t result = 0;
  acted = 0;
  g_body = [] {
    const DbgEditCopy copy(bytes, sizeof bytes);
    bytes[0] = 9;
    result = dbgEditLoop(14, 0, copy, [](int32_t) {
      ++acted;
      _threadSwitch();
    });
  };
  g_done = false;
  ASSERT_NE(KXthreadCreate(10, 5, 0x10000, 1, 1, reinterpret_cast<void*>(thread_entry)), nullptr);
  EXPECT_TRUE(finish());
  EXPECT_EQ(result, -1);
  EXPECT_EQ(acted, 0);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(windowSearchID(14), nullptr);
}

TEST_F(DebugMenu, TheFieldCameraWindowRunsItsCursorLoopUntilAChoiceAndStandsAtItsPlace) {
  const KXFieldWorldResourceState kept = lbl_804083D0;
  static KXFieldCameraWork work;
  lbl_804083D0.work = &work;
  lbl_804083D0.floorId = std092_getCurrentRoomID();
  g_body = [] { dbgMenuFieldCameraChangeDisp(0, 0); };
  g_done = false;
  ASSERT_NE(KXthreadCreate(10, 5, 0x10000, 1, 1, reinterpret_cast<void*>(thread_entry)), nullptr);
  WindowWork* w = nullptr;
  for (int i = 0; i < 30 && w == nullptr; ++i) {
    step(0);
    WindowWork* open = windowSearchID(202);
    if (open != nullptr && open->phase == 2 && open->close == 0) w = open;
  }
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < 5; ++i) step(0);
  EXPECT_FALSE(g_done);  // waiting for the player
  press(kPadA);
  EXPECT_TRUE(finish());
  EXPECT_EQ(w->x, 12);
  EXPECT_EQ(w->y, 10);
  menuCloseCustom(202, 0, 0);
  for (int i = 0; i < 30 && windowSearchID(202) != nullptr; ++i) step(0);
  lbl_804083D0 = kept;
}

TEST_F(DebugMenu, WithoutAProviderAnEmptyTableOrTheEnableFlagTheTreeStaysClosed) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"no count function", [] { debugMenuDataGetNum = 0; }},
      {"a count of 0", [] { g_count = 0; }},
      {"disabled", [] { dbgMenuSetEnable(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    dbgMenuMain(1);
    EXPECT_EQ(dbgMenuIsOpen(), 0u);
    debugMenuDataGetNum = kxtest::addr32(reinterpret_cast<const void*>(&table_count));
    g_count = 9;
    dbgMenuSetEnable(1);
  }
  // Without a lookup every entry reads as ending its menu, with no text and no link.
  debugMenuDataGetPtr = 0;
  EXPECT_EQ(dbgMenuGetLink(3), 0);
  EXPECT_EQ(_dbgMenuGetLink(3), 0);
  EXPECT_EQ(_dbgMenuGetMenuNo(-1), 2);
}

TEST_F(DebugMenu, LinksAreUsableOnlyInsideTheTable) {
  EffectUtilEntry saved = g_table[5];
  const int16_t links[] = {0, 1, 8, 9, -3};
  const int32_t usable[] = {0, 1, 8, 0, 0};
  for (size_t i = 0; i < 5; ++i) {
    g_table[5].link = links[i];
    EXPECT_EQ(dbgMenuGetLink(5), links[i]);
    EXPECT_EQ(_dbgMenuGetLink(5), usable[i]) << links[i];
  }
  g_table[5] = saved;
  EXPECT_EQ(_dbgMenuGetLink(0), 0);
  EXPECT_EQ(_dbgMenuGetLink(9), 0);
  EXPECT_EQ(debugMenuGetNum(), 9);
  EXPECT_EQ(dbgMenuGetRootMenu(), 2);
}

}  // namespace

namespace {

TEST_F(DebugMenu, WindowTogglesOpenAClosedWindowAtItsPlaceAndCloseAnOpenOne) {
  using Action = int32_t (*)(int32_t, int32_t);
  const struct {
    Action action;
    int32_t menu;
    int16_t x, y;
  } cases[] = {{dbgMenuWindow9Toggle, 9, 12, 10},
               {dbgMenuWindow207Toggle, 207, 12, 10},
               {dbgMenuWindow120Toggle, 120, 12, 10},
               {dbgMenuWindow8Toggle, 8, 380, 32},
               {dbgMenuWindow12Toggle, 12, 400, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu);
    open_with_its_loop(c.menu, [&c] { c.action(0, 0); });
    WindowWork* w = windowSearchID(c.menu);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->x, c.x);
    EXPECT_EQ(w->y, c.y);
    EXPECT_EQ(c.action(0, 0), 0);
    for (int i = 0; i < 30 && windowSearchID(c.menu) != nullptr; ++i) step(0);
    EXPECT_EQ(windowSearchID(c.menu), nullptr);
  }
}

TEST_F(DebugMenu, TheCameraWindowAndMenuTenToggleAndMenuTenHoldsTheRoomScriptWhileOpen) {
  DebugMenuFakes& f = debug_menu_fakes();
  f = DebugMenuFakes{};
  // The camera window answers the pads themselves; menu 10's part records its calls.
  open_with_its_loop(6, [] { dbgMenuCameraChangeDisp(0, 0); });
  WindowWork* camera = windowSearchID(6);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->x, 20);
  EXPECT_EQ(camera->y, 260);
  EXPECT_EQ(dbgMenuCameraChangeDisp(0, 0), 0);
  for (int i = 0; i < 30 && windowSearchID(6) != nullptr; ++i) step(0);
  EXPECT_EQ(windowSearchID(6), nullptr);

  f.record = true;
  f.roomScript = 0x1234;
  f.cameraListActive = true;

  EXPECT_EQ(dbgMenuWindow10Toggle(0, 0), 0);
  EXPECT_NE(windowSearchID(10), nullptr);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"camera list off", "hold script 4660"}));
  f.calls.clear();
  EXPECT_EQ(dbgMenuWindow10Toggle(0, 0), 0);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"camera list on", "close 10", "release script 4660"}));
  for (int i = 0; i < 30 && windowSearchID(10) != nullptr; ++i) step(0);
  EXPECT_EQ(windowSearchID(10), nullptr);
  // Without an active camera list the list is left as it is on closing.
  f.cameraListActive = false;
  f.calls.clear();
  EXPECT_EQ(dbgMenuWindow10Toggle(0, 0), 0);
  EXPECT_EQ(dbgMenuWindow10Toggle(0, 0), 0);
  EXPECT_EQ(f.calls,
            (std::vector<std::string>{"camera list off", "hold script 4660", "close 10", "release script 4660"}));
  f = DebugMenuFakes{};
}

TEST_F(DebugMenu, TheFieldCameraWindowOpensAtItsPlaceAndAnotherRoomsListResetsItsSelection) {
  const KXFieldWorldResourceState kept = lbl_804083D0;
  static KXFieldCameraWork work;
  // A list copied from the current room keeps the selection; the save result is cleared.
  lbl_804083D0.work = &work;
  lbl_804083D0.floorId = std092_getCurrentRoomID();
  gSelected_row = 3, gSelected_column = 2, gSelectedMenu_column = 1, gSaveResult = 5;
  EXPECT_EQ(dbgMenuFieldCameraChangeDisp(0, 0), 0);
  WindowWork* w = windowSearchID(202);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->x, 12);
  EXPECT_EQ(w->y, 10);
  EXPECT_EQ(gSelected_row, 3);
  EXPECT_EQ(gSelectedMenu_column, 1);
  EXPECT_EQ(gSaveResult, 0);
  // While the window is open nothing happens.
  gSaveResult = 7;
  EXPECT_EQ(dbgMenuFieldCameraChangeDisp(0, 0), 0);
  EXPECT_EQ(gSaveResult, 7);
  menuCloseCustom(202, 0, 0);
  for (int i = 0; i < 30 && windowSearchID(202) != nullptr; ++i) step(0);
  ASSERT_EQ(windowSearchID(202), nullptr);
  // A list of another room is replaced and the selection starts again.
  lbl_804083D0.floorId = std092_getCurrentRoomID() + 1;
  EXPECT_EQ(dbgMenuFieldCameraChangeDisp(0, 0), 0);
  EXPECT_NE(windowSearchID(202), nullptr);
  EXPECT_EQ(gSelected_row, 0);
  EXPECT_EQ(gSelected_column, 0);
  EXPECT_EQ(gSelectedMenu_column, 0);
  EXPECT_EQ(gSaveResult, 0);
  menuCloseCustom(202, 0, 0);
  for (int i = 0; i < 30 && windowSearchID(202) != nullptr; ++i) step(0);
  lbl_804083D0 = kept;
}

TEST_F(DebugMenu, TheColourBarWindowRunsWithTheSceneSwitchedOffAndLeavesItOn) {
  lbl_80478820 = 1;
  g_done = false;
  int32_t result = -9;
  g_body = [&result] { result = debugMenuColorBarDisp(0, 0); };
  ASSERT_NE(KXthreadCreate(10, 5, 0x10000, 1, 1, reinterpret_cast<void*>(thread_entry)), nullptr);
  for (int i = 0; i < 30 && windowSearchID(5) == nullptr; ++i) step(0);
  ASSERT_NE(windowSearchID(5), nullptr);
  EXPECT_EQ(lbl_80478820, 0);
  step(0);
  press(kPadB);
  EXPECT_TRUE(finish());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(lbl_80478820, 1);
  for (int i = 0; i < 30 && windowSearchID(5) != nullptr; ++i) step(0);
  EXPECT_EQ(windowSearchID(5), nullptr);
  lbl_80478820 = 0;
}

// The game's start-up with the debug tools on installs the table; Start held at a battle's
// check point opens its root, whose entries are the tree's own; off, nothing is installed
// and Start opens nothing.
// The program's own table puts every action that acts by its entry or its row where it
// acts: each volume and collision display entry does its one thing, and the camera modes,
// the link modes and the message tests have a menu of their own whose rows 0, 1, 2 ...
// choose what they do; none is left where its action does nothing.
TEST_F(DebugMenu, TheProgramsTableHoldsEveryEntryAnActionReadsByItsIndexWhereItActs) {
  dbgMenuProviderInstall();
  const struct {
    EffectUtilEntryCallback action;
    std::vector<int32_t> entries;
  } placed[] = {
      {dbgMenuMusicVolume, {209, 210}},
      {dbgMenuSoundVolume, {211, 212}},
      {dbgMenuColisionDisp, {184, 185}},
      {dbgMenuCameraSetType, {150, 151, 152}},
      {dbgToolBattleDebugSetHLXConnectionMode, {154, 155}},
      {dbgMenuMsgTest, {156, 157, 158, 159}},
  };
  for (const auto& p : placed) {
    std::vector<int32_t> at;
    for (int32_t i = 0; i < dbgMenuProviderCount(); ++i) {
      const EffectUtilEntry* e = dbgMenuProviderEntry(i);
      if (e != nullptr && e->callback == p.action) at.push_back(i);
    }
    EXPECT_EQ(at, p.entries) << p.entries.front();
  }
  // Each of those menus has a heading that leads to its first entry, and ends at its last.
  for (const auto& [first, last] :
       std::vector<std::pair<int32_t, int32_t>>{{209, 212}, {150, 152}, {154, 155}, {156, 159}}) {
    SCOPED_TRACE(first);
    int headings = 0;
    for (int32_t i = 0; i < dbgMenuProviderCount(); ++i) {
      const EffectUtilEntry* e = dbgMenuProviderEntry(i);
      if (e != nullptr && e->callback == nullptr && e->link == first) ++headings;
    }
    EXPECT_EQ(headings, 1);
    for (int32_t i = first; i <= last; ++i) EXPECT_EQ(dbgMenuProviderEntry(i)->flags & 0x80, i == last ? 0x80 : 0);
    EXPECT_EQ(dbgMenuProviderEntry(first - 1)->flags & 0x80, 0x80) << "the menu before ends before it";
  }
}

TEST_F(DebugMenu, TheStartUpInstallsTheTableWithTheDebugToolsAndStartAtABattleCheckOpensIt) {
  constexpr uint16_t kPadStart = 0x1000;
  const struct {
    const char* debug;
    bool opens;
  } cases[] = {{"0", false}, {"1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.debug);
    debugMenuDataGetNum = debugMenuDataGetPtr = dbgMenuCursorMemory = 0;
    dbgMenuSetEnable(0);
    vasktest::ScopedEnv env;
    env.set("VASK_DEBUG", c.debug);
    pc_debug_reset();
    mainRegisterPortServices();
    EXPECT_EQ(debugMenuGetNum() != 0, c.opens);
    if (c.opens) EXPECT_EQ(debugMenuDataGetPtr, kxtest::addr32(reinterpret_cast<const void*>(&dbgMenuProviderEntry)));
    g_done = false;
    g_body = [] { fightDbgMenuCheck(); };
    ASSERT_NE(KXthreadCreate(10, 5, 0x10000, 1, 1, reinterpret_cast<void*>(thread_entry)), nullptr);
    WindowWork* root = nullptr;
    for (int i = 0; i < 12 && root == nullptr && !g_done; ++i) {
      step(kPadStart);
      WindowWork* w = _dbgMenuGetWin(0);
      if (w != nullptr && w->phase == 2) root = w;
    }
    if (!c.opens) {
      EXPECT_EQ(root, nullptr);
      EXPECT_TRUE(finish());
      continue;
    }
    ASSERT_NE(root, nullptr);
    step(0);
    root = ready(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(_dbgMenuGetMenuNum(root), 10);
    EXPECT_EQ(_dbgMenuGetItemNo(root, 0), dbgMenuGetRootMenu());
    // Down to the display menu (row 7) and into it: its fifth entry is table entry 184.
    for (int i = 0; i < 7; ++i) press(kPadDown);
    press(kPadA);
    WindowWork* display = ready(1);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(_dbgMenuGetItemNo(display, 4), 184);
    EXPECT_EQ(_dbgMenuGetMenuNum(display), 7);
    press(kPadB);
    ASSERT_NE(ready(0), nullptr);
    press(kPadB);
    EXPECT_TRUE(finish());
    EXPECT_EQ(dbgMenuIsOpen(), 0u);
    EXPECT_EQ(dbgMenuGetEnable(), 0);  // the battle's check gives the flag back
  }
  pc_debug_reset();
}

}  // namespace
