// Held items in battle: a hold effect fires when the battle asks at its moment (end of
// turn, after an action, a hyper-mode creature's own use, after a move, on entry), writes
// its change and runs the item's announcing script, which names the item and applies HP
// through the damage path.
#include "moves/fight_held_items.h"
#include "kx/data_decl.h"

#include <initializer_list>

#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "kx/kx_math.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "moves/fight_added_effects.h"
#include "moves/fight_rules.h"
#include "moves/fight_stages.h"
#include "moves/move_scripts.h"
#include "moves/ws_machine.h"
#include "msg/kx_msg_text.h"
#include "records/item_data.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

// Each entry point reads the hold effect of the creature's item, tests whether it applies, writes
// the change and then starts a script by its address. The tests come before the writes, so a
// refused effect leaves the creature as it was. Scripts take no arguments: floor selectors,
// message values and work bytes carry the creature, the names and the variant, and must be set
// before the run. This table holds the seven stage fields that restore_stages walks.
u16 lbl_80279FD0[7];

namespace {

constexpr u32 kStatCode = 0x8038FF76u;
constexpr u32 kStatKind = 0x8038FFFCu;
constexpr u32 kStatKindSecond = 0x8038FFFDu;
constexpr u32 kMessageVariant = 0x80478D7Du;

// Tells the caller which kind of script ran. kNothing means that no script ran, not that nothing
// changed: effect 32 in fn_8022D084 sets a trainer status and still returns it.
enum Result : u8 { kNothing = 0, kCured = 1, kMinorCured = 2, kPp = 3, kHp = 4, kStages = 5 };

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
bool able(const FightOutVexlorn* fo) { return fo != nullptr && fightOutVexlornCheckFightOut(fo) != 0; }
bool has(const FightOutVexlorn* fo, u16 id) {
  return fo != nullptr && fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0;
}
void clear(FightOutVexlorn* fo, u16 id) { fightOutVexlornWriteJoutaiDataId(fo, id); }
FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
Vexlorn* record_of(FightOutVexlorn* fo) { return fightOutVexlornGetVexlornPtr(fo); }
u32 hp(FightOutVexlorn* fo) { return vexlornGetStatus(record_of(fo), 0, 131, 0); }
u32 max_hp(FightOutVexlorn* fo) { return vexlornGetStatus(record_of(fo), 0, 135, 0); }
// A parameter of 0 from the disc divides as 1.
u32 divisor(u32 r) { return r != 0 ? r : 1; }
// Equality counts, and the division drops the remainder. With a maximum of 155 and a parameter of
// 4 the limit is 38, so 38 HP passes and 39 does not.
bool below_fraction(FightOutVexlorn* fo, u32 r) { return hp(fo) <= max_hp(fo) / divisor(r); }

void set_selector(u16 selector, FightOutVexlorn* fo) { fightFloorSetStatus(floor_now(), 0, selector, 0, a32(fo)); }
// Runs the script with the action held in lbl_8047B62C. Selectors, names and work bytes have to be
// in place by now.
void run(u32 script) { wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), script, 0); }
void message_name(u32 slot, u32 messageId) { msgctrlSetValue(slot, a32(KXmsgGetKXchar(messageId))); }
void condition_name(u16 id) { message_name(13, joutaiDataBiosGetName(id)); }
void refresh_record_copy(FightOutVexlorn* fo) {
  if (fightOutVexlornIsUseHensinBuff(fo) != 0) fightOutVexlornSetHensinVexlornStatusId(fo, 124, 0, 0);
}

// HP is restored through the move record's damage, which the announcing script applies.
void restore(FightOutVexlorn* fo, u32 amount) {
  // Keeps the unsigned subtraction from wrapping when HP is at or above the maximum.
  const u32 missing = max_hp(fo) > hp(fo) ? max_hp(fo) - hp(fo) : 0;
  if (amount > missing) amount = missing;
  // Healing is stored as negative damage: with 90 of 100 HP, an amount of 30 is cut to 10 and
  // stored as -10. Without a move record nothing is stored.
  if (FightWaza* w = move_of(fo)) fightWazaBiosSetDamage(w, u32(-s32(amount)));
}

