// What the move rules and the trainer AI ask of trainers, the floor and creatures on the
// field: sides by target id, the names in messages, the floor's own conditions, the swap of
// attacker and defender, the items left to choose, item and move actions, who may switch
// out, the creature a battle creature came out as, friendship and the trainer-creature
// record's fields.
#include <gtest/gtest.h>

#include <string.h>

#include "battle/fight_capture_services.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "msg/kx_msg_text.h"
#include "records/item_data.h"
#include "records/vexlorn_data.h"
#include "records/waza_data.h"
#include "services_fixture.h"

namespace battletest {
namespace {

u32 fight_type() { return fightFloorGetStatus(nullptr, 0, 20, 0); }
u32 relative_id(void* record) { return fightTargetGetTragetPtrToRelativeHostSideFightTargetId(record, fight_type()); }
FightTrainer* trainer(u32 side) { return &lbl_8046DD90.sides[side].trainers[0]; }

TEST_F(BattleServices, AlliesShareTargetIdTwoAndNamesComeFromTheHeroRecordAndTheTrainerKind) {
  const u32 type = fight_type();
  FightTrainer* hero = trainer(0);
  FightTrainer* opponent = trainer(1);
  EXPECT_EQ(fightTrainerIsAllyFightTargetPtr(hero, out(0), type), 1u);
  EXPECT_EQ(fightTrainerIsAllyFightTargetPtr(hero, &lbl_8046DD90.sides[0], type), 1u);
  EXPECT_EQ(fightTrainerIsAllyFightTargetPtr(hero, &hero->vexlorn[0], type), 1u);
  EXPECT_EQ(fightTrainerIsAllyFightTargetPtr(hero, out(1), type), 0u);
  EXPECT_EQ(fightTrainerIsAllyFightTargetPtr(opponent, out(1), type), 1u);
  EXPECT_EQ(fightTrainerIsAllyFightTargetPtr(hero, nullptr, type), 0u);
  EXPECT_EQ(fightTrainerIsAllyFightTargetPtr(nullptr, out(0), type), 0u);
  EXPECT_EQ(fightTrainerIsAllyFightTargetPtr(hero, out(1), 0), 0u) << "no fight type, no side";

  // The name is the trainer's own hero record's, for the opponent too (built from its data).
  EXPECT_EQ(fightTrainerGetNamePtr(hero), addr32(hero->hero));
  EXPECT_EQ(fightTrainerGetNamePtr(opponent), heroGetStatus(opponent->hero, 1, 0));
  // The class title is its kind's prefix message (the tests' texts all read "Ab").
  EXPECT_EQ(fightTrainerGetKindPrefixName(opponent), addr32(KXmsgGetKXchar(0)));
  // A slot without a trainer, or any trainer after a link error, has no name.
  FightTrainer* none = &lbl_8046DD90.sides[0].trainers[1];
  EXPECT_EQ(fightTrainerGetNamePtr(none), 0u);
  EXPECT_EQ(fightTrainerGetKindPrefixName(none), 0u);
  battleSetResult(1);
  EXPECT_EQ(fightTrainerGetNamePtr(opponent), 0u);
  EXPECT_EQ(fightTrainerGetKindPrefixName(opponent), 0u);
  battleSetResult(0);
}

TEST_F(BattleServices, TheFloorChecksAndWritesOnlyTheConditionsItKeeps) {
  // Condition 80 (weather 2) in the floor's slot, written only when the slot is free;
  // condition 81 a side's (owner selector 6), never looked up in the floor's slot.
  auto row = [](u16 id, u8 kind, u16 selector) {
    uint8_t* r = lbl_8035BBA8 + id * 20;
    memset(r, 0, 20);
    r[0] = kind, r[2] = 2, r[9] = uint8_t(selector);
  };
  row(80, 7, 9);
  row(81, 8, 6);
  FightFloor* f = &lbl_8046DD90;
  const FieldStatusEntry sideSlot = f->sides[0].joutai[0];
  EXPECT_EQ(fightFloorCheckWriteJoutaiDataId(nullptr, 80), 2u);
  fightFloorWriteJoutaiDataId(nullptr, 80, 3);
  EXPECT_EQ(f->joutai.id, 80u);
  EXPECT_EQ(f->joutai.sub_id, 3u);
  EXPECT_EQ(fightFloorGetNowTenkouDataId(nullptr, 0), 2u);
  EXPECT_EQ(fightFloorCheckWriteJoutaiDataId(f, 80), 1u) << "the slot is taken";
  EXPECT_EQ(fightFloorCheckWriteJoutaiDataId(f, 81), 0u);
  fightFloorWriteJoutaiDataId(f, 81, 4);
  EXPECT_EQ(f->joutai.id, 80u) << "a side's condition leaves the floor's slot alone";
  EXPECT_EQ(memcmp(&f->sides[0].joutai[0], &sideSlot, sizeof sideSlot), 0);
}

TEST_F(BattleServices, TheSwapMakesTheDefenderAttackAndAimsItsMoveAtTheOldAttacker) {
  const u32 a = addr32(out(0));
  const u32 d = addr32(out(1));
  fightFloorSetStatus(nullptr, 0, 54, 0, a);
  fightFloorSetStatus(nullptr, 0, 66, 0, d);
  out(1)->waza.target = 0;
  fightFloorReplaceFightOutVexlornAttackToDefense(nullptr);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 54, 0), d);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), a);
  ASSERT_NE(relative_id(out(0)), 0u);
  EXPECT_EQ(out(1)->waza.target, relative_id(out(0)));
}

