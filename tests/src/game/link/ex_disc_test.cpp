// The extra disc's counters and offers: the Sylvani gift counter and its cap, the
// shrine's transfer offer with none left, the coupon rank dialog's offers by rank and by
// the rewards already received, and the rule-kind texts.
#include "link/ex_disc.h"

#include <string.h>

#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_gfx.h"
#include "records/tbx_block.h"
#include "menu/menu.h"
#include "menu/menu_model.h"
#include "field/floor.h"
#include "kx/kx_thread.h"
#include "link_fixture.h"
#include "menu/window.h"
#include "menu/win_sprite.h"
#include "mirto_room_fakes.h"
#include "records/pcbox.h"
#include "msg/kx_msg_engine.h"
#include "msg/kx_msg_text.h"
#include "msg/msgctrl.h"
#include "vask/bridge/hooks.h"
#include "records/flags.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "src/game/records/records_fixture.h"
#include "src/kx/kx_test_support.h"

namespace {

using kxtest::addr32;
using kxtest::Bytes;
using mirtoroomfake::fakes;

// Every flag one bit wide in level 3, the gift counter eight bits.
void publish_ex_flags() {
  Bytes d;
  for (uint32_t id = 0; id < FLAG_ID_MAX; ++id) {
    // Eight bits hold 0 to 255, so a count past the cap, such as the 200 used below, can be stored
    // and read back whole.
    const int width = id == EX_FLAG_SYLVANI_SENT ? 8 : 1;
    // A definition takes eight bytes. The first has the level in its top two bits and the width in
    // the low six: 0xC1 for a one-bit flag, 0xC8 for the gift counter.
    d.u8(uint8_t((3 << 6) | width)).u8(0).u8(0).u8(0).u16(0).u16(0xFFFF);
  }
  uint8_t* definitions = d.place();
  Bytes c;
  c.u32(FLAG_ID_MAX).u16(0xFFFF).u16(0);
  flag_config = addr32(c.place());
  flag_definitions = addr32(definitions);
  Bytes w;
  for (uint32_t i = 0; i < 8 + 32 + 160; ++i) w.u32(0);
  auto* words = reinterpret_cast<uint32_t*>(w.place());
  // Three areas share one block of 200 words, passed as pairs of address and length: 8 words at 0,
  // 32 at 8 and 160 at 40, which is 8 + 32. A change to one length must move the offsets after it
  // and the total in the loop above.
  fn_801909A8(addr32(words), 8, addr32(words + 8), 32, addr32(words + 40), 160);
}

class ExDisc : public linktest::LinkTest {
 protected:
  // The base fixture comes up first, then the flags. The retrace count is saved before it is
  // forced to 1, so TearDown can put back whatever was there.
  void SetUp() override {
    LinkTest::SetUp();
    publish_ex_flags();
    saved_retraces_ = kxgfxState->frameRetraces;
    kxgfxState->frameRetraces = 1;
    mirtoroomfake::arm();
  }
  // The undoing runs in the reverse order of SetUp, with the base fixture last. The rank count
  // goes to 0 because some tests fill the global threshold table, and a count left behind would
  // carry their ranks into the next test.
  void TearDown() override {
    mirtoroomfake::disarm();
    kxgfxState->frameRetraces = saved_retraces_;
    flag_config = flag_definitions = 0;
    exDiscRankCount = 0;
    LinkTest::TearDown();
  }
  u32 saved_retraces_ = 1;
};

TEST_F(ExDisc, TheGiftCounterStopsAtFortyEightAndTheShrineThenSendsNothing) {
  // One below the cap: 48 - 47 leaves a single gift, so the first increment succeeds and the
  // second meets the cap.
  _flagSet(EX_FLAG_SYLVANI_SENT, 47);
  EXPECT_EQ(exShrineGiftsLeft(), 1u);
  EXPECT_TRUE(exShrineIncCounter());
  EXPECT_EQ(std082_flagGetValue(EX_FLAG_SYLVANI_SENT), 48u);
  EXPECT_FALSE(exShrineIncCounter()) << "a 49th gift is not counted";
  EXPECT_EQ(std082_flagGetValue(EX_FLAG_SYLVANI_SENT), 48u);
  EXPECT_EQ(exShrineGiftsLeft(), 0u);
  EXPECT_EQ(exDiscShrineOfferTransfer(), EX_SHRINE_LEAVE);
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{17327, 17330}));
  EXPECT_TRUE(fakes().menus.empty()) << "nothing asked";
  // A save that carries a count past 48 has none left either.
  _flagSet(EX_FLAG_SYLVANI_SENT, 200);
  // 48 - 200 would wrap to a huge number in an unsigned count, so the result has to stop at 0.
  EXPECT_EQ(exShrineGiftsLeft(), 0u);
  // With gifts left the player is asked; yes receives the handheld's record next.
  mirtoroomfake::arm();
  // Arming the fakes again emptied their record, so the messages checked next belong to this offer
  // alone. Answer 0 is yes and 1 is no.
  _flagSet(EX_FLAG_SYLVANI_SENT, 10);
  fakes().menuAnswers = {0};
  EXPECT_EQ(exDiscShrineOfferTransfer(), EX_SHRINE_RECEIVE);
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{17327, 17339, 17348}));
  mirtoroomfake::arm();
  fakes().menuAnswers = {1};
  EXPECT_EQ(exDiscShrineOfferTransfer(), EX_SHRINE_LEAVE);
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{17327, 17339, 17345}));
}

