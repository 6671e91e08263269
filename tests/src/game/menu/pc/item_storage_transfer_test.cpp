// The item storage's list keys, the top menu's slide-in and the transfers out of the box:
// a withdrawal moves into the bag exactly what leaves the box, a throw-away takes only
// what was confirmed, and nothing moves on a refusal.
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "../../records/records_fixture.h"
#include "../screen_fixture.h"
#include "menu/menu.h"
#include "menu/pc_menu.h"
#include "menu/pc_terminal.h"
#include "menu/window.h"
#include "pc_fakes.h"
#include "records/item_pocket.h"
#include "records/pcbox.h"
#include "records/savedata.h"

using namespace screentest;

// The __real_ prefix follows the linker's --wrap convention: plain calls to itemStorageTransfer
// reach a wrapper, and this name reaches the routine itself.
extern "C" void __real_itemStorageTransfer(s32 mode);

namespace {

// Key bits as the list routine reads them from winSysWork.keyInfo. They are written there directly
// and are not meant for press(), which takes pad bits.
constexpr uint16_t kKeyX = 0x0040, kKeyY = 0x0080;
constexpr uint16_t kPadX = 0x0400;
// This item gets kind 5 in SetUp, which the transfers treat apart: it is withdrawn without the
// number window and refused for throwing away.
constexpr uint16_t kExtra = 26;

// Holds the item records and the counting helpers for the storage tests. The list's place, pick
// and scroll are globals that outlive a test, so SetUp puts them back to a known start.
class ItemStorage : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    pc_fakes() = PcFakes{};
    std::vector<rectest::ItemSpec> items(31);
    // The text id is 700 plus the item id, so an expected storageDocId names the item under the
    // cursor: 704 is item 4. The ids from 7016 up in the cases belong to no item record.
    for (int id = 1; id <= 30; ++id) items[id].doc = 700 + uint32_t(id);
    items[kExtra].kind = 5;
    items[0].name = 0;
    rectest::publish_items(items);
    storageTop = storageCursor = 0;
    storagePicked = -1;
    storageScroll = 0.0f;
    storageScrollShift = 0;
    storageDocId = 0;
  }
  void TearDown() override {
    // The list test writes these key words by hand, so they are cleared here to keep a key from
    // looking pressed in a later test.
    winSysWork.keyInfo.pressedKeys = winSysWork.keyInfo.repeatKeys = 0;
    rectest::clear_items();
    Screen::TearDown();
  }
  // Items 1..n into the box, one stack each with 10 + id.
  static void fill_box(int n) {
    // Despite its name the call puts the stack into the box, and 0 is its success answer.
    for (int id = 1; id <= n; ++id) ASSERT_EQ(pcboxDelItem(nullptr, uint16_t(id), uint16_t(10 + id)), 0);
  }
  // Lists the ids in slot order and leaves out the slots that fn_801429E8 rejects. The order
  // matters: it is how a swap of two items shows up.
  static std::vector<uint16_t> box_items() {
    std::vector<uint16_t> out;
    for (u32 i = 0; i < PCBOX_ITEM_SLOTS; ++i) {
      const ItemBiosData* s = pcboxGetItem(nullptr, i);
      if (s != nullptr && fn_801429E8(s)) out.push_back(s->itemDataId);
    }
    return out;
  }
  // Sums over all slots, so an item spread over several stacks would still be counted in full.
  static int box(uint16_t item) {
    int n = 0;
    for (u32 i = 0; i < PCBOX_ITEM_SLOTS; ++i) {
      const ItemBiosData* s = pcboxGetItem(nullptr, i);
      n += s->itemDataId == item ? s->num : 0;
    }
    return n;
  }
  // Walks the item arrays of kinds 1 to 6. The length of each array comes back through count, and
  // a null array adds nothing to the sum.
  static int bag(uint16_t item) {
    int n = 0;
    for (u8 kind = 1; kind <= 6; ++kind) {
      u16 count = 0, max = 0;
      u8 sort = 0, force = 0;
      ItemBiosData* s = heroItemGetItemKindToItemAryPtr(nullptr, kind, &count, &max, &sort, &force);
      for (u16 i = 0; s != nullptr && i < count; ++i) n += s[i].itemDataId == item ? s[i].num : 0;
    }
    return n;
  }
};

