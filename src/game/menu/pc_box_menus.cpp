// The storage box screen's message line, its small yes/no and choice menus, the box-mark
// editor with its sprites, the tags that follow the cursor, and the menus' sound lookup.
#include <string.h>
#include "kx/data_decl.h"
#include "menu/menu_data.h"

#include "battle_mode/battle_mode.h"
#include "doredo/byte_order.hpp"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "menu/menu.h"
#include "menu/pc_box.h"
#include "menu/window.h"
#include "menu_internal.h"

extern "C" {

u16 pcBoxMessageText[PC_BOX_MESSAGE_UNITS];
s32 pcBoxYesNoAnswers[2] = {0, 1};
s32 pcBoxChoiceAnswers[2] = {0, 1};
s16 pcBoxTwoRowTags[2][3];
s16 pcBoxTwoRowTagsSecond[2][3];
s16 pcBoxSixRowTags[6][3];

}  // extern "C"

namespace {

constexpr u32 kMessageMenu = 155;
constexpr u32 kMarkMenu = 157;
constexpr u32 kYesNoMenu = 158;
constexpr u32 kChoiceMenu = 167;
constexpr s16 kMarkOk = 1853;
constexpr u32 kMarkSound = 966;

s32 selected_index(const WindowWork* w) { return w->cursor.base + w->cursor.offset; }

void show_mark(WindowWork* window, WinSprite* sprite, u32 bit) {
  if (window != nullptr && sprite != nullptr) winSpriteSetDisp(sprite, (window->value & bit) != 0 ? 1 : 0);
}

// Shows a tag when its row is the window's cursor row.
template <size_t Rows>
void show_by_row(const WindowWork* window, WinSprite* sprite, const s16 (&tags)[Rows][3]) {
  for (size_t row = 0; row < Rows; ++row) {
    for (s16 tag : tags[row]) {
      if (tag != 0 && tag == sprite->itemId) {
        winSpriteSetDisp(sprite, selected_index(window) == s32(row) ? 1 : 0);
        return;
      }
    }
  }
}

}  // namespace

