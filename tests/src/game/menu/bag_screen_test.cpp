/*
 * Drives the bag window, menu 89, and the windows opened from it one frame at a time, then checks
 * cursors, item lists, messages and counts. Tests of a whole visit hand a blocking call to
 * start(), wait for a window to be ready before pressing anything, and read the results only after
 * wait_finished(). Others open the window directly, or call one callback on a WindowWork they
 * built themselves. The windows keep their state in globals, so a test sets those it depends on
 * before it opens or calls anything.
 */
#include "bag_fixture.h"

using namespace bagtest;

namespace {

// Follows one swap from start to end. The pocket holds 1, 2, 3; X picks up row 0, Down moves to
// row 1, and A exchanges the two, which gives 2, 1, 3. The bag has to stay open after that A, and
// only B ends the call.
TEST_F(BagScreen, XDownASwapsTwoSlotsAndBLeavesWithNothing) {
  for (uint16_t id : {1, 2, 3}) ASSERT_EQ(heroItemAddItemDataId(hero, id, 5, -1), 0);
  // Starts at a value the call is not expected to give, so the 0 checked at the end must have been
  // written by the call itself.
  uint16_t chosen = 99;
  start([&] { chosen = fn_80018F54(0, 0, 0); });
  // Opened with the saved cursor of slot 2 at offset 0: the bag shows pocket 5. Move to 4.
  ASSERT_TRUE(wait_ready(89));
  EXPECT_EQ(windowSearchID(89)->cursor.offset, kPartnerPage);
  key(kPadRight);
  ASSERT_EQ(windowSearchID(89)->cursor.offset, kNormalPage);
  // lbl_8047A2E8 holds the row that was picked up, 0 here, and goes back to -1 when the item is
  // put down. The description changes to 11051 while an item is held.
  key(kPadX);
  EXPECT_EQ(lbl_8047A2E8, 0);
  EXPECT_EQ(lbl_8047A2DC, 11051);
  key(kPadDown);
  key(kPadA);  // puts the item down; A does not decide the bag while reordering
  EXPECT_EQ(lbl_8047A2E8, -1);
  EXPECT_EQ(page_items(kNormalPage), (std::vector<uint16_t>{2, 1, 3}));
  // Item 1 now stands in row 1, where the cursor is, so its own text 701 replaces the reordering
  // text.
  EXPECT_EQ(lbl_8047A2DC, 701) << "the description follows the item under the cursor";
  ASSERT_NE(windowSearchID(89), nullptr);
  EXPECT_FALSE(finished());
  key(kPadB);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(windowSearchID(89), nullptr);
}

// The cursor's offset is the pocket number. Going right, 2 leads to 1, 1 to 5 and 5 to 4, and left
// goes the other way. A bag opened on pocket 0 leaves it for 5 or 1, and stepping between 1 and 5
// skips it.
TEST_F(BagScreen, LeftAndRightWalkThePocketsButNeverReachPocket0) {
  struct Case {
    int from;
    uint16_t pad;
    int to;
    float slide;
  };
  const Case cases[] = {
      {1, kPadRight, 5, 338.0f}, {5, kPadLeft, 1, -338.0f}, {4, kPadLeft, 5, -338.0f},
      {2, kPadRight, 1, 338.0f}, {0, kPadRight, 5, 338.0f}, {0, kPadLeft, 1, -338.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " pad " << c.pad);
    lbl_8047A2E0 = 0;
    // The pocket to open on is passed in as the window's starting cursor, which lets a case begin
    // on pocket 0 although no key leads there.
    u32 cursor = u32(c.from);
    menuOpenCustom(89, 0, &cursor, 0, 0, 0);
    ASSERT_TRUE(wait_ready(89));
    step(c.pad);
    EXPECT_EQ(windowSearchID(89)->cursor.offset, c.to);
    // The slide starts at 338 for right or -338 for left and moves 22 towards zero in the frame of
    // the key press, so 316 or -316 is what can be seen here.
    EXPECT_EQ(lbl_8047A2D4, c.slide > 0 ? c.slide - 22.0f : c.slide + 22.0f) << "eased once in its own frame";
    step(0);
    ASSERT_TRUE(settle());
    menuCloseCustom(89, 0, 0);
    // Closing takes some frames. The loop lets the window disappear, so that the next case opens a
    // new one with its own starting pocket.
    for (int i = 0; i < 20 && windowSearchID(89) != nullptr; ++i) step(0);
  }
}

// Ten items fill rows 0 to 9 and the close row follows as row 10. The selected row is the scroll
// position plus the row on screen, so the list ends with top 3 and row 7, which add up to 10.
TEST_F(BagScreen, TheCursorStopsOnTheCloseRowAndHeldDownRepeats) {
  for (uint16_t id = 1; id <= 10; ++id) ASSERT_EQ(heroItemAddItemDataId(hero, id, 1, -1), 0);
  lbl_8047A2E0 = 0;
  bagPageSetCursor(kNormalPage, 0, 0);
  u32 cursor = kNormalPage;
  menuOpenCustom(89, 0, &cursor, 0, 0, 0);
  ASSERT_TRUE(wait_ready(89));
  // Held down: one row on the press, then one per frame once the key repeats, waiting only
  // for the scroll to ease out.
  s8 top = 0, row = 0;
  // The 400 frames are only an upper bound. The loop ends once the close row is selected and the
  // scroll value lbl_8047A2D0 is back at zero, because the checks below need a list at rest.
  for (int i = 0; i < 400; ++i) {
    step(kPadDown);
    bagPageGetCursor(kNormalPage, &top, &row);
    if (top + row == 10 && lbl_8047A2D0 == 0.0f) break;
  }
  EXPECT_EQ(top + row, 10) << "the close row after ten items";
  EXPECT_EQ(row, 7);
  EXPECT_EQ(top, 3);
  EXPECT_EQ(lbl_8047A2DC, 11000) << "the mode's fallback on the close row";
  // Thirty more frames with Down held show that the key repeat can't push the selection past the
  // close row.
  for (int i = 0; i < 30; ++i) step(kPadDown);
  bagPageGetCursor(kNormalPage, &top, &row);
  EXPECT_EQ(top + row, 10) << "never past the close row";
  step(0);
  ASSERT_TRUE(settle());
  // Reordering onto the close row moves nothing.
  step(kPadX);
  step(0);
  EXPECT_EQ(lbl_8047A2E8, -1) << "nothing to pick up on the close row";
  menuCloseCustom(89, 0, 0);
  for (int i = 0; i < 20 && windowSearchID(89) != nullptr; ++i) step(0);
}

// Each case starts with five of one item and asks to store two. With room, the bag keeps 3 and the
// box gets 2. When the box refuses or the item may not be stored, the bag still has 5 and the box
// 0, so the sum is 5 in every case.
TEST_F(BagScreen, StoringInThePcMovesOnlyWhatTheBoxTakes) {
  struct Case {
    const char* what;
    uint16_t item;
    int page;
    bool fullBox;
    int quantityMenu;  // 0 none
    int bagAfter, boxAfter;
    uint32_t message;
  };
  const Case cases[] = {
      {"room", 3, kNormalPage, false, 91, 3, 2, 16998},
      {"berries use the three-digit menu", 21, kBerryPage, false, 92, 3, 2, 16998},
      {"a full box takes no new item", 3, kNormalPage, true, 91, 5, 0, 11081},
      {"an item that may not be stored", kUnstorable, kNormalPage, false, 0, 5, 0, 17004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new save for each case keeps the items and the filled box of the case before out of the
    // counts.
    savedataInit(nullptr);
    menu_fakes().clear();
    ASSERT_EQ(heroItemAddItemDataId(hero, c.item, 5, -1), 0);
    if (c.fullBox) {
      // Every slot gets one of item 9, so item 3 finds neither a free slot nor a stack of its own
      // to join.
      for (u32 i = 0; i < PCBOX_ITEM_SLOTS; ++i) *pcboxGetItem(nullptr, i) = ItemBiosData{9, 1};
    }
    open_on(c.page, 0, 4);
    ASSERT_TRUE(wait_ready(89));
    press(kPadA);
    // An item that may not be stored is refused before any quantity is asked for, so that case has
    // no menu to wait for.
    if (c.quantityMenu != 0) {
      ASSERT_TRUE(wait_ready(c.quantityMenu));
      key(kPadUp);  // 1 -> 2 on the ones digit
      EXPECT_EQ(lbl_8047A2FC, 2);
      press(kPadA);
    }
    ASSERT_TRUE(wait_ready(89, 200)) << "the bag reopens after storing";
    EXPECT_TRUE(shown(c.message));
    key(kPadB);
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(bag(c.item), c.bagAfter);
    EXPECT_EQ(box(c.item), c.boxAfter);
    EXPECT_EQ(bag(c.item) + box(c.item), 5) << "nothing vanished or multiplied";
  }
}

// Calls the quantity menu's callback directly with one repeated key. A step past a limit wraps but
// keeps the lower digits: with a maximum of 150, up on the hundreds turns 145 into 45, since 245
// is too many, and down turns 45 into 145. On the ones, 20 goes up to the minimum 1, and 1 goes
// down to 20. With both limits at 7, the count stays 7.
TEST_F(BagScreen, TheQuantityDigitsWrapWithinTheirLimits) {
  struct Case {
    int menuId, maximum, minimum, count, digit;
    uint16_t keys;
    int expected;
  };
  const Case cases[] = {
      {92, 150, 1, 45, 0, MENU_KEY_UP, 145},   {92, 150, 1, 145, 0, MENU_KEY_UP, 45},
      {92, 150, 1, 45, 0, MENU_KEY_DOWN, 145}, {91, 20, 1, 20, 1, MENU_KEY_UP, 1},
      {91, 20, 1, 1, 1, MENU_KEY_DOWN, 20},    {91, 20, 1, 5, 0, MENU_KEY_UP, 15},
      {91, 20, 1, 15, 0, MENU_KEY_UP, 5},      {91, 7, 7, 7, 1, MENU_KEY_UP, 7},
  };
  static MenuVexlornQuantityArgs args;
  static WindowWork w;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " of " << c.minimum << "-" << c.maximum << " digit " << c.digit);
    args = MenuVexlornQuantityArgs{{1, 2, 3}, 0, c.menuId, c.maximum, c.minimum, 0};
    w = WindowWork{};
    w.params[0] = menutest::fn_addr(&args);
    // Digit 0 is the leftmost one, so it means hundreds in menu 92 but tens in menu 91, where
    // digit 1 is the ones.
    w.cursor.offset = s8(c.digit);
    lbl_8047A2FC = c.count;
    winSysWork.keyInfo.repeatKeys = c.keys;
    fn_80014574(&w);
    EXPECT_EQ(lbl_8047A2FC, c.expected);
  }
  // The key state is global, so it is cleared to keep the last case's key from reaching a later
  // test.
  winSysWork.keyInfo.repeatKeys = 0;
}

