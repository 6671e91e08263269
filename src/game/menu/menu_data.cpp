// Lookups of the menu data tables and of the records the port adds beyond them.
#include "menu/menu_data.h"

#include "doredo/byte_order.hpp"
#include "kx/data_decl.h"
#include "kx/kx_uses.h"
#include "vask/bridge/hooks.h"

extern "C" {

u32 _menu_data, _menu_data_number;
u32 _menu_item, _menu_item_number;
u32 _menu_sprite, _menu_sprite_number;
u32 _menu_seq, _menu_seq_number;
u32 menu_se, menu_se_number;

u8 kx_gamedata_menu_data[MENU_DATA_MAX * MENU_DATA_SIZE];
u8 kx_gamedata_menu_item[MENU_ITEM_MAX * MENU_ITEM_SIZE];
u8 kx_gamedata_menu_seq[MENU_SEQ_MAX * MENU_SEQ_SIZE];
u8 kx_gamedata_menu_sprite[MENU_SPRITE_MAX * MENU_SPRITE_SIZE];
u8 kx_gamedata_menu_se[MENU_SE_MAX * MENU_SE_SIZE];

}  // extern "C"

// No console address places the menus' tables: the functions that read them say where they
// lie, in the address each forms and the count word each loads, and the calls of functions
// at known addresses give those readers' own addresses (the lines beside the callers). The
// records stay big-endian and their callbacks become the program's functions. The cursor
// and button fields hold a function for cursor mode and action kind 4, which becomes the
// program's, and a script's address for kind 3, which is kept as stored; the cursor mode
// is bits 7-5 of the control byte, the action kind bits 4-2. Item callbacks are bound
// beside their handlers.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_menu_item, 0, 28, 0, 8192);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_menu_item, menuItemBiosGetPtr, "address", 0, 1);
VASK_DATA_SLOTS(kx_gamedata_menu_item, 28, 28, "20:fn");
VASK_DATA_HOLDER(_menu_item, kx_gamedata_menu_item);
VASK_DATA_COUNT(_menu_item_number, kx_gamedata_menu_item);

VASK_DATA_CALLED(menuDataBiosGetPtr, menuDataBiosGetType, 1);
VASK_DATA_PLAIN_COUNTED(kx_gamedata_menu_data, 0, 28, 0, 512);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_menu_data, menuDataBiosGetPtr, "address", 0, 1);
VASK_DATA_SLOTS(kx_gamedata_menu_data, 28, 28, "12:callback 16:callback 20:fn 24:fn");
VASK_DATA_CALLBACK_KIND(kx_gamedata_menu_data, 12, 1, 5, 7, 4, 3);
VASK_DATA_CALLBACK_KIND(kx_gamedata_menu_data, 16, 1, 2, 7, 4, 3);
// A menu whose button callback the program lacks cannot be closed with A or B: the report
// lists each by menu.
VASK_DATA_NEEDED(kx_gamedata_menu_data, "menu", "12:cursor 16:button");
// A menu's items hang on its record: its first item's id, each item's next, the last one
// marked; a menu whose items are listed without their ids binds them along this chain.
VASK_DATA_CHAIN(kx_gamedata_menu_item, kx_gamedata_menu_data, 28, 4, 24, 0, 0x40);
VASK_DATA_HOLDER(_menu_data, kx_gamedata_menu_data);
VASK_DATA_COUNT(_menu_data_number, kx_gamedata_menu_data);

VASK_DATA_PLAIN_COUNTED(kx_gamedata_menu_seq, 0, 12, 0, 4096);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_menu_seq, menuSeqBiosGetPtr, "address", 0, 1);
VASK_DATA_HOLDER(_menu_seq, kx_gamedata_menu_seq);
VASK_DATA_COUNT(_menu_seq_number, kx_gamedata_menu_seq);

VASK_DATA_PLAIN_COUNTED(kx_gamedata_menu_sprite, 0, 24, 0, 8192);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_menu_sprite, menuSpriteBiosGetPtr, "address", 0, 1);
VASK_DATA_HOLDER(_menu_sprite, kx_gamedata_menu_sprite);
VASK_DATA_COUNT(_menu_sprite_number, kx_gamedata_menu_sprite);

// The sound rows the console reaches through a word of its small data: the word their
// reader loads points to them, the next word it loads is their count. A menu names its row
// in three bits; the reader's address comes from the call that plays a menu's sound.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_menu_se, 0, 10, 0, 8);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_menu_se, menuSeBiosGetPtr, "pointer", 0, 2);
VASK_DATA_HOLDER(menu_se, kx_gamedata_menu_se);
VASK_DATA_COUNT(menu_se_number, kx_gamedata_menu_se);

