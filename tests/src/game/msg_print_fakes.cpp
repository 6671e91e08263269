// The game's printf-style text as the tests on the engine's fakes meet it: each print is a
// line of the drawing record ("print x y text", src/kx/kx_movie_fakes.h), so that the real
// printer and the letter drawing it pulls stay out of the program, whose fakes of the
// drawing layer would clash with them.
#include <stdarg.h>
#include <stdio.h>

#include "msg/kx_msg_engine.h"
#include "src/kx/kx_movie_fakes.h"

extern "C" s32 KXmsgPrintf(s32 x, s32 y, u32 colour, const char* format, ...) {
  char text[128];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  fake_print_text(x, y, colour, text);
  return 0;
}
