// The message control codes: the 95-entry table the engine dispatches escape codes
// through, the value slots game code fills before it shows a message, and the number
// formats the codes print in.
#pragma once

#include "msg/kx_msg_engine.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

extern MessageControl msgctrlcode[KXMSG_CONTROL_COUNT];

// Clears slots 0x32, 0x33, 0x36, 0x37, 0x4D, 0x51 and 0x57.
void msgctrlInitValue(void);
// What msgctrlSetValue (msg/kx_msg_engine.h) does; apart so that a test may record the values
// in place of msgctrlSetValue while the slots stay.
void _msgctrlStoreValue(u32 slot, u32 value);
// The value a slot holds (0 for ids without a slot).
u32 msgctrlGetValue(u32 slot);

// Writes `value` right-aligned into a buffer of `length` game characters (terminator in
// the last) in a digit mode 0-5; returns the first character.
u16* _msgctrlMakeDigit(u16* buffer, s32 length, u32 value, s32 mode);

// Game data: the digit characters (values 0-15; the second table full width) and the
// message palette (count, then red, green, blue, alpha per entry).
extern u16 msgctrl_digits[2][16];
extern u32 msgctrl_palette_count;
extern u8 msgctrl_palette[][4];

#ifdef __cplusplus
}  // extern "C"
#endif
