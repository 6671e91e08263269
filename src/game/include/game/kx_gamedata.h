// The game's data that the engine's start-up reads: the script natives' table, the
// message fonts and first message bank, the low-memory clearing ranges,
// the room table, where the sound listener stands and the colour-bar switch. What is
// declared for the disc is filled from it (src/game/game_data.cpp); the rest are still
// stand-ins (src/game/standins/gamedata.cpp).
#pragma once

#include "kx/kx_math.h"
#include "msg/kx_msg_engine.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The script natives' table: a 12-byte row for each native number (a big-endian function
// address, then eight argument-type bytes), row 0 and the 246 standard natives.
enum { KX_GAMEDATA_NATIVE_ROWS = 247, KX_GAMEDATA_NATIVE_ROW_BYTES = 12 };
extern u8 lbl_802E1CF0[KX_GAMEDATA_NATIVE_ROWS * KX_GAMEDATA_NATIVE_ROW_BYTES];

// The message system's three fonts and its first bank.
extern u8 lbl_8027A500[273760];
// The second and third fonts fill the room up to the next object at a known address (the
// third font, the first bank); each font's own header bounds what is read of it.
enum { KX_GAMEDATA_FONT2_BYTES = 0x802C0CB0 - 0x802BD260, KX_GAMEDATA_FONT3_BYTES = 0x802CF810 - 0x802C0CB0 };
extern u8 lbl_802BD260[KX_GAMEDATA_FONT2_BYTES];
extern u8 lbl_802C0CB0[KX_GAMEDATA_FONT3_BYTES];
enum { KX_GAMEDATA_BANK1_BYTES = 0x802E1CF0 - 0x802CF810 };
extern u8 lbl_802CF810[KX_GAMEDATA_BANK1_BYTES];

// The range table that the low-memory clearing task clears: 16 pairs of start and
// inclusive end.
extern u32 kx_gamedata_clear_ranges[32];
// The room table: room for 1,024 records of 76 bytes, as many as the disc's count says.
enum { KX_GAMEDATA_ROOM_MAX = 1024, KX_GAMEDATA_ROOM_BYTES = 76 };
extern u8 kx_gamedata_room_table[KX_GAMEDATA_ROOM_MAX * KX_GAMEDATA_ROOM_BYTES];
extern void* kx_gamedata_room_entries;
extern u32 kx_gamedata_room_count;
// Where the sound listener stands.
extern KXvec kx_gamedata_listener_position;
// The colour-bar debug switch read by the draw task.
extern u8 lbl_80478820;

#ifdef __cplusplus
}  // extern "C"
#endif