TEST_F(BattleServices, AUseItemActionKeepsTheMenusCountAndTheSlotAndNamesItsItem) {
  FightOutVexlorn* fo = out(0);
  ASSERT_NE(fightOutVexlornCreateFightActionUseItem(fo, nullptr, 18, 0, lbl_80375D70, 3, 15, 7, 1), nullptr);
  EXPECT_EQ(fo->item.item, 3u);
  EXPECT_EQ(fo->item.target, 15u);
  EXPECT_EQ(fo->item.count, 7u);
  EXPECT_EQ(fo->item.buff, 1u) << "the slot is the item record's parameter";
  EXPECT_EQ(fo->action.buffDataId, 3u);
  EXPECT_EQ(fightOutVexlornGetFightActionUseItemDataId(fo), 3u);
  ASSERT_NE(fightOutVexlornCreateFightActionUseItem(fo, nullptr, 18, 0, lbl_80375D70, 4, 15, -1, 0), nullptr);
  EXPECT_EQ(fo->item.count, 0xFFFFFFFFu) << "the AI's count -1";
  EXPECT_EQ(itemGetStatus(&fo->item, 0, 32, 0), 0xFFFFFFFFu) << "the item router reads the whole count";
  itemSetStatus(&fo->item, 0, 32, 0, 0x12345);
  EXPECT_EQ(fo->item.count, 0x12345u);
  fightOutVexlornCreateFightActionAttackWaza(fo, nullptr, 19, 0, lbl_80375CA8, 1, 15, 0, 0);
  EXPECT_EQ(fightOutVexlornGetFightActionUseItemDataId(fo), 0u) << "a move action uses no item";
  EXPECT_EQ(fightOutVexlornCreateFightActionUseItem(nullptr, nullptr, 18, 0, lbl_80375D70, 3, 15, 1, 0), nullptr);
}

TEST_F(BattleServices, ACreatureCountsAsOutForItsBattleCreatureOnlyUntilItFaints) {
  FightTrainer* t = trainer(0);
  FightVexlorn* bc = reinterpret_cast<FightVexlorn*>(uintptr_t(out(0)->moto));
  ASSERT_NE(bc, nullptr);
  EXPECT_EQ(fightTrainerGetFightVexlornPtrToFightOutVexlornPtr(t, bc), out(0));
  EXPECT_EQ(fightTrainerCheckFightVexlornFightOut(t, bc), out(0));
  EXPECT_EQ(fightTrainerCheckFightVexlornFightOut(trainer(1), bc), nullptr) << "another trainer's";
  EXPECT_EQ(fightTrainerCheckFightVexlornFightOut(t, &t->vexlorn[1]), nullptr) << "a battle creature not out";
  out(0)->kizetu = 1;
  EXPECT_EQ(fightTrainerGetFightVexlornPtrToFightOutVexlornPtr(t, bc), out(0));
  EXPECT_EQ(fightTrainerCheckFightVexlornFightOut(t, bc), nullptr) << "fainted: no longer out";
  out(0)->kizetu = 0;
  // The first free battle-creature slot among the first n.
  EXPECT_EQ(fightTrainerSearchInvalidFightVexlornPtr(t, 6), &t->vexlorn[1]);
  EXPECT_EQ(fightTrainerSearchInvalidFightVexlornPtr(t, 1), nullptr);
}

