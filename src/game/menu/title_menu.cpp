// The top menu: new game (question, then the hero's name), continue (the save's facts and
// a question), the two battle-mode entries and the options; the port's rows beyond the
// fifth go to VaskHook_TopMenuChoice.
#include "menu/title_menu.h"

#include "battle/fight_dark.h"
#include "battle_mode/battle_mode.h"
#include "battle_mode/bz_room.h"
#include "field/floor.h"
#include "field/hero_move.h"
#include "game/kx_msg.h"
#include "game/kx_sound.h"
#include "game/kx_thread.h"
#include "game/main.h"
#include "menu/menu.h"
#include "menu/menu_sub.h"
#include "menu/name_entry.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "records/savedata.h"
#include "records/card_task.h"
#include "vask/bridge/hooks.h"

extern "C" {

s32 titleMenuChoice = 0;
s32 titleMenuContext = 0;
s32 titleSavedCursor = 0;
s32 titleRequest = 0;
s32 titleHelpIndex = 0;
u32 titleHelpKeys[6];
u32 titleOptionHelpKeys[3];
u32 titleHelpLines[4];

}  // extern "C"

namespace {

constexpr u32 kTopMenu = 170;
constexpr u32 kTopBack = 127;
constexpr u32 kTopExtra = 122;
constexpr u32 kContinueInfo = 22;

enum State { kOpen = 1, kContinueCheck = 2, kContinue = 3, kOptions = 4, kNewGame = 5, kLeave = 100 };

bool save_exists() { return gamedatasaveBiosGetSavecount(nullptr) != 0; }

void close_top() {
  menuCloseCustom(kTopMenu, 0, 1);
  menuCloseCustom(kTopExtra, 0, 1);
  menuCloseCustom(kTopBack, 0, 1);
}

// After a cancel or a port row: the hook may keep the menu going with the state it left.
s32 choice_hook(s32* state) {
  if (VaskHook_TopMenuChoice != nullptr && VaskHook_TopMenuChoice(titleMenuChoice, state) != 0) return *state;
  titleRequest = 1;
  floorRequestChange(900);
  return kLeave;
}

s32 run_continue() {
  close_top();
  msgctrlSetValue(0x4C, u32(gamedatasaveBiosGetPlaytime(nullptr)));
  msgctrlSetValue(0x2F, darkVexlornCountFlag12());
  msgctrlSetValue(0x30, darkVexlornCountFlag14());
  menuOpen(kContinueInfo, 0);
  const u32 key = VaskHook_ContinueQuestion != nullptr ? VaskHook_ContinueQuestion(15394) : 15394;
  winMsgOpen(1, key, 0, 0);
  const s32 initial = VaskHook_ContinueInitialAnswer != nullptr ? VaskHook_ContinueInitialAnswer(1) : 1;
  s32 next = kOpen;
  if (menuSubOpenYesNo(0, 60, 214, initial) == 0) {
    heroMoveSyncWithHero();
    VaskFieldSpot spot{};
    if (VaskHook_ContinueSpot != nullptr && VaskHook_ContinueSpot(&spot) == 1 && spot.room != 0) {
      floorSetPrevFloorID(spot.previousRoom);
      std161_fieldSetPending(spot.room, spot.previousRoom, spot.entry);
      floorChangePos(spot.room, spot.facingDegrees, spot.x, spot.y, spot.z);
    } else {
      floorReturnToSavedRoom();
    }
    next = kLeave;
  }
  mainPlaytimeCounting = 1;
  menuCloseCustom(kContinueInfo, 0, 1);
  winMsgClose(1);
  return next;
}

s32 run_new_game() {
  const bool exists = save_exists();
  winMsgOpen(2, exists ? 15413 : 15418, 0, 0);
  titleMenuContext = 5;
  const s32 initial =
      VaskHook_NewGameInitialAnswer != nullptr ? VaskHook_NewGameInitialAnswer(1, exists ? 1 : 0) : 1;
  const s32 answer = menuSubOpenYesNo(0, 60, 166, initial);
  winMsgClose(1);
  if (answer != 0) return kOpen;
  close_top();
  std104_soundSetBackgroundMusic(1, 1000, 255);
  VaskHook_NameEntryCaller = 1;
  const s32 result = menuNameEntryCall(0, 0);
  VaskHook_NameEntryCaller = 0;
  if (result < 0) {
    floorLink(929, 0);
    return kLeave;
  }
  u16 name[12] = {};
  menuNameEntryGetLastName(name);
  savedataCreate(nullptr, name);
  mainPlaytimeCounting = 1;
  gamedataSetPlaytime(0.0f);
  heroMoveSyncWithHero();
  floorLink(928, 0);
  return kLeave;
}

}  // namespace

