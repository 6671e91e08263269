// Battle sides, target ids, and the side router.
#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_trainer_bios.h"
#include "battle/fight_main.h"
#include "battle/fight_vexlorn.h"
#include "battle/joutai.h"
#include "battle_internal.h"

using namespace battle;

namespace {

// Finds the side that holds `reference` (the side itself, one of its trainers, their
// battle creatures or creatures on the field).
FightSide* side_of(const void* reference, const void* type) {
  // The search compares addresses only and does not read through the reference, so a pointer to
  // any object may be passed; one found nowhere on the two sides ends in null.
  if (reference == nullptr) return nullptr;
  const u32 trainers = fightTypeDataBiosGetTrainerNum(type);
  const u32 entries = fightTypeDataBiosGetEntryVexlornNum(type);
  const u32 fieldSlots = fightTypeDataBiosGetFightoutVexlornNum(type);
  for (FightSide& side : lbl_8046DD90.sides) {
    if (reference == &side) return &side;
    // The fight type sets how many trainers count and the 2 guards the array, so a trainer beyond
    // the type's number is not matched even though the record has room for it. The creature loops
    // below are bounded the same way.
    for (u32 t = 0; t < trainers && t < 2; ++t) {
      FightTrainer& trainer = side.trainers[t];
      if (reference == &trainer) return &side;
      for (u32 e = 0; e < entries && e < 6; ++e) {
        if (reference == &trainer.vexlorn[e]) return &side;
      }
      for (u32 p = 0; p < fieldSlots && p < 2; ++p) {
        if (reference == &trainer.out[p]) return &side;
      }
    }
  }
  return nullptr;
}

// The creature, trainer or side a target id of 17 to 29 names: one of the floor's roles.
void* floor_role(u32 id) {
  // The table is indexed with id - 17 and has no range check of its own, so the caller must keep
  // the id within 17 to 29. Id 17 asks the floor for selector 54, id 18 for 66 and id 29 for 79;
  // the selectors skip 67 and 74, so no plain offset could replace the table.
  static const u16 selectors[13] = {54, 66, 68, 69, 70, 71, 72, 73, 75, 76, 77, 78, 79};
  return at<void>(fightFloorGetStatus(nullptr, 0, selectors[id - 17], 0));
}

// A target id of 2 to 16 on the two sides, `own` being the reference's side (null without
// a reference), for a fight type of `trainers` trainers a side and `fieldSlots` creatures
// out a trainer.
void* target_on_sides(u32 id, const void* reference, const FightSide* own, u32 trainers, u32 fieldSlots) {
  for (u32 s = 0; s < 2; ++s) {
    FightSide* side = &lbl_8046DD90.sides[s];
    if (id == 4 && s == 0) return side;
    if (id == 5 && s == 1) return side;
    // With a null own side this is false for both sides. Ids 6 to 8 and 12 to 14 then find
    // nothing, while 3, 9, 10, 15 and 16, if found at all, come from the first side because it is
    // walked first.
    const bool isOwn = side == own;
    if ((id == 2 && isOwn) || (id == 3 && !isOwn)) return side;
    // Position runs on across the trainers of a side. With two trainers of one slot each,
    // positions 0 and 1 are the out[0] of either trainer; with one trainer of two slots they are
    // that trainer's out[0] and out[1].
    u32 position = 0;
    for (u32 t = 0; t < trainers && t < 2; ++t) {
      FightTrainer* trainer = &side->trainers[t];
      if (id == 11 && s == 0 && t == 0) return trainer;
      if (isOwn) {
        if ((id == 6 && t == 0) || (id == 7 && t == 1)) return trainer;
        // A reference that is itself the first trainer yields the second one. If the reference is
        // the side or a creature, no trainer equals it and the first trainer is returned. Id 14
        // treats the creatures that are out alike.
        if (id == 8 && trainer != reference) return trainer;
      } else if ((id == 9 && t == 0) || (id == 10 && t == 1)) {
        return trainer;
      }
      for (u32 p = 0; p < fieldSlots && p < 2; ++p, ++position) {
        FightOutVexlorn* fo = &trainer->out[p];
        if (isOwn) {
          if ((id == 12 && position == 0) || (id == 13 && position == 1)) return fo;
          if (id == 14 && fo != reference) return fo;
        } else if ((id == 15 && position == 0) || (id == 16 && position == 1)) {
          return fo;
        }
      }
    }
  }
  return nullptr;
}


// Whether the side's condition slots hold condition `id`.
bool side_owned(const FightSide* side, u16 id) { return side != nullptr && joutaiDataBiosGetStatus(id) == 6; }

}  // namespace