// Feeds one frame of keys to the list routine for each case. The chosen entry is top + cursor, and
// the exit row is the entry whose index equals the number of items: with 10 items, top 3 and
// cursor 7 make 10, the exit row, whose text is 7016.
TEST_F(ItemStorage, ListKeysMovePageAndReorder) {
  struct Case {
    const char* what;
    int items;
    int top, cursor, picked;
    float scroll;
    uint16_t pressed, repeat;
    int wantTop, wantCursor, wantPicked;
    float wantScroll;
    int wantShift;
    std::vector<uint32_t> sounds;
    std::vector<uint16_t> order;  // the box's items after (empty: 1..items unchanged)
    int doc;
  };
  // One row down leaves the scroll at -31, one row up at 31, and a page leaves it at 0; the shift
  // is 1 only when the top moved by a single row. Paging moves by 8: from top 0, cursor 3, right
  // gives top 8 and pulls the cursor back to 2, since entry 10 is the exit row. A drop trades two
  // entries: picked 1 and cursor 4 exchange items 2 and 5. While the rows still move, the text id
  // stays 0 because the routine leaves it alone.
  const Case cases[] = {
      {"down moves the cursor", 10, 0, 2, -1, 0, 0, MENU_KEY_DOWN, 0, 3, -1, -31.0f, 0, {965}, {}, 704},
      {"down on row 7 scrolls", 10, 0, 7, -1, 0, 0, MENU_KEY_DOWN, 1, 7, -1, -31.0f, 1, {965}, {}, 709},
      {"down on the exit row does nothing", 10, 3, 7, -1, 0, 0, MENU_KEY_DOWN, 3, 7, -1, 0.0f, 0, {}, {}, 7016},
      {"up at the page's top scrolls", 10, 2, 0, -1, 0, 0, MENU_KEY_UP, 1, 0, -1, 31.0f, 1, {965}, {}, 702},
      {"up at the very top does nothing", 10, 0, 0, -1, 0, 0, MENU_KEY_UP, 0, 0, -1, 0.0f, 0, {}, {}, 701},
      {"a held down that cannot move lets up move",
       10,
       3,
       7,
       -1,
       0,
       0,
       MENU_KEY_DOWN | MENU_KEY_UP,
       3,
       6,
       -1,
       31.0f,
       0,
       {965},
       {},
       710},
      {"right pages and stops on the exit row", 10, 0, 3, -1, 0, 0, MENU_KEY_RIGHT, 8, 2, -1, 0.0f, 0, {965}, {}, 7016},
      {"right past the exit row does nothing", 10, 3, 0, -1, 0, 0, MENU_KEY_RIGHT, 3, 0, -1, 0.0f, 0, {}, {}, 704},
      {"left pages back", 10, 8, 1, -1, 0, 0, MENU_KEY_LEFT, 0, 1, -1, 0.0f, 0, {965}, {}, 702},
      {"left before the first page does nothing", 10, 7, 0, -1, 0, 0, MENU_KEY_LEFT, 7, 0, -1, 0.0f, 0, {}, {}, 708},
      {"nothing while the rows move", 10, 0, 2, -1, 7.0f, kKeyX, MENU_KEY_DOWN, 0, 2, -1, 7.0f, 0, {}, {}, 0},
      {"X picks an item", 10, 0, 2, -1, 0, kKeyX, 0, 0, 2, 2, 0.0f, 0, {966}, {}, 7017},
      {"Y on the exit row picks nothing", 3, 0, 3, -1, 0, kKeyY, 0, 0, 3, -1, 0.0f, 0, {}, {}, 7016},
      {"an empty box: X picks nothing", 0, 0, 0, -1, 0, kKeyX, 0, 0, 0, -1, 0.0f, 0, {}, {}, 7016},
      {"A drops onto another item: swapped",
       5,
       0,
       4,
       1,
       0,
       MENU_KEY_DECIDE,
       0,
       0,
       4,
       -1,
       0.0f,
       0,
       {966},
       {1, 5, 3, 4, 2},
       702},
      {"dropping on the exit row cancels", 5, 0, 5, 1, 0, kKeyY, 0, 0, 5, -1, 0.0f, 0, {967}, {}, 7016},
      {"dropping on itself swaps nothing", 5, 0, 3, 3, 0, kKeyX, 0, 0, 3, -1, 0.0f, 0, {966}, {}, 704},
      {"B lets go", 5, 0, 3, 1, 0, MENU_KEY_CANCEL, 0, 0, 3, -1, 0.0f, 0, {967}, {}, 704},
      {"a kept place past the exit row acts as the exit row",
       2,
       0,
       6,
       -1,
       0,
       kKeyX,
       MENU_KEY_DOWN,
       0,
       6,
       -1,
       0.0f,
       0,
       {},
       {},
       7016},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the box of the previous case, whose items would otherwise change the position of the
    // exit row.
    savedataInit(nullptr);
    fill_box(c.items);
    pc_fakes().sounds.clear();
    storageTop = c.top;
    storageCursor = c.cursor;
    storagePicked = c.picked;
    storageScroll = c.scroll;
    storageScrollShift = 0;
    storageDocId = 0;
    winSysWork.keyInfo.pressedKeys = c.pressed;
    winSysWork.keyInfo.repeatKeys = c.repeat;
    WindowWork w{};
    // The routine is called directly on a blank window, so no menu loop can add a second frame of
    // input.
    itemStorageListKey(&w);
    EXPECT_EQ(storageTop, c.wantTop);
    EXPECT_EQ(storageCursor, c.wantCursor);
    EXPECT_EQ(storagePicked, c.wantPicked);
    EXPECT_EQ(storageScroll, c.wantScroll);
    EXPECT_EQ(storageScrollShift, c.wantShift);
    EXPECT_EQ(pc_fakes().sounds, c.sounds);
    std::vector<uint16_t> order = c.order;
    // An empty order in a case stands for an unchanged box and is expanded to 1..items here.
    if (order.empty()) {
      for (int id = 1; id <= c.items; ++id) order.push_back(uint16_t(id));
    }
    EXPECT_EQ(box_items(), order);
    EXPECT_EQ(storageDocId, c.doc);
  }
}

