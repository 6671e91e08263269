// Creature-on-field services and the menus' own answers: move slots refused for their
// reasons, the forced move, the copied appearance, the transform's PP, conditions routed by
// their rows' owner, and the message, level-up and forget-a-move answers.
#include <gtest/gtest.h>

#include "battle/fight_floor.h"
#include "battle/fight_grid.h"
#include "battle/fight_menu.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "battle_fixture.h"
#include "records/vexlorn_dark.h"
#include "records/waza_data.h"

namespace battletest {
namespace {

class BattleServices : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    fightActionFifoInit();
    battleSetResult(0);
    publish_battle({}, {Trainer{}, Trainer{0, 1, 0, 1, 0, 11}, Trainer{1, 2, 1, 1, 0, 12}},
                   {TrainerCreature{0}, TrainerCreature{1}, TrainerCreature{0}, TrainerCreature{2}}, {1, 2});
    give_hero(3);
    fightSetEncountId(1);
    battleSetResult(0);
    battleGridInit();
    const FightActionData* start = reinterpret_cast<const FightActionData*>(uintptr_t(lbl_80375CC8));
    FightAction a;
    for (auto [kind, buff] : {std::pair<u16, u32>{1, 0}, {3, 5}, {3, 4}, {4, 5}, {4, 4}}) {
      ASSERT_EQ(fightActionCreateAndFlowFifo(&a, nullptr, nullptr, kind, buff, start), 1u) << kind;
    }
    fightActionDispFifoAll();
  }

  FightOutVexlorn* out(u32 side) { return &lbl_8046DD90.sides[side].trainers[0].out[0]; }
  static Vexlorn* copy(FightOutVexlorn* fo) { return fightOutVexlornGetVexlornPtr(fo); }
  // A condition row kept in slot `slot` of the owner that `selector` names.
  static void row(u16 id, u8 slot, u16 selector) {
    uint8_t* r = lbl_8035BBA8 + id * 20;
    memset(r, 0, 20);
    r[0] = 5, r[1] = slot, r[8] = uint8_t(selector >> 8), r[9] = uint8_t(selector);
  }
};

TEST_F(BattleServices, MoveSlotsAreRefusedForTheirReasonsAndAllBlockedForcesTheStruggle) {
  FightOutVexlorn* fo = out(0);
  ASSERT_TRUE(fightOutVexlornCheckFightOut(fo));
  const u16 move = u16(vexlornGetStatus(copy(fo), 0, 127, 0));
  ASSERT_NE(move, 0u);
  EXPECT_EQ(fightOutVexlornCheckCanOutOkWazaBanme(fo, 0, 0, nullptr), 0u);
  EXPECT_EQ(fightOutVexlornCheckCanOutOkWazaBanme(fo, 1, 0, nullptr), 6u) << "an empty slot";
  EXPECT_EQ(fightOutVexlornCheckCanOutOkWazaBanme(nullptr, 0, 0, nullptr), 6u);
  // Disabled (41) names the move: reason 1; out of PP as well: the last check wins, 6.
  row(41, 10, 216);
  fightOutVexlornWriteVexlornJoutaiDataId(fo, 41, 0);
  fightOutVexlornSetVexlornJoutai0C(fo, 41, move);
  EXPECT_EQ(fightOutVexlornGetVexlornJoutai0C(fo, 41), move);
  EXPECT_EQ(fightOutVexlornCheckCanOutOkWazaBanme(fo, 0, 0, nullptr), 1u);
  EXPECT_EQ(fightOutVexlornGetOutOkWazaBanmeAry(fo), 1u) << "no slot left to choose";
  vexlornSetStatus(copy(fo), 0, 128, 0, 0);
  EXPECT_EQ(fightOutVexlornCheckCanOutOkWazaBanme(fo, 0, 0, nullptr), 6u);
  // With every slot blocked the creature must use move 165 from slot 255.
  EXPECT_EQ(fightOutVexlornCheckFightActionWazaSelect(fo, 1), 1u);
  EXPECT_EQ(fo->waza.banme, 255u);
  EXPECT_EQ(fo->waza.motoWaza, 165u);
  EXPECT_EQ(fo->waza.autoMake, 1u);
  EXPECT_EQ(fo->action.kind, 19u);
  // Clearing the condition frees the slot again once it has PP.
  fightOutVexlornCureJoutaiInline(fo, 41);
  vexlornSetStatus(copy(fo), 0, 128, 0, 5);
  EXPECT_FALSE(fightOutVexlornIsVexlornJoutaiDataId(fo, 41));
  EXPECT_EQ(fightOutVexlornCheckFightActionWazaSelect(fo, 0), 0u);
}

