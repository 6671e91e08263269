// Applying the pending added effect. The pending byte names one effect kind, whether it
// falls on the user and whether it is certain; the rule finds the affected creature, lets
// abilities, types, the side, the substitute and the clauses refuse it (announced only for
// a direct or certain effect), writes the condition or change, and runs the announcing
// script nested. A skip moves past the applying opcode; a few refusals and kind 53 set or
// keep the position instead, as the scripts expect.
#include "moves/fight_added_effects.h"
#include "kx/data_decl.h"

#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle_mode/battle_mode.h"
#include "kx/kx_math.h"
#include "kx/kx_uses.h"
#include "moves/ws_machine.h"
#include "records/item_data.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"

u16 lbl_80279EF4[62];
u32 lbl_80399F58[39];
u16 lbl_80279F6C[5];

namespace {

constexpr u32 kAbilityCaused = 0x2000u;
constexpr u32 kPassBackPending = 0x4000u;
constexpr u32 kMessageVariant = WS_WORK_BYTES + 5;

constexpr u32 kPoisonRefused = 0x80379836u;
constexpr u32 kParalysisRefused = 0x8037981Fu;
constexpr u32 kBurnRefused = 0x80379808u;
constexpr u32 kFlinchRefused = 0x80379868u;
constexpr u32 kItemHeldFast = 0x803798D8u;
constexpr u32 kItemStolen = 0x8037958Au;
constexpr u32 kItemKnockedAway = 0x8037913Du;
constexpr u32 kParalysisCured = 0x8037943Cu;
constexpr u32 kStatRose = 0x8037631Eu;
constexpr u32 kStatFell = 0x803763CEu;

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
FightOutVexlorn* role(u32 id, const void* reference = nullptr) {
  return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, reference));
}
bool has(const FightOutVexlorn* fo, u16 id) {
  return fo != nullptr && fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0;
}
bool may(FightOutVexlorn* fo, u16 id) { return fo != nullptr && fn_802025B8(fo, id) == 2; }
void write(FightOutVexlorn* fo, u16 id, u16 parameter = 0) {
  fightOutVexlornWriteVexlornJoutaiDataId(fo, id, parameter);
}
// Writes the condition when its check allows it now.
void write_if_may(FightOutVexlorn* fo, u16 id, u16 parameter = 0) {
  if (may(fo, id)) write(fo, id, parameter);
}
u16 ability(const FightOutVexlorn* fo) { return fo != nullptr ? fightOutVexlornGetTokuseiDataId(fo) : 0; }
u16 held_item(FightOutVexlorn* fo) { return fo != nullptr ? fightOutVexlornGetSoubiItemDataId(fo) : 0; }
bool has_type(const FightOutVexlorn* fo, u16 type) { return fightOutVexlornIsZokuseiDataId(fo, type) != 0; }
bool free_of_major(const FightOutVexlorn* fo) {
  for (u16 id = 3; id <= 8; ++id) {
    if (has(fo, id)) return false;
  }
  return true;
}
FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
FightWaza* kept_move_of(FightOutVexlorn* fo) { return kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 248, 0)); }
u16 used_move(FightOutVexlorn* fo) {
  FightWaza* w = move_of(fo);
  return w != nullptr ? w->useWaza : 0;
}
// The creature keeps its move record for the turns the condition lasts.
void keep_move(FightOutVexlorn* fo) { fightWazaBiosCopy(kept_move_of(fo), move_of(fo)); }
void refresh_copy(FightOutVexlorn* fo, u32 field) {
  if (fightOutVexlornIsUseHensinBuff(fo) != 0) fightOutVexlornSetHensinVexlornStatusId(fo, field, 0, 0);
}

