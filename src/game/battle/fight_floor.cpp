// The battle floor record: its selector router, initialisation, results, the time-out
// rule and the battle log.
#include "battle/fight_floor.h"
#include "kx/data_decl.h"

#include "battle/fight_action.h"
#include "battle/fight_floor_bios.h"
#include "battle/fight_data.h"
#include "battle/fight_main.h"
#include "battle/fight_vexlorn.h"
#include "battle_internal.h"
#include "battle_mode/battle_mode.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_math.h"
#include "menu/menu.h"
#include "menu/menu_fight_command.h"
#include "msg/kx_msg_print.h"
#include "kpl/mtx.h"
#include "msg/kx_msg_text.h"
#include "records/item_data.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "vask/bridge/debug.h"

using namespace battle;

extern "C" {

// The one battle floor record. Most functions here take a null floor to mean this one, through
// now().
FightFloor lbl_8046DD90;
u32 lbl_8047B5F0;
// The selectors that name a role creature, in the order of the roles array. 67 and 74 are left
// out: 67 is a combined write of role 66 and its target, and 74 is the encounter's floor id.
u16 lbl_80279C28[13] = {54, 66, 68, 69, 70, 71, 72, 73, 75, 76, 77, 78, 79};

}  // extern "C"

namespace battle {

// log_on decides whether a turn is logged at all; log_line is asked again before the separate
// lines of that turn.
bool log_on() { return pc_battle_log_on() != 0; }
bool log_line() { return pc_battle_log_line() != 0; }

}  // namespace battle