TEST_F(BattleServices, FriendshipChangesOnTheBattleCopyWithItsHeldItemsEffect) {
  // Filter 3 adds 4; a held item of effect 27 makes it 6, not while the item lock holds.
  const s8 rows[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 4, 4}};
  memcpy(vexlorn_friend_filter_data, rows, sizeof rows);
  vexlorn_friend_filter_data_number = 4;
  FightVexlorn* bc = reinterpret_cast<FightVexlorn*>(uintptr_t(out(0)->current));
  Vexlorn* party = reinterpret_cast<Vexlorn*>(uintptr_t(bc->moto));
  itemSetStatus(nullptr, 3, 7, 0, 27);
  vexlornSetStatus(&bc->buff, 0, 130, 0, 3);
  vexlornSetStatus(&bc->buff, 0, 153, 0, 50);
  vexlornSetStatus(party, 0, 153, 0, 50);
  fightVexlornGetFriendFormVexlornFriendFilterId(bc, 3);
  EXPECT_EQ(vexlornGetStatus(&bc->buff, 0, 153, 0), 56u);
  EXPECT_EQ(vexlornGetStatus(party, 0, 153, 0), 50u) << "the party record waits for the battle's end";
  row(61, 0, 205);
  fightOutVexlornWriteVexlornJoutaiDataId(out(0), 61, 0);
  fightVexlornGetFriendFormVexlornFriendFilterId(bc, 3);
  EXPECT_EQ(vexlornGetStatus(&bc->buff, 0, 153, 0), 60u);
  fightVexlornGetFriendFormVexlornFriendFilterId(nullptr, 3);
  memset(vexlorn_friend_filter_data, 0, sizeof vexlorn_friend_filter_data);
  vexlorn_friend_filter_data_number = 0;
}

TEST_F(BattleServices, ATrainerCreatureRecordNamesItsNicknameAndShadowCreature) {
  u8* record = static_cast<u8*>(fightTrainerVexlornDataBiosGetPtr(1));
  ASSERT_NE(record, nullptr);
  record[3] = 9;
  const uint8_t nickname[4] = {0x00, 0x12, 0x34, 0x56};
  memcpy(record + 20, nickname, 4);
  EXPECT_EQ(fightTrainerVexlornDataBiosGetDarkVexlornFlag(record), 9u);
  EXPECT_EQ(fightTrainerVexlornDataBiosGetNickname(record), 0x123456u);
  EXPECT_EQ(fightTrainerGetStatus(nullptr, 1, 19, 0), 9u) << "the same fields as the trainer router's";
  EXPECT_EQ(fightTrainerGetStatus(nullptr, 1, 14, 0), 0x123456u);
  EXPECT_EQ(fightTrainerVexlornDataBiosGetDarkVexlornFlag(nullptr), 0u);
  EXPECT_EQ(fightTrainerVexlornDataBiosGetNickname(fightTrainerVexlornDataBiosGetPtr(4)), 0u) << "past the table";
  u8* data = static_cast<u8*>(fightTrainerDataBiosGetPtr(2));
  fightTrainerDataBiosSetKindDataId(data, 1);
  EXPECT_EQ(fightTrainerDataBiosGetKindDataId(data), 1u);
  fightTrainerDataBiosSetKindDataId(nullptr, 1);
}