u32 flags() { return wsGetServerStatusFlag(); }
bool ability_caused() { return (flags() & kAbilityCaused) != 0; }
void clear_ability_caused() { wsSetServerStatusFlag(flags() & ~kAbilityCaused); }
void variant(u8 v) { wsSetWorkByte(kMessageVariant, v); }
void run(u32 script) { wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), script, 0); }
void skip() { ws::advance(1); }
void set_selector(u16 selector, const void* record) { fightFloorSetStatus(floor_now(), 0, selector, 0, a32(record)); }

// One application: the creatures, the flags it was called with and what it read first.
struct Effect {
  u8 kind;  // the whole pending byte after the self bit was taken off
  bool self;
  bool announced;  // direct or certain: refusals show their message
  u32 weather;
  FightOutVexlorn* a;
  FightOutVexlorn* d;
  FightOutVexlorn* x;  // the affected creature
  u16 otherRelative;  // the other creature's relative target id
  u16 attackerMove;
  u16 condition;  // the kind's condition, 0 for none
};

// An ability's refusal: only announced ones show, naming the ability when it caused the
// effect.
void refuse_by_ability(const Effect& e, u32 script) {
  if (e.announced) {
    if (ability_caused()) {
      variant(1);
      clear_ability_caused();
    } else {
      variant(0);
    }
    run(script);
  }
  skip();
}
// A type's refusal shows only for an announced effect an ability caused.
void refuse_by_type(const Effect& e, u32 script) {
  if (e.announced && ability_caused()) {
    variant(2);
    run(script);
  }
  skip();
}

// Creatures of the affected creature's side, across its trainers' parties, that can still
// fight and already carry the condition.
u32 fn_802249B8_count(FightOutVexlorn* x, u16 condition) {
  FightSide* side = static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(2, x));
  if (side == nullptr) return 0;
  const u32 trainers = fightFloorGetStatus(floor_now(), 0, 22, 0);
  u32 count = 0;
  for (u32 t = 0; t < trainers; ++t) {
    FightTrainer* trainer = fightSideGetValidFightTrainerPtr(side, t);
    if (trainer == nullptr) continue;
    for (u32 slot = 0; slot < 6; ++slot) {
      FightVexlorn* bc = fightTrainerGetValidFightVexlornPtr(trainer, slot);
      if (bc != nullptr && fightVexlornCheckFightOut(bc) != 0 &&
          fightVexlornCheckWriteJoutaiDataId(bc, condition) == 1) {
        ++count;
      }
    }
  }
  return count;
}
// The freeze and sleep clauses of the battle-mode rule set: one such creature per side.
bool clause_blocks(FightOutVexlorn* x, u16 condition, u8 ruleSwitch) {
  if (fightFloorGetStatus(floor_now(), 0, 52, 0) != 1 || ruleSwitch == 1) return false;
  return fn_802249B8_count(x, condition) > 0;
}

// A creature able to fight and asleep through condition 11 keeps others awake.
bool someone_keeps_awake(FightOutVexlorn* x) {
  if (ability(x) == 43) return false;
  FightOutVexlorn* all[8] = {};
  const u32 n = fightFloorGetFightOutVexlornPtrAry(floor_now(), 1, 0, x, all);
  for (u32 i = 0; i < n && i < 8; ++i) {
    if (has(all[i], 11)) return true;
  }
  return false;
}

void inflict_major(const Effect& e) {
  FightOutVexlorn* x = e.x;
  if (may(x, e.condition)) write(x, e.condition);
  refresh_copy(x, 124);
  if (ability_caused()) {
    variant(1);
    clear_ability_caused();
  } else {
    variant(0);
  }
  if (e.kind == 2 || e.kind == 3 || e.kind == 5 || e.kind == 6) {
    wsSetWorkByte(WS_PASS_BACK_KIND, e.kind);
    wsSetServerStatusFlag(flags() | kPassBackPending);
  }
  run(lbl_80399F58[e.kind]);
  skip();
}

