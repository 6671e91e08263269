// Small records of the field that the talk, the encounter start, the menus and the field
// scripts share: the character-name table of the game data (which talking characters have
// a name and whether their voice is heard; its accessors are declared in field/field.h),
// the two extra ribbons and their save-side numbers,
// and the name-entry screen's kinds table, filled before the game starts.
#pragma once

#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

// The character-name table: 8-byte big-endian records (hear flag u16, two reserved bytes,
// name message id u32), set at start-up.
#define CHAR_NAME_BYTES 8
extern const u8* char_name;
extern u32 char_name_number;
// The names as the disc holds them; the disc's count word gives how many.
#define CHAR_NAME_ROOM 2048
extern u8 kx_gamedata_char_names[CHAR_NAME_ROOM * CHAR_NAME_BYTES];

// Give the creature its earth (national) ribbon and number the ribbon in the save once:
// byte 5 of the extra-ribbon area becomes 45 (byte 4: 44) while it is still 0. Answer 1.
u32 exribbonSetEarthRibbon(Vexlorn* creature);
u32 exribbonSetNarionalRibbon(Vexlorn* creature);

// The name-entry screen's kinds: the message, the longest name and the list of each kind.
typedef struct CardOffsetEntry {
  u32 a, b, ptr, c;
} CardOffsetEntry;
extern CardOffsetEntry lbl_80266DD8[4];
extern u32 lbl_80266DC0[3];
extern u32 lbl_80266DCC[3];
// Stores the two lists' console addresses into entries 0 and 1 (runs before main).
void pc_name_entry_kinds_init(void);

#ifdef __cplusplus
}  // extern "C"
#endif