// Left and right move over as many digits as the menu's layout row gives, found by the
// menu's id wherever the disc's rows put it, and stop at either end; a menu with no row
// (or a row of no digits, or of more than a 32-bit count has) has no digit to move over
// or to count up.
TEST_F(BagScreen, TheCursorTakesItsDigitsFromTheLayoutRowOfItsMenu) {
  struct Case {
    const char* what;
    int menuId;
    MenuQuantityLayout row;  // replaces the fixture's row of the same index when its menu id is set
    int rowIndex, digit;
    uint16_t keys;
    int expectedDigit, expectedCount;
  };
  const Case cases[] = {
      {"92, three digits: right to the middle", 92, {}, 0, 0, MENU_KEY_RIGHT, 1, 45},
      {"92: right stops at the ones", 92, {}, 0, 2, MENU_KEY_RIGHT, 2, 45},
      {"92: left stops at the hundreds", 92, {}, 0, 0, MENU_KEY_LEFT, 0, 45},
      {"94, three digits", 94, {}, 0, 1, MENU_KEY_RIGHT, 2, 45},
      {"93, first of the rows, two digits: right stops", 93, {}, 0, 1, MENU_KEY_RIGHT, 1, 45},
      {"91, two digits: right stops", 91, {}, 0, 1, MENU_KEY_RIGHT, 1, 45},
      {"91, two digits: up on the tens", 91, {}, 0, 0, MENU_KEY_UP, 0, 55},
      {"a selected digit past the row's last is its last", 93, {}, 0, 5, MENU_KEY_UP, 1, 46},
      {"a disc's row of three digits for 91: right reaches the ones", 91, {91, 0, 3}, 2, 1, MENU_KEY_RIGHT, 2, 45},
      {"and up on its first digit counts hundreds", 91, {91, 0, 3}, 2, 0, MENU_KEY_UP, 0, 145},
      {"a menu with no row: nothing moves", 95, {}, 0, 0, MENU_KEY_RIGHT, 0, 45},
      {"nor counts", 95, {}, 0, 0, MENU_KEY_UP, 0, 45},
      {"92's row gone: nothing moves", 92, {90, 0, 3}, 1, 0, MENU_KEY_RIGHT, 0, 45},
      {"a row of no digits", 92, {92, 0, 0}, 1, 0, MENU_KEY_UP, 0, 45},
      {"a row of more digits than a count has", 92, {92, 0, 11}, 1, 0, MENU_KEY_UP, 0, 45},
  };
  static MenuVexlornQuantityArgs args;
  static WindowWork w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All four rows are restored before one is replaced, so that a case can't see the row an
    // earlier case put in. Replacing row 1 with one for menu 90 is how menu 92 loses its row.
    for (int k = 0; k < 4; ++k) menuQuantityLayouts[k] = kQuantityRows[k];
    if (c.row.menuId != 0) menuQuantityLayouts[c.rowIndex] = c.row;
    args = MenuVexlornQuantityArgs{{1, 2, 3}, 0, c.menuId, 150, 1, 0};
    w = WindowWork{};
    w.params[0] = menutest::fn_addr(&args);
    w.cursor.offset = s8(c.digit);
    lbl_8047A2FC = 45;
    winSysWork.keyInfo.repeatKeys = c.keys;
    fn_80014574(&w);
    EXPECT_EQ(w.cursor.offset, c.expectedDigit);
    EXPECT_EQ(lbl_8047A2FC, c.expectedCount);
  }
  winSysWork.keyInfo.repeatKeys = 0;
}

