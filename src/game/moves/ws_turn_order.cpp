// Protection, acting order and target iteration opcodes. The target iteration's index and
// limit bytes are shared with the self-knock-out opcode; both only ever move forward.
#include "moves/ws_turn_order.h"

#include "battle/fight_action.h"
#include "battle/fight_menu.h"
#include "kx/kx_math.h"
#include "moves/fight_damage.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/debug.h"
#include "ws_rules_internal.h"

using namespace wsrule;

extern "C" {
// Runs battle script opcodes against the shared creature roles, work bytes and server status
// flags. Each handler first fetches its operands through take, branch or creature_op and returns
// without moving the script when that fails; otherwise it finishes by advancing past its own bytes
// or by setting the script position to a target. State passes between opcodes only through those
// shared stores and numbered creature fields, so their order in the script matters: wsCmdC2 has to
// start a target walk before wsCmd7A can step it.
const u16 lbl_8047E5F8[4] = {0xFFFF, 0x7FFF, 0x3FFF, 0x1FFF};
}

namespace {

constexpr u32 kAnnounced = 0x400u;
constexpr u32 kSwapped = 0x1000u;

// Whether c would catch w on its way out with the move that strikes a switching creature.
bool pursues(FightOutVexlorn* c, FightOutVexlorn* w) {
  if (c == nullptr || c == w || !able(c) || same_side(c, w)) return false;
  const FightAction* action = fightOutVexlornBiosGetFightActionBuffPtr(c);
  if (fightActionCheckValid(action) == 0 || fightActionGetKindDataId(action) != 19) return false;
  FightWaza* m = move_of(c);
  // The chosen move must be aimed at w itself; a creature aiming at another opponent does not
  // qualify.
  if (m == nullptr || m->useWaza != 228 || m->target != relative_id(w)) return false;
  return !has(c, 8) && !has(c, 7) && field(c, 249) != 1;
}

}  // namespace