// Kinds 0 to 6, by the condition they inflict.
void major_status(const Effect& e) {
  FightOutVexlorn* x = e.x;
  const u16 ab = ability(x);
  switch (e.condition) {
    case 3:
      if (ab == 17) return refuse_by_ability(e, kPoisonRefused);
      if (has_type(x, 3) || has_type(x, 8)) return refuse_by_type(e, kPoisonRefused);
      if (!free_of_major(x)) return skip();
      break;
    case 4: {
      if (ab == 17) return refuse_by_ability(e, kPoisonRefused);
      const bool immune = has_type(x, 3) || has_type(x, 8);
      if (immune && e.announced && ability_caused()) return refuse_by_type(e, kPoisonRefused);
      if (!free_of_major(x)) return skip();
      if (immune) {
        // Quietly: the move itself is recorded as having had no effect.
        FightWaza* w = move_of(x);
        if (w != nullptr && fightWazaCheckWriteJoutaiDataId(w, 67) == 2) fightWazaWriteJoutaiDataId(w, 67, 0);
        return skip();
      }
      break;
    }
    case 5:
      if (ab == 7) return refuse_by_ability(e, kParalysisRefused);
      if (!free_of_major(x)) return skip();
      break;
    case 6:
      if (ab == 41) return refuse_by_ability(e, kBurnRefused);
      if (has_type(x, 10)) return refuse_by_type(e, kBurnRefused);
      if (!free_of_major(x)) return skip();
      break;
    case 7:
      if (has_type(x, 15) || !free_of_major(x) || ab == 40 || e.weather == 1) return skip();
      if (clause_blocks(x, 7, menuBZRule_EnableSbToIceed())) return skip();
      fightOutVexlornInitJoutaiKeep(x);
      break;
    case 8:
      if (!free_of_major(x) || !may(x, 8) || ab == 15 || ab == 72 || someone_keeps_awake(x)) return skip();
      if (clause_blocks(x, 8, menuBZRule_EnableSbToSleep())) return skip();
      fightOutVexlornInitJoutaiKeep(x);
      break;
    default: return skip();
  }
  inflict_major(e);
}

// Kind 31: the attacker takes the defender's item (it becomes held at the action's end).
void steal_item(const Effect& e) {
  FightOutVexlorn* a = e.a;
  FightOutVexlorn* d = e.d;
  if (fightFloorGetStatus(floor_now(), 0, 47, 0) == 1) {
    if (fightOutVexlornIsTsHeroFightOutVexlorn(a) == 0 || has(a, 61)) return skip();
  }
  const u16 item = held_item(d);
  if (ability(d) == 60) {
    if (item != 0) {
      lbl_8047B610 = kItemHeldFast;
      return;
    }
    return skip();
  }
  if (a == nullptr || d == nullptr || held_item(a) != 0 || item == 0 || item == 175 || fn_80142984(item) != 1) {
    return skip();
  }
  fightOutVexlornDoItemSoubi(d, 0, 0, 0);
  vexlornSetStatus(a, 0, 251, 0, item);
  refresh_copy(a, 130);
  refresh_copy(d, 130);
  fightOutVexlornWriteJoutaiDataId(d, 54);
  fightFloorSetStatus(floor_now(), 0, 86, 0, item);
  run(kItemStolen);
  skip();
}

// Kind 54: the affected creature's item is knocked away for the battle.
void knock_item(const Effect& e) {
  FightOutVexlorn* x = e.x;
  const u16 item = held_item(x);
  if (ability(x) == 60) {
    if (item != 0) {
      lbl_8047B610 = kItemHeldFast;
      return;
    }
    return skip();
  }
  if (item == 0) return skip();
  if (may(x, 61)) {
    fightFloorSetStatus(floor_now(), 0, 86, 0, item);
    write(x, 61);
    if (fightOutVexlornIsUseHensinBuff(x) != 0) fightOutVexlornSetHensinFightVexlornStatusId(x, 205, 0);
    fightOutVexlornWriteJoutaiDataId(x, 54);
    run(kItemKnockedAway);
  }
  skip();
}

