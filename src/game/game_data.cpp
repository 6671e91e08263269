// The game's data that the engine's start-up reads and that the build fills from the
// player's main executable, with the regions the game reads at their console addresses.
#include "kx/data_decl.h"
#include "game/kx_gamedata.h"
#include "field/floor.h"
#include "game/main.h"
#include "kx/kx_gfx.h"

extern "C" {

// The message system's three fonts.
u8 lbl_8027A500[273760];
u8 lbl_802BD260[KX_GAMEDATA_FONT2_BYTES];
u8 lbl_802C0CB0[KX_GAMEDATA_FONT3_BYTES];

// The first message bank, big-endian as the message system reads it: its header and
// entries, then its texts, up to the natives' table, the next object at a known address.
alignas(4) u8 lbl_802CF810[KX_GAMEDATA_BANK1_BYTES];
// The colour-bar debug switch.
u8 lbl_80478820;
// Where the sound listener stands: three floats the listener's set-up forms the address
// of (native numbers here).
KXvec kx_gamedata_listener_position;

// The script natives' table; its function slots take the natives of the thunk table by
// number (src/game/field/script_native_thunks.cpp).
u8 lbl_802E1CF0[KX_GAMEDATA_NATIVE_ROWS * KX_GAMEDATA_NATIVE_ROW_BYTES];

// The room table: 76-byte room records, kept big-endian. No console address places it;
// the game thread hands it and its count to the room manager, and that call in the
// disc's code says where it lies. Published by the data relocation.
u8 kx_gamedata_room_table[KX_GAMEDATA_ROOM_MAX * KX_GAMEDATA_ROOM_BYTES];
void* kx_gamedata_room_entries;
u32 kx_gamedata_room_count;

// The ranges the low-memory clearing task clears, 16 pairs of start and inclusive end.
u32 kx_gamedata_clear_ranges[32];

}  // extern "C"

// The clearing task forms the range table's address; the task is the fifth function the
// system start-up registers (after the draw, the two pad tasks and the logic task), and
// the system start-up is the one caller of the room manager's set-up.
VASK_DATA_SWAPPED(kx_gamedata_clear_ranges, 0, 128, 4);
VASK_DATA_AT_CODE(kx_gamedata_clear_ranges, mainClearExceptionVectors, "address", 0);
VASK_DATA_FORMED(mainClearExceptionVectors, mainSystemStart, 5);
VASK_DATA_CALLER(mainSystemStart, fn_800FF828);
// The graphics layer's start-up, whose two log lines' texts it forms, is the system
// start-up's second call, after the engine's threads.
VASK_DATA_CALLED(KXgfxInit, mainSystemStart, 2);

VASK_DATA_PLAIN(lbl_8027A500, 0x8027A500, 273760);
VASK_DATA_PLAIN(lbl_802BD260, 0x802BD260, 14928);
VASK_DATA_PLAIN(lbl_802C0CB0, 0x802C0CB0, 60256);
VASK_DATA_PLAIN(lbl_802CF810, 0x802CF810, 74976);
VASK_DATA_PLAIN(lbl_80478820, 0x80478820, 1);
VASK_DATA_SWAPPED(kx_gamedata_listener_position, 0, 12, 4);
VASK_DATA_AT_CODE(kx_gamedata_listener_position, fn_8000609C, "address", 0);
VASK_DATA_PLAIN(lbl_802E1CF0, 0x802E1CF0, 2964);
VASK_DATA_SLOTS(lbl_802E1CF0, 12, 12, "0:fn");
// Its slot addresses (shadow, characters, entry positions, cameras, screen) and its
// pre-, main and post functions.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_room_table, 0, 76, 0, 1024);
VASK_DATA_SLOTS(kx_gamedata_room_table, 76, 76, "16:data 20:data 24:data 28:data 60:fn 64:fn 68:fn 72:data");
VASK_DATA_AT_CALL(kx_gamedata_room_table, fn_800FF81C, 3, 4);
// The characters (36-byte records) and entry positions (16 bytes) behind each room's
// slot words.
VASK_DATA_REACH(kx_gamedata_room_table, 20, "slot list", 36);
VASK_DATA_REACH(kx_gamedata_room_table, 24, "slot list", 16);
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
