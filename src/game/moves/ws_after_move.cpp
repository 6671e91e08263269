// The follow-ups after a move hit, run by one opcode as a small machine whose step counter
// lives in console memory: a step that plays a script hands control back to the
// interpreter, and the opcode, run again, continues with the next step.
#include "moves/ws_after_move.h"

#include "battle/fight_floor.h"
#include "battle/fight_menu.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "kx/kx_uses.h"
#include "moves/fight_ability_steps.h"
#include "moves/fight_field_callbacks.h"
#include "sequence/waza_sequence.h"
#include "moves/fight_held_items.h"
#include "moves/move_scripts.h"
#include "moves/ws_machine.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

namespace {

// These four constants are bits of the server status flag word. The flags are shared with the rest
// of the script machine, so they are changed only through set_flags and clear_flags, which leave
// the other bits as they were.
constexpr u32 kSwap = 0x1000u;
constexpr u32 kReallyUsed = 0x2000000u;
constexpr u32 kEndedEarly = 0x80000u;
constexpr u32 kSecondDone = 0x200u;
// Steps are numbered 0 to 16, so a counter of 17 means that no step is left to run.
constexpr u8 kEnd = 17;

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
FightOutVexlorn* role(u32 id, const void* reference = nullptr) {
  return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, reference));
}
// This test and has() both answer false for a null creature, so the steps can pass an empty role
// without checking it first.
bool able(const FightOutVexlorn* fo) { return fo != nullptr && fightOutVexlornCheckFightOut(fo) != 0; }
bool has(const FightOutVexlorn* fo, u16 id) {
  return fo != nullptr && fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0;
}
u32 flags() { return wsGetServerStatusFlag(); }
void set_flags(u32 bits) { wsSetServerStatusFlag(flags() | bits); }
void clear_flags(u32 bits) { wsSetServerStatusFlag(flags() & ~bits); }
u8 counter() { return wsGetWorkByte(WS_AFTER_MOVE_STEP); }
void set_counter(u8 v) { wsSetWorkByte(WS_AFTER_MOVE_STEP, v); }
void run(u32 script) { wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), script, 0); }
void* owner_of(FightOutVexlorn* fo) { return kx_ptr<void>(vexlornGetStatus(fo, 0, 238, 0)); }
u32 fight_type() { return fightFloorGetStatus(floor_now(), 0, 20, 0); }

// The facts the steps decide on, read once per run of the opcode. With no attacker the defaults
// stay: chosen 0, type 9, kind 1. An attacker without a move has chosen 0xFFFF instead.
struct Snapshot {
  FightOutVexlorn* a = nullptr;
  FightOutVexlorn* d = nullptr;
  FightWaza* r = nullptr;
  bool hit = false;
  u16 used = 0;
  u16 chosen = 0;
  u16 type = 9;
  u32 kind = 1;
  u32 sequence = 0;
  s32 power = 0;
  u32 physical = 0;
  u32 special = 0;

  void take() {
    *this = Snapshot{};
    a = role(17);
    if (a != nullptr) {
      chosen = 0xFFFF;
      r = kx_ptr<FightWaza>(vexlornGetStatus(a, 0, 217, 0));
      if (r != nullptr) {
        hit = fightWazaIsHit(r) != 0;
        used = r->useWaza;
        // A motoWaza of 0 is stored as 0xFFFF too, so later steps have a single mark for no move.
        chosen = r->motoWaza != 0 ? r->motoWaza : 0xFFFF;
        type = u16(wazaGetStatus(r, 0, 48, 0));
      }
      // The mark 0xFFFF is not used to look up a move record; record 0 is read in its place.
      const u16 lookup = chosen == 0xFFFF ? 0 : chosen;
      kind = wazaGetStatus(nullptr, lookup, 5, 0);
      sequence = wazaGetStatus(nullptr, lookup, 9, 0);
      power = s32(wazaGetStatus(nullptr, lookup, 7, 0));
    }
    d = role(18);
    if (d != nullptr) {
      physical = vexlornGetStatus(d, 0, 284, 0);
      special = vexlornGetStatus(d, 0, 286, 0);
    }
  }
  bool damaged() const { return physical != 0 || special != 0; }
};