// Each row of storageSlide holds x, y and opacity for one item, with item 877 in row 0. A call in
// phase 0 sets the start values, and each call in phase 2 moves them by one frame.
TEST_F(ItemStorage, TheTopMenusItemsSlideInAndTheSelectableOnesTakeTheirColour) {
  WindowWork w{};
  w.phase = 0;
  fn_80039128(&w);
  EXPECT_EQ(w.phaseFrame, 1);
  EXPECT_EQ(storageSlide[0][0], -158.0f);
  EXPECT_EQ(storageSlide[7][1], 351.0f);
  EXPECT_EQ(storageSlide[3][2], 0.0f);
  w.phase = 2;
  // Item 877 travels 200 pixels, 880 travels 260 at the same speed: the lower ones arrive
  // later (16 and 20 frames); all are opaque on the 31st frame.
  int arrived877 = 0, arrived880 = 0, opaque = 0;
  // Notes the first frame on which each value reaches its end. A speed of 13 pixels a frame fits
  // both arrivals: 200 / 13 is 15.4, so 16 frames, and 260 / 13 is exactly 20. The comparisons are
  // exact, so the slide has to stop on its end value and not step past it.
  for (int frame = 1; frame <= 40; ++frame) {
    fn_80039128(&w);
    if (arrived877 == 0 && storageSlide[0][0] == 42.0f) arrived877 = frame;
    if (arrived880 == 0 && storageSlide[3][0] == 72.0f) arrived880 = frame;
    if (opaque == 0 && storageSlide[7][2] == 255.0f) opaque = frame;
  }
  EXPECT_EQ(arrived877, 16);
  EXPECT_EQ(arrived880, 20);
  EXPECT_EQ(opaque, 31);
  EXPECT_EQ(storageSlide[0][1], 179.0f) << "y stays";

  WinSprite plain{}, selectable{}, other{};
  plain.itemId = 878;
  selectable.itemId = 884;
  other.itemId = 999;
  other.x = 5;
  // A marker colour that shows whether the callback touched it; the x of 5 given to the unknown
  // item 999 does the same for its position.
  plain.color[0] = 1;
  itemStorageMenuCB(&w, &plain);
  itemStorageMenuCB(&w, &selectable);
  itemStorageMenuCB(&w, &other);
  EXPECT_EQ(plain.x, 52);
  EXPECT_EQ(plain.y, 234);
  EXPECT_EQ(plain.color[3], 255);
  EXPECT_EQ(plain.color[0], 1) << "a plain item keeps its colour";
  EXPECT_EQ(selectable.x, 68);
  EXPECT_EQ(selectable.color[0], 70) << "menu 36 is not open: no row is current";
  EXPECT_EQ(selectable.color[1], 143);
  EXPECT_EQ(selectable.color[2], 180);
  EXPECT_EQ(other.x, 5);
}

