// The bag window's drawing: the pocket lists (one drawer per pocket kind) and the list
// area that slides between pockets, the cursor bar with its running lights and rolling
// ball, the arrows, the tinted parts and tabs, the title, the money of the selling mode and
// the description box. They read the screen's state and write their own sprite.
#include <math.h>
#include "kx/data_decl.h"

#include "kx/kx_sprite.h"
#include "menu/bag_draw.h"
#include "menu/bag_screen.h"
#include "menu/menu_draw.h"
#include "menu/menu_data.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "msg/msgctrl.h"
#include "records/item_data.h"
#include "records/item_pocket.h"
#include "records/savedata.h"
#include "records/waza_data.h"

namespace {

constexpr s32 kRow = 31;
constexpr s32 kPageWidth = 338;
constexpr s32 kCountRight = 282;
constexpr s32 kBarTop = 149;
constexpr f32 kPi = 3.14159265358979f;

using PageFn = void (*)(s32, s32, u32);
using HandlerFn = void (*)(WindowWork*, WinSprite*, u32);

bool valid_page(s32 page) { return page >= 0 && page < 6; }
// A null window gives -1, which valid_page rejects, so the drawers cover both cases with one page
// test.
s32 shown_page(const WindowWork* w) { return w != nullptr ? w->cursor.offset : -1; }
bool choosing() { return lbl_8047A2D8 == -1; }
// lbl_8047A2E8 holds the list index of the line being moved, or -1 when there is none.
bool reordering() { return lbl_8047A2E8 != -1; }

// The width sits in the upper 16 bits of the rectangle. A message that shows a value must have
// that value set before it is measured.
s16 text_width(u32 key) { return s16(KXmsgGetRect(key) >> 16); }

// The saved cursor as the drawers receive it: top in bits 16-23, row in bits 24-31.
u32 saved_cursor(s32 page) {
  s8 top = 0, row = 0;
  bagPageGetCursor(page, &top, &row);
  // The casts to u8 stop a negative top from spreading its sign bits over the row. Top 3 and row 2
  // pack to 0x02030000; saved_top and saved_row cast back to s8 to restore the sign.
  return (u32(u8(top)) << 16) | (u32(u8(row)) << 24);
}
s32 saved_top(u32 c) { return s8((c >> 16) & 0xFF); }
s32 saved_row(u32 c) { return s8((c >> 24) & 0xFF); }

// The table keeps the drawer as an integer address, and 0 means the pocket draws no list. A drawer
// entered there must have the PageFn signature, since the cast checks nothing.
void draw_page(s32 x, s32 page, u32 cursor) {
  if (!valid_page(page) || lbl_80266918[page].drawPage == 0) return;
  reinterpret_cast<PageFn>(uintptr_t(lbl_80266918[page].drawPage))(x, page, cursor);
}

// The pocket sliding out beside the shown one, and where it stands.
s32 neighbour(s32 page, f32 slide, s32* x) {
  if (slide > 0.0f) {
    *x = s32(slide) - kPageWidth;
    return page == 5 ? 1 : page + 1;
  }
  *x = s32(slide) + kPageWidth;
  return page <= 1 ? 5 : page - 1;
}

const u8* item_record(s16 itemId) { return menuItemBiosGetPtr(itemId); }

void print_number(s32 x, s32 y, u32 value) {
  msgctrlSetValue(52, value);
  KXmsgPrintColor(x, y, -1, 202);
}

// Width of message 202 showing the value.
s16 number_width(u32 value) {
  // Leaves the value in slot 52, the same slot print_number uses, so measuring one number and then
  // printing another is only right because print_number sets its own value again.
  msgctrlSetValue(52, value);
  return text_width(202);
}

void print_name(s32 x, s32 y, u16 item) {
  const u32 name = itemDataBiosGetName(itemDataBiosGetPtr(item));
  if (name != 0) KXmsgPrintColor(x, y, -1, name);
}

// The stack limit with its sign lined up for every line, then the count right-aligned.
void print_count(s32 x, s32 y, s32 page, const ItemBiosData* slot) {
  u16 limit = 0;
  bagPageSlots(page, nullptr, &limit);
  const s16 limitWidth = number_width(limit);
  // The sign is placed from the width of the limit, not of the count, which is what keeps it in
  // one column. With a limit 30 wide and a sign 10 wide it starts at x + 242, while a count 20
  // wide starts at x + 262.
  KXmsgPrintColor(x + kCountRight - limitWidth - text_width(302), y, -1, 302);
  const u32 count = itemBiosGetNum(slot);
  print_number(x + kCountRight - number_width(count), y, count);
}

// A two-digit number with a leading "0" for 1-9; the x after it.
s32 print_two_digits(s32 x, s32 y, u32 value) {
  if (value < 10) {
    print_number(x, y, 0);
    x += number_width(0);
  }
  print_number(x, y, value);
  return x + number_width(value);
}

// The frame all list drawers share: the visible lines of the pocket, mid-scroll one more,
// then the close row unless the lines have run out (`closeAtLimit`: the name and item
// lists drop it once the allowed lines are used, the others only past the eighth).
template <typename Line>
void draw_list(s32 x, s32 page, u32 cursor, bool closeAtLimit, Line line) {
  // lbl_8047A2C8 at 1 means the list itself is scrolling, by lbl_8047A2D0 pixels. An offset of 10
  // moves the lines up by 10 and allows a ninth, at y 238. An offset of -10 starts one line
  // earlier, at y -21, so the line coming in from above is drawn too.
  const s32 n = bagPageValidCount(page);
  s32 index = saved_top(cursor);
  s32 i = 0, allowed = 8, shift = 0;
  if (lbl_8047A2D0 != 0.0f && lbl_8047A2C8 == 1) {
    shift = s32(lbl_8047A2D0);
    if (lbl_8047A2D0 < 0.0f) {
      --index;
      i = -1;
    } else {
      allowed = 9;
    }
  }
  s32 used = 0;
  for (; index < n && used < allowed; ++index, ++i, ++used) {
    // Scrolling from the top can start at index -1. The skipped line still counts as used and
    // still advances i, so the lines after it keep their places.
    if (index < 0) continue;
    const ItemBiosData* slot = bagPageSlotAt(page, index);
    if (slot != nullptr) line(x, kRow * i - shift, index, slot);
  }
  // The two rules differ only when nine lines are allowed and exactly eight were used: the name
  // and item lists then still draw the close row at the ninth place, the others do not.
  if (closeAtLimit ? used >= allowed : used > 7) return;
  KXmsgPrintColor(x, kRow * i - shift, -1, 11006);
}

// The bar's y and alpha without a reorder source.
s32 bar_y(s32 row) { return kBarTop + kRow * row + (lbl_8047A2C8 == 0 ? s32(lbl_8047A2D0) : 0); }

// Writes the three colour parts only; alpha in color[3] stays as it was, so callers that show or
// hide a sprite set it themselves.
void tint(WinSprite* sprite, s32 page) {
  const SummaryPageEntry& p = lbl_80266918[page];
  sprite->color[0] = p.displayColor[0];
  sprite->color[1] = p.displayColor[1];
  sprite->color[2] = p.displayColor[2];
}

}  // namespace