// Both failures must undo the gift completely. The proof is a byte comparison of the whole save
// body with a copy taken just before the run, not only a look at the counter.
TEST_F(ExDisc, AGiftThatIsNotSentOrNotSavedLeavesTheSaveAndTheCounterAsTheyWere) {
  // The current save pointer is global, so it is kept here and put back at the end of the test.
  void* previous = savedataBiosGetNowSavedataPtr();
  u8* body = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
  memset(body, 0, SAVEDATA_SIZE);
  savedataBiosSetNowSavedataPtr(body);
  // The letters H and o sit in the high byte of their units, and a zero unit ends the name.
  static const u16 name[3] = {0x4800, 0x6F00, 0};
  savedataCreate(body, name);
  // The story flags live in the save body, as the game start places them.
  fn_801909A8(savedataGetStatus(nullptr, 4), savedataGetStatus(nullptr, 7), savedataGetStatus(nullptr, 5),
              savedataGetStatus(nullptr, 8), savedataGetStatus(nullptr, 6), savedataGetStatus(nullptr, 9));
  // This has to follow the move of the flag areas into the body. Set earlier, the count would land
  // in the fixture's own words and the body would hold none.
  _flagSet(EX_FLAG_SYLVANI_SENT, 5);
  ASSERT_EQ(std082_flagGetValue(EX_FLAG_SYLVANI_SENT), 5u);
  static u8 handheldHero[HERO_SAVE_SIZE];
  static u8 record[216];
  const struct {
    const char* what;
    // Results handed out in order, one for each call of the save dialog: 4 stands for a save that
    // was written, 0 for one that failed. The failed send needs two, since the body is written
    // once with the gift and once more after it is taken back.
    std::deque<int32_t> saves;
    uint32_t saveCalls;
    std::vector<uint32_t> messages;
  } cases[] = {
      // No handheld takes the gift: the body goes back and is saved again.
      {"the send fails", {4, 4}, 2, {15747, 15749, 17584, 17615}},
      {"the first save fails", {0}, 1, {17584, 17615}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mirtoroomfake::arm();
    fakes().saveResults = c.saves;
    // The copy is taken again for each case, after the counter was set to 5, so a leftover from
    // the first case cannot hide in the second.
    const std::vector<u8> before(body, body + SAVEDATA_SIZE);
    EXPECT_FALSE(menuExDiscShrineRun(handheldHero, record));
    EXPECT_EQ(std082_flagGetValue(EX_FLAG_SYLVANI_SENT), 5u) << "the counter as it was";
    EXPECT_TRUE(std::vector<u8>(body, body + SAVEDATA_SIZE) == before) << "the whole body as it was";
    EXPECT_EQ(fakes().saves, c.saveCalls);
    EXPECT_EQ(fakes().messages, c.messages);
    EXPECT_EQ(fakes().shrineAnimations, (std::vector<uint32_t>{4})) << "the shrine closes";
    EXPECT_EQ(fakes().sounds, (std::vector<uint32_t>{1223}));
  }
  // The flags go back to the test's own words before the body is left.
  publish_ex_flags();
  savedataBiosSetNowSavedataPtr(previous);
}

// Three runs of the same event on one body: a failed save, a written save and a full party. They
// build on each other, so the order matters: the second run leaves the story mark set, and the
// third must clear it first.
TEST_F(ExDisc, TheStorySavesGiftIsTakenBackWhenTheSaveFails) {
  void* previous = savedataBiosGetNowSavedataPtr();
  u8* body = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
  memset(body, 0, SAVEDATA_SIZE);
  savedataBiosSetNowSavedataPtr(body);
  static const u16 name[3] = {0x4800, 0x6F00, 0};
  savedataCreate(body, name);
  // The same three pairs of address and length as in publish_ex_flags, here taken from the save:
  // parts 4, 5 and 6 are the areas, and 7, 8 and 9 their lengths.
  fn_801909A8(savedataGetStatus(nullptr, 4), savedataGetStatus(nullptr, 7), savedataGetStatus(nullptr, 5),
              savedataGetStatus(nullptr, 8), savedataGetStatus(nullptr, 6), savedataGetStatus(nullptr, 9));
  const std::vector<u8> before(body, body + SAVEDATA_SIZE);
  fakes().saveResults = {0};
  EXPECT_FALSE(exDiscSylvaniEvent());
  EXPECT_EQ(fakes().saves, 1u);
  EXPECT_EQ(std082_flagGetValue(EX_FLAG_SYLVANI_STORY), 0u) << "the gift's mark is gone with it";
  EXPECT_TRUE(std::vector<u8>(body, body + SAVEDATA_SIZE) == before);
  EXPECT_EQ(fakes().messages.back(), 17324u);
  // The shrine lights (2, then 3 looping), opens (5) and, the gift taken back, closes (4).
  EXPECT_EQ(fakes().shrineAnimations, (std::vector<uint32_t>{2, 103, 5, 4}));
  EXPECT_EQ(fakes().sounds, (std::vector<uint32_t>{1223}));
  // A save that is written keeps the mark.
  mirtoroomfake::arm();
  // No save result is queued for this run, so the fake's default answer has to count as a written
  // save.
  EXPECT_TRUE(exDiscSylvaniEvent());
  EXPECT_NE(std082_flagGetValue(EX_FLAG_SYLVANI_STORY), 0u);
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{17313, 17314, 17315, 17316, 17320, 17322}));
  EXPECT_EQ(fakes().shrineAnimations, (std::vector<uint32_t>{2, 103, 5}));
  // With a full party nothing is given: the shrine closes after its sound and a wait.
  mirtoroomfake::arm();
  // The run before left the mark set. It is cleared so that the full party, and not a gift already
  // received, is what turns the event away.
  _flagSet(EX_FLAG_SYLVANI_STORY, 0);
  void* story = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  ASSERT_NE(story, nullptr);
  rectest::SpeciesSpec empty;
  empty.name = 0;
  rectest::SpeciesSpec one;
  one.name = 501;
  // Entry 0 is the empty species and entry 1 the real one, which is why the party members below
  // use data id 1.
  rectest::publish_species({empty, one});
  for (u32 k = 0; k < 6; ++k) {
    Vexlorn* v = heroBiosGetVexlornPtr(story, k);
    vexlornInit(v);
    vexlornBiosSetVexlornDataId(v, 1);
    gamedataAttestCreate(reinterpret_cast<void*>(uintptr_t(vexlornBiosGetAttest(v))), 9, 3, 2, 2);
    // The test depends on six occupied slots. A member that does not pass as valid would make the
    // party something other than full, so the setup stops here instead of failing later for an
    // unclear reason.
    ASSERT_TRUE(vexlornCheckValid(v));
  }
  // Taken after the party was filled and the mark cleared, because the refusal is measured against
  // that state and not against the new save.
  const std::vector<u8> full(body, body + SAVEDATA_SIZE);
  EXPECT_FALSE(exDiscSylvaniEvent());
  // The refusal comes before the save dialog, so nothing is written at all, unlike the failed save
  // above, which made one call.
  EXPECT_EQ(fakes().saves, 0u);
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{17313, 17314, 17315, 17316, 17318, 17324}));
  EXPECT_EQ(fakes().shrineAnimations, (std::vector<uint32_t>{2, 103, 4}));
  EXPECT_EQ(fakes().sounds, (std::vector<uint32_t>{1223, 1223}));
  EXPECT_TRUE(std::vector<u8>(body, body + SAVEDATA_SIZE) == full);
  rectest::clear_species();
  publish_ex_flags();
  savedataBiosSetNowSavedataPtr(previous);
}