namespace {

u8* row(u32 table, u32 index, u32 size) { return kx_ptr<u8>(table) + size_t(index) * size; }

u8* table_item(s32 id) {
  if (_menu_item == 0 || u32(id) >= _menu_item_number) return nullptr;
  return row(_menu_item, u32(id), MENU_ITEM_SIZE);
}

}  // namespace

extern "C" {

// A negative id is read as the table's first menu by the lookup below, so it never
// reaches the hook that answers the port's own menus.
const u8* vaskMenuData(s32 id) {
  if (id < 0 || u32(id) < _menu_data_number || VaskHook_MenuDataExtra == nullptr) return nullptr;
  return static_cast<const u8*>(VaskHook_MenuDataExtra(u32(id)));
}

u8* menuDataBiosGetPtr(s32 id) {
  if (const u8* extra = vaskMenuData(id)) return const_cast<u8*>(extra);
  if (_menu_data == 0 || _menu_data_number == 0) return nullptr;
  u32 index = id < 0 ? 0 : u32(id);
  if (index >= _menu_data_number) index = _menu_data_number > 1 ? 1 : 0;
  return row(_menu_data, index, MENU_DATA_SIZE);
}

void menuDataBiosGetXY(s32 id, s16* x, s16* y) {
  const u8* r = menuDataBiosGetPtr(id);
  if (x != nullptr) *x = r != nullptr ? s16(doredo::load_be16(r + 6)) : 0;
  if (y != nullptr) *y = r != nullptr ? s16(doredo::load_be16(r + 8)) : 0;
}

void menuDataBiosSetXY(s32 id, s16 x, s16 y) {
  u8* r = menuDataBiosGetPtr(id);
  if (r == nullptr) return;
  doredo::store_be16(r + 6, u16(x));
  doredo::store_be16(r + 8, u16(y));
}

u8 menuDataBiosGetType(s32 id) {
  const u8* r = menuDataBiosGetPtr(id);
  return r != nullptr ? r[2] : 0;
}

u8* menuItemBiosGetPtr(s32 id) {
  if (u8* r = table_item(id)) return r;
  return VaskHook_MenuExtra != nullptr ? static_cast<u8*>(VaskHook_MenuExtra(0, u32(id))) : nullptr;
}

u8* menuItemBiosSetXY(s32 id, s16 x, s16 y) {
  u8* r = table_item(id);
  if (r == nullptr) return nullptr;
  doredo::store_be16(r + 2, u16(x));
  doredo::store_be16(r + 4, u16(y));
  return r;
}

u8 menuItemBiosGetSelectFlag(s32 id) {
  const u8* r = table_item(id);
  return (r != nullptr && (r[0] & 0x80)) ? 1 : 0;
}

u8* menuItemBiosSetSelectFlag(s32 id, u8 flag) {
  u8* r = table_item(id);
  if (r == nullptr) return nullptr;
  r[0] = u8((r[0] & 0x7F) | ((flag & 1) << 7));
  return r;
}

// A negative sprite id is neither in the table nor beyond it: it names no sprite, and the
// port's hooks, which answer ids past the table, are not asked about it.
u8* menuSpriteBiosGetPtr(s32 id) {
  if (id < 0) return nullptr;
  if (_menu_sprite == 0 || u32(id) >= _menu_sprite_number) {
    return VaskHook_MenuExtra != nullptr ? static_cast<u8*>(VaskHook_MenuExtra(1, u32(id))) : nullptr;
  }
  u8* r = row(_menu_sprite, u32(id), MENU_SPRITE_SIZE);
  if (VaskHook_MenuSprite != nullptr) {
    if (void* swapped = VaskHook_MenuSprite(u32(id), r)) return static_cast<u8*>(swapped);
  }
  return r;
}

u8* menuSeqBiosGetPtr(u16 id) {
  if (_menu_seq == 0 || id >= _menu_seq_number) return nullptr;
  return row(_menu_seq, id, MENU_SEQ_SIZE);
}

u8* menuSeBiosGetPtr(s32 index) {
  if (menu_se == 0 || index < 0 || u32(index) >= menu_se_number) return nullptr;
  return row(menu_se, u32(index), MENU_SE_SIZE);
}

}  // extern "C"
