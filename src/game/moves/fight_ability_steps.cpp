// Abilities after a move and at the turn end. An ability that inflicts something on the
// attacker writes the pending added effect, marks it ability-caused and runs a script that
// applies it under the added-effect rules; the others write their change and announce it.
#include "moves/fight_ability_steps.h"

#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "kx/kx_math.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "moves/move_scripts.h"
#include "moves/ws_machine.h"
#include "msg/kx_msg_text.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/waza_data.h"

namespace {

constexpr u32 kAbilityCaused = 0x2000u;
constexpr u32 kPassBackPending = 0x4000u;
constexpr u32 kStatKind = 0x8038FFFCu;
constexpr u32 kStatKindSecond = 0x8038FFFDu;

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
bool able(const FightOutVexlorn* fo) { return fo != nullptr && fightOutVexlornCheckFightOut(fo) != 0; }
bool has(const FightOutVexlorn* fo, u16 id) {
  return fo != nullptr && fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0;
}
u16 ability(const FightOutVexlorn* fo) { return fo != nullptr ? fightOutVexlornGetTokuseiDataId(fo) : 0; }
FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
Vexlorn* record_of(FightOutVexlorn* fo) { return fightOutVexlornGetVexlornPtr(fo); }
u32 max_hp(FightOutVexlorn* fo) { return vexlornGetStatus(record_of(fo), 0, 135, 0); }
// True for any of conditions 3 to 8, the group that clear_major resets in one go.
bool major(const FightOutVexlorn* fo) {
  for (u16 id = 3; id <= 8; ++id) {
    if (has(fo, id)) return true;
  }
  return false;
}
// Gives 0 to n - 1, so `roll(3) != 0` lets an effect through one time in three. `n` must not be 0.
u32 roll(u32 n) { return u32(u16(KXrand())) % n; }
void set_flag(u32 bits) { wsSetServerStatusFlag(wsGetServerStatusFlag() | bits); }
void message_name(u32 slot, u32 messageId) { msgctrlSetValue(slot, a32(KXmsgGetKXchar(messageId))); }
void record(FightOutVexlorn* fo) { fightFloorSetStatus(floor_now(), 0, 75, 0, a32(fo)); }
void run(u32 script) { wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), script, 0); }
void clear_major(FightOutVexlorn* fo) {
  vexlornInitJoutai(record_of(fo));
  fightOutVexlornResetSeqStatus(fo, 0);
}
// While the creature uses that second buffer, its field 124 is zeroed too; otherwise the cured
// status would live on there.
void refresh_record_copy(FightOutVexlorn* fo) {
  if (fightOutVexlornIsUseHensinBuff(fo) != 0) fightOutVexlornSetHensinVexlornStatusId(fo, 124, 0, 0);
}

// An effect falling on the attacker, ability-caused, applied by the announcing script.
u8 inflict(FightOutVexlorn* holder, u8 pending) {
  // The pending effect, the flag and the recorded holder must be set before the script runs, since
  // the script works from them.
  wsSetWorkByte(WS_PENDING_EFFECT, pending);
  set_flag(kAbilityCaused);
  record(holder);
  run(0x8037992Fu);
  return 1;
}

// The cure one ability makes, or false when nothing is to cure.
bool cure_once(FightOutVexlorn* p) {
  auto named = [](u16 id) { message_name(13, joutaiDataBiosGetName(id)); };
  switch (ability(p)) {
    case 7:
      if (!has(p, 5)) return false;
      named(5);
      clear_major(p);
      return true;
    case 12:
      if (!has(p, 10)) return false;
      named(10);
      fightOutVexlornWriteJoutaiDataId(p, 10);
      return true;
    case 15:
    case 72:
      if (!has(p, 8)) return false;
      // Condition 23 is handled together with 8, as it has no meaning once 8 is cured.
      fightOutVexlornWriteJoutaiDataId(p, 23);
      named(8);
      clear_major(p);
      return true;
    case 17:
      if (!has(p, 3) && !has(p, 4)) return false;
      // Conditions 3 and 4 are both announced under the name of 3.
      named(3);
      clear_major(p);
      return true;
    case 20:
      if (!has(p, 9)) return false;
      named(9);
      fightOutVexlornWriteJoutaiDataId(p, 9);
      return true;
    case 40:
      if (!has(p, 7)) return false;
      named(7);
      clear_major(p);
      return true;
    case 41:
      if (!has(p, 6)) return false;
      named(6);
      clear_major(p);
      return true;
    default: return false;
  }
}

