// The message engine's text lookup as the record code calls it: the game text (big-endian
// 16-bit characters ending in 0) of a message key, for copying.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The text of `key`, or null when there is none.
const u16* KXmsgGetKXchar(u32 key);

#ifdef __cplusplus
}  // extern "C"
#endif
