// Creature-on-field services and the menus' own answers: move slots refused for their
// reasons, the forced move, the copied appearance, the transform's PP, conditions routed by
// their rows' owner, and the message, level-up and forget-a-move answers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "battle/fight_floor.h"
#include "battle/fight_grid.h"
#include "battle/fight_menu.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "ai/trainer_ai.h"
#include "services_fixture.h"
#include "msg/kx_msg_engine.h"
#include "msg/msgctrl.h"
#include "records/vexlorn_dark.h"
#include "records/item_data.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

namespace battletest {
namespace {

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
  } cases[] = {{"able", hp, 0, 0, 1},
               {"with a condition", hp, 3, 0, 2},
               {"not able", 0, 0, 0, 3},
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

// The battle message codes that name a creature on the field or its side, run as the
// engine runs a code: the handler of the table entry, with the code just behind the cursor.
TEST_F(BattleServices, MessageCodesNameTheCreatureAndTheFightingTrainersOfItsSide) {
  pc_msgctrl_table_fill();  // the table a disc holds
  auto run = [](u8 code) {
    static u8 text[2];
    text[0] = code;
    MessageTask task{};
    task.textCursor = addr32(&text[1]);
    const auto handler = reinterpret_cast<MessageControlFunc>(uintptr_t(msgctrlcode[code].handler));
    return handler(&task);
  };
  FightOutVexlorn* fo = out(1);
  for (u8 code : {0x0F, 0x10, 0x11, 0x12, 0x1E}) {
    _msgctrlStoreValue(code, addr32(fo));
    EXPECT_EQ(run(code), vexlornGetStatus(copy(fo), 0, 119, 0)) << int(code);
  }
  FightTrainer* trainer = &lbl_8046DD90.sides[1].trainers[0];
  for (u8 code : {0x1F, 0x20, 0x21, 0x42, 0x43, 0x44}) {
    _msgctrlStoreValue(0x4D, 0);
    _msgctrlStoreValue(code, addr32(fo));
    run(code);
    EXPECT_EQ(msgctrlGetValue(0x4D), fightTrainerGetNamePtr(trainer)) << int(code);
  }
  _msgctrlStoreValue(0x0F, 0);
  EXPECT_EQ(run(0x0F), 0u) << "no creature, nothing inserted";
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

// After a level-up the transform buffer takes the listed fields of the base creature,
// whichever of the two is the current battle creature; without a base nothing is copied.
TEST_F(BattleServices, TheLevelUpCopyIntoTheTransformBufferTakesEveryListedField) {
  // A list of the disc's shape: eighteen record fields (experience, level, the six stats and
  // efforts, friendship, the two pools and one more byte).
  const u16 listed[18] = {121, 122, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 153, 161, 198, 199};
  memcpy(lbl_80279CE4, listed, sizeof listed);
  FightOutVexlorn* fo = out(0);
  FightVexlorn* base = reinterpret_cast<FightVexlorn*>(uintptr_t(fo->moto));
  ASSERT_NE(base, nullptr);
  const u32 baseMove = vexlornGetStatus(&base->buff, 0, 127, 0);
  struct Case {
    const char* name;
    bool transformed;  // the transform buffer is the current battle creature
    bool withBase;
  } cases[] = {{"transformed", true, true}, {"not transformed", false, true}, {"no base creature", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fo->moto = addr32(base);
    fo->current = fo->moto;
    if (c.transformed) ASSERT_TRUE(fightOutVexlornUseHensinBuff(fo));
    for (u32 i = 0; i < 18; ++i) {
      vexlornSetStatus(&base->buff, 0, listed[i], 0, 40 + i);
      vexlornSetStatus(&fo->hensin.buff, 0, listed[i], 0, 7);
    }
    vexlornSetStatus(&fo->hensin.buff, 0, 127, 0, baseMove + 1);  // a field off the list
    if (!c.withBase) fo->moto = 0;
    fightOutVexlornSetHensinStatusAfterLevelUp(fo);
    for (u32 i = 0; i < 18; ++i) {
      EXPECT_EQ(vexlornGetStatus(&fo->hensin.buff, 0, listed[i], 0), c.withBase ? 40 + i : 7u) << listed[i];
    }
    EXPECT_EQ(vexlornGetStatus(&fo->hensin.buff, 0, 127, 0), baseMove + 1) << "the copied moves stay";
    EXPECT_EQ(fightOutVexlornIsUseHensinBuff(fo), c.transformed ? 1 : 0) << "the current creature stays";
  }
  fo->moto = addr32(base);
  fo->current = fo->moto;
  memset(lbl_80279CE4, 0, sizeof lbl_80279CE4);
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


// Trainer data rows are big-endian: kind at byte 2, AI data id at byte 6.
void set_trainer_data(u16 id, u16 kind, u16 ai) {
  u8* r = static_cast<u8*>(fightTrainerDataBiosGetPtr(id));
  ASSERT_NE(r, nullptr);
  r[2] = u8(kind >> 8), r[3] = u8(kind), r[6] = u8(ai >> 8), r[7] = u8(ai);
}

// Gives the trainer a second battle creature, in party slot 2, that can come in.
FightVexlorn* add_candidate(FightTrainer* t, s16 entryId) {
  Vexlorn* v = rectest::low_record<Vexlorn>();
  EXPECT_EQ(fightTrainerCreateFightTrainerVexlornDataIdToVexlorn(1, v, 1), 1u);
  fightVexlornCreate(&t->vexlorn[2], v, entryId);
  EXPECT_TRUE(fightVexlornCheckFightOut(&t->vexlorn[2]));
  return &t->vexlorn[2];
}

TEST_F(BattleServices, MoveRecordsHoldMixedResultsAndStartEachHitClean) {
  for (u16 id = 64; id <= 71; ++id) row(id, u8(id - 63), 42), lbl_8035BBA8[id * 20] = 6;
  row(72, 8, 216);  // kept on the creature: never a move result
  struct Case {
    std::vector<u16> held;
    u8 mix;
  };
  const Case cases[] = {{{}, 0}, {{64}, 0}, {{71}, 0}, {{64, 67}, 1}, {{70, 71}, 1}, {{65, 66, 69}, 1}, {{64, 72}, 0}};
  FightWaza& w = *rectest::low_record<FightWaza>();
  for (const Case& c : cases) {
    fightWazaCreate(&w, 0, 1, 15, 0);
    for (u16 id : c.held) fightWazaWriteJoutaiDataId(&w, id, 0);
    EXPECT_EQ(fightWazaIsMix(&w), c.mix) << c.held.size() << " results";
  }
  EXPECT_EQ(fightWazaIsMix(nullptr), 0u);
  // A new hit: the results go, condition 63 and the move stay, critical and multiplier are 1.
  fightWazaCreate(&w, 2, 1, 15, 0);
  fightWazaWriteJoutaiDataId(&w, 64, 0);
  fightWazaWriteJoutaiDataId(&w, 67, 0);
  w.critical = 2, w.damageValue = 3, w.damage = 19;
  fightWazaInitLoop(&w);
  for (u16 id = 64; id <= 71; ++id) EXPECT_FALSE(fightWazaIsJoutaiDataId(&w, id)) << id;
  EXPECT_TRUE(fightWazaIsJoutaiDataId(&w, 63));
  EXPECT_EQ(w.critical, 1u);
  EXPECT_EQ(w.damageValue, 1u);
  EXPECT_EQ(w.damage, 19u);
  EXPECT_EQ(w.motoWaza, 1u);
  EXPECT_EQ(w.banme, 2u);
  fightWazaInitLoop(nullptr);
  // Clearing every creature's move conditions at once keeps their moves.
  for (u32 side = 0; side < 2; ++side) fightWazaWriteJoutaiDataId(&out(side)->waza, 69, 0);
  fightFloorInitFightOutVexlornPtrAryFightWazaJoutai(nullptr);
  for (u32 side = 0; side < 2; ++side) {
    EXPECT_FALSE(fightWazaIsJoutaiDataId(&out(side)->waza, 69)) << side;
    EXPECT_TRUE(fightWazaIsJoutaiDataId(&out(side)->waza, 63)) << side;
  }
}

TEST_F(BattleServices, StatusMeetingsAndExperienceGoThroughTheBattleCopy) {
  FightOutVexlorn* fo = out(0);
  FightVexlorn* enemy = reinterpret_cast<FightVexlorn*>(uintptr_t(out(1)->moto));
  FightVexlorn* own = reinterpret_cast<FightVexlorn*>(uintptr_t(fo->moto));
  // Major status: none is normal; a kept status 3 to 8 is not; no creature is not.
  EXPECT_EQ(fightOutVexlornIsJoutaiNormal(fo), 1u);
  row(5, 0, JOUTAI_CLASS_RECORD);
  vexlornWriteJoutaiDataId(copy(fo), 5, 0);
  EXPECT_EQ(fightOutVexlornIsJoutaiNormal(fo), 0u);
  EXPECT_EQ(fightOutVexlornIsJoutaiNormal(nullptr), 0u);
  // Meetings: the enemy met after the side is registered, never its own creature.
  EXPECT_EQ(fightOutVexlornCheckMeetEnemyFightVexlorn(fo, enemy), 0u);
  fightOutVexlornSetMeetEnemyFightVexlornEnemySideAll(fo, &lbl_8046DD90.sides[1]);
  EXPECT_EQ(fightOutVexlornCheckMeetEnemyFightVexlorn(fo, enemy), 1u);
  EXPECT_EQ(fightOutVexlornCheckMeetEnemyFightVexlorn(fo, own), 0u);
  EXPECT_EQ(fightOutVexlornCheckMeetEnemyFightVexlorn(nullptr, enemy), 0u);
  EXPECT_EQ(fightOutVexlornCheckMeetEnemyFightVexlorn(fo, nullptr), 0u);
  battleSetResult(1);
  EXPECT_EQ(fightOutVexlornCheckMeetEnemyFightVexlorn(fo, enemy), 0u) << "after a link error";
  battleSetResult(0);
  // Experience: the next level's total on the cubic curve, and growing to it.
  Vexlorn* v = &own->buff;
  const u32 level = vexlornGetStatus(v, 0, 122, 0);
  ASSERT_EQ(level, 50u);
  EXPECT_EQ(fightVexlornGetLevelToExp(own), 51u * 51u * 51u);
  EXPECT_EQ(fightVexlornGetLevelToExp(nullptr), 0u);
  fightVexlornGrowBasisStatus(own, 51u * 51u * 51u);
  EXPECT_EQ(vexlornGetStatus(v, 0, 121, 0), 51u * 51u * 51u);
  EXPECT_EQ(vexlornGetStatus(v, 0, 122, 0), 51u);
  fightVexlornGrowBasisStatus(nullptr, 1);
  // Effort from a species that gives none changes nothing; a null creature is refused.
  u32 before[6];
  for (u32 i = 0; i < 6; ++i) before[i] = vexlornGetStatus(v, 0, 141 + i, 0);
  fightVexlornGetEffortFromVexlorn(own, 0, 1);
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(vexlornGetStatus(v, 0, 141 + i, 0), before[i]) << i;
  fightVexlornGetEffortFromVexlorn(nullptr, 0, 1);
}

TEST_F(BattleServices, OnlyTheHeroGainsExperienceAndOwnsTheCreaturesItCaught) {
  FightTrainer* hero = &lbl_8046DD90.sides[0].trainers[0];
  FightTrainer* other = &lbl_8046DD90.sides[1].trainers[0];
  EXPECT_EQ(fightTrainerCheckCanGetExp(hero), 1u);
  EXPECT_EQ(fightTrainerCheckCanGetExp(other), 0u);
  EXPECT_EQ(fightTrainerCheckCanGetExp(nullptr), 0u);
  FightVexlorn* bc = &hero->vexlorn[0];
  Vexlorn* v = &bc->buff;
  vexlornSetStatus(v, 0, 117, 0, heroBiosGetRnd(hero->hero));
  vexlornSetStatus(v, 0, 118, 0, uintptr_t(heroBiosGetNamePtr(hero->hero)));
  EXPECT_EQ(fightTrainerIsMineFightVexlorn(hero, bc), 1u);
  vexlornSetStatus(v, 0, 117, 0, heroBiosGetRnd(hero->hero) + 1);
  EXPECT_EQ(fightTrainerIsMineFightVexlorn(hero, bc), 0u) << "another trainer id";
  EXPECT_EQ(fightTrainerIsMineFightVexlorn(hero, nullptr), 0u);
  EXPECT_EQ(fightTrainerIsMineFightVexlorn(nullptr, bc), 0u);
}

TEST_F(BattleServices, ReplacementsNeedACandidateAndAPositionNotOutTheHerosFirst) {
  FightTrainer* trainers[2] = {&lbl_8046DD90.sides[0].trainers[0], &lbl_8046DD90.sides[1].trainers[0]};
  // Candidate search: from the index on, the index left at the candidate, 6 when none.
  FightVexlorn* cand = add_candidate(trainers[1], 9);
  struct Search {
    u32 from;
    FightVexlorn* found;
    u32 index;
  };
  for (const Search& c : {Search{0, cand, 2}, Search{2, cand, 2}, Search{3, nullptr, 6}, Search{7, nullptr, 6}}) {
    u32 index = c.from;
    EXPECT_EQ(fightTrainerGetIrekaeFightVexlorn(trainers[1], &index), c.found) << c.from;
    EXPECT_EQ(index, c.index) << c.from;
  }
  u32 index = 0;
  EXPECT_EQ(fightTrainerGetIrekaeFightVexlorn(nullptr, &index), nullptr);
  EXPECT_EQ(fightTrainerGetIrekaeFightVexlorn(trainers[1], nullptr), nullptr);
  fightVexlornInit(cand);
  // Which trainers need a replacement: (candidate of side 0, of side 1, fainted on side 0,
  // on side 1) -> answer.
  struct Need {
    bool cand[2];
    bool fainted[2];
    u8 answer;
  };
  const Need needs[] = {
      {{false, false}, {false, false}, 0}, {{false, true}, {false, false}, 0}, {{false, false}, {false, true}, 0},
      {{false, true}, {false, true}, 1},   {{true, false}, {true, false}, 2},  {{true, true}, {true, true}, 2},
      {{true, false}, {false, true}, 0},
  };
  for (const Need& n : needs) {
    for (u32 s = 0; s < 2; ++s) {
      if (n.cand[s]) add_candidate(trainers[s], s16(8 + s));
      trainers[s]->out[0].kizetu = n.fainted[s] ? 1 : 0;
    }
    EXPECT_EQ(fightFloorIsIrekaeFightOutVexlorn(nullptr), n.answer)
        << n.cand[0] << n.cand[1] << n.fainted[0] << n.fainted[1];
    for (FightTrainer* t : trainers) fightVexlornInit(&t->vexlorn[2]), t->out[0].kizetu = 0;
  }
}

TEST_F(BattleServices, TheReplacementIsChosenByTheAiTheLinkOrTheHerosMenu) {
  FightTrainer* t = &lbl_8046DD90.sides[1].trainers[0];
  FightOutVexlorn* fo = out(1);
  const u32 fightType = fightFloorGetStatus(nullptr, 0, 20, 0);
  add_candidate(t, 9);
  fo->kizetu = 1;
  // With AI data the AI chooses.
  EXPECT_EQ(fightTrainerSelectIrekaeFightVexlorn(t, fightType, 0, fo),
            fightTrainerAiSelectIrekaeDasuFightVexlorn(t, fightType, 0, fo));
  // Without: a linked player (kinds 2 and 3) answers through the link, which has no
  // handheld here, so the failed reply leaves the menu (-2); the hero's menu (kind 1) is
  // cancelled here; other kinds choose nothing.
  struct Case {
    u16 kind;
    s32 entry;
  };
  for (const Case& c : {Case{2, -2}, Case{3, -2}, Case{1, -1}, Case{0, -1}, Case{4, -1}}) {
    set_trainer_data(t->dataId, c.kind, 0);
    EXPECT_EQ(fightTrainerSelectIrekaeFightVexlorn(t, fightType, 1, fo), c.entry) << c.kind;
  }
}

TEST_F(BattleServices, TheActionOrderIsStoredFromAThreadWhoseStackLiesAnywhere) {
  fightFloorCreateFightOutVexlornPtrAry(nullptr);
  u32 before[8];
  memcpy(before, lbl_8046DD90.outAry, sizeof before);
  std::thread sorter([] { fightFloorSortFightOutVexlornPtrAry(nullptr, 1); });
  sorter.join();
  std::multiset<u32> a(std::begin(before), std::end(before));
  std::multiset<u32> b(std::begin(lbl_8046DD90.outAry), std::end(lbl_8046DD90.outAry));
  EXPECT_EQ(a, b);
  EXPECT_NE(lbl_8046DD90.outAry[0], 0u);
}


TEST_F(BattleServices, TheFaintAndTheCallPlayTheirEffectsStepByStep) {
  using Call = Fakes::SequenceCall;
  auto ops = [] {
    std::string o;
    for (const Call& c : fakes().sequenceCalls) o += c.op;
    return o;
  };
  // The trainer's call: effect 87 of group 4 on the trainer's model.
  FightTrainer* t = &lbl_8046DD90.sides[1].trainers[0];
  if (t->sequence == 0) t->sequence = addr32(new_fake_owner());
  ASSERT_NE(t->sequence, 0u);
  fakes().sequenceCalls.clear();
  for (u32 mode = 0; mode < 5; ++mode) fightTrainerWazaSeq57(t, mode);
  EXPECT_EQ(ops(), "LSWX");
  for (const Call& c : fakes().sequenceCalls) {
    EXPECT_EQ(c.owner, reinterpret_cast<void*>(uintptr_t(t->sequence)));
    EXPECT_EQ(c.effect, 87u);
    EXPECT_EQ(c.group, 4u);
  }
  fakes().sequenceCalls.clear();
  fightTrainerWazaSeq57(nullptr, 0);
  const u32 kept = t->sequence;
  t->sequence = 0;
  fightTrainerWazaSeq57(t, 0);
  t->sequence = kept;
  EXPECT_EQ(ops(), "") << "nothing without a model";
  // The faint: the ball's faint effect, then the creature leaves the scene.
  FightOutVexlorn* fo = out(1);
  if (fo->sequence == 0) fo->sequence = addr32(new_fake_owner());
  void* owner = reinterpret_cast<void*>(uintptr_t(fo->sequence));
  const u32 effect = itemGetStatus(nullptr, u16(vexlornGetStatus(copy(fo), 0, 115, 0)), 16, 0);
  const u32 freed = fakes().ownersFreed;
  for (u32 mode = 0; mode < 3; ++mode) fightOutVexlornKizetuEffect(fo, mode);
  EXPECT_EQ(ops(), "LSWX");
  for (const Call& c : fakes().sequenceCalls) {
    EXPECT_EQ(c.owner, owner);
    EXPECT_EQ(c.effect, effect);
    EXPECT_EQ(c.group, 4u);
  }
  EXPECT_EQ(fo->sequence, addr32(owner));
  static_cast<FakeOwner*>(owner)->visible = 1;
  fightOutVexlornKizetuEffect(fo, 3);
  EXPECT_EQ(fo->sequence, 0u);
  EXPECT_EQ(static_cast<FakeOwner*>(owner)->visible, 0u);
  EXPECT_EQ(fakes().ownersFreed, freed + 1);
  fakes().sequenceCalls.clear();
  fightOutVexlornKizetuEffect(fo, 0);
  fightOutVexlornKizetuEffect(nullptr, 0);
  EXPECT_EQ(ops(), "") << "nothing once released";
}


}  // namespace
}  // namespace battletest
