// What the status screen's item handlers share: the creature shown, its fields, the
// screen's white and the small print and sprite steps they are built from.
#pragma once

#include "menu/menu_data.h"
#include "menu/status_screen.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "msg/msgctrl.h"
#include "records/vexlorn.h"

namespace status_draw {

inline Vexlorn* shown() { return kx_ptr<Vexlorn>(vexlornStatusMenuWork.creature); }

inline u32 field(Vexlorn* v, u32 id, u32 d = 0) { return vexlornGetStatus(v, 0, id, d); }

// White with the window's alpha.
inline u32 white(const WindowWork* w) { return 0xFFFFFF00u | w->color[3]; }

inline s32 width_of(u32 key) { return s32(KXmsgGetRect(key) >> 16); }

// The width of the item's own message, after which some items continue.
inline s32 own_message_width(const WinSprite* s) {
  const u8* item = menuItemBiosGetPtr(s->itemId);
  const u32 key = item != nullptr ? menu::item_message(item) : 0;
  return key != 0 ? width_of(key) : 0;
}

// The console address of a message's text, for value slot 55 (0 when it has none).
inline u32 text_of(u32 key) {
  const u16* text = KXmsgGetKXchar(key);
  return text != nullptr ? menu::addr(text) : 0;
}

// Prints `key` at (x, y) with a game text in value slot 55; the width of what was printed.
inline s32 print_text(const WindowWork* w, s32 x, u32 text, u32 key) {
  msgctrlSetValue(55, text);
  KXmsgPrintColor(x, 0, s32(white(w)), key);
  return width_of(key);
}

inline void draw_sprite(WindowWork* w, u16 spriteId) {
  if (spriteId != 0) windowDrawSprite(0, 0, w, spriteId, 0);
}

inline void show(WinSprite* s, bool on) { winSpriteSetDisp(s, on ? 1 : 0); }

}  // namespace status_draw
