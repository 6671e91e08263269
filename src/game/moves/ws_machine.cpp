// The move-script machine: the run loop with its trace and its guards, the end opcodes,
// the end-of-action processing and the common end of a top-level run, and the entries that
// run a move's and a switch's script.
#include "moves/ws_machine.h"
#include "ws_rules_internal.h"
#include "kx/data_decl.h"

#include <stdlib.h>

#include "battle/fight_action.h"
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/joutai.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "moves/fight_held_items.h"
#include "moves/fight_rules.h"
#include "moves/move_scripts.h"
#include "pelorin/ar.h"
#include "pelorin/os_stubs.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"

extern "C" {

u32 lbl_8047B610 = 0;
u8 lbl_8047B614 = 0;
u32 lbl_8047B62C = 0;
u32 lbl_8047B644 = 0;

}  // extern "C"

namespace {

// -1 until the first dispatch reads the environment.
int wsTrace = -1;
u8 wsLastOp = 0;
u32 wsLastPc = 0;

// A handler that neither moves the position nor ends the run would run for ever; opcodes
// that announce several steps at one position (0x0F, 0x49) take far fewer dispatches.
constexpr u32 kSamePositionLimit = 256;
// A damaged script can also loop between positions, or call itself through 0x41: a run
// and the runs nested in it dispatch this many opcodes between them, and runs nest at
// most this deep. Counted per run, a script that calls itself twice would double its
// work at every level. The game's scripts stay far below both (a move's run dispatches
// tens to a few hundred opcodes); the limit also bounds how long a damaged script of the
// costliest opcodes (the random call weighs 354 moves) holds the battle: a few frames.
constexpr u32 kRunDispatchLimit = 1u << 16;
constexpr u32 kNestingLimit = 64;
constexpr u32 kConsoleBase = 0x80000000u;
u32 sDepth = 0;
u32 sDispatched = 0;  // by the outermost run and the runs nested in it
// Whether this outermost run has logged a nesting it refused: a script that calls itself
// at every level asks again on every dispatch, and one line says it.
bool sNestLogged = false;

// The last 4 KiB page found readable and the last found writable: scripts and their
// variables sit in a few pages, so the mapping is asked once per page change.
u32 sReadPage = 0xFFFFFFFFu;
u32 sWritePage = 0xFFFFFFFFu;
// And, within one outermost run, the last page found not readable and not writable: a
// damaged script that keeps naming an address outside memory (a run that calls another
// until the dispatch limit) would otherwise ask the mapping each time. Runs leave the
// mapping as it is; between runs these are forgotten.
u32 sReadMiss = 0xFFFFFFFFu;
u32 sWriteMiss = 0xFFFFFFFFu;
void forget_misses() { sReadMiss = sWriteMiss = 0xFFFFFFFFu; }

// A damaged script that calls another again and again ends up to millions of nested runs
// within one outermost run: the lines of at most this many of them are logged, then one
// line says the rest are left out. The outermost run's own lines are always logged.
constexpr u32 kNestedLinesPerRun = 16;
u32 sNestedLines = 0;
bool may_log() {
  if (sDepth <= 1) return true;
  if (sNestedLines < kNestedLinesPerRun) {
    ++sNestedLines;
    return true;
  }
  if (sNestedLines == kNestedLinesPerRun) {
    ++sNestedLines;
    OSReport("[ws] more nested runs end in this run; their lines are left out\n");
  }
  return false;
}

template <typename T>
T* at(u32 address) {
  return kx_ptr<T>(address);
}

u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }

FightOutVexlorn* target(u32 id, const void* given) {
  return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, given));
}

void frame_save(u32 (&saved)[3]) {
  saved[0] = lbl_8047B610;
  saved[1] = lbl_8047B614;
  saved[2] = lbl_8047B62C;
}

void frame_restore(const u32 (&saved)[3]) {
  lbl_8047B610 = saved[0];
  lbl_8047B614 = u8(saved[1]);
  lbl_8047B62C = saved[2];
}

