// Story flags: values of 1 to 32 bits packed into the three flag sections of the current
// save body, laid out at start-up from the game's flag definitions. Scripts and game code
// read and write them here only; every change is told to the port (VaskHook_FlagChanged),
// and a flag whose id or bits fall outside its definitions or its level's buffer is refused
// rather than allowed to reach the save sections that follow.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { FLAG_ID_MAX = 3592, FLAG_DEFINITION_SIZE = 8, FLAG_CONFIG_SIZE = 8 };

// One level's buffer: its word count and the console address of its words.
typedef struct FlagStateEntry {
  u32 wordCount;
  u32 buffer;
} FlagStateEntry;

// Console address of the four levels (level 0 has no buffer); the port reads it too.
extern u32 lbl_80478EEC;
// Game data, console addresses: the configuration (u32 definition count, s16 chain head)
// and the 8-byte big-endian definitions.
extern u32 flag_config;
extern u32 flag_definitions;
// The tables the two words hold the addresses of, filled from the disc.
extern u8 kx_flag_config_table[FLAG_CONFIG_SIZE];
extern u8 kx_flag_definition_table[(FLAG_ID_MAX + 1) * FLAG_DEFINITION_SIZE];

void fn_801909A8(u32 buffer1, u32 words1, u32 buffer2, u32 words2, u32 buffer3, u32 words3);
void KXflagInitBitPos(void* definitions, u32 count, u32 words1, u32 words2, u32 words3);
void KXflagClear(u32 level);
u32 std082_flagGetValue(u32 id);
BOOL std081_flagCheckTrue(u32 id);
void _flagSet(u32 id, u32 value);
// Named as the console names them: "false" stores 1 and "true" stores 0.
void std078_flagSetFalse(u32 id);
void std079_flagSetTrue(u32 id);
void flagSetValue(FlagStateEntry* levels, void* definitions, u32 id, u32 value);

// Game data of the story jump, console addresses of big-endian tables and their counts:
// initial values (u32 per index), item swaps (add item u16, remove item u16), jump scenes
// (24 bytes: member row, spare, room u16, money u16, spare, x, y, z f32, 4 spare) and the
// member rows (hero present, partner present). Index 0 is "none" in every definition.
extern u32 flag_initial_values;
extern u32 flag_initial_values_number;
extern u32 flag_item_swaps;
extern u32 flag_item_swaps_number;
extern u32 flag_scenes;
extern u32 flag_scenes_number;
extern u32 flag_members;
extern u32 flag_members_number;
// Puts the flags at flag F's point of the story: F's chain back to 0, the chain before F
// to its initial values with their item swaps, then F's own swap and jump scene.
void fn_8018FE30(s32 flag);

#ifdef __cplusplus
}  // extern "C"
#endif
