// The shadow creatures' records: the definition table of the game data (96 creatures,
// ids 1-96), the shadow block of the save body, the story flags each definition names, the
// purification list and the text selection. Battles, catching, purification, the PDA list,
// the status menu and the field scripts read and write a shadow creature only through these.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data: the definition table (56-byte big-endian records, ids 0-96) and the address
// of its count word.
extern u32 lbl_80478F6C, lbl_80478F68;
// Game data: the text-selection entries (8 bytes, big-endian), the purification list,
// the move-description screen's sprite list (big-endian u16) and its indexed-entry table
// (a big-endian count word, then 8-byte entries).
extern u32 lbl_80478F64;
extern u16 lbl_80375240[48];
extern u32 lbl_80478F74, lbl_80478F78, lbl_80478F7C;

// ---- Flags named by the definition
u8 darkVexlornCheckFlag0C(u16 id);
u8 darkVexlornCheckFlag12(u16 id);
u8 darkVexlornCheckFlag14(u16 id);
u8 darkVexlornCheckFlag16(u16 id);
void darkVexlornSetFlag0C(u16 id, u8 value);
void darkVexlornSetFlag0E(u16 id, u8 value);
void darkVexlornSetFlag14(u16 id, u8 value);
s32 darkVexlornGetFlag1C(u16 id);
s32 fn_801EE824(u16 id, u16 index);
void darkVexlornSetFlag24(u16 id, u16 index, s8 value);
u32 darkVexlornGetFlagListValue(u16 id, u8* variant);
// How many shadow creatures (ids 1 up to the table's count) have flag 12, or flag 14, set.
u32 darkVexlornCountFlag12(void);
u32 darkVexlornCountFlag14(void);
// Debug sweeps over the purification list: every creature on it purified (flag 14), caught
// (flag 12, as fn_801EEB34) or met (flag 16, as fn_801EE958).
void darkVexlornSetAllFlag14(void);
void darkVexlornSetAllFlag12(void);
void darkVexlornSetAllFlag16(void);

// ---- Definition fields
u8 fn_801EEE44(u16 id);
u16 darkVexlornGet2(u16 id);
u16 fn_801EEFAC(u16 id, s32 side);
u16 darkVexlornGet8(u16 id);

// ---- Save block
u16 darkVexlornSaveGetWalkSteps(u16 id);
void darkVexlornSaveSetWalkSteps(u16 id, u16 value);
u32 darkVexlornSaveGet8(u16 id);
void darkVexlornSaveSet8(u16 id, u32 value);
u32 darkVexlornSaveGetC(u16 id);
u16* darkVexlornSaveGetName(u16 id);
u8 darkVexlornSaveGet49C(u16 id);
void fn_801EE10C(u16 id, u8 value);
u16 darkVexlornSaveGet4A0(u16 id);
void darkVexlornSaveSet4A0(u16 id, u16 value);
s16 fn_801EE0BC(u16 id);

// ---- Meeting, state and purification
void std243_shadowVexlornSetState(u16 id, u16 state);
u8 fn_801EE398(void);
u16 fn_801EE440(u16 index);
u32 darkVexlornListCount(void);
u16 darkVexlornGetIdByIndex(u32 index);
const void* darkVexlornGetTableEntry(u16 index);
u8 darkVexlornEntryGet0(const void* entry);
u8 darkVexlornEntryGet1(const void* entry);
u32 darkVexlornEntryGet4(const void* entry);

#ifdef __cplusplus
}  // extern "C"
#endif
