// Printf-style text on the screen (debug lines, the recorder's mode word): formatted in
// Shift-JIS, converted, and drawn letter by letter in font 2 without control codes.
#include <stdarg.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_log.h"
#include "link/sjis.h"
#include "msg/kx_font.h"
#include "msg_internal.h"

namespace {
MessageTask s_printfWork;
char s_format[256];
u8 s_text[512 * 2];
}  // namespace

extern "C" s32 KXmsgPrintf(s32 x, s32 y, u32 colour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  logVsnprintf_float(s_format, sizeof s_format, format, args);
  va_end(args);
  s_format[sizeof s_format - 1] = 0;
  SJIStoKXchar(s_text, s_format);
  MessageTask* t = &s_printfWork;
  memset(t, 0, sizeof *t);
  t->state = 1;
  t->scaleX = t->scaleY = 1.0f;
  t->color = colour;
  t->text = t->pageStart = t->textCursor = msg_addr(s_text);
  t->startX = t->cursorX = f32(x);
  t->startY = t->cursorY = f32(y);
  t->shadowMode = 1;
  t->fontId = 2;
  KXmsgSetFontInfo(t);
  msg_begin_letters(false);
  for (const u8* p = s_text; (p[0] | p[1]) != 0; p += 2) {
    const u16 unit = doredo::load_be16(p);
    if (unit == 0x000A || unit == 0x000D) continue;
    msgSetChar(t, unit);
    t->cursorX += t->advance;
  }
  msg_end_letters();
  return 0;
}