// Stat kinds: 15-21 +1, 22-28 -1, 39-45 +2, 46-52 -2.
void stat_change(const Effect& e, u8 code, u8 index) {
  if (wsStatBuffChange(code, index, e.self ? 0x40 : 0, 0) != 0) return skip();
  wsSetWorkByte(WS_STAT_KIND, u8(e.kind & 0x3F));
  wsSetWorkByte(WS_STAT_KIND_SECOND, 0);
  run((code & 0x80) == 0 ? kStatRose : kStatFell);
  skip();
}

// Recoil goes through the affected creature's move record as damage to take.
void recoil(FightOutVexlorn* x, u32 amount, u8 kind) {
  if (FightWaza* w = move_of(x)) wazaSetStatus(w, 0, 45, 0, amount);
  run(lbl_80399F58[kind]);
  skip();
}
u32 damage_dealt(FightOutVexlorn* x) {
  FightWaza* w = move_of(x);
  return w != nullptr ? wazaGetStatus(w, 0, 46, 0) : 0;
}

// Kinds 7 to 61.
void other_kind(const Effect& e) {
  FightOutVexlorn* x = e.x;
  FightOutVexlorn* a = e.a;
  const u8 k = e.kind;
  if (e.condition != 0 && has(x, e.condition)) return skip();
  if (k >= 15 && k <= 21) return stat_change(e, 0x10, u8(k - 14));
  if (k >= 22 && k <= 28) return stat_change(e, 0x90, u8(k - 21));
  if (k >= 39 && k <= 45) return stat_change(e, 0x20, u8(k - 38));
  if (k >= 46 && k <= 52) return stat_change(e, 0xA0, u8(k - 45));
  switch (k) {
    case 7:
      if (ability(x) == 20 || has(x, 9)) return skip();
      write_if_may(x, 9);
      run(lbl_80399F58[7]);
      return skip();
    case 8:
      if (ability(x) == 39) {
        if (e.announced) {
          lbl_8047B610 = kFlinchRefused;
          return;
        }
        return skip();
      }
      if (vexlornGetStatus(x, 0, 274, 0) == 0) write_if_may(x, e.condition);
      return skip();
    case 9:
      if (!free_of_major(x)) return skip();
      // One of kinds 3 to 5, as an indirect and uncertain effect.
      wsSetWorkByte(WS_PENDING_EFFECT, u8(3 + u16(KXrand()) % 3));
      return fightSeqSetTsuikaKouka(0, 0);
    case 10:
      if (may(x, 11)) {
        write(x, 11);
        write_if_may(a, 34);
        keep_move(x);
        run(lbl_80399F58[10]);
      }
      return skip();
    case 11:
      if (FightTrainer* t = a != nullptr ? fightFloorGetFightOutVexlornPtrToFightTrainerPtr(floor_now(), a) : nullptr) {
        const u32 level = u8(vexlornGetStatus(fightOutVexlornGetVexlornPtr(a), 0, 122, 0));
        u32 money = fightTrainerGetStatus(t, 0, 73, 0) + level * 5;
        if (money > 0xFFFF) money = 0xFFFF;
        fightTrainerSetStatus(t, 0, 73, 0, money);
        run(lbl_80399F58[11]);
      }
      return skip();
    case 12:
      write(x, 34);
      keep_move(x);
      vexlornSetStatus(x, 0, 265, 0, 1);
      return skip();
    case 13:
      if (may(x, 14)) {
        write(x, 14, e.otherRelative);
        fightOutVexlornSetVexlornJoutai0C(x, 14, e.attackerMove);
        u8 index = 5;
        for (u8 i = 0; i < 5; ++i) {
          if (lbl_80279F6C[i] == e.attackerMove) {
            index = i;
            break;
          }
        }
        variant(index);
        run(lbl_80399F58[13]);
      }
      return skip();
    case 14: {
      u32 amount;
      if (e.attackerMove == 356) {
        amount = fightOutVexlornMaxHpWaruValue(x, 16) + u16(KXrand()) % 3 - 1;
      } else {
        amount = damage_dealt(x) >> 2;
      }
      return recoil(x, amount != 0 ? amount : 1, 14);
    }
    case 29:
      write_if_may(x, 18);
      keep_move(x);
      return skip();
    case 30: write_if_may(a, 19); return skip();
    case 31: return steal_item(e);
    case 32: {
      const u16 relative =
          u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(a, fightFloorGetStatus(floor_now(), 0, 20, 0)));
      write_if_may(x, 22, relative);
      return skip();
    }
    case 33: write_if_may(x, 23); return skip();
    case 34: run(0x80378E5Au); return skip();
    case 35: run(0x80378EFBu); return skip();
    case 37: run(0x803790E7u); return skip();
    case 59: run(0x803791D0u); return skip();
    case 36:
      if (has(e.d, 5)) {
        fightOutVexlornWriteJoutaiDataId(e.d, 5);
        refresh_copy(e.d, 124);
        run(kParalysisCured);
      }
      return skip();
    case 38: {
      u32 amount = damage_dealt(x) / 3;
      if (s32(amount) <= 0) amount = 1;
      return recoil(x, amount, 38);
    }
    case 53:
      if (!may(x, 13)) return skip();
      write(x, 13);
      write(x, 34);
      keep_move(x);
      // The applying opcode runs again.
      return;
    case 54: return knock_item(e);
    default: return skip();
  }
}

}  // namespace

