// The strategy memo's drawing of entries: the list of names, its scroll bar and arrows, the
// details' page marks and names, and the selected entry's data (name, abilities, height,
// weight, category and type icons), each a sprite callback of the game data's items.
#include <math.h>
#include "menu/menu_data.h"
#include "kx/data_decl.h"
#include <stdio.h>
#include <string.h>

#include "menu/menu_items.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sprite.h"
#include "menu/menu.h"
#include "menu/menu_draw.h"
#include "pda/pda.h"
#include "pda/pda_memo.h"
#include "menu/win_sprite.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "records/mail_memo.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"

using namespace menu;

extern "C" {
u16 pdaTypeIconSprites[18];
u16 pdaMemoEntryItems[PDA_MEMO_ENTRY_PIECES];
}

namespace {

constexpr f32 kRow = 27.0f;
constexpr f32 kPi = 3.1415927f;
constexpr u32 kUnknownSprite = 93;

// The height's text lives where message values can point at it.
u16 s_heightText[10];

PdaSceneWork& W() { return pdaSceneWork; }

s32 colour(u8 r, u8 g, u8 b, u8 a) { return s32((u32(r) << 24) | (u32(g) << 16) | (u32(b) << 8) | a); }

u8 list_alpha() { return u8(W().listAlpha * 255.0f); }

void set_text(const u16* text) {
  if (text == nullptr) text = KXmsgGetKXchar(1);
  msgctrlSetValue(55, text != nullptr ? kx_addr32(text, __FILE__, __LINE__) : 0);
}

const void* species_of(u16 id) { return vexlornDataBiosGetPtr(u16(id & PDA_MEMO_SPECIES_MASK)); }

const u16* species_name(u16 id) {
  const u32 msg = vexlornDataBiosGetName(species_of(id));
  return msg != 0 ? KXmsgGetKXchar(msg) : nullptr;
}

// Where a piece of the entry goes: its item's place relative to the sprite's.
void piece_at(const WinSprite* s, s32 piece, s32* x, s32* y) {
  *x = *y = 0;
  const u8* r = pdaMemoEntryItems[piece] != 0 ? menuItemBiosGetPtr(pdaMemoEntryItems[piece]) : nullptr;
  const u8* own = menuItemBiosGetPtr(s->itemId);
  if (r == nullptr) return;
  *x = item_x(r) - (own != nullptr ? item_x(own) : 0);
  *y = item_y(r) - (own != nullptr ? item_y(own) : 0);
}

s16 table_y(s32 id) {
  const u8* r = menuItemBiosGetPtr(id);
  return r != nullptr ? item_y(r) : 0;
}

}  // namespace

extern "C" {

void* pdaMemoLookUp(u16 id) {
  if (pdaMemoCreature == 0) return nullptr;
  auto* c = kx_ptr<Vexlorn>(pdaMemoCreature);
  const u16 species = u16(id & PDA_MEMO_SPECIES_MASK);
  vexlornCreate(c, species, 10, kx_ptr<void>(gamedataGetStatus(nullptr, 1)));
  vexlornBiosSetRnd(c, memoDataGetVexlornRndFromID(nullptr, species));
  vexlornBiosSetCatchTrainerRnd(c, memoDataGetVexlornTrainerRndFromID(nullptr, species));
  return c;
}

void pdaMemoHeightText(u16 height, u16* out) {
  // Feet are all digits but the last two, inches the last two: 507 reads 5'07''.
  char text[16];
  snprintf(text, sizeof text, "%u'%02u''", unsigned(height / 100), unsigned(height % 100));
  u16 units[16] = {};
  KXcharMakeFromSJIS(units, text);
  memset(out, 0, 10 * sizeof(u16));
  for (s32 i = 0; i < 9 && units[i] != 0; ++i) out[i] = units[i];
}

void pdaMemoListDraw(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  PdaSceneWork& w = W();
  const s32 id = sprite->itemId;
  window->color[3] = id == 4786 ? u8(w.infoAlpha * 255.0f) : list_alpha();
  switch (id) {
    case 797:
    case 798:
    case 3398:
    case 4786: return;
    case 1901: msgctrlSetValue(52, pdaMemoEntryCount); return;
    case 4507:
      if (fn_8004BDEC() == 1 && fn_8004BDFC() > 0) pdaModelPictureDraw(window, sprite);
      return;
    default: break;
  }
  // The rows scroll under the list's own area: the one beyond each end is cut at its edge.
  const u8* area = menuItemBiosGetPtr(id);
  fn_800FE38C(0, 0, area != nullptr ? item_w(area) : 0, area != nullptr ? item_h(area) : 0);
  // One row beyond each end of the shown ones, but only rows of the list.
  s32 first = w.listFirst - 1, last = w.listLast + 1;
  if (first < 0) first = 0;
  if (last > s32(pdaMemoIdCount) - 1) last = s32(pdaMemoIdCount) - 1;
  const s32 rgba = colour(255, 255, 255, window->color[3]);
  for (s32 i = first; i <= last; ++i) {
    set_text(species_name(pdaMemoIdAt(i)));
    KXmsgPrintColor(0, s32(w.listY + kRow * f32(i) - 2.0f), rgba, 231);
  }
  fn_800FE35C();
}

void pdaMemoScrollBarDraw(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  PdaSceneWork& w = W();
  window->color[3] = list_alpha();
  const s32 count = pdaMemoIdCount;
  const bool shown = count > 10;
  winSpriteSetDisp(sprite, shown ? 1 : 0);
  if (!shown) return;
  const u8* r = menuItemBiosGetPtr(sprite->itemId);
  const f32 top = r != nullptr ? f32(item_y(r)) : 0.0f;
  const f32 length = r != nullptr ? f32(item_h(r)) : 0.0f;
  sprite->y = s16(-w.listY / f32(count - 1) / kRow * length + top);
}

}  // extern "C"

