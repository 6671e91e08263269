/*
 * Plays whole shop visits through fn_8002D91C with scripted keys, then checks the bag, the PC box,
 * money, coupons, messages and card writes. The flow runs on its own thread and advances only as
 * the test steps frames, so the tests wait for a menu to be ready before sending its keys. The
 * argument selects the shop: 0 takes money, 1 is a coupon counter selling into the box, 3 trades
 * with a handheld over the link. The link calls are wrapped and answer from g_link while a
 * handheld is attached. The message, empty-row sale and quantity tests call their functions
 * without a full visit.
 */
#include "bag_fixture.h"
#include "kx/kx_mem.h"
#include "link/link.h"
#include "msg/msgctrl.h"

using namespace bagtest;

namespace {

// A handheld on the coupon counter's link: what it holds, what it was sent and the
// status the send ends with. Inactive, the link's own calls answer.
struct HandheldLink {
  bool active = false;
  WorldMapBuf held{};
  WorldMapBuf sent{};
  s32 status = 12;
};
HandheldLink g_link;
// The handheld answers while one of these lives.
struct HandheldAttached {
  // Both ends reset the whole link, so a test that returns early from a failed assertion still
  // leaves it inactive for the next one.
  HandheldAttached() {
    g_link = HandheldLink{};
    g_link.active = true;
  }
  ~HandheldAttached() { g_link = HandheldLink{}; }
};

// Link calls go into the same event list as the messages, which lets a test check the order of the
// two against each other.
void note(const std::string& e) { menu_fakes().events.push_back(e); }

}  // namespace

extern "C" {
// With the linker's wrap option, calls to a wrapped name arrive at __wrap_ and the replaced
// function stays reachable as __real_. C linkage keeps these names unmangled so that the linker
// can match them.
s32 __real_fn_800849B4(s32 mode, s32 size, s32 flags, void* out);
u32 __real_fn_80093574(s32 channel);
s32 __real_tbxCommStartSendVexlorn(s32 channel, const void* record, const void* creature);
u32 __real_fn_80093610(s32 channel);
s32 __real_tbxCommEnd(s32 channel);

s32 __wrap_fn_800849B4(s32 mode, s32 size, s32 flags, void* out) {
  if (!g_link.active) return __real_fn_800849B4(mode, size, flags, out);
  note("link read");
  // The whole record is copied whatever size is asked for, so the caller's buffer must hold a full
  // WorldMapBuf.
  memcpy(out, &g_link.held, sizeof g_link.held);
  return 0;
}
u32 __wrap_fn_80093574(s32 channel) {
  if (!g_link.active) return __real_fn_80093574(channel);
  note("link wait");
  return 0;
}
s32 __wrap_tbxCommStartSendVexlorn(s32 channel, const void* record, const void* creature) {
  if (!g_link.active) return __real_tbxCommStartSendVexlorn(channel, record, creature);
  note("link send");
  // The record is copied at the moment of sending, so the test can inspect it after the flow has
  // moved on. The creature is ignored.
  memcpy(&g_link.sent, record, sizeof g_link.sent);
  return 1;
}
u32 __wrap_fn_80093610(s32 channel) { return g_link.active ? u32(g_link.status) : __real_fn_80093610(channel); }
s32 __wrap_tbxCommEnd(s32 channel) {
  if (!g_link.active) return __real_tbxCommEnd(channel);
  note("link end");
  return 1;
}
}  // extern "C"

