// Using an item on a creature. Every change goes into the caller's log (type, value,
// extra) so that the bag, the party menu, the battle and the trainer AI choose their
// message and sound from the log alone:
//   0 infatuation cured, 1 critical rate raised, 2-6 attack/defence/speed/accuracy/
//   special-attack stage raised, 7 stat-drop guard, 8 level raised, 9 sleep cured,
//   10 sleep's field condition cleared, 11 poison, 12 bad poison, 14 burn, 15 freeze,
//   16 paralysis, 17 confusion cured, 18 one PP-up, 19 HP effort, 20 attack effort,
//   21 HP restored, 22 revived, 23 PP restored, 24 evolution possible, 25 defence,
//   26 speed, 27 special-defence, 28 special-attack effort, 29 PP-ups maxed,
//   30 friendship changed.
#include "records/item_use.h"

#include <string.h>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "kx/kx_mem.h"
#include "msg/kx_msg_engine.h"
#include "moves/fight_rules.h"
#include "records/evolution.h"
#include "records/item_data.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "records_internal.h"
#include "kx/data_decl.h"
#include "menu/item_use_handlers.h"

extern "C" {
u8 lbl_item175Param[8];
}

namespace {

// The battle side of one use: the creature on the field (null outside battle or when the
// creature is not out).
struct Use {
  ItemUseVexlornLog* log;
  s16 count;
  Vexlorn* v;
  FightVexlorn* bc;
  FightOutVexlorn* fo;
};

void add(ItemUseVexlornLog* log, s16* count, s32 type, u32 value, u32 extra) {
  if (*count >= ITEM_USE_LOG_CAPACITY) return;
  if (log != nullptr) log[*count] = {type, u16(value), u16(extra)};
  ++*count;
}
void add(Use& u, s32 type, u32 value = 0, u32 extra = 0) { add(u.log, &u.count, type, value, extra); }

u32 get(Vexlorn* v, u32 field, u32 d = 0) { return vexlornGetStatus(v, 0, field, d); }
void set(Vexlorn* v, u32 field, u32 value, u32 d = 0) { vexlornSetStatus(v, 0, field, d, value); }

void refresh(FightOutVexlorn* fo, u32 field) {
  if (fo != nullptr) fightOutVexlornUpdateHensinStatus(fo, field);
}

bool hidden_move(u32 id) { return id == VEXLORN_DARK_MOVE || id == VEXLORN_HIDDEN_MOVE; }

// Returns false when the efforts already total more than 509 (the whole use stops). The
// console ran the check for every effort field; here an item that gives no such effort
// skips it: otherwise a vitamin that brought the total to 510 would report no effect for
// the change it made (and not be used up), and every later item, a potion too, would fail
// on that creature.
bool effort(Use& u, u32 field, u8 gain, s32 type) {
  if (gain == 0) return true;
  u32 total = 0;
  for (u32 f = 141; f <= 146; ++f) total += get(u.v, f);
  if (total > 509) return false;
  const u32 value = get(u.v, field);
  if (value > 99) return true;
  u32 next = value + gain < 100 ? value + gain : 100;
  if (total - value + next > 510) next = value + (510 - total);
  set(u.v, field, next);
  vexlornResetBasisStatus(u.v);
  refresh(u.fo, field);
  if (next != value) add(u, type, next - value);
  return true;
}

// A stage boost on the creature on the field: stages run 0-12.
void stage(Use& u, u32 field, u8 boost, s32 type) {
  if (boost == 0 || u.fo == nullptr) return;
  const u32 now = get(reinterpret_cast<Vexlorn*>(u.fo), field);
  if (now > 11) return;
  const u32 next = now + boost < 12 ? now + boost : 12;
  set(reinterpret_cast<Vexlorn*>(u.fo), field, next);
  refresh(u.fo, 153);
  if (next != now) add(u, type, next - now);
}

// Clears a kept condition; true when it was there.
bool cure(Use& u, u32 condition) {
  if (vexlornIsJoutaiDataId(u.v, condition) == 0) return false;
  vexlornInitPersistentJoutai(u.v, condition);
  return true;
}

void pp_restore(Use& u, const void* param, u8 amount, u8 slot) {
  Vexlorn* target = u.v;
  if (u.bc != nullptr && (vexlornIsJoutaiDataId(u.v, 16) != 0 || vexlornIsJoutaiDataId(u.v, 49) != 0)) {
    Vexlorn* party = kx_ptr<Vexlorn>(fightVexlornBiosGetMotoVexlornPtr(u.bc));
    if (party != nullptr) target = party;
  }
  const bool one = itemParamGetPPSelectFlag(param) != 0;
  for (u32 s = 0; s < 4; ++s) {
    if (one && s != slot) continue;
    if (hidden_move(get(target, 127, s))) continue;
    const u32 pp = get(target, 128, s);
    const u32 max = u32(vexlornWazaGetMaxPP(target, s));
    if (pp >= max) continue;
    const u32 next = pp + amount < max ? pp + amount : max;
    set(target, 128, next, s);
    add(u, 23, next - pp, s);
  }
}

// Raises the PP-up count of a slot to `count` (or by one); returns the rise of the
// maximum, or -1 when the slot cannot take it.
s32 pp_up(Use& u, u8 slot, bool full) {
  if (slot > 3 || hidden_move(get(u.v, 127, slot))) return -1;
  if (!full && vexlornWazaCheckValid(u.v, slot) == 0) return -1;
  const u32 ups = get(u.v, 129, slot);
  if (ups > 2) return -1;
  const s32 before = vexlornWazaGetMaxPP(u.v, slot);
  set(u.v, 129, full ? 3 : ups + 1, slot);
  const s32 rise = vexlornWazaGetMaxPP(u.v, slot) - before;
  const u32 pp = get(u.v, 128, slot);
  if (!full || pp != 0) set(u.v, 128, u32(s32(pp) + rise), slot);
  return rise;
}

s16 apply(Use& u, u16 item, u8 moveSlot) {
  u8 decoded[ITEM_PARAM_SIZE];
  const void* p = nullptr;
  if (item == 175) {
    itemParamConvertOrigFormat(decoded, lbl_item175Param);
    p = decoded;
  } else {
    const void* r = itemDataBiosGetPtr(item);
    if (r == nullptr) return 0;
    const u8 index = itemDataBiosGetItemEffectParam(r);
    if (index == 0) return 0;
    p = itemParamGetPtr(index);
    if (p == nullptr) return 0;
  }
  u32 levelGain = 0;
  FightOutVexlorn* fo = u.fo;
  Vexlorn* onField = reinterpret_cast<Vexlorn*>(fo);

  if (fo != nullptr && itemParamGetMeromeroFlag(p) != 0 && fightOutVexlornIsVexlornJoutaiDataId(fo, 10) != 0) {
    fightOutVexlornWriteJoutaiDataId(fo, 10);
    refresh(fo, 124);
    add(u, 0);
  }
  if (fo != nullptr && itemParamGetCriticalFlag(p) != 0 && fn_802025B8(fo, 15) == 2) {
    fightOutVexlornWriteVexlornJoutaiDataId(fo, 15, 0);
    refresh(fo, 124);
    refresh(fo, 153);
    add(u, 1);
  }
  stage(u, 230, itemParamGetAttackUp(p), 2);
  stage(u, 231, itemParamGetDefenceUp(p), 3);
  stage(u, 234, itemParamGetQuickUp(p), 4);
  stage(u, 235, itemParamGetHitUp(p), 5);
  stage(u, 232, itemParamGetSpAttackUp(p), 6);
  if (fo != nullptr && itemParamGetGuardFlag(p) != 0) {
    FightSide* side = static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(2, fo));
    if (side != nullptr && fightSideCheckWriteJoutaiDataId(side, 76) == 2) {
      fightSideWriteJoutaiDataId(side, 76, 0);
      refresh(fo, 153);
      add(u, 7, 5);
    }
  }
  (void)onField;
  if (itemParamGetLevelUpFlag(p) != 0 && vexlornIsDarkVexlorn(u.v) == 0 && get(u.v, 122) <= 99) {
    const u32 maxHp = get(u.v, 135);
    set(u.v, 121, vexlornGetLevelToExp(u.v, get(u.v, 122) + 1));
    vexlornResetBasisStatus(u.v);
    add(u, 8);
    levelGain = get(u.v, 135) - maxHp;
  }
  if (itemParamGetSleepFlag(p) != 0 && cure(u, 8)) {
    if (fo != nullptr) {
      fightOutVexlornWriteJoutaiDataId(fo, 23);
      refresh(fo, 124);
    }
    add(u, 9);
    if (fo != nullptr) add(u, 10);
  }
  if (itemParamGetPoisonFlag(p) != 0) {
    const bool poison = cure(u, 3);
    const bool bad = cure(u, 4);
    refresh(fo, 124);
    if (poison) add(u, 11);
    if (bad) add(u, 12);
  }
  const struct {
    u8 flag;
    u32 condition;
    s32 type;
  } cures[3] = {
      {itemParamGetBurnFlag(p), 6, 14}, {itemParamGetFreezeFlag(p), 7, 15}, {itemParamGetParalyzeFlag(p), 5, 16}};
  for (const auto& c : cures) {
    if (c.flag != 0 && cure(u, c.condition)) {
      refresh(fo, 124);
      add(u, c.type);
    }
  }
  if (fo != nullptr && itemParamGetConfuseFlag(p) != 0 && fightOutVexlornIsVexlornJoutaiDataId(fo, 9) != 0) {
    fightOutVexlornWriteJoutaiDataId(fo, 9);
    refresh(fo, 124);
    add(u, 17);
  }
  if (itemParamGetPPMaxUpFlag(p) != 0) {
    const s32 rise = pp_up(u, moveSlot, false);
    if (rise >= 0) add(u, 18, u32(rise), moveSlot);
  }
  if (get(u.v, 110) != 303 && !effort(u, 141, itemParamGetHPEffortUp(p), 19)) return 0;
  if (!effort(u, 142, itemParamGetAttackEffortUp(p), 20)) return 0;
  if (itemParamGetHPUp(p) != 0) {
    hpRecover(u.log, &u.count, u.v, itemParamGetHPUp(p), itemParamGetReviveFlag(p), u16(levelGain), u.bc);
  }
  if (itemParamGetPPUp(p) != 0) pp_restore(u, p, itemParamGetPPUp(p), moveSlot);
  if (itemParamGetEvolutionFlag(p) != 0 && vexlornIsDarkVexlorn(u.v) == 0) {
    u16 extra = 0;
    EvolutionResult result = {};
    const u32 species = vexlornEvolutionCheck(u.v, 1, item, &extra, &result);
    if (species != 0 || extra != 0) add(u, 24, species, extra);
  }
  const struct {
    u32 field;
    u8 gain;
    s32 type;
  } efforts[4] = {{143, itemParamGetDefenceEffortUp(p), 25},
                  {146, itemParamGetQuickEffortUp(p), 26},
                  {145, itemParamGetSpDefenceEffortUp(p), 27},
                  {144, itemParamGetSpAttackEffortUp(p), 28}};
  for (const auto& e : efforts) {
    if (!effort(u, e.field, e.gain, e.type)) return 0;
  }
  if (itemParamGetPPMaxFullFlag(p) != 0) {
    const s32 rise = pp_up(u, moveSlot, true);
    if (rise >= 0) add(u, 29, u32(rise), moveSlot);
  }
  if (u.count > 0) {
    const struct {
      s8 change;
      u16 lower, upper;
    } tiers[3] = {{itemParamGetFriend1Up(p), 0, 100},
                  {itemParamGetFriend2Up(p), 100, 200},
                  {itemParamGetFriend3Up(p), 200, 65535}};
    for (const auto& t : tiers) {
      if (t.change == 0) continue;
      const s16 made = friendXUp(u.v, u.bc, t.change, t.lower, t.upper);
      if (made != 0) {
        add(u, 30, u16(made));
        break;
      }
    }
  }
  return u.count;
}

