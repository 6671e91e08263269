// The items of the menus whose item ids nobody gives (the PC item storage's list, the bag's
// quantity and action menus) as the build binds them from the closure's disc, where they
// hang on their menu's record in the order the console's game lists them, a frame without a
// handler among them: walked from the record as the menu core walks them, each item holds
// the program's handler for its place, and called through its slot the storage's cursor
// item follows the cursor row. The storage list and the action menu opened by the menu core
// from the disc's records draw, through each item's slot, what that item is for: the list's
// rows, cursor, pending mark, arrows, title and help line; the panel's row glows,
// highlights and labels and its layout pieces; the quantity menus' digits and markers.
#include <stdint.h>
#include <string.h>

#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "closure_drawn.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_mem.h"
#include "menu/bag_panels.h"
#include "menu/bag_screen.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/pc_terminal.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/kx_msg_print.h"
#include "msg/msgctrl.h"
#include "records/item_data.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "support/player_disc_facts.h"

namespace closure_chains {
namespace {

using Draw = void (*)(WindowWork*, WinSprite*);
uint32_t fn32(Draw f) { return uint32_t(reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(f))); }

// The handler words of a menu's items in chain order.
std::vector<uint32_t> chain_of(uint32_t menu) {
  std::vector<uint32_t> words;
  for (const uint32_t id : closure_chain_ids(menu)) words.push_back(closure_be32(kx_gamedata_menu_item + 28 * id + 20));
  return words;
}

TEST(GameDataClosureChains, EachChainedItemHoldsTheHandlerOfItsPlace) {
  closure_relocate();
  EXPECT_EQ(chain_of(37), (std::vector<uint32_t>{0, fn32(&itemStorageListDrawCB), fn32(&itemStorageCursorCB),
                                                 fn32(&itemStoragePickedCB), fn32(&itemStorageArrowDownCB),
                                                 fn32(&itemStorageArrowUpCB), fn32(&itemStorageTitleCB),
                                                 fn32(&itemStorageHelpCB), 0}));
  for (uint32_t menu = 91; menu <= 94; ++menu) {
    SCOPED_TRACE(menu);
    const uint32_t digits = menu == 91 || menu == 93 ? 2 : 3;
    std::vector<uint32_t> want = {0};
    want.insert(want.end(), digits, fn32(&menuPocket2PrintNumMenu));
    want.insert(want.end(), 2 * digits, fn32(&fn_80014234));
    want.push_back(fn32(&menuPocket2PrintPrice));
    want.insert(want.end(), 2, fn32(&fn_80014550));
    EXPECT_EQ(chain_of(menu), want);
  }
  // The action menu's row slots' glows, highlights and labels, then its layout pieces, each
  // holding the console's handler its place has.
  std::vector<uint32_t> action;
  for (const Draw f : {&fn_80014AE4, &fn_80014BA0, &fn_80014C38}) action.insert(action.end(), 5, fn32(f));
  action.insert(action.end(), 8, fn32(&fn_80014D1C));
  EXPECT_EQ(chain_of(90), action);
  // The report has no menu's handler slot left to a stand-in.
  EXPECT_THAT(closure_text(VASK_CLOSURE_REPORT),
              ::testing::Not(::testing::ContainsRegex("\n  kx_gamedata_menu_[a-z]+ row [0-9]+ slot \\+0x")));
}

TEST(GameDataClosureChains, TheStoragesCursorAndUpArrowItemsFollowTheListThroughTheirSlots) {
  closure_relocate();
  const std::vector<uint32_t> words = chain_of(37);
  ASSERT_EQ(words.size(), 9u);
  const auto call = [&](size_t place, WinSprite& sprite) {
    reinterpret_cast<Draw>(uintptr_t(words[place]))(nullptr, &sprite);
  };
  WinSprite sprite{};
  storageCursor = 3, storageScroll = 0.0f, storageScrollShift = 0;
  call(2, sprite);
  EXPECT_EQ(sprite.y, 3 * 31 + 154);
  storageTop = 0;
  sprite.flags = 0x03;
  call(5, sprite);
  EXPECT_EQ(sprite.flags & 0x02, 0);
  storageTop = 4;
  call(5, sprite);
  EXPECT_EQ(sprite.flags & 0x02, 0x02);
  storageTop = 0, storageCursor = 0;
}

// The storage list's screen as a PC visit opens it: the save's item box holding `stored`
// items (ids 1 and on; item 2 is an extra item, whose count is not shown), item records of
// the test's own where the game reads the disc's (the closure's rows hold bytes no item
// has), and the menu core, which opens menu 37 from the disc's record and runs its frames.
class StorageList {
 public:
  static constexpr int kItems = 16;
  StorageList() {
    closure_relocate();
    static uint8_t* const heap = static_cast<uint8_t*>(pc_lowmem_alloc(4u << 20));
    static uint8_t* const records = static_cast<uint8_t*>(pc_lowmem_alloc(ITEM_DATA_SIZE * kItems));
    static uint16_t* const index = static_cast<uint16_t*>(pc_lowmem_alloc(2 * kItems));
    EXPECT_NE(heap, nullptr);
    KXmemInit(0, heap, heap + (4u << 20));
    u8* body = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
    memset(body, 0, SAVEDATA_SIZE);
    savedataBiosSetNowSavedataPtr(body);
    static const u16 hero[3] = {0x4800, 0x6F00, 0};
    savedataCreate(body, hero);
    // Each item's record, big-endian as the disc holds it: kind, name and description.
    memset(records, 0, ITEM_DATA_SIZE * kItems);
    for (int id = 0; id < kItems; ++id) {
      uint8_t* r = records + ITEM_DATA_SIZE * id;
      r[0] = id == 2 ? 5 : 1;
      for (int b = 0; b < 4; ++b) {
        r[16 + b] = uint8_t(name_of(id) >> (24 - 8 * b));
        r[20 + b] = uint8_t(doc_of(id) >> (24 - 8 * b));
      }
      index[id] = uint16_t(id);
    }
    saved_ = {item_data, item_data_index, item_data_number, item_data_id_number};
    item_data = u32(reinterpret_cast<uintptr_t>(records));
    item_data_index = u32(reinterpret_cast<uintptr_t>(index));
    item_data_number = item_data_id_number = kItems;
    kxgfxState->frameRetraces = 1;
    memset(_inputPads, 0, sizeof _inputPads);
  }
  ~StorageList() {
    winSysWork.activeID = 0;
    item_data = saved_[0], item_data_index = saved_[1], item_data_number = saved_[2], item_data_id_number = saved_[3];
    storageTop = storageCursor = storageMode = 0;
    storagePicked = -1;
    storageScroll = 0.0f;
  }
  static u32 name_of(int id) { return 12000u + u32(id); }
  static u32 doc_of(int id) { return 13000u + u32(id); }

