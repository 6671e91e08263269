// The key-code grid: a 3 x 3 panel puzzle of a field event. The player marks three panels
// with the cross keys and confirm; the three must be the expected code, in any order.
// Cancel takes back the last panel, and with none left gives up.
#pragma once

#include "battle_mode/key_code.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data: each cell's model resource and its pressed and released animations.
typedef struct KeyCodeCell {
  u32 model;
  s16 pressed;
  s16 released;
} KeyCodeCell;
extern KeyCodeCell keyCodeGridCells[9];

enum { KEY_CODE_CURSOR_MODEL = 276697097, KEY_CODE_COUNTER_MODEL = 276697099 };

// 0 after the right code, 1 after the player gave up. `expected` holds three panel ids.
s32 keyCodeGridInput(const u16* expected);
// The key-code room's input on its record's code.
s32 fn_80087C64(TbxConvChannelState* record);

#ifdef __cplusplus
}  // extern "C"
#endif
