// Faint announcement, animation and cleanup (0x19, 0x1A, 0x1B), the battle decision and
// the replacements (0x24) and the per-target reset (0x25).
#include "moves/ws_faint.h"

#include "battle/fight_floor.h"
#include "battle/fight_grid.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_records.h"
#include "battle/fight_scene.h"
#include "battle/fight_timer.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/fight_capture_services.h"
#include "battle/joutai.h"
#include "battle_mode/battle_mode.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "moves/fight_field_callbacks.h"
#include "moves/move_scripts.h"
#include "moves/ws_machine.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"
#include "sequence/waza_sequence.h"
#include "ws_rules_internal.h"

namespace {

constexpr u16 kSubstitute = 20;
// These three are bits of the server status flag. The linked bit is used up by linked_faint and
// also cleared by wsCmd25; the hero bit is set in wsCmd19; the turn-end bit is just read here, to
// hold back the PP penalty.
constexpr u32 kLinkedFaintBit = 0x40;
constexpr u32 kHeroFaintedBit = 0x400000;
constexpr u32 kTurnEndBit = 0x1000000;

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
// The value may be a plain number or the console address of a creature, as with status 75, which
// wsCmd19 saves and puts back.
u32 selector(u32 id) { return fightFloorGetStatus(floor_now(), 0, id, 0); }
u32 fight_type() { return selector(20); }
FightOutVexlorn* role(u32 id, const void* reference = nullptr) {
  return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, reference));
}
FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
// The file and line handed on are those of this helper, not of its caller.
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
FightAction* context() { return kx_ptr<FightAction>(lbl_8047B62C); }
// Runs a script to its end inside the current one. Passing 0 gives the nested run a fresh state
// byte and leaves out the end-of-action processing; wsRunScript then restores position, state and
// context, so the calling opcode must still advance itself.
void run(u32 script) { wsRunScript(context(), script, 0); }
bool able(const FightOutVexlorn* fo) { return fo != nullptr && fightOutVexlornCheckFightOut(fo) != 0; }
u32 level_of(FightOutVexlorn* fo) { return vexlornGetStatus(fightOutVexlornGetVexlornPtr(fo), 0, 122, 0); }
FightVexlorn* real_of(const FightOutVexlorn* fo) {
  return kx_ptr<FightVexlorn>(fightOutVexlornBiosGetMotoFightVexlornPtr(fo));
}
void free_sequences(FightOutVexlorn* fo) {
  wazaSequenceOwnerFreeSequences(kx_ptr<WazaEffect>(fightOutVexlornBiosGetSequencePtr(fo)));
}

// Checks that the operands are readable and does not move the position. On null the run has
// already been ended, so a handler just returns.
const u8* take(u32 length) { return ws::operands(length); }

// The friendship loss of a console-pad hero's creature felled by a much stronger one.
void friendship_loss(FightOutVexlorn* x) {
  FightOutVexlorn* others[8] = {};
  const u32 n = fightFloorGetFightOutVexlornPtrAry(floor_now(), 0, 2, x, others);
  u32 highest = 0;
  // The count is capped at the array's eight entries, whatever the call returns.
  for (u32 i = 0; i < n && i < 8; ++i) {
    if (others[i] != nullptr && level_of(others[i]) > highest) highest = level_of(others[i]);
  }
  const u32 own = level_of(x);
  // Nothing is lost unless another creature has a higher level. With own level 20, a highest of 49
  // gives a gap of 29 and filter 6; a highest of 50 gives 30 and filter 8.
  if (own < highest) fightVexlornGetFriendFormVexlornFriendFilterId(real_of(x), highest - own < 30 ? 6 : 8);
}

