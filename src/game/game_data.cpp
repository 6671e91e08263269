// The game's data that the engine's start-up reads and that the build fills from the
// player's main executable, with the regions the game reads at their console addresses.
#include "kx/data_decl.h"
#include "game/kx_gamedata.h"

extern "C" {

// The message system's three fonts.
u8 lbl_8027A500[273760];
u8 lbl_802BD260[KX_GAMEDATA_FONT2_BYTES];
u8 lbl_802C0CB0[KX_GAMEDATA_FONT3_BYTES];

// The script natives' table; its function slots take the natives of the thunk table by
// number (src/game/field/script_native_thunks.cpp).
u8 lbl_802E1CF0[KX_GAMEDATA_NATIVE_ROWS * KX_GAMEDATA_NATIVE_ROW_BYTES];

// The room table: published by the data relocation. Where the table lies in the main
// executable no declaration says yet, so a build from the disc stops at start-up naming
// it instead of running without rooms.
void* kx_gamedata_room_entries;
u32 kx_gamedata_room_count;

}  // extern "C"

VASK_DATA_PLAIN(lbl_8027A500, 0x8027A500, 273760);
VASK_DATA_PLAIN(lbl_802BD260, 0x802BD260, 14928);
VASK_DATA_PLAIN(lbl_802C0CB0, 0x802C0CB0, 60256);
VASK_DATA_PLAIN(lbl_802E1CF0, 0x802E1CF0, 2964);
VASK_DATA_SLOTS(lbl_802E1CF0, 12, 12, "0:fn");
VASK_DATA_HOLDER(kx_gamedata_room_entries, kx_gamedata_room_table);
VASK_DATA_COUNT(kx_gamedata_room_count, kx_gamedata_room_table);

// Read at their console addresses: copied as stored, then the ones whose bytes the game
// reads as native numbers, then the bytes it expects cleared.
VASK_DATA_COPY(0x80375E24, 147764, 0);
VASK_DATA_COPY(0x80279D2C, 420, 0);
VASK_DATA_COPY(0x8047E538, 192, 0);
VASK_DATA_COPY(0x80478D78, 8, 1);
VASK_DATA_COPY(0x80478D80, 6, 2);
VASK_DATA_COPY(0x80478D86, 2, 2);
VASK_DATA_COPY(0x80478D88, 4, 2);
VASK_DATA_COPY(0x80478D8C, 12, 4);
VASK_DATA_CLEAR(0x8047B600, 0x8047B60B);
VASK_DATA_CLEAR(0x8047B618, 0x8047B61B);
VASK_DATA_CLEAR(0x8047B620, 0x8047B627);
VASK_DATA_CLEAR(0x8047B629, 0x8047B62B);
VASK_DATA_CLEAR(0x8047B630, 0x8047B641);
VASK_DATA_CLEAR(0x8047B648, 0x8047B64A);
