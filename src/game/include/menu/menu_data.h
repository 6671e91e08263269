// The menu data tables: every menu, item, sprite, slide sequence and menu sound of the
// game is a big-endian record of five tables that start-up places in the console address
// space, read in place by id. The port adds records beyond the tables through hooks
// (vask/bridge/hooks.h: VaskHook_MenuDataExtra, VaskHook_MenuExtra, VaskHook_MenuSprite).
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MENU_DATA_SIZE 28
#define MENU_ITEM_SIZE 28
#define MENU_SPRITE_SIZE 24
#define MENU_SEQ_SIZE 12
#define MENU_SE_SIZE 10

// Console addresses of the tables (0 when absent) and their record counts.
extern u32 _menu_data, _menu_data_number;
extern u32 _menu_item, _menu_item_number;
extern u32 _menu_sprite, _menu_sprite_number;
extern u32 _menu_seq, _menu_seq_number;
extern u32 menu_se, menu_se_number;

// The tables as the disc holds them, with room for the most records the game has; the
// holders above are given their addresses at start-up.
#define MENU_DATA_MAX 512
#define MENU_ITEM_MAX 8192
#define MENU_SEQ_MAX 4096
#define MENU_SPRITE_MAX 8192
#define MENU_SE_MAX 8  // a menu names its sound row in three bits
extern u8 kx_gamedata_menu_data[MENU_DATA_MAX * MENU_DATA_SIZE];
extern u8 kx_gamedata_menu_item[MENU_ITEM_MAX * MENU_ITEM_SIZE];
extern u8 kx_gamedata_menu_seq[MENU_SEQ_MAX * MENU_SEQ_SIZE];
extern u8 kx_gamedata_menu_sprite[MENU_SPRITE_MAX * MENU_SPRITE_SIZE];
extern u8 kx_gamedata_menu_se[MENU_SE_MAX * MENU_SE_SIZE];

// A port menu record for ids at or beyond the table (compared unsigned), else null.
const u8* vaskMenuData(s32 id);
// The menu record of an id: a port record when one answers, else the table's, negative
// ids reading record 0 and ids beyond the table record 1; null without a table.
u8* menuDataBiosGetPtr(s32 id);
void menuDataBiosGetXY(s32 id, s16* x, s16* y);
void menuDataBiosSetXY(s32 id, s16 x, s16 y);
u8 menuDataBiosGetType(s32 id);
// The item record of an id: the table's below its count (unsigned), else a port record.
u8* menuItemBiosGetPtr(s32 id);
// Table items only (null or 0 beyond it).
u8* menuItemBiosSetXY(s32 id, s16 x, s16 y);
u8 menuItemBiosGetSelectFlag(s32 id);
u8* menuItemBiosSetSelectFlag(s32 id, u8 flag);
// The sprite record of an id: a port record beyond the table; a table record that the
// port may swap for another.
u8* menuSpriteBiosGetPtr(s32 id);
// The sequence command at that index, or null beyond the table.
u8* menuSeqBiosGetPtr(u16 id);
// The sound table at that index, or null.
u8* menuSeBiosGetPtr(s32 index);

#ifdef __cplusplus
}  // extern "C"
#endif