// The attacker's move that felled a holder of condition 40 loses all its PP.
void penalty(FightOutVexlorn* a, FightOutVexlorn* d) {
  if (d == nullptr || fn_802025B8(d, 40) != 1 || !able(a)) return;
  // Role 2 yields the creature's side, so this pointer comparison drops the case where both stand
  // on the same side.
  if (role(2, a) == role(2, d)) return;
  const u16 using_ = fightOutVexlornGetUseWazaDataId(a);
  if (using_ == 356 || using_ == 165) return;
  FightVexlorn* real = real_of(a);
  if (real == nullptr) return;
  // The exemption above goes by the move in use, but the slot and the message go by this id, which
  // can be a different move.
  const u16 chosen = fightOutVexlornGetMotoWazaDataId(a);
  s8 slot = vexlornSearchWazaDataId(&real->buff, chosen);
  // When the real record does not hold the move, the slot comes from the move record, or is 0
  // without one. The cast to s8 turns a stored 128 or more negative, which the range test below
  // rejects.
  if (slot < 0) {
    FightWaza* r = move_of(a);
    slot = r != nullptr ? s8(r->banme) : 0;
  }
  if (slot < 0 || slot > 3) return;
  vexlornSetStatus(&real->buff, 0, 128, u32(slot), 0);
  const bool copy = fightOutVexlornIsUseHensinBuff(a) != 0;
  if (copy && !joutaiIsJoutaiDataId(a, 16) && joutaiIsJoutaiDataId(a, 49) &&
      (joutaiGetBuff(a, 49) & (1u << u32(slot))) == 0) {
    fightOutVexlornSetHensinVexlornStatusId(a, 128, u32(slot), 1);
  }
  if (copy) fightOutVexlornSetHensinVexlornStatusId(a, 128, u32(slot), 1);
  // Message value 13 is filled before the script starts, so the name is in place for the whole
  // run.
  msgctrlSetValue(13, wsrule::move_name(chosen));
  run(WS_PENALTY_SCRIPT);
}

// A creature that faints after being hit while holding condition 21 takes its attacker
// down: the attacker's move record carries the other creature's HP as its damage.
void linked_faint(FightOutVexlorn* a, FightOutVexlorn* other) {
  if ((wsGetServerStatusFlag() & kLinkedFaintBit) == 0) return;
  FightWaza* r = move_of(a);
  if (able(a) && r != nullptr) {
    // The record is borrowed: its damage and conditions are overwritten for the script, then the
    // whole copy is put back so the attacker's own move continues with its own values.
    const FightWaza saved = *r;
    r->damage = other != nullptr ? vexlornGetStatus(fightOutVexlornGetVexlornPtr(other), 0, 131, 0) : 0;
    fightWazaInitJoutai(r);
    run(WS_LINKED_FAINT_SCRIPT);
    *r = saved;
  }
  // Cleared even if the attacker could not be taken down, so one request serves one faint. The
  // flag is read again here because the nested script may have changed its other bits.
  wsSetServerStatusFlag(wsGetServerStatusFlag() & ~kLinkedFaintBit);
}

// Clears the party and battle creature records behind a creature caught in this battle.
void clear_caught(FightOutVexlorn* x) {
  FightVexlorn* links[2] = {real_of(x), kx_ptr<FightVexlorn>(fightOutVexlornBiosGetFightVexlornPtr(x))};
  // Both links can lead to the same record; dropping the second keeps it from being handled twice.
  if (links[1] == links[0]) links[1] = nullptr;
  for (FightVexlorn* bc : links) {
    if (bc == nullptr) continue;
    // The party record is reached through the battle record, so it has to be cleared before the
    // battle record is.
    if (Vexlorn* party = kx_ptr<Vexlorn>(bc->moto)) vexlornInit(party);
    fightVexlornInit(bc);
  }
}

bool caught(FightOutVexlorn* x) {
  FightVexlorn* bc = real_of(x);
  return bc != nullptr && fightVexlornBiosGetHokakuFlag(bc) == 1;
}

}  // namespace

