// Reading the big-endian menu and item records and calling the native callbacks they
// name, shared by the window, sprite and menu files.
#pragma once

#include "doredo/byte_order.hpp"
#include "kx/kx_uses.h"
#include "menu/menu_data.h"
#include "menu/menu_items.h"
#include "menu/window.h"

namespace menu {

inline u8 result_kind(const u8* r) { return u8(r[0] >> 6); }
inline u8 cursor_mode(const u8* r) { return u8(r[1] >> 5); }
inline u8 action_kind(const u8* r) { return u8((r[1] >> 2) & 7); }
inline s16 rec_x(const u8* r) { return s16(doredo::load_be16(r + 6)); }
inline s16 rec_y(const u8* r) { return s16(doredo::load_be16(r + 8)); }
inline u32 cursor_callback(const u8* r) { return doredo::load_be32(r + 12); }
inline u32 button_callback(const u8* r) { return doredo::load_be32(r + 16); }
inline u32 tick_callback(const u8* r) { return doredo::load_be32(r + 20); }
inline u32 draw_callback(const u8* r) { return doredo::load_be32(r + 24); }

inline u8* record_of(const WindowWork* w) { return menuDataBiosGetPtr(w->id); }

using WindowFn = void (*)(WindowWork*);
using SpriteFn = void (*)(WindowWork*, WinSprite*);

// A callback field holds the 32-bit address of a native function (0 for none).
inline void call_window(u32 fn, WindowWork* w) {
  if (fn != 0) reinterpret_cast<WindowFn>(uintptr_t(fn))(w);
}

inline WindowWork* window_at(u32 a) { return kx_ptr<WindowWork>(a); }

// VASK_CURSOR_LOG is set (not empty, not "0"); read once.
bool cursor_log_on();

}  // namespace menu
