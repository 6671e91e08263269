// Measuring a message before its window opens, printing one in one go at a place, and
// the game-character string helpers (size, copy, compare, Shift-JIS conversion). Each
// entry point runs the engine's interpreter over a static work record of its own, so none
// of them is reentrant.
#pragma once

#include "msg/kx_msg_engine.h"
#include "pelorin/types.h"
#include "vask/bridge/game_ui.h"

#ifdef __cplusplus
extern "C" {
#endif

// The whole message's size as width << 16 | height, or 0.
u32 KXmsgGetRect(u32 key);
// Places the pen for the record's alignment inside its box width.
void KXmsgAdjustAlign(MessageTask* task);
// Print calls: 0, or -1 for a message that cannot be found (nothing drawn).
s32 KXmsgPrintRight(s32 x, s32 y, s16 width, s16 height, s32 colour, u32 key);
s32 KXmsgPrintRect(s32 x, s32 y, s16 width, s16 height, s32 colour, u32 key);
s32 KXmsgPrintColor(s32 x, s32 y, s32 colour, u32 key);
s32 std001_messageFormatLookup(s32 x, s32 y, u32 key);

// PcMsgUnit, one unit of a message as the port's re-wrapping sees it, is shared with the
// port through the table of game services.

// Measures every unit of the task's whole text (all pages); the units written, or -1 for
// bad arguments or too small an array.
s32 pc_msg_measure_units(const MessageTask* task, PcMsgUnit* units, s32 capacity);

// Sizes of a game text: bytes with the terminator (0 for null) and units before it (-1
// for null); a message's length in units.
s32 _msgGetSize(const void* text);
s32 _msgGetLength(const void* text);
s32 KXmsgGetLength(u32 key);
void* KXcharCpy(void* destination, const void* source);
void* KXcharLenCpy(void* destination, const void* source, s32 max);
s32 KXcharCmp(const void* a, const void* b);
// KXcharCmp of two texts kept in fields of `units` 16-bit units (names in records from a
// card): each text ends at its first 0 unit or at the end of its field, whichever comes
// first, and nothing past the field is read.
s32 KXcharNCmp(const void* a, const void* b, s32 units);
void KXcharMakeFromSJIS(void* destination, const char* source);

#ifdef __cplusplus
}  // extern "C"
#endif