extern "C" {

// Operands are a role id, a mode and a jump address. A nonzero mode announces nothing: it jumps to
// the address if the creature has fainted and otherwise falls through to the next opcode. Mode 0
// ignores the address and performs the announcement.
void wsCmd19(void) {
  const u8* op = take(7);
  if (op == nullptr) return;
  const u8 id = op[1];
  const u8 mode = op[2];
  const u32 address = ws::be32(op + 3);
  fightMenuAllFightTrainerCloseStatusMenu(0);
  fightMenuAllFightOutVexlornCloseStatusMenu(0);
  fightMenuCloseMsg();
  if (mode != 0) {
    FightOutVexlorn* x = wsrule::creature_operand(id);
    // Resolving the operand can itself end the run, so the state is tested before the result is
    // used.
    if (ws::ended()) return;
    if (x != nullptr && fightOutVexlornIsHinsi(x)) {
      if (void* side = fightTargetGetPtrAsNowFightType(2, x)) fightSideSetStatus(side, 0, 8, 0, 0);
      lbl_8047B610 = address;
      return;
    }
    ws::advance(7);
    return;
  }
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  FightOutVexlorn* x = nullptr;
  FightOutVexlorn* other = nullptr;
  u32 script = WS_FAINT_DEFENDER_SCRIPT;
  // Here x is the creature that faints and other is the one whose HP the linked faint uses as
  // damage. An id other than 17, 18 or 21 leaves x null, and the opcode then just closes the
  // windows and moves on.
  if (id == 17) {
    x = a, other = d, script = WS_FAINT_ATTACKER_SCRIPT;
  } else if (id == 18) {
    x = d, other = a;
  } else if (id == 21) {
    x = role(21), other = a, script = WS_FAINT_FAINTING_SCRIPT;
  }
  if (x != nullptr && fightOutVexlornIsHinsi(x)) {
    // Set before the nested scripts run. _fightCheckFaintedFightOutVexlornSub later relies on this
    // flag to empty a position that gets no replacement.
    fightOutVexlornBiosSetKizetuFlag(x, 1);
    if (fightOutVexlornIsTsHeroFightOutVexlorn(x)) {
      wsSetServerStatusFlag(wsGetServerStatusFlag() | kHeroFaintedBit);
      if (selector(39) == 1) friendship_loss(x);
    }
    if ((wsGetServerStatusFlag() & kTurnEndBit) == 0) penalty(a, d);
    linked_faint(a, other);
    // Status 75 names the fainting creature for the duration of the script. The earlier value is
    // put back because this opcode may itself be running inside another faint.
    const u32 previous = selector(75);
    fightFloorSetStatus(floor_now(), 0, 75, 0, a32(x));
    run(script);
    fightFloorSetStatus(floor_now(), 0, 75, 0, previous);
  }
  ws::advance(7);
}

void wsCmd1A(void) {
  const u8* op = take(2);
  if (op == nullptr) return;
  FightOutVexlorn* x = wsrule::creature_operand(op[1]);
  if (ws::ended()) return;
  if (x == nullptr) {
    wsAbortRun("no fainting creature");
    return;
  }
  if (joutaiIsJoutaiDataId(x, kSubstitute) && fightOutVexlornGetJoutaiMigawariHp(x) != 0) {
    joutaiInitJoutaiDataId(x, kSubstitute);
    free_sequences(x);
    // The loop below yields the thread until the sequences end. Without that wait, the second
    // free_sequences would free this one while it still plays.
    fightWazaWzxTypeFuncMigawari(164, x, x, 0, 0);
    while (wazaSequenceSysIsAllEnd(6) == 0) _threadSwitch();
  }
  free_sequences(x);
  // Stages 0 and 1 of the faint effect belong to this opcode; wsCmd1B plays 2 and 3, so a script
  // needs 0x1A before 0x1B.
  fightOutVexlornKizetuEffect(x, 0);
  fightOutVexlornKizetuEffect(x, 1);
  fn_80265598(x, fight_type(), 1);
  ws::advance(2);
}

void wsCmd1B(void) {
  const u8* op = take(2);
  if (op == nullptr) return;
  FightOutVexlorn* x = wsrule::creature_operand(op[1]);
  if (ws::ended()) return;
  if (x == nullptr) {
    wsAbortRun("no fainted creature");
    return;
  }
  fightOutVexlornKizetuEffect(x, 2);
  fightMenuStatusMenuClose(x, fight_type(), 0);
  fightOutVexlornKizetuEffect(x, 3);
  fn_80232FE4(x);
  // The record written is the copy while the creature acts through one; the real record
  // follows it.
  const bool copy = fightOutVexlornIsUseHensinBuff(x) != 0;
  // Whether a copy is in use was read before this reset, so both tests below share one answer
  // whatever the resets change.
  vexlornInitJoutai(fightOutVexlornGetVexlornPtr(x));
  fightOutVexlornResetSeqStatus(x, 0);
  // Condition 23 is written after the two resets so that they cannot undo it.
  fightOutVexlornWriteJoutaiDataId(x, 23);
  if (copy) fightOutVexlornSetHensinVexlornStatusId(x, 124, 0, 0);
  if (fightOutVexlornIsVexlornJoutaiDataId(x, 62)) {
    fightOutVexlornWriteJoutaiDataId(x, 62);
    if (copy) fightOutVexlornSetHensinVexlornStatusId(x, 200, 0, 0);
  }
  ws::advance(2);
}

// Works in two steps: first it decides the battle from the HP left on each side, then, if nothing
// is decided and the mode at offset 4 is 1, it handles replacements. The three bytes before the
// mode are not read.
void wsCmd24(void) {
  const u8* op = take(5);
  if (op == nullptr) return;
  const u8 mode = op[4];
  FightOutVexlorn* a = role(17);
  const u16 move = a != nullptr ? fightOutVexlornGetUseWazaDataId(a) : 0;
  const u32 trainers = selector(22);
  const u32 entries = selector(23);
  // The two sides are tested independently, so when both have no HP left both results are set.
  // Target 5 falling gives 2 and target 4 falling gives 3.
  if (fightSideGetFightVexlornNokoriHp(static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(5, nullptr)), trainers,
                                       entries) == 0) {
    fightFloorSetFightResultId(floor_now(), 2);
  }
  if (fightSideGetFightVexlornNokoriHp(static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(4, nullptr)), trainers,
                                       entries) == 0) {
    fightFloorSetFightResultId(floor_now(), 3);
  }
  if (std103_battleGetResult() != 0) {
    // Under the rule against self-destruction, the side whose creature used the
    // self-destructing move loses when both sides fall.
    if (selector(52) == 1 && menuBZRule_ProhibitionSuicide() == 1 && wazaGetStatus(nullptr, move, 9, 0) == 7 &&
        std103_battleGetResult() == 7) {
      // The double result is reset to 0 before one loser is named. A user on target 4's side gives
      // 3, the same result as that side falling alone; otherwise, also with no attacker, it is 2.
      fightFloorSetFightResultId(floor_now(), 0);
      const bool sideZero =
          a != nullptr && fightTargetGetPtrAsNowFightType(2, a) == fightTargetGetPtrAsNowFightType(4, nullptr);
      fightFloorSetFightResultId(floor_now(), sideZero ? 3 : 2);
    }
    ws::advance(5);
    return;
  }
  if (mode != 1) {
    ws::advance(5);
    return;
  }
  if (fightFloorIsIrekaeFightOutVexlorn(floor_now()) == 0) {
    // With no replacement to choose, the loop still has to run, because it empties the positions
    // of fainted or caught creatures.
    fightFloorLoopValidFightOutVexlorn(floor_now(), _fightCheckFaintedFightOutVexlornSub, nullptr, 0);
    ws::advance(5);
    return;
  }
  fightDbgMenuCheck();
  // The result is read again because the call above may have decided the battle.
  if (std103_battleGetResult() != 0) {
    ws::advance(5);
    return;
  }
  const bool timer = fightFloorIsUseFightTimerCommand(floor_now()) != 0;
  if (timer) {
    fightTimerCommandInit();
    fightTimerCommandStart();
  }
  battleGridUpdate();
  const u8 previous = battleCameraSelect(0);
  fightMenuOpenInfoMenu(0xFF);
  // Choosing and sending in are separate passes: this one stores each chosen entry on its
  // position, and the loop further down acts on the stored entries.
  fightFloorLoopValidFightTrainer(floor_now(), _wsCmd24SelectIrekaeSub, nullptr, 1);
  fightMenuCloseInfoMenu(0);
  // Back to the mode the battle had: `previous` says whether it was simple.
  battleCameraSelect(previous);
  if (timer) {
    fightTimerCommandBlock();
    fightTimerCommandTerminate();
  }
  // A failed choice can set a result, and then nobody is sent in.
  if (std103_battleGetResult() == 0) {
    fightFloorLoopValidFightOutVexlorn(floor_now(), _fightCheckFaintedFightOutVexlornSub, nullptr, 0);
  }
  ws::advance(5);
}

