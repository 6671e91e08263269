// The engine log: each line goes to the console output and into a buffer of the most
// recent lines that a debug viewer pages through. It formats with a small printf of its
// own, one variant without and one with floating-point conversions.
#pragma once

#include <stdarg.h>

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

u32 KXlogInit(u32 size, u8 timestamps);
void KXlogWrite(const char* fmt, ...);
void KXlogWritef(const char* fmt, ...);
void KXlogVPrintf(char* dst, u32 size, const char* format, ...);
void KXlogFormat(char* output, u32 capacity, const char* format, va_list args);
void logVsnprintf_float(char* output, u32 capacity, const char* format, va_list args);
// The text of a log line that comes with the game's data: `disc` when the disc gave one
// whose conversions read the line's arguments as `own`, the line's own text, does (the
// same kinds in the same order, or the first of them), and `own` otherwise: no text on the
// disc, or one that would read more arguments than the line passes or read one as
// something else.
const char* KXlogGameText(const char* disc, const char* own);
// A text the disc's data fills into a room of `room` bytes: the text when it says something
// and ends inside the room, else null (the disc gave none, or one that runs past its room).
const char* KXlogDiscText(const char* text, u32 room);
u32 KXlogGetLineCount(void);
const char* KXlogGetLine(u32 n);

#ifdef __cplusplus
}  // extern "C"
#endif