extern "C" {

u32 fn_8021DF3C(FightOutVexlorn* creature, u32, void*) {
  set_field(creature, 274, 1);
  return 1;
}

void wsCmd77(void) {
  if (take(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  const u32 e = wazaGetStatus(nullptr, used_move(a), 9, 0);
  const u32 last = field(a, 241);
  u32 s = field(a, 252);
  // Field 252 counts the run of successes and carries on only if field 241 holds one of these
  // three moves. Both the local copy and the field are cleared, since the chance below uses the
  // copy.
  if (last != 182 && last != 197 && last != 203) {
    s = 0;
    set_field(a, 252, 0);
  }
  const bool lastToAct = fightFloorIsLastActionFightOutVexlorn(floor_now()) != 0;
  const u32 r = u16(KXrand());
  // The roll must be below the entry: with s at 1, rolls 0 to 0x7FFE pass and 0x7FFF or more fail.
  // Counts of 3 and up share the last entry, which keeps the index inside the table.
  const u32 chance = lbl_8047E5F8[s < 3 ? s : 3];
  // Acting last fails whatever the roll, but the random number has already been drawn, so the
  // generator advances equally either way.
  const bool fails = r >= chance || lastToAct;
  if (pc_battle_log_line() != 0) {
    OSReport("[battle] protect-like effect 0x%X: repeat %u, chance 0x%04X, roll 0x%04X, last to act %u -> %s\n", e, s,
             chance, r, lastToAct ? 1u : 0u, fails ? "fails" : "succeeds");
  }
  if (fails) {
    set_field(a, 252, 0);
    variant(2);
    fail_mark(64);
  } else {
    if (e == 111 && may(a, 43)) {
      write(a, 43);
      variant(0);
    } else if (e == 116 && may(a, 44)) {
      write(a, 44);
      variant(1);
    }
    // The count stops at 3 and rises even when neither status above was written.
    set_field(a, 252, s + 1 < 3 ? s + 1 : 3);
  }
  ws::advance(1);
}

void WS_NEKODAMASHI(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  go_on_or_jump(field(role(17), 237) != 0, 5, target);
}

void wsCmdCF(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  go_on_or_jump(field(a, 258) != 0 || field(a, 260) != 0, 5, target);
}

void WS_KORAERU_CHECK(void) {
  if (take(1) == nullptr) return;
  fightApplyDamageVariance(1, 0);
  ws::advance(1);
}

void WS_SCA_END_SET(void) {
  if (take(1) == nullptr) return;
  fightFloorLoopValidFightOutVexlorn(floor_now(), fn_8021DF3C, nullptr, 0);
  ws::advance(1);
}

void wsCmdC2(void) {
  if (take(1) == nullptr) return;
  start_targets(role(17));
  ws::advance(1);
}

void wsCmd7A(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  // Step off the current slot before searching, or next_target would start from the creature just
  // handled.
  wsSetWorkByte(WS_TARGET_INDEX, u8(wsGetWorkByte(WS_TARGET_INDEX) + 1));
  if (next_target(role(17))) {
    lbl_8047B610 = target;
  } else {
    ws::advance(5);
  }
}

void wsCmdBA(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* w = role(20);
  const u8 limit = wsGetWorkByte(WS_TARGET_LIMIT);
  if (!able(w)) {
    // With w out of action, moving the index to the limit leaves later runs nothing to search.
    wsSetWorkByte(WS_TARGET_INDEX, limit);
    lbl_8047B610 = target;
    return;
  }
  for (u8 i = wsGetWorkByte(WS_TARGET_INDEX); i < limit; i = u8(i + 1)) {
    wsSetWorkByte(WS_TARGET_INDEX, i);
    FightOutVexlorn* c = target_slot(i);
    if (!pursues(c, w)) {
      // Slots that do not qualify are passed for good, while a match leaves the index on its slot.
      // From index 1 with limit 4, if slot 2 is the first match, the index stays at 2.
      wsSetWorkByte(WS_TARGET_INDEX, u8(i + 1));
      continue;
    }
    fightFloorSetStatus(floor_now(), 0, 66, 0, a32(c));
    wsSetWorkByte(WS_ANIM_COUNT_A, 1);
    wsSetServerStatusFlag(wsGetServerStatusFlag() & ~kAnnounced);
    set_field(c, 274, 1);
    ws::advance(5);
    return;
  }
  lbl_8047B610 = target;
}

void wsCmdE3(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(6, &t);
  if (op == nullptr) return;
  // The six bytes are the opcode, the creature selector and a big-endian jump target starting at
  // byte 2.
  go_on_or_jump(able(t), 6, ws::be32(op + 2));
}

void wsCmdE6(void) {
  if (take(1) == nullptr) return;
  if (!has(role(25), 20)) wsSetWorkByte(WS_ENDURE_MARK, u8(wsGetWorkByte(WS_ENDURE_MARK) | 0x80));
  ws::advance(1);
}

void wsCmdED(void) {
  if (take(1) == nullptr) return;
  FightFloor* f = floor_now();
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  FightOutVexlorn* p = role(25);
  fightFloorSetStatus(f, 0, 71, 0, a32(a));
  fightFloorSetStatus(f, 0, 75, 0, a32(a));
  // When roles 17 and 18 are the same creature, status 54 goes to role 25 instead.
  fightFloorSetStatus(f, 0, 54, 0, a32(a == d ? p : a));
  fightFloorSetStatus(f, 0, 67, 0, a32(p));
  ws::advance(1);
}

void WS_SWITCH_A_D(void) {
  if (take(1) == nullptr) return;
  fightFloorReplaceFightOutVexlornAttackToDefense(floor_now());
  // Toggling rather than setting means a second run clears the mark again.
  wsSetServerStatusFlag(wsGetServerStatusFlag() ^ kSwapped);
  ws::advance(1);
}

void wsCmd8E(void) {
  if (take(1) == nullptr) return;
  wsSetWorkByte(WS_SCRIPT_FLAG, 0);
  ws::advance(1);
}

void wsCmd98(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(2, &t);
  if (op == nullptr) return;
  if (t != nullptr) fightMenuFightOutVexlornRenewStatusMenu(t, fight_type(), 1);
  ws::advance(2);
}

}  // extern "C"
