// The PC menu: the wheel's choice loop, the save step with its card check, the closing of
// the PC screen's windows and the frame factor the wheel moves by. The card check reads the
// card's newest save into the live body so that the save window and the overwrite question
// show it; the player's own body is kept in a backup and always goes back before anything
// is written, and without room for that backup nothing is read or written at all.
#include "menu/pc_menu.h"

#include <stdlib.h>
#include <string.h>

#include "battle/fight_dark.h"
#include "field/floor.h"
#include "field/hero_move.h"
#include "people/people.h"
#include "kx/kx_gfx.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "game/main.h"
#include "menu/menu.h"
#include "menu/menu_model.h"
#include "menu/menu_sub.h"
#include "menu/pc_box_screen.h"
#include "kx/data_decl.h"
#include "menu/win_msg.h"
#include "menu_internal.h"
#include "pelorin/os_stubs.h"
#include "pelorin/vi.h"
#include "records/card_task.h"
#include "records/savedata.h"
#include "vask/bridge/hooks.h"

extern "C" {

u32 pcHelpMessage = 7002;
s8 pcChosenRow = s8(255);
PcRowAnim pcRowAnimsInitial[2][4];
f32 pcWheelStartAngle;
MenuModel pcMenuModel;

}  // extern "C"

// The screen's reset (the PC menu's second call, after the sound's duck) copies the rows'
// slide records back from their initial values, the second address it forms after the
// working records', and sets the wheel to its start angle, the fourth word it reads or
// writes after the help message and the two rows; all of them floats the code reads in
// its own order.
VASK_DATA_CALLED(pcMenuResetScreen, std024_dialogDisplayPCBoxMenu, 2);
VASK_DATA_SWAPPED(pcRowAnimsInitial, 0, 192, 4);
VASK_DATA_AT_CODE(pcRowAnimsInitial, pcMenuResetScreen, "address", 2);
VASK_DATA_SWAPPED(pcWheelStartAngle, 0, 4, 4);
VASK_DATA_AT_CODE(pcWheelStartAngle, pcMenuResetScreen, "load", 4);

namespace {

constexpr u32 kFrameWindows[6] = {24, 30, 31, 26, 27, 25};
constexpr u32 kChoiceCompanions[4] = {32, 33, 34, 35};
constexpr u32 kClosingOrder[11] = {25, 26, 27, 24, 30, 31, 32, 33, 34, 35, 29};
constexpr u32 kWheelMenu = 29;
constexpr u32 kSaveWindow = 40;
constexpr u32 kModelItem = 876;
constexpr u32 kHeroObject = 0xF70400;
constexpr u32 kCardErrorMessage = 15408;

constexpr u32 kHelpNormal = 7002;
constexpr u32 kHelpStorage = 7009;
constexpr u32 kHelpSave = 15361;
constexpr u32 kHelpOverwrite = 7008;

void save_hook(s32 step) {
  if (VaskHook_PcSaveStep != nullptr) VaskHook_PcSaveStep(step);
}

// The play time the save window shows and the two counts of purified creatures.
void set_save_values() {
  msgctrlSetValue(76, pcSaveShownPlayTime != 0 ? pcSaveShownPlayTime : fn_80005748());
  msgctrlSetValue(47, darkVexlornCountFlag12());
  msgctrlSetValue(48, darkVexlornCountFlag14());
}

enum class Check { Write, AskAgain, CardError };

// Reads the card's newest save into the live body and asks before a save of the same
// player (or any save, for a player who never saved) is overwritten. The live body is the
// player's again when this returns.
Check check_card() {
  void* live = savedataBiosGetNowSavedataPtr();
  void* backup = memcardAllocBuffer();
  if (live == nullptr || backup == nullptr) {
    // Without the backup the card's save would replace the player's body for good.
    memcardFreeBuffer(backup);
    winMsgOpen(2, kCardErrorMessage, 1, 0);
    winMsgClose(1);
    return Check::CardError;
  }
  memcpy(backup, live, SAVEDATA_SIZE);
  bool ok = true;
  if (memcardExecTask(3, 2, 0) == 3 && gamedatasaveGetStatus(nullptr, 4) != 0) {
    const u32 cardTrainer = heroGetStatus(nullptr, 2, 0);
    const u32 ownTrainer = heroGetStatus(savedataBiosGetHeroPtr(backup), 2, 0);
    const u32 ownCount = gamedatasaveGetStatus(kx_ptr<void>(savedataGetStatus(backup, 1)), 4);
    if (cardTrainer == ownTrainer || ownCount == 0) {
      pcSaveShownPlayTime = fn_80005748();
      set_save_values();
      pcHelpMessage = kHelpOverwrite;
      ok = menuSubOpenYesNo(0, 60, 280, 1) == 0;
      pcSaveShownPlayTime = fn_80005748() - pcSaveShownPlayTime;
    }
  }
  memcpy(live, backup, SAVEDATA_SIZE);
  gamedataSetPlaytime(f32(fn_80005748() + pcSaveShownPlayTime));
  pcSaveShownPlayTime = 0;
  memcardFreeBuffer(backup);
  return ok ? Check::Write : Check::AskAgain;
}

void write_save() {
  heroSetStatus(nullptr, 24, heroMoveIsMember(1) != 0 ? 1 : 0);
  u32 room = 0, second = 0, index = 0;
  fn_8011418C(&room, &second, &index);
  gamedatasaveSetStatus(nullptr, 5, room);
  gamedatasaveSetStatus(nullptr, 7, second);
  gamedatasaveSetStatus(nullptr, 8, index);
  save_hook(2);
  memcardExecTask(4, 2, 0);
  save_hook(3);
}

// The save with the hero's model in the save window.
void save_with_model() {
  const u8* item = menuItemBiosGetPtr(kModelItem);
  menuModelInit(&pcMenuModel, (item != nullptr ? menu::item_w(item) : 0) + 10,
                item != nullptr ? menu::item_h(item) : 0);
  menuVexlornModelRequestById(&pcMenuModel, kHeroObject);
  s32 motion = 0;
  u32 found = 0;
  if (const u8* info = peopleInfoBiosGetPtr(kHeroObject)) fn_8018F4C8(info, 1, &motion, &found);
  menuModelSetMotion(&pcMenuModel, motion);
  pcMenuSave();
  menuModelTerm(&pcMenuModel);
}

}  // namespace