// Two creatures a side: the hero's two and the opponent's first two.
class DoubleBattle : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    fightActionFifoInit();
    battleSetResult(0);
    open_double_battle();
    for (u32 side = 0; side < 2; ++side) {
      for (u32 i = 0; i < 2; ++i) ASSERT_TRUE(fightOutVexlornCheckFightOut(out(side, i))) << side << i;
    }
  }
  static FightOutVexlorn* out(u32 side, u32 index) { return &lbl_8046DD90.sides[side].trainers[0].out[index]; }
  static void set_types(FightOutVexlorn* fo, u16 a, u16 b) { fo->zokusei[0] = a, fo->zokusei[1] = b; }
  static void give_item(u16 item, u16 count) { ASSERT_GE(heroItemAddItemDataId(trainer(0)->hero, item, count, -1), 0); }
  static void choose_item(FightOutVexlorn* fo, u16 item) {
    ASSERT_NE(fightOutVexlornCreateFightActionUseItem(fo, nullptr, 18, 0, lbl_80375D70, item, 12, 1, 0), nullptr);
  }
};

TEST_F(DoubleBattle, TheItemsLeftToChooseTakeOffWhatTheCreaturesOutAlreadyChose) {
  give_item(3, 2);
  give_item(5, 1);
  u16 list[4];
  memset(list, 0xFF, sizeof list);
  ASSERT_EQ(fightTrainerGetTemotiNormalItemDataIdAry(trainer(0), list, 4, 1), 2u);
  EXPECT_EQ(list[0], 3u);
  EXPECT_EQ(list[1], 5u);
  EXPECT_EQ(list[2], 0u) << "the whole capacity is cleared";
  EXPECT_EQ(list[3], 0u);
  // Both creatures chose item 3, of which there are two: none is left to choose.
  choose_item(out(0, 0), 3);
  choose_item(out(0, 1), 3);
  ASSERT_EQ(fightTrainerGetTemotiNormalItemDataIdAry(trainer(0), list, 4, 1), 1u);
  EXPECT_EQ(list[0], 5u);
  EXPECT_EQ(fightTrainerGetTemotiNormalItemDataIdAry(trainer(0), list, 4, 0), 2u) << "mode 0 counts no choice";
  give_item(3, 1);
  ASSERT_EQ(fightTrainerGetTemotiNormalItemDataIdAry(trainer(0), list, 4, 1), 2u) << "a third one is left";
  EXPECT_EQ(list[0], 3u);
  // A creature that is no longer out chose nothing that counts; the capacity bounds the list.
  out(0, 1)->kizetu = 1;
  choose_item(out(0, 0), 5);
  ASSERT_EQ(fightTrainerGetTemotiNormalItemDataIdAry(trainer(0), list, 4, 1), 1u);
  EXPECT_EQ(list[0], 3u);
  EXPECT_EQ(fightTrainerGetTemotiNormalItemDataIdAry(trainer(0), list, 0, 0), 0u);
  EXPECT_EQ(fightTrainerGetTemotiNormalItemDataIdAry(nullptr, list, 4, 0), 0u);
}