TEST_F(ExDisc, TheRankDialogOffersWhatTheRankAllowsAndWasNotReceived) {
  const u32 thresholds[5] = {0, 100, 200, 300, 400};
  for (u32 i = 0; i < 5; ++i) exDiscRankThresholds[i] = thresholds[i];
  exDiscRankCount = 5;
  // The rank is the index of the highest threshold that the total reaches, and reaching it exactly
  // is enough: 99 is still below 100 and gives 0, while 300 gives 3.
  EXPECT_EQ(exDiscRank(99), 0);
  EXPECT_EQ(exDiscRank(300), 3);
  // With the lowest threshold raised to 50, a total of 10 reaches none of them and the rank is -1.
  // The 0 is put back afterwards because the table below counts on it.
  exDiscRankThresholds[0] = 50;
  EXPECT_EQ(exDiscRank(10), -1);
  exDiscRankThresholds[0] = 0;
  // The totals 50, 150, 250 and 350 give ranks 0 to 3. Reward A needs rank 1, B rank 2 and C rank
  // 3. A reward received closes the lower ones too: at 350 with only B received, C is offered but
  // A is not, and the message is the same 17329 as when both A and B were received.
  const struct {
    u32 total;
    bool a, b, c;
    u32 message;
    bool offerA, offerB, offerC;
  } cases[] = {
      {50, false, false, false, 17319, false, false, false}, {150, true, false, false, 17326, false, false, false},
      {150, false, false, false, 17332, true, false, false}, {250, true, true, false, 17323, false, false, false},
      {250, true, false, false, 17331, false, true, false},  {250, false, false, false, 17334, true, true, false},
      {350, true, true, true, 17321, false, false, false},   {350, true, true, false, 17329, false, false, true},
      {350, true, false, false, 17333, false, true, true},   {350, false, true, false, 17329, false, false, true},
      {350, false, false, false, 17346, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " " << c.a << c.b << c.c);
    mirtoroomfake::arm();
    fakes().menuAnswers = {0};  // yes
    ExDiscCoupon* coupon = exDiscCoupon();
    // The received marks are written straight into the shared coupon record, which the dialog
    // reads and to which it adds its offers.
    coupon->receivedA = c.a, coupon->receivedB = c.b, coupon->receivedC = c.c;
    const bool offered = c.offerA || c.offerB || c.offerC;
    EXPECT_EQ(exDiscCouponRank(TRUE, c.total), offered ? TRUE : FALSE);
    EXPECT_EQ(coupon->offerA != 0, c.offerA);
    EXPECT_EQ(coupon->offerB != 0, c.offerB);
    EXPECT_EQ(coupon->offerC != 0, c.offerC);
    // An offer is followed by the question 17361. Without one, the handheld's dialog closes with
    // 17615, a line the story save does not get.
    const std::vector<uint32_t> said =
        offered ? std::vector<uint32_t>{c.message, 17361} : std::vector<uint32_t>{c.message, 17615};
    EXPECT_EQ(fakes().messages, said);
  }
  // Rank 4 and above: no offer and no message; a no from the story save ends silently.
  mirtoroomfake::arm();
  // 450 passes the last threshold, 400, and gives rank 4. The state becomes 1, as it does in the
  // other tests here when a dialog ends without an exchange.
  EXPECT_FALSE(exDiscCouponRank(TRUE, 450));
  EXPECT_TRUE(fakes().messages.empty());
  EXPECT_EQ(exDiscCoupon()->state, 1);
  mirtoroomfake::arm();
  exDiscCoupon()->receivedA = 0;
  fakes().menuAnswers = {1};
  EXPECT_FALSE(exDiscCouponRank(FALSE, 150));
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{17332, 17361}));
}

