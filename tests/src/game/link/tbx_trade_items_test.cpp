// The trade room's table-driven items over sprites and parties of the test's own: a party
// slot's marks, name and cursor for a shown, a bad and an empty creature; the chosen
// creature's level, nickname, held item and moves with their two special ids; the items of
// some trade steps; and an item that is in neither table.
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "link/link.h"
#include "link_fixture.h"
#include "menu/exchange.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/msgctrl.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "src/game/records/records_fixture.h"

namespace {

class TbxTradeItems : public linktest::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    previous_ = savedataBiosGetNowSavedataPtr();
    body_ = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
    memset(body_, 0, SAVEDATA_SIZE);
    savedataBiosSetNowSavedataPtr(body_);
    static const u16 heroName[3] = {0x4800, 0x6F00, 0};
    savedataCreate(body_, heroName);
    memset(tradePartnerHero, 0, sizeof tradePartnerHero);
    winSpriteInit();
    rectest::SpeciesSpec empty;
    empty.name = 0;
    rectest::SpeciesSpec one;
    one.name = 501;
    rectest::publish_species({empty, one});
    savedOffer_ = tradeWork.offeredSlot;
    savedReceive_ = tradeWork.receivedSlot;
    savedStep_ = tradeWork.nextState;
    // The player's side, then the handheld player's, as the game's tables lay them out.
    tbxTradeChosenItems[0] = {TBX_TRADE_SIDE_PLAYER, 600, {601, 602, 603, 604}, 605, 606, 607, 608};
    tbxTradeChosenItems[1] = {TBX_TRADE_SIDE_PARTNER, 610, {611, 612, 613, 614}, 615, 616, 617, 618};
    for (s16 r = 0; r < TBX_TRADE_SLOT_ROWS; ++r) {
      const s16 base = s16(700 + 10 * r);
      tbxTradeSlotItems[r] = {s16(r < 6 ? TBX_TRADE_SIDE_PLAYER : TBX_TRADE_SIDE_PARTNER),
                              s16(r % 6),
                              base,
                              {s16(base + 1), s16(base + 2)},
                              s16(base + 3),
                              s16(base + 4),
                              s16(base + 5),
                              s16(base + 6)};
    }
  }
  void TearDown() override {
    memset(tbxTradeChosenItems, 0, sizeof tbxTradeChosenItems);
    memset(tbxTradeSlotItems, 0, sizeof tbxTradeSlotItems);
    tradeWork.offeredSlot = savedOffer_;
    tradeWork.receivedSlot = savedReceive_;
    tradeWork.nextState = savedStep_;
    winSpriteRelease(&window_.itemSprites);
    rectest::clear_species();
    memset(tradePartnerHero, 0, sizeof tradePartnerHero);
    savedataBiosSetNowSavedataPtr(previous_);
    LinkTest::TearDown();
  }
  // A creature of species 1 at `level`; `valid` gives it the stamp that the check asks for.
  Vexlorn* creature(void* hero, u32 slot, u8 level, bool valid = true) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, slot);
    vexlornInit(v);
    vexlornBiosSetVexlornDataId(v, 1);
    if (valid) gamedataAttestCreate(reinterpret_cast<void*>(uintptr_t(vexlornBiosGetAttest(v))), 9, 3, 2, 2);
    vexlornBiosSetLevel(v, level);
    return v;
  }
  WinSprite* sprite(s16 id) {
    WinSprite* s = winSpriteAdd(&window_.itemSprites);
    EXPECT_NE(s, nullptr);
    s->itemId = id;
    s->width = 120;
    s->height = 16;
    return s;
  }
  bool shown(WinSprite* s) const { return winSpriteGetDisp(s) != 0; }
  void* own() { return savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()); }

  WindowWork window_{};
  void* previous_ = nullptr;
  u8* body_ = nullptr;
  s32 savedOffer_ = -1, savedReceive_ = -1, savedStep_ = 0;
};

