// The battle-mode room's menus as one loop over the menu stack: each menu's answer changes
// the section, opens the next menu, goes back, or leaves the room for a fight, a shop walk,
// the mountain or the title; and the short entries the room's scripts call.
#pragma once

#include "battle_mode/bz_section.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Menus of the flow (ids into the game's menu data).
enum {
  BZ_MENU_FIRST = 168,
  BZ_MENU_TITLE_MODES = 170,
  BZ_MENU_ARENA = 172,
  BZ_MENU_RESUME = 173,
  BZ_MENU_COURSE = 174,
  BZ_MENU_TYPE = 175,
  BZ_MENU_REGISTER_SOURCE = 176,
  BZ_MENU_START_RUN = 177,
  BZ_MENU_REGISTER = 178,
  BZ_MENU_ROSTER = 179,
  BZ_MENU_REGULATION = 180,
  BZ_MENU_PAIRING = 181,
  BZ_MENU_READY = 182,
  BZ_MENU_VERSUS = 184,
  BZ_MENU_SHOPS = 185,
  BZ_MENU_CPU_RANK = 188,
  BZ_MENU_FRAME = 190,
  BZ_MENU_RULE_CHOICE = 191,
  BZ_MENU_RULE_PAGE1 = 192,
  BZ_MENU_RULE_PAGE2 = 193,
  BZ_MENU_VERSUS_CONFIRM = 194,
  BZ_MENU_TRAINER_CARD = 200,
  BZ_MENU_RANDOM_TEAM = 204,
  BZ_MENU_ALL_READY = 208,
  BZ_MENU_FIGHT = 209,
  BZ_MENU_YES_NO = 214,
  BZ_MENU_PARTY_LIST = 218,
  BZ_MENU_LINK_READ = 228,
  BZ_MENU_LINK_REGISTER = 237,
  BZ_MENU_STORY_REGISTER = 238,
  BZ_MENU_COUPONS = 261,
};

// Runs the room's menus until it has asked for the next room.
void menuBrekkatonBattleMain(void);
// Why a hero's party breaks the rule in force (the card reader's transfer); `ok` picks the
// closing message.
void fn_8005CF2C(void* hero, s32 ok);
// The room scripts' entries for the card reader: set the processor's answer flag (-1),
// play the refusal sound, and pass a number chosen in menu 2 to one of the processor's two
// handlers (0).
s32 fn_8005D094(void);
s32 fn_8005D0B8(void);
s32 fn_8005D0DC(void);
s32 fn_8005D130(void);

#ifdef __cplusplus
}  // extern "C"
#endif
