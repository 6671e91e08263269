// The sequence system's state records, apart from its code so that tests replacing some of
// its calls still share them, and its game-data tables: which archive entry holds each
// owner resource and each sequence file, and the move camera's shot patterns. Start-up
// fills the tables from the disc; until then they are empty and no owner or sequence is
// found.
#include "kx/data_decl.h"
#include "sequence/move_camera.h"
#include "sequence/waza_sequence.h"

extern "C" {

WazaPoolHeader lbl_80467CC0 = {};
u16 wazaSequenceKeptGroups[16] = {};

u8 lbl_80370BD0[WAZA_OWNER_ROWS * 12] = {};
u32 lbl_80478CD0 = 0;
u8 lbl_80374E40[WAZA_FORM_ROWS * 8] = {};
u32 lbl_80478CF0 = 0;
u8 lbl_80374F20[WAZA_OWNER_ROWS * 12] = {};
u32 lbl_80478CF8 = 0;
u8 lbl_80370840[WAZA_TRAINER_ROWS * 12] = {};
u32 lbl_80478CC8 = 0;
u8 lbl_8036E150[WAZA_KIND_ROWS * 28] = {};
u32 lbl_80478CC0 = 0;
u8 lbl_80373210[WAZA_VARIANT_ROWS * 32] = {};
u32 lbl_80478CE8 = 0;
u8 lbl_803727C8[WAZA_PAIR_ROWS * 12] = {};
u32 lbl_80478CE0 = 0;
u8 lbl_80373750[WAZA_OWN_ROWS * 16] = {};

u8 lbl_80371F60[8 * WAZA_CAMERA_PATTERN_BYTES] = {};
u8 lbl_803721C0[13 * WAZA_CAMERA_PATTERN_BYTES] = {};

}  // extern "C"

// The kinds, by move (a key and three (group, resource) pairs), and the owner resources, by
// model number, are counted by words of the disc; each runs at most to the next table at a
// known address (9,968 and 5,008 bytes). The owners' own versions have no count word: their
// 367 rows end where the forms table begins.
VASK_DATA_RECORDS_COUNTED(lbl_8036E150, 0x8036E150, 28, 28, 0x80478CC0, 356, "0:4 4:4 8:4 12:4 16:4 20:4 24:4");
VASK_DATA_COUNT(lbl_80478CC0, lbl_8036E150);
VASK_DATA_RECORDS_COUNTED(lbl_80370BD0, 0x80370BD0, 12, 12, 0x80478CD0, 417, "0:4 4:4");
VASK_DATA_COUNT(lbl_80478CD0, lbl_80370BD0);
VASK_DATA_RECORDS(lbl_80373750, 0x80373750, 16, 16, 367, "0:1 2:2 4:2 8:4 12:4");
// The trainers' owner resources, the stand-alone pairs, the variants, model 201's forms and
// the shiny models, each counted by a word of the disc beside the kinds' and the owners'
// and running at most to the next table at a known address; and the move camera's short
// and long shot patterns, 19 native words a row.
VASK_DATA_RECORDS_COUNTED(lbl_80370840, 0x80370840, 12, 12, 0x80478CC8, 76, "0:4 4:4 8:4");
VASK_DATA_COUNT(lbl_80478CC8, lbl_80370840);
VASK_DATA_RECORDS_COUNTED(lbl_803727C8, 0x803727C8, 12, 12, 0x80478CE0, 219, "0:4 4:4 8:4");
VASK_DATA_COUNT(lbl_80478CE0, lbl_803727C8);
VASK_DATA_RECORDS_COUNTED(lbl_80373210, 0x80373210, 32, 32, 0x80478CE8, 42, "0:4 4:4 8:4 12:4 16:4 20:4 24:4 28:4");
VASK_DATA_COUNT(lbl_80478CE8, lbl_80373210);
VASK_DATA_RECORDS_COUNTED(lbl_80374E40, 0x80374E40, 8, 8, 0x80478CF0, 28, "0:4 4:4");
VASK_DATA_COUNT(lbl_80478CF0, lbl_80374E40);
VASK_DATA_RECORDS_COUNTED(lbl_80374F20, 0x80374F20, 12, 12, 0x80478CF8, 66, "0:2 4:4 8:4");
VASK_DATA_COUNT(lbl_80478CF8, lbl_80374F20);
VASK_DATA_SWAPPED(lbl_80371F60, 0x80371F60, 608, 4);
VASK_DATA_SWAPPED(lbl_803721C0, 0x803721C0, 988, 4);

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_80467CC0, 0x80467CC0);