namespace {

void arrow(WindowWork* window, WinSprite* sprite, bool down) {
  if (window == nullptr || sprite == nullptr) return;
  PdaSceneWork& w = W();
  window->color[3] = list_alpha();
  const f32 y = f32(table_y(sprite->itemId));
  if (down) {
    winSpriteSetDisp(sprite, w.currentIndex < s32(pdaMemoIdCount) - 1 && pdaMemoEntryCount != 0 ? 1 : 0);
    sprite->y = s16(y + 4.0f * sinf(4.0f * kPi * w.blinkPhase));
  } else {
    winSpriteSetDisp(sprite, w.currentIndex > 0 ? 1 : 0);
    sprite->y = s16(y + 4.0f * sinf(4.0f * kPi * w.blinkPhase + kPi));
  }
}

}  // namespace

extern "C" {

void pdaMemoUpArrowDraw(WindowWork* window, WinSprite* sprite) { arrow(window, sprite, false); }
void pdaMemoDownArrowDraw(WindowWork* window, WinSprite* sprite) { arrow(window, sprite, true); }

void pdaMemoMarksDraw(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  PdaSceneWork& w = W();
  window->color[3] = list_alpha();
  const s32 id = sprite->itemId;
  if (id >= 1751 && id <= 1753) {
    const s32 page = 1753 - id;
    winSpriteSetDisp(sprite, page == w.page ? 1 : 0);
    f32 a = 128.0f * sinf(2.0f * kPi * w.blinkPhase) + 256.0f;
    if (a < 0.0f) a = 0.0f;
    if (a > 255.0f) a = 255.0f;
    sprite->color[3] = u8(a);
    return;
  }
  if (id >= 4295 && id <= 4297) {
    const s32 page = id - 4295;
    const u32 msg = 14103u + u32(page);
    const s32 width = s32(KXmsgGetRect(msg) >> 16);
    const s32 rgba = page == w.page ? colour(0, 20, 0, window->color[3]) : colour(0, 74, 0, window->color[3]);
    KXmsgPrintColor((sprite->width - width) / 2, 0, rgba, msg);
  }
}

void pdaMemoEntryDraw(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  window->color[3] = list_alpha();
  const s32 item = sprite->itemId;
  if (item == 817 || item == 1881 || item == 1898 || item == 4030) return;
  const u16 id = pdaMemoIdAt(W().currentIndex);
  if (pdaMemoIdCount == 0) return;
  const bool unknown = (id & PDA_MEMO_UNKNOWN) != 0;
  const void* r = species_of(id);
  const s32 rgba = colour(255, 255, 255, window->color[3]);
  s32 x, y;

  piece_at(sprite, 0, &x, &y);
  set_text(species_name(id));
  KXmsgPrintColor(x, y, rgba, 206);

  piece_at(sprite, 1, &x, &y);
  if (unknown) {
    KXmsgPrintColor(x, y, rgba, 14113);
  } else {
    const u8 first = vexlornDataBiosGetTokuseiDataId(r, 0), second = vexlornDataBiosGetTokuseiDataId(r, 1);
    const u32 name0 = vexlornTokuseiDataBiosGetName(vexlornTokuseiDataBiosGetPtr(first));
    set_text(name0 != 0 ? KXmsgGetKXchar(name0) : nullptr);
    KXmsgPrintColor(x, y, rgba, 231);
    if (second != 0 && second != first) {
      piece_at(sprite, 2, &x, &y);
      const u32 name1 = vexlornTokuseiDataBiosGetName(vexlornTokuseiDataBiosGetPtr(second));
      set_text(name1 != 0 ? KXmsgGetKXchar(name1) : nullptr);
      KXmsgPrintColor(x, y, rgba, 231);
    }
  }

  piece_at(sprite, 3, &x, &y);
  if (unknown) {
    KXmsgPrintColor(x, y, rgba, 14107);
  } else {
    pdaMemoHeightText(vexlornDataBiosGetHeight(r), s_heightText);
    set_text(s_heightText);
    KXmsgPrintRight(x, y, sprite->width, sprite->height, rgba, 207);
  }

  piece_at(sprite, 4, &x, &y);
  if (unknown) {
    KXmsgPrintColor(x, y, rgba, 14106);
  } else {
    const u16 weight = vexlornDataBiosGetWeight(r);
    msgctrlSetValue(52, weight / 10u);
    msgctrlSetValue(53, weight % 10u);
    KXmsgPrintColor(x, y, rgba, 6300);
  }

  piece_at(sprite, 5, &x, &y);
  msgctrlSetValue(49, unknown ? 14108u : vexlornDataBiosGetTypeName(r));
  KXmsgPrintColor(x, y, rgba, 14110);

  s32 x2, y2;
  piece_at(sprite, 6, &x, &y);
  piece_at(sprite, 7, &x2, &y2);
  if (unknown) {
    windowDrawSprite(x, y, window, kUnknownSprite, 0);
    windowDrawSprite(x2, y2, window, kUnknownSprite, 0);
  } else {
    const u8 t0 = vexlornDataBiosGetZokuseiDataId(r, 0), t1 = vexlornDataBiosGetZokuseiDataId(r, 1);
    if (t0 < 18) windowDrawSprite(x, y, window, pdaTypeIconSprites[t0], 0);
    if (t1 != t0 && t1 < 18) windowDrawSprite(x2, y2, window, pdaTypeIconSprites[t1], 0);
  }
}

}  // extern "C"

