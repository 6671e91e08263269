// The battle menus' secret layout (fight kind 16): commands on face buttons and the right
// stick instead of a cursor, moves and creatures shown only while R is held in overlay windows
// that open and close as the keys change, and targets chosen by direction. Every button handler gives
// up on its own when the command's time runs out or the battle is decided.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;
typedef struct WinSprite WinSprite;

enum {
  MENU_FIGHT_SECRET_TOP = 246,
  MENU_FIGHT_SECRET_WAZA = 247,
  MENU_FIGHT_SECRET_WAZA_ALL = 249,
  MENU_FIGHT_SECRET_WAZA_ONE = 250,
  MENU_FIGHT_SECRET_PARTY = 248,
  MENU_FIGHT_SECRET_PARTY_ALL = 252,
  MENU_FIGHT_SECRET_PARTY_ONE = 253,
  MENU_FIGHT_SECRET_TARGET = 260,
};

// The direction slot a stick position names: 2 up, 1 right, 3 left, 0 down; -1 inside the
// dead zone (32) and exactly on a diagonal.
s32 menuFightStickDirection(s32 x, s32 y);
// Whether a menu of fight kind 16 gives up on the player now: the command's time limit is in
// force and has run out, or the battle result is 1. The layout's button handlers and the
// give-up question then close as cancelled, and a refusal message stops waiting for A or B.
s32 menuFightSecretGivesUp(void);
// The secret move slot (-1 none) the move detail window shows.
extern s32 menuFightSecretWazaSlot;
// The secret creature slot (-1 none) the creature detail window shows.
extern s32 menuFightSecretVexlornSlot;

void menuFightButtonSecretMain(WindowWork* window);
void menuFightCtrlSecretMain(WindowWork* window);
void menuFightButtonSecretWazaTop(WindowWork* window);
void menuFightCtrlSecretWazaTop(WindowWork* window);
// The party choice (menu 248; parameters: trainer or 0 for the console player's, creature on
// the field, cancel allowed): a stick direction, Y or X names a party slot; R shows the
// party, with a direction one creature.
void menuFightButtonSecretVexlornTop(WindowWork* window);
void menuFightCtrlSecretVexlornTop(WindowWork* window);
void menuFightButtonTargetSecret(WindowWork* window);
// The overlays' items (menu/menu_fight_secret_draw.cpp): the four moves (249) and one move
// (250) of the move choice, the six creatures (252) and one creature (253) of the party
// choice; the detail windows show the slot their second parameter names.
void menuFightDrawSecretWazaSelect(WindowWork* window, WinSprite* sprite);
void menuFightDrawSecretWazaDoc(WindowWork* window, WinSprite* sprite);
void menuFightDrawSecretVexlorn(WindowWork* window, WinSprite* sprite);
void menuFightDrawSecretVexlornStatus(WindowWork* window, WinSprite* sprite);
void menuFightDrawTargetSecret(WindowWork* window, WinSprite* sprite);
void menuFightDrawSecretSelect(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
