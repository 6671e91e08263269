// From the battle-mode menus into the battle: the fight itself (`menuBZ_Battle`), the
// animated screen that frames every battle-mode battle (trainers, parties, music and the
// wait before it; HP drain and win, lose or draw marks after it), and the tool-battle
// runner that drives the entry screen, the battle and the results once per battle.
#pragma once

#include "battle_mode/bz_section.h"
#include "menu/menu_model.h"
#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;

// One trainer's party on the screen, per party slot.
typedef struct MenuBZBattleStartPlayerLayout {
  u16 marker[6];  // 3 down to 0 before a battle
  f32 markerTimer[6];
  f32 delay[6], offset[6], target[6];
  f32 shownHp[6], remainingHp[6], maximumHp[6];
} MenuBZBattleStartPlayerLayout;

typedef struct MenuBZSlide {
  f32 delay, offset, target;
} MenuBZSlide;

// The screen's one state record.
typedef struct MenuBZBattleStartState {
  MenuBZBattle* section;
  s32 status;  // 0 before a battle, 1 after it
  u16 menuId;
  struct {
    u32 texture, resource;
  } trainerPicture[4];
  s32 pictureIndex, pictureCount;
  u8 picturesRequested;
  s32 state;
  f32 frameTime;
  MenuBZSlide header[2];
  MenuBZBattleStartPlayerLayout parties[4];
  MenuBZSlide trainerPanels[4];
  struct {
    f32 scale, target;
  } resultMark[2];
  u8 settled;
  MenuModel model;  // item 2214's picture; nothing shows while it renders none
  f32 timerA, timerB;
  s32 musicId;
  s32 wins;
  u16 opponentName[12];
  u32 opponentPrefix;
  u32 displayOrder[4][6];
} MenuBZBattleStartState;
extern MenuBZBattleStartState lbl_803A9A60;

// Game data (console addresses of big-endian tables): the display orders of single and
// double battles (six rows of six 32-bit slots), the music of the arena by wins and of the
// mountain by wins mod 10 (32-bit ids).
extern u32 lbl_80267AF8, lbl_80267B88, lbl_802ED958, lbl_802ED978;
// Game data (console addresses of big-endian 32-bit words): the marker sprites of markers
// 1 to 3, the title message of each rule type 0 to 5, and the HP bars' insets x and y.
extern u32 menu_bz_start_marker_data, menu_bz_start_title_data, menu_bz_start_bar_inset_data;
// The disc's three marker sprites, two bar insets and six rule titles (big-endian words) the
// holders above point to.
extern u8 kx_gamedata_bz_start_markers[12], kx_gamedata_bz_start_insets[8], kx_gamedata_bz_start_titles[24];

// Fights the battle the section describes; answers the battle's result.
u16 menuBZ_Battle(MenuBZBattle* section);
// The screen before a battle: 198 for a multi battle, else 196.
s32 fn_8005E750(MenuBZBattle* section);
void menuBZBattleStartInit(MenuBZBattle* section, s32 status);
s32 menuBZBattleStartGetStatus(void);
void fn_80061028(s32 status);
void menuBZBattleStartTrainerFaceFree(void);
void menuBZBattleStartSetIndex(void);
// The trainer pictures, one after another; the file loader calls it again (as its done
// callback) each time a requested picture has arrived.
void menuBZBattleStartDispTrainerTexCallBack(s32 loadMode, u32 unused, u32 unused2);
// Menus 186, 209, 210: the per-frame states; 186: buttons and its items' drawing.
void menuBZBattleStartTick(WindowWork* window);
void menuBZBattleStartButton(WindowWork* window);
void menuBZBattleStartDraw(WindowWork* window, WinSprite* item);
// A piece of the course header (index -1 the mountain's, else the course it belongs to,
// course 5 sharing 3's): shown only for the section's mode and course; a shown piece goes
// through the port's stadium-header hook, which may move and size it.
void menuBZHeaderPiece(WinSprite* item, s32 index, const MenuBZBattle* section);
// Runs battles of the section until the results leave the fight: the menu id it leaves
// on top of the menu stack.
s32 menuToolBattleRun(MenuBZBattle* section);

#ifdef __cplusplus
}  // extern "C"
#endif
