// Using an item on a creature: the one routine that heals, cures, raises stages, levels,
// PP and efforts, evolves and befriends, in and out of battle, and writes what it changed
// into a log from which every caller (bag, party menu, battle, trainer AI) picks its
// message and sound; plus the message choice itself. Kept apart from the item records so
// the records stay free of battle calls.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Vexlorn Vexlorn;
typedef struct FightVexlorn FightVexlorn;

// One logged change: type (see item_use.cpp), value and extra.
typedef struct ItemUseVexlornLog {
  s32 type;
  u16 value;
  u16 extra;
} ItemUseVexlornLog;

enum { ITEM_USE_LOG_CAPACITY = 32, ITEM_USE_TEXT_UNITS = 64 };

// Applies the item to the creature (the battle creature's copy when bc is given); returns
// the number of log entries written, 0 when nothing applied. A null log is allowed.
s16 itemUse2Vexlorn(ItemUseVexlornLog* log, Vexlorn* creature, FightVexlorn* bc, u16 item, u8 moveSlot);
// The same on a copy of the battle record: the count, and the battle exactly as before.
s32 itemUse2VexlornSimulation(ItemUseVexlornLog* log, Vexlorn* creature, FightVexlorn* bc, u16 item, u8 moveSlot);
// HP recovery: recovery 254 half, 255 all, 253 the level-up gain, else that amount.
void hpRecover(ItemUseVexlornLog* log, s16* count, Vexlorn* creature, u8 recovery, u8 revive, u16 levelUpGain,
               FightVexlorn* bc);
// Changes friendship (or the dark creature's pooled friendship) inside [lower, upper);
// returns the change made.
s16 friendXUp(Vexlorn* creature, FightVexlorn* bc, s8 change, u16 lower, u16 upper);
// The message key that tells the player what a log means.
u32 itemUseMessageKey(const ItemUseVexlornLog* log, s16 count, s32* entry);
// Sets the message values for the log and copies its text into text, which holds `units`
// characters and the end mark after them (units + 1 units; a longer text is cut).
void itemUseFormatMessage(u8* text, u32 units, const ItemUseVexlornLog* log, s16 count, Vexlorn* creature);

// The packed parameter record of item 175, published at start-up.
extern u8 lbl_item175Param[8];

#ifdef __cplusplus
}  // extern "C"
#endif