namespace {

FightFloor* now(FightFloor* f) { return f ? f : &lbl_8046DD90; }

// A trainer with a creature that can come in and a field position whose creature is not
// out needs a replacement; the hero's need outranks the others'.
u32 irekae_step(FightTrainer* t, u32, void* work) {
  // The result is collected over the trainers: 0 for no need, 1 for another trainer's, 2 for the
  // hero's. Once it is 2, a later trainer cannot lower it. A trainer with nobody left to send in
  // does not count, even with an empty position.
  u8& answer = *static_cast<u8*>(work);
  u32 from = 0;
  if (fightTrainerGetIrekaeFightVexlorn(t, &from) == nullptr) return 1;
  const u32 positions = fightFloorGetStatus(nullptr, 0, 24, 0);
  for (u32 p = 0; p < positions && p < 2; ++p) {
    if (fightOutVexlornCheckFightOut(&t->out[p])) continue;
    if (answer != 2) answer = fightTrainerIsTsHero(t) ? 2 : 1;
    break;
  }
  return 1;
}

u32 init_waza_joutai_step(FightOutVexlorn* fo, u32, void*) {
  fightWazaInitJoutai(&fo->waza);
  return 1;
}

// Maps a selector to its place in the roles array by closing the gaps at 55 to 65, 67 and 74: 68
// gives 2, 73 gives 7, 75 gives 8 and 79 gives 12. 13 means that the selector is no role.
u32 role_index(u32 selector) {
  if (selector == 54) return 0;
  if (selector == 66) return 1;
  if (selector >= 68 && selector <= 73) return selector - 66;
  if (selector >= 75 && selector <= 79) return selector - 67;
  return 13;
}

// The encounter row is looked up anew on each call, so a changed encountId takes effect at once
// for the kind and type rows derived from it.
const void* encount(FightFloor* f) { return fightEncountDataBiosGetPtr(f->encountId); }
const void* kind_record(FightFloor* f) { return fightKindDataBiosGetPtr(fightEncountDataBiosGetFightKind(encount(f))); }
const void* type_record(FightFloor* f) { return fightTypeDataBiosGetPtr(fightEncountDataBiosGetTrainer(encount(f))); }

// Message values filled when a role creature is written.
void creature_values(u32 value, u32 creatureSlot, u32 abilitySlot, std::initializer_list<u32> more) {
  // The value is a creature's 32-bit address. An invalid creature writes 0 to the slots, so a
  // message cannot go on using the one set before.
  const FightOutVexlorn* fo = at<FightOutVexlorn>(value);
  const bool valid = fightOutVexlornCheckValid(fo);
  const u32 creature = valid ? value : 0;
  u32 ability = 0;
  if (valid) {
    const void* record = vexlornTokuseiDataBiosGetPtr(fightOutVexlornGetTokuseiDataId(fo));
    ability = BATTLE_A32(KXmsgGetKXchar(vexlornTokuseiDataBiosGetName(record)));
  }
  msgctrlSetValue(creatureSlot, creature);
  msgctrlSetValue(abilitySlot, ability);
  for (u32 slot : more) msgctrlSetValue(slot, creature);
}

void log_team(FightTrainer* trainer, u32& counter) {
  const u32 entries = fightFloorGetStatus(nullptr, 0, 23, 0);
  if (!battle::log_line()) return;
  OSReport("[battle] team %u:", counter++);
  // The fight type gives the number of entries, and the 6 limits how many party places are asked
  // for.
  for (u32 i = 0; i < entries && i < 6; ++i) {
    FightVexlorn* bc = fightTrainerGetValidFightVexlornPtr(trainer, i);
    if (bc == nullptr) continue;
    Vexlorn* v = &bc->buff;
    OSReport(" | %u lv %u ability %u item %u moves %u %u %u %u", v->vexlornDataId, vexlornGetStatus(v, 0, 122, 0),
             vexlornGetTokuseiDataId(v), vexlornGetStatus(v, 0, 130, 0), vexlornGetStatus(v, 0, 127, 0),
             vexlornGetStatus(v, 0, 127, 1), vexlornGetStatus(v, 0, 127, 2), vexlornGetStatus(v, 0, 127, 3));
  }
  OSReport("\n");
}

// The loop's callback gets only the trainer, so the team number is kept here between calls;
// log_turn sets it back to 0 before the walk.
u32 team_counter;

u32 log_team_step(FightTrainer* trainer, u32, void*) {
  log_team(trainer, team_counter);
  return 1;
}

u32 log_mon_step(FightOutVexlorn* fo, u32, void*) {
  Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  if (v == nullptr || !battle::log_line()) return 1;
  OSReport("[battle] mon %u hp=%u/%u types %u/%u ability %u item %u at %p\n", v->vexlornDataId,
           vexlornGetStatus(v, 0, 131, 0), vexlornGetStatus(v, 0, 135, 0), fo->zokusei[0], fo->zokusei[1], fo->tokusei,
           vexlornGetStatus(v, 0, 130, 0), static_cast<const void*>(fo));
  return 1;
}

void log_turn(FightFloor* f) {
  if (battle::log_line()) {
    // The generator's state is reached through a pointer that may be null, in which case 0 is
    // printed.
    OSReport("[battle] turn %u rng=%08X random=%u\n", f->turnCount & 0xFF, lbl_80478C94 ? *lbl_80478C94 : 0u,
             f->firstAttackRnd);
  }
  // The full teams are printed on turn 1 only, the value fightFloorInit starts with; the creatures
  // in play and the slot order follow on each logged turn.
  if (f->turnCount == 1) {
    team_counter = 0;
    fightFloorLoopValidFightTrainer(f, log_team_step, nullptr, 0);
  }
  fightFloorLoopValidFightOutVexlorn(f, log_mon_step, nullptr, 0);
  if (!battle::log_line()) return;
  OSReport("[battle] slots:");
  for (u32 slot : f->outAry) OSReport(" %u", figthOutVexlornGetVexlornDataId(at<FightOutVexlorn>(slot)));
  OSReport("\n");
}

}  // namespace