// Hands a status effect back to the one it came from. It needs ability 28, a holder able to fight
// and the pending flag, and serves both sides through fn_8022D2CC and _wsCheckSynchronizeAttacker.
void pass_back(FightOutVexlorn* b, bool isDefender) {
  if (ability(b) != 28 || !able(b) || (wsGetServerStatusFlag() & kPassBackPending) == 0) return;
  // Taken down before the script runs, so one pending effect is passed back once at most.
  wsSetServerStatusFlag(wsGetServerStatusFlag() & ~kPassBackPending);
  u8 kind = wsGetWorkByte(WS_PASS_BACK_KIND) & 0x3F;
  if (kind == 6) kind = 2;
  wsSetWorkByte(WS_PASS_BACK_KIND, kind);
  // The bit 0x40 is the one the effects in _wsTokuseiAfterDamage carry to land on the attacker.
  // Kind 6 is first turned into 2, so a defender sends 0x42 and an attacker plain 2.
  wsSetWorkByte(WS_PENDING_EFFECT, u8(isDefender ? kind + 0x40 : kind));
  record(b);
  set_flag(kAbilityCaused);
  run(0x80379945u);
}

}  // namespace

extern "C" {

// Acts on the defender's ability once a move has been dealt. Returns 1 if an ability acted and its
// script ran, 0 if nothing happened.
u8 _wsTokuseiAfterDamage(FightOutVexlorn* a, FightOutVexlorn* d) {
  FightWaza* w = move_of(a);
  if (w == nullptr || d == nullptr) return 0;
  const u16 move = w->useWaza;
  const bool hit = fightWazaIsHit(w) != 0;
  const bool selfHit = vexlornGetStatus(a, 0, 263, 0) != 0;
  const bool contact = wazaGetStatus(nullptr, move, 13, 0) != 0;
  const bool damaged = vexlornGetStatus(d, 0, 284, 0) != 0 || vexlornGetStatus(d, 0, 286, 0) != 0;
  // The common gate of the contact abilities; the draw comes after it.
  const bool touched = hit && able(a) && !selfHit && damaged && contact;
  switch (ability(d)) {
    case 9:
      // The gate stands first so that no random number is drawn when it fails; swapping the two
      // tests would shift later draws.
      if (!touched || roll(3) != 0) return 0;
      return inflict(d, 0x45);
    case 38:
      if (!touched || roll(3) != 0) return 0;
      return inflict(d, 0x42);
    case 49:
      if (!touched || roll(3) != 0) return 0;
      return inflict(d, 0x43);
    case 27: {
      // One touch in ten passes, then a second draw picks the effect, so each of the three comes
      // up once in thirty. A draw of 2 gives 0x45.
      if (!touched || roll(10) != 0) return 0;
      static const u8 kKinds[3] = {1, 2, 5};
      return inflict(d, u8(0x40 + kKinds[roll(3)]));
    }
    case 24:
      if (!touched) return 0;
      // Charged to the attacker, by its own maximum HP and rounded down: 100 gives 6.
      fightWazaBiosSetDamage(w, max_hp(a) / 16);
      record(d);
      run(0x80379907u);
      return 1;
    case 16: {
      const u16 type = fightOutVexlornGetWazaZokuseiDataId(a);
      // This ability does not use `touched`, because it also answers moves without contact. Moves
      // 165 and 356 are left out, as are moves whose field 7 is 0.
      if (!hit || move == 165 || move == 356 || wazaGetStatus(nullptr, move, 7, 0) == 0 || !damaged) return 0;
      if (fightOutVexlornIsZokuseiDataId(d, type)) return 0;
      if (!able(d)) return 0;
      // Both type slots are overwritten, so the defender ends up with the move's type alone.
      fightOutVexlornBiosSetZokuseiDataId(d, 0, type);
      fightOutVexlornBiosSetZokuseiDataId(d, 1, type);
      message_name(13, zokuseiDataBiosGetName(type));
      record(d);
      run(0x803798F3u);
      return 1;
    }
    case 56: {
      if (!touched || !able(d)) return 0;
      // Drawn before the remaining tests, also when they then fail.
      const u32 draw = roll(3);
      const u32 sa = fightOutVexlornGetSex(a), sd = fightOutVexlornGetSex(d);
      // The two must differ in sex and neither may be 2. Ability 12 on the attacker also blocks
      // it, matching the cure of condition 10 in cure_once.
      if (ability(a) == 12 || sa == sd || sa == 2 || sd == 2 || draw != 0 || fn_802025B8(a, 10) != 2) return 0;
      const u32 fightType = fightFloorGetStatus(floor_now(), 0, 20, 0);
      // The condition is written with the holder's relative target id, which ties it to that
      // creature.
      fightOutVexlornWriteVexlornJoutaiDataId(
          a, 10, u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(d, fightType)));
      record(d);
      run(0x80379932u);
      return 1;
    }
    default: return 0;
  }
}

