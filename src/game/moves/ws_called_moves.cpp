// Opcodes of moves that call, copy or forbid moves, and the item-moving opcodes. A calling
// move chooses a move, aims it (re-targeting clears the announced bit), makes it the move
// in use and continues with its script; the called move waits at WS_CALLED_MOVE for 0x63
// when the script shows it first.
#include "moves/ws_called_moves.h"

#include "game/debug_tools.h"
#include "kx/data_decl.h"
#include "kx/kx_math.h"
#include "msg/kx_msg_engine.h"
#include "moves/fight_accuracy.h"
#include "moves/fight_field_callbacks.h"
#include "moves/fight_move_lists.h"
#include "moves/move_scripts.h"
#include "records/game_tables.h"
#include "records/item_data.h"
#include "ws_rules_internal.h"

using namespace wsrule;

namespace {

// Bit in the server status flag that not_announced() clears when a move is called; the other bits
// are kept.
constexpr u32 kAnnounced = 0x400u;
// An item number wsCmdD2 refuses on either side, whatever fn_80142984 answers for it.
constexpr u16 kTradeForbidden = 175;

// Reads what wsCmdDE or wsCmdA9 left behind, so one of them has to come before wsCmd63 in a
// script.
u16 called_move() { return ws::load<u16>(kx_ptr<u8>(WS_CALLED_MOVE)); }
void set_called_move(u16 move) { ws::store<u16>(kx_ptr<u8>(WS_CALLED_MOVE), move); }
void not_announced() { wsSetServerStatusFlag(wsGetServerStatusFlag() & ~kAnnounced); }
// Gives 0 to n - 1. The random number is cut to 16 bits first, so 0x10005 with n = 3 becomes 5 and
// yields 2. n must not be 0, since the remainder would be undefined; callers test their count
// before asking.
u32 pick(u32 n) { return u16(KXrand()) % n; }

// The target the attacker's move would take, by its own target range.
u32 chosen_target(FightOutVexlorn* a, u16 move) {
  return fightSeqSelectTarget(a, move, fight_type(), nullptr, 1, 1, -1);
}
void retarget(FightOutVexlorn* a, u16 move) {
  not_announced();
  fightFloorSetStatus(floor_now(), 0, 67, 0, chosen_target(a, move));
}
// Does nothing when the creature has no move work to mark.
void use(FightOutVexlorn* a, u16 move) {
  if (FightWaza* w = move_of(a)) fightWazaSetUseWazaStatus(w, move);
}
// Goes on with the move's own script.
void continue_with(u16 move) {
  // Setting lbl_8047B610 is the jump itself, so a caller must not advance afterwards. The ended
  // test stands before the zero test so that a run which is already over is not aborted a second
  // time.
  const u32 script = ws::move_script(move);
  if (ws::ended()) return;
  if (script == 0) {
    wsAbortRun("the called move has no script");
    return;
  }
  lbl_8047B610 = script;
}

u16 held_item(FightOutVexlorn* fo) { return u16(field(fo, 130)); }
// Gives 0 in place of a text when the item has no record.
u32 item_name(u16 item) {
  const void* data = itemDataBiosGetPtr(item);
  return data != nullptr ? message_text(itemDataBiosGetName(data)) : 0;
}

// Move 0 is refused too, which drops an empty slot from the draw in wsCmdA9.
bool sleep_talk_refuses(u16 move) {
  switch (move) {
    case 0:
    case 118:
    case 119:
    case 214:
    case 253:
    case 264:
    case 274:
    case 355:
    case 357: return true;
    default: return fn_8021901C(move) != 0;
  }
}

}  // namespace

