// The small fixed tables that battle, field and creature code read through tiny
// accessors (the three fixed sex ratios, weather, terrain, the resource table) and the
// few globals they publish (current music, which the engine's sound layer keeps, and the
// effect-update app record). The tables are
// game data filled at start-up; keeping every read behind these accessors is what bounds
// an index from the game's scripts by the rows that really exist.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data, host order: row i byte 0 is fixed sex ratio i.
extern u8 sex_data[3][8];
// Weather rows: byte 0 sunny flag, u32 at 8 the battle-start message.
extern u8 tenkou_data[5][24];
extern u32 tenkou_data_number;  // highest index the accessors accept
// Terrain rows: byte 0 type id, u16 at 2 battle effect, u16 at 4 move id.
extern u8 tikei_data[9][12];
extern u32 tikei_data_number;
// Console addresses of the resource table's u32 count and of its big-endian entries.
extern u32 lbl_80478E08;
extern u32 lbl_80478E0C;
// The format and the text of the line an out-of-range resource index logs (game data).
extern char lbl_8027A450[64];
extern char lbl_8039A690[64];
extern u32 lbl_8047ADC0;  // the effect-update app record

u8 sexGetVexlornSexRaitoKotei(u16 index);
u8 tenkouDataBiosGetSolarFlag(u16 index);
u32 tenkouDataBiosGetFightInitMsgId(u16 index);
u8 tikeiDataBiosGetZokuseiDataId(u16 index);
u16 tikeiDataBiosGetFightKoukaId(u16 index);
u16 tikeiDataBiosGetWazaId(u16 index);
void* tableResBiosGetResPtr(s32 index);
u32 soundGetCurrentSubSound(void);
u32 std228_soundGetCurrentBackgroundMusic(void);
u32 KXeffectGetUpdateGapp(void);

#ifdef __cplusplus
}  // extern "C"
#endif