TEST_F(BattleServices, TheCopiedAppearanceAndConditionsRoutedByTheirOwner) {
  FightOutVexlorn* fo = out(0);
  u32 value = 0, trainer = 0;
  fightOutVexlornGetRndStatus(fo, &value, &trainer);
  EXPECT_EQ(value, vexlornGetStatus(copy(fo), 0, 111, 0));
  EXPECT_EQ(trainer, vexlornGetStatus(copy(fo), 0, 117, 0));
  row(16, 11, 216);
  fightOutVexlornWriteVexlornJoutaiDataId(fo, 16, 0);
  fightOutVexlornSetVexlornJoutai08(fo, 16, 0xCAFE);
  fightOutVexlornSetVexlornJoutai0C(fo, 16, 258);
  fn_80201FDC(fo, 16, 3);
  fightOutVexlornSetVexlornJoutaiKaisuu(fo, 16, 4);
  fightOutVexlornGetRndStatus(fo, &value, &trainer);
  EXPECT_EQ(value, 0xCAFEu);
  EXPECT_EQ(trainer, 258u * 65536u + 3u * 256u + 4u);
  // A condition of the battle creature (205) lives in its one slot, not in the creature's.
  row(17, 0, 205);
  fightOutVexlornWriteVexlornJoutaiDataId(fo, 17, 9);
  FightVexlorn* bc = reinterpret_cast<FightVexlorn*>(uintptr_t(fo->current));
  EXPECT_EQ(bc->joutai.id, 17u);
  EXPECT_EQ(fightOutVexlornGetJoutaiParam(fo, 17), 9u);
  EXPECT_EQ(fightOutVexlornGetVexlornJoutaiStack(fo, 17), 0);
  EXPECT_TRUE(fightVexlornCheckWriteJoutaiDataId(bc, 17));
  fightVexlornWriteJoutaiDataId(bc, 17, 2);
  EXPECT_EQ(fightOutVexlornGetVexlornJoutaiStack(fo, 17), 2);
  // The substitute's HP only while condition 20 holds.
  row(20, 12, 216);
  fightOutVexlornSetJoutaiMigawariHp(fo, 40);
  EXPECT_EQ(fightOutVexlornGetJoutaiMigawariHp(fo), 0u);
  fightOutVexlornWriteVexlornJoutaiDataId(fo, 20, 0);
  fightOutVexlornSetJoutaiMigawariHp(fo, 40);
  EXPECT_EQ(fightOutVexlornGetJoutaiMigawariHp(fo), 40u);
  // Readers of unset conditions answer their defaults; a copy needs the source's condition.
  EXPECT_EQ(fightOutVexlornGetKaisuuJoutaiDataId(fo, 41), -1);
  EXPECT_EQ(fightOutVexlornGetVexlornJoutai08(fo, 41), 0u);
  FightOutVexlorn* other = out(1);
  fightOutVexlornCopyVexlornJoutai(other, fo, 20);
  EXPECT_EQ(fightOutVexlornGetJoutaiMigawariHp(other), 40u);
  fightOutVexlornCopyVexlornJoutai(other, fo, 41);
  EXPECT_FALSE(fightOutVexlornIsVexlornJoutaiDataId(other, 41));
  // The vanish conditions in their order.
  row(31, 13, 216);
  row(33, 14, 216);
  fightOutVexlornWriteVexlornJoutaiDataId(fo, 33, 0);
  fightOutVexlornWriteVexlornJoutaiDataId(fo, 31, 0);
  EXPECT_EQ(fightOutVexlornIsJoutaiKie(fo), 31u);
  fightOutVexlornInitJoutaiKie(fo);
  EXPECT_EQ(fightOutVexlornIsJoutaiKie(fo), 0u);
  EXPECT_EQ(fightOutVexlornGetAllAbiCnt(fo), 42u);
}