TEST_F(DoubleBattle, AMoveActionIsAimedAtTheTargetItsRelativeIdNamesOrForEffect176AtThePartner) {
  FightOutVexlorn* user = out(0, 0);
  FightOutVexlorn* partner = out(0, 1);
  FightOutVexlorn* foe = out(1, 0);
  FightOutVexlorn* otherFoe = out(1, 1);
  EXPECT_EQ(fightOutVexlornIsFightActionAttackWazaOut(user, 0, nullptr), 0u) << "no action yet";
  ASSERT_NE(
      fightOutVexlornCreateFightActionAttackWaza(user, nullptr, 19, 0, lbl_80375CA8, 1, u16(relative_id(foe)), 0, 0),
      nullptr);
  EXPECT_EQ(fightOutVexlornIsFightActionAttackWazaOut(user, 0, nullptr), 1u);
  EXPECT_EQ(fightOutVexlornIsFightActionAttackWazaOut(user, 1, foe), 1u);
  EXPECT_EQ(fightOutVexlornIsFightActionAttackWazaOut(user, 1, otherFoe), 0u);
  EXPECT_EQ(fightOutVexlornIsFightActionAttackWazaOut(user, 2, nullptr), 0u) << "another move";
  // The trainer-wide question finds it among the trainer's own creatures only.
  EXPECT_EQ(fightFloorGetFightTrainerFightOutVexlornIsFightActionAttackWazaOut(nullptr, trainer(0), 1, 1, 1, foe), 1u);
  EXPECT_EQ(fightFloorGetFightTrainerFightOutVexlornIsFightActionAttackWazaOut(nullptr, trainer(0), 0, 1, 1, foe), 0u);
  // The target is compared as its relative id: 14 names the user as well (the first creature
  // of the host side that is not the side itself), but the user's own id is 12.
  ASSERT_EQ(relative_id(user), 12u);
  user->waza.target = 14;
  EXPECT_EQ(fightOutVexlornIsFightActionAttackWazaOut(user, 1, user), 0u);
  user->waza.target = 12;
  EXPECT_EQ(fightOutVexlornIsFightActionAttackWazaOut(user, 1, user), 1u);
  user->waza.target = u16(relative_id(foe));
  wazaSetStatus(nullptr, 1, 9, 0, 176);
  EXPECT_EQ(fightOutVexlornIsFightActionAttackWazaOut(user, 1, partner), 1u) << "effect 176: the partner";
  EXPECT_EQ(fightOutVexlornIsFightActionAttackWazaOut(user, 1, foe), 0u);
}

TEST_F(DoubleBattle, WhoMaySwitchOutConditionsFirstThenTrappingAbilitiesInTheirOrder) {
  FightOutVexlorn* const four[4] = {out(0, 0), out(0, 1), out(1, 0), out(1, 1)};  // the creature, its ally, two foes
  FightOutVexlorn* fo = four[0];
  FightOutVexlorn* trapper = nullptr;
  const auto ask = [&] {
    trapper = nullptr;
    return fightFloorCheckFightActionFightOutVexlornIrekaeSelect(nullptr, fo, &trapper);
  };
  struct Case {
    const char* name;
    u16 abilities[4];
    u16 types[2];
    u32 answer;
    int trapper;  // which of the four, -1 none
  } cases[] = {
      {"nobody traps", {0, 0, 0, 0}, {0, 9}, 0, -1},
      {"71 on the other side", {0, 0, 0, 71}, {0, 9}, 2, 3},
      {"71 spares type 2", {0, 0, 0, 71}, {9, 2}, 0, -1},
      {"71 spares ability 26", {26, 0, 0, 71}, {0, 9}, 0, -1},
      {"42 spares other types", {0, 42, 0, 0}, {0, 9}, 0, -1},
      {"42 binds type 8, from its own side too", {0, 42, 0, 0}, {8, 9}, 2, 1},
      {"71 before 42", {0, 42, 0, 71}, {8, 9}, 2, 3},
      {"23 before both", {0, 42, 23, 71}, {8, 9}, 2, 2},
      {"23 on its own side", {0, 23, 0, 0}, {0, 9}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (u32 i = 0; i < 4; ++i) four[i]->tokusei = c.abilities[i];
    set_types(fo, c.types[0], c.types[1]);
    EXPECT_EQ(ask(), c.answer);
    EXPECT_EQ(trapper, c.trapper < 0 ? nullptr : four[c.trapper]);
  }
  // A binding condition answers 1 and names no trapper, whatever the abilities.
  four[2]->tokusei = 23;
  uint8_t* r = lbl_8035BBA8 + 22 * 20;
  memset(r, 0, 20);
  r[0] = 5, r[1] = 3, r[9] = 216;
  fightOutVexlornWriteVexlornJoutaiDataId(fo, 22, 0);
  ASSERT_TRUE(fightOutVexlornIsVexlornJoutaiDataId(fo, 22));
  EXPECT_EQ(ask(), 1u);
  EXPECT_EQ(trapper, nullptr);
  EXPECT_EQ(fightFloorCheckFightActionFightOutVexlornIrekaeSelect(nullptr, nullptr, &trapper), 0u);
}

}  // namespace
}  // namespace battletest
