// The sequence system's state records, apart from its code so that tests replacing some of
// its calls still share them, and its game-data tables: which archive entry holds each
// owner resource and each sequence file, and the move camera's shot patterns. Start-up
// fills the tables from the disc; until then they are empty and no owner or sequence is
// found.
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
