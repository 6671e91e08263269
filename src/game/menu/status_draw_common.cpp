// The status screen's items that every page shows: the creature's model, the tab marks,
// the page hint and its frame, markings, ball, condition, held item, level and names; and
// the colour handler of the items tinted by the page tab.
#include "kx/kx_texture.h"
#include "menu/menu_data.h"
#include "kx/data_decl.h"
#include "menu/menu_draw.h"
#include "menu/menu_model.h"
#include "menu/menu_sub.h"
#include "menu/party_menu.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "status_draw_internal.h"

extern "C" {

u16 statusBallSprites[13];
f32 statusTabColors[3][3];

}  // extern "C"

namespace {

using namespace status_draw;

constexpr s32 kTabs = 83;

// The page tab (menu 83's cursor), -1 while the tabs are not open.
s32 tab() {
  const WindowWork* w = windowSearchID(kTabs);
  return w != nullptr ? w->cursor.offset : -1;
}

// The page hint of the state; its frame shows exactly when there is one.
u32 hint_key() {
  const VexlornStatusMenuWork& s = vexlornStatusMenuWork;
  switch (s.state) {
    case 2: return 11215;
    case 3: return (s.flags & 0x02) != 0 ? 11216 : 0;
    case 4: return 11216;
    case 5: return s.grid.count != 0 ? 11218 : 0;
    default: return 0;
  }
}

u8 colour_byte(f32 v) { return v <= 0.0f ? 0 : v >= 255.0f ? 255 : u8(v); }

}  // namespace

extern "C" {

void menuVexlornStatusDrawTitle(WindowWork* window, WinSprite* sprite) {
  Vexlorn* v = shown();
  if (v == nullptr || window == nullptr || sprite == nullptr) return;
  const s16 id = sprite->itemId;
  switch (id) {
    case 231:
      menuDrawModelPicture(menuModelRender(&vexlornStatusMenuModel), f32(sprite->width), f32(sprite->height));
      return;
    case 243:
    case 272: show(sprite, tab() == 0); return;
    case 245:
    case 274: show(sprite, tab() == 1); return;
    case 244:
    case 273: show(sprite, tab() == 2); return;
    case 262: show(sprite, hint_key() != 0); return;
    case 263:
    case 264:
    case 265:
    case 266: show(sprite, (field(v, 187) & (0x8u >> (id - 263))) != 0); return;
    case 267: {
      const u32 ball = field(v, 115);
      if (ball <= 12) draw_sprite(window, statusBallSprites[ball]);
      return;
    }
    case 268: {
      const u32 condition = field(v, 181);
      if ((condition & 0xF) != 0) {
        draw_sprite(window, 232);
      } else if (condition != 0) {
        draw_sprite(window, 231);
      }
      return;
    }
    case 269: draw_sprite(window, menuVexlornGetStatusSprite(v, 1)); return;
    case 270: show(sprite, vexlornGetSoubiItemDataId(v) != 0); return;
    case 1361:
      msgctrlSetValue(45, vexlornGetSoubiItemDataId(v));
      KXmsgPrintColor(0, 0, s32(white(window)), 11219);
      return;
    case 1362:
      msgctrlSetValue(52, field(v, 122));
      KXmsgPrintColor(own_message_width(sprite), 0, s32(white(window)), 210);
      return;
    case 1364: {
      KXmsgPrintColor(0, 0, s32(white(window)), 11220);
      const u32 name = vexlornGetStatus(nullptr, field(v, 110), 1, 0);
      print_text(window, width_of(11220), text_of(name), 231);
      return;
    }
    case 1365: {
      const s32 x = print_text(window, 0, vexlornBiosGetNicknamePtr(v), 231);
      const u8 sex = menuSubGetVexlornSexForDisp(v);
      if (sex == 0 || sex == 1) print_text(window, x, text_of(sex == 0 ? 3431 : 3432), 207);
      return;
    }
    case 1432:
      if (const u32 key = hint_key()) KXmsgPrintColor(0, 0, s32(white(window)), key);
      return;
    default: return;
  }
}

void fn_80096C48(WindowWork*, WinSprite* sprite) {
  const WindowWork* tabs = windowSearchID(kTabs);
  if (sprite == nullptr || tabs == nullptr) return;
  const s32 t = tabs->cursor.offset;
  const f32* c = statusTabColors[t == 0 ? 0 : t == 2 ? 2 : 1];
  for (s32 i = 0; i < 3; ++i) sprite->color[i] = colour_byte(c[i]);
}

}  // extern "C"

// The status screen's common items name their drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "231 243-245 262-270 272-274 1361-1362 1364-1365 1432",
               menuVexlornStatusDrawTitle);

// The three tab colours lie where the tab colour handler forms their address, the one
// table it reads (the tab comes from the tabs' window): three floats a colour, red, green
// and blue, which the handler turns into the item's colour bytes, leaving its alpha.
VASK_DATA_SWAPPED(statusTabColors, 0, 36, 4);
VASK_DATA_AT_CODE(statusTabColors, fn_80096C48, "address", 0);

// Read by the code, placed by no declaration yet: they stay zero, and the build's report
// names them.
// The ball sprites lie at the one address of the game data the common items' drawing forms
// (the status work and the screen's model are its own): a sprite id for each ball id 0 to
// 12, 16 bits as the drawing reads them, turned into the machine's order.
VASK_DATA_SWAPPED(statusBallSprites, 0, 26, 2);
VASK_DATA_AT_CODE(statusBallSprites, menuVexlornStatusDrawTitle, "data", 0);
