/*
 * Keeps what the menu tests read back of the screens' drawing: each __wrap_ function stores the
 * arguments of one call in a process-wide list and then makes the real call through the matching
 * __real_ name. Text prints also capture message value slots. The lists only grow here, so a test
 * that wants one case's calls has to empty them through the returned references.
 */
#include "draw_record.h"

#include <stdarg.h>
#include <stdio.h>

#include "doredo/byte_order.hpp"
#include "msg/kx_msg_engine.h"

#include "menu/win_sprite.h"
#include "msg/kx_msg_print.h"
#include "msg/msgctrl.h"
#include "vask/bridge/hooks.h"

std::vector<Printed>& printed() {
  static std::vector<Printed> texts;
  return texts;
}

std::vector<StretchedSprite>& stretched() {
  static std::vector<StretchedSprite> sprites;
  return sprites;
}

std::vector<DrawnSprite>& sprites_drawn() {
  static std::vector<DrawnSprite> sprites;
  return sprites;
}

std::vector<std::string>& formatted() {
  static std::vector<std::string> texts;
  return texts;
}

namespace {
// Has to run before the real print, so that the slots and VaskHook_PrintPlace hold what the caller
// set for this text and not what printing may leave in them.
Printed record(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, uint32_t key) {
  // Only message 206 is known to have just set its text: slot 55 may otherwise still hold
  // the address of an earlier test's text.
  const uint32_t text = msgctrlGetValue(55);
  // The slot holds a 32-bit address, and the letter is its first two bytes, high byte first: 0x00
  // 0x41 gives 0x41. Any other key, or a zero slot, gives 0 and reads no memory.
  const uint16_t letter =
      key == 206 && text != 0 ? doredo::load_be16(reinterpret_cast<const void*>(uintptr_t(text))) : 0;
  return {x, y, w, h, colour, key, msgctrlGetValue(52), msgctrlGetValue(80), text, VaskHook_PrintPlace, letter};
}
}  // namespace

extern "C" {
s32 __real_KXmsgPrintRight(s32 x, s32 y, s16 width, s16 height, s32 colour, u32 key);
s32 __wrap_KXmsgPrintRight(s32 x, s32 y, s16 width, s16 height, s32 colour, u32 key);
s32 __real_KXmsgPrintColor(s32 x, s32 y, s32 colour, u32 key);
s32 __wrap_KXmsgPrintColor(s32 x, s32 y, s32 colour, u32 key);
void __real_windowDrawSprite2(s32 x, s32 y, s32 width, s32 height, u32 rgba, WindowWork* window, u16 spriteId,
                              u32 flip);
void __wrap_windowDrawSprite2(s32 x, s32 y, s32 width, s32 height, u32 rgba, WindowWork* window, u16 spriteId,
                              u32 flip);
void __real_windowDrawSprite(s32 x, s32 y, WindowWork* window, u16 spriteId, u32 flip);
void __wrap_windowDrawSprite(s32 x, s32 y, WindowWork* window, u16 spriteId, u32 flip);
s32 __real_KXmsgPrintf(s32 x, s32 y, u32 colour, const char* format, ...);
s32 __wrap_KXmsgPrintf(s32 x, s32 y, u32 colour, const char* format, ...);

s32 __wrap_KXmsgPrintRight(s32 x, s32 y, s16 width, s16 height, s32 colour, u32 key) {
  printed().push_back(record(x, y, width, height, colour, key));
  return __real_KXmsgPrintRight(x, y, width, height, colour, key);
}
s32 __wrap_KXmsgPrintColor(s32 x, s32 y, s32 colour, u32 key) {
  printed().push_back(record(x, y, 0, 0, colour, key));
  return __real_KXmsgPrintColor(x, y, colour, key);
}
void __wrap_windowDrawSprite2(s32 x, s32 y, s32 width, s32 height, u32 rgba, WindowWork* window, u16 spriteId,
                              u32 flip) {
  stretched().push_back({x, y, width, height, rgba, spriteId});
  __real_windowDrawSprite2(x, y, width, height, rgba, window, spriteId, flip);
}
void __wrap_windowDrawSprite(s32 x, s32 y, WindowWork* window, u16 spriteId, u32 flip) {
  sprites_drawn().push_back({x, y, spriteId});
  __real_windowDrawSprite(x, y, window, spriteId, flip);
}
s32 __wrap_KXmsgPrintf(s32 x, s32 y, u32 colour, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  // A longer text is cut to 255 characters and a terminator, and the cut text is also what the
  // real call prints.
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  formatted().push_back(text);
  // The arguments are already worked into text, so it goes on as one string; with "%s" a percent
  // sign in it is not read as a format again.
  return __real_KXmsgPrintf(x, y, colour, "%s", text);
}
}  // extern "C"