// The rank window's items show what the dialog read: the source sprite of the save or the
// handheld, the badge of the rank reached, and the balance (capped) in the value slot its
// box prints.
TEST_F(ExDisc, TheRankWindowsItemsShowTheSourceTheRankAndTheBalanceTheDialogRead) {
  const u32 thresholds[4] = {0, 100, 200, 300};
  for (u32 i = 0; i < 4; ++i) exDiscRankThresholds[i] = thresholds[i];
  exDiscRankCount = 4;
  winSpriteInit();
  WindowWork window{};
  // The item id is what the sprite functions go by, so a bare sprite with only its id set is
  // enough for them.
  auto sprite = [&window](int16_t id) {
    WinSprite* s = winSpriteAdd(&window.itemSprites);
    EXPECT_NE(s, nullptr);
    s->itemId = id;
    return s;
  };
  WinSprite* handheld = sprite(4287);
  WinSprite* story = sprite(4288);
  // The index in this array is the rank: 4290 is the badge of rank 0 and 4293 that of rank 3.
  WinSprite* badges[4] = {sprite(4290), sprite(4291), sprite(4292), sprite(4293)};
  WinSprite* other = sprite(4289);
  const struct {
    BOOL fromLink;
    u32 total;
    int badge;  // index in badges
  } cases[] = {{TRUE, 50, 0}, {FALSE, 150, 1}, {TRUE, 250, 2}, {FALSE, 350, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fromLink << " " << c.total);
    mirtoroomfake::arm();
    fakes().menuAnswers = {1};
    ExDiscCoupon* coupon = exDiscCoupon();
    // With all three rewards marked as received there is nothing left to offer, so the call serves
    // only to record the source and the rank for the sprites.
    coupon->receivedA = coupon->receivedB = coupon->receivedC = 1;
    exDiscCouponRank(c.fromLink, c.total);
    for (WinSprite* s : {handheld, story}) exDiscCouponSourceSprite(&window, s);
    EXPECT_EQ(winSpriteGetDisp(handheld) != 0, c.fromLink == TRUE);
    EXPECT_EQ(winSpriteGetDisp(story) != 0, c.fromLink != TRUE);
    for (int b = 0; b < 4; ++b) {
      // Badge 0 starts hidden and the others shown. In the first case, rank 0, all four therefore
      // have to change, which proves that the function both shows and hides.
      winSpriteSetDisp(badges[b], b == 0 ? 0 : 1);
      exDiscCouponRankSprite(&window, badges[b]);
      EXPECT_EQ(winSpriteGetDisp(badges[b]) != 0, b == c.badge) << b;
    }
  }
  // Sprites of other items are left as they are.
  winSpriteSetDisp(other, 1);
  exDiscCouponSourceSprite(&window, other);
  exDiscCouponRankSprite(&window, other);
  EXPECT_NE(winSpriteGetDisp(other), 0);
  // An empty balance, an ordinary one and one above the limit: 40000000 must come out as 9999999,
  // the largest number of seven digits.
  for (const u32 balance : {0u, 321u, 40000000u}) {
    exDiscCoupon()->balance = balance;
    exDiscCouponPrint(&window, story);
    EXPECT_EQ(msgctrlGetValue(52), balance > 9999999u ? 9999999u : balance);
  }
  exDiscCouponExit();  // no fade runs: it returns at once
  winSpriteRelease(&window.itemSprites);
}