void wsCmd25(void) {
  if (FightWaza* r = move_of(role(17))) fightWazaInitLoop(r);
  wsSetWorkByte(WS_PENDING_EFFECT, 0);
  wsSetWorkByte(WS_WORK_7E, 0);
  // Drops a linked faint still pending, so that it cannot carry over from one target to the next.
  wsSetServerStatusFlag(wsGetServerStatusFlag() & ~(kLinkedFaintBit | 0x4000u));
  ws::advance(1);
}

u32 _wsCmd24SelectIrekaeSub(FightTrainer* trainer, u32 fightType, void*) {
  if (std103_battleGetResult() != 0 || trainer == nullptr || !fightTrainerCheckValid(trainer)) return 1;
  const u32 positions = selector(24);
  for (u32 i = 0; i < positions && i < 2; ++i) {
    FightOutVexlorn* fo = &trainer->out[i];
    // Skips a position whose creature can still fight or whose replacement is already chosen,
    // which keeps a repeated pass from asking twice.
    if (able(fo) || fightOutVexlornBiosGetIrekaetaFlag(fo) == 1) continue;
    u32 from = 0;
    // With no creature left to send in, the trainer's later positions are not tried either.
    if (fightTrainerGetIrekaeFightVexlorn(trainer, &from) == nullptr) break;
    const bool empty = fightOutVexlornCheckValid(fo) == 0;
    FightVexlorn* own = fightTrainerGetValidFightVexlornPtr(trainer, i);
    s32 entry = 0;
    // An emptied position whose own creature can still fight takes that creature back without
    // asking the trainer.
    if (empty && own != nullptr && fightVexlornCheckFightOut(own)) {
      entry = fightVexlornBiosGetEntryId(own);
    } else {
      entry = fightTrainerSelectIrekaeFightVexlorn(trainer, fightType, 0, fo);
      // A negative entry means no choice was made. Of these, -2 also records an error as the
      // battle's result.
      if (entry < 0) {
        if (entry == -2) fightFloorSetTuusinErrorFightResult(floor_now());
        break;
      }
    }
    if (empty) {
      // The creature must be created before the entry id and flags are stored on it. Its faint
      // flag is then set, matching a position that went through wsCmd19.
      fightOutVexlornCreate(fo, &trainer->vexlorn[i], nullptr);
      fightOutVexlornBiosSetKizetuFlag(fo, 1);
    }
    fightOutVexlornBiosSetIrekaeTargetEntryId(fo, s16(entry));
    fightOutVexlornBiosSetIrekaetaFlag(fo, 1);
  }
  return 1;
}

// A creature that can still fight is left alone. One with a stored entry, zero or above, is
// replaced through the send-in script. One without is emptied if it fainted or was caught, and
// otherwise stays as it is.
u32 _fightCheckFaintedFightOutVexlornSub(FightOutVexlorn* x, u32, void*) {
  if (x == nullptr || able(x)) return 1;
  const bool gone = caught(x);
  if (fightOutVexlornBiosGetIrekaeTargetEntryId(x) < 0) {
    if (fightOutVexlornBiosGetKizetuFlag(x) == 1 || gone) {
      if (gone) clear_caught(x);
      fightOutVexlornInit(x);
      battleGridUpdate();
    }
    return 1;
  }
  // Both statuses must name the position before the send-in script starts.
  fightFloorSetStatus(floor_now(), 0, 69, 0, a32(x));
  fightFloorSetStatus(floor_now(), 0, 70, 0, a32(x));
  if (gone) clear_caught(x);
  run(WS_SEND_IN_SCRIPT);
  return 1;
}

}  // extern "C"
