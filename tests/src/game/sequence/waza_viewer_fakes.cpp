// Recording fakes of what the move viewer draws and reads (sequence_wraps.cmake): the
// immediate-mode calls and printed texts go into the screen log, the pad, the debug menu,
// menu 120 and the frame-control tool answer from the fakes, and the room's models are two
// named stand-ins.
#include <stdarg.h>
#include <stdio.h>

#include "field/floor_read.h"
#include "kx/kx_gfx.h"
#include "sequence_play_fakes.h"

using namespace seqtest;

namespace {

__attribute__((format(printf, 1, 2))) void put(const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  fakes().screen.push_back(buf);
}

Mtx g_view = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
f32 g_scale = 1.0f;

}  // namespace

extern "C" {

MtxPtr __wrap_gfxGetCameraMatrix(u32) { return fakes().world_camera ? g_view : nullptr; }
void __wrap_gfxPushLoadMatrix(const Mtx) { put("push view"); }
void __wrap_gfxPopMatrix(void) { put("pop"); }
void __wrap_gfxSetVtxDesc(KXVtxDesc*) {}
void __wrap_gfxSetFlags(u32) {}
void __wrap_gfxClearFlags(u32) {}
void __wrap_gfxSetCullMode(u8) {}
void __wrap_gfxSetBlendMode(u8, u8, u8) {}
void __wrap_fn_800D9ED8(u8) {}
void __wrap_gfxSetZMode(u8 test, u8, u8) { put("depth test %d", test); }
void __wrap_gfxSetPointSize(f32 size) { put("point size %.2f", size * 6.0f); }
void __wrap_gfxSetPrimitive(u8 kind) { put("primitive %d", kind); }
void __wrap_gfxBegin(u16 n) { put("begin %d", n); }
void __wrap_gfxVtxPos(f32 x, f32 y, f32 z) { put("vertex %.2f,%.2f,%.2f", x, y, z); }
void __wrap_gfxVtxColor4u8(u8, u8 r, u8 g, u8 b, u8 a) { put("colour %d,%d,%d,%d", r, g, b, a); }
void __wrap_gfxEnd(void) { put("end"); }

s32 __wrap_KXmsgPrintf(s32 x, s32 y, u32 colour, const char* format, ...) {
  char text[256];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  put("text %d,%d 0x%08x x%.1f %s", x, y, colour, g_scale, text);
  return 0;
}
void __wrap_fn_800FE6A0(f32 x, f32) { g_scale = x; }

u16 __wrap_fn_800F7BC4(s32 id) { return id == 1 ? fakes().held : 0; }
// The pad reads the complement of what it holds, as the input layer does.
u32 __wrap_fn_800F7B5C(s32 id) { return id == 1 ? ~u32(fakes().held) : 0; }
u32 __wrap_KXinputButtonsChanged(s32 id) { return id == 1 ? fakes().changed : 0; }
s8 __wrap_KXinputGetLeftStickXData(s32, s32) { return fakes().left_x; }
s8 __wrap_KXinputGetLeftStickYData(s32, s32) { return fakes().left_y; }
s8 __wrap_KXinputGetRightStickYData(s32, s32) { return fakes().right_y; }
u32 __wrap_dbgMenuIsOpen(void) { return fakes().debug_menu ? 1 : 0; }
u32 __wrap_menuIsCheck(u32 menu) { return menu == 120 && fakes().menu_120 ? 1 : 0; }
s32 __wrap_vtrGetMode(void) { return fakes().vtr_mode; }

void __wrap_floorMapResourceDataIterate(FloorMapIterateFunc callback, void* arg) {
  static u8 room[2];
  static bool named = false;
  if (!named) {
    fakes().names[&room[0]] = "room0";
    fakes().names[&room[1]] = "room1";
    named = true;
  }
  callback(1, 9, 1, &room[0], arg);
  callback(2, 9, 2, nullptr, arg);  // a light stays as it is
  callback(1, 9, 3, &room[1], arg);
}

}  // extern "C"
