// The move-script machine: the three-global frame every run saves and restores, the
// 256-slot command table its opcodes dispatch through, and the console-memory work
// variables that native rules and scripts share (the battle's flag word and the move's
// work bytes live at fixed console addresses, native order, because scripts from the disc
// name them by address). Handlers of every opcode group read their operands and reach
// their variables through the checked helpers here, so a damaged script ends its run with
// a "[ws]" line rather than touching memory the game does not own.
#pragma once

#include "battle/fight_types.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*WsCommand)(void);

// The frame: script position (console address), state byte (0 running, 1 end with the
// end-of-action processing, 2 plain end) and context (the running action, console address).
extern u32 lbl_8047B610;
extern u8 lbl_8047B614;
extern u32 lbl_8047B62C;
// The step counter of the move start checks; the move entry clears it.
extern u32 lbl_8047B644;
// The command table, indexed by the opcode byte.
extern WsCommand lbl_8027A00C[256];

// Console addresses of the shared work variables.
enum {
  WS_SERVER_STATUS_FLAG = 0x8047B618u,  // u32 battle flag word
  WS_WORK_BYTES = 0x80478D78u,  // the move's eight result bytes
  WS_PENDING_EFFECT = 0x80478D7Bu,  // pending added effect
  WS_WORK_7C = 0x80478D7Cu,
  WS_WORK_7E = 0x80478D7Eu,
  WS_PENDING_FLAGS = 0x8047B625u,  // flag byte of the pending added effect
  WS_PASS_BACK_KIND = 0x8047B628u,  // u8 the condition kind a passing-back ability returns
  WS_ANIM_COUNT_A = 0x8038FF5Au,
  WS_ANIM_COUNT_B = 0x8038FFF9u,
  WS_CALLED_MOVE = 0x8047B60Cu,  // u16 the move used in place of the chosen one
  WS_RELEASE_DAMAGE = 0x8047B620u,  // u32 a work variable: the released stored damage, doubled
  WS_TARGET_INDEX = 0x8047B648u,  // u8 the target iteration's slot index
  WS_TARGET_LIMIT = 0x8047B649u,  // u8 and its limit
  WS_SCRIPT_TABLE = 0x80379BFFu,  // 214 big-endian script addresses
  WS_SCRIPT_TABLE_COUNT = 214,
  WS_FAINT_SCRIPT = 0x80378721u,
  WS_END_OF_ACTION_SCRIPT = 0x80378798u,
  WS_SWITCH_SCRIPT = 0x8037889Du,
};

void wsRunScript(FightAction* action, u32 script, u32 preserveState);
// The end-of-action steps alone: faint scripts, the fixed end-of-action script and the
// entry checks of abilities and held items.
void wsRunEndOfTurnScript(void);
void _fightDoKizetuScriptSub(FightOutVexlorn* creature);

// Handlers of the frame's own opcodes: the end opcodes.
void WS_SEQRET(void);
void WS_WAZAEND(void);
void WS_SEQEND(void);
void WS_SPEABIEND(void);
void WS_ALERTEND(void);
void WS_ITEMEND(void);
void WS_GETEND(void);

// Ends the current run (state 2) after a "[ws]" line naming the opcode and position:
// for damaged scripts, addresses outside console memory and table ids past their tables.
void wsAbortRun(const char* why);
// Whether [address, address + length) is console memory the game may read (and write):
// what script positions and address operands must name.
u8 wsConsoleRangeOk(u32 address, u32 length, u8 write);
// The same for the records the status opcodes pass to the native accessors, which may
// also lie in the program's own memory below 4 GB.
u8 wsGameRangeOk(u32 address, u32 length, u8 write);

// The battle flag word and the work bytes at their console addresses.
u32 wsGetServerStatusFlag(void);
void wsSetServerStatusFlag(u32 value);
u8 wsGetWorkByte(u32 address);
void wsSetWorkByte(u32 address, u8 value);

#ifdef __cplusplus
}  // extern "C"

#include "doredo/byte_order.hpp"

namespace ws {

// The opcode's bytes at the position when `length` of them lie in console memory, else
// null after ending the run.
const u8* operands(u32 length);
// The variable behind an address operand, checked; null after ending the run.
u8* variable(u32 address, u32 length, bool write);
inline void advance(u32 length) { lbl_8047B610 += length; }
// The script of a move from the script table by its sequence id; 0 for an empty entry, or
// after a "[ws]" line for an id past the table or an entry outside console memory.
u32 move_script(u16 move);
inline u32 be32(const u8* p) { return doredo::load_be32(p); }
inline u16 be16(const u8* p) { return doredo::load_be16(p); }
// Native-order loads and stores at any alignment.
template <typename T>
inline T load(const u8* p) {
  T v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
template <typename T>
inline void store(u8* p, T v) {
  __builtin_memcpy(p, &v, sizeof v);
}
// Whether the run was ended by a handler's failure since the last dispatch.
inline bool ended() { return lbl_8047B614 == 1 || lbl_8047B614 == 2; }

}  // namespace ws
#endif
