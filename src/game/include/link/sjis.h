// Shift-JIS (code page 932) to game characters: the texts that the game data and the
// scanned cards hold in Shift-JIS become big-endian game text through this one converter,
// which the message engine's KXcharMakeFromSJIS and printf printing also use.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The pair tables: lead bytes 0x81-0x9F and 0xE0-0xFC, trail bytes 0x40-0xF7.
extern const u16 sMirtoSjisToKx81[31][184];
extern const u16 sMirtoSjisToKxE0[29][184];

// Converts a 0-ended Shift-JIS text into big-endian game characters ending in a 0 unit
// and returns the source bytes consumed; a null destination only counts (2 per lead
// byte, 1 for any other), a null source gives 0.
s32 SJIStoKXchar(void* destination, const char* source);

#ifdef __cplusplus
}  // extern "C"
#endif
