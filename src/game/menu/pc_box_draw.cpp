// The storage box screen's item callbacks that place and fill sprites: the box names, the
// two cursor frames that follow the hand, the hand's look, the party panel's slide, the
// information panel about the creature under the cursor, the loading indicator and the
// command menu's labels. They only read the screen's state and write their own sprite.
#include <stdlib.h>
#include "menu/menu_data.h"
#include "kx/data_decl.h"
#include <string.h>

#include "kx/kx_gfx.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sprite.h"
#include "kx/kx_texture.h"
#include "menu/menu.h"
#include "menu/menu_draw.h"
#include "menu/menu_model.h"
#include "menu/menu_sub.h"
#include "menu/pc_box.h"
#include "menu/pc_box_screen.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "pelorin/gx_enum.h"
#include "pelorin/os_stubs.h"
#include "records/item_data.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"

extern "C" {

// Sprite item id for each box and slot. fn_80056084 searches it to turn a sprite back into its box
// and slot, so an id has to appear once; the first match wins.
s32 lbl_80267518[3][30];
s32 lbl_80267680[3];
// Item id of each party slot's picture, indexed by slot 0 to 5 and searched the same way by
// fn_80053ED8.
s32 lbl_80267320[6];
// Item ids that belong to each row of the command menu, up to three a row; 0 marks an unused
// entry.
s32 lbl_80267350[6][3];
// Start and end frames of the loading indicator, blended by fn_8005351C.
MenuBZTweenFrame lbl_80267338[2];

}  // extern "C"

