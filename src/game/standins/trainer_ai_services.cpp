// Stand-ins of the battle engine's and the item records' services that the trainer AI
// asks and the battle core has not built yet (battle/fight_floor.h, battle/fight_vexlorn.h,
// records/item_data.h). They answer from the battle records as the engine will.
#include <string.h>

#include <initializer_list>

#include "battle/fight_action.h"
#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "doredo/standin.h"
#include "game/kx_msg.h"
#include "game/kx_uses.h"
#include "msg/kx_msg_text.h"
#include "records/item_data.h"
#include "records/item_pocket.h"
#include "records/savedata.h"
#include "records/vexlorn.h"

namespace {

// Answers the trainer AI's questions from the live battle records: who is on whose side, which
// creatures can be listed, whether a move is aimed at someone, whether a creature is held in
// battle and which items are left. The side lookups search lbl_8046DD90, and the ally test and the
// list builders use them to tell the trainer's own side from the rest. The attack check for a
// trainer first builds a list, then asks the single-creature check about each entry. Lists go into
// arrays the caller owns, and a null floor stands for lbl_8046DD90.
FightFloor* floor_or_now(FightFloor* f) { return f ? f : &lbl_8046DD90; }

// Compares addresses, not contents: a copy of a trainer record, or null, has no side.
const FightSide* side_of_trainer(const FightTrainer* t) {
  for (const FightSide& s : lbl_8046DD90.sides) {
    for (const FightTrainer& x : s.trainers) {
      if (&x == t) return &s;
    }
  }
  return nullptr;
}

const FightSide* side_of_creature(const FightOutVexlorn* fo) {
  for (const FightSide& s : lbl_8046DD90.sides) {
    for (const FightTrainer& t : s.trainers) {
      if (&t.out[0] == fo || &t.out[1] == fo) return &s;
    }
  }
  return nullptr;
}

}  // namespace