extern "C" {

void fightSideInitAry(FightSide* first, u32 count) {
  for (u32 i = 0; first != nullptr && i < count; ++i) {
    FightSide* s = first + i;
    s->dataId = 0;
    joutaiInitAry(s->joutai, 6);
    fightTrainerInit(s->trainers, 2);
    s->makibisi = 0;
  }
}

void fightSideCreate(FightSide* side, u16 sideDataId) {
  if (side == nullptr) return;
  fightSideInitAry(side, 1);
  // The id is written after the initialisation, which sets it to 0; in the other order the side
  // would stay invalid for fightSideCheckValid.
  side->dataId = sideDataId;
}

u8 fightSideCheckValid(const FightSide* side) {
  // The null test has to stay ahead of the read of dataId. A battle result of 1 makes a side
  // invalid whatever its id.
  return side != nullptr && std103_battleGetResult() != 1 && side->dataId != 0;
}

FightTrainer* fightSideGetValidFightTrainerPtr(FightSide* side, u32 slot) {
  if (side == nullptr || slot > 1) return nullptr;
  return fightTrainerCheckValid(&side->trainers[slot]) ? &side->trainers[slot] : nullptr;
}

u32 fightSideGetDoFightTrainerCount(FightSide* side) {
  u32 n = 0;
  for (u32 t = 0; side != nullptr && t < 2; ++t) n += fightTrainerCheckDoFight(&side->trainers[t]) ? 1 : 0;
  return n;
}

u32 fightSideGetHikaeFightVexlornNum(FightSide* side, u32 trainers, u32 entries, u32 fieldSlots) {
  u32 n = 0;
  for (u32 t = 0; side != nullptr && t < trainers && t < 2; ++t) {
    if (FightTrainer* trainer = fightSideGetValidFightTrainerPtr(side, t)) {
      n += fightTrainerGetHikaeFightVexlornNum(trainer, entries, fieldSlots);
    }
  }
  return n;
}

u32 fightSideGetFightVexlornNum(FightSide* side, u32 trainers, u32 entries) {
  u32 n = 0;
  for (u32 t = 0; side != nullptr && t < trainers && t < 2; ++t) {
    FightTrainer* trainer = fightSideGetValidFightTrainerPtr(side, t);
    for (u32 e = 0; trainer != nullptr && e < entries && e < 6; ++e)
      n += fightVexlornCheckFightOut(&trainer->vexlorn[e]);
  }
  return n;
}

namespace {

u32 hp_sum(FightSide* side, u32 trainers, u32 entries, u32 field) {
  u32 sum = 0;
  for (u32 t = 0; side != nullptr && t < trainers && t < 2; ++t) {
    FightTrainer* trainer = fightSideGetValidFightTrainerPtr(side, t);
    for (u32 e = 0; trainer != nullptr && e < entries && e < 6; ++e) {
      FightVexlorn* bc = &trainer->vexlorn[e];
      // The sum reads the party record behind moto, not the battle copy. A creature that fails the
      // check adds to neither total: with one at 50 of 100 and a failed one at 0 of 80, the two
      // callers give 50 and 100, not 180.
      if (fightVexlornCheckFightOut(bc)) sum += u16(vexlornGetStatus(at<Vexlorn>(bc->moto), 0, field, 0));
    }
  }
  return sum;
}

}  // namespace

u32 fightSideGetFightVexlornNokoriHp(FightSide* side, u32 trainers, u32 entries) {
  return hp_sum(side, trainers, entries, 131);
}
u32 fightSideGetFightVexlornMaxHp(FightSide* side, u32 trainers, u32 entries) {
  return hp_sum(side, trainers, entries, 135);
}

void fightSideGetFightTrainerGridParam(u16 sideDataId, u32 trainersPerSide, u32 slot, u8* outFacing, u8* outOffset) {
  if (outFacing == nullptr || outOffset == nullptr) return;
  const u8 facing = u8(fightSideDataBiosGetYrot(fightSideDataBiosGetPtr(sideDataId)));
  *outFacing = facing;
  *outOffset = 0;
  // Facing 1 puts slot 0 at 1 and slot 1 at 255, the byte form of -1; another facing swaps the
  // two. With another number of trainers, or a slot above 1, the offset stays 0.
  if (trainersPerSide == 2 && slot <= 1) {
    const bool first = slot == 0;
    *outOffset = facing == 1 ? (first ? 1 : 255) : (first ? 255 : 1);
  }
}

void fightSideRegistFightSideEnemyVexlornFightAll(FightSide* enemySide, FightTrainer* trainer, u32, u32 trainers,
                                                  u32 fieldSlots) {
  if (enemySide == nullptr || trainer == nullptr) return;
  for (u32 t = 0; t < trainers && t < 2; ++t) {
    FightTrainer* enemy = fightSideGetValidFightTrainerPtr(enemySide, t);
    for (u32 p = 0; enemy != nullptr && p < fieldSlots && p < 2; ++p) {
      const FightOutVexlorn* fo = &enemy->out[p];
      if (!fightOutVexlornCheckFightOut(fo)) continue;
      // Entry ids are signed and a negative one is not remembered. The memory's twelve places
      // equal two trainers of six creatures.
      const s16 entry = at<FightVexlorn>(fo->current)->entryId;
      if (entry >= 0) fightTrainerEnemyVexlornRegistAry(trainer->enemy, 12, entry);
    }
  }
}

u8 fightSideIsJoutaiDataId(FightSide* side, u16 condition) {
  return side_owned(side, condition) ? joutaiIsJoutaiDataId(side, condition) : 0;
}
u32 fightSideCheckWriteJoutaiDataId(FightSide* side, u16 condition) {
  return side_owned(side, condition) ? joutaiCheckWriteJoutaiDataId(side, condition) : 0;
}
void fightSideWriteJoutaiDataId(FightSide* side, u16 condition, u16 value) {
  if (side_owned(side, condition)) joutaiWriteJoutaiDataId(side, condition, value);
}
void fightSideInitJoutaiDataId(FightSide* side, u16 condition) {
  if (side_owned(side, condition)) joutaiInitJoutaiDataId(side, condition);
}
void fightSideSetNowKaisuuJoutaiDataId(FightSide* side, u16 condition, s32 count) {
  if (side_owned(side, condition)) joutaiSetNowKaisuuJoutaiDataId(side, condition, count);
}
s32 fightSideGetNowKaisuuJoutaiDataId(FightSide* side, u16 condition) {
  // The three count getters answer -1 for a refused condition, so a caller can tell that from a
  // count of 0.
  return side_owned(side, condition) ? joutaiGetNowKaisuuJoutaiDataId(side, condition) : -1;
}
s32 fightSideGetKaisuuJoutaiDataId(FightSide* side, u16 condition) {
  return side_owned(side, condition) ? joutaiGetKaisuuJoutaiDataId(side, condition) : -1;
}
s32 fightSideGetCountAsJoutaiDataId(FightSide* side, u16 condition) {
  return side_owned(side, condition) ? joutaiGetCountAsJoutaiDataId(side, condition) : -1;
}
u32 fightSideGetJoutaiUserFightTargetId(FightSide* side, u16 condition) {
  return side_owned(side, condition) ? joutaiGetUserFightTargetId(side, condition) : 0;
}

u32 fightSideGetStatus(void* record, u32 dataId, u16 selector, u32 index) {
  FightSide* side = static_cast<FightSide*>(record);
  // Selectors 1 to 3 read the side data by id and are answered before the null test, so they work
  // without a record; 5 to 8 need one. Selector 4 has no case in either switch and gives 0.
  switch (selector) {
    case 1: return fightSideDataBiosGetYrot(fightSideDataBiosGetPtr(u16(dataId)));
    case 2: return fightSideDataBiosGetTrainerWindow(fightSideDataBiosGetPtr(u16(dataId)), index);
    case 3: return fightSideDataBiosGetVexlornWindow(fightSideDataBiosGetPtr(u16(dataId)), index);
    default: break;
  }
  if (side == nullptr) return 0;
  switch (selector) {
    case 5: return side->dataId;
    case 6: return index <= 5 ? BATTLE_A32(&side->joutai[index]) : 0;
    case 7: return index <= 1 ? BATTLE_A32(&side->trainers[index]) : 0;
    case 8: return side->makibisi;
    default: return 0;
  }
}

void fightSideSetStatus(void* record, u32 dataId, u16 selector, u32 index, u32 value) {
  FightSide* side = static_cast<FightSide*>(record);
  u8* data = static_cast<u8*>(fightSideDataBiosGetPtr(u16(dataId)));
  switch (selector) {
    // Selectors 1 to 3 write into the data row itself, so the change is not confined to one side
    // record: a halfword at offset 0, words at 4 and 8 for selector 2, and words at 12 and 16 for
    // selector 3.
    case 1:
      if (data) put16(data, u16(value));
      return;
    case 2:
      if (data && index <= 1) put32(data + 4 + index * 4, value);
      return;
    case 3:
      if (data && index <= 1) put32(data + 12 + index * 4, value);
      return;
    case 5:
      if (side) side->dataId = u16(value);
      return;
    case 8:
      if (side) side->makibisi = u8(value);
      return;
    default: return;
  }
}

// ---- Targets

void* fightTargetGetPtr(u32 id, const void* reference, u32 fightType) {
  if (id == 0) return nullptr;
  if (id == 1) return &lbl_8046DD90;
  // Floor roles are resolved before the fight type is looked up, so they depend on neither a known
  // type nor the reference.
  if (id >= 17 && id <= 29) return floor_role(id);
  const void* type = fightTypeDataBiosGetPtr(u16(fightType));
  if (type == nullptr) return nullptr;
  FightSide* own = nullptr;
  if (reference != nullptr) {
    own = side_of(reference, type);
    // An unknown reference ends the lookup for the remaining ids too, including 4, 5 and 11, which
    // do not otherwise depend on it.
    if (own == nullptr) return nullptr;
  }
  // The own side is what the walk below would find first for id 2 (every search of a
  // trainer's creatures asks it of each creature); with no reference it names no side.
  if (id == 2) return own;
  return target_on_sides(id, reference, own, fightTypeDataBiosGetTrainerNum(type),
                         fightTypeDataBiosGetFightoutVexlornNum(type));
}

void* fightTargetGetPtrAsNowFightType(u32 id, const void* reference) {
  return fightTargetGetPtr(id, reference, fightFloorGetStatus(nullptr, 0, 20, 0));
}

u8 fightTargetIsHostSide(const void* record, u32 fightType) {
  const void* own = fightTargetGetPtr(2, record, fightType);
  const void* host = fightTargetGetPtr(4, record, fightType);
  return own != nullptr && host != nullptr && own == host;
}

void* fightTargetGetRelativeHostSideFightTargetIdToTragetPtr(u32 id, u32 fightType) {
  void* host = fightTargetGetPtr(4, nullptr, fightType);
  return host ? fightTargetGetPtr(id, host, fightType) : nullptr;
}

u32 fightTargetGetTragetPtrToRelativeHostSideFightTargetId(void* record, u32 fightType) {
  if (record == nullptr || fight_target_data_number == 0) return 0;
  // Each id names what fightTargetGetRelativeHostSideFightTargetIdToTragetPtr names (the
  // host side as reference); the ids of the sides, trainers and creatures are all found in
  // one walk of the two sides instead of one walk per id, since the AI asks this for every
  // move it scores.
  const void* type = fightTypeDataBiosGetPtr(u16(fightType));
  if (type == nullptr) return 0;
  const u32 trainers = fightTypeDataBiosGetTrainerNum(type);
  const u32 fieldSlots = fightTypeDataBiosGetFightoutVexlornNum(type);
  void* named[17] = {};
  named[1] = &lbl_8046DD90;
  FightSide* host = &lbl_8046DD90.sides[0];
  const auto name = [&named](u32 id, void* p) {
    // The first pointer given to an id stays, which matches target_on_sides returning its first
    // hit; the order of the name calls below is therefore part of the result.
    if (named[id] == nullptr) named[id] = p;
  };
  for (u32 s = 0; s < 2; ++s) {
    FightSide* side = &lbl_8046DD90.sides[s];
    const bool own = side == host;
    name(own ? 2 : 3, side);
    name(s == 0 ? 4 : 5, side);
    u32 position = 0;
    for (u32 t = 0; t < trainers && t < 2; ++t) {
      FightTrainer* trainer = &side->trainers[t];
      if (s == 0 && t == 0) name(11, trainer);
      if (own) {
        name(t == 0 ? 6 : 7, trainer);
        name(8, trainer);  // the host side is no trainer: the first one differs from it
      } else {
        name(t == 0 ? 9 : 10, trainer);
      }
      for (u32 p = 0; p < fieldSlots && p < 2; ++p, ++position) {
        FightOutVexlorn* fo = &trainer->out[p];
        if (own) {
          if (position <= 1) name(12 + position, fo);
          name(14, fo);
        } else if (position <= 1) {
          name(15 + position, fo);
        }
      }
    }
  }
  // Past id 29 nothing is named, and the record is not null: the walk stops there. An id
  // the walk above named is compared before its row is read, which most ids fail; a floor
  // role is asked for only when its row is relative.
  const u32 count = *at<u32>(fight_target_data_number);
  // The row count includes id 0, so a count of 20 tries ids 1 to 19; a count of 30 or more stops
  // after 29.
  const u32 end = count < 30 ? count : 30;
  for (u32 id = 1; id < end; ++id) {
    if (id <= 16 && named[id] != record) continue;
    if (!fightTargetDataBiosGetRelativeFlag(fightTargetDataBiosGetPtr(u16(id)))) continue;
    // The lowest fitting id wins. The host side's first trainer is named by 6, 8 and 11, so it
    // gives 6 if that row is relative, otherwise 8, then 11.
    if (id <= 16 || floor_role(id) == record) return id;
  }
  return 0;
}

}  // extern "C"
