// The block a handheld-linked player's turn sends and what becomes of the handheld's
// reply: the party, the acting creature and the target list laid out for the handheld,
// the sent length four bytes short of the built one, and a reply naming a move slot,
// target or creature the block did not offer taken as the time-out's choice.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "battle/fight_vexlorn.h"
#include "battle_fixture.h"
#include "doredo/byte_order.hpp"
#include "link/link.h"
#include "link/tbx_link.h"

namespace battletest {
namespace {

struct LinkRequestPoll {
  s32 result;
  u32 word;
};
// While armed, the block sends are recorded and the reply polls answered in turn.
bool g_requestArmed = false;
std::vector<u8> g_requestSent;
s32 g_requestChannel = -1;
std::deque<LinkRequestPoll> g_requestPolls;

}  // namespace
}  // namespace battletest

extern "C" {

s32 __real_tbxLinkSendBlock(s32 channel, const u8* block, u32 byteLength);
s32 __wrap_tbxLinkSendBlock(s32 channel, const u8* block, u32 byteLength) {
  if (!battletest::g_requestArmed) return __real_tbxLinkSendBlock(channel, block, byteLength);
  battletest::g_requestChannel = channel;
  battletest::g_requestSent.assign(block, block + byteLength);
  return 0;
}

s32 __real_tbxLinkPollReply(s32 channel, u8* reply);
s32 __wrap_tbxLinkPollReply(s32 channel, u8* reply) {
  if (!battletest::g_requestArmed || battletest::g_requestPolls.empty()) return __real_tbxLinkPollReply(channel, reply);
  const battletest::LinkRequestPoll p = battletest::g_requestPolls.front();
  battletest::g_requestPolls.pop_front();
  if (p.result == 0) doredo::store_be32(reply, p.word);
  return p.result;
}

}  // extern "C"