extern "C" {

VASK_STANDIN u8 fightTrainerIsAllyFightTargetPtr(FightTrainer* trainer, const FightOutVexlorn* creature, u32) {
  const FightSide* own = side_of_trainer(trainer);
  // Both lookups can return null, so own is tested first; otherwise two unknowns would count as
  // allies. A trainer's own creature counts as an ally too.
  return own != nullptr && own == side_of_creature(creature) ? 1 : 0;
}

VASK_STANDIN u16 fightFloorGetFightTrainerFightOutVexlornPtrAry(FightFloor* floor, FightTrainer* trainer,
                                                                FightOutVexlorn** out, u8 ally, u8 onField) {
  // All eight entries are cleared whatever is found, so out must have room for eight pointers.
  for (u32 i = 0; i < 8; ++i) out[i] = nullptr;
  FightFloor* f = floor_or_now(floor);
  const u32 fightType = fightFloorGetStatus(f, 0, 20, 0);
  const u32 places = fightFloorGetStatus(f, 0, 24, 0);
  const u32 trainers = fightFloorGetStatus(f, 0, 22, 0);
  u16 n = 0;
  // The caps keep the indices inside the records and the result within 2 x 2 x 2 = 8. Sides
  // alternate fastest: with two places and one trainer a side, the order is side 0 place 0, side 1
  // place 0, side 0 place 1, side 1 place 1.
  for (u32 p = 0; p < places && p < 2; ++p) {
    for (u32 t = 0; t < trainers && t < 2; ++t) {
      for (u32 s = 0; s < 2; ++s) {
        if (!fightSideCheckValid(&f->sides[s])) continue;
        FightOutVexlorn* fo = fightTrainerGetValidFightOutVexlornPtr(&f->sides[s].trainers[t], p);
        if (fo == nullptr) continue;
        if (onField == 1 && !fightOutVexlornCheckFightOut(fo)) continue;
        // ally 1 keeps the trainer's own side; any other value keeps the creatures that are not on
        // it.
        if ((fightTrainerIsAllyFightTargetPtr(trainer, fo, fightType) == 1) != (ally == 1)) continue;
        if (n < 8) out[n++] = fo;
      }
    }
  }
  return n;
}

VASK_STANDIN u16 fightFloorGetFightTrainerFightVexlornPtrAry(FightFloor* floor, FightTrainer* trainer,
                                                             FightVexlorn** out, u8 ally, u8 able) {
  // out needs room for 24 pointers here, not the 8 of the list above.
  for (u32 i = 0; i < 24; ++i) out[i] = nullptr;
  FightFloor* f = floor_or_now(floor);
  const FightSide* own = side_of_trainer(trainer);
  const u32 entries = fightFloorGetStatus(f, 0, 23, 0);
  u16 n = 0;
  for (FightSide& s : f->sides) {
    if (!fightSideCheckValid(&s) || ((&s == own) != (ally == 1))) continue;
    for (FightTrainer& t : s.trainers) {
      if (!fightTrainerCheckValid(&t)) continue;
      for (u32 i = 0; i < entries && i < 6; ++i) {
        FightVexlorn* bc = fightTrainerGetValidFightVexlornPtr(&t, i);
        // able 1 also drops creatures that fail fightVexlornCheckFightOut; any other value lists
        // every valid one.
        if (bc == nullptr || (able == 1 && !fightVexlornCheckFightOut(bc))) continue;
        if (n < 24) out[n++] = bc;
      }
    }
  }
  return n;
}

VASK_STANDIN u8 fightOutVexlornIsFightActionAttackWazaOut(const FightOutVexlorn* fo, u16 move,
                                                         const FightOutVexlorn* target) {
  // The action must be valid before its kind is read. After that, move 0 matches every move and a
  // null target matches every target, so 0 and null together ask only whether an action of kind 19
  // is set.
  if (fo == nullptr || !fightActionCheckValid(&fo->action) || fightActionGetKindDataId(&fo->action) != 19) return 0;
  if (move != 0 && fo->waza.motoWaza != move) return 0;
  if (target == nullptr) return 1;
  const u32 fightType = fightFloorGetStatus(nullptr, 0, 20, 0);
  // The action stores a target id, which becomes a creature only together with the fight type, so
  // it is resolved before the pointers are compared.
  return fightTargetGetRelativeHostSideFightTargetIdToTragetPtr(fo->waza.target, fightType) == target ? 1 : 0;
}

VASK_STANDIN u8 fightFloorGetFightTrainerFightOutVexlornIsFightActionAttackWazaOut(FightFloor* floor,
                                                                                   FightTrainer* trainer, u8 ally,
                                                                                   u8 onField, u16 move,
                                                                                   const FightOutVexlorn* target) {
  FightOutVexlorn* list[8];
  const u16 n = fightFloorGetFightTrainerFightOutVexlornPtrAry(floor, trainer, list, ally, onField);
  for (u16 i = 0; i < n; ++i) {
    if (fightOutVexlornIsFightActionAttackWazaOut(list[i], move, target)) return 1;
  }
  return 0;
}

// Returns 0 when nothing holds the creature or it is not valid, 1 for one of its own conditions
// and 2 for another creature's ability. trapper is written only with 2, so the caller must set it
// beforehand if it reads it after other results.
VASK_STANDIN u32 fightFloorCheckFightActionFightOutVexlornIrekaeSelect(FightFloor*, FightOutVexlorn* creature,
                                                                       FightOutVexlorn** trapper) {
  if (!fightOutVexlornCheckValid(creature)) return 0;
  for (u16 c : {22, 14, 37}) {
    if (fightOutVexlornIsVexlornJoutaiDataId(creature, c)) return 1;
  }
  FightOutVexlorn* others[8];
  const u32 n = fightFloorGetFightOutVexlornPtrAry(nullptr, 1, 2, creature, others);
  const bool flying = creature->zokusei[0] == 2 || creature->zokusei[1] == 2;
  const bool steel = creature->zokusei[0] == 8 || creature->zokusei[1] == 8;
  for (u32 i = 0; i < n; ++i) {
    const u16 a = fightOutVexlornGetTokuseiDataId(others[i]);
    // 23 holds every creature, 71 spares those with type 2 or ability 26, and 42 holds only those
    // with type 8. A creature of types 2 and 8 thus gets past 71 but not past 42.
    if (a == 23 || (a == 71 && !flying && fightOutVexlornGetTokuseiDataId(creature) != 26) || (a == 42 && steel)) {
      if (trapper != nullptr) *trapper = others[i];
      return 2;
    }
  }
  return 0;
}

VASK_STANDIN FightOutVexlorn* fightTrainerGetNoActionFightOutVexlornPtr(FightTrainer* trainer, u32 index) {
  FightOutVexlorn* fo = fightTrainerGetValidFightOutVexlornPtr(trainer, index);
  // Null means either no valid creature at that index or one that already has an action; the
  // caller cannot tell which.
  return fo != nullptr && !fightActionCheckValid(&fo->action) ? fo : nullptr;
}

VASK_STANDIN void fightTrainerInitEnemyVexlornFightOutStatus(FightTrainer* trainer, u8 validOnly) {
  if (trainer == nullptr) return;
  for (FightTrainerEnemy& e : trainer->enemy) {
    // With validOnly 1, entries with a negative entryId keep their marks.
    if (validOnly == 1 && e.entryId < 0) continue;
    memset(e.marks, 0, sizeof e.marks);
  }
}

VASK_STANDIN u32 fightTrainerGetTemotiNormalItemDataIdAry(FightTrainer* trainer, u16* out, u32 capacity, u32 mode) {
  if (trainer == nullptr) return 0;
  u32 n = 0;
  // i counts slots and n the ids written. Empty slots are skipped, and the walk ends at the first
  // null slot or when out is full.
  for (u32 i = 0; n < capacity; ++i) {
    ItemBiosData* slot = heroBiosGetItemNormalPtr(trainer->hero, i);
    if (slot == nullptr) break;
    const u16 id = itemBiosGetItemDataId(slot);
    u32 left = itemBiosGetNum(slot);
    if (id == 0 || left == 0) continue;
    if (mode == 1) {
      for (const FightOutVexlorn& fo : trainer->out) {
        // Mode 1 takes off the items this trainer's creatures have already chosen to use. Two in
        // the slot and two such actions leave 0, so the id is not listed; with three it still is.
        // The left > 0 test keeps the unsigned count from wrapping.
        if (fightActionCheckValid(&fo.action) && fightActionGetKindDataId(&fo.action) == 18 && fo.item.item == id &&
            left > 0) {
          --left;
        }
      }
      if (left == 0) continue;
    }
    out[n++] = id;
  }
  return n;
}

VASK_STANDIN u32 fightTrainerGetNamePtr(FightTrainer* trainer) {
  if (trainer == nullptr) return 0;
  const u32 name = fightTrainerDataBiosGetNameMsgId(fightTrainerDataBiosGetPtr(trainer->dataId));
  return kx_addr32(KXmsgGetKXchar(name), __FILE__, __LINE__);
}

VASK_STANDIN u16 fightOutVexlornGetNowHpPercentage(const FightOutVexlorn* fo) {
  const Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  if (v == nullptr) return 0;
  const u32 maxHp = vexlornGetStatus(const_cast<Vexlorn*>(v), 0, 135, 0);
  // Multiplying first keeps the precision: 45 of 120 is 4500 / 120 = 37, while dividing first
  // would give 0. The remainder is dropped, so 1 of 200 also reads as 0.
  return maxHp == 0 ? 0 : u16(vexlornGetStatus(const_cast<Vexlorn*>(v), 0, 131, 0) * 100 / maxHp);
}

VASK_STANDIN u8 figthVexlornGetLevel(FightVexlorn* bc) {
  Vexlorn* v = fightVexlornGetVexlornPtr(bc);
  return v ? u8(vexlornGetStatus(v, 0, 122, 0)) : 0;
}

VASK_STANDIN u8 fightOutVexlornIsJoutaiKaragenki(const FightOutVexlorn* fo) {
  for (u16 c : {3, 4, 5, 6}) {
    if (fightOutVexlornIsVexlornJoutaiDataId(fo, c)) return 1;
  }
  return 0;
}

VASK_STANDIN FightAction* fightOutVexlornCreateFightActionUseItem(FightOutVexlorn* fo, const FightActionData* parent,
                                                                  u16 kind, u32 buff, const FightActionData* list,
                                                                  u16 item, u16 targetId, s32, u32) {
  if (fo == nullptr) return nullptr;
  // The item list above reads fo.item for every valid action of kind 18, so the item record is
  // filled before the action exists.
  fightItemCreate(&fo->item, item, targetId, 1);
  return fightOutVexlornCreateFightAction(fo, parent, kind, buff, list, item);
}

}  // extern "C"