extern "C" {

void fn_800150E4(s32 x, s32 page, u32 cursor) {
  draw_list(x, page, cursor, false, [](s32 lx, s32 y, s32 index, const ItemBiosData* slot) {
    const u32 number = u32(index + 1);
    const s16 digit = number_width(number <= 9 ? number : 0);
    // Numbers up to 9 are pushed right by the width of one digit, so their last digit lines up
    // with that of two-digit numbers where digits are equally wide.
    const s32 nx = number <= 9 ? lx + digit : lx;
    print_number(nx, y, number);
    print_name(nx + number_width(number) + 10, y, itemBiosGetItemDataId(slot));
  });
}

void menuPocketDrawNameList(s32 x, s32 page, u32 cursor) {
  draw_list(x, page, cursor, true,
            [](s32 lx, s32 y, s32, const ItemBiosData* slot) { print_name(lx, y, itemBiosGetItemDataId(slot)); });
}

void fn_800155B0(s32 x, s32 page, u32 cursor) {
  draw_list(x, page, cursor, false, [page](s32 lx, s32 y, s32, const ItemBiosData* slot) {
    const u16 item = itemBiosGetItemDataId(slot);
    KXmsgPrintColor(lx, y, -1, 11007);
    const s32 after = print_two_digits(lx + text_width(11007), y, u32(itemDataBiosGetKinomiNo(item)) + 1);
    print_name(after + 9, y, item);
    print_count(lx, y, page, slot);
  });
}

void bagDrawTMList(s32 x, s32 page, u32 cursor) {
  draw_list(x, page, cursor, false, [page](s32 lx, s32 y, s32, const ItemBiosData* slot) {
    const u16 item = itemBiosGetItemDataId(slot);
    const void* r = itemDataBiosGetPtr(item);
    const u8 hidden = itemDataBiosGetHidenMachineNo(r);
    const u8 machine = itemDataBiosGetWazaMachineNo(r);
    // A hidden number of 255 means an ordinary machine, which gets label 11007 and its own number;
    // otherwise label 11008 goes with the hidden number. Stored numbers start at 0, so 1 is added
    // for display. The move is looked up by the machine number in both cases.
    const u32 label = hidden == 255 ? 11007 : 11008;
    KXmsgPrintColor(lx, y, -1, label);
    const s32 after = print_two_digits(lx + text_width(label), y, u32(hidden == 255 ? machine : hidden) + 1);
    const u32 move = wazaDataBiosGetName(wazaDataBiosGetPtr(itemDataBiosGetWazaIDByWazaMachineNo(machine)));
    if (move != 0) KXmsgPrintColor(after + 9, y, -1, move);
    print_count(lx, y, page, slot);
  });
}

void menuPocketDrawItemList(s32 x, s32 page, u32 cursor) {
  draw_list(x, page, cursor, true, [page](s32 lx, s32 y, s32, const ItemBiosData* slot) {
    print_name(lx, y, itemBiosGetItemDataId(slot));
    print_count(lx, y, page, slot);
  });
}

// Prints whatever message lbl_8047A2DC holds; tossing changes it to 11036 and then 11037 as it
// goes from the amount to the confirmation.
void fn_8001501C(WindowWork*, WinSprite*, u32) { KXmsgPrintColor(0, 0, -1, u32(lbl_8047A2DC)); }

void fn_800161B0(WindowWork* window, WinSprite* sprite) {
  const s32 page = shown_page(window);
  if (sprite == nullptr || !valid_page(page)) return;
  const u8* area = item_record(546);
  const u8* own = item_record(sprite->itemId);
  if (area != nullptr && own != nullptr) {
    // Item 546 gives the list area in window coordinates. Subtracting this sprite's own position
    // makes the rectangle relative to the sprite before it is passed on.
    fn_800FE38C(menu::item_x(area) - menu::item_x(own), menu::item_y(area) - menu::item_y(own), menu::item_w(area),
                menu::item_h(area));
  }
  draw_page(s32(lbl_8047A2D4), page, saved_cursor(page));
  // A second list is needed only during a slide; at 0 the shown pocket fills the area alone.
  if (lbl_8047A2D4 != 0.0f) {
    s32 x = 0;
    const s32 other = neighbour(page, lbl_8047A2D4, &x);
    draw_page(x, other, saved_cursor(other));
  }
  fn_800FE35C();
}

void fn_80016F14(WindowWork* window, WinSprite* sprite) {
  const s32 page = shown_page(window);
  if (sprite == nullptr || !valid_page(page)) return;
  const u32 c = saved_cursor(page);
  if (!reordering()) {
    sprite->y = s16(bar_y(saved_row(c)));
    sprite->color[3] = choosing() ? 114 : 255;
    return;
  }
  // The source line is tracked by list index, so its place depends on the top line and on the list
  // scroll: index 5 with top 3 and no scroll stands at 149 + 62 = 211.
  const s32 y = kBarTop + kRow * (lbl_8047A2E8 - saved_top(c)) - (lbl_8047A2C8 == 1 ? s32(lbl_8047A2D0) : 0);
  sprite->y = s16(y);
  // The eight rows cover y 149 to 396. A source bar that has scrolled fully outside them gets
  // alpha 0 instead of being drawn over other parts of the window.
  sprite->color[3] = y <= 396 && y + sprite->height > 148 ? 255 : 0;
}

void menuPocketDrawMarqueeDot(WindowWork* window, WinSprite* sprite, f32 phase, u16 spriteId, u8 alpha) {
  menuDrawMarqueeDot(window, sprite, phase, spriteId, alpha);
}

void menuPocketDrawMarqueeFrame(WindowWork* window, WinSprite* sprite) {
  const s32 page = shown_page(window);
  if (sprite == nullptr || window == nullptr || !valid_page(page) || !choosing() || reordering()) return;
  // The bar's y must be set first, because the origin passed on below is built from it. The trails
  // then draw their dots through menuPocketDrawMarqueeDot with sprite 209.
  sprite->y = s16(bar_y(saved_row(saved_cursor(page))));
  sprite->color[3] = 114;
  const u8* item = item_record(sprite->itemId);
  fn_800FE6D0(s16(window->x + (item != nullptr ? menu::item_x(item) : 0)), s16(window->y + sprite->y));
  menuDrawMarqueeTrails(window, sprite, lbl_8047A2CC, [](WindowWork* w, WinSprite* s, f32 t, u8 alpha) {
    menuPocketDrawMarqueeDot(w, s, t, 209, alpha);
  });
}

void fn_800166BC(WindowWork* window, WinSprite* sprite) {
  const s32 page = shown_page(window);
  if (sprite == nullptr || !valid_page(page)) return;
  const u32 c = saved_cursor(page);
  sprite->y = s16(bar_y(saved_row(c)));
  // The angle follows the distance travelled through the whole list: 31 pixels, one row, make a
  // quarter turn. Top 3 and row 2 with no offset give 155 pixels, or 2.5 pi.
  f32 a = f32(s32(lbl_8047A2D0) + kRow * saved_top(c) + kRow * saved_row(c)) * kPi / 62.0f;
  // Brings the angle into the range from -pi up to pi, so a long list does not build up a large
  // rotation; 2.5 pi becomes 0.5 pi.
  a -= 2.0f * kPi * floorf((a + kPi) / (2.0f * kPi));
  sprite->rotation = a;
}

void fn_800164D0(WindowWork* window, WinSprite* sprite) {
  const s32 page = shown_page(window);
  if (sprite == nullptr || !valid_page(page)) return;
  // The close row counts as one more line, hence <= and not <. With top 0, eight items leave it
  // below the eight visible rows, while seven items fit together with it.
  const bool more = saved_top(saved_cursor(page)) + 8 <= bagPageValidCount(page);
  // Alpha falls as lbl_8047A2C4 rises from 0 to 1: 0.5 gives 127. Outside choosing the sprite is
  // hidden.
  sprite->color[3] = more && choosing() ? u8(s32((1.0f - lbl_8047A2C4) * 255.0f)) : 0;
}

void fn_80016618(WindowWork* window, WinSprite* sprite) {
  const s32 page = shown_page(window);
  if (sprite == nullptr || !valid_page(page)) return;
  const bool more = saved_top(saved_cursor(page)) > 0;
  sprite->color[3] = more && choosing() ? u8(s32((1.0f - lbl_8047A2C4) * 255.0f)) : 0;
}

void fn_8001793C(WindowWork* window, WinSprite* sprite) {
  const s32 page = shown_page(window);
  if (sprite != nullptr && valid_page(page)) tint(sprite, page);
}

void fn_80017790(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  for (s32 page = 0; page < 6; ++page) {
    // The sprite is matched by its item id, not by the shown page, so each tab keeps its own
    // pocket's colour. A sprite with no match is left untouched.
    if (lbl_80266918[page].colorMatchId != sprite->itemId) continue;
    tint(sprite, page);
    // A pocket without a data source has its tab hidden.
    if (lbl_80266918[page].dataSource == -1) sprite->color[3] = 0;
    return;
  }
}

void fn_80017990(WindowWork* window, WinSprite* sprite) {
  const s32 page = shown_page(window);
  if (sprite == nullptr || !valid_page(page)) return;
  tint(sprite, page);
  // These parts all take the shown pocket's colour, but only the one whose id matches its entry is
  // visible.
  sprite->color[3] = lbl_80266918[page].gaugeMatchId == sprite->itemId ? 255 : 0;
}

void fn_80016348(WindowWork* window, WinSprite* sprite) {
  const s32 page = shown_page(window);
  if (sprite == nullptr || !valid_page(page)) return;
  fn_800FE38C(0, 0, sprite->width, sprite->height);
  const s32 centre = sprite->width / 2;
  const u32 title = lbl_80266918[page].titleId;
  // Half the text width is taken off to centre the title: in a sprite 200 wide, a title 80 wide
  // starts at 60. The slide is added on top, so the title moves together with its list.
  KXmsgPrintColor(centre + s32(lbl_8047A2D4) - text_width(title) / 2, 0, -1, title);
  if (lbl_8047A2D4 != 0.0f) {
    s32 x = 0;
    // The x from neighbour is used here as well, which keeps the incoming title in step with the
    // incoming list.
    const u32 other = lbl_80266918[neighbour(page, lbl_8047A2D4, &x)].titleId;
    KXmsgPrintColor(centre + x - text_width(other) / 2, 0, -1, other);
  }
  fn_800FE35C();
}

void fn_800178EC(WindowWork*, WinSprite* sprite) {
  if (sprite != nullptr) sprite->color[3] = lbl_8047A2E0 == 3 ? 204 : 0;
}

void fn_80017914(WindowWork*, WinSprite* sprite) {
  if (sprite != nullptr) sprite->color[3] = lbl_8047A2E0 == 3 ? 255 : 0;
}

void menuPocket2PrintMoney(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  const u32 money = heroGetStatus(kx_ptr<void>(lbl_8047A2F8), 12, 0);
  if (lbl_8047A2E0 != 3) return;
  // Message 337 shows the value in slot 80, so it has to be set before printing. Nothing is
  // printed unless lbl_8047A2E0 is 3.
  msgctrlSetValue(80, money);
  KXmsgPrintRight(0, 0, sprite->width, sprite->height, -1, 337);
}

// Hands drawing to the handler in the shown pocket's entry, where 0 means none. The sprite is
// passed on untested, so a handler that uses it has to check it for null.
void fn_80015050(WindowWork* window, WinSprite* sprite) {
  const s32 page = shown_page(window);
  if (!valid_page(page) || lbl_80266918[page].drawHandler == 0) return;
  reinterpret_cast<HandlerFn>(uintptr_t(lbl_80266918[page].drawHandler))(window, sprite, saved_cursor(page));
}

}  // extern "C"

// The bag's running lights and its money name their drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "509", menuPocketDrawMarqueeFrame);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "535", menuPocket2PrintMoney);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "506-508", fn_80016F14);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "510", fn_800161B0);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "511-514 521-522 537-542 544-545", fn_8001793C);
// One function serves six items here and in the next entry, which is why both compare the sprite's
// item id with the page table.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "515-520", fn_80017790);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "523-528", fn_80017990);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "529", fn_800164D0);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "530", fn_80016618);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "531", fn_800166BC);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "532", fn_80016348);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "533", fn_800178EC);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "534", fn_80017914);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "543", fn_80015050);
