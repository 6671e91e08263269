// The card room's item callbacks over sprites of their own: the rank badges by the
// all-time coupons, the top sprite only in the room's top state, and the streak and coupon
// lines' values capped as they are stored.
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "link/link.h"
#include "link/mirto_battle.h"
#include "menu/exchange.h"
#include "link_fixture.h"
#include "mirto_room_fakes.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/msgctrl.h"
#include "records/savedata.h"

namespace {

// Runs the item callbacks on a newly created save, a zeroed room and a window that owns just the
// sprites a test adds. The save pointer, the room and the rank thresholds are shared by the whole
// program, so TearDown puts back the pointer and zeroes the other two.
class MirtoRoomItems : public linktest::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    previous_ = savedataBiosGetNowSavedataPtr();
    body_ = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
    memset(body_, 0, SAVEDATA_SIZE);
    savedataBiosSetNowSavedataPtr(body_);
    // Text units are big-endian. On a little-endian host 0x4800 lies in memory as 00 48, the
    // letter H, and the zero unit ends the name.
    static const u16 heroName[3] = {0x4800, 0x6F00, 0};
    savedataCreate(body_, heroName);
    memset(mirtoRoom(), 0, sizeof(MirtoRoom));
    winSpriteInit();
    // Rank r starts at thresholds[r], so 100 coupons are the least that give a rank at all.
    const u32 thresholds[4] = {100, 500, 1000, 5000};
    memcpy(mirtoRankThresholds, thresholds, sizeof thresholds);
  }
  void TearDown() override {
    winSpriteRelease(&window_.itemSprites);
    memset(mirtoRankThresholds, 0, sizeof mirtoRankThresholds);
    memset(mirtoRoom(), 0, sizeof(MirtoRoom));
    savedataBiosSetNowSavedataPtr(previous_);
    LinkTest::TearDown();
  }
  // The sprite belongs to the window's list and goes away with winSpriteRelease, so a pointer from
  // here must not be used after that.
  WinSprite* sprite(int16_t id) {
    WinSprite* s = winSpriteAdd(&window_.itemSprites);
    EXPECT_NE(s, nullptr);
    s->itemId = id;
    s->width = 120;
    s->height = 16;
    return s;
  }
  void* hero() { return savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()); }
  WindowWork window_{};
  void* previous_ = nullptr;
  u8* body_ = nullptr;
};

TEST_F(MirtoRoomItems, EachRanksBadgesShowFromItsThresholdToTheNext) {
  // Row r holds the two sprite ids of rank r. The last row does not continue the number pattern of
  // the others.
  const int16_t badges[4][2] = {{2030, 2051}, {2031, 2052}, {2032, 2053}, {1980, 2033}};
  struct Case {
    uint32_t allTime;
    int rank;
  };
  // Each threshold is tried from both sides: 499 is still rank 0 and 500 is rank 1. Below 100 the
  // rank is -1 and no badge shows.
  for (const Case& c : {Case{0, -1}, Case{99, -1}, Case{100, 0}, Case{499, 0}, Case{500, 1}, Case{999, 1},
                        Case{1000, 2}, Case{4999, 2}, Case{5000, 3}, Case{9999999, 3}}) {
    SCOPED_TRACE(c.allTime);
    // The callback gets no coupon count as an argument, so the value has to be in the hero's
    // status 14 before it runs.
    heroSetStatus(hero(), 14, c.allTime);
    EXPECT_EQ(mirtoRankOf(c.allTime), c.rank);
    for (int r = 0; r < 4; ++r) {
      for (int16_t id : badges[r]) {
        WinSprite* s = sprite(id);
        // Rank 0's badges start hidden and the others shown. In the rank 0 cases each sprite
        // therefore has to change, which proves that the callback both shows and hides.
        winSpriteSetDisp(s, r == 0 ? 0 : 1);
        mirtoRankSpriteDisp(&window_, s);
        EXPECT_EQ(winSpriteGetDisp(s) != 0, r == c.rank) << id;
      }
    }
    // Drops this case's eight sprites before the next case adds the same ids again.
    winSpriteRelease(&window_.itemSprites);
  }
}