extern "C" {

void pcMenuResetScreen(void) {
  pcHelpMessage = kHelpNormal;
  memcpy(pcRowAnims, pcRowAnimsInitial, sizeof pcRowAnims);
  pcWheelSelectedRow = 0;
  pcWheelLastRow = 0;
  pcWheelAngle = pcWheelStartAngle;
  pcWheelTargetAngle = pcWheelStartAngle;
}

void std024_dialogDisplayPCBoxMenu(void) {
  if (VaskHook_PcMenuOpen != nullptr) VaskHook_PcMenuOpen();
  soundDuck(85, 500, 1, 1);
  pcMenuResetScreen();
  for (u32 id : kFrameWindows) menuOpen(id, 0);
  for (;;) {
    pcChosenRow = s8(255);
    for (u32 id : kChoiceCompanions) menuOpen(id, 0);
    const s32 row = menuOpen(kWheelMenu, 1);
    if (row < 0 || row == 3) break;
    pcChosenRow = s8(row);
    if (row > 3) {
      if (VaskHook_PcMenuChoice != nullptr && VaskHook_PcMenuChoice(row) != 0) break;
      continue;
    }
    menuCloseCustom(kChoiceCompanions[0], 0, 1);
    pcMenuResetScreen();
    if (row == 0) {
      pcBoxStorageMain();
    } else if (row == 1) {
      pcHelpMessage = kHelpStorage;
      itemStorageRun();
      pcHelpMessage = kHelpNormal;
    } else {
      save_with_model();
    }
  }
  menuCloseCustom(kWheelMenu, 0, 1);
  soundUnduck(1000, 1, 1);
  if (VaskHook_PcMenuExit != nullptr) VaskHook_PcMenuExit();
  floorBattleEndTerminateScripts();
}

s32 pcMenuSave(void) {
  s32 state = 0;
  for (;;) {
    switch (state) {
      case 0:
        pcHelpMessage = kHelpSave;
        menuOpen(kSaveWindow, 0);
        state = 1;
        break;
      case 1: {
        set_save_values();
        save_hook(0);
        const s32 answer = menuSubOpenYesNo(0, 60, 280, 0);
        save_hook(1);
        state = answer == 0 ? 2 : 100;
        break;
      }
      case 2:
        switch (check_card()) {
          case Check::Write: state = 4; break;
          case Check::AskAgain: state = 0; break;
          case Check::CardError: state = 100; break;
        }
        break;
      case 4:
        write_save();
        state = 100;
        break;
      default:
        menuCloseCustom(kSaveWindow, 0, 1);
        pcMenuResetScreen();
        return 1;
    }
  }
}

void fn_800388C4(void) {
  if (VaskHook_PcMenuCloseTogether == nullptr || VaskHook_PcMenuCloseTogether() == 0) {
    for (u32 id : kClosingOrder) menuCloseCustom(id, 0, 1);
    return;
  }
  for (u32 id : kClosingOrder) menuCloseCustom(id, 0, 0);
  const bool log = getenv("VASK_FLOOR_LOG") != nullptr;
  for (u32 id : kClosingOrder) {
    const u32 start = VIGetRetraceCount();
    menuCloseSync(id, 1);
    if (log) OSReport("[pc_exit] window 0x%X closed after %u more frames\n", id, VIGetRetraceCount() - start);
  }
}

void fn_80038990(void) {
  for (;;) {
    const u32 rate = fn_800D37CC();
    pcFrameFactor = rate != 0 ? f32(KXgetFrameStep()) / f32(rate) : 0.0f;
    _threadSwitch();
  }
}

void fn_80038A00(void) { pcWheelAngle = 0.0f; }

}  // extern "C"

// Filled by the program through its address; the fill never touches it.
// The save sets a model up, asks for the hero's, takes its motion from the character's
// info record (the menu's one call of fn_8018F4C8), runs the save and tears the model down:
// the set-up three calls before that lookup, the tear-down three after it.
VASK_DATA_CALLED_BEFORE(menuModelInit, std024_dialogDisplayPCBoxMenu, fn_8018F4C8, 3);
VASK_DATA_SHAPE(menuModelInit, "frame calls:KXlogWrite");
VASK_DATA_CALLED_AFTER(menuModelTerm, std024_dialogDisplayPCBoxMenu, fn_8018F4C8, 3);
VASK_DATA_SHAPE(menuModelTerm, "frame calls:KXlogWrite");
VASK_DATA_BUILT(pcMenuModel, "save_with_model starts it with menuModelInit and requests the hero's model into it");