extern "C" {

void fightSeqSetTsuikaKouka(u8 direct, u8 certain) {
  FightFloor* f = floor_now();
  const u32 fightType = fightFloorGetStatus(f, 0, 20, 0);
  Effect e{};
  e.weather = fightFloorGetNowTenkouDataId(f, 1);
  e.a = role(17);
  e.attackerMove = used_move(e.a);
  e.d = role(18);
  e.announced = direct == 1 || certain == 0x80;

  u8 pending = wsGetWorkByte(WS_PENDING_EFFECT);
  FightOutVexlorn* other;
  if ((pending & 0x40) != 0) {
    set_selector(71, e.a);
    set_selector(75, e.d);
    pending = u8(pending & ~0x40);
    wsSetWorkByte(WS_PENDING_EFFECT, pending);
    e.self = true;
    e.x = e.a;
    other = e.d;
  } else {
    set_selector(71, e.d);
    set_selector(75, e.a);
    e.x = e.d;
    other = e.a;
  }
  e.kind = pending;
  // Nobody to affect (no creature in that role): nothing to apply.
  if (e.x == nullptr) return skip();
  e.otherRelative = u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(other, fightType));

  FightOutVexlorn* x = e.x;
  FightSide* side = static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(2, x));
  const bool byAbility = ability_caused();
  if (ability(x) == 19 && !byAbility && direct == 0 && e.kind <= 9) return skip();
  if (side != nullptr && fightSideIsJoutaiDataId(side, 75) != 0 && !byAbility && direct == 0 && e.kind <= 7)
    return skip();
  if (fightOutVexlornCheckFightOut(x) == 0 && e.kind != 11 && e.kind != 31) return skip();
  if (has(x, 20) && !e.self) return skip();
  // A byte that kept bit 7 (or names kinds 62 and 63) matches no kind.
  if (e.kind >= 62) return skip();
  e.condition = lbl_80279EF4[e.kind];
  if (e.kind <= 6) return major_status(e);
  other_kind(e);
}

}  // extern "C"

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_80279EF4, 0x80279EF4, 120, 2);  // up to the next table: 60 of its 62 words
VASK_DATA_SWAPPED(lbl_80279F6C, 0x80279F6C, 10, 2);
VASK_DATA_SWAPPED(lbl_80399F58, 0x80399F58, 156, 4);