extern "C" {

u16 menuSeTableLookup(const u8* table, s32 event) {
  static const int kOffset[6] = {-1, 4, 6, 8, 0, 2};
  if (table == nullptr || event < 1 || event > 5) return 0;
  return doredo::load_be16(table + kOffset[event]);
}

s32 menuBrekkatonBattleOpenMessage(u32 message, s32 close) {
  memset(pcBoxMessageText, 0, sizeof pcBoxMessageText);
  if (message != 0) {
    KXmsgGetText(reinterpret_cast<u8*>(pcBoxMessageText), PC_BOX_MESSAGE_UNITS, message);
    pcBoxMessageText[PC_BOX_MESSAGE_UNITS - 1] = 0;
  }
  if (close == 0) {
    menuOpenCustom(kMessageMenu, windowGetActiveID(), nullptr, 0, 0, 0);
    return 0;
  }
  const s32 r = s32(menuOpenCustom(kMessageMenu, windowGetActiveID(), nullptr, 0, 1, 0));
  menuCloseCustom(kMessageMenu, 2, 1);
  return r;
}

void menuBrekkatonBattleCloseMessage(void) { menuCloseCustom(kMessageMenu, 2, 1); }

void menuBrekkatonBattleMessageButtonCB(WindowWork* window) {
  if (window == nullptr) return;
  const MenuKeyInfo* k = windowGetKeyInfo();
  if (k != nullptr && k->pressedKeys != 0) window->close = 1;
}

void fn_80058754(WindowWork* window) {
  msgctrlSetValue(55, menu::addr(pcBoxMessageText));
  if (window != nullptr) window->value = 206;
}

s32 fn_8005D26C(void) {
  const s32 r = s32(menuOpenCustom(kYesNoMenu, windowGetActiveID(), nullptr, 0x01, 1, 0));
  return r == 0 || r == 1 ? pcBoxYesNoAnswers[r] : 1;
}

s32 fn_8005D3D0(s32 target) {
  u32 cursor = target == pcBoxChoiceAnswers[1] ? 1u : 0u;
  const s32 r = s32(menuOpenCustom(kChoiceMenu, windowGetActiveID(), &cursor, 0x01, 1, 0));
  return r == 0 || r == 1 ? pcBoxChoiceAnswers[r] : 1;
}

u8 fn_8005D738(u8 marks) {
  menuOpenCustom(kMarkMenu, windowGetActiveID(), nullptr, 0, 0, 0);
  WindowWork* w = windowSearchID(s32(kMarkMenu));
  if (w == nullptr) return 255;
  w->value = marks;
  windowCheckCursor(s32(kMarkMenu), 1);
  w = windowSearchID(s32(kMarkMenu));
  const bool ok = w != nullptr && w->back == 0 && menuGetCursorItemID(kMarkMenu) == kMarkOk;
  const u8 edited = w != nullptr ? u8(w->value & 0x0F) : 0;
  menuCloseCustom(kMarkMenu, 0, 1);
  return ok ? edited : 255;
}

void fn_8005D6A8(WindowWork* window) {
  if (window == nullptr) return;
  const MenuKeyInfo* k = windowGetKeyInfo();
  const s32 row = selected_index(window);
  if (k != nullptr && (k->pressedKeys & MENU_KEY_DECIDE) && row >= 0 && row <= 3) {
    window->value ^= 1u << row;
    soundStart(kMarkSound, 0, 255, 0);
    return;
  }
  menuButtonNormal(window);
}

void fn_8005D4AC(WindowWork* window, WinSprite* sprite) { show_mark(window, sprite, 8); }
void fn_8005D4F4(WindowWork* window, WinSprite* sprite) { show_mark(window, sprite, 4); }
void fn_8005D53C(WindowWork* window, WinSprite* sprite) { show_mark(window, sprite, 2); }
void fn_8005D584(WindowWork* window, WinSprite* sprite) { show_mark(window, sprite, 1); }

void fn_8005D184(WindowWork* window, WinSprite* sprite) {
  if (window != nullptr && sprite != nullptr) show_by_row(window, sprite, pcBoxTwoRowTags);
}

void fn_8005D2E8(WindowWork* window, WinSprite* sprite) {
  if (window != nullptr && sprite != nullptr) show_by_row(window, sprite, pcBoxTwoRowTagsSecond);
}

void fn_8005D5CC(WindowWork* window, WinSprite* sprite) {
  if (window != nullptr && sprite != nullptr) show_by_row(window, sprite, pcBoxSixRowTags);
}

}  // extern "C"

// The battle mode's message window ends on any button.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "155", menuBrekkatonBattleMessageButtonCB);

// The mark editor's buttons flip a mark on rows 0 to 3 and leave the rest to the menu.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "157", fn_8005D6A8);

// The tags that follow the cursor lie where each drawing forms their address, the one table
// it reads: item ids, 16 bits wide as the drawings compare them with a sprite's item, turned
// into the machine's order. Each window's drawing places its own rows, so that whether the
// two windows' tags are one table on the disc or two changes nothing.
VASK_DATA_SWAPPED(pcBoxTwoRowTags, 0, 12, 2);
VASK_DATA_AT_CODE(pcBoxTwoRowTags, fn_8005D184, "address", 0);
VASK_DATA_SWAPPED(pcBoxTwoRowTagsSecond, 0, 12, 2);
VASK_DATA_AT_CODE(pcBoxTwoRowTagsSecond, fn_8005D2E8, "address", 0);
VASK_DATA_SWAPPED(pcBoxSixRowTags, 0, 36, 2);
VASK_DATA_AT_CODE(pcBoxSixRowTags, fn_8005D5CC, "address", 0);