TEST_F(TbxTradeItems, APartySlotShowsItsCreaturesMarksNameAndTheSidesCursor) {
  Vexlorn* held = creature(own(), 0, 30);
  vexlornSetStatus(held, 0, 130, 0, 13);  // holds item 13
  ASSERT_EQ(vexlornGetSoubiItemDataId(held), 13);
  creature(own(), 1, 12);
  creature(tradePartnerHero, 2, 40, false);  // there, but without the stamp: a bad one
  tradeWork.offeredSlot = 1;
  tradeWork.receivedSlot = -1;
  struct Case {
    const char* what;
    s16 id;
    bool shown;
  } cases[] = {
      {"slot 0's item mark", 700, true},
      {"slot 1 holds nothing", 710, false},
      {"not shadow: column 0", 701, true},
      {"not shadow: not column 1", 702, false},
      {"slot 0's portrait", 703, true},
      {"the empty slot 3's portrait", 733, false},
      {"slot 0's cursor", 706, false},
      {"the offered slot's cursor", 716, true},
      {"the bad creature's marks", 720 + 60, false},
      {"the bad creature's portrait", 723 + 60, false},
      {"an empty slot's name", 735, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WinSprite* s = sprite(c.id);
    winSpriteSetDisp(s, c.shown ? 0 : 1);
    tbxTradeDrawSlot(&window_, s);
    EXPECT_EQ(shown(s), c.shown);
  }
  // Names: the creature's own, and for the bad one the bad creature's line.
  msgctrlSetValue(55, 0xDEAD);
  WinSprite* name = sprite(705);
  tbxTradeDrawSlot(&window_, name);
  EXPECT_TRUE(shown(name));
  EXPECT_EQ(msgctrlGetValue(55), vexlornBiosGetNicknamePtr(held));
  WinSprite* bad = sprite(725 + 60);
  tbxTradeDrawSlot(&window_, bad);
  EXPECT_TRUE(shown(bad)) << "a bad creature is named as one";
  // A sex mark is shown exactly when it names a sex.
  WinSprite* sex = sprite(704);
  tbxTradeDrawSlot(&window_, sex);
  EXPECT_EQ(shown(sex), sex->drawArg == 3431 || sex->drawArg == 3432);
}

TEST_F(TbxTradeItems, TheChosenCreaturesDetailsFollowTheChoiceAndItsMovesSpecialIds) {
  Vexlorn* mine = creature(own(), 2, 27);
  vexlornSetStatus(mine, 0, 127, 0, 0xFFFE);
  vexlornSetStatus(mine, 0, 127, 1, 0xFFFF);
  ASSERT_EQ(vexlornGetStatus(mine, 0, 127, 0), 0xFFFEu);
  creature(tradePartnerHero, 4, 55);
  // No choice yet: every detail of both sides is hidden.
  tradeWork.offeredSlot = tradeWork.receivedSlot = -1;
  for (s16 id : {600, 601, 605, 607, 608, 615, 617}) {
    WinSprite* s = sprite(id);
    winSpriteSetDisp(s, 1);
    tbxTradeDrawChosen(&window_, s);
    EXPECT_FALSE(shown(s)) << id;
  }
  tradeWork.offeredSlot = 2;
  tradeWork.receivedSlot = 4;
  WinSprite* level = sprite(605);
  tbxTradeDrawChosen(&window_, level);
  EXPECT_TRUE(shown(level));
  EXPECT_EQ(msgctrlGetValue(47), 27u);
  WinSprite* theirs = sprite(615);
  tbxTradeDrawChosen(&window_, theirs);
  EXPECT_EQ(msgctrlGetValue(47), 55u) << "the handheld player's choice";
  WinSprite* nick = sprite(607);
  tbxTradeDrawChosen(&window_, nick);
  EXPECT_TRUE(shown(nick));
  EXPECT_EQ(msgctrlGetValue(55), vexlornBiosGetNicknamePtr(mine));
  struct Case {
    s16 id;
    bool shown;
  } moves[] = {{601, true}, {602, true}, {603, false}, {604, false}, {600, false}};  // 600: no held item
  for (const Case& c : moves) {
    WinSprite* s = sprite(c.id);
    tbxTradeDrawChosen(&window_, s);
    EXPECT_EQ(shown(s), c.shown) << c.id;
  }
}

TEST_F(TbxTradeItems, StepItemsShowInTheirStepsAndOtherItemsAreHidden) {
  struct Step {
    s32 step;
    bool choosing, partner, offering;
  } steps[] = {{0, false, false, false}, {1, false, false, false}, {2, true, false, true},
               {5, false, false, true},  {6, false, false, true},  {7, true, true, false},
               {9, false, true, false},  {11, false, true, false}, {12, false, false, false}};
  WinSprite* s = sprite(900);
  for (const Step& c : steps) {
    SCOPED_TRACE(c.step);
    tradeWork.nextState = c.step;
    tbxTradeShowWhileChoosing(&window_, s);
    EXPECT_EQ(shown(s), c.choosing);
    tbxTradeShowWhilePartnerPicks(&window_, s);
    EXPECT_EQ(shown(s), c.partner);
    tbxTradeShowWhileOffering(&window_, s);
    EXPECT_EQ(shown(s), c.offering);
  }
  tbxTradeSetNotice(&window_, s);
  EXPECT_EQ(s->drawArg, 17378u);
  tbxTradeDrawNothing(&window_, s);
  // In neither table: hidden by both table callbacks; with empty tables nothing matches.
  WinSprite* other = sprite(1234);
  winSpriteSetDisp(other, 1);
  tbxTradeDrawChosen(&window_, other);
  EXPECT_FALSE(shown(other));
  winSpriteSetDisp(other, 1);
  tbxTradeDrawSlot(&window_, other);
  EXPECT_FALSE(shown(other));
  memset(tbxTradeSlotItems, 0, sizeof tbxTradeSlotItems);
  creature(own(), 0, 5);
  WinSprite* portrait = sprite(703);
  winSpriteSetDisp(portrait, 1);
  tbxTradeDrawSlot(&window_, portrait);
  EXPECT_FALSE(shown(portrait));
}

}  // namespace