// The field's action menu (use, toss) over item 3: its row items 3010-3014 stand 20 apart
// and are 16 high; item 3012 is a layout item that also shrinks, 120 high; item 547, a
// layout item that cannot be chosen, ends the chain.
class ActionMenu : public BagScreen {
 protected:
  // The item and menu tables are changed before install(), and the layout before the menu opens,
  // because the first run of menu 90 fills the layout in from the item records. The test body
  // starts with menu 90 open on top of a blocking bag call.
  void SetUp() override {
    BagScreen::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    const void* layout = reinterpret_cast<const void*>(&fn_80014D1C);
    tables.items[3012].draw = menutest::fn_addr(layout);
    tables.items[3012].h = 120;
    // The 0x40 bit comes off item 3014 because the chain now goes on to item 547, which ends it.
    tables.items[3014].flags &= uint8_t(~0x40);
    tables.items[3014].next = 547;
    item(547, 0x40, 0, 0, layout);
    tables.menus[90].flags |= 1;  // sound table 1: the cursor sound is 13
    install();
    // The position and height are left at zero for the first run to fill in. The last field is 1
    // for an item that also gets shorter when rows are missing, and 0 for one that only moves.
    menuActionLayout[0] = {3012, 0, 0, 1};
    menuActionLayout[1] = {3013, 0, 0, 0};
    ASSERT_EQ(heroItemAddItemDataId(hero, 3, 1, -1), 0);
    open_on(kNormalPage, 0, 0);
    ASSERT_TRUE(wait_ready(89));
    press(kPadA);
    ASSERT_TRUE(wait_ready(90));
  }
  static WinSprite* sprite(int itemId) { return windowSearchItemID(windowSearchID(90), s16(itemId)); }
  // The first B goes back to the bag and the second ends the call begun in SetUp. Each test
  // finishes with this, so the call isn't left waiting.
  void leave() {
    press(kPadB);
    ASSERT_TRUE(wait_ready(89, 200));
    key(kPadB);
    ASSERT_TRUE(wait_finished());
  }
};