u8 stage(FightOutVexlorn* fo, u32 index) {
  return u8(vexlornGetStatus(fo, 0, u16(fightSeqCondChgActTypeToVexlornStatusId(index)), 0));
}

void stat_change(u8 code, u8 kind) {
  wsSetWorkByte(kStatCode, code);
  wsSetWorkByte(kStatKind, kind);
  wsSetWorkByte(kStatKindSecond, 0);
}

// Every stage at 5 or below becomes neutral; whether any changed.
bool restore_stages(FightOutVexlorn* fo) {
  bool changed = false;
  for (u16 field : lbl_80279FD0) {
    // Stage 6 is neutral, so a 3 becomes 6 while an 8 keeps its raise.
    if (vexlornGetStatus(fo, 0, field, 0) <= 5) {
      vexlornSetStatus(fo, 0, field, 0, 6);
      changed = true;
    }
  }
  return changed;
}

// The full cure: names each condition found (the last stays), then clears the record's
// major status, condition 9 and the sequence state. Whether anything was found.
bool cure_all(FightOutVexlorn* fo, bool countVariant) {
  u32 found = 0;
  auto note = [&](u16 id) {
    condition_name(id);
    ++found;
  };
  // Conditions 3 and 4 count as one find and share the name of 3, so having either one does not
  // select the variant for several cures.
  if (has(fo, 3) || has(fo, 4)) note(3);
  if (has(fo, 8)) {
    note(8);
    // Condition 23 accompanies 8 and is cleared with it, as in the single cure.
    clear(fo, 23);
  }
  for (u16 id : {u16(5), u16(6), u16(7), u16(9)}) {
    if (has(fo, id)) note(id);
  }
  if (found == 0) return false;
  // Conditions 5 and 9 together give a count of 2 and so variant 1, with the name of 9 left in the
  // message. Callers that pass false get variant 0 whatever the count.
  wsSetWorkByte(kMessageVariant, countVariant && found >= 2 ? 1 : 0);
  vexlornInitJoutai(record_of(fo));
  clear(fo, 9);
  fightOutVexlornResetSeqStatus(fo, 0);
  return true;
}

// The single cures shared by the general check and the after-move cure: the script
// offset of the after-move cure is 6 bytes on.
bool single_cure(FightOutVexlorn* fo, u16 effect, u32* script) {
  // The script address is written only when the condition was found and cleared; on false both the
  // creature and the caller's address are untouched.
  switch (effect) {
    case 2:
      if (!has(fo, 5)) return false;
      clear(fo, 5);
      *script = 0x80379A36u;
      return true;
    case 3:
      if (!has(fo, 8)) return false;
      clear(fo, 8);
      clear(fo, 23);
      *script = 0x80379AAEu;
      return true;
    case 4:
      if (!has(fo, 3) && !has(fo, 4)) return false;
      clear(fo, 3);
      clear(fo, 4);
      *script = 0x80379A54u;
      return true;
    case 5:
      if (!has(fo, 6)) return false;
      clear(fo, 6);
      *script = 0x80379A72u;
      return true;
    case 6:
      if (!has(fo, 7)) return false;
      clear(fo, 7);
      *script = 0x80379A90u;
      return true;
    case 8:
      if (!has(fo, 9)) return false;
      clear(fo, 9);
      *script = 0x80379ACCu;
      return true;
    default: return false;
  }
}

// Picks the effects after which field 124 must be copied to the real record. Effect 8 is left out
// because its condition 9 lies outside the record's major status.
bool cures_record(u16 effect) { return (effect >= 2 && effect <= 6) || effect == 9; }

