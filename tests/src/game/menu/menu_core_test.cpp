#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pelorin/vi.h"

#include "field/cursor_bios.h"
#include "kx/kx_input.h"
#include "kx/kx_mem.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "menu_fakes.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/video.h"

using namespace menutest;

namespace {

constexpr uint16_t kPadLeft = 0x0001, kPadRight = 0x0002, kPadDown = 0x0004, kPadUp = 0x0008;
constexpr uint16_t kPadA = 0x0100, kPadB = 0x0200;

uint8_t control(int cursorMode, int actionKind) { return uint8_t(cursorMode << 5 | actionKind << 2); }

// The test menus: 1 a column of ten rows; 2 and 3 two columns (modes 1 and 2); 4 a menu
// without input that slides in; 5 with a sound table; 6-9 the result kinds; 20-24 plain
// menus without items; 30 and 31 for reuse and priority.
Tables base_tables() {
  Tables t;
  t.menus.resize(32);
  t.items.resize(40);
  t.items[0] = {0x40, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 10; ++k) {
    t.items[1 + k] = {
        uint8_t(0x80 | (k == 9 ? 0x40 : 0)), 255, 0, int16_t(20 * k), 100, 16, 0, 0, 0, 0, int16_t(2 + k)};
  }
  const int16_t cols[5][2] = {{0, 0}, {0, 20}, {0, 40}, {100, 20}, {100, 40}};
  for (int k = 0; k < 5; ++k) {
    t.items[11 + k] = {
        uint8_t(0x80 | (k == 4 ? 0x40 : 0)), 255, cols[k][0], cols[k][1], 80, 16, 0, 0, 0, 0, int16_t(12 + k)};
  }
  // 16: not selectable, 17-19 selectable: result kinds read through this chain.
  t.items[16] = {0x00, 255, 0, 0, 10, 10, 0, 0, 0, 0, 17};
  t.items[17] = {0x80, 255, 0, 10, 10, 10, 0, 0, 0, 0, 18};
  t.items[18] = {0x80, 255, 0, 20, 10, 10, 0, 0, 0, 0, 19};
  t.items[19] = {0xC0, 255, 0, 30, 10, 10, 0, 0, 0, 0, 0};
  t.menus[1] = {0, control(1, 1), 0, 0, 1, 0, 0, 0, 0, 0, 0};
  t.menus[2] = {0, control(1, 1), 0, 0, 11, 0, 0, 0, 0, 0, 0};
  t.menus[3] = {0, control(2, 1), 0, 0, 11, 0, 0, 0, 0, 0, 0};
  t.menus[4] = {1 << 6, control(0, 0), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  t.menus[5] = {uint8_t(1 << 6 | 1), control(1, 1), 0, 0, 1, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) t.menus[6 + k] = {uint8_t(k << 6), control(1, 1), 0, 0, 16, 0, 0, 0, 0, 0, 0};
  for (int k = 20; k < 25; ++k) t.menus[k] = {0, control(0, 1), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  t.menus[22].flags = 0x08;  // stays open when a room's menus close
  t.menus[30] = {0, control(0, 1), 0, 0, 0, 10, 20, 0, 0, 0, 0};
  t.menus[31] = {0x10, control(0, 1), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  t.seq = {{0, 0, 0, 0, 0},  // 0: unused
           {0, 3, 3, 50, 0},
           {0, 1, 3, 0, 0},
           {0, 0, 0, 0, 0}};  // 1: move to (50, 0) over 3, wait, end
  t.sounds = {{0, 0, 0, 0, 0}, {11, 12, 13, 14, 15}};
  return t;
}

// Menu 4's tick: slides in by sequence 1 when it opens.
void slide_in_tick(WindowWork* w) {
  if (w->phase == 0) winSeqSetMenu(w->id, 1);
}

int g_ready = 0;

class MenuCore : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    memset(_inputPads, 0, sizeof _inputPads);
    menu_fakes() = MenuFakes{};
    winMsgKind = 255;
    _winMsgOpenErrWin = 0;
    g_ready = 0;
    tables = base_tables();
    tables.menus[4].tickCb = fn_addr(reinterpret_cast<const void*>(&slide_in_tick));
  }
  void TearDown() override {
    VaskHook_WindowReady = nullptr;
    VaskHook_WindowCloseNow = nullptr;
    VaskHook_MenuExtra = nullptr;
    VaskHook_MenuDataExtra = nullptr;
    VaskHook_MenuSprite = nullptr;
    VaskHook_Ui2DDraw = nullptr;
    pc_win_sprite_stand_in = nullptr;
    _menu_data = _menu_item = _menu_sprite = _menu_seq = menu_se = 0;
    _menu_data_number = _menu_item_number = _menu_sprite_number = _menu_seq_number = menu_se_number = 0;
    EngineHeap::TearDown();
  }
  void start() {
    tables.install();
    menuInit(24);
    memset(_inputPads, 0, sizeof _inputPads);
  }
  WindowWork* open(int32_t id, uint8_t flags = 0, int32_t parent = 0, uint32_t* cursor = nullptr) {
    return windowOpen(cursor, id, parent, flags, 0, nullptr);
  }
  // Opens a menu and runs it to its ready phase.
  WindowWork* ready(int32_t id, uint32_t cursor = 0) {
    WindowWork* w = open(id, 0, 0, &cursor);
    frame();
    frame();
    EXPECT_EQ(w->phase, 2);
    return w;
  }

  Tables tables;
};

TEST_F(MenuCore, HeldDownRepeatsAfter15RetracesThenEvery5AtAnyFrameStep) {
  struct Case {
    uint32_t step;
    int leftAt;  // retrace at which left is pressed as well (-1: never)
    std::vector<uint32_t> moves;
  };
  const Case cases[] = {{1, -1, {0, 15, 20, 25}}, {2, -1, {0, 16, 22, 28}}, {1, 10, {0, 25}}};
  start();
  for (const Case& c : cases) {
    menuInit(24);
    memset(_inputPads, 0, sizeof _inputPads);
    menu_fakes().frameStep = c.step;
    WindowWork* w = ready(1);
    std::vector<uint32_t> moves;
    for (uint32_t r = 0; r <= 28; r += c.step) {
      const int before = w->cursor.offset;
      hold(uint16_t(kPadDown | (c.leftAt >= 0 && int(r) >= c.leftAt ? kPadLeft : 0)));
      frame();
      if (w->cursor.offset != before) moves.push_back(r);
    }
    EXPECT_EQ(moves, c.moves) << "frame step " << c.step << ", left at " << c.leftAt;
  }
}

// The left stick steers menus as the engine read it this frame (its second argument 0), not
// as its smoothed output: toward positive y the down bit, toward positive x the right bit.
TEST_F(MenuCore, TheLeftStickOfThisFrameSetsDirectionBits) {
  start();
  struct Case {
    s8 x, y;
    u16 bits;
  } cases[] = {{100, 0, 0x0008}, {-100, 0, 0x0004}, {0, 100, 0x0002}, {0, -100, 0x0001}, {20, 30, 0}};
  for (const Case& c : cases) {
    hold(0);
    _inputPads[0].current.stickX = c.x;
    _inputPads[0].current.stickY = c.y;
    _inputPads[0].outStickX = 0;
    _inputPads[0].outStickY = 0;
    menuReadKeys();
    EXPECT_EQ(winSysWork.portKeyInfo[0].keys & 0x000F, c.bits) << int(c.x) << "," << int(c.y);
  }
}

TEST_F(MenuCore, TheCursorFindsTheNearestItemAndWrapsInItsColumn) {
  struct Case {
    int32_t menu;
    uint32_t from;
    uint16_t pad;
    int expected;
  };
  // Items: 0 (0,0), 1 (0,20), 2 (0,40), 3 (100,20), 4 (100,40).
  const Case cases[] = {
      {2, 3, kPadUp, 0},  // nothing above within 16 pixels: the widened search finds the left column
      {2, 1, kPadRight, 3},  // the same row
      {2, 4, kPadLeft, 2},  {2, 1, kPadDown, 2},  // the nearest below, in the same column
      {2, 0, kPadUp, 0},  // no wrap: stays
      {3, 0, kPadUp, 2},  // wraps to the lowest item of the column
      {3, 2, kPadDown, 0},  {3, 3, kPadRight, 1},  // wraps to the farthest item on the left within 12 pixels
  };
  start();
  for (const Case& c : cases) {
    menuInit(24);
    memset(_inputPads, 0, sizeof _inputPads);
    WindowWork* w = ready(c.menu, c.from);
    hold(c.pad);
    frame();
    EXPECT_EQ(w->cursor.offset, c.expected) << "menu " << c.menu << " from " << c.from << " pad " << c.pad;
  }
}

TEST_F(MenuCore, DecideAndCancelEndTheInputWithTheirSoundsAndFlag08IgnoresCancel) {
  start();
  WindowWork* w = ready(5, 2);
  EXPECT_EQ(menu_fakes().count("sound 11"), 1) << "the open sound";
  hold(kPadB);
  frame();
  EXPECT_EQ(w->close, 1);
  EXPECT_EQ(w->back, 1);
  EXPECT_EQ(menu_fakes().count("sound 15"), 1);
  EXPECT_EQ(windowGetValue(5), -1);
  EXPECT_EQ(windowCheckCursor(5, 0), 0);

  menuInit(24);
  memset(_inputPads, 0, sizeof _inputPads);
  menu_fakes().clear();
  w = open(5, 0x08, 0, nullptr);
  frame();
  frame();
  hold(kPadB);
  frame();
  EXPECT_EQ(w->close, 0);
  EXPECT_EQ(w->back, 0);
  EXPECT_EQ(menu_fakes().count("sound 15"), 0) << "no cancel sound";
  EXPECT_EQ(windowCheckCursor(5, 0), 1);
  hold(0);
  frame();
  hold(kPadA);
  frame();
  EXPECT_EQ(w->close, 1);
  EXPECT_EQ(menu_fakes().count("sound 14"), 1);
  EXPECT_EQ(windowGetValue(5), 0) << "the cursor index";
  EXPECT_EQ(menuGetLastError(), 0);
}

TEST_F(MenuCore, AMenuWithoutInputIsFinishedAndReadyWhenItsSlideInEnds) {
  start();
  VaskHook_WindowReady = [](uint32_t id) { g_ready = int(id); };
  WindowWork* w = open(4);
  EXPECT_EQ(w->close, 1);
  EXPECT_EQ(windowCheckCursor(4, 0), 0) << "no key is needed";
  int frames = 0;
  while (w->phase != 2 && frames < 20) {
    frame();
    ++frames;
    if (w->phase != 2) EXPECT_EQ(g_ready, 0);
  }
  ASSERT_EQ(w->phase, 2) << "the slide-in never ended";
  EXPECT_EQ(w->x, 50) << "ready only once the window has arrived";
  EXPECT_EQ(g_ready, 4);
  EXPECT_EQ(windowGetValue(4), 0);
}

TEST_F(MenuCore, ClosingTheActiveWindowActivatesItsSuccessor) {
  start();
  WindowWork* a = open(20, 0, -1);
  WindowWork* b = open(21);
  WindowWork* c = open(22, 0, 20);
  WindowWork* d = open(23, 0, 21);
  EXPECT_EQ(a->priority, 0);
  EXPECT_EQ(b->priority, 1);
  EXPECT_EQ(d->priority, 2);
  EXPECT_EQ(windowGetActiveID(), 23u);
  windowClose(b, 0);
  EXPECT_EQ(b->closeFlag, 1);
  EXPECT_EQ(d->closeFlag, 1) << "descendants close too";
  EXPECT_EQ(c->closeFlag, 0);
  EXPECT_EQ(windowGetActiveID(), 22u) << "the open sibling under the same parent";
  windowClose(c, 0);
  EXPECT_EQ(windowGetActiveID(), 20u) << "up to the first focused ancestor";
  windowClose(a, 0);
  EXPECT_EQ(windowGetActiveID(), 0u);

  // Mode 0x02 closes the window alone and hands its children to its parent.
  menuInit(24);
  a = open(20, 0, -1);
  b = open(21);
  d = open(23, 0, 21);
  windowClose(b, 0x02);
  EXPECT_EQ(d->closeFlag, 0);
  EXPECT_EQ(d->parent, kxtest::addr32(a));
  EXPECT_EQ(windowGetActiveID(), 23u);
  // The floor close spares the menus that stay.
  c = open(22, 0, 20);
  menuCloseFloor();
  EXPECT_EQ(c->closeFlag, 0);
  EXPECT_EQ(a->closeFlag, 1);
  EXPECT_EQ(d->closeFlag, 1);
  // A closed window is freed by the daemon once its phases have run.
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(menuIsCheck(20), 0u);
  EXPECT_EQ(menuIsCheck(23), 0u);
  EXPECT_EQ(menuIsCheck(22), 1u);
}

TEST_F(MenuCore, ReopeningAnOpenIdReusesItsWindowAndTopmostWindowsComeLast) {
  start();
  WindowWork* w = open(30, 0, -1);
  EXPECT_EQ(w->x, 10);
  EXPECT_EQ(w->y, 20);
  menuSetPosition(30, 70, 80);
  const u64 args[2] = {0x1111111122222222ull, 5};
  WindowWork* again = windowOpen(nullptr, 30, 0, 0x10, 2, args);
  EXPECT_EQ(again, w);
  EXPECT_EQ(w->phase, 2) << "straight to ready";
  EXPECT_EQ(w->x, 70) << "the position is kept";
  EXPECT_EQ(w->params[0], 0x22222222u) << "the low 32 bits of an argument";
  EXPECT_EQ(w->params[1], 5u);
  EXPECT_EQ(w->openFlags, 0x10);

  WindowWork* top = open(31);
  WindowWork* later = open(20, 0, -1);
  EXPECT_EQ(top->priority, 100);
  EXPECT_EQ(later->priority, 0);
  // List order: 30, 20 (equal priorities in opening order), then the topmost 31.
  std::vector<int32_t> order;
  for (uint32_t a = winSysWork.windows; a != 0; a = reinterpret_cast<WindowWork*>(uintptr_t(a))->next)
    order.push_back(reinterpret_cast<WindowWork*>(uintptr_t(a))->id);
  EXPECT_EQ(order, (std::vector<int32_t>{30, 20, 31}));
}

int g_tick_phases[8];
int g_tick_calls = 0;
void phase_tick(WindowWork* w) {
  if (g_tick_calls < 8) g_tick_phases[g_tick_calls] = w->phase;
  ++g_tick_calls;
}

// A new window takes the first free slot with its defaults, its priority from the record,
// the flags or its parent, its cursor from the pointer or the record's remembered slot, and
// the focus its action kind and flags give; a reused one skips to ready; the full slot array
// opens nothing; a closed window frees its slot.
TEST_F(MenuCore, OpeningTakesItsSlotPriorityCursorAndFocusAsItsRecordAndFlagsSay) {
  tables.menus[24].cursorSlot = 3;
  tables.menus[24].tickCb = fn_addr(reinterpret_cast<const void*>(&phase_tick));
  start();
  g_tick_calls = 0;
  WindowWork* const works = reinterpret_cast<WindowWork*>(uintptr_t(winSysWork.works));
  menuSetEnablePort(0x06);
  WindowWork* a = open(20, 0, -1);
  EXPECT_EQ(a, &works[0]) << "the first free slot";
  EXPECT_EQ(a->state, 0x07);
  EXPECT_EQ(a->scaleX, 1.0f);
  EXPECT_EQ(a->scaleY, 1.0f);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(a->color[c], 255) << c;
  EXPECT_EQ(a->keyPort, 0x06);
  EXPECT_EQ(a->parent, 0u);
  WindowWork* top = open(21, 0x02, 20);
  EXPECT_EQ(top->priority, 100) << "flag 0x02";
  EXPECT_EQ(top->parent, kxtest::addr32(a)) << "the parent as given";
  WindowWork* capped = open(22, 0, 21);
  EXPECT_EQ(capped->priority, 100) << "the parent's + 1, at most 100";
  WindowWork* orphan = open(23, 0, 99);
  EXPECT_EQ(orphan->priority, 0) << "a parent id not open";
  EXPECT_EQ(orphan->parent, 0u);
  EXPECT_EQ(windowGetActiveID(), 23u);

  // The record's cursor mode and its chain's selectable items; the menu's opening sound once.
  WindowWork* column = open(3, 0x04);
  EXPECT_EQ(column->cursorMode, 2);
  EXPECT_EQ(column->itemCount, 5);
  EXPECT_EQ(column->unfocused, 1) << "flag 0x04";
  EXPECT_EQ(windowGetActiveID(), 23u);
  EXPECT_EQ(open(9)->itemCount, 3) << "the unselectable first item is not counted";
  menu_fakes().events.clear();
  open(5);
  open(5);
  EXPECT_EQ(menu_fakes().count("sound 11"), 1) << "event 4 plays for a new window only";
  WindowWork* still = open(4);
  EXPECT_EQ(still->close, 1) << "action kind 0";
  EXPECT_EQ(still->unfocused, 1);

  // The cursor: from the pointer's low byte, else from the record's slot.
  const s8 pair[2] = {2, 5};
  cursorBiosSetPos(3, pair);
  WindowWork* remembered = open(24);
  EXPECT_EQ(remembered->cursor.base, 2);
  EXPECT_EQ(remembered->cursor.offset, 5);
  uint32_t given = 0x0107;
  open(24, 0, 0, &given);
  EXPECT_EQ(remembered->cursor.base, 0);
  EXPECT_EQ(remembered->cursor.offset, 7);
  EXPECT_EQ(remembered->phase, 2) << "a reused window is ready at once";
  ASSERT_EQ(g_tick_calls, 2);
  EXPECT_EQ(g_tick_phases[0], 0);
  EXPECT_EQ(g_tick_phases[1], 0) << "the tick runs in phase 0, before the reuse makes it ready";

  // Mode 0x01 closes the descendants only; freeing calls the tick in phase 5 and clears the slot.
  windowClose(a, 0x01);
  EXPECT_EQ(a->closeFlag, 0);
  EXPECT_EQ(top->closeFlag, 1);
  EXPECT_EQ(capped->closeFlag, 1);
  EXPECT_EQ(orphan->closeFlag, 0);
  ASSERT_NE(windowAllocMemory(remembered, 32), nullptr);
  const uint32_t allocs = _kxmemActiveAllocs;
  windowCloseMain(remembered);
  EXPECT_EQ(g_tick_phases[2], 5);
  EXPECT_EQ(remembered->state, 0);
  EXPECT_EQ(remembered->id, 0);
  EXPECT_EQ(_kxmemActiveAllocs, allocs - 1);
  EXPECT_EQ(windowSearchID(24), nullptr);
  EXPECT_EQ(open(24), remembered) << "the freed slot is the first free one again";

  menuInit(2);
  open(20, 0, -1);
  open(21);
  EXPECT_EQ(open(22), nullptr);
  EXPECT_TRUE(kxtest::logged("[window] windowOpen"));
}

// Leaves a known pattern in the stack below the caller, where the next call's stack-passed
// arguments go: a 32-bit argument only fills the low half of its 8-byte slot, so the upper
// half then holds the pattern rather than a lucky zero.
__attribute__((noinline)) void scribble_stack() {
  volatile uint8_t junk[4096];
  for (size_t i = 0; i < sizeof junk; ++i) junk[i] = 0xA5;
}

// Every argument after the count is a 32-bit word; the window keeps the first eight exactly
// as the caller passed them, high bits and all, though all of them travel on the stack.
TEST_F(MenuCore, ACustomMenusArgumentsArriveAsTheCallerPassedThem) {
  start();
  static uint32_t record[4];
  const uint16_t narrow = 0x8001;  // promoted to int on the way, as the callers' u16 fields are
  const int32_t negative = -2;
  struct Case {
    const char* what;
    uint32_t menu;  // a fresh window each, so arguments left out stay 0
    uint32_t count;
    uint32_t expected[WINDOW_PARAM_COUNT];
  };
  const uint32_t address = kxtest::addr32(record);
  const Case cases[] = {
      {"eight words", 20, 8, {0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0xDEADBEEFu, 0x8001u, address, 7u, 0x7FFFFFFFu}},
      {"three of them", 21, 3, {0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0, 0, 0, 0, 0}},
      {"ten, of which eight are kept",
       23,
       10,
       {0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0xDEADBEEFu, 0x8001u, address, 7u, 0x7FFFFFFFu}},
  };
  for (const Case& c : cases) {
    scribble_stack();
    menuOpenCustom(c.menu, 0, nullptr, 0, 0, c.count, 0x80000000u, 0xFFFFFFFFu, negative, 0xDEADBEEFu, narrow, address,
                   7u, 0x7FFFFFFFu, 0xCAFEF00Du, 0x12345678u);
    WindowWork* w = windowSearchID(s32(c.menu));
    ASSERT_NE(w, nullptr) << c.what;
    for (uint32_t i = 0; i < WINDOW_PARAM_COUNT; ++i) EXPECT_EQ(w->params[i], c.expected[i]) << c.what << " " << i;
  }
}

TEST_F(MenuCore, TheResultFollowsTheMenusResultKind) {
  start();
  struct Case {
    int32_t menu;
    int32_t expected;
  };
  // Chain 16 (not selectable), 17, 18, 19: cursor 1 is item 18.
  const Case cases[] = {{6, 0}, {7, 1}, {8, 77}, {9, 18}};
  for (const Case& c : cases) {
    WindowWork* w = open(c.menu, 0, 0, nullptr);
    w->cursor.offset = 1;
    w->value = 77;
    EXPECT_EQ(windowGetValue(c.menu), c.expected) << c.menu;
    w->back = 1;
    EXPECT_EQ(windowGetValue(c.menu), -1) << c.menu;
  }
  EXPECT_EQ(menuGetSelectItemNum(9), 3);
  EXPECT_EQ(menuGetCursorFromItemID(9, 18), 1);
  EXPECT_EQ(menuGetCursorFromItemID(9, 16), -1) << "in the chain, not selectable";
  EXPECT_EQ(menuGetCursorFromItemID(9, 5), -2);
  EXPECT_EQ(windowGetValue(99), -1);
}

TEST_F(MenuCore, TableLookupsStayInsideTheirTables) {
  start();
  EXPECT_EQ(menuDataBiosGetPtr(-5), reinterpret_cast<uint8_t*>(uintptr_t(_menu_data)));
  EXPECT_EQ(menuDataBiosGetPtr(1000), reinterpret_cast<uint8_t*>(uintptr_t(_menu_data)) + 28);
  static uint32_t asked[2];
  VaskHook_MenuExtra = [](s32 kind, u32 id) -> void* {
    asked[0] = uint32_t(kind);
    asked[1] = id;
    return nullptr;
  };
  EXPECT_EQ(menuItemBiosGetPtr(-1), nullptr);
  EXPECT_EQ(asked[0], 0u);
  EXPECT_EQ(asked[1], 0xFFFFFFFFu);
  EXPECT_EQ(menuSeqBiosGetPtr(0), reinterpret_cast<uint8_t*>(uintptr_t(_menu_seq)));
  EXPECT_EQ(menuSeqBiosGetPtr(4), nullptr);
  EXPECT_EQ(menuItemBiosGetSelectFlag(17), 1);
  menuItemBiosSetSelectFlag(17, 2);
  EXPECT_EQ(menuItemBiosGetSelectFlag(17), 0) << "only the low bit counts";
  EXPECT_EQ(menuSeBiosGetPtr(2), nullptr);
  EXPECT_EQ(menuSpriteBiosGetPtr(3), nullptr) << "no sprite table";
  EXPECT_EQ(asked[0], 1u);
}

// The port's menu and sprite hooks answer ids past the tables; a negative id is never put
// to them, even when a hook would answer any id.
TEST_F(MenuCore, NegativeIdsNeverReachTheMenuOrSpriteHooks) {
  tables.sprites.resize(4);
  start();
  static uint8_t extra[28];
  static std::vector<std::pair<int32_t, uint32_t>> asked;
  asked.clear();
  VaskHook_MenuDataExtra = [](u32 id) -> void* {
    asked.push_back({-1, id});
    return extra;
  };
  VaskHook_MenuExtra = [](s32 kind, u32 id) -> void* {
    asked.push_back({kind, id});
    return extra;
  };
  VaskHook_MenuSprite = [](u32 id, void*) -> void* {
    asked.push_back({2, id});
    return nullptr;
  };
  const uint8_t* menus = reinterpret_cast<uint8_t*>(uintptr_t(_menu_data));
  const uint8_t* sprites = reinterpret_cast<uint8_t*>(uintptr_t(_menu_sprite));
  struct Case {
    const char* what;
    const uint8_t* got;
    const uint8_t* want;
  };
  const Case negatives[] = {
      {"menu -5", menuDataBiosGetPtr(-5), menus},
      {"menu -1 from the port's own lookup", vaskMenuData(-1), nullptr},
      {"sprite -1", menuSpriteBiosGetPtr(-1), nullptr},
      {"sprite -32768", menuSpriteBiosGetPtr(-32768), nullptr},
  };
  for (const Case& c : negatives) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_TRUE(asked.empty()) << asked.size() << " negative ids reached a hook";
  EXPECT_EQ(menuDataBiosGetPtr(32), extra) << "past the menus the hook answers";
  EXPECT_EQ(menuSpriteBiosGetPtr(4), extra) << "past the sprites the hook answers";
  EXPECT_EQ(menuSpriteBiosGetPtr(3), sprites + 3 * 24) << "a table sprite the hook keeps";
  const std::vector<std::pair<int32_t, uint32_t>> want = {{-1, 32u}, {1, 4u}, {2, 3u}};
  EXPECT_EQ(asked, want);
}

// The key log's switch is read once per run, so the line is looked for in a run of its own.
class MenuKeyLog : public kxtest::EngineHeap {};

TEST_F(MenuKeyLog, TheLineCarriesTheGameFrame) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("VASK_MENUKEY_LOG", "1", 1);
        pc_vi_heartbeat = 4242;
        testing::internal::CaptureStdout();
        menuReadKeys();
        const std::string out = testing::internal::GetCapturedStdout();
        // The retrace count, the heartbeat and the active window (none) lead the line.
        char lead[64];
        snprintf(lead, sizeof lead, "[menukey] %u,4242,0,0x0,", unsigned(VIGetRetraceCount()));
        // The program's own line, at the start of a line (not the engine log's "[KXlog] ").
        const size_t at = out.find(lead);
        const bool own = at != std::string::npos && (at == 0 || out[at - 1] == '\n');
        fprintf(stderr, "%s\n", own ? "frame logged" : out.c_str());
        fflush(stderr);
        _exit(0);
      },
      testing::ExitedWithCode(0), "frame logged");
}

// A sequence that runs off the end of the table stops instead of reading past it.
TEST_F(MenuCore, ASequenceRunningOffTheTableStops) {
  tables.seq = {{0, 0, 0, 0, 0}, {0, 2, 0, 1, 0}};  // 1: show, then the table ends
  start();
  WinSeqState s{};
  WinSeqTarget t{};
  winSetSequence(&s, 1);
  ASSERT_NE(s.commands, 0u);
  _winSeqMoveSub(&t, &s);
  EXPECT_EQ(t.flags & 0x02, 0x02);
  EXPECT_EQ(s.commands, 0u);
  EXPECT_TRUE(kxtest::logged("[winseq]"));
  winSetSequence(&s, 9);
  EXPECT_EQ(s.commands, 0u) << "an id beyond the table stays idle";
}

}  // namespace