extern "C" {

FightFloor* fightFloorBiosGetFightFloorPtr(void) { return &lbl_8046DD90; }
FightFloor* fightFloorGetNowPtr(void) { return &lbl_8046DD90; }

FightSide* fightFloorBiosGetFightSidePtr(FightFloor* f, u32 i) { return f && i <= 1 ? &f->sides[i] : nullptr; }

// Answers a numbered question about the battle. 1 to 7 read a floor data row by dataId and ignore
// the record; 27 to 52 read the fight kind's name and flags; 55 to 65 are passed to the creature
// in role 54; the role selectors return stored addresses; the rest are handled one by one. An
// unknown selector gives 0. The range checks must stay ahead of the switch, which has no cases for
// those numbers.
u32 fightFloorGetStatus(void* record, u32 dataId, u16 selector, u32 arg) {
  // The battle type is asked before most searches of the field: answered first.
  if (selector == 20) return fightEncountDataBiosGetTrainer(encount(now(static_cast<FightFloor*>(record))));
  // This is the address of the single floor record, even if the caller passed another one.
  if (selector == 0) return BATTLE_A32(&lbl_8046DD90);
  if (selector <= 7) return fightFloorDataBiosGetField(fightFloorDataBiosGetPtr(u16(dataId)), selector, arg);
  if (selector >= 95) return 0;
  FightFloor* f = now(static_cast<FightFloor*>(record));
  if (selector >= 27 && selector <= 52) {
    const void* k = kind_record(f);
    // Selector 27 is the kind's name, and 28 to 52 are flag offsets 0 to 24; 35, for one, is
    // offset 7.
    return selector == 27 ? fightKindDataBiosGetName(k) : fightKindDataBiosGetFlag(k, selector - 28);
  }
  if (selector >= 55 && selector <= 65) {
    // 55 to 65 become creature selectors 218 to 228 of the creature in roles[0], so 64 reads its
    // status 227.
    return vexlornGetStatus(at<FightOutVexlorn>(f->roles[0]), 0, 218 + (selector - 55), arg);
  }
  const u32 role = role_index(selector);
  if (role < 13) return f->roles[role];
  // Only the floor's own fields need the floor's record; the encounter is looked up for them.
  const auto floor_id = [f] { return fightEncountDataBiosGetFightFloorDataId(encount(f)); };
  switch (selector) {
    case 9: return BATTLE_A32(fightFloorBiosGetJoutaiPtr(f, arg));
    // Only a state whose joutaiDataBiosGetStatus is 9 is looked for on the floor; others answer 0
    // without a search.
    case 10: return joutaiDataBiosGetStatus(u16(arg)) == 9 ? joutaiIsJoutaiDataId(f, u16(arg)) : 0;
    case 11: return joutaiDataBiosGetStatus(u16(arg)) == 9 ? joutaiCheckWriteJoutaiDataId(f, u16(arg)) : 0;
    case 12: return fightFloorBiosGetTurnCount(f);
    case 13: return fightFloorBiosGetEncountDataId(f);
    case 14: return floor_id();
    case 15: return fightFloorDataBiosGetField(fightFloorDataBiosGetPtr(floor_id()), 4, 0);
    case 16: return fightFloorDataBiosGetField(fightFloorDataBiosGetPtr(floor_id()), 5, 0);
    case 17: return fightEncountGetBgmSndDataId(f->encountId);
    case 18: return fightEncountGetEnvSndDataId(f->encountId);
    case 19: return fightFloorGetNowTenkouDataId(f, arg);
    case 21: return fightTypeDataBiosGetName(type_record(f));
    case 22: return fightTypeDataBiosGetTrainerNum(type_record(f));
    case 23: return fightTypeDataBiosGetEntryVexlornNum(type_record(f));
    case 24: return fightTypeDataBiosGetFightoutVexlornNum(type_record(f));
    case 25: return fightTypeGetFightSideFightOutVexlornMax(fightEncountDataBiosGetTrainer(encount(f)));
    case 26: return fightEncountDataBiosGetFightKind(encount(f));
    case 53: return arg <= 1 ? BATTLE_A32(&f->sides[arg]) : 0;
    case 74: return fightFloorBiosGetEncountFloorId();
    case 80: return fightFloorBiosGetAppointMsgId(f);
    case 81: return fightFloorBiosGetAttackMsgId(f);
    case 82: return fightFloorBiosGetCriticalMsgId(f);
    case 83: return fightFloorBiosGetWazakoukaMsgId(f);
    case 84:
    case 85:
    case 86:
    case 87: return f->appointIds[selector - 84];
    case 88: return u32(fightFloorBiosGetFightVexlornEntryCnt(f));
    case 89: return BATTLE_A32(fightFloorBiosGetFightOutVexlornPtr(f, arg));
    case 90: return BATTLE_A32(fightFloorBiosGetFightOutVexlornPtrAryPtr(f));
    case 91: return fightFloorBiosGetFirstAttackRnd(f);
    case 92: return std103_battleGetResult();
    // Numbers the places by position, then trainer, then side, so the two sides alternate. With
    // one trainer a side and two places each, arg 0 and 1 are the first places of sides 0 and 1,
    // and 2 and 3 the second ones. An empty place answers 0 but keeps its number.
    case 93: {
      const u32 fieldSlots = fightFloorGetStatus(f, 0, 24, 0);
      const u32 trainers = fightFloorGetStatus(f, 0, 22, 0);
      u32 position = 0;
      for (u32 p = 0; p < fieldSlots && p < 2; ++p) {
        for (u32 t = 0; t < trainers && t < 2; ++t) {
          for (u32 s = 0; s < 2; ++s, ++position) {
            if (position != arg) continue;
            FightOutVexlorn* fo = &f->sides[s].trainers[t].out[p];
            return fightOutVexlornCheckValid(fo) ? BATTLE_A32(fo) : 0;
          }
        }
      }
      return 0;
    }
    default: return 0;
  }
}

// Takes the same selector numbers as fightFloorGetStatus. The answer carries meaning only for
// selector 10; the others return 0, and a selector with no field to write is ignored.
u32 fightFloorSetStatus(void* record, u32 dataId, u16 selector, u32 arg, u32 value) {
  if (selector == 0 || selector >= 95) return 0;
  if (selector <= 7) {
    fightFloorDataBiosSetField(fightFloorDataBiosGetPtr(u16(dataId)), selector, arg, value);
    return 0;
  }
  FightFloor* f = now(static_cast<FightFloor*>(record));
  if (selector >= 55 && selector <= 65) {
    vexlornSetStatus(at<FightOutVexlorn>(f->roles[0]), 0, 218 + (selector - 55), arg, value);
    return 0;
  }
  switch (selector) {
    case 10: {
      if (joutaiDataBiosGetStatus(u16(arg)) != 9) return 0;
      // The state is written only when the check answers 2. That answer goes back to the caller,
      // who can tell a refused write from one that was made.
      const u32 answer = joutaiCheckWriteJoutaiDataId(f, u16(arg));
      if (answer == 2) joutaiWriteJoutaiDataId(f, u16(arg), u16(value));
      return answer;
    }
    case 12: fightFloorBiosSetTurnCount(f, u16(value)); return 0;
    case 13: fightFloorBiosSetEncountDataId(f, u16(value)); return 0;
    case 54:
      f->roles[0] = value;
      // The creature goes to message values 15, 31, 33 and 32 and its ability's name to 26, so
      // texts shown after this write speak of the new creature.
      creature_values(value, 15, 26, {31, 33, 32});
      return 0;
    case 66:
      f->roles[1] = value;
      creature_values(value, 16, 27, {66, 68, 67});
      return 0;
    case 67: {
      // Selector 64 lands in status 227 of the creature in role 54, so that role must be set
      // before this selector is written. The target is stored as an id relative to a side, worked
      // out from the creature's address and the fight type.
      fightFloorSetStatus(f, 0, 66, 0, value);
      const u32 type = fightFloorGetStatus(f, 0, 20, 0);
      fightFloorSetStatus(f, 0, 64, 0, fightTargetGetTragetPtrToRelativeHostSideFightTargetId(at<void>(value), type));
      return 0;
    }
    case 71:
      f->roles[5] = value;
      creature_values(value, 18, 29, {});
      return 0;
    case 73:
      // The creature's held item becomes the item of selector 86, with its message text, before
      // the role is stored. An invalid creature leaves the earlier item as it was.
      if (fightOutVexlornCheckValid(at<FightOutVexlorn>(value))) {
        fightFloorSetStatus(f, 0, 86, 0,
                            vexlornGetStatus(fightOutVexlornGetVexlornPtr(at<FightOutVexlorn>(value)), 0, 130, 0));
      }
      f->roles[7] = value;
      return 0;
    case 74: fightFloorBiosSetEncountFloorId(value); return 0;
    case 75:
      f->roles[8] = value;
      creature_values(value, 30, 28, {});
      return 0;
    case 80: fightFloorBiosSetAppointMsgId(f, value); return 0;
    case 81: fightFloorBiosSetAttackMsgId(f, value); return 0;
    case 82: fightFloorBiosSetCriticalMsgId(f, value); return 0;
    case 83: fightFloorBiosSetWazakoukaMsgId(f, value); return 0;
    case 84:
    case 85: f->appointIds[selector - 84] = u16(value); return 0;
    case 86:
      msgctrlSetValue(41, BATTLE_A32(KXmsgGetKXchar(itemGetStatus(nullptr, u16(value), 1, 0))));
      f->appointIds[2] = u16(value);
      return 0;
    case 87:
      // Message value 28 is shared with the ability written by selector 75, so the later of the
      // two writes decides the text.
      msgctrlSetValue(
          28, BATTLE_A32(KXmsgGetKXchar(vexlornTokuseiDataBiosGetName(vexlornTokuseiDataBiosGetPtr(u16(value))))));
      f->appointIds[3] = u16(value);
      return 0;
    case 88: fightFloorBiosSetFightVexlornEntryCnt(f, s16(value)); return 0;
    case 89: fightFloorBiosSetFightOutVexlornPtr(f, arg, at<FightOutVexlorn>(value)); return 0;
    case 90: fightFloorBiosSetFightOutVexlornPtrAryPtr(f, at<u32>(value)); return 0;
    case 91:
      // The number must be stored before the log runs, since log_turn prints it from the floor
      // record.
      fightFloorBiosSetFirstAttackRnd(f, u16(value));
      if (log_on()) log_turn(f);
      return 0;
    case 92: fightFloorSetFightResultId(f, u16(value)); return 0;
    case 94: msgctrlSetValue(47, value); return 0;
    default: {
      const u32 role = role_index(selector);
      // The remaining roles have no message values and are simply stored.
      if (role < 13) f->roles[role] = value;
      return 0;
    }
  }
}

// Clears the roles and message ids through the setter, so the message values tied to them are
// cleared too. It stops at 87: selector 88, the entry count, has to last through the battle and is
// cleared by fightFloorInit alone.
void fightFloorInitFightTarget(FightFloor* f) {
  f = now(f);
  for (u16 selector : lbl_80279C28) fightFloorSetStatus(f, 0, selector, 0, 0);
  for (u16 selector = 80; selector <= 87; ++selector) fightFloorSetStatus(f, 0, selector, 0, 0);
}

void fightFloorInit(FightFloor* f, u16 encountId) {
  // Unlike most functions here, a null floor is refused instead of meaning the one record.
  if (f == nullptr) return;
  joutaiInitAry(&f->joutai, 1);
  f->turnCount = 0;
  f->encountId = 0;
  fightSideInitAry(f->sides, 2);
  for (u16 selector : lbl_80279C28) fightFloorSetStatus(f, 0, selector, 0, 0);
  for (u16 selector = 80; selector <= 88; ++selector) fightFloorSetStatus(f, 0, selector, 0, 0);
  memset(f->outAry, 0, sizeof f->outAry);
  // Set directly, not through selector 91, which would log a turn while the floor is still being
  // set up.
  f->firstAttackRnd = 0;
  f->encountId = encountId;
  // Turns count from 1, and log_turn relies on that to print the teams once.
  f->turnCount = 1;
}

void fightFloorInitFightStart(FightFloor* f) {
  f = now(f);
  for (FightSide& side : f->sides) {
    for (FightTrainer& t : side.trainers) {
      for (FightOutVexlorn& fo : t.out) fo.usedItem = 0;
    }
  }
}

s16 fightFloorGetFightVexlornEntryCntInc(FightFloor* f) {
  f = now(f);
  // Hands out the old count, so the first caller after fightFloorInit gets 0 and the next one 1.
  const s16 n = f->entryCnt;
  f->entryCnt = s16(n + 1);
  return n;
}

FightSide* fightFloorGetValidFightSidePtr(FightFloor* f, u32 i) {
  FightSide* side = fightFloorBiosGetFightSidePtr(now(f), i);
  return fightSideCheckValid(side) ? side : nullptr;
}

FightTrainer* fightFloorGetTsHeroFightTrainerPtr(FightFloor* f) {
  f = now(f);
  for (u32 s = 0; s < 2; ++s) {
    for (u32 t = 0; t < 2; ++t) {
      FightTrainer* trainer = &f->sides[s].trainers[t];
      if (fightTrainerCheckValid(trainer) && fightTrainerIsTsHero(trainer)) return trainer;
    }
  }
  return nullptr;
}

// Compares addresses, not contents: a copy of a party creature finds no trainer.
FightTrainer* fightFloorGetFightVexlornPtrToFightTrainerPtr(FightFloor* f, const FightVexlorn* bc) {
  f = now(f);
  if (bc == nullptr) return nullptr;
  for (FightSide& side : f->sides) {
    for (FightTrainer& t : side.trainers) {
      for (const FightVexlorn& v : t.vexlorn) {
        if (&v == bc) return &t;
      }
    }
  }
  return nullptr;
}

FightTrainer* fightFloorGetFightOutVexlornPtrToFightTrainerPtr(FightFloor* f, const FightOutVexlorn* fo) {
  // moto is the address of the party creature this field place was filled from; 0 means an empty
  // place with no trainer to find.
  if (fo == nullptr || fo->moto == 0) return nullptr;
  return fightFloorGetFightVexlornPtrToFightTrainerPtr(f, at<FightVexlorn>(fo->moto));
}

void* fightFloorGetFightOutVexlornPtrToHeroPtr(FightFloor* f, const FightOutVexlorn* fo) {
  FightTrainer* t = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(f, fo);
  return t ? t->hero : nullptr;
}

u32 fightFloorCreateFightOutVexlornPtrAry(FightFloor* f) {
  f = now(f);
  FightOutVexlorn* found[8];
  const u32 n = fightFloorGetFightOutVexlornPtrAry(f, 0, 0, nullptr, found);
  // The addresses are stored as 32-bit words, and 0 marks a slot without a creature.
  for (u32 i = 0; i < 8; ++i) f->outAry[i] = found[i] ? BATTLE_A32(found[i]) : 0;
  return n;
}

void fightFloorSortFightOutVexlornPtrAry(FightFloor* f, u8 usePriority) {
  f = now(f);
  FightOutVexlorn* array[8];
  for (u32 i = 0; i < 8; ++i) array[i] = at<FightOutVexlorn>(f->outAry[i]);
  fightFloorSortFightOutVexlornPtrArySub(f, array, 8, usePriority);
  // The order goes over as a console address, so it lies in low memory and not on this
  // thread's stack, which may sit above 4 GB.
  static u32 sorted[8];
  // The next sort writes over this buffer, so its address is good only for the setter call that
  // follows.
  for (u32 i = 0; i < 8; ++i) sorted[i] = array[i] ? BATTLE_A32(array[i]) : 0;
  fightFloorSetStatus(f, 0, 90, 0, BATTLE_A32(sorted));
}

u8 fightFloorIsIrekaeFightOutVexlorn(FightFloor* f) {
  u8 answer = 0;
  fightFloorLoopValidFightTrainer(now(f), irekae_step, &answer, 0);
  return answer;
}

void fightFloorInitFightOutVexlornPtrAryFightWazaJoutai(FightFloor* f) {
  fightFloorLoopValidFightOutVexlorn(now(f), init_waza_joutai_step, nullptr, 0);
}

u8 fightFloorIsLastActionFightOutVexlorn(FightFloor* f) {
  f = now(f);
  for (u32 slot : f->outAry) {
    const FightOutVexlorn* fo = at<FightOutVexlorn>(slot);
    // The byte at offset 274 marks a creature whose action is over. One creature in play with a
    // valid action and a 0 there means that the turn still has something to do.
    if (fightOutVexlornCheckFightOut(fo) && fightActionCheckValid(&fo->action) && fo->f262_282[274 - 262] == 0) {
      return 0;
    }
  }
  return 1;
}

void fightFloorReplaceFightOutVexlornAttackToDefense(FightFloor* f) {
  f = now(f);
  // Both roles are read before either is written, or the first write would lose the attacker. The
  // new attacker goes in first because selector 67 stores the target in whichever creature holds
  // role 54.
  const u32 attacker = fightFloorGetStatus(f, 0, 54, 0);
  const u32 defender = fightFloorGetStatus(f, 0, 66, 0);
  fightFloorSetStatus(f, 0, 54, 0, defender);
  // Selector 67 also aims the new attacker's move at the old attacker.
  fightFloorSetStatus(f, 0, 67, 0, attacker);
}

u32 fightFloorGetNowTenkouDataId(FightFloor* f, u32 abilitiesCancel) {
  f = now(f);
  // Indexed by state id minus 78, and two ids can mean the same weather: 80 and 84 both give 2.
  // State 78 gives 0, yet it still ends the search when it is in effect.
  static const u8 kWeather[8] = {0, 1, 2, 3, 4, 1, 2, 3};
  u32 weather = 0;
  for (u16 id = 78; id <= 85; ++id) {
    if (joutaiDataBiosGetStatus(id) == 9 && joutaiIsJoutaiDataId(f, id)) {
      weather = kWeather[id - 78];
      break;
    }
  }
  // The cancelling abilities matter only when there is weather to cancel; both are looked for
  // in one pass over the field, since the AI asks for the weather many times a turn.
  if (weather != 0 && abilitiesCancel == 1) {
    FightOutVexlorn* all[8];
    const u32 n = fightFloorGetFightOutVexlornPtrAry(f, 1, 0, nullptr, all);
    for (u32 i = 0; i < n; ++i) {
      const u16 ability = fightOutVexlornGetTokuseiDataId(all[i]);
      // One creature in play with ability 13 or 77 is enough to report no weather; the state
      // itself stays on the floor.
      if (ability == 13 || ability == 77) return 0;
    }
  }
  return weather;
}

u8 fightFloorIsUseFightTimerCommand(FightFloor* f) {
  // Needs both a time limit above 0 and the fight kind's flag at offset 24, which selector 52
  // reads.
  return menuBZRule_GetCommandTimeLimit() > 0 && fightFloorGetStatus(f, 0, 52, 0) == 1;
}

u8 fightFloorIsUseFightTimerAll(FightFloor* f) {
  return menuBZRule_GetBattleTimeLimit() > 0 && fightFloorGetStatus(f, 0, 52, 0) == 1;
}

u8 fn_801F1888(FightFloor* f) {
  const u32 kind = fightFloorGetStatus(f, 0, 26, 0);
  return kind == 10 || kind == 11 || kind == 17;
}

u8 fn_801F18DC(FightFloor* f) { return fightFloorGetStatus(f, 0, 26, 0) == 16; }

void fightFloorSetShadow(void) {}

void fightFloorSetMenuFightAction(FightFloor* f, FightOutVexlorn* fo, void* menuRecord) {
  if (menuRecord == nullptr) return;
  MenuFightCommand* command = static_cast<MenuFightCommand*>(menuRecord);
  // The nickname is cut to the record's eleven units, end mark included: a nickname
  // without one would run on into the rest of the record.
  KXcharLenCpy(command->nickname, at<void>(fightOutVexlornGetNicknamePtr(fo)), 11);
  // Selector 34 is the kind's flag at offset 6; any value but 1 turns this field on.
  command->fourCommands = fightFloorGetStatus(f, 0, 34, 0) != 1 ? 1 : 0;
}

// Merges a new result with the one already set. 1 is final and can replace any other; 0 clears a
// result other than 1. If the kind allows draws (selector 35), opposite results join: 2 and 3
// become 7, 4 and 5 become 6. Otherwise 3 and 5 hold against later results other than 0 and 1.
u32 fightFloorSetFightResultId(FightFloor* f, u16 id) {
  const u16 current = std103_battleGetResult();
  if (id == current) return 0;
  if (current == 1) return 1;
  if (id > 1) {
    if (fightFloorGetStatus(f, 0, 35, 0) == 1) {
      if (current == 6 || current == 7) return 0;
      // With 2 already set, a new 3 is stored as 7; the opposite order gives the same, so it does
      // not matter which side is reported first.
      if ((current == 3 && id == 2) || (current == 2 && id == 3)) id = 7;
      if ((current == 4 && id == 5) || (current == 5 && id == 4)) id = 6;
    } else {
      if (current == 3 || current == 5) return 0;
      // Without draws, a draw asked for directly turns into 3 or 5.
      if (id == 7) id = 3;
      if (id == 6) id = 5;
    }
  }
  battleSetResult(id);
  return 1;
}

// Decides by the number of creatures left, then by the share of HP left. A result of 1 is kept and
// nothing is compared.
void fightFloorSetTimeOutAllFightResult(FightFloor* f) {
  f = now(f);
  if (std103_battleGetResult() == 1) return;
  const u32 trainers = fightFloorGetStatus(f, 0, 22, 0);
  const u32 entries = fightFloorGetStatus(f, 0, 23, 0);
  FightSide* s0 = static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(4, nullptr));
  FightSide* s1 = static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(5, nullptr));
  const u32 n0 = fightSideGetFightVexlornNum(s0, trainers, entries);
  const u32 n1 = fightSideGetFightVexlornNum(s1, trainers, entries);
  // A side with no maximum HP left counts 0 percent rather than dividing by zero.
  const auto percent = [&](FightSide* s) -> u32 {
    const u32 most = fightSideGetFightVexlornMaxHp(s, trainers, entries);
    // Multiplying first keeps the whole percentage, but fractions are dropped: 45 of 100 and 91 of
    // 200 both give 45 and count as equal.
    return most == 0 ? 0 : fightSideGetFightVexlornNokoriHp(s, trainers, entries) * 100 / most;
  };
  // The reset is needed because an earlier result would otherwise merge with the ones set below.
  fightFloorSetFightResultId(f, 0);
  if (n1 < n0) fightFloorSetFightResultId(f, 2);
  if (n0 < n1) fightFloorSetFightResultId(f, 3);
  if (std103_battleGetResult() != 0) return;
  const u32 p0 = percent(s0);
  const u32 p1 = percent(s1);
  if (p0 > p1) {
    fightFloorSetFightResultId(f, 2);
  } else if (p0 < p1) {
    fightFloorSetFightResultId(f, 3);
  } else {
    // Setting both in turn leaves the outcome to the merge rule: 7 if the kind allows draws, and 3
    // if not.
    fightFloorSetFightResultId(f, 2);
    fightFloorSetFightResultId(f, 3);
  }
}