// Effect 7: the first valid move slot without PP gets PP back.
bool restore_pp(FightOutVexlorn* fo, u32 r) {
  Vexlorn* v = record_of(fo);
  for (u32 slot = 0; slot < 4; ++slot) {
    // Only a slot at exactly 0 PP qualifies; one with a single PP left is passed over. The loop
    // stops after the first slot it refills.
    if (vexlornWazaCheckValid(v, slot) == 0 || vexlornGetStatus(v, 0, 128, slot) != 0) continue;
    const s32 most = vexlornWazaGetMaxPP(v, slot);
    // The parameter is capped by the move's maximum: a parameter of 10 gives 5 PP to a move with
    // at most 5, and 10 to one with at most 15. A negative maximum counts as 0.
    const u32 pp = most < s32(r) ? u32(most < 0 ? 0 : most) : r;
    vexlornSetStatus(v, 0, 128, slot, pp);
    if (fightOutVexlornIsUseHensinBuff(fo) != 0 && !has(fo, 16) && has(fo, 49) &&
        (joutaiGetBuff(fo, 49) & (1u << slot)) == 0) {
      fightOutVexlornSetHensinVexlornStatusId(fo, 128, slot, 1);
    }
    message_name(13, wazaGetStatus(nullptr, u16(vexlornGetStatus(v, 0, 127, slot)), 1, 0));
    return true;
  }
  return false;
}

}  // namespace