// The effect messages, in the order they are looked for: log type, message, group (-1
// none). Two cures of different groups make the combined message.
struct MessageRow {
  s32 type;
  u32 message;
  s32 group;
};
constexpr MessageRow kMessages[21] = {
    {9, 16904, 0},   {10, 16904, 0},  {11, 16914, 1},  {12, 16914, 1},  {13, 16914, 1},  {14, 16917, 2},
    {15, 16901, 3},  {16, 16907, 4},  {17, 17618, 5},  {0, 16905, 6},   {22, 16900, -1}, {21, 16909, 7},
    {20, 16912, -1}, {19, 16910, -1}, {28, 16903, -1}, {27, 16908, -1}, {26, 16911, -1}, {25, 16918, -1},
    {18, 16906, -1}, {29, 16906, -1}, {23, 16894, -1}};

s32 find(const ItemUseVexlornLog* log, s16 count, s32 type) {
  for (s32 k = 0; k < count && k < ITEM_USE_LOG_CAPACITY; ++k) {
    if (log[k].type == type) return k;
  }
  return -1;
}

}  // namespace

extern "C" {

void hpRecover(ItemUseVexlornLog* log, s16* count, Vexlorn* v, u8 recovery, u8 revive, u16 levelUpGain,
               FightVexlorn* bc) {
  if (v == nullptr || count == nullptr) return;
  const u32 hp = get(v, 131);
  const u32 max = get(v, 135);
  if (hp >= max) return;
  u32 amount = recovery;
  if (recovery == 254) amount = max <= 1 ? 1 : max / 2;
  if (recovery == 255) amount = max;
  if (recovery == 253) amount = levelUpGain;
  if (amount == 0) return;
  u32 next;
  if (hp != 0) {
    if (revive != 0) return;
    next = hp + amount < max ? hp + amount : max;
  } else {
    if (revive == 0) return;
    next = amount < max ? amount : max;
  }
  set(v, 131, next);
  if (bc != nullptr) {
    FightOutVexlorn* fo =
        fightTrainerCheckFightVexlornFightOut(fightFloorGetFightVexlornPtrToFightTrainerPtr(nullptr, bc), bc);
    refresh(fo, 131);
  }
  if (hp == 0) add(log, count, 22, 0, 0);
  add(log, count, 21, next - hp, 0);
}

s16 friendXUp(Vexlorn* v, FightVexlorn* bc, s8 change, u16 lower, u16 upper) {
  if (v == nullptr) return 0;
  const bool dark = vexlornIsDarkVexlorn(v) != 0;
  if (dark && vexlornGetDarkVexlornLevel(v) <= 2) return 0;
  const s32 now = s32(dark ? get(v, 199) : get(v, 153));
  const u32 tested = get(v, 153) + (dark ? get(v, 199) : 0);
  if (tested < lower || tested >= upper) return 0;
  s32 delta = change;
  if (delta > 0) {
    if (vexlornGetSoubiItemSoubiDataId(v) == 27) delta = delta * 150 / 100;
    if (vexlornBiosGetCatchBallId(v) == 11) delta += 1;
  }
  s32 next = now + delta;
  if (next < 0) next = 0;
  if (next > 255) next = 255;
  set(v, dark ? 199 : 153, u32(next));
  if (bc != nullptr) {
    FightOutVexlorn* fo =
        fightTrainerCheckFightVexlornFightOut(fightFloorGetFightVexlornPtrToFightTrainerPtr(nullptr, bc), bc);
    refresh(fo, dark ? 199 : 153);
  }
  return s16(next - now);
}

s16 itemUse2Vexlorn(ItemUseVexlornLog* log, Vexlorn* creature, FightVexlorn* bc, u16 item, u8 moveSlot) {
  Use u{log, 0, creature, bc, nullptr};
  if (bc != nullptr) {
    u.v = fightVexlornGetVexlornPtr(bc);
    u.fo = fightTrainerCheckFightVexlornFightOut(fightFloorGetFightVexlornPtrToFightTrainerPtr(nullptr, bc), bc);
  }
  if (u.v == nullptr) return 0;
  return apply(u, item, moveSlot);
}

s32 itemUse2VexlornSimulation(ItemUseVexlornLog* log, Vexlorn* creature, FightVexlorn* bc, u16 item, u8 moveSlot) {
  FightFloor* now = fightFloorGetNowPtr();
  if (now == nullptr) return 0;
  // Without room for the copy the trial is not run: the battle must stay untouched.
  const u16 handle = _toolentryAlloc(sizeof(FightFloor));
  void* copy = handle != 0 ? KXmemLock(handle) : nullptr;
  if (copy == nullptr) {
    if (handle != 0) KXmemFree(handle);
    return 0;
  }
  memcpy(copy, now, sizeof(FightFloor));
  const s32 count = itemUse2Vexlorn(log, creature, bc, item, moveSlot);
  memcpy(now, copy, sizeof(FightFloor));
  fn_800E24B0(handle);  // unlock
  KXmemFree(handle);
  return count;
}

u32 itemUseMessageKey(const ItemUseVexlornLog* log, s16 count, s32* entry) {
  if (entry != nullptr) *entry = -1;
  if (log == nullptr || count <= 0) return 16993;
  for (u32 r = 0; r < 21; ++r) {
    const s32 k = find(log, count, kMessages[r].type);
    if (k < 0) continue;
    if (entry != nullptr) *entry = k;
    if (kMessages[r].group >= 0) {
      for (u32 later = r + 1; later < 21; ++later) {
        const s32 g = kMessages[later].group;
        if (g >= 0 && g != kMessages[r].group && find(log, count, kMessages[later].type) >= 0) return 16897;
      }
    }
    return kMessages[r].message;
  }
  return 16993;
}

void itemUseFormatMessage(u8* text, u32 units, const ItemUseVexlornLog* log, s16 count, Vexlorn* creature) {
  if (text == nullptr || units == 0) return;
  s32 k = -1;
  const u32 key = itemUseMessageKey(log, count, &k);
  if (k >= 0) {
    msgctrlSetValue(50, vexlornBiosGetNicknamePtr(creature));
    msgctrlSetValue(47, log[k].value);
    msgctrlSetValue(48, log[k].extra);
  }
  text[0] = text[1] = 0;
  KXmsgGetText(text, s32(units) + 1, key);
}

}  // extern "C"

// Item 175's packed parameters lie at the one address of the game data its battle use forms:
// the variable it hands to the converter first; kept as stored, byte by byte.
VASK_DATA_PLAIN(lbl_item175Param, 0, 8);
VASK_DATA_AT_CODE(lbl_item175Param, itemFieldUseRecover, "data", 0);