// A and C are announced with fanfare 970 and B with 978. A full bag gives 17362 and a full party
// 17363, and both are named when both stand in the way. The last row shows it, with the handheld's
// closing 17615 after them.
TEST_F(ExDisc, TheRewardsAreAnnouncedOrTheFullBagOrPartyIsNamed) {
  const struct {
    bool fromLink, bagOk, partyOk, a, b, c;
    BOOL result;
    std::vector<uint32_t> messages, fanfares;
  } cases[] = {
      {false, true, true, true, true, true, TRUE, {17325, 17463, 17325}, {970, 978, 970}},
      {true, true, true, true, false, true, TRUE, {17462, 17462}, {970, 970}},
      {true, true, true, false, true, false, TRUE, {17467}, {978}},
      {false, false, true, true, false, false, FALSE, {17362}, {}},
      {false, true, false, false, true, false, FALSE, {17363}, {}},
      {true, false, false, true, true, true, FALSE, {17362, 17363, 17615}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fromLink << c.bagOk << c.partyOk << " " << c.a << c.b << c.c);
    mirtoroomfake::arm();
    ExDiscCoupon* coupon = exDiscCoupon();
    coupon->offerA = c.a, coupon->offerB = c.b, coupon->offerC = c.c;
    // The state starts at 3, which is neither 0 nor 1, so the check below can tell a state left
    // alone from one that was reset.
    coupon->state = 3;
    EXPECT_EQ(exDiscCouponGive(c.fromLink, c.bagOk, c.partyOk, nullptr), c.result);
    EXPECT_EQ(fakes().messages, c.messages);
    EXPECT_EQ(fakes().fanfares, c.fanfares);
    EXPECT_EQ(coupon->state, c.result ? 3 : 1) << "a refusal ends the dialog";
  }
}

TEST_F(ExDisc, TheStorySavesRewardGoesIntoTheBoxAndAFailedSaveTakesItBack) {
  void* previous = savedataBiosGetNowSavedataPtr();
  u8* body = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
  memset(body, 0, SAVEDATA_SIZE);
  savedataBiosSetNowSavedataPtr(body);
  static const u16 name[3] = {0x4800, 0x6F00, 0};
  savedataCreate(body, name);
  fn_801909A8(savedataGetStatus(nullptr, 4), savedataGetStatus(nullptr, 7), savedataGetStatus(nullptr, 5),
              savedataGetStatus(nullptr, 8), savedataGetStatus(nullptr, 6), savedataGetStatus(nullptr, 9));
  // Both thresholds are 0, so the new save, with a total of 0, already reaches index 1 and needs
  // no coupons.
  exDiscRankThresholds[0] = exDiscRankThresholds[1] = 0;
  exDiscRankCount = 2;  // rank 1: reward A, item 71
  // Seventy-two entries, because item 71 has to have one of its own in a table that starts at 0.
  rectest::publish_items(std::vector<rectest::ItemSpec>(72));
  void* box = savedataBiosGetPcboxPtr(savedataBiosGetNowSavedataPtr());
  // The room is measured before the reward, so the later check can ask for exactly one item less,
  // whatever the box holds at the start.
  const s32 room = pcboxGetItemCapacity(box, 71);
  ASSERT_GT(room, 0);
  const std::vector<u8> before(body, body + SAVEDATA_SIZE);

  // The load takes its result from the same queue as the save: 3 is a load that worked, and the 0
  // after it is the save that failed.
  fakes().saveResults = {3, 0};  // loaded, then the save fails
  fakes().menuAnswers = {0};  // take the offer
  exDiscCouponMenu();
  EXPECT_EQ(fakes().saves, 2u);
  EXPECT_TRUE(std::vector<u8>(body, body + SAVEDATA_SIZE) == before) << "the reward is taken back";
  EXPECT_EQ(exDiscCoupon()->state, 1);
  // The reward is announced before the save, so 17325 appears even here, where the body is then
  // restored.
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{17332, 17361, 17325}));

  mirtoroomfake::arm();
  fakes().saveResults = {3, 4};
  fakes().menuAnswers = {0, 1};  // take it; then no more exchanges
  exDiscCouponMenu();
  // One item went in, and it was still there after the save. The flag checked next is what keeps
  // the reward from being given twice.
  EXPECT_EQ(pcboxGetItemCapacity(box, 71), room - 1);
  EXPECT_NE(std082_flagGetValue(EX_FLAG_REWARD_A), 0u);
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{17332, 17361, 17325, 17349, 17352}));
  EXPECT_EQ(fakes().fanfares, (std::vector<uint32_t>{970}));
  EXPECT_EQ(exDiscCoupon()->state, 0);

  // The next exchange knows the reward was received.
  mirtoroomfake::arm();
  fakes().saveResults = {3};
  // The body and its flags were left as the exchange before wrote them. The received mark is
  // therefore read from the save, and the dialog stops at 17326 without asking or saving.
  exDiscCouponMenu();
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{17326}));

  // No save on the card says so; a load that failed has already said why.
  const struct {
    s32 load;
    std::vector<uint32_t> messages;
  } loads[] = {{1, {17627}}, {-1, {}}};
  for (const auto& l : loads) {
    mirtoroomfake::arm();
    fakes().saveResults = {l.load};
    exDiscCouponMenu();
    EXPECT_EQ(fakes().messages, l.messages) << l.load;
    EXPECT_EQ(fakes().saves, 1u);
    EXPECT_EQ(exDiscCoupon()->state, 1);
  }
  // The item tables were published for this test only, so their addresses and counts are cleared
  // before the next test can look anything up in them.
  item_data = item_data_index = item_data_number = item_data_id_number = 0;
  publish_ex_flags();
  savedataBiosSetNowSavedataPtr(previous);
}

