// The key-code check: a story script asks the player for a code of three symbols; the check
// refuses a code with a symbol outside the grid before anything moves, else goes to the
// key-code room, whose routine runs the input screen and leaves its answer in the shared
// record. dnaKeyCodeCheck itself is declared with the battle-mode menus
// (battle_mode/battle_mode.h).
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The expected code and the key-code room's answer.
typedef struct TbxConvChannelState {
  u16 ids[3];
  u8 pad[2];
  s32 result;
} TbxConvChannelState;

// Game data: the nine symbols of the input screen, three rows of three.
typedef struct TbxConvSpeciesGrid {
  u16 ids[9];
} TbxConvSpeciesGrid;

extern TbxConvChannelState tbxKeyCodeState;
extern TbxConvSpeciesGrid tbxKeyCodeGrid;

enum { KEY_CODE_ROOM = 903, KEY_CODE_INVALID = 2 };

// The key-code room's routine: frames the input screen with the camera and stores its
// answer.
void fn_80088428(void);

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(TbxConvChannelState) == 12, "key-code record");
#endif