// Calls handlers from the position until the state byte is 1 or 2; a position that
// leaves console memory, or one dispatched too often, ends the run.
void dispatch_until_end(u32 script, bool traced) {
  u32 samePc = 0;
  u32 sameCount = 0;
  while (lbl_8047B614 != 1 && lbl_8047B614 != 2) {
    const u32 pc = lbl_8047B610;
    if (++sDispatched > kRunDispatchLimit) {
      if (may_log())
        OSReport("[ws] script 0x%08X dispatched %u opcodes without ending; run ended\n", script, kRunDispatchLimit);
      lbl_8047B614 = 2;
      break;
    }
    if (traced) {
      if (wsTrace < 0) wsTrace = getenv("VASK_WS_TRACE") != nullptr ? 1 : 0;
      if (pc == 0) {
        if (may_log())
          OSReport("[ws] script position NULL after op 0x%02X at %p (script %p)\n", wsLastOp,
                   reinterpret_cast<void*>(uintptr_t(wsLastPc)), reinterpret_cast<void*>(uintptr_t(script)));
        lbl_8047B614 = 2;
        break;
      }
    } else if (pc == 0) {
      lbl_8047B614 = 2;
      break;
    }
    if (!wsConsoleRangeOk(pc, 1, 0)) {
      if (may_log())
        OSReport("[ws] script position 0x%08X outside console memory after op 0x%02X at 0x%08X; run ended\n", pc,
                 wsLastOp, wsLastPc);
      lbl_8047B614 = 2;
      break;
    }
    const u8 op = *at<u8>(pc);
    if (pc == samePc) {
      if (++sameCount >= kSamePositionLimit) {
        if (may_log())
          OSReport("[ws] op 0x%02X at 0x%08X ran %u times without moving; run ended\n", op, pc, kSamePositionLimit);
        lbl_8047B614 = 2;
        break;
      }
    } else {
      samePc = pc;
      sameCount = 1;
    }
    if (traced) {
      wsLastPc = pc;
      wsLastOp = op;
      if (wsTrace == 1) OSReport("[ws] op 0x%02X at %p\n", op, reinterpret_cast<void*>(uintptr_t(pc)));
    }
    // 0xFE and 0xFF have no handler: the game data never uses them.
    if (WsCommand command = lbl_8027A00C[op]) {
      command();
    } else {
      wsAbortRun("no handler");
    }
  }
}

u32 faint_one(FightOutVexlorn* fo, u32, void*) {
  if (vexlornGetStatus(fo, 0, 288, 0) == 1) _fightDoKizetuScriptSub(fo);
  return 1;
}

// The fixed end-of-action script runs in place: no trace, no null report.
void run_in_place(u32 script) {
  const bool outermost = sDepth == 0;
  if (outermost) {
    sDispatched = 0;
    sNestedLines = 0;
    forget_misses();
  }
  u32 saved[3];
  frame_save(saved);
  lbl_8047B610 = script;
  lbl_8047B614 = 0;
  dispatch_until_end(script, false);
  frame_restore(saved);
  if (outermost) forget_misses();
}

u32 entry_checks(FightOutVexlorn* fo, u32, void*) {
  _fightDoIkakuSub(fo, 1);
  return 1;
}
u32 trace_checks(FightOutVexlorn* fo, u32, void*) {
  _fightDoTraceSub(fo);
  return 1;
}
u32 item_checks(FightOutVexlorn* fo, u32, void*) { return fn_80230088(fo); }
u32 forecast_checks(FightOutVexlorn* fo, u32, void*) {
  _fightCheckForecastSub(fo, 0);
  return 1;
}

u32 clear_one_self_turn(FightOutVexlorn* fo, u32, void*) {
  fightOutVexlornInitOneSelfTurn(fo);
  return 1;
}

