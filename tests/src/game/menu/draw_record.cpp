#include "draw_record.h"

#include "menu/win_sprite.h"
#include "msg/kx_msg_print.h"
#include "msg/msgctrl.h"

std::vector<Printed>& printed() {
  static std::vector<Printed> texts;
  return texts;
}

std::vector<StretchedSprite>& stretched() {
  static std::vector<StretchedSprite> sprites;
  return sprites;
}

extern "C" {
s32 __real_KXmsgPrintRight(s32 x, s32 y, s16 width, s16 height, s32 colour, u32 key);
s32 __wrap_KXmsgPrintRight(s32 x, s32 y, s16 width, s16 height, s32 colour, u32 key);
s32 __real_KXmsgPrintColor(s32 x, s32 y, s32 colour, u32 key);
s32 __wrap_KXmsgPrintColor(s32 x, s32 y, s32 colour, u32 key);
void __real_windowDrawSprite2(s32 x, s32 y, s32 width, s32 height, u32 rgba, WindowWork* window, u16 spriteId,
                              u32 flip);
void __wrap_windowDrawSprite2(s32 x, s32 y, s32 width, s32 height, u32 rgba, WindowWork* window, u16 spriteId,
                              u32 flip);

s32 __wrap_KXmsgPrintRight(s32 x, s32 y, s16 width, s16 height, s32 colour, u32 key) {
  printed().push_back({x, y, width, height, colour, key, msgctrlGetValue(52), msgctrlGetValue(80)});
  return __real_KXmsgPrintRight(x, y, width, height, colour, key);
}
s32 __wrap_KXmsgPrintColor(s32 x, s32 y, s32 colour, u32 key) {
  printed().push_back({x, y, 0, 0, colour, key, msgctrlGetValue(52), msgctrlGetValue(80)});
  return __real_KXmsgPrintColor(x, y, colour, key);
}
void __wrap_windowDrawSprite2(s32 x, s32 y, s32 width, s32 height, u32 rgba, WindowWork* window, u16 spriteId,
                              u32 flip) {
  stretched().push_back({x, y, width, height, rgba, spriteId});
  __real_windowDrawSprite2(x, y, width, height, rgba, window, spriteId, flip);
}
}  // extern "C"