// The memo list's items, the details' page marks and the details window's entry items
// name their drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "797-798 1901 3398 4507 4786", pdaMemoListDraw);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1751-1753 4295-4297", pdaMemoMarksDraw);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "817 1881 1898 4030", pdaMemoEntryDraw);

// The list window's scroll bar and arrows have no ids of their own and the window no known
// menu id: it is the menu whose chain holds item 797, one of the list's own items, and its
// items draw the names, the bar, the down arrow and the up arrow, in that order, each by a
// handler of its own (the items that draw nothing share the names' handler).
VASK_DATA_BIND_CHAIN_HOLDING(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, 797, 1, pdaMemoListDraw);
VASK_DATA_BIND_CHAIN_HOLDING(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, 797, 2, pdaMemoScrollBarDraw);
VASK_DATA_BIND_CHAIN_HOLDING(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, 797, 3, pdaMemoDownArrowDraw);
VASK_DATA_BIND_CHAIN_HOLDING(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, 797, 4, pdaMemoUpArrowDraw);

// The pieces' items are ids of the entry drawing's own code: it looks each piece's place up
// with the item id as the immediate of the call, in the order it draws them (name, first
// ability, second ability, height, weight, category, first and second type icon); where the
// known and the unknown branch both look one up, its first lookup counts, and its lookup of
// the sprite's own item takes no constant. The rows follow the order of the calls in the
// code, which the drawing's order of pieces gives; any count but eight, or an id that names
// no item, leaves every piece at the sprite's origin rather than one at another's place.
VASK_DATA_SWAPPED(pdaMemoEntryItems, 0, 16, 2);
VASK_DATA_AT_CODE(pdaMemoEntryItems, pdaMemoEntryDraw, "call-argument menuItemBiosGetPtr", 0);
// The type icons lie at the one address of the game data the entry drawing forms (the scene
// work and the height's text are its own): a sprite id for each of the 18 types, 16 bits as
// the drawing reads them, turned into the machine's order.
VASK_DATA_SWAPPED(pdaTypeIconSprites, 0, 36, 2);
VASK_DATA_AT_CODE(pdaTypeIconSprites, pdaMemoEntryDraw, "data", 0);
