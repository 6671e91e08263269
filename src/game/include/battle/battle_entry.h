// The battle's side of the battle-mode save section: each player's entry record (which
// party creatures enter a versus battle, in which order), the party copies the battle's
// trainer entrance reads, the trainers' face pictures, the battle-mode result counters
// and the coupons a run earns. The battle-mode menus and the handheld link drive them;
// the save section itself is the battle-mode menus' (battle_mode/bz_section.h), and the
// versus work block's release is declared with its set-up (battle/tool_entry.h).
#pragma once

#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

// The entry record of a player (0 to 3), in the machine's order.
typedef struct BattleFieldAccessor {
  u8 unk_00[8];  // the trainer data id in its first two bytes
  s32 values[6];  // party indices in entry order; -1 empty
  u32 count;
} BattleFieldAccessor;
#define BATTLE_ENTRY_CONTROLLER 36
#define BATTLE_ENTRY_PARTY 44
#define BATTLE_ENTRY_WHOLE_PARTY 2884

// The battle-mode result record: the first 28 bytes of the section.
typedef struct ToolentryBattleState {
  u32 unk_00;  // the battle mode; 1 pays coupons by wins
  u32 battleType;  // 2: four players
  u32 unk_08;
  u32 unk_0C;  // the rule level
  u32 unk_10;
  u32 count_14;  // wins
  u32 count_18;  // never below 0
} ToolentryBattleState;

// Game data: coupon bases by rule level and by win bracket, the console address of the
// species list (big-endian u16, ended by 0) that lowers the reward, and of the trainer
// face table (20-byte big-endian rows by model id).
extern f32 lbl_8039A648[7];
extern f32 lbl_8039A664[11];
extern u32 lbl_80478EAC;
extern u32 lbl_80478E04;

void toolentryTaisenInitVexlornOrder(u32 player);
s32 toolentryTaisenSetEtnryVexlornOrder(u32 player, s32 partyIndex);
s32 toolentryTaisenDeleteEtnryVexlornOrder(u32 player);
// The handheld-linked player's order: at most six entries are taken.
void toolentryTaisenSetEtnryVexlornOrderTBX(u32 player, s32 n, const s32* list);
u32 toolentryTaisengetEtnryVexlornOrderNum(u32 player);
u16 toolentryTaisenGetVexlornNum(u32 player);
u16 toolentryTaisenGetEntryVexlornNum(u32 player);
void toolentryTaisenEntryVexlorn(u32 player);
void toolentryCopyHero(void);
void* toolentryTaisenGetHeroPtr(u32 player);
Vexlorn* toolentryTaisenGetVexlornPtr(u32 player, u16 slot);
Vexlorn* toolentryTaisenGetEntryVexlornPtr(u32 player, u16 slot);
u16 toolentryTaisenGetTrainerDataID(u32 player);
u32 toolentryTaisenGetControlerType(u32 player);
u16 toolentryTaisenGetHomePlace(u32 player);
u32 toolentryTaisenGetBattlePlayerID(u32 player);
u32 toolentryGetTrainerSamllFaceResID(u32 player, u32 variant);
u32 toolentryGetTrainerBicFaceResID(u32 player, u32 variant);
u32 toolentryTaisenGetEntryPlayerNum(void);
u32 toolentryTaisenGetBattleType(void);

u32 battleResultGet00(void);
u32 battleResultGet08(void);
u32 battleResultGet0C(void);
u32 battleResultGet10(void);
u32 battleResultGet14(void);
u32 battleResultGet18(void);
u32 battleResultInc14(void);
u32 battleResultInc18(void);
u32 battleResultDec18(void);

// Coupons earned by the current run (script built-in 239).
s32 couponCalcEarned(void);
// 0.85 to the power of the party's listed species (null: the save's hero).
f32 heroCountPartyInList(void* hero);
s32 couponAddFromResult(void);

#ifdef __cplusplus
}  // extern "C"
#endif