namespace battletest {
namespace {

class LinkRequest : public BattleFixture {
 protected:
  void TearDown() override {
    g_requestArmed = false;
    g_requestPolls.clear();
    g_requestSent.clear();
    BattleFixture::TearDown();
  }
  void open(uint8_t entries, uint8_t onField) {
    BattleSpec spec;
    spec.entries = entries;
    spec.out = onField;
    fightActionFifoInit();
    open_battle(spec);
    // The battle gave the hero one creature a field slot; the rest of the party joins the
    // battle's party behind them.
    void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
    for (u32 k = onField; k < entries; ++k) {
      give_hero(onField >= 2 ? 4 : 3);
      fightVexlornCreate(&trainer(0)->vexlorn[k], heroBiosGetVexlornPtr(hero, k), s16(k));
    }
    for (u32 k = 0; k < entries; ++k) {
      Vexlorn* v = fightVexlornGetVexlornPtr(&trainer(0)->vexlorn[k]);
      ASSERT_NE(v, nullptr);
      vexlornBiosSetFightTrainerVexlornDataId(v, u16(k));
    }
    g_requestArmed = true;
  }
  static FightTrainer* trainer(u32 side) { return &lbl_8046DD90.sides[side].trainers[0]; }
  // One request on port 2 whose poll answers `word`; the block is in g_requestSent.
  static u32 ask(s32 slot, s32 forced, std::deque<LinkRequestPoll> polls) {
    g_requestPolls = std::move(polls);
    g_requestSent.clear();
    return tbxCommandRequestAction(2, trainer(0), slot, forced);
  }
  static std::vector<u8> bytes(size_t at, size_t n) {
    return std::vector<u8>(g_requestSent.begin() + long(at), g_requestSent.begin() + long(at + n));
  }
};

TEST_F(LinkRequest, ASingleBattleWithThreeInThePartySendsTheBlockFourBytesShort) {
  open(3, 1);
  EXPECT_EQ(ask(0, 0, {{0, 0x00030000}}), 0x00030000u);
  EXPECT_EQ(g_requestChannel, 1) << "port 2 is channel 1";
  ASSERT_EQ(g_requestSent.size(), 1080u) << "36 + 3 x 340 + 2 x 12";
  EXPECT_EQ(bytes(0, 3), (std::vector<u8>{0xFF, 0xF2, 0x10})) << "party indexes 0, 1, 2, the rest 0xF";
  EXPECT_EQ(g_requestSent[3], 0) << "one creature on the field, no forced switch";
  EXPECT_EQ(g_requestSent[8], 2) << "targets";
  Vexlorn* acting = fightOutVexlornGetVexlornPtr(&trainer(0)->out[0]);
  EXPECT_EQ(doredo::load_be16(&g_requestSent[20]), vexlornBiosGetVexlornDataId(acting));
  for (u32 m = 0; m < 4; ++m) {
    EXPECT_EQ(doredo::load_be16(&g_requestSent[24 + 2 * m]), vexlornBiosGetVexlornWazaDataId(acting, m)) << m;
    EXPECT_EQ(g_requestSent[32 + m], vexlornBiosGetVexlornWazaPp(acting, m)) << m;
  }
  // Each party record starts with the creature's HP and moves.
  for (u32 k = 0; k < 3; ++k) {
    Vexlorn* v = fightVexlornGetVexlornPtr(&trainer(0)->vexlorn[k]);
    const u8* r = &g_requestSent[40 + 340 * k];
    EXPECT_EQ(doredo::load_be16(r), vexlornBiosGetHp(v)) << k;
    EXPECT_EQ(doredo::load_be16(r + 8), vexlornBiosGetVexlornWazaDataId(v, 0)) << k;
  }
  // The target list: the opponent's creature first, then the acting creature's own place.
  const u8* targets = &g_requestSent[40 + 3 * 340];
  Vexlorn* opponent = fightOutVexlornGetVexlornPtr(&trainer(1)->out[0]);
  EXPECT_EQ(targets[11], vexlornBiosGetLevel(opponent));
  EXPECT_EQ(targets[10] >> 5, 1) << "the opponent's controller";
  EXPECT_EQ(targets[12], 0xFF) << "the acting creature's own place";
  EXPECT_EQ(targets[12 + 10], 0);
}

TEST_F(LinkRequest, ADoubleBattleMarksTheSlotAndAForcedSwitchHasNoRestriction) {
  open(3, 2);
  EXPECT_EQ(ask(1, 1, {{0, 0x00020002}}), 0x00020002u) << "party creature 2 is not on the field";
  ASSERT_EQ(g_requestSent.size(), 36u + 3 * 340 + 4 * 12);
  EXPECT_EQ(g_requestSent[3], 0x05) << "forced, field slot 1 + 1";
  EXPECT_EQ(g_requestSent[8], 4);
  EXPECT_EQ(bytes(4, 3), (std::vector<u8>{0x00, 0x01, 0x00})) << "only party creature 2 may come in";
  EXPECT_EQ(g_requestSent[39], 0);
  // Positions 2 and 3 are the acting trainer's own creatures; slot 1 is the acting one.
  const u8* targets = &g_requestSent[40 + 3 * 340];
  EXPECT_NE(targets[2 * 12], 0xFF);
  EXPECT_EQ(targets[3 * 12], 0xFF);
}

TEST_F(LinkRequest, ARepliedIndexOutsideTheOfferIsTheTimeOutsChoice) {
  open(3, 2);
  const struct {
    const char* what;
    u32 reply;
    u32 answer;
  } cases[] = {
      {"move slot 3 on target 2", 0x00010203, 0x00010203},
      {"no move at any target", 0x00010980, 0x00010980},
      {"move slot 4", 0x00010004, 0x40000},
      {"move slot 0x7F", 0x0001007F, 0x40000},
      {"target 4 of 4", 0x00010400, 0x40000},
      {"target 255", 0x0001FF00, 0x40000},
      {"a switch to the creature that may come in", 0x00020002, 0x00020002},
      {"a switch to a creature on the field", 0x00020001, 0x40000},
      {"a switch past the party", 0x00020006, 0x40000},
      {"a switch to 0xFFFF", 0x0002FFFF, 0x40000},
      {"run", 0x00030000, 0x00030000},
      {"back", 0x00000000, 0x00000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ask(0, 0, {{0, c.reply}}), c.answer);
  }
  // A poll still waiting is asked again; a failed one ends the menu with its number.
  EXPECT_EQ(ask(0, 0, {{-1, 0}, {-1, 0}, {3, 0}}), 0x50003u);
  EXPECT_TRUE(g_requestPolls.empty());
  battleSetResult(1);
  EXPECT_EQ(ask(0, 0, {{0, 0x00030000}}), 0x50000u) << "the battle has ended";
  battleSetResult(0);
}

}  // namespace
}  // namespace battletest