extern "C" {

s32 titleMenuMain(void) {
  titleMenuContext = 1;
  s32 state = kOpen;
  for (;;) {
    switch (state) {
      case kOpen: {
        if (VaskHook_TopMenuOpen != nullptr) VaskHook_TopMenuOpen();
        titleMenuContext = 1;
        menuOpen(kTopBack, 0);
        u32 cursor = u32(titleMenuChoice < 0 ? 0 : titleMenuChoice);
        const s32 result = s32(menuOpenCustom(kTopMenu, u32(winSysWork.activeID), &cursor, 0, 1, 0));
        if (result < 0) {
          titleMenuChoice = -1;
          state = choice_hook(&state);
        } else if (result == 0) {
          state = kNewGame;
        } else {
          switch (titleMenuChoice) {
            case 0: state = kOpen; break;
            case 1: state = kContinueCheck; break;
            case 2: menuBrekkatonBattle(0); return titleMenuChoice;
            case 3: menuBrekkatonBattle(3); return titleMenuChoice;
            case 4:
              titleMenuContext = 4;
              state = kOptions;
              break;
            default: state = choice_hook(&state); break;
          }
        }
        break;
      }
      case kContinueCheck:
        mainPlaytimeCounting = 0;
        if (save_exists()) {
          state = kContinue;
        } else {
          winMsgOpen(2, memcardGetFlag41() != 0 ? 17483 : 17642, 1, 0);
          winMsgClose(1);
          state = kOpen;
        }
        break;
      case kContinue: state = run_continue(); break;
      case kOptions:
        menuCloseCustom(kTopBack, 0, 1);
        titleNewContinueSelect();
        titleMenuContext = 1;
        state = kOpen;
        break;
      case kNewGame: state = run_new_game(); break;
      case kLeave:
        titleSavedCursor = titleMenuChoice >= 0 && titleMenuChoice <= 4 ? titleMenuChoice : 0;
        close_top();
        return titleMenuChoice;
      default: state = kOpen; break;
    }
  }
}

s32 titleGetState(void) { return titleOptionWork.row; }
void fn_800205B8(s32 value) { titleRequest = value; }
void fn_800216E0(s32 value) { titleSavedCursor = value; }
void fn_800205C0(s32 value) { titleHelpIndex = value; }
void fn_8002060C(void) { titleHelpIndex = 0; }
s32 fn_80020E9C(void) { return 0; }

void titleDrawContinueInfo(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  const s16 item = sprite->itemId;
  if (item == 2318) {
    if (titleMenuChoice >= 0) titleMenuChoice = menuGetCursor(u32(window->id));
  } else if (item >= 2322 && item <= 2327) {
    winSpriteSetDisp(sprite, titleMenuContext != 5 ? 1 : 0);
  } else if (item == 717 || item == 721 || item == 722) {
    winSpriteSetDisp(sprite, darkVexlornCountFlag14() != 0 ? 1 : 0);
  }
}

void titleDrawOptionHelp(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  u32 key = 0;
  if (titleMenuContext == 4) {
    if (titleOptionWork.row >= 0 && titleOptionWork.row < 3) key = titleOptionHelpKeys[titleOptionWork.row];
  } else if (titleMenuContext != 5 && titleMenuChoice >= 0) {
    const u32 hooked = VaskHook_TopMenuHelp != nullptr ? VaskHook_TopMenuHelp(titleMenuChoice) : 0;
    if (titleMenuChoice > 5) {
      key = hooked;
    } else {
      key = hooked != 0 ? hooked : titleHelpKeys[titleMenuChoice];
      if (VaskHook_TopMenuHelpDrawn != nullptr) VaskHook_TopMenuHelpDrawn(titleMenuChoice, key, sprite->color[3], sprite);
    }
  }
  sprite->drawArg = key;
}

void fn_800205C8(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  const s32 i = titleHelpIndex;
  sprite->drawArg = i >= 0 && i < 4 ? titleHelpLines[i] : 0;
}

}  // extern "C"
