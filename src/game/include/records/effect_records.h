// Count and effect records: a random count between a record's minimum and maximum, and
// one arithmetic change of one field of any record reached through the status routers,
// with up to eight linked effects. The battle engine draws condition lengths and applies
// effects through them. The arithmetic is the console's 32-bit arithmetic (overflow wraps,
// INT_MIN / -1 gives INT_MIN); what traps on a PC (a divisor of 0, a maximum below the
// minimum) gives 0 and the minimum instead.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data: console addresses of the 8-byte count records and the 10-byte effect
// records and 16-byte link rows (host order), with their plain counts.
// The count, effect and link records as the game data fills them, in host order: room
// for the most records a disc may hold (the effects and links also for the index one past
// their count, which their readers accept and find empty).
enum {
  KAISUU_DATA_SIZE = 8,
  KAISUU_DATA_ROOM = 256,
  KOUKA_DATA_SIZE = 10,
  KOUKA_DATA_ROOM = 1024,
  KOUKA_LINK_DATA_SIZE = 16,
  KOUKA_LINK_DATA_ROOM = 256,
};
extern u8 kx_gamedata_kaisuu[KAISUU_DATA_ROOM * KAISUU_DATA_SIZE];
extern u8 kx_gamedata_kouka[(KOUKA_DATA_ROOM + 1) * KOUKA_DATA_SIZE];
extern u8 kx_gamedata_kouka_link[(KOUKA_LINK_DATA_ROOM + 1) * KOUKA_LINK_DATA_SIZE];
extern u32 kaisuu_data;
extern u32 kaisuu_data_number;
extern u32 kouka_data;
extern u32 kouka_data_number;
extern u32 kouka_link_data;
extern u32 kouka_link_data_number;

s32 kaisuuBiosGetMin(u32 index);
s32 kaisuuBiosGetMax(u32 index);
s32 kaisuuGetKaisuu(u32 index);
u8 koukaDataBiosGetStatusKind(u32 index);
u8 koukaDataBiosGetVar(u32 index);
u16 koukaDataBiosGetStatus(u32 index);
u16 koukaDataBiosGetLink(u32 index);
s16 koukaDataBiosGetValue(u32 index, u32 sub);
u16 koukaLinkDataBiosGetKouka(u32 row, u32 position);
u32 _koukaOneExec(u32 index, void* target, void* battleTarget, s32* result);
void koukaExec(u32 index, void* target, void* battleTarget, s32* results);

#ifdef __cplusplus
}  // extern "C"
#endif