extern "C" {

// Draws evenly from the moves the exclusion check lets through. The candidate array has one place
// for each id from 1 to 354, so it cannot overflow even if all pass; widening the loop means
// widening the array.
void wsCmd9E(void) {
  if (take(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  u16 candidates[354];
  u32 n = 0;
  for (u16 m = 1; m <= 354; ++m) {
    if (fightSeqCheckYubiwohuruWazaDataId(m) != 0) candidates[n++] = m;
  }
  u16 move = n != 0 ? candidates[pick(n)] : 0;
  // A move set in the debug menu replaces the drawn one, but the draw has already happened, so
  // forcing a move does not change how many random numbers are used up.
  if (const u16 forced = dbgMenuFightGetYubiwohuruWazaDataId()) move = forced;
  if (a == nullptr || move == 0) {
    wsAbortRun("no move to call at random");
    return;
  }
  retarget(a, move);
  use(a, move);
  continue_with(move);
}

// Picks from the moves gathered from the attacker's trainer and jumps when there are none. On
// success it stores and aims the move without starting it: the script goes on after the opcode and
// wsCmd63 starts the move later.
void wsCmdDE(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  u16 moves[24];
  const u32 n = a != nullptr ? fightSeqGetTemotiVexlornNekonoteWazaDataAry(trainer_of(a), moves, 24, a) : 0;
  if (n == 0) {
    lbl_8047B610 = target;
    return;
  }
  const u16 move = moves[pick(n)];
  not_announced();
  set_called_move(move);
  fightFloorSetStatus(floor_now(), 0, 67, 0, chosen_target(a, move));
  ws::advance(5);
}

// Starts the stored move with the target chosen when it was stored; nothing is aimed again here.
// An operand of 0 also records the move in move field 39, and other values leave that field alone.
void wsCmd63(void) {
  const u8* op = take(2);
  if (op == nullptr) return;
  const u16 move = called_move();
  if (op[1] == 0) set_move_field(39, move);
  use(role(17), move);
  continue_with(move);
}

// Branches the other way round from wsCmdDE: a found move jumps to the operand, while finding none
// goes on after the opcode.
void wsCmdA9(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  Vexlorn* r = rec(a);
  u32 slots[4];
  u32 n = 0;
  for (u32 slot = 0; r != nullptr && slot < 4; ++slot) {
    if (vexlornWazaCheckValid(r, slot) == 0) continue;
    const u32 allowed = fightOutVexlornCheckCanOutOkWazaBanme(a, slot, 0, nullptr);
    // Answers 0 and 6 both let the slot take part; other answers rule it out.
    if (allowed != 0 && allowed != 6) continue;
    if (sleep_talk_refuses(u16(field(a, 127, slot)))) continue;
    // Slot numbers are collected, not moves, because the slot is needed afterwards. With slots 0
    // and 2 usable the array is {0, 2}, and a pick of 1 means slot 2.
    slots[n++] = slot;
  }
  if (n == 0) {
    ws::advance(5);
    return;
  }
  const u32 slot = slots[pick(n)];
  const u16 move = u16(field(a, 127, slot));
  set_called_move(move);
  // wsCmd9D reads this same field to learn which slot it may overwrite.
  set_move_field(38, slot);
  not_announced();
  fightFloorSetStatus(floor_now(), 0, 67, 0, chosen_target(a, move));
  lbl_8047B610 = target;
}

// Prefers the move in field 247. When that is 0, 357 or 0xFFFF, it draws one of up to four
// remembered moves instead. If this also gives 0 or 357, field 280 is set and the script goes on
// after the opcode; no jump operand exists here.
void wsCmd7C(void) {
  if (take(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  u16 move = u16(field(a, 247));
  if (move == 0 || move == 357 || move == 0xFFFF) {
    u16 remembered[4];
    const u32 n = fightOutVexlornGetFightOutVexlornEnemyOumuWazaDataIdAry(a, remembered);
    move = n != 0 ? remembered[pick(n)] : 0;
    if (move == 0 || move == 357) {
      set_field(a, 280, 1);
      ws::advance(1);
      return;
    }
  }
  retarget(a, move);
  use(a, move);
  continue_with(move);
}

void wsCmdCC(void) {
  if (take(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  // The terrain number in floor status 15 decides the move.
  const u16 move = tikeiDataBiosGetWazaId(u16(fightFloorGetStatus(floor_now(), 0, 15, 0)));
  use(a, move);
  msgctrlSetValue(40, move_name(move));
  fightFloorSetStatus(floor_now(), 0, 67, 0, chosen_target(a, move));
  not_announced();
  // The nested script runs to its end before the cursor moves to the called move. Message value 40
  // is filled earlier so that the name is in place while it runs.
  run_nested(WS_TERRAIN_MOVE_SCRIPT);
  continue_with(move);
}

void wsCmd9D(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  // Cleared before the checks, so a failed attempt loses the recorded move as well.
  set_move_field(39, 0xFFFF);
  const u16 m = u16(field(d, 240));
  // The signed byte turns 0xFF into -1, which the slot >= 0 test below rejects.
  const s8 slot = s8(move_field(38));
  bool ok = a != nullptr && d != nullptr && !has(a, 16) && m != 0xFFFF && fightSeqMonomaneNGCheck(m) == 0 &&
            vexlornSearchWazaDataId(rec(a), m) < 0 && slot >= 0;
  // The move goes into the copy the creature acts through, made now when it has none.
  ok = ok && (fightOutVexlornIsUseHensinBuff(a) != 0 || fightOutVexlornUseHensinBuff(a) != 0);
  if (!ok) {
    lbl_8047B610 = target;
    return;
  }
  if (!has(a, 49)) write(a, 49);
  // Fetched after the transform copy is in use, so the new move lands in the copy and not in the
  // real record.
  Vexlorn* copy = rec(a);
  vexlornWazaCreate(copy, u32(slot), m);
  const u32 pp = wazaGetStatus(nullptr, m, 2, 0);
  // The copied move starts with its base PP, but at most 5: a base of 10 gives 5, a base of 1
  // gives 1.
  vexlornSetStatus(copy, 0, 128, u32(slot), pp < 5 ? pp : 5);
  msgctrlSetValue(13, move_name(m));
  // The condition carries one bit for each replaced slot. With slot 0 already marked (1),
  // replacing slot 2 gives 5.
  fightOutVexlornSetVexlornJoutai08(a, 49, fightOutVexlornGetVexlornJoutai08(a, 49) | (1u << u32(slot)));
  ws::advance(5);
}

// Takes 2 to 5 PP from the slot holding the target's move from field 240. It fails when that move
// is no longer in a valid slot or has fewer than 2 PP left.
void wsCmdAD(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* d = role(18);
  const u16 m = u16(field(d, 240));
  Vexlorn* r = rec(d);
  if (r == nullptr || m == 0 || m == 356 || m == 357 || m == 0xFFFF) {
    lbl_8047B610 = target;
    return;
  }
  s32 slot = -1;
  for (u32 i = 0; i < 4 && slot < 0; ++i) {
    if (vexlornWazaCheckValid(r, i) != 0 && field(d, 127, i) == m) slot = s32(i);
  }
  const u32 pp = slot >= 0 ? field(d, 128, u32(slot)) & 0xFF : 0;
  if (slot < 0 || pp < 2) {
    lbl_8047B610 = target;
    return;
  }
  u32 n = (u16(KXrand()) & 3) + 2;
  // Capping at what is left keeps pp - n from going below zero: a draw of 5 against 3 PP takes 3.
  // The slot is then empty, which triggers the keep reset below.
  if (n > pp) n = pp;
  msgctrlSetValue(13, move_name(m));
  msgctrlSetValue(47, n);
  vexlornSetStatus(r, 0, 128, u32(slot), pp - n);
  persist_pp(d, u32(slot));
  if (pp == n) fightOutVexlornInitJoutaiKeep(d);
  ws::advance(5);
}

// Copies the target's ability one way. Abilities 0 and 25 are refused, and then the attacker keeps
// its own.
void WS_NARIKIRI(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  const u16 ability = role(18) != nullptr ? fightOutVexlornGetTokuseiDataId(role(18)) : 0;
  const bool ok = a != nullptr && ability != 0 && ability != 25;
  if (ok) fightOutVexlornSetTokuseiDataId(a, ability);
  go_on_or_jump(ok, 5, target);
}

void wsCmdDA(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  // Both abilities are read before either is written; otherwise the second write would hand back
  // the first one's new value. One side may have 0, and the 0 is then swapped over as well.
  const u16 b = a != nullptr ? fightOutVexlornGetTokuseiDataId(a) : 0;
  const u16 c = d != nullptr ? fightOutVexlornGetTokuseiDataId(d) : 0;
  FightWaza* w = move_of(a);
  const bool ok = a != nullptr && d != nullptr && (b != 0 || c != 0) && b != 25 && c != 25 && w != nullptr &&
                  fightWazaIsHit(w) != 0 && fightCheckAccuracyRules(used_move(a), a32(a), a32(d)) != 1;
  if (ok) {
    fightOutVexlornSetTokuseiDataId(a, c);
    fightOutVexlornSetTokuseiDataId(d, b);
  }
  go_on_or_jump(ok, 5, target);
}

void wsCmdDB(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  if (!may(a, 39)) {
    lbl_8047B610 = target;
    return;
  }
  // Every opponent with ability 46 costs the seal one more PP.
  FightOutVexlorn* opponents[8] = {};
  const u32 n = fightFloorGetFightOutVexlornPtrAry(floor_now(), 1, 2, a, opponents);
  u32 k = 0;
  for (u32 i = 0; i < n && i < 8; ++i) k += fightOutVexlornGetTokuseiDataId(opponents[i]) == 46 ? 1 : 0;
  // Paid before the search for shared moves, so the PP is lost even when no target qualifies and
  // the opcode jumps. A refusal by may() above costs nothing.
  lower_pp(a, 286, k);
  FightHasWazaWork work{a32(a), 0};
  fightFloorLoopValidFightOutVexlorn(floor_now(), fightCheckTargetHasWaza, &work, 0);
  if (work.found == 0) {
    lbl_8047B610 = target;
    return;
  }
  write(a, 39);
  ws::advance(5);
}

// Five bytes are stepped over though the last four are not read: the script goes on the same way
// whether or not the copy was made.
void WS_JIKOANJI(void) {
  if (take(5) == nullptr) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  if (a != nullptr && d != nullptr) fightOutVexlornCopyAllAbiCnt(a, d);
  ws::advance(5);
}

void wsCmd90(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  s32 types[4];
  const u32 n = a != nullptr ? fightAiCollectWazaTypes(a, types) : 0;
  if (n == 0) {
    lbl_8047B610 = target;
    return;
  }
  const u16 t = u16(types[pick(n)]);
  // Both type slots get the same type, leaving the creature with a single one.
  fightOutVexlornSetZokuseiDataId(a, 0, t);
  fightOutVexlornSetZokuseiDataId(a, 1, t);
  msgctrlSetValue(13, message_text(zokuseiDataBiosGetName(t)));
  ws::advance(5);
}

void wsCmdD2(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  const u16 i = held_item(a), j = held_item(d);
  const bool boss = fightFloorGetStatus(floor_now(), 0, 47, 0) == 1;
  // With floor status 47 at 1, the attacker must pass the hero check and neither creature may have
  // condition 61.
  const bool trainerAllows = !boss || (fightOutVexlornIsTsHeroFightOutVexlorn(a) != 0 && !has(a, 61) && !has(d, 61));
  // An empty hand counts as tradable; the case of two empty hands is refused separately below.
  const bool tradable = (i == 0 || fn_80142984(i) != 0) && (j == 0 || fn_80142984(j) != 0);
  if (a == nullptr || d == nullptr || !trainerAllows || (i == 0 && j == 0) || i == kTradeForbidden ||
      j == kTradeForbidden || !tradable) {
    lbl_8047B610 = target;
    return;
  }
  if (fightOutVexlornGetTokuseiDataId(d) == 60) {
    lbl_8047B610 = WS_STICKY_HOLD_SCRIPT;
    return;
  }
  // Swapped items are not used up: the records keep no used item for them.
  if (i != 0) fightOutVexlornDoItemSoubi(a, 0, 0, 0);
  if (j == 0) {
    fightOutVexlornDoItemSoubi(d, i, 1, 0);
  } else {
    fightOutVexlornDoItemSoubi(d, 0, 0, 0);
    if (i != 0) fightOutVexlornDoItemSoubi(d, i, 1, 0);
    // The attacker's new item is not equipped here but left in field 251, so its hand stays empty
    // when this opcode ends.
    set_field(a, 251, j);
  }
  persist(a, 130);
  persist(d, 130);
  clear(a, 54);
  clear(d, 54);
  msgctrlSetValue(13, item_name(j));
  msgctrlSetValue(14, item_name(i));
  // Tells the script who gained: with i = 5 and j = 0 it is 1, with i = 0 and j = 7 it is 0, and
  // with both items it is 2.
  variant(j == 0 ? 1 : (i == 0 ? 0 : 2));
  ws::advance(5);
}

// Gives back the item in field 250, but only to an empty hand, so a held item is not overwritten.
void wsCmdEA(void) {
  u32 target;
  if (!branch(5, 1, &target)) return;
  FightOutVexlorn* a = role(17);
  const u16 used = u16(field(a, 250));
  if (a == nullptr || used == 0 || held_item(a) != 0) {
    lbl_8047B610 = target;
    return;
  }
  fightFloorSetStatus(floor_now(), 0, 86, 0, used);
  fightOutVexlornDoItemSoubi(a, used, 1, 1);
  persist(a, 130);
  ws::advance(5);
}

void wsCmd6A(void) {
  FightOutVexlorn* t = nullptr;
  const u8* op = creature_op(2, &t);
  if (op == nullptr) return;
  if (t != nullptr) {
    // The last argument is 1 here, where the swap in wsCmdD2 passes 0 for items that are not used
    // up.
    fightOutVexlornDoItemSoubi(t, 0, 0, 1);
    persist(t, 130);
  }
  ws::advance(2);
}

}  // extern "C"

// The random move's command asks the exclusion list's check for each candidate, its second
// call after finding the attacker: how the list's reader is found.
VASK_DATA_CALLED(fightSeqCheckYubiwohuruWazaDataId, wsCmd9E, 2);