TEST_F(MirtoRoomItems, TheTopSpriteShowsOnlyOnTheTopMenuAndTheLinesAreCapped) {
  WinSprite* top = sprite(1996);
  mirtoTopMenuValues[0] = 15300;
  for (s32 state : {0, 1, 2}) {
    mirtoRoom()->state = state;
    mirtoTopSpriteDisp(&window_, top);
    EXPECT_EQ(winSpriteGetDisp(top) != 0, state == 1) << state;
  }
  EXPECT_EQ(top->drawArg, 15300u) << "menu 164 is not open: its cursor reads 0";
  // The table outlives the test and TearDown does not clear it.
  mirtoTopMenuValues[0] = 0;

  WinSprite* line = sprite(3000);
  mirtoRoom()->best = 12;
  mirtoRoom()->streak = 40000000;  // a damaged save
  mirtoPrintBestStreak(&window_, line);
  EXPECT_EQ(msgctrlGetValue(52), 12u);
  mirtoPrintStreak(&window_, line);
  // The streak of 40000000 is cut to 9999999, the largest number of seven digits, while the 12
  // above passes unchanged.
  EXPECT_EQ(msgctrlGetValue(52), 9999999u);
  // Status 13 feeds the coupon line, whereas the rank badges read the all-time count in status 14.
  heroSetStatus(hero(), 13, 321);
  mirtoPrintCoupons(&window_, line);
  EXPECT_EQ(msgctrlGetValue(52), 321u);
  mirtoSetPlaceValue(&window_, line);
  // Slot 55 receives the address of the place text, narrowed to 32 bits, and not a number to
  // print.
  EXPECT_EQ(msgctrlGetValue(55), uint32_t(uintptr_t(mirtoRoom()->place)));
}

TEST_F(MirtoRoomItems, TheProcessorsHandlersOfAChoicePlayTheRefusalSound) {
  // The fixture does not arm the fakes, so this test does it itself and disarms at the end.
  // Otherwise the sounds would go to the real player.
  mirtoroomfake::arm();
  fn_800347C4(0);
  fn_800347E8(1);
  fn_8003480C(2);
  EXPECT_EQ(mirtoroomfake::fakes().sounds, (std::vector<uint32_t>{38, 38, 38}));
  mirtoroomfake::disarm();
}

TEST_F(MirtoRoomItems, TheTradeRoomsModelsHideUntilMadeAndItsTitleNamesTheHandheldPlayer) {
  const uint8_t madeBefore = tradeWork.modelsMade;
  tradeWork.modelsMade = 0;
  // 1234 lies outside the run of model ids and is hidden too while modelsMade is 0.
  for (int16_t id : {4300, 4301, 4302, 4303, 1234}) {
    WinSprite* s = sprite(id);
    winSpriteSetDisp(s, 1);
    tbxTradeDrawModel(&window_, s);
    EXPECT_EQ(winSpriteGetDisp(s), 0) << id;
  }
  tradeWork.modelsMade = madeBefore;
  static const u16 name[3] = {0x4B00, 0x6900, 0};
  heroBiosSetNamePtr(tradePartnerHero, name);
  struct Case {
    int16_t id;
    bool shown;
    bool named;
  };
  for (const Case& c :
       {Case{3946, true, true}, Case{4029, true, false}, Case{4298, true, true}, Case{4000, false, false}}) {
    SCOPED_TRACE(c.id);
    // Cleared for each case, so a nonzero value afterwards must come from this case's callback and
    // not from the one before.
    msgctrlSetValue(77, 0);
    WinSprite* s = sprite(c.id);
    tbxTradeDrawTitle(&window_, s);
    EXPECT_EQ(winSpriteGetDisp(s) != 0, c.shown);
    EXPECT_EQ(msgctrlGetValue(77) != 0, c.named);
    if (c.named) {
      // The slot holds the text's 32-bit address, which is widened through uintptr_t to become a
      // pointer again. The first unit is compared in its stored byte order.
      const u16* shown = reinterpret_cast<const u16*>(uintptr_t(msgctrlGetValue(77)));
      EXPECT_EQ(shown[0], 0x4B00);
    }
  }
}

}  // namespace