extern "C" {

// The mode limits which effects may fire. Cures (2 to 6, 8, 9 and 28) and the stage reset (23)
// ignore it, while HP, PP, stage raises and effect 20 need mode 0 or 2. The item number goes into
// floor status 86 even if nothing fires.
u8 fightOutVexlornDoSoubiItemCheck(FightOutVexlorn* p, u8 mode) {
  if (!able(p)) return kNothing;
  const u16 effect = fightOutVexlornGetSoubiItemSoubiDataId(p);
  const u32 r = figthOutVexlornGetSoubiItemBuff(p);
  fightFloorSetStatus(floor_now(), 0, 86, 0, fightOutVexlornGetSoubiItemDataId(p));
  const bool turnOrOwnUse = mode == 0 || mode == 2;
  // At mode 0 the remaining HP must pass the check with 2; at mode 2 any missing HP is enough.
  // Other modes never trigger healing.
  const bool hpTrigger =
      (mode == 0 && fightOutVexlornIsNokoriHpFollowing(p, 2) != 0) || (mode == 2 && fightOutVexlornIsHpMantan(p) == 0);
  u32 script = 0;
  u8 result = kNothing;
  switch (effect) {
    case 1:
      if (!hpTrigger) return kNothing;
      restore(p, r);
      script = 0x80379B22u, result = kHp;
      break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
      if (!single_cure(p, effect, &script)) return kNothing;
      result = kCured;
      break;
    case 8:
      if (!single_cure(p, effect, &script)) return kNothing;
      result = kMinorCured;
      break;
    case 7:
      if (!turnOrOwnUse || !restore_pp(p, r)) return kNothing;
      script = 0x80379B45u, result = kPp;
      break;
    case 9:
      if (!cure_all(p, true)) return kNothing;
      script = 0x80379AE8u, result = kCured;
      break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14: {
      if (!hpTrigger) return kNothing;
      restore(p, max_hp(p) / divisor(r));
      // Effects 10 to 14 map to tastes 0 to 4. The HP restored is the same for each; a taste
      // answer of -1 only selects a different script.
      const u16 taste = u16(effect - 10);
      message_name(13, tasteDataGetNigateMsgDataId(tasteDataGetPtr(taste)));
      script = fightOutVexlornGetTasteLike(p, taste) == -1 ? 0x80379B82u : 0x80379B22u;
      result = kHp;
      break;
    }
    case 15:
    case 16:
    case 17:
    case 18:
    case 19: {
      // Effects 15 to 19 map to stage indexes 1 to 5. Effect 16 gives index 2, change code 0x12
      // and kind 16. A stage of 12 is the top and refuses the item.
      const u8 index = u8(effect - 14);
      if (!turnOrOwnUse || !below_fraction(p, r) || stage(p, index) > 11) return kNothing;
      stat_change(u8(0x10 + index), u8(effect));
      script = 0x80379BB4u, result = kStages;
      break;
    }
    case 20:
      if (!turnOrOwnUse || !below_fraction(p, r) || fn_802025B8(p, 15) != 2) return kNothing;
      fightOutVexlornWriteVexlornJoutaiDataId(p, 15, 0);
      script = 0x80379BD1u, result = kMinorCured;
      break;
    case 21: {
      if (!turnOrOwnUse || !below_fraction(p, r)) return kNothing;
      u8 candidates[5];
      u32 count = 0;
      // Collects the stages that can still rise. At most five fit the array, and the zero check
      // below also protects the modulo.
      for (u8 index = 1; index <= 5; ++index) {
        if (stage(p, index) <= 11) candidates[count++] = index;
      }
      if (count == 0) return kNothing;
      const u8 index = candidates[u16(KXrand()) % count];
      if (!below_fraction(p, r) || stage(p, index) >= 12) return kNothing;
      // Uses a base of 0x20 where the single-stage items use 0x10: index 3 gives code 0x23 and
      // kind 41.
      stat_change(u8(0x20 + index), u8(38 + index));
      script = 0x80379BB4u, result = kStages;
      break;
    }
    case 23:
      if (!restore_stages(p)) return kNothing;
      script = 0x80379B06u, result = kStages;
      break;
    case 28:
      if (!has(p, 10)) return kNothing;
      clear(p, 10);
      condition_name(10);
      // This script is shared with the full cure, which may have left the variant at 1.
      wsSetWorkByte(kMessageVariant, 0);
      script = 0x80379AE8u, result = kMinorCured;
      break;
    case 43:
      if (!turnOrOwnUse || fightOutVexlornIsHpMantan(p) != 0) return kNothing;
      restore(p, max_hp(p) / 16);
      script = 0x80379B5Bu, result = kHp;
      break;
    default: return kNothing;
  }
  // Has to follow the cure, so that the real record receives the cleared status.
  if (cures_record(effect)) refresh_record_copy(p);
  set_selector(75, p);
  set_selector(54, p);
  set_selector(73, p);
  run(script);
  return result;
}

// The check leaves selector 54 on this creature when an item fires, so the previous value is saved
// and put back. Mode 1 lets only cures and the stage reset through, and the result is dropped.
u32 fn_80230088(FightOutVexlorn* p) {
  if (!able(p)) return 1;
  FightFloor* f = floor_now();
  const u32 previous = fightFloorGetStatus(f, 0, 54, 0);
  fightFloorSetStatus(f, 0, 54, 0, a32(p));
  fightOutVexlornDoSoubiItemCheck(p, 1);
  fightFloorSetStatus(f, 0, 54, 0, previous);
  return 1;
}

// Handles only the cures and the stage reset, and leaves selector 54 alone, so there is nothing to
// put back.
u32 _fightOutVexlornSoubiItemEffectSub(FightOutVexlorn* p) {
  if (!able(p)) return 1;
  const u16 effect = fightOutVexlornGetSoubiItemSoubiDataId(p);
  fightFloorSetStatus(floor_now(), 0, 86, 0, fightOutVexlornGetSoubiItemDataId(p));
  u32 script = 0;
  switch (effect) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
      if (!single_cure(p, effect, &script)) return 1;
      script += 6;
      break;
    case 9:
      // False keeps the message variant at 0 even when several conditions are cured.
      if (!cure_all(p, false)) return 1;
      script = 0x80379AEEu;
      break;
    case 23:
      if (!restore_stages(p)) return 1;
      script = 0x80379B0Cu;
      break;
    case 28:
      if (!has(p, 10)) return 1;
      clear(p, 10);
      condition_name(10);
      wsSetWorkByte(kMessageVariant, 0);
      script = 0x80379AEEu;
      break;
    default: return 1;
  }
  set_selector(75, p);
  set_selector(73, p);
  if (cures_record(effect)) refresh_record_copy(p);
  run(script);
  return 1;
}