void common_end() {
  FightOutVexlorn* attacker = target(17, nullptr);
  FightWaza* move = attacker != nullptr ? at<FightWaza>(vexlornGetStatus(attacker, 0, 217, 0)) : nullptr;
  fightFloorLoopValidFightOutVexlorn(nullptr, clear_one_self_turn, nullptr, 0);
  wsSetServerStatusFlag(wsGetServerStatusFlag() & 0xF1E892AFu);
  wsSetWorkByte(WS_PENDING_EFFECT, 0);
  wsSetWorkByte(WS_PENDING_FLAGS, 0);
  wsSetWorkByte(WS_WORK_7C, 0);
  wsSetWorkByte(WS_ANIM_COUNT_A, 0);
  wsSetWorkByte(WS_ANIM_COUNT_B, 0);
  if (attacker != nullptr) {
    vexlornSetStatus(attacker, 0, 243, 0, 0);
    vexlornSetStatus(attacker, 0, 244, 0, 9);
  }
  if (move != nullptr) fightWazaBiosSetDamage(move, 0);
  wsSetServerStatusFlag(wsGetServerStatusFlag() & ~0x80200u);
}

void end_state(u8 state) { lbl_8047B614 = state; }

// Frees the move's sequences and closes the battle windows after a move or a switch.
void after_action() {
  wazaSequenceSysFreeAll();
  fightMenuAllFightTrainerCloseStatusMenu(0);
  fightMenuAllFightOutVexlornCloseStatusMenu(0);
  fightMenuCloseMsg();
}

bool able(const FightOutVexlorn* fo) { return fo != nullptr && fightOutVexlornCheckFightOut(fo) != 0; }

bool charging_sequence(u32 seq) {
  return seq == 26 || seq == 39 || seq == 75 || seq == 145 || seq == 151 || seq == 155;
}

}  // namespace

namespace ws {

const u8* operands(u32 length) {
  const u32 pc = lbl_8047B610;
  if (!wsConsoleRangeOk(pc, length, 0)) {
    wsAbortRun("operands outside console memory");
    return nullptr;
  }
  return at<u8>(pc);
}

u32 move_script(u16 move) {
  const u32 seq = wazaGetStatus(nullptr, move, 9, 0);
  if (seq >= WS_SCRIPT_TABLE_COUNT) {
    OSReport("[ws] move %u: sequence id %u is past the script table's %u entries; nothing run\n", move, seq,
             unsigned(WS_SCRIPT_TABLE_COUNT));
    return 0;
  }
  const u8* entry = ws::variable(WS_SCRIPT_TABLE + seq * 4, 4, false);
  return entry != nullptr ? ws::be32(entry) : 0;
}

u8* variable(u32 address, u32 length, bool write) {
  if (!wsConsoleRangeOk(address, length, write ? 1 : 0)) {
    if (may_log())
      OSReport("[ws] op 0x%02X at 0x%08X: address 0x%08X outside console memory; run ended\n",
               lbl_8047B610 != 0 && wsConsoleRangeOk(lbl_8047B610, 1, 0) ? *at<u8>(lbl_8047B610) : 0, lbl_8047B610,
               address);
    lbl_8047B614 = 2;
    return nullptr;
  }
  return at<u8>(address);
}

}  // namespace ws