u32 each(FightOutVexlornLoopCallback callback) {
  return fightFloorLoopValidFightOutVexlorn(floor_now(), callback, nullptr, 0);
}
u32 cure_one(FightOutVexlorn* fo, u32, void*) { return _fightTokuseiCureJoutaiSub(fo); }
u32 item_cure_one(FightOutVexlorn* fo, u32, void*) { return _fightOutVexlornSoubiItemEffectSub(fo); }

// Compares what role 2 gives for each creature. Two null results are equal as well and count as
// allies.
bool allies(FightOutVexlorn* x, FightOutVexlorn* y) { return role(2, x) == role(2, y); }

// Raises the defender's field 230 by one when it has condition 19 and took damage from an
// opponent's move that hit and has a power. A value of 11 becomes 12 and the script plays; at 12
// nothing is written and the step does not fire.
bool rage(const Snapshot& s) {
  FightOutVexlorn* d = s.d;
  if (!has(d, 19) || !able(d) || s.a == d || allies(s.a, d) || !s.hit || !s.damaged() || s.power == 0) return false;
  const u32 attack = vexlornGetStatus(d, 0, 230, 0);
  if (attack > 11) return false;
  vexlornSetStatus(d, 0, 230, 0, attack + 1);
  run(0x80378D02u);
  return true;
}

// Ends the defender's condition 7. Only damage recorded in field 286 counts, and field 3 is read
// from the move actually used, not the chosen one.
bool thaw(const Snapshot& s) {
  FightOutVexlorn* d = s.d;
  if (!has(d, 7) || !able(d) || s.a == d || s.special == 0 || !s.hit || wazaGetStatus(nullptr, s.used, 3, 0) != 10) {
    return false;
  }
  fightOutVexlornWriteJoutaiDataId(d, 7);
  // While the Hensin buffer is in use, status 124 is also zeroed there, so both copies agree.
  if (fightOutVexlornIsUseHensinBuff(d) != 0) fightOutVexlornSetHensinVexlornStatusId(d, 124, 0, 0);
  run(0x803792C9u);
  return true;
}

void choice_lock(const Snapshot& s) {
  FightOutVexlorn* a = s.a;
  if (a == nullptr) return;
  const u16 v = s.chosen;
  if ((flags() & kReallyUsed) != 0 && fightOutVexlornGetSoubiItemSoubiDataId(a) == 29 && v != 356 && v != 165 &&
      fn_802025B8(a, 54) == 2) {
    // This return also skips the check at the end of the function.
    if (v == 226 && s.r != nullptr && fightWazaIsJoutaiDataId(s.r, 69) != 0) return;
    fightOutVexlornWriteVexlornJoutaiDataId(a, 54, 0);
    fightOutVexlornSetVexlornJoutai0C(a, 54, v);
  }
  // Condition 54 lasts only while the creature still has the stored move. The check also covers a
  // lock written just above, which is dropped in the same step if the move is not found.
  if (has(a, 54) &&
      vexlornSearchWazaDataId(fightOutVexlornGetVexlornPtr(a), fightOutVexlornGetVexlornJoutai0C(a, 54)) < 0) {
    fightOutVexlornWriteJoutaiDataId(a, 54);
  }
}

void vanish_view(const Snapshot& s) {
  FightOutVexlorn* a = s.a;
  if (!able(a) || fightOutVexlornIsJoutaiKie(a) == 0) return;
  if (has(a, 31)) {
    if (void* owner = owner_of(a)) wazaSequenceOwnerSetState(owner, 3);
  } else {
    fightOutVexlornSetVisibility(a, 0);
  }
}

void show(FightOutVexlorn* fo) {
  fightOutVexlornSetVisibility(fo, 1);
  if (void* owner = owner_of(fo)) wazaSequenceOwnerClearState(owner, 3);
}