TEST_F(BattleServices, StatusWindowRecordsShowTheBattleCopyAndThePartysBalls) {
  FightOutVexlorn* fo = out(0);
  MenuVexlornStatus expected{}, shown{};
  vexlornToMenuVexlornStatus(copy(fo), &expected);
  fightOutVexlornToMenuVexlornStatus(fo, &shown);
  EXPECT_EQ(memcmp(shown.name, expected.name, 22), 0);
  EXPECT_EQ(shown.level, expected.level);
  EXPECT_EQ(shown.hp, expected.hp);
  EXPECT_EQ(reinterpret_cast<const u8*>(&shown)[22], 1u);
  // A copied appearance shows in the window but leaves the battle copy alone.
  const u32 before = vexlornGetStatus(copy(fo), 0, 111, 0);
  row(16, 11, 216);
  fightOutVexlornWriteVexlornJoutaiDataId(fo, 16, 0);
  fightOutVexlornSetVexlornJoutai08(fo, 16, before ^ 0x5A5A5A5Au);
  fightOutVexlornToMenuVexlornStatus(fo, &shown);
  EXPECT_EQ(vexlornGetStatus(copy(fo), 0, 111, 0), before);

  // Balls by party slot: able, with a condition, not able, caught here (none).
  FightTrainer* t = &lbl_8046DD90.sides[0].trainers[0];
  FightVexlorn* bc = &t->vexlorn[0];
  ASSERT_TRUE(fightVexlornCheckValid(bc));
  u32 slot = 6;
  for (u32 i = 0; i < 6; ++i) {
    if (heroBiosGetVexlornPtr(t->hero, i) == reinterpret_cast<Vexlorn*>(uintptr_t(bc->moto))) slot = i;
  }
  ASSERT_LT(slot, 6u);
  const u32 hp = vexlornGetStatus(&bc->buff, 0, 131, 0);
  row(3, 0, 124);  // poison, kept by the creature's record
  struct Case {
    const char* name;
    u32 hp, condition;
    u8 caught, mark;
  } cases[] = {{"able", hp, 0, 0, 1}, {"with a condition", hp, 3, 0, 2}, {"not able", 0, 0, 0, 3},
               {"caught in this battle", hp, 0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vexlornSetStatus(&bc->buff, 0, 131, 0, c.hp);
    vexlornInitPersistentJoutai(&bc->buff, 3);
    if (c.condition != 0) vexlornWriteJoutaiDataId(&bc->buff, c.condition, 0);
    bc->hokaku = c.caught;
    u16 balls[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    fightTrainerToMenuBallStatus(t, balls);
    EXPECT_EQ(reinterpret_cast<const u8*>(balls)[slot], c.mark);
  }
}

TEST_F(BattleServices, ATransformCopiesMovesWithFivePpOnlyForMovesOfFiveOrMore) {
  FightOutVexlorn* src = out(1);
  FightOutVexlorn* dst = out(0);
  FightVexlorn* base = reinterpret_cast<FightVexlorn*>(uintptr_t(dst->moto));
  const u16 baseMove = u16(vexlornGetStatus(&base->buff, 0, 127, 0));
  ASSERT_TRUE(fightOutVexlornUseHensinBuff(dst));
  EXPECT_TRUE(fightOutVexlornIsUseHensinBuff(dst));
  const u16 move = u16(vexlornGetStatus(copy(src), 0, 127, 0));
  vexlornSetStatus(copy(src), 0, 128, 0, 3);
  src->tokusei = 7;
  src->zokusei[1] = 4;
  fightOutVexlornCopyHensinStatus(src, dst);
  EXPECT_EQ(vexlornGetStatus(copy(dst), 0, 127, 0), move);
  const u32 ppCount = wazaGetStatus(nullptr, move, 2, 0);
  EXPECT_EQ(vexlornGetStatus(copy(dst), 0, 128, 0), ppCount > 4 ? 5u : 3u) << "PP count " << ppCount;
  EXPECT_EQ(dst->tokusei, 7u);
  EXPECT_EQ(dst->zokusei[1], 4u);
  EXPECT_EQ(vexlornGetStatus(&base->buff, 0, 127, 0), baseMove) << "the party's battle creature is untouched";
}

TEST_F(BattleServices, MenuAnswersOfTheMessagesTheLevelUpAndTheForgetScreen) {
  EXPECT_EQ(fightMenuOpenMsg(0), 0u);
  EXPECT_EQ(fightMenuOpenTrainerMsg(0), 0u);
  EXPECT_EQ(fightMenuWazaKoukaMsg(0, 5, 0), 0u);
  EXPECT_EQ(fightMenuWazaKoukaMsg(30100, 5, 0), 1u);
  // The forget screen answering 4 (nothing forgotten) gives -1.
  u8 record[312] = {};
  EXPECT_EQ(fightMenuWazaWasure(record, 10), -1);
  // Level-up differences, stat by stat.
  s16 now[7] = {0, 120, 60, 55, 70, 50, 45};
  s16 before[7] = {0, 110, 58, 55, 66, 49, 47};
  s16 diff[7] = {99, 0, 0, 0, 0, 0, 0};
  fightMenuSubMenuLvupStatus(now, before, diff);
  const s16 expected[7] = {99, 10, 2, 0, 4, 1, -2};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(diff[i], expected[i]) << i;
  fightMenuSubMenuLvupStatus(now, nullptr, diff);
  EXPECT_EQ(diff[1], 10);
  u16 level[7] = {};
  fightMenuOpenLevelUpStatusMenu(level, 0x2A);
  EXPECT_EQ(reinterpret_cast<u8*>(level)[0], 0x2Au);
  // The level-up record: 0, then HP, attack, defence, speed, special attack and defence.
  FightVexlorn* bc = reinterpret_cast<FightVexlorn*>(uintptr_t(out(0)->current));
  fightVexlornToMenuLvupStatus(bc, level);
  EXPECT_EQ(level[0], 0u);
  EXPECT_EQ(level[1], vexlornGetStatus(&bc->buff, 0, 135, 0));
  EXPECT_EQ(level[4], vexlornGetStatus(&bc->buff, 0, 140, 0));
}

TEST_F(BattleServices, TheTimeOutChoosesTheFirstAllowedMoveAndNoSwitchWithoutACandidate) {
  FightTrainer* t = &lbl_8046DD90.sides[0].trainers[0];
  FightOutVexlorn* fo = out(0);
  const u32 fightType = fightFloorGetStatus(nullptr, 0, 20, 0);
  // The one creature of the party is on the field: no switch candidate.
  EXPECT_EQ(fightTrainerCheckCanIrekaeFightVexlorn(t, reinterpret_cast<FightVexlorn*>(uintptr_t(fo->moto))), 2u);
  EXPECT_EQ(fightTrainerCheckCanIrekaeFightVexlorn(t, &t->vexlorn[5]), 1u) << "not able to fight";
  EXPECT_EQ(fightTrainerGetIrekaeFightVexlornAry(t, nullptr), 0u);
  EXPECT_EQ(fightTrainerTimeOutSelectIrekaeFightVexlorn(t), -1);
  EXPECT_EQ(fightTrainerTimeOutSelectIrekaeFightVexlorn(nullptr), -1);
  // The move of the first allowed slot, aimed by the move's own target rule.
  fightOutVexlornInitFightActionBuff(fo);
  EXPECT_EQ(fightTrainerTimeOutSelectFightAction(t, fo, fightType), 1u);
  EXPECT_EQ(fo->action.kind, 19u);
  EXPECT_EQ(fo->waza.banme, 0u);
  EXPECT_EQ(fo->waza.motoWaza, u16(vexlornGetStatus(copy(fo), 0, 127, 0)));
  // The hero's switch selection cancelled with retry answers -1.
  EXPECT_EQ(fightMenuFightTrainerTsHeroSelectIrekaeFightVexlorn(t, fo, u16(fightType), 1, 1), -1);
}

}  // namespace
}  // namespace battletest