// The layout keeps the resting values from the records, and the sprite gets the shifted ones. With
// two actions, three rows of 31 are missing, so item 3012 moves from 40 down to 133 and shrinks
// from 120 to 27.
TEST_F(ActionMenu, TheLayoutIsReadFromTheItemRecordsOnTheFirstRun) {
  EXPECT_EQ(menuActionLayoutPending, 0);
  EXPECT_EQ(menuActionLayout[0].y, 40);
  EXPECT_EQ(menuActionLayout[0].height, 120);
  EXPECT_EQ(menuActionLayout[1].y, 60);
  EXPECT_EQ(menuActionLayout[1].height, 16);
  step(0);
  ASSERT_NE(sprite(3012), nullptr);
  EXPECT_EQ(sprite(3012)->y, 40 + 3 * 31) << "two actions: three rows lower than its record";
  EXPECT_EQ(sprite(3012)->height, 120 - 3 * 31) << "and three rows shorter";
  leave();
}

// Item 547 has the same draw function as item 3012 but no entry in menuActionLayout, so it is left
// white while 3012 takes the page's colour.
TEST_F(ActionMenu, TheLayoutItemsTakeThePagesColourButItem547KeepsItsOwn) {
  step(0);
  const WinSprite* row = sprite(3012);
  const WinSprite* own = sprite(547);
  ASSERT_NE(row, nullptr);
  ASSERT_NE(own, nullptr);
  const uint8_t page[3] = {160, 0, 0};  // the normal items' page colour
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(row->color[c], page[c]) << "channel " << c;
    EXPECT_EQ(own->color[c], 255) << "channel " << c;
  }
  EXPECT_EQ(windowSearchID(90)->itemCount, 5) << "item 547 is no row the cursor stops on";
  leave();
}