void fightFloorSetTuusinErrorFightResult(FightFloor* f) {
  f = now(f);
  for (FightSide& side : f->sides) {
    for (FightTrainer& t : side.trainers) {
      for (FightOutVexlorn& fo : t.out) {
        // Marks the creature's action as over, the byte fightFloorIsLastActionFightOutVexlorn
        // tests, so no valid creature holds up the end of the turn.
        if (fightOutVexlornCheckValid(&fo)) fo.f262_282[274 - 262] = 1;
      }
    }
  }
  // Result 1 cannot be replaced through fightFloorSetFightResultId, so nothing merged later
  // changes this ending.
  fightFloorSetFightResultId(f, 1);
}

u8 fightFloorIsTsHeroWin(FightFloor* f, u16 result) {
  f = now(f);
  if (result != 2 && result != 3) return 0;
  const u32 trainers = fightFloorGetStatus(f, 0, 22, 0);
  const u32 type = fightFloorGetStatus(f, 0, 20, 0);
  for (u32 s = 0; s < 2; ++s) {
    for (u32 t = 0; t < trainers && t < 2; ++t) {
      FightTrainer* trainer = &f->sides[s].trainers[t];
      if (!fightTrainerCheckValid(trainer) || !fightTrainerIsTsHero(trainer)) continue;
      // 2 is a win for the host side and 3 for the other, so the hero's side decides which one
      // counts. The first hero found, starting from side 0, settles the answer.
      return fightTargetIsHostSide(trainer, type) ? result == 2 : result == 3;
    }
  }
  // Without a hero in the battle, 3 is taken as the win.
  return result == 3;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8046DD90, 0x8046DD90);
VASK_DATA_ZERO(lbl_8047B5F0, 0x8047B5F0);

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_80279C28, 0x80279C28, 26, 2);