// The handheld's pocket length is its own claim: the room for an item is found within the
// fifty pairs the block holds, whatever length it names.
TEST_F(ExDisc, TheHandheldsPocketIsWalkedNoFurtherThanItsBlock) {
  TbxLinkRecord r{};
  // The pairs hold an item and its quantity. Items 100 to 149 fill all fifty slots, so 71 is found
  // only where a case puts it, in the last one.
  for (u16 i = 0; i < TBX_PAIRS_MAX; ++i) r.pair[i][0] = u16(100 + i), r.pair[i][1] = 1;
  // A stack ends at 999, so 998 of item 71 leaves room for 1. A claim of 65535 must give the same
  // answer as 50, while a claim of 10 never reaches the last slot and finds no room.
  const struct {
    u16 count;
    u16 lastItem, lastQuantity;
    u32 room;
  } cases[] = {
      {50, 149, 1, 0},  // every slot holds another item
      {50, 71, 998, 1},  // the last slot holds 71 with room for one
      {65535, 71, 998, 1},  // a longer claim reads the same fifty
      {10, 71, 998, 0},  // a shorter one stops before the last slot
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    r.count = c.count;
    r.pair[TBX_PAIRS_MAX - 1][0] = c.lastItem;
    r.pair[TBX_PAIRS_MAX - 1][1] = c.lastQuantity;
    EXPECT_EQ(exDiscCouponPocketRoom(&r, 71), c.room);
  }
  EXPECT_EQ(exDiscCouponPocketRoom(nullptr, 71), 0u);
}

bool g_couponLinkDone = false;
// The link waits over many frames, so it runs in a thread of its own while the test plays the main
// loop. The global flag is how the loop learns that the call has returned.
uint32_t coupon_link_thread(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  exDiscCouponLink();
  g_couponLinkDone = true;
  return 0;
}

TEST_F(ExDisc, WithoutAHandheldTheCouponLinkIsCancelledBackToTheMenu) {
  ASSERT_EQ(KXthread(40), 1);
  // The call hands back the ports enabled before, which are restored at the end.
  const u8 pads = menuSetEnablePort(0x01);
  exDiscCoupon()->state = 4;
  g_couponLinkDone = false;
  KXThread* thread =
      KXthreadCreate(18, floorGetCurrentContext(), 0x8000, 1, 1, reinterpret_cast<void*>(coupon_link_thread));
  ASSERT_NE(thread, nullptr);
  // One pass is one frame. The limit turns a link that never returns into a failed assertion
  // instead of a test that hangs.
  for (int frame = 0; frame < 600 && !g_couponLinkDone; ++frame) {
    // The key comes only after a hundred frames, so the link is left waiting for a handheld for a
    // while before it is cancelled.
    if (frame == 100) fakes().pressedKeys = MENU_KEY_CANCEL;
    KXthreadExecuteAll();
    OSYieldThread();
  }
  ASSERT_TRUE(g_couponLinkDone);
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{15426, 17638}));
  EXPECT_EQ(exDiscCoupon()->state, 1);
  menuSetEnablePort(pads);
}