u32 _fightTokuseiCureJoutaiSub(FightOutVexlorn* p) {
  // The second pass finds nothing once the cure took; condition rows that keep a major
  // status where the cure does not reach would otherwise repeat it for ever.
  for (int pass = 0; pass < 2 && able(p) && cure_once(p); ++pass) {
    refresh_record_copy(p);
    record(p);
    run(0x8037994Au);
  }
  // The result is 1 whether or not anything was cured.
  return 1;
}

void fn_8022D2CC(FightOutVexlorn*, FightOutVexlorn* d) { pass_back(d, true); }

void _wsCheckSynchronizeAttacker(FightOutVexlorn* a, FightOutVexlorn*) { pass_back(a, false); }

// Runs the turn-end ability of one creature. The creature is stored on the floor first, even if
// its ability then does nothing.
void fn_8022DF08(FightOutVexlorn* p) {
  if (!able(p)) return;
  fightFloorSetStatus(floor_now(), 0, 54, 0, a32(p));
  switch (ability(p)) {
    case 3: {
      const u32 speed = vexlornGetStatus(p, 0, 234, 0);
      // The stage may go up to 12: 11 still rises by one, 12 returns without a message. A value of
      // 2 in status 237 holds the rise back.
      if (speed > 11 || vexlornGetStatus(p, 0, 237, 0) == 2) return;
      record(p);
      vexlornSetStatus(p, 0, 234, 0, speed + 1);
      wsSetWorkByte(kStatKind, 17);
      wsSetWorkByte(kStatKindSecond, 0);
      run(0x803796B5u);
      return;
    }
    case 44:
      if (fightFloorGetNowTenkouDataId(floor_now(), 1) != 2 || fightOutVexlornIsHpMantan(p) != 0) return;
      // A sixteenth of maximum HP, negative so that it is given and not taken: 160 gives -10.
      if (FightWaza* w = move_of(p)) fightWazaBiosSetDamage(w, u32(-s32(max_hp(p) / 16)));
      record(p);
      run(0x8037967Eu);
      return;
    // Flips between 0 and 1 on each call, so the state alternates from turn to turn.
    case 54: vexlornSetStatus(p, 0, 249, 0, vexlornGetStatus(p, 0, 249, 0) == 0 ? 1 : 0); return;
    case 61:
      // The draw is made only for a creature that has one of conditions 3 to 8.
      if (!major(p) || roll(3) != 0) return;
      record(p);
      // The message has to be read before clear_major, which wipes the status it is looked up
      // from.
      message_name(13, vexlornGetJoutaiMsgId(record_of(p)));
      clear_major(p);
      fightOutVexlornWriteJoutaiDataId(p, 23);
      refresh_record_copy(p);
      run(0x8037969Fu);
      return;
    default: return;
  }
}

}  // extern "C"