namespace {

class Shop : public BagScreen {
 protected:
  // From the money shop's first menu: buy item 4 (the list's first row) `count` times over.
  void buy_item4(int count) {
    // The flow must already be started on shop 0. An assertion that fails in here only ends this
    // helper, so callers have to check HasFatalFailure() afterwards.
    ASSERT_TRUE(wait_ready(98));
    press(kPadA);  // buy
    ASSERT_TRUE(wait_ready(96));
    key(kPadA);  // item 4
    ASSERT_TRUE(wait_ready(97));
    EXPECT_EQ(windowSearchID(97)->cursor.offset, 1) << "the ones digit first";
    // Tens digit up count / 10 times, ones digit up count % 10 - 1 times.
    key(kPadLeft);
    // The window starts at 1, so the tens presses lead to 1, 11, 21 and so on, and the ones need
    // one press less than their digit. For 12 that is 1 -> 11 -> 12; for 10 it is 1 -> 11 and then
    // one down.
    for (int i = 0; i < count / 10; ++i) key(kPadUp);
    key(kPadRight);
    for (int i = 1; i < count % 10; ++i) key(kPadUp);
    if (count % 10 == 0) key(kPadDown);
    press(kPadA);
    ASSERT_TRUE(wait_ready(17, 200)) << "the purchase question";
    press(kPadA);  // yes
    ASSERT_TRUE(wait_ready(96, 300));
    key(kPadB);
    ASSERT_TRUE(wait_ready(98, 200));
    press(kPadB);
    ASSERT_TRUE(wait_finished(300));
  }
  // From a coupon counter's menu: buy two of item 6 (5 coupons a piece), back on the list.
  void buy_two_of_item6() {
    // This stops on the item list instead of leaving, because closing a coupon counter is the part
    // its callers test. The purchase comes to 2 x 5 = 10 coupons.
    ASSERT_TRUE(wait_ready(131));
    press(kPadA);  // buy
    ASSERT_TRUE(wait_ready(96));
    key(kPadA);  // item 6 at 5 coupons
    ASSERT_TRUE(wait_ready(97));
    key(kPadUp);  // 2
    press(kPadA);
    ASSERT_TRUE(wait_ready(17, 200));
    press(kPadA);
    ASSERT_TRUE(wait_ready(96, 300));
  }
};

TEST_F(Shop, AMessageIsItsRecordsIdWithItsTalkSoundAndSetsSlotsUntilANegativeArgument) {
  g_moneyMessages[0] = 7;
  g_couponMessages[0] = 9;
  // The slots are cleared first so that values left by earlier messages cannot satisfy the checks.
  for (u32 slot : {45u, 47u, 75u}) msgctrlSetValue(slot, 0);
  u8 talk = 0;
  // After the shop and the message kind come pairs of slot and value. The id is 1000 plus the kind
  // for a money shop and 2000 plus the kind for a coupon counter.
  EXPECT_EQ(fn_8002A0B8(&talk, 0, 3, 45, 12, 47, 3, 75, 300, -1), 1003u);
  EXPECT_EQ(talk, 7);
  EXPECT_EQ(msgctrlGetValue(45), 12u);
  EXPECT_EQ(msgctrlGetValue(47), 3u);
  EXPECT_EQ(msgctrlGetValue(75), 300u);
  // Shop 1 is a coupon counter; a negative value ends the list there.
  EXPECT_EQ(fn_80029FAC(&talk, 1, 5, 47, 8, 75, -5, 45, 1, -1), 2005u);
  EXPECT_EQ(talk, 9);
  EXPECT_EQ(msgctrlGetValue(47), 8u);
  EXPECT_EQ(msgctrlGetValue(75), 300u) << "not the negative value";
  EXPECT_EQ(msgctrlGetValue(45), 12u) << "nor anything after it";
  // An out-of-range kind gives id 0, and the talk sound pointer may be null.
  EXPECT_EQ(fn_8002A0B8(nullptr, 0, 14, -1), 0u) << "a money record has kinds 0-13";
  EXPECT_EQ(fn_80029FAC(nullptr, 0, 17, -1), 2017u);
}

TEST_F(Shop, BuyingTenOfItem4AddsOneItem12) {
  struct Case {
    int count;
    int bonus;
  };
  // Nine is just under the limit, and twelve shows that the count need not be exactly ten to earn
  // the one bonus.
  for (const Case c : {Case{10, 1}, Case{9, 0}, Case{12, 1}}) {
    SCOPED_TRACE(c.count);
    // Each case starts from a fresh save, otherwise the items and money of the previous one would
    // add up.
    savedataInit(nullptr);
    menu_fakes().clear();
    heroBiosSetVexldoru(hero, 5000);
    start([] { fn_8002D91C(0); });
    buy_item4(c.count);
    if (HasFatalFailure()) return;
    EXPECT_EQ(bag(4), c.count);
    EXPECT_EQ(bag(12), c.bonus);
    EXPECT_EQ(heroBiosGetVexldoru(hero), 5000 - 100 * c.count) << "the bonus is free";
    EXPECT_EQ(shown(1007), c.bonus == 1);
    EXPECT_TRUE(shown(1002)) << "the farewell";
  }
}

TEST_F(Shop, TheCountIsBoundByTheMoney) {
  heroBiosSetVexldoru(hero, 450);
  // 450 of money at 100 a piece: at most 4.
  start([] { fn_8002D91C(0); });
  ASSERT_TRUE(wait_ready(98));
  press(kPadA);
  ASSERT_TRUE(wait_ready(96));
  key(kPadA);
  ASSERT_TRUE(wait_ready(97));
  // Six presses go past the maximum of 450 / 100 = 4, so the count wraps to 1 and ends at 3.
  for (int i = 0; i < 6; ++i) key(kPadUp);
  // The window's first parameter is the address of its arguments, which are read here while the
  // window is still open.
  const auto* args = reinterpret_cast<const ShopQuantityArgs*>(uintptr_t(windowGetParam(windowSearchID(97), 0)));
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(*reinterpret_cast<const s32*>(uintptr_t(args->quantity)), 3) << "1 -> 2 -> 3 -> 4 -> 1 -> 2 -> 3";
  EXPECT_EQ(args->maximum, 4);
  press(kPadB);
  ASSERT_TRUE(wait_ready(96, 200));
  key(kPadB);
  ASSERT_TRUE(wait_ready(98, 200));
  press(kPadB);
  ASSERT_TRUE(wait_finished(300));
  EXPECT_EQ(heroBiosGetVexldoru(hero), 450);
  EXPECT_EQ(bag(4), 0);
}

TEST_F(Shop, SellingPaysHalfThePriceForWhatLeftTheBag) {
  ASSERT_EQ(heroItemAddItemDataId(hero, 3, 5, -1), 0);
  heroBiosSetVexldoru(hero, 0);
  start([] { fn_8002D91C(0); });
  ASSERT_TRUE(wait_ready(98));
  press(kPadDown);
  press(kPadA);  // sell
  ASSERT_TRUE(wait_ready(89));
  while (windowSearchID(89)->cursor.offset != kNormalPage) key(kPadRight);
  press(kPadA);
  ASSERT_TRUE(wait_ready(93, 100)) << "price 100: the menu that shows a total, two digits";
  key(kPadUp);
  key(kPadUp);  // 3
  press(kPadA);
  ASSERT_TRUE(wait_ready(17, 200));
  press(kPadA);
  ASSERT_TRUE(wait_ready(89, 300));
  key(kPadB);
  ASSERT_TRUE(wait_ready(98, 200));
  press(kPadB);
  ASSERT_TRUE(wait_finished(300));
  EXPECT_EQ(bag(3), 2);
  // Item 3 sells at half its price of 100, so three pieces pay 3 x 50 = 150 and two of the five
  // remain.
  EXPECT_EQ(heroBiosGetVexldoru(hero), 150);
  EXPECT_TRUE(shown(1010));
}

// A sale from a bag row that holds nothing (the row emptied while the list was open) asks no
// quantity and sells nothing.
TEST_F(Shop, ASaleFromARowThatHoldsNothingAsksNoQuantity) {
  ASSERT_EQ(heroItemAddItemDataId(hero, 3, 5, -1), 0);
  heroBiosSetVexldoru(hero, 0);
  // Starting at -1 tells a returned 0 apart from a call that never came back.
  s32 sold = -1;
  start([&sold] { sold = fn_800181C4(kNormalPage, 3, 5); });
  // No key is pressed, so the thread can only finish if nothing waits for input.
  ASSERT_TRUE(wait_finished(100)) << "a quantity window opened";
  EXPECT_EQ(sold, 0);
  EXPECT_EQ(bag(3), 5);
  EXPECT_EQ(heroBiosGetVexldoru(hero), 0);
}

TEST_F(Shop, ACouponBoxVisitTakesNothingTheBoxCannotHoldAndAFailedSaveUndoesIt) {
  struct Case {
    const char* what;
    bool fullBox;
    int32_t cardResult;
    int boxAfter, couponsAfter;
  };
  // A card result of 4 counts as saved and 0 as failed. Two pieces cost 10 coupons, which leaves
  // 90 only when the save succeeds; otherwise box and coupons are as before the visit.
  const Case cases[] = {
      {"saved", false, 4, 2, 90},
      {"the save fails", false, 0, 0, 100},
      {"a full box", true, 4, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    savedataInit(nullptr);
    menu_fakes().clear();
    screen_fakes().calls.clear();
    screen_fakes().cardResult = c.cardResult;
    heroBiosSetVexlcoupon(hero, 100);
    if (c.fullBox) {
      // Every slot holds another item, so item 6 finds neither a free slot nor a stack of its own.
      for (u32 i = 0; i < PCBOX_ITEM_SLOTS; ++i) *pcboxGetItem(nullptr, i) = ItemBiosData{9, 1};
    }
    start([] { fn_8002D91C(1); });
    buy_two_of_item6();
    if (HasFatalFailure()) return;
    key(kPadB);
    ASSERT_TRUE(wait_ready(17, 200)) << "commit or leave without buying";
    press(kPadA);
    ASSERT_TRUE(wait_ready(131, 300));
    press(kPadB);
    ASSERT_TRUE(wait_finished(300));
    EXPECT_EQ(box(6), c.boxAfter);
    EXPECT_EQ(heroBiosGetVexlcoupon(hero), c.couponsAfter);
    EXPECT_EQ(shown(2009), c.fullBox) << "no room";
    // The failed save is tried once and not repeated after the undo. With a full box nothing was
    // bought, so no save is tried.
    EXPECT_EQ(screen_fakes().count("card 4"), c.fullBox ? 0 : 1);
  }
}

// A coupon counter sells into the PC box and undoes a failed closing save from a backup of
// the box: without heap room for that backup it stays shut with its farewell (message
// kind 2), takes no coupons and writes no card.
TEST_F(Shop, ACouponCounterWithoutRoomForTheBoxsBackupStaysShutWithItsFarewell) {
  savedataInit(nullptr);
  menu_fakes().clear();
  screen_fakes().calls.clear();
  heroBiosSetVexlcoupon(hero, 100);
  start([] {
    std::vector<u16> taken;
    for (int i = 0; i < 1000; ++i) {
      // Blocks are taken until none of 32768 bytes is left, on the flow's own thread and right
      // before the shop opens.
      const u16 h = _toolentryAlloc(32768);
      if (h == 0) break;
      taken.push_back(h);
    }
    fn_8002D91C(1);
    // The blocks are given back before the thread ends, so the heap is not left filled after the
    // visit.
    for (u16 h : taken) KXmemFree(h);
  });
  ASSERT_TRUE(wait_finished(300)) << "the counter opened";
  EXPECT_TRUE(shown(2002));
  EXPECT_EQ(heroBiosGetVexlcoupon(hero), 100);
  EXPECT_EQ(screen_fakes().count("card 4"), 0);
}

TEST_F(Shop, TheHandheldsCounterSendsThePurchasesRightAfterTheCommitQuestion) {
  const HandheldAttached attached;
  // The handheld holds 100 coupons and one piece of item 6. The entry count of 2 includes the
  // empty entry that ends the list.
  g_link.held.coupons = 100;
  g_link.held.entries = 2;
  g_link.held.items[0] = ShopSlot{6, 1};
  start([] { fn_8002D91C(3); });
  buy_two_of_item6();
  if (HasFatalFailure()) return;
  // Events from opening the shop and buying are dropped, so the flow compared below starts with
  // leaving the list.
  menu_fakes().clear();
  key(kPadB);
  ASSERT_TRUE(wait_ready(17, 200)) << "the commit question";
  press(kPadA);
  ASSERT_TRUE(wait_ready(131, 300));
  std::vector<std::string> flow;
  for (const std::string& e : menu_fakes().events) {
    if (e.compare(0, 8, "message ") == 0 || e.compare(0, 5, "link ") == 0) flow.push_back(e);
  }
  // The farewell-side messages 15748 and 2014 come only after the link has ended, and 2001 belongs
  // to the counter's menu opening again.
  const std::vector<std::string> expected = {"message 2 2015",  "message 2 15747", "link wait",
                                             "link send",       "link wait",       "link end",
                                             "message 2 15748", "message 2 2014",  "message 2 2001"};
  EXPECT_EQ(flow, expected) << "the commit question once, then the transfer";
  EXPECT_EQ(g_link.sent.coupons, 90u);
  EXPECT_EQ(g_link.sent.entries, 2);
  EXPECT_EQ(g_link.sent.items[0].item, 6);
  // The sent record is the new total, not the difference: one piece held plus two bought, with 100
  // - 10 = 90 coupons left.
  EXPECT_EQ(g_link.sent.items[0].quantity, 3);
  EXPECT_EQ(g_link.sent.items[1].item, 0) << "ended by an empty entry";
  press(kPadB);
  ASSERT_TRUE(wait_finished(300));
}

TEST_F(Shop, TheTensDigitWrapsBelowTheMaximum) {
  struct Case {
    int lo, hi, count, digit;
    uint16_t keys;
    int expected;
  };
  // Digit 0 is the tens and digit 1 the ones. The tens move by ten and keep the ones: 35 up would
  // be 45, past 35, so it restarts at 5, and 5 down goes to 35, the highest value ending in 5. The
  // ones step the whole value, so 99 up wraps to the minimum 1, not to 90. The last case lands
  // exactly on its lower bound.
  const Case cases[] = {
      {1, 35, 5, 0, MENU_KEY_UP, 15},   {1, 35, 25, 0, MENU_KEY_UP, 35}, {1, 35, 35, 0, MENU_KEY_UP, 5},
      {1, 35, 5, 0, MENU_KEY_DOWN, 35}, {1, 99, 99, 1, MENU_KEY_UP, 1},  {1, 99, 1, 1, MENU_KEY_DOWN, 99},
      {5, 35, 35, 0, MENU_KEY_UP, 5},
  };
  static ShopQuantityArgs args;
  static s32 value;
  static WindowWork w;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " in " << c.lo << "-" << c.hi);
    args = ShopQuantityArgs{c.lo, c.hi, 1, menutest::fn_addr(&value), {0, 0, 0}, 0, 0};
    w = WindowWork{};
    w.params[0] = menutest::fn_addr(&args);
    w.cursor.offset = s8(c.digit);
    value = c.count;
    // The key is put straight into the window system's state and the handler is called once, so
    // each case is exactly one key step.
    winSysWork.keyInfo.repeatKeys = c.keys;
    fn_8002A618(&w);
    EXPECT_EQ(value, c.expected);
  }
  // The key state is global, so it is cleared to keep later tests from seeing a held key.
  winSysWork.keyInfo.repeatKeys = 0;
}

}  // namespace