bool g_couponMainDone = false;
uint32_t coupon_main_thread(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  exDiscCouponMain();
  g_couponMainDone = true;
  return 0;
}

TEST_F(ExDisc, TheCouponRoomExplainsUntilThePlayerLeavesForTheCounter) {
  ASSERT_EQ(KXthread(40), 1);
  exDiscCoupon()->state = 1;
  // Answer 2 shows the explanation, 17317, and brings the menu back, so menu 225 and its message
  // 17359 are expected twice. The -1 then leaves for room 801 and sets the state to 0.
  fakes().menuAnswers = {2, -1};  // the explanation, then leave
  g_couponMainDone = false;
  KXThread* thread =
      KXthreadCreate(18, floorGetCurrentContext(), 0x8000, 1, 1, reinterpret_cast<void*>(coupon_main_thread));
  ASSERT_NE(thread, nullptr);
  for (int frame = 0; frame < 600 && !g_couponMainDone; ++frame) {
    KXthreadExecuteAll();
    OSYieldThread();
  }
  ASSERT_TRUE(g_couponMainDone);
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{17359, 17317, 17359}));
  EXPECT_EQ(fakes().menus, (std::vector<uint32_t>{225, 225}));
  EXPECT_EQ(fakes().links, (std::vector<uint32_t>{801}));
  EXPECT_EQ(exDiscCoupon()->state, 0);
}

bool g_shrineDone = false;
uint32_t shrine_thread(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  // Both steps run in one thread and in this order, so the main part finds what the init set up.
  exDiscShrineInit();
  exDiscShrineMain();
  g_shrineDone = true;
  return 0;
}

TEST_F(ExDisc, TheShrineOpensByItsFlagAndOffersWhatTheSaveHasNotHad) {
  struct Case {
    const char* what;
    bool open, storyGift;
    uint32_t sent;
    std::deque<int32_t> answers;
    std::vector<uint32_t> messages;
    std::vector<uint32_t> sounds;
    std::vector<uint32_t> animations;  // of the shrine's object, looped ones + 100
  };
  // The cases go one step further each time: the shrine shut, the story gift not yet had, the 48
  // gifts used up, the offer declined, and the offer accepted with no handheld there.
  const Case cases[] = {
      {"closed", false, false, 0, {}, {17344}, {1017}, {106, 1}},
      // No shadow creature data: not all of them are done.
      {"not yet", true, false, 0, {}, {17347, 17350}, {}, {106, 0}},
      {"none left", true, true, 48, {}, {17347, 17327, 17330}, {}, {106, 0}},
      {"declined", true, true, 3, {1}, {17347, 17327, 17339, 17345}, {}, {106, 0}},
      // Accepted: the transfer finds no handheld and the player cancels it.
      {"no handheld", true, true, 3, {0}, {17347, 17327, 17339, 17348, 15426, 17638}, {38}, {106, 0}},
  };
  ASSERT_EQ(KXthread(40), 1);
  const u8 pads = menuSetEnablePort(0x01);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mirtoroomfake::arm();
    // The flags outlive a case, so the three that decide the path are set anew each time, to 0 as
    // well as to 1.
    _flagSet(EX_FLAG_SHRINE_OPEN, c.open ? 1 : 0);
    _flagSet(EX_FLAG_SYLVANI_STORY, c.storyGift ? 1 : 0);
    _flagSet(EX_FLAG_SYLVANI_SENT, c.sent);
    fakes().menuAnswers = c.answers;
    g_shrineDone = false;
    KXThread* thread =
        KXthreadCreate(18, floorGetCurrentContext(), 0x8000, 1, 1, reinterpret_cast<void*>(shrine_thread));
    ASSERT_NE(thread, nullptr);
    for (int frame = 0; frame < 2000 && !g_shrineDone; ++frame) {
      if (frame == 100) fakes().pressedKeys = MENU_KEY_CANCEL;
      KXthreadExecuteAll();
      OSYieldThread();
    }
    ASSERT_TRUE(g_shrineDone);
    EXPECT_EQ(fakes().messages, c.messages);
    EXPECT_EQ(fakes().sounds, c.sounds);
    EXPECT_EQ(fakes().shrineAnimations, c.animations);
    EXPECT_EQ(fakes().links, (std::vector<uint32_t>{801}));
    EXPECT_EQ(*exDiscShrineState(), 0);
    EXPECT_EQ(std082_flagGetValue(EX_FLAG_SYLVANI_SENT), c.sent) << "no gift went out";
  }
  menuSetEnablePort(pads);
}