extern "C" {

u8 wsConsoleRangeOk(u32 address, u32 length, u8 write) {
  // Positions and address operands are console addresses: the program's own memory below
  // the console's, mapped as it may be, is never theirs.
  if (address < kConsoleBase) return 0;
  return wsGameRangeOk(address, length, write);
}

u8 wsGameRangeOk(u32 address, u32 length, u8 write) {
  if (address == 0) return 0;
  const u64 end = u64(address) + (length != 0 ? length : 1);
  if (end > 0x100000000ull) return 0;
  const u32 first = address >> 12;
  const u32 last = u32((end - 1) >> 12);
  u32& cached = write ? sWritePage : sReadPage;
  if (first == last && first == cached) return 1;
  u32& missed = write ? sWriteMiss : sReadMiss;
  if (first == last && first == missed) return 0;
  if (!pc_ar_main_range_ok(address, length != 0 ? length : 1, write ? TRUE : FALSE)) {
    if (first == last) missed = first;
    return 0;
  }
  if (first == last) cached = first;
  return 1;
}

void wsAbortRun(const char* why) {
  const u32 pc = lbl_8047B610;
  const u8 op = pc != 0 && wsConsoleRangeOk(pc, 1, 0) ? *at<u8>(pc) : 0;
  if (may_log()) OSReport("[ws] op 0x%02X at 0x%08X: %s; run ended\n", op, pc, why);
  lbl_8047B614 = 2;
}

u32 wsGetServerStatusFlag(void) { return ws::load<u32>(at<u8>(WS_SERVER_STATUS_FLAG)); }
void wsSetServerStatusFlag(u32 value) { ws::store<u32>(at<u8>(WS_SERVER_STATUS_FLAG), value); }
u8 wsGetWorkByte(u32 address) { return *at<u8>(address); }
void wsSetWorkByte(u32 address, u8 value) { *at<u8>(address) = value; }

void WS_SEQRET(void) { end_state(2); }
void WS_WAZAEND(void) { end_state(1); }
void WS_SEQEND(void) { end_state(1); }
void WS_SPEABIEND(void) { end_state(2); }
void WS_ALERTEND(void) { end_state(2); }
void WS_ITEMEND(void) { end_state(1); }
void WS_GETEND(void) { end_state(1); }

void _fightDoKizetuScriptSub(FightOutVexlorn* creature) {
  FightFloor* f = fightFloorGetNowPtr();
  fightFloorSetStatus(f, 0, 70, 0, a32(creature));
  fightFloorSetStatus(f, 0, 66, 0, a32(creature));
  wsRunScript(at<FightAction>(lbl_8047B62C), WS_FAINT_SCRIPT, 0);
}

void wsRunEndOfTurnScript(void) {
  fightFloorLoopValidFightOutVexlorn(nullptr, faint_one, nullptr, 0);
  wsRunEndOfTurnScript2();
}

void wsRunEndOfTurnScript2(void) {
  run_in_place(WS_END_OF_ACTION_SCRIPT);
  fightFloorLoopValidFightOutVexlorn(nullptr, entry_checks, nullptr, 0);
  fightFloorLoopValidFightOutVexlorn(nullptr, trace_checks, nullptr, 0);
  fightFloorLoopValidFightOutVexlorn(nullptr, item_checks, nullptr, 0);
  fightFloorLoopValidFightOutVexlorn(nullptr, forecast_checks, nullptr, 0);
}

void wsRunScript(FightAction* action, u32 script, u32 preserveState) {
  if (sDepth >= kNestingLimit) {
    if (!sNestLogged) OSReport("[ws] script 0x%08X would nest %u runs deep; not run\n", script, sDepth + 1);
    sNestLogged = true;
    return;
  }
  if (sDepth == 0) {
    sDispatched = 0;
    sNestLogged = false;
    sNestedLines = 0;
    forget_misses();
  }
  ++sDepth;
  u32 saved[3];
  frame_save(saved);
  lbl_8047B610 = script;
  if (preserveState == 0) lbl_8047B614 = 0;
  lbl_8047B62C = action != nullptr ? a32(action) : 0;
  dispatch_until_end(script, true);
  if (preserveState != 0) {
    if (lbl_8047B614 == 1) {
      wsRunEndOfTurnScript();
      lbl_8047B614 = 2;
    }
    common_end();
  }
  frame_restore(saved);
  --sDepth;
  if (sDepth == 0) forget_misses();
}

void fightSeqRunWaza(FightAction* action, u16 moveId) {
  FightFloor* f = fightFloorGetNowPtr();
  const u32 fightType = fightFloorGetStatus(f, 0, 20, 0);
  FightOutVexlorn* attacker = target(17, nullptr);
  FightOutVexlorn* defender = target(18, nullptr);
  if (!able(attacker)) return;
  if (!fightActionCheckValid(at<FightAction>(vexlornGetStatus(attacker, 0, 254, 0)))) return;
  fightFloorSetStatus(f, 0, 81, 0, 0);
  fightFloorSetStatus(f, 0, 82, 0, 0);
  fightFloorSetStatus(f, 0, 83, 0, 0);
  wsSetWorkByte(WS_WORK_7E, 0);
  lbl_8047B644 = 0;

  u16 move = moveId;
  if (moveId != 165 && joutaiIsJoutaiDataId(attacker, 42)) {
    const u32 slot = joutaiGetBuff(attacker, 42);
    move = u16(vexlornGetStatus(fightOutVexlornGetVexlornPtr(attacker), 0, 127, slot));
    if (move != joutaiGetIdBuff(attacker, 42)) joutaiInitJoutaiDataId(attacker, 42);
    const u32 chosen = fightSeqSelectTarget(attacker, move, fightType, nullptr, 1, 1, -1);
    fightOutVexlornCreateFightActionAttackWaza(
        attacker, nullptr, 19, 0, lbl_80375CA8, move,
        u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(at<void>(chosen), fightType)), u8(slot), 1);
    fightFloorSetStatus(f, 0, 66, 0, chosen);
    defender = target(18, nullptr);
  }
  if (move == 165 || move == 356) wsSetServerStatusFlag(wsGetServerStatusFlag() | 0x800u);

  const u32 seq = wazaGetStatus(nullptr, move, 9, 0);
  bool choose = true;
  if (charging_sequence(seq) && !joutaiIsJoutaiDataId(attacker, 34)) {
    choose = wazaGetStatus(nullptr, moveId, 9, 0) == 151 && fightFloorGetNowTenkouDataId(f, 1) == 1;
  }
  if (choose) {
    const u32 chosen = fightSeqSelectTarget(attacker, move, fightType, nullptr, 0, 1, -1);
    if (chosen != 0) {
      fightFloorSetStatus(f, 0, 67, 0, chosen);
      defender = at<FightOutVexlorn>(chosen);
    }
  }
  if (!able(defender)) {
    FightOutVexlorn* candidate = defender;
    FightOutVexlorn* taken = nullptr;
    if (defender != nullptr && target(2, defender) == target(2, attacker)) {
      candidate = target(15, attacker);
      if (able(candidate)) taken = candidate;
    }
    if (taken == nullptr) {
      FightOutVexlorn* partner = candidate != nullptr ? target(14, candidate) : nullptr;
      if (!able(partner)) return;
      taken = partner;
    }
    fightFloorSetStatus(f, 0, 67, 0, a32(taken));
  }

  lbl_8047B614 = 0;
  msgctrlSetValue(40, wsrule::move_name(move));
  const u32 script = ws::move_script(move);
  if (script == 0 && seq < WS_SCRIPT_TABLE_COUNT) {
    OSReport("[waza] move %d: script index %u slot %p reads 0\n", move, seq,
             reinterpret_cast<void*>(uintptr_t(WS_SCRIPT_TABLE + seq * 4)));
  }
  lbl_8047B614 = 0;
  // An empty entry still runs: its null position is reported and the common end clears
  // the action's state. Past the table nothing runs.
  if (script != 0 || seq < WS_SCRIPT_TABLE_COUNT) wsRunScript(action, script, 1);
  after_action();
}

void fightActionFlowIrekaeSub(FightAction* action) {
  FightFloor* f = fightFloorGetNowPtr();
  FightOutVexlorn* switching = target(20, nullptr);
  fightFloorSetStatus(f, 0, 54, 0, switching != nullptr ? a32(switching) : 0);
  if (switching != nullptr) {
    msgctrlSetValue(13, vexlornGetStatus(fightOutVexlornGetVexlornPtr(switching), 0, 119, 0));
  }
  lbl_8047B614 = 0;
  battleCameraSelect(1);
  if (switching != nullptr) {
    joutaiInitJoutaiDataId(switching, 46);
    joutaiInitJoutaiDataId(switching, 21);
    joutaiInitJoutaiDataId(switching, 40);
  }
  wsRunScript(action, WS_SWITCH_SCRIPT, 1);
  after_action();
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047B610, 0x8047B610);
VASK_DATA_ZERO(lbl_8047B614, 0x8047B614);
VASK_DATA_ZERO(lbl_8047B62C, 0x8047B62C);
VASK_DATA_ZERO(lbl_8047B644, 0x8047B644);