// The attacker stays hidden only if its move hit, it is in the Kie state and its no-attack flag is
// clear. Otherwise the state is reset and the creature shown, so a miss brings it back even though
// vanish_view hid it one step earlier.
void vanish_end(const Snapshot& s) {
  FightOutVexlorn* a = s.a;
  if (!able(a)) return;
  if (s.hit && fightOutVexlornIsJoutaiKie(a) != 0 && fightOutVexlornCheckNoAttackFlag(a) == 0) return;
  fightOutVexlornInitJoutaiKie(a);
  vexlornSetStatus(a, 0, 277, 0, 1);
  show(a);
}

void defender_view(const Snapshot& s) {
  FightOutVexlorn* d = s.d;
  if (!able(d) || vexlornGetStatus(d, 0, 277, 0) != 0 || fightOutVexlornIsJoutaiKie(d) != 0) return;
  show(d);
}

// The snapshot is passed by reference because a swap changes who holds the attacker and defender
// roles; it is taken again before anything is written, or the memories would go to the wrong
// creatures.
void memories(Snapshot& s) {
  if ((flags() & kSwap) != 0) {
    fightFloorReplaceFightOutVexlornAttackToDefense(floor_now());
    clear_flags(kSwap);
    s.take();
  }
  FightOutVexlorn* a = s.a;
  FightOutVexlorn* d = s.d;
  const u16 v = s.chosen;
  // Written even for an attacker no longer able to fight, unlike the fields below. A hit by a move
  // of sequence 127 leaves it untouched.
  if (a != nullptr && !(s.sequence == 127 && s.hit)) vexlornSetStatus(a, 0, 239, 0, v);
  if (!able(a) || s.sequence == 127) return;
  const bool used = (flags() & kReallyUsed) != 0;
  vexlornSetStatus(a, 0, 240, 0, used ? v : 0xFFFF);
  vexlornSetStatus(a, 0, 241, 0, used ? s.used : 0xFFFF);
  if (able(d)) vexlornSetStatus(d, 0, 242, 0, fightTargetGetTragetPtrToRelativeHostSideFightTargetId(a, fight_type()));
  if (d == nullptr) return;
  // Without a real use that hit, field 243 becomes 0xFFFF while field 244 keeps its earlier type,
  // so 244 has meaning only when 243 holds a move.
  if (used && s.hit) {
    if (v == 0xFFFF) {
      vexlornSetStatus(d, 0, 243, 0, 0xFFFF);
    } else {
      vexlornSetStatus(d, 0, 243, 0, s.used);
      vexlornSetStatus(d, 0, 244, 0, s.type);
    }
  } else {
    vexlornSetStatus(d, 0, 243, 0, 0xFFFF);
  }
}

void mirror_memory(const Snapshot& s) {
  FightOutVexlorn* a = s.a;
  FightOutVexlorn* d = s.d;
  if (a == nullptr || d == nullptr || fightOutVexlornCheckValid(a) == 0) return;
  const u16 v = s.chosen == 0xFFFF ? 0 : s.chosen;
  if (wazaGetStatus(nullptr, v, 17, 0) != 1 || (flags() & kReallyUsed) == 0 || a == d || !s.hit ||
      fightOutVexlornCheckValid(d) == 0) {
    return;
  }
  fightOutVexlornSetOumuWazaDataId(d, a, s.chosen);
}

// Step 16: true when the move's script starts again against the defender's partner.
bool second_target(const Snapshot& s) {
  if ((flags() & kEndedEarly) != 0 || fightFloorGetStatus(floor_now(), 0, 25, 0) <= 1) return false;
  if (s.kind != 4 || s.a == nullptr || vexlornGetStatus(s.a, 0, 265, 0) != 0 || (flags() & kSecondDone) != 0) {
    return false;
  }
  FightOutVexlorn* partner = s.d != nullptr ? role(14, s.d) : nullptr;
  if (!able(partner)) {
    // Marking the second target as done here stops the search from being repeated.
    set_flags(kSecondDone);
    return false;
  }
  fightFloorSetStatus(floor_now(), 0, 67, 0, a32(partner));
  // The second target starts as a new target: no result marks, critical or multiplier of
  // the first, and no result message index.
  if (s.r != nullptr) fightWazaInitLoop(s.r);
  wsSetWorkByte(WS_PENDING_EFFECT, 0);
  wsSetWorkByte(WS_WORK_7E, 0);
  clear_flags(0x40u | 0x4000u);
  set_flags(kSecondDone);
  // step() has already set the counter to 17; going back to 0 lets all the follow-ups run again
  // for the partner.
  set_counter(0);
  run(0x80379BF4u);
  // A sequence id past the table names no script: the run then ends at its null position.
  lbl_8047B610 = ws::move_script(s.chosen == 0xFFFF ? 0 : s.chosen);
  return true;
}