namespace {

constexpr s32 kGrid = 147;
constexpr s32 kPartyList = 148;
constexpr s32 kHandMenu = 160;
// How far the party panel's items move between raised and down; lbl_8047A558 scales it from 1
// (raised) to 0 (down).
constexpr s32 kSlideHeight = 383;

bool valid(Vexlorn* v) { return v != nullptr && vexlornCheckValid(v) != 0; }

s32 cursor_index(const WindowWork* w) { return w->cursor.base + w->cursor.offset; }

// An unset or empty variable and one that begins with 0 count as off, so "1" and "yes" turn the
// log on while "0" and "01" do not.
bool log_switch(const char* name) {
  const char* v = getenv(name);
  return v != nullptr && v[0] != 0 && v[0] != '0';
}

void show(WinSprite* sprite, bool on) { winSpriteSetDisp(sprite, on ? 1 : 0); }

// The item's designed place plus the hand's, so that a frame follows the hand.
void place_on_hand(WinSprite* sprite) {
  s32 hx = 0, hy = 0;
  fn_80057094(&hx, &hy);
  const u8* item = menuItemBiosGetPtr(sprite->itemId);
  // The base is read from the item table and not from sprite->x, because sprite->x already holds
  // last frame's sum; adding to it would make the frame drift away from the hand. An item without
  // a table entry sits exactly on the hand.
  sprite->x = s16((item != nullptr ? menu::item_x(item) : 0) + hx);
  sprite->y = s16((item != nullptr ? menu::item_y(item) : 0) + hy);
}

// Prints message 231 with a game text put into value slot 55.
void print_text(u32 text) {
  // Zero means there is no text. Returning here also leaves value slot 55 as it was.
  if (text == 0) return;
  msgctrlSetValue(55, text);
  KXmsgPrintColor(0, 0, -1, 231);
}

// The label callbacks of the command menu: shown only for their side or context.
void show_for(WindowWork* window, WinSprite* sprite, s32 param, s32 value, bool nonZero = false) {
  // With nonZero set, `value` is ignored and the sprite shows for a non-zero parameter; otherwise
  // the parameter has to equal `value`. The parameters are the trailing arguments fn_80054B1C
  // opens the menu with: 0 is the side, 1 the context.
  if (window == nullptr || sprite == nullptr) return;
  const s32 p = s32(windowGetParam(window, u32(param)));
  show(sprite, nonZero ? p != 0 : p == value);
}

constexpr u16 kPlaceholder = 562;

void placeholder(WindowWork* window) { windowDrawSprite(0, 0, window, kPlaceholder, 0); }

// A creature's menu picture at the sprite's size, shrunk into its centre while `shrink` is
// below 1. A shadow creature is tinted by a triangle wave of the blink phase; an empty
// record draws nothing and a picture not loaded yet the placeholder.
void draw_creature(WindowWork* window, const WinSprite* sprite, Vexlorn* v, f32 blink, bool shrinking, f32 shrink) {
  // A null pointer and an empty record are treated differently: null draws the placeholder, while
  // a record that fails valid() leaves the slot blank.
  if (v == nullptr) {
    placeholder(window);
    return;
  }
  if (!valid(v)) return;
  const auto* tex = static_cast<const KXtextureHandle*>(fn_80057F94(v));
  // A zero-sized texture is turned away as well, since its width and height are divisors in the
  // texture coordinates below.
  if (tex == nullptr || tex->width == 0 || tex->height == 0) {
    placeholder(window);
    return;
  }
  u8 alpha = 0;
  // The wave peaks in the middle of the phase: blink 0.25 gives 127, 0.5 gives 255 and 0.75 gives
  // 127 again. For other creatures alpha stays 0, which removes the tint.
  if (fn_80057DE8(v))
    alpha = u8(blink < 0.5f ? s32(2.0f * blink * 255.0f) : s32((1.0f - 2.0f * (blink - 0.5f)) * 255.0f));
  const s32 width = sprite->width, height = sprite->height;
  s32 w = width, h = height, ix = 0, iy = 0;
  // A shrink of 1 means that no shrink is running, so the picture is drawn at full size then and
  // not at size zero. At 0.25 a 64 unit wide sprite gives w = 48 and ix = 8, which keeps the
  // picture centred.
  if (shrinking && shrink < 1.0f) {
    w = s32(f32(width) * (1.0f - shrink));
    h = s32(f32(height) * (1.0f - shrink));
    ix = (width - w) / 2;
    iy = (height - h) / 2;
  }
  gfxSetFlags(0x80000002u);
  gfxSetVtxDesc(menuVtxDesc);
  gfxLoadTexture(0, const_cast<KXtextureHandle*>(tex));
  gfxSetTevStage(0, 0, 0, 0, 0);
  // With the inputs in GX's a, b, c, d order, the colour is the texture plus the vertex colour
  // times the vertex alpha. The alpha stage below passes on the texture's alpha alone, so the tint
  // changes the colour of the picture but not its outline.
  fn_800DC0D4(0, GX_CC_ZERO, GX_CC_RASA, GX_CC_RASC, GX_CC_TEXC);
  fn_800DC14C(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  fn_800DBFD4(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
  fn_800DC04C(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  gfxSetPrimitive(7);
  // Two vertices, the opposite corners, describe the whole rectangle.
  gfxBegin(2);
  gfxVtxPos2f32(f32(ix), f32(iy));
  gfxVtxColor4u8(0, 60, 12, 255, alpha);
  gfxVtxTexCoord(0, 0.0f, 0.0f);
  gfxVtxPos2f32(f32(ix + w), f32(iy + h));
  gfxVtxColor4u8(0, 60, 12, 255, alpha);
  // The divisor pair uses the sprite's full size and not w and h, so a shrinking picture is scaled
  // down and not cropped. A 64 unit sprite on a 128 texel wide texture reads up to 0.5.
  gfxVtxTexCoord(0, f32(width) / f32(tex->width), f32(height) / f32(tex->height));
  gfxEnd();
  gfxClearFlags(0x80000000u);
}

// Draws a hand slot's creature where the hand is.
void draw_hand_slot(WindowWork* window, WinSprite* sprite, s32 which) {
  if (sprite == nullptr) return;
  s32 hx = 0, hy = 0;
  fn_80057094(&hx, &hy);
  // The hand's window is moved from here too, so the window and the creature use the same hand
  // position in this frame.
  menuSetPosition(u32(kHandMenu), hx, hy);
  fn_800FE6D0(s16(hx + sprite->x), s16(hy + sprite->y));
  spriteSetEnv();
  // The mask lets callers pass current + 1 for the other slot: with current 1, 2 & 1 gives slot 0.
  Vexlorn* v = &lbl_803A9768.slots[which & 1];
  if (valid(v)) draw_creature(window, sprite, v, lbl_8047A58C, true, lbl_8047A588);
}

// The party panel's items rest at their own height when the panel is down and 383 units
// higher when it is raised; false for an item the layout does not list.
bool slide_item(WinSprite* sprite) {
  for (const MenuBZLayoutEntry& e : lbl_802E61E8) {
    if (e.itemId != sprite->itemId) continue;
    // The height is worked out from the stored rest height each time, so repeated calls do not add
    // up. With e.y = 100 and the phase at 0.5, -191.5 is cut to -191 and the item lands at -91.
    sprite->y = s16(s32(-f32(kSlideHeight) * lbl_8047A558) + e.y);
    return true;
  }
  return false;
}

void show_mark(WinSprite* sprite, u8 bit) {
  Vexlorn* v = pcBoxGetCursorVexlorn();
  // Without a creature under the cursor the mark is hidden, so no mark stays behind from the
  // creature shown before.
  if (sprite != nullptr) show(sprite, v != nullptr && (vexlornBiosGetPcboxMark(v) & bit) != 0);
}

}  // namespace

extern "C" {

// The information panel's callbacks share this choice, so that name, level, marks and model
// describe the same creature. A carried creature comes first, then the party list's cursor, then
// the box grid's. A step that finds no valid creature falls through to the next, and the result is
// null when all three fail. The pointer refers to the live record, not to a copy.
Vexlorn* pcBoxGetCursorVexlorn(void) {
  // fn_800574E0 returns the address of a hand slot even when the hand is empty, so valid() and not
  // a null test decides whether a creature is held.
  if (Vexlorn* held = fn_800574E0(); valid(held)) return held;
  if (const WindowWork* list = windowSearchID(kPartyList)) {
    s32 partySlot = -1;
    // fn_80058F08 returns 0 when the cursor is on a party slot. The range check guards the lookup,
    // which takes the slot as unsigned and would see -1 as a huge index.
    if (fn_80058F08(&partySlot, cursor_index(list)) == 0 && partySlot >= 0 && partySlot < 6) {
      if (Vexlorn* v = heroBiosGetVexlornPtr(nullptr, u32(partySlot)); valid(v)) return v;
    }
  }
  if (const WindowWork* grid = windowSearchID(kGrid)) {
    s32 slot = -1;
    if (fn_80055194(&slot, cursor_index(grid)) == 0) {
      if (Vexlorn* v = PCBOX::getVexlorn(nullptr, u32(fn_80056A78()), u32(slot)); valid(v)) return v;
    }
  }
  return nullptr;
}

void pcBoxDrawBoxName(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  for (s32 box = 0; box < 3; ++box) {
    if (lbl_80267680[box] != sprite->itemId) continue;
    const u32 name = pcboxGetVexlornBoxName(nullptr, u32(box));
    if (name == 0) return;
    // The name has to be in slot 55 before message 206 is measured, as the width comes from the
    // finished text.
    msgctrlSetValue(55, name);
    const s16 width = s16(KXmsgGetRect(206) >> 16);
    // Centres the name: in a sprite 160 wide, a name 90 wide starts at 80 - 45 = 35. The width is
    // the upper half of the packed rectangle.
    KXmsgPrintColor(sprite->width / 2 - s16(width / 2), 0, -1, 206);
    return;
  }
}

void fn_80055EB8(WindowWork* window, WinSprite* sprite) {
  if (sprite == nullptr) return;
  const WindowWork* grid = windowSearchID(kGrid);
  s32 slot = -1;
  // The frame needs an open hand window, an open grid and a cursor that rests on a slot;
  // fn_80055194 returns 0 for the last.
  const bool shown = fn_80057A08() != 0 && grid != nullptr && fn_80055194(&slot, cursor_index(grid)) == 0;
  show(sprite, shown);
  if (shown) place_on_hand(sprite);
  // The environment is read on the first call and the answer kept for the rest of the run.
  static const bool logOn = log_switch("VASK_CURSOR_LOG");
  if (!logOn) return;
  const WindowWork* own = fn_80057A08() != 0 ? grid : window;
  // The cast to u8 keeps a negative offset within its eight bits of the key; -1 becomes 255 and
  // cannot spill into the shown bit at 24.
  const s32 cursor = own != nullptr ? s32(u8(own->cursor.offset)) : -1;
  // The key packs cursor, visibility and x, so a line is logged when one of them changes and not
  // once per frame.
  const u32 key = (own != nullptr ? u32(cursor) << 16 : 0xFF0000u) | (shown ? 1u << 24 : 0) | u16(sprite->x);
  static u32 lastKey = 0xFFFFFFFFu;
  if (key == lastKey) return;
  lastKey = key;
  OSReport("[boxcursor] shown %d grid %d sprite at %d,%d item %d hand %.1f,%.1f\n", shown ? 1 : 0, cursor, sprite->x,
           sprite->y, sprite->itemId, double(lbl_803A9768.x), double(lbl_803A9768.y));
}

void fn_80057144(WindowWork* window, WinSprite* sprite) {
  if (sprite == nullptr) return;
  const s32 state = s32(fn_800576B4());
  // The table gives the item to show for the hand's state and its quick flag. This callback runs
  // for six items (1903 to 1908), and each compares itself with that one id, so a change of state
  // swaps the picture without further bookkeeping.
  const s32 look = state >= 0 && state < 7 ? lbl_802676B4[state][fn_80057694() != 0 ? 1 : 0] & 0xFFFF : -1;
  show(sprite, sprite->itemId == look);
  s32 hx = 0, hy = 0;
  fn_80057094(&hx, &hy);
  if (window != nullptr) menuSetPosition(u32(kHandMenu), hx, hy);
}

// Counterpart of fn_80055EB8 for the party list: the same hand test and placing, with fn_80058F08
// judging the cursor.
void fn_8005344C(WindowWork* window, WinSprite* sprite) {
  (void)window;
  if (sprite == nullptr) return;
  const WindowWork* list = windowSearchID(kPartyList);
  s32 partySlot = -1;
  const bool handOpen = fn_80057A08() != 0;
  const bool shown = handOpen && list != nullptr && fn_80058F08(&partySlot, cursor_index(list)) == 0;
  show(sprite, shown);
  if (shown) place_on_hand(sprite);
  static const bool logOn = log_switch("VASK_CURSOR_LOG");
  if (!logOn) return;
  const s32 cursor = list != nullptr ? s32(u8(list->cursor.offset)) : -1;
  const u32 key =
      (list != nullptr ? (u32(cursor) << 16) | 0x8000000u : 0xFF0000u) | (shown ? 1u << 28 : 0) | u16(sprite->x);
  static u32 lastKey = 0xFFFFFFFFu;
  if (key == lastKey) return;
  lastKey = key;
  OSReport("[cursor94] a0 %d win %d cursor %d shown %d item %d at %d,%d\n", handOpen ? 1 : 0, list != nullptr ? 1 : 0,
           cursor, shown ? 1 : 0, sprite->itemId, sprite->x, sprite->y);
}

void fn_80054420(WindowWork* window, WinSprite* sprite) {
  if (window != nullptr && sprite != nullptr) slide_item(sprite);
}

void fn_80053ED8(WindowWork* window, WinSprite* sprite) {
  // slide_item has to run first, because the drawing origin below is built from the sprite->y it
  // writes. An item missing from the layout is not drawn.
  if (window == nullptr || sprite == nullptr || !slide_item(sprite)) return;
  fn_800FE6D0(s16(window->x + sprite->x), s16(window->y + sprite->y));
  spriteSetEnv();
  for (s32 slot = 0; slot < 6; ++slot) {
    if (lbl_80267320[slot] != sprite->itemId) continue;
    Vexlorn* v = heroBiosGetVexlornPtr(nullptr, u32(slot));
    // The shrink applies to the one slot that fn_80054670 named last; the others are drawn at full
    // size.
    if (valid(v)) draw_creature(window, sprite, v, lbl_8047A550, slot == lbl_8047A548, lbl_8047A54C);
    return;
  }
}

void fn_80056084(WindowWork* window, WinSprite* sprite) {
  if (sprite == nullptr) return;
  for (s32 box = 0; box < 3; ++box) {
    for (s32 slot = 0; slot < 30; ++slot) {
      if (lbl_80267518[box][slot] != sprite->itemId) continue;
      Vexlorn* v = PCBOX::getVexlorn(nullptr, u32(box), u32(slot));
      // The blink phase and the shrink are stepped by fn_80056854, and fn_800566D8 picks the slot
      // that shrinks.
      draw_creature(window, sprite, v, lbl_8047A574, slot == lbl_8047A56C, lbl_8047A570);
      return;
    }
  }
  // Reached when the item is in no box row of the table.
  placeholder(window);
}

void fn_80057114(WindowWork* window, WinSprite* sprite) { draw_hand_slot(window, sprite, lbl_803A9768.current); }

void fn_800570D0(WindowWork* window, WinSprite* sprite) { draw_hand_slot(window, sprite, lbl_803A9768.current + 1); }

void fn_80053778(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  const f32 width = f32(sprite->width), height = f32(sprite->height);
  if (fn_80057E40() != 2) {
    // The loading curtain: it grows down in the first half of each second and fades in the second.
    const f32 q = lbl_8047A540;
    // At q = 0.25 the curtain covers half the height at full strength (b = 102). At q = 0.75 it
    // covers all of it, fade is 0.5 and b has dropped to 51.
    const f32 h = f32(s32((2.0f * q < 1.0f ? 2.0f * q : 1.0f) * height));
    const f32 fade = 2.0f * (q - 0.5f) > 0.0f ? 2.0f * (q - 0.5f) : 0.0f;
    const u8 b = u8(s32((1.0f - fade) * 102.0f));
    gfxSetFlags(1);
    gfxClearFlags(6);
    gfxSetVtxDesc(menuVtxDesc);
    gfxSetTevStage(0, 0, 0, 0, 4);
    gfxSetPrimitive(6);
    gfxBegin(4);
    const f32 corner[4][2] = {{0.0f, 0.0f}, {width, 0.0f}, {width, h}, {0.0f, h}};
    for (int i = 0; i < 4; ++i) {
      gfxVtxPos2f32(corner[i][0], corner[i][1]);
      // The top corners have alpha 0 and the bottom ones b, which makes the curtain a gradient
      // that is strongest at its lower edge.
      gfxVtxColor4u8(0, 255, 255, 255, i < 2 ? 0 : b);
    }
    gfxEnd();
    return;
  }
  Vexlorn* v = pcBoxGetCursorVexlorn();
  if (v == nullptr || menuModelCheck(&lbl_803A9720, 0) != 0) return;
  // A model that is not the cursor creature's is requested and nothing is drawn in this call. The
  // record is copied to lbl_803A95E8 at the same time, and the picture appears in a later call,
  // once the check passes.
  if (!menuVexlornModelIsLoaded(&lbl_803A9720, v)) {
    menuVexlornModelRequest(&lbl_803A9720, v);
    vexlornBiosCopy(&lbl_803A95E8, v);
    return;
  }
  menuDrawModelPicture(menuModelRender(&lbl_803A9720), width, height);
}

void fn_80053C84(WindowWork* window, WinSprite* sprite) {
  (void)window;
  Vexlorn* v = pcBoxGetCursorVexlorn();
  if (sprite != nullptr) show(sprite, v != nullptr && vexlornGetSoubiItemDataId(v) != 0);
}

void fn_80053B98(WindowWork*, WinSprite* sprite) { show_mark(sprite, 0x1); }
void fn_80053B30(WindowWork*, WinSprite* sprite) { show_mark(sprite, 0x2); }
void fn_80053AC8(WindowWork*, WinSprite* sprite) { show_mark(sprite, 0x4); }
void fn_80053A60(WindowWork*, WinSprite* sprite) { show_mark(sprite, 0x8); }

void pcBoxDrawNickname(WindowWork*, WinSprite*) {
  if (Vexlorn* v = pcBoxGetCursorVexlorn()) print_text(vexlornBiosGetNicknamePtr(v));
}

void pcBoxDrawLevel(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  Vexlorn* v = pcBoxGetCursorVexlorn();
  if (v == nullptr) {
    // Clears the message set for the previous creature, so that its level does not stay on the
    // panel.
    sprite->drawArg = 0;
    return;
  }
  const u32 level = vexlornBiosGetLevel(v);
  const s32 label = s32(KXmsgGetRect(7042) >> 16);
  // Leaves 30 units at the right edge for up to two digits and 45 for three, and puts the label
  // directly before them. For level 50 in a sprite 120 wide with a label 20 wide, it starts at 120
  // - 30 - 20 = 70.
  KXmsgPrintColor(sprite->width - (level <= 99 ? 30 : 45) - label, 0, -1, 7042);
  msgctrlSetValue(52, level);
  // The number itself is not printed here: it waits in value slot 52 for message 222, which the
  // sprite carries in drawArg.
  sprite->drawArg = 222;
}

void fn_80053CE8(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  Vexlorn* v = pcBoxGetCursorVexlorn();
  const u8 sex = v != nullptr ? menuSubGetVexlornSexForDisp(v) : 0xFF;
  // 0 and 1 pick the two marks. Other values, including the 0xFF used when there is no creature,
  // give 0 and so no message.
  sprite->drawArg = sex == 0 ? 3431 : sex == 1 ? 3432 : 0;
}

void fn_80053D64(WindowWork*, WinSprite* sprite) {
  if (Vexlorn* v = pcBoxGetCursorVexlorn()) {
    // Status 110 holds the species number, which leads to the record and from there to its name.
    const void* species = vexlornDataBiosGetPtr(u16(vexlornGetStatus(v, 0, 110, 0)));
    if (species != nullptr) print_text(menu::addr(KXmsgGetKXchar(vexlornDataBiosGetName(species))));
  }
  // The name has been printed directly, so drawArg is cleared whether or not a creature was found.
  if (sprite != nullptr) sprite->drawArg = 0;
}

void fn_80053C00(WindowWork*, WinSprite* sprite) {
  if (Vexlorn* v = pcBoxGetCursorVexlorn()) {
    const u16 item = vexlornGetSoubiItemDataId(v);
    // Item 0 means nothing is held and is not looked up.
    const void* record = item != 0 ? itemDataBiosGetPtr(item) : nullptr;
    if (record != nullptr) print_text(menu::addr(KXmsgGetKXchar(itemDataBiosGetName(record))));
  }
  if (sprite != nullptr) sprite->drawArg = 0;
}

void fn_80053728(WindowWork*, WinSprite* sprite) {
  if (sprite != nullptr) show(sprite, fn_80057E40() != 2);
}

void fn_8005351C(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  const bool loading = fn_80057E40() != 2;
  show(sprite, loading);
  // A hidden indicator keeps its last place; the frames are blended again when loading resumes.
  if (!loading) return;
  const f32 q = lbl_8047A540;
  const MenuBZTweenFrame& a = lbl_80267338[0];
  const MenuBZTweenFrame& b = lbl_80267338[1];
  // Straight blend between the two frames: x from 100 to 140 at q = 0.25 gives 110. When the phase
  // wraps, the indicator jumps back to the first frame.
  sprite->x = s16(s32(f32(a.x) + f32(b.x - a.x) * q));
  sprite->y = s16(s32(f32(a.y) + f32(b.y - a.y) * q));
  sprite->width = s16(s32(f32(a.width) + f32(b.width - a.width) * q));
  sprite->height = s16(s32(f32(a.height) + f32(b.height - a.height) * q));
  sprite->color[3] = u8(s32(f32(a.alpha) + f32(b.alpha - a.alpha) * q));
}

void fn_80054914(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  for (s32 row = 0; row < 6; ++row) {
    for (s32 id : lbl_80267350[row]) {
      // The test for 0 keeps unused table entries from matching. An item found in no row keeps the
      // visibility it has.
      if (id != 0 && id == sprite->itemId) {
        show(sprite, row == cursor_index(window));
        return;
      }
    }
  }
}

// The next three labels stand for contexts 0, 1 and 2, the same split fn_80054B1C makes when row 0
// is chosen.
void fn_80054A68(WindowWork* window, WinSprite* sprite) { show_for(window, sprite, 1, 0); }
void fn_80054A2C(WindowWork* window, WinSprite* sprite) { show_for(window, sprite, 1, 1); }
void fn_800549F0(WindowWork* window, WinSprite* sprite) { show_for(window, sprite, 1, 2); }
// This label and the next divide side 0 from the other sides, as row 2 of fn_80054B1C does.
void fn_80054AE0(WindowWork* window, WinSprite* sprite) { show_for(window, sprite, 0, 0); }
void fn_80054AA4(WindowWork* window, WinSprite* sprite) { show_for(window, sprite, 0, 0, true); }

}  // extern "C"

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_80267320, 0x80267320, 24, 4);
VASK_DATA_SWAPPED(lbl_80267350, 0x80267350, 72, 4);
VASK_DATA_SWAPPED(lbl_80267518, 0x80267518, 360, 4);
VASK_DATA_SWAPPED(lbl_80267680, 0x80267680, 12, 4);
// Two records of 12 bytes: four 2-byte fields at offsets 0, 2, 4 and 6 and one 4-byte field at 8,
// each swapped at its own size.
VASK_DATA_RECORDS(lbl_80267338, 0x80267338, 12, 12, 2, "0:2 2:2 4:2 6:2 8:4");

// Where the sex mark's reader lies: the mark's second call, after the cursor's creature.
VASK_DATA_CALLED(menuSubGetVexlornSexForDisp, fn_80053CE8, 2);

// The box windows' name labels and the information panel's nickname and level name their
// drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1627 1667 1707", pcBoxDrawBoxName);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1577", pcBoxDrawNickname);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1578", pcBoxDrawLevel);
// These 90 items are the three boxes of 30 slots listed in lbl_80267518.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "2087-2176", fn_80056084);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "2177-2179", fn_80055EB8);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1903-1908", fn_80057144);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1902", fn_80057114);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1918", fn_800570D0);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1582", fn_8005344C);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1567-1574 1576 3382", fn_80054420);
// One item for each of the six party slots in lbl_80267320.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1583-1587 2182", fn_80053ED8);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1561", fn_80053C84);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1562", fn_80053B98);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1563", fn_80053B30);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1564", fn_80053AC8);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1565", fn_80053A60);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1579", fn_80053CE8);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1580", fn_80053D64);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1581", fn_80053C00);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "3380", fn_80053778);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "3383", fn_80053728);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "3384", fn_8005351C);
// 18 items, which fill the six rows of three in lbl_80267350.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1811-1825 4509-4511", fn_80054914);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1810", fn_80054A68);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1916", fn_80054A2C);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1917", fn_800549F0);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1897", fn_80054AE0);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1808", fn_80054AA4);