// Effect 30 may add effect 8 to the hit, and effect 62 heals the user by a share of the damage
// dealt. Only the second runs an item script, so only it returns 1.
u8 _wsSoubiItemAfterDamage(FightOutVexlorn* a, FightOutVexlorn* d) {
  FightWaza* w = move_of(a);
  if (w == nullptr || fightWazaBiosGetDamage(w) == 0) return 0;
  const u16 effect = fightOutVexlornGetSoubiItemSoubiDataId(a);
  const u32 r = figthOutVexlornGetSoubiItemBuff(a);
  const bool hit = fightWazaIsHit(w) != 0;
  if (effect == 30) {
    // Each test gates the next, so the chance is drawn only for a contact-flinch move that
    // did damage.
    if (!hit || d == nullptr) return 0;
    if (vexlornGetStatus(d, 0, 284, 0) == 0 && vexlornGetStatus(d, 0, 286, 0) == 0) return 0;
    if (wazaGetStatus(nullptr, w->useWaza, 18, 0) != 1) return 0;
    // With a parameter of 10, draws 0 to 9 pass. The number is drawn before the target is checked,
    // so it is used up even if the target can no longer fight.
    if (u32(u16(KXrand()) % 100) >= r || !able(d)) return 0;
    wsSetWorkByte(WS_PENDING_EFFECT, 8);
    // The value is put back after the call, so the added effect cannot leave it changed.
    const u32 position = lbl_8047B610;
    fightSeqSetTsuikaKouka(0, 0);
    lbl_8047B610 = position;
    return 0;
  }
  if (effect == 62) {
    const u32 taken = d != nullptr ? vexlornGetStatus(d, 0, 283, 0) : 0;
    if (!hit || taken == 0 || taken == 0xFFFF || a == d || fightOutVexlornIsHpMantan(a) != 0 || !able(a)) return 0;
    fightFloorSetStatus(floor_now(), 0, 86, 0, fightOutVexlornGetSoubiItemDataId(a));
    set_selector(73, a);
    set_selector(75, a);
    // With a parameter of 8, 50 damage heals 6; 5 damage divides to 0 and is raised to 1.
    u32 amount = taken / divisor(r);
    if (amount == 0) amount = 1;
    fightWazaBiosSetDamage(w, u32(-s32(amount)));
    // Zeroing the target's recorded damage keeps a second call from healing from the same hit.
    vexlornSetStatus(d, 0, 283, 0, 0);
    run(0x80379B61u);
    return 1;
  }
  return 0;
}

// On entry only effects 23 and 32 act. The second sets status 72 of the creature's trainer to 2,
// if a trainer is found, and runs no script.
u8 fn_8022D084(FightOutVexlorn* p) {
  if (!able(p)) return kNothing;
  fightFloorSetStatus(floor_now(), 0, 86, 0, fightOutVexlornGetSoubiItemDataId(p));
  switch (fightOutVexlornGetSoubiItemSoubiDataId(p)) {
    case 23:
      if (!restore_stages(p)) return kNothing;
      set_selector(75, p);
      set_selector(54, p);
      set_selector(73, p);
      run(0x80379B06u);
      return kStages;
    case 32:
      if (FightTrainer* t = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(floor_now(), p)) {
        fightTrainerSetStatus(t, 0, 72, 0, 2);
      }
      return kNothing;
    default: return kNothing;
  }
}

}  // extern "C"

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_80279FD0, 0x80279FD0, 14, 2);

// The held-item check after a move reads a flavour's row at its seventeenth call, and is
// itself the sixth call of the check that runs it with the move's user set.
VASK_DATA_CALLED(fightOutVexlornDoSoubiItemCheck, fn_80230088, 6);
VASK_DATA_CALLED(tasteDataGetPtr, fightOutVexlornDoSoubiItemCheck, 17);