// Runs the step at the counter: whether it fired (played something to wait for).
bool step(Snapshot& s, u8 n) {
  switch (n) {
    case 0: set_counter(1); return rage(s);
    case 1: set_counter(2); return thaw(s);
    case 2:
      set_counter(3);
      fn_8022D2CC(s.a, s.d);
      return false;
    case 3: set_counter(4); return s.a != nullptr && s.d != nullptr && _wsTokuseiAfterDamage(s.a, s.d) != 0;
    case 4:
      set_counter(5);
      each(cure_one);
      return false;
    case 5:
      set_counter(6);
      _wsCheckSynchronizeAttacker(s.a, nullptr);
      return false;
    case 6:
      set_counter(7);
      choice_lock(s);
      return false;
    case 7:
      set_counter(8);
      each(_fightOutVexlornDoStockItemSub);
      return false;
    case 8:
      set_counter(9);
      each(item_cure_one);
      return false;
    case 9:
      set_counter(10);
      if (s.a != nullptr) _wsSoubiItemAfterDamage(s.a, s.d);
      return false;
    case 10:
      set_counter(11);
      vanish_view(s);
      return false;
    case 11:
      set_counter(12);
      vanish_end(s);
      return false;
    case 12:
      set_counter(13);
      defender_view(s);
      return false;
    case 13:
      set_counter(14);
      each(_WsWkcActSubJoutaiMigawari);
      return false;
    case 14:
      set_counter(15);
      memories(s);
      return false;
    case 15:
      set_counter(16);
      mirror_memory(s);
      return false;
    case 16: set_counter(kEnd); return second_target(s);
    default: return false;
  }
}

}  // namespace

extern "C" {

// Mode 1 ends the steps at the first one that does not fire, and mode 2 ends them when the counter
// reaches the third byte: with 5 there and a counter of 0, steps 0 to 4 run. Other modes go on to
// the end. A step that fires returns without moving past the opcode, so the opcode is met again.
void wsCmd49(void) {
  const u8* op = ws::operands(3);
  if (op == nullptr) return;
  const u8 mode = op[1];
  const u8 last = op[2];
  // Reached when the last step fired on an earlier run. The counter is left at 17, so it must be
  // set to 0 before the steps can run again.
  if (counter() == kEnd) {
    if (mode == 0) {
      fightMenuAllFightTrainerCloseStatusMenu(0);
      fightMenuAllFightOutVexlornCloseStatusMenu(0);
      fightMenuCloseMsg();
    }
    ws::advance(3);
    return;
  }
  // Taken afresh on each run, since a script played in between may have changed the creatures.
  Snapshot s;
  s.take();
  for (;;) {
    const u8 n = counter();
    // The opcode's own position, kept because a step may change it; adding 3 skips the opcode and
    // its two operand bytes.
    const u32 before = lbl_8047B610;
    const bool fired = n < kEnd && step(s, n);
    if (ws::ended()) return;
    // A restart for the second target fired: the position was set to the move's script,
    // so the tests below only end the steps or return, never advance past the opcode.
    if (mode == 1 && !fired) {
      set_counter(kEnd);
      lbl_8047B610 = before + 3;
      return;
    }
    if (mode == 2 && counter() == last) {
      set_counter(kEnd);
      if (!fired) lbl_8047B610 = before + 3;
      return;
    }
    // A counter stored past the end step by a damaged script ends the steps as the end
    // step does, rather than looping without a step to run.
    if (counter() >= kEnd) {
      if (!fired) lbl_8047B610 = before + 3;
      return;
    }
    if (fired) return;
  }
}

}  // extern "C"