TEST_F(ExDisc, TheTopRoomGoesWhereTheMenuSaysAndAsksAgainAfterAFailedLoad) {
  struct Case {
    const char* what;
    std::deque<int32_t> answers;
    std::deque<int32_t> loads;
    std::vector<uint32_t> messages;
    uint32_t room;
  };
  // Without a save body the story's battle never opens: a load that "worked" has no count.
  const Case cases[] = {
      {"coupons", {0}, {}, {}, 802},
      {"back", {2}, {}, {}, 800},
      {"cancelled", {-1}, {}, {}, 800},
      {"failed load, then back", {1, 1, 2}, {5, -1}, {17627}, 800},
      {"a save without a count", {1, 0}, {3}, {17627}, 802},
  };
  void* previous = savedataBiosGetNowSavedataPtr();
  // Without a current body, a load that reports 3 has no record to read a count from, and the
  // player is sent back to the menu with 17627.
  savedataBiosSetNowSavedataPtr(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mirtoroomfake::arm();
    fakes().menuAnswers = c.answers;
    fakes().saveResults = c.loads;
    exDiscTopInit();
    exDiscCheckStorySave();
    EXPECT_EQ(fakes().messages, c.messages);
    EXPECT_EQ(fakes().links, (std::vector<uint32_t>{c.room}));
    // The menu must have been shown once for each queued answer, which proves that it is asked
    // again after a failed load and not after a choice that leaves.
    EXPECT_EQ(fakes().menus.size(), c.answers.size());
    EXPECT_EQ(fakes().saves, uint32_t(c.loads.size()));
  }
  savedataBiosSetNowSavedataPtr(previous);
}

TEST_F(ExDisc, TheTitleLeadsToTheOpeningOrTheCounterByItsMenu) {
  // Only answer 0 goes on to room 801. The second choice and a cancel both lead to 900.
  for (const auto& [answer, room] : {std::pair<int32_t, uint32_t>{0, 801}, {1, 900}, {-1, 900}}) {
    SCOPED_TRACE(answer);
    mirtoroomfake::arm();
    fakes().menuAnswers = {answer};
    exDiscTitleInit();
    exDiscTitleMain();
    exDiscTitleExit();
    EXPECT_EQ(fakes().menus, std::vector<uint32_t>{226});
    EXPECT_EQ(fakes().links, std::vector<uint32_t>{room});
  }
}

TEST_F(ExDisc, TheShrineModelOpensOnlyInTheShrineRoom) {
  // The tests' field has no room: 0 is not the shrine's.
  const s32 models = lbl_8047AD40;
  exShrineModelOpen(3);
  exShrineModelToggle();
  EXPECT_EQ(lbl_8047AD40, models) << "no menu model taken";
  EXPECT_EQ(fakes().menus, std::vector<uint32_t>{}) << "menu 216 stays shut";
  EXPECT_EQ(exShrineModelIsOpen(), 0);
  // With the model shut, the tick, the draw and the close still have to be harmless calls, even
  // with null arguments to the draw.
  exShrineModelTick();
  exShrineModelDraw(nullptr, nullptr);
  fn_8007565C();  // closing a shut model is harmless
  EXPECT_EQ(lbl_8047AD40, models);
}

// Each rule text is one unit, its key's low byte, in low memory.
const u16* rule_text(u32 key, MessageGroup**) {
  // Built once, on the first call, so a key gives the same address every time and the test can
  // compare pointers instead of text. An entry is four bytes, one unit and its end mark. Adding
  // 0x100 keeps entry 0 from being an end mark itself.
  static u8* texts = [] {
    Bytes b;
    for (int i = 0; i < 256; ++i) b.u16(uint16_t(0x100 + i)).u16(0);
    return b.place();
  }();
  return reinterpret_cast<const u16*>(texts + 4 * (key & 0xFF));
}

TEST_F(ExDisc, EachRuleKindHasItsText) {
  VaskHook_MessageExtra = rule_text;
  const struct {
    u8 kind;
    u32 message;
  } cases[] = {{0, 17340}, {1, 17338}, {2, 17342}, {3, 1}, {255, 1}};
  // The value slot holds the text's address in 32 bits, which is why the texts must lie in low
  // memory. The keys differ in their low byte (17340 gives 188, 17338 gives 186, 17342 gives 190),
  // so a wrong message gives a different address. Kinds above 2 fall back to message 1.
  for (const auto& c : cases) {
    exDiscRuleText(c.kind);
    const u16* text = reinterpret_cast<const u16*>(uintptr_t(msgctrlGetValue(55)));
    ASSERT_NE(text, nullptr) << int(c.kind);
    EXPECT_EQ(text, rule_text(c.message, nullptr)) << int(c.kind);
  }
  // The hook is global, and left in place it would answer the message lookups of later tests.
  VaskHook_MessageExtra = nullptr;
}

}  // namespace