// The transfers driven through the list, the number window and the question.
TEST_F(ItemStorage, TransfersMoveOnlyWhatTheBagTookOrThePlayerConfirmed) {
  // The three menus carry the storage's own routines where it has them, so a press takes the same
  // path as in play. Menu 39 is the question: its first row confirms, and Down leads to the row
  // that refuses.
  menu(37, 1, 4, 4, rows(3700, 1), reinterpret_cast<const void*>(&itemStorageListKey),
       reinterpret_cast<const void*>(&itemStorageListButtonCB), reinterpret_cast<const void*>(&itemStorageListSeq));
  menu(38, 1, 4, 4, rows(3710, 1), reinterpret_cast<const void*>(&itemStorageQuantityCursorCB),
       reinterpret_cast<const void*>(&menuButtonNormal), reinterpret_cast<const void*>(&itemStorageQuantityTick));
  menu(39, 1, 1, 1, rows(3720, 2));
  install();
  struct Step {
    int menu;
    uint16_t pad;
  };
  struct Case {
    const char* what;
    int mode;
    uint16_t item;
    bool bagFull;
    // The steps are played in order, each only after its menu is ready. The number window starts
    // at one, so two presses of Up ask for three: the box goes from 15 to 12 and the bag from 0 to
    // 3.
    std::vector<Step> steps;
    int bagAfter, boxAfter;
    uint32_t message;
  };
  constexpr uint16_t A = kPadA, B = kPadB, Up = kPadUp, Down = kPadDown;
  // Box: item 3 x 13 at position 0, item 5 x 15 at position 1, item 26 (extra) x 1 at 2.
  const Case cases[] = {
      {"withdraw three", 0, 5, false, {{37, A}, {38, Up}, {38, Up}, {38, A}, {37, B}}, 3, 12, 7024},
      {"withdraw with a full bag", 0, 5, true, {{37, A}, {38, A}, {37, B}}, 99, 15, 7023},
      {"withdraw an extra item: one, no number", 0, kExtra, false, {{37, A}, {37, B}}, 1, 0, 7024},
      {"number cancelled", 0, 5, false, {{37, A}, {38, Up}, {38, B}, {37, B}}, 0, 15, 0},
      {"throw away two", 1, 5, false, {{37, A}, {38, Up}, {38, A}, {39, A}, {37, B}}, 0, 13, 7025},
      {"throw away answered no", 1, 5, false, {{37, A}, {38, A}, {39, Down}, {39, A}, {37, B}}, 0, 15, 0},
      {"an extra item cannot be thrown away", 1, kExtra, false, {{37, A}, {37, B}}, 0, 1, 7026},
      {"decide on the exit row leaves", 0, 0, false, {{37, A}}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    savedataInit(nullptr);
    // The fakes keep a log of messages, so it is cleared to let the counts at the end cover this
    // case alone.
    menu_fakes().clear();
    ASSERT_EQ(pcboxDelItem(nullptr, 3, 13), 0);
    ASSERT_EQ(pcboxDelItem(nullptr, 5, 15), 0);
    ASSERT_EQ(pcboxDelItem(nullptr, kExtra, 1), 0);
    if (c.bagFull) {
      // Twenty stacks of 99 fill the pocket. Item 5 is among them, which is why the case with a
      // full bag expects 99 in the bag and not 0.
      for (uint16_t id = 1; id <= 20; ++id) ASSERT_EQ(heroItemAddItemDataId(nullptr, id, 99, -1), 0);
      ASSERT_LE(heroItemCheckAddItemDataId(nullptr, 5), 0);
    }
    const int bagBefore = bag(c.item), boxBefore = box(c.item);
    storageTop = 0;
    // Turns the item into its place in the box. Item 0 stands for none and lands on position 3,
    // the exit row behind the three stacks.
    storageCursor = c.item == 3 ? 0 : c.item == 5 ? 1 : c.item == kExtra ? 2 : 3;
    const int mode = c.mode;
    start([mode] { __real_itemStorageTransfer(mode); });
    for (const Step& s : c.steps) {
      // A press sent before its menu is ready would not be taken by that menu, and the steps after
      // it would no longer fit.
      ASSERT_TRUE(wait_ready(s.menu));
      press(s.pad);
    }
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(storageMode, c.mode);
    EXPECT_EQ(windowSearchID(37), nullptr);
    if (c.item != 0) {
      EXPECT_EQ(bag(c.item), c.bagAfter);
      EXPECT_EQ(box(c.item), c.boxAfter);
      // Only a throw-away may lower the sum of bag and box. In a withdrawal this stays 0, so an
      // item that left the box without reaching the bag fails the check below.
      const int thrown = c.mode == 1 ? boxBefore - box(c.item) : 0;
      EXPECT_EQ(bag(c.item) + box(c.item) + thrown, bagBefore + boxBefore) << "nothing vanishes or multiplies";
    }
    // Goes through all four messages, so a wrong message shown beside the right one fails too.
    for (uint32_t m : {7023u, 7024u, 7025u, 7026u}) {
      EXPECT_EQ(menu_fakes().count("message 2 " + std::to_string(m)), m == c.message ? 1 : 0) << m;
    }
    // The other items stay where they were.
    if (c.item != 3) EXPECT_EQ(box(3), 13);
  }
}

}  // namespace