TEST_F(ActionMenu, OneCursorMovePlaysTheCursorSoundOnce) {
  ASSERT_EQ(windowSearchID(90)->cursor.offset, 0);
  // Opening the menu may already have recorded sounds, so the record is emptied to count only
  // those of the moves below.
  menu_fakes().clear();
  press(kPadDown);
  EXPECT_EQ(windowSearchID(90)->cursor.offset, 1);
  EXPECT_EQ(menu_fakes().count("sound 13"), 1);
  press(kPadDown);
  EXPECT_EQ(windowSearchID(90)->cursor.offset, 1) << "the last action";
  EXPECT_EQ(menu_fakes().count("sound 13"), 1) << "no move, no sound";
  leave();
}

// The pocket's first menu is replaced by four entries with different condition bits. For an item
// without a battle use, only the entries with 0x4 and 0x8 come out, in their order in the list,
// and the first of them is greyed.
TEST_F(BagScreen, TheOptionListFollowsTheItemsBattleUse) {
  static SummaryMenuItem list[4] = {{1, 11, 0x2, 0}, {2, 12, 0x4, 0}, {3, 13, 0x8, 0}, {4, 14, 0x1, 0}};
  lbl_80266918[kNormalPage].menus[0] = {menutest::fn_addr(list), 4};
  lbl_8047A2E0 = 0;
  ASSERT_EQ(heroItemAddItemDataId(hero, 3, 1, -1), 0);
  SummaryMenuItem out[5] = {};
  ASSERT_EQ(fn_80017CB8(out, 5, kNormalPage, 0), 2);
  EXPECT_EQ(out[0].id, 2u);
  EXPECT_EQ(out[0].flags, 1) << "greyed without a battle use";
  EXPECT_EQ(out[1].id, 3u);
  EXPECT_EQ(fn_80017CB8(out, 1, kNormalPage, 0), 1) << "never more than the room given";
}

// The console takes the item from the partner's list whenever the bag's add answers 0 or
// less; an add refused outright (-1, an item of a kind no pocket holds) would then lose the
// item, so here only an add that took it (0) moves it.
TEST_F(BagScreen, TakingFromThePartnersListMovesOnlyWhatTheBagAccepted) {
  struct Case {
    const char* what;
    bool bagFull;
    uint8_t kind;  // 0: the item's own
    int partnerAfter;
    uint32_t message;
  };
  const Case cases[] = {
      {"room", false, 0, 0, 17000},
      {"no room", true, 0, 1, 16995},
      {"refused by every pocket", false, 7, 1, 16995},
  };
  // The item table outlives each case, so the real kind is read before the loop changes it and is
  // put back at the end.
  const uint32_t kind = itemGetStatus(nullptr, 3, 2, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    savedataInit(nullptr);
    menu_fakes().clear();
    itemSetStatus(nullptr, 3, 2, 0, c.kind != 0 ? c.kind : kind);
    ASSERT_EQ(fn_80129650(hero, 3, 1, -1), 0);
    if (c.bagFull) {
      // Nineteen items at 99 each take nineteen slots, leaving out item 3 so that it has no stack
      // to join. The second stack of item 4 takes the twentieth.
      for (uint16_t id = 1; id <= 20; ++id) {
        if (id != 3) ASSERT_EQ(heroItemAddItemDataId(hero, id, 99, -1), 0);
      }
      ASSERT_EQ(heroItemAddItemDataId(hero, 4, 99, -1), 0);  // a second stack fills the last slot
      ASSERT_LE(heroItemCheckAddItemDataId(hero, 3), 0);
    }
    lbl_8047A2E0 = 0;
    s32 count = -5;
    start([&] { itemStorageWithdraw(kPartnerPage, 0, &count); });
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(count, 0);
    // This is 1 whether the item moved or stayed, so it shows that none was lost or doubled. The
    // sum over the partner's slots below tells where the item is.
    EXPECT_EQ(bag(3), 1) << "counted over the bag and the partner's list";
    u16 n = 0;
    ItemBiosData* partner = bagPageSlots(kPartnerPage, &n, nullptr);
    ASSERT_NE(partner, nullptr);
    int inPartner = 0;
    for (u16 i = 0; i < n; ++i) inPartner += partner[i].itemDataId == 3 ? partner[i].num : 0;
    EXPECT_EQ(inPartner, c.partnerAfter);
    EXPECT_TRUE(shown(c.message));
  }
  itemSetStatus(nullptr, 3, 2, 0, kind);
}

}  // namespace
