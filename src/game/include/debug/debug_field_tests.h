// The debug menu's warps, camera switches and screen and sound tests: they map the entry
// index through the game data's small pair tables (rooms, shops, name-entry modes) and the
// sound-test tables, and ask the real screens and the room system for what they show.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- The game data's tables (big-endian, set at start-up; null or a count of 0: none)
// Pair tables: 4-byte records of a 16-bit entry index and a 16-bit id. At most the table's
// own length is read however large the count claims to be.
#define DBG_PAIR_BYTES 4
#define DBG_ROOM_PAIRS_MAX 153
#define DBG_SHOP_PAIRS_MAX 14
#define DBG_NAME_ENTRY_PAIRS_MAX 4
extern const u8* dbg_room_pairs;
extern u32 dbg_room_pairs_number;
extern const u8* dbg_shop_pairs;
extern u32 dbg_shop_pairs_number;
extern const u8* dbg_name_entry_pairs;
extern u32 dbg_name_entry_pairs_number;
// The id paired with `index` in a pair table of `count` records (at most `max`), or -1.
s32 dbgPairLookup(const u8* pairs, u32 count, u32 max, s32 index);

// The sound-test tables: big-endian 16-bit sound ids with their counts (the plain tests use
// the first two, the exclusive tests the last two).
#define DBG_SOUND_TABLE_MAX 1024
extern const u8* snd_test_se;
extern u32 snd_test_se_number;
extern const u8* snd_test_se2;
extern u32 snd_test_se2_number;
extern const u8* snd_test_se_exclusive;
extern u32 snd_test_se_exclusive_number;
extern const u8* snd_test_se2_exclusive;
extern u32 snd_test_se2_exclusive_number;

// The warning shown when a warp is asked for while a room change is pending.
extern const char* dbgMenuWarpBusyText;

// ---- Warps
// With R held an entry position is typed first (cancel -1); the room paired with the entry
// index is asked for at that position (entries 99-102 force 11, 10, 8, 13 and 103, 104
// force 0); an unpaired entry warps nowhere; 0.
s32 dbgMenuWarpToRoom(s32 index, s32 row);
// A pending room change refuses with sound 38 and the warning for 15 frames (0); with R
// held a typed room at position 0 (0, cancel -1); otherwise 1, the rooms' sub-menu.
s32 dbgMenuWarpSelect(s32 index, s32 row);
// The box room, menu room 913; 0.
s32 dbgMenuOpenPcBoxMenu(s32 index, s32 row);

// ---- Camera
s32 dbgMenuCameraResetFloor(s32 index, s32 row);
// The camera window (menu 6) toggled, opened with its cursor loop at (20, 260); 0.
s32 dbgMenuCameraChangeDisp(s32 index, s32 row);
// The field-camera window (menu 202) at (12, 10), unless it is open: a list copied from
// another room is replaced by the current room's, its selection reset; the save result is
// cleared; 0.
s32 dbgMenuFieldCameraChangeDisp(s32 index, s32 row);
// Scene mode 5 for row 1, 6 for row 2, else 0; 0.
s32 dbgMenuCameraSetType(s32 index, s32 row);
// Menu 10 opens over a held room script (the camera list's flag cleared) and closes to
// release it (the camera list enabled again when one is loaded and active); 0.
s32 dbgMenuWindow10Toggle(s32 index, s32 row);

// ---- Screen tests
// The party menu in mode 1 for entry 272, else 2; 0.
s32 dbgMenuMenuTestVexlornMenu(s32 index, s32 row);
// The shop, or the name entry's mode, paired with the entry index, when there is one; 0.
s32 dbgMenuMenuTestShopMenu(s32 index, s32 row);
s32 dbgMenuMenuTestNameEntryMenu(s32 index, s32 row);

// The status screen of the hero's party creature 0, when valid, forgetting a move for
// move 37; 0.
s32 dbgMenuMenuTestWazaMenu(s32 index, s32 row);
// The gift scene of the gift paired with the entry index (gift 0 when none), and the
// evolution demo of party creatures 0 and 1 between fades, each run on an engine thread of
// the room (group 1, 16 KB stack); 0. The threads' bodies take the gift id and nothing.
#define DBG_GIFT_PAIRS_MAX 3
extern const u8* dbg_gift_pairs;
extern u32 dbg_gift_pairs_number;
s32 dbgMenuMenuTestD2Present(s32 index, s32 row);
u32 dbgMenuD2PresentOpenCB(u32 giftId);
s32 dbgMenuMenuTestEvolution(s32 index, s32 row);
u32 testEvolution(void);

// ---- Message tests
// Row 0: error message 17605 between fades; row 1: the battle and error message windows
// closed; row 2: the battle message window closed between yields of 3 and 2 frames; row 3:
// message value slot 49 set to 2010; 0.
s32 dbgMenuMsgTest(s32 index, s32 row);
// With R held a typed message is shown in the field until A or B (0; cancel -1);
// otherwise 1.
s32 dbgMenuMsgCheck(s32 index, s32 row);

// ---- Sound tests: numbers typed until cancelled name a table position; a playing sound
// there is killed, another played at volume 127 (the exclusive tests first kill every other
// playing sound of their table); -1.
s32 dbgMenuSoundTestSE(s32 index, s32 row);
s32 dbgMenuSoundTestSE2(s32 index, s32 row);
s32 dbgMenuSoundTestSEExclusive(s32 index, s32 row);
s32 dbgMenuSoundTestSE2Exclusive(s32 index, s32 row);

#ifdef __cplusplus
}  // extern "C"
#endif