  WindowWork* open(s32 mode, int stored, s32 top, s32 cursor) {
    for (u32 slot = 0; slot < pcboxGetNbItemSlot(); ++slot) *pcboxGetItem(nullptr, slot) = ItemBiosData{0, 0};
    for (int k = 0; k < stored; ++k) *pcboxGetItem(nullptr, u32(k)) = ItemBiosData{u16(k + 1), u16(10 + k)};
    storageMode = mode, storageTop = top, storageCursor = cursor;
    menuInit(24);
    menuOpenCustom(37, 0, nullptr, 0, 0, 0);
    WindowWork* w = windowSearchID(37);
    if (w == nullptr) return nullptr;
    winSysWork.activeID = 37;
    for (int n = 0; n < 60 && w->phase != 2; ++n) menuDaemon();
    return w->phase == 2 ? w : nullptr;
  }
  static void press(u16 buttons) { closure_press(buttons); }

 private:
  std::vector<u32> saved_;
};

// What one item of the list does when the menu core's sprite drawing draws it through the
// handler its slot names: the texts it prints (key, x, y) and where its sprite stands and whether it shows.
struct ItemDrawn {
  std::vector<std::tuple<u32, s32, s32>> prints;
  s32 y;
  bool shown;
};
ItemDrawn draw_item(WindowWork* w, uint32_t id) {
  ItemDrawn d{{}, 0, false};
  WinSprite* s = windowSearchItemID(w, s16(id));
  if (s == nullptr) return d;
  closure_memo_entry::g_drawn.clear();
  closure_memo_entry::g_recording = true;
  winSpriteDraw(w, s);
  closure_memo_entry::g_recording = false;
  for (const closure_memo_entry::Drawn& p : closure_memo_entry::g_drawn)
    if (p.what.rfind("print ", 0) == 0) d.prints.emplace_back(u32(std::stoul(p.what.substr(6))), p.x, p.y);
  d.y = s->y;
  d.shown = (s->flags & 0x02) != 0;
  return d;
}

// The rows an item list shows, page row k at y 31 k (shifted by `y0` while the rows slide):
// each item's name, and unless it is an extra item its count (message 202, right-aligned at
// x 282, behind message 302); the exit row (message 7015) after the last item.
std::vector<std::tuple<u32, s32, s32>> rows_of(int stored, int first, int rows, s32 y0) {
  std::vector<std::tuple<u32, s32, s32>> out;
  for (int k = 0; k < rows; ++k) {
    const int position = first + k;
    const s32 y = y0 + 31 * k;
    if (position == stored) out.emplace_back(7015u, 0, y);
    if (position < 0 || position >= stored) continue;
    const int id = position + 1;
    out.emplace_back(StorageList::name_of(id), 0, y);
    if (id == 2) continue;
    msgctrlSetValue(52, u32(10 + position));
    const s32 count = s32(KXmsgGetRect(202) >> 16), label = s32(KXmsgGetRect(302) >> 16);
    out.emplace_back(302u, 282 - label - count, y);
    out.emplace_back(202u, 282 - count, y);
  }
  return out;
}

// The list's items in the disc's chain, after its frame: the rows, the cursor, the pending
// mark, the down and up arrows, the title and the help line, each doing its part of the
// list's drawing for taking out and throwing away, with an item picked for reordering, and
// while the rows slide.
TEST(GameDataClosureChains, TheStorageListsItemsEachDrawTheirPartOfTheListThroughTheirSlots) {
  StorageList screen;
  const std::vector<uint32_t> ids = closure_chain_ids(37);
  ASSERT_EQ(ids.size(), 9u);
  enum { kRows = 1, kCursor, kPending, kDown, kUp, kTitle, kHelp };
  constexpr u16 kPadDown = 0x0004, kPadX = 0x0400;
  struct Case {
    const char* what;
    s32 mode;
    int stored, top, cursor;
    std::vector<u16> presses;
    int first, rows;  // the rows drawn
    s32 y0;
    s32 cursor_y, pending_y;
    bool pending_shown, down, up;
    u32 title, help;
  };
  const Case cases[] = {
      // Three items: all on the page with the exit row; the help line describes the item at
      // the cursor; the pending mark follows the cursor row.
      {"take out, three items",
       0,
       3,
       0,
       1,
       {},
       0,
       8,
       0,
       31 + 154,
       31 + 151,
       true,
       false,
       false,
       7021,
       StorageList::doc_of(2)},
      // Eight items fill the page: the exit row lies below it, so the down arrow shows.
      {"take out, a full page", 0, 8, 0, 0, {}, 0, 8, 0, 154, 151, true, true, false, 7021, StorageList::doc_of(1)},
      // Ten items from the second: rows above and below; X picks the item at the cursor and
      // down moves the cursor on, the pending mark staying on the picked row. The cursor
      // slides to its new row with the rows' offset (the list's tick has taken 14 of its
      // 31 pixels in two frames).
      {"throw away, an item picked",
       1,
       10,
       1,
       2,
       {kPadX, kPadDown},
       1,
       8,
       0,
       3 * 31 + 154 - 17,
       2 * 31 + 151,
       true,
       true,
       true,
       7022,
       7017},
      // Down on the page's last row scrolls by one, onto the exit row: while the rows slide
      // nine are drawn from the one above the page, the cursor stays on its row, and no
      // row lies below the page.
      {"throw away, sliding",
       1,
       8,
       0,
       7,
       {kPadDown},
       0,
       9,
       -31 + 17,
       7 * 31 + 154,
       7 * 31 + 151,
       true,
       false,
       true,
       7022,
       7016},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowWork* w = screen.open(c.mode, c.stored, c.top, c.cursor);
    ASSERT_NE(w, nullptr);
    for (const u16 p : c.presses) StorageList::press(p);
    // The frame (no handler) and the backdrop draw nothing of the list.
    EXPECT_TRUE(draw_item(w, ids[0]).prints.empty());
    EXPECT_TRUE(draw_item(w, ids[8]).prints.empty());
    EXPECT_EQ(draw_item(w, ids[kRows]).prints, rows_of(c.stored, c.first, c.rows, c.y0));
    EXPECT_EQ(draw_item(w, ids[kCursor]).y, c.cursor_y);
    const ItemDrawn pending = draw_item(w, ids[kPending]);
    EXPECT_EQ(pending.y, c.pending_y);
    EXPECT_EQ(pending.shown, c.pending_shown);
    EXPECT_EQ(draw_item(w, ids[kDown]).shown, c.down);
    EXPECT_EQ(draw_item(w, ids[kUp]).shown, c.up);
    using P = std::tuple<u32, s32, s32>;
    EXPECT_EQ(draw_item(w, ids[kTitle]).prints, std::vector<P>{P(c.title, 0, 0)});
    EXPECT_EQ(draw_item(w, ids[kHelp]).prints, std::vector<P>{P(c.help, 0, 0)});
    for (const uint32_t place : {kCursor, kPending, kDown, kUp})
      EXPECT_TRUE(draw_item(w, ids[place]).prints.empty()) << place;
    menuCloseCustom(37, 0, 0);
    for (int n = 0; n < 60 && windowSearchID(37) != nullptr; ++n) menuDaemon();
  }
}

// The bag item's action menu opened by the menu core from the disc's record of menu 90, on
// an action record as the bag hands it over (the page's colour, its actions, their count):
// its row slots' glow, highlight and label items and its layout pieces, each drawn through
// the handler its slot names, with the cursor moved by the menu's own cursor callback.
TEST(GameDataClosureChains, TheActionMenusItemsEachDrawTheirPartOfThePanelThroughTheirSlots) {
  closure_relocate();
  static uint8_t* const heap = static_cast<uint8_t*>(pc_lowmem_alloc(4u << 20));
  static MenuActionArgs* const args = static_cast<MenuActionArgs*>(pc_lowmem_alloc(sizeof(MenuActionArgs)));
  static SummaryMenuItem* const actions = static_cast<SummaryMenuItem*>(pc_lowmem_alloc(5 * sizeof(SummaryMenuItem)));
  ASSERT_NE(heap, nullptr);
  KXmemInit(0, heap, heap + (4u << 20));
  kxgfxState->frameRetraces = 1;
  memset(_inputPads, 0, sizeof _inputPads);
  const std::vector<uint32_t> ids = closure_chain_ids(90);
  ASSERT_EQ(ids.size(), 23u);
  EXPECT_EQ(ids[16], 547u);
  // The layout pieces' resting y and height and whether they shrink, as the disc's facts lay
  // them beside the pieces' ids.
  const playerdisc::ChainedIds* layout = nullptr;
  for (const playerdisc::ChainedIds& t : playerdisc::chained_ids())
    if (t.table == "menuActionLayout") layout = &t;
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->rows.size(), 8u);
  const auto tail16 = [](const std::vector<uint8_t>& t, size_t at) { return s32(int16_t(t[at] << 8 | t[at + 1])); };
  const u8 colour[3] = {200, 40, 90};
  constexpr u16 kPadDown = 0x0004;
  constexpr s32 kWhite = -1, kGrey = 0x7F7F7FFF;
  struct Case {
    const char* what;
    s32 count;
    std::vector<s32> greyed;
    std::vector<u16> presses;
    s32 offset;  // where the cursor ends
  };
  const Case cases[] = {
      {"five actions", 5, {}, {}, 0},
      // Down from the first skips the greyed second; the panel drops by two rows.
      {"three, the second greyed", 3, {1}, {kPadDown}, 2},
      // The panel drops by three rows and its two labels sit in row slots 3 and 4.
      {"two actions", 2, {}, {kPadDown}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memset(actions, 0, 5 * sizeof(SummaryMenuItem));
    for (s32 k = 0; k < c.count; ++k) actions[k].id = u32(21000 + k);
    for (const s32 k : c.greyed) actions[k].flags = 1;
    *args = MenuActionArgs{{colour[0], colour[1], colour[2]}, 0, u32(reinterpret_cast<uintptr_t>(actions)), c.count};
    menuInit(24);
    menuOpenCustom(90, 0, nullptr, 0, 0, 1, u32(reinterpret_cast<uintptr_t>(args)));
    WindowWork* w = windowSearchID(90);
    ASSERT_NE(w, nullptr);
    winSysWork.activeID = 90;
    for (int n = 0; n < 60 && w->phase != 2; ++n) menuDaemon();
    ASSERT_EQ(w->phase, 2);
    for (const u16 p : c.presses) StorageList::press(p);
    EXPECT_EQ(w->cursor.offset, c.offset);
    const s32 missing = 5 - c.count, cursor_slot = c.offset + missing;
    // The glow phase has run on with the frames.
    EXPECT_GT(lbl_8047A2C0, 0.0f);
    for (s32 r = 0; r < 5; ++r) {
      SCOPED_TRACE(r);
      const u8 glow = r == cursor_slot ? u8(s32((1.0f - lbl_8047A2C0) * 255.0f)) : 0;
      draw_item(w, ids[size_t(r)]);
      EXPECT_EQ(windowSearchItemID(w, s16(ids[size_t(r)]))->color[3], glow);
      draw_item(w, ids[size_t(5 + r)]);
      EXPECT_EQ(windowSearchItemID(w, s16(ids[size_t(5 + r)]))->color[3], r == cursor_slot ? 255 : 0);
      const s32 k = r - missing;
      std::vector<std::pair<u32, s32>> want;
      if (k >= 0) want.push_back({u32(21000 + k), actions[k].flags & 1 ? kGrey : kWhite});
      std::vector<std::pair<u32, s32>> got;
      closure_memo_entry::g_drawn.clear();
      closure_memo_entry::g_recording = true;
      winSpriteDraw(w, windowSearchItemID(w, s16(ids[size_t(10 + r)])));
      closure_memo_entry::g_recording = false;
      for (const closure_memo_entry::Drawn& d : closure_memo_entry::g_drawn)
        got.push_back({u32(std::stoul(d.what.substr(6))), d.colour});
      EXPECT_EQ(got, want);
    }
    for (size_t k = 0; k < 8; ++k) {
      SCOPED_TRACE(ids[15 + k]);
      ASSERT_EQ(layout->rows[k].first, 15 + k);
      const std::vector<uint8_t>& t = layout->rows[k].second;
      const bool shrinks = t[7] != 0;
      WinSprite* s = windowSearchItemID(w, s16(ids[15 + k]));
      ASSERT_NE(s, nullptr);
      draw_item(w, ids[15 + k]);
      // Every piece takes the page's colour but item 547, which keeps its own.
      const std::vector<u8> got = {s->color[0], s->color[1], s->color[2]}, page = {colour[0], colour[1], colour[2]};
      if (ids[15 + k] == 547) EXPECT_NE(got, page);
      else EXPECT_EQ(got, page);
      EXPECT_EQ(s->y, tail16(t, 0) + missing * 31);
      EXPECT_EQ(s->height, shrinks ? tail16(t, 2) - missing * 31 : tail16(t, 2));
    }
    menuCloseCustom(90, 0, 0);
    for (int n = 0; n < 60 && windowSearchID(90) != nullptr; ++n) menuDaemon();
  }
  winSysWork.activeID = 0;
}

// The quantity menus opened by the menu core from the disc's records, as the bag hands them
// a count: through each item's slot, the digit items show the count's digits, leftmost
// first, and the two markers of a digit show only while the cursor is on it; left and right
// move the cursor over as many digits as the disc's layout row of the menu gives (its rows
// in an order of their own), stopping at either end, and up and down count the selected
// digit's place.
TEST(GameDataClosureChains, TheQuantityMenusDigitsShowTheCountAndTheirMarkersTheSelectedDigit) {
  closure_relocate();
  static uint8_t* const heap = static_cast<uint8_t*>(pc_lowmem_alloc(4u << 20));
  static MenuVexlornQuantityArgs* const args =
      static_cast<MenuVexlornQuantityArgs*>(pc_lowmem_alloc(sizeof(MenuVexlornQuantityArgs)));
  ASSERT_NE(heap, nullptr);
  KXmemInit(0, heap, heap + (4u << 20));
  kxgfxState->frameRetraces = 1;
  memset(_inputPads, 0, sizeof _inputPads);
  constexpr u16 kPadLeft = 0x0001, kPadRight = 0x0002, kPadDown = 0x0004, kPadUp = 0x0008;
  struct Case {
    const char* what;
    s32 menu, count, maximum;
    std::vector<u16> presses;
    s32 selected;  // the digit the cursor ends on
    std::vector<u32> digits;  // what the digit items show, leftmost first
  };
  const Case cases[] = {
      {"three digits as opened", 92, 305, 999, {}, 0, {3, 0, 5}},
      {"right moves to the middle digit", 92, 305, 999, {kPadRight}, 1, {3, 0, 5}},
      {"right stops at the last digit", 92, 305, 999, {kPadRight, kPadRight, kPadRight}, 2, {3, 0, 5}},
      {"left comes back", 92, 305, 999, {kPadRight, kPadRight, kPadLeft}, 1, {3, 0, 5}},
      {"two digits, the last counted up", 91, 42, 99, {kPadRight, kPadUp}, 1, {4, 3}},
      {"two digits: right stops at the ones", 91, 42, 99, {kPadRight, kPadRight, kPadRight}, 1, {4, 2}},
      {"three digits, the hundreds counted up", 92, 305, 999, {kPadUp}, 0, {4, 0, 5}},
      {"left stops at the hundreds", 92, 305, 999, {kPadRight, kPadLeft, kPadLeft, kPadLeft}, 0, {3, 0, 5}},
      {"93, the disc's first row: right stops at the ones", 93, 17, 99, {kPadRight, kPadRight, kPadRight}, 1, {1, 7}},
      {"93: the tens counted down", 93, 17, 99, {kPadDown}, 0, {0, 7}},
      {"94: right reaches the ones", 94, 120, 150, {kPadRight, kPadRight, kPadRight}, 2, {1, 2, 0}},
      {"94: down on the ones from the minimum wraps", 94, 1, 150, {kPadRight, kPadRight, kPadDown}, 2, {1, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint32_t> ids = closure_chain_ids(uint32_t(c.menu));
    const size_t n = c.digits.size();
    ASSERT_EQ(ids.size(), 1 + 3 * n + 3);
    *args = MenuVexlornQuantityArgs{{10, 20, 30}, 0, c.menu, c.maximum, 1, 0};
    lbl_8047A2FC = c.count;
    menuInit(24);
    menuOpenCustom(c.menu, 0, nullptr, 0, 0, 1, u32(reinterpret_cast<uintptr_t>(args)));
    WindowWork* w = windowSearchID(c.menu);
    ASSERT_NE(w, nullptr);
    winSysWork.activeID = c.menu;
    for (int k = 0; k < 60 && w->phase != 2; ++k) menuDaemon();
    ASSERT_EQ(w->phase, 2);
    for (const u16 p : c.presses) StorageList::press(p);
    EXPECT_EQ(w->cursor.offset, c.selected);
    for (size_t j = 0; j < n; ++j) {
      SCOPED_TRACE(j);
      // Digit j's item and its two markers, the places the disc's digit entry names.
      _msgctrlStoreValue(52, 77);
      draw_item(w, ids[1 + j]);
      EXPECT_EQ(msgctrlGetValue(52), c.digits[j]);
      for (const size_t m : {1 + n + 2 * j, 2 + n + 2 * j}) {
        WinSprite* s = windowSearchItemID(w, s16(ids[m]));
        ASSERT_NE(s, nullptr);
        s->color[3] = 100;
        draw_item(w, ids[m]);
        EXPECT_EQ(s->color[3], s32(j) == c.selected ? 255 : 0) << m;
      }
    }
    menuCloseCustom(c.menu, 0, 0);
    for (int k = 0; k < 60 && windowSearchID(c.menu) != nullptr; ++k) menuDaemon();
  }
  winSysWork.activeID = 0;
}

}  // namespace
}  // namespace closure_chains
