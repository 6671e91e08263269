// The top-menu room and its menu: new game (question, then the hero's name), continue (the
// save's facts with the hero's model, and a question), the two battle-mode entries and the
// options; the port's rows beyond the fifth go to VaskHook_TopMenuChoice.
#include "menu/title_menu.h"
#include "menu/menu_data.h"

#include "battle/fight_dark.h"
#include "battle_mode/battle_mode.h"
#include "battle_mode/bz_room.h"
#include "battle_mode/bz_section.h"
#include "doredo/byte_order.hpp"
#include "field/camera.h"
#include "field/field_map_objects.h"
#include "field/floor.h"
#include "field/hero_move.h"
#include "people/people.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "game/kx_gamedata.h"
#include "game/main.h"
#include "kx/data_decl.h"
#include "menu/menu.h"
#include "menu/menu_draw.h"
#include "menu/menu_model.h"
#include "menu/menu_sub.h"
#include "menu/name_entry.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "pelorin/os_stubs.h"
#include "records/savedata.h"
#include "records/card_task.h"
#include "vask/bridge/hooks.h"

// The top-menu room's record names its start, main and leave functions.
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 60, 12, "929", titleIntroStart);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 64, 12, "929", titleTopMenuMain);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 68, 12, "929", titleTopMenuExit);

extern "C" {

// The row the menu acts on. Drawing item 2318 copies the cursor into it while it is not negative,
// titleMenuMain branches on it, and a cancel sets it to -1.
s32 titleMenuChoice = 0;
// Tells the item drawing what is on screen: 1 for the top menu, 4 for the options, 5 for the new
// game question, and 0 from the room's setup until the menu runs.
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
constexpr u32 kRoomModel = 0xFFE1000;
constexpr u32 kHeroModel = 0xF70400;

// The steps of titleMenuMain's loop. A hook can also supply one, and a number not listed here
// leads back to kOpen.
enum State { kOpen = 1, kContinueCheck = 2, kContinue = 3, kOptions = 4, kNewGame = 5, kLeave = 100 };

// The room's model (a room object id, 0 when none) and the hero's model that the continue
// question shows.
u32 s_roomModel = 0;
MenuModel s_heroModel;
// True only after a successful menuModelInit, so the model is terminated once however often
// free_hero_model is called.
bool s_heroModelUp = false;

bool save_exists() { return gamedatasaveBiosGetSavecount(nullptr) != 0; }

void close_top() {
  menuCloseCustom(kTopMenu, 0, 1);
  menuCloseCustom(kTopExtra, 0, 1);
  menuCloseCustom(kTopBack, 0, 1);
}

// Clearing the id makes a second call do nothing. That is needed because both the leave step and
// the room's exit function come here.
void remove_room_model() {
  if (s_roomModel != 0) std113_mapObjectUnk_8018db68(s_roomModel);
  s_roomModel = 0;
}

void open_hero_model() {
  // The model's width and height are stored big-endian in the game data, so they are converted
  // before use.
  const s32 w = s16(doredo::load_be16(&titleModelPlace[0]));
  const s32 h = s16(doredo::load_be16(&titleModelPlace[1]));
  s_heroModelUp = menuModelInit(&s_heroModel, w, h) != 0;
  if (!s_heroModelUp) return;
  menuVexlornModelRequestById(&s_heroModel, kHeroModel);
  // The motion is looked up in the hero's people record; without a record the model is left
  // without a motion call.
  if (const u8* info = peopleInfoBiosGetPtr(kHeroModel)) {
    s32 motion = 0;
    u32 found = 0;
    fn_8018F4C8(info, 1, &motion, &found);
    menuModelSetMotion(&s_heroModel, motion);
  }
}

void free_hero_model() {
  if (s_heroModelUp) menuModelTerm(&s_heroModel);
  s_heroModelUp = false;
}

// The top menu's windows, the room's model and the hero's model go together.
void leave_top() {
  // Each step may be repeated: an accepted new game runs this, then the leave step closes the
  // windows again, and the room's exit calls it once more.
  close_top();
  remove_room_model();
  free_hero_model();
}

// After a cancel or a port row: the hook may keep the menu going with the state it left.
s32 choice_hook(s32* state) {
  // The hook is given the loop's own state, which is still kOpen at this point. If it returns
  // nonzero without writing a state, the top menu simply opens again. With no hook, or a return of
  // 0, the room changes to floor 900.
  if (VaskHook_TopMenuChoice != nullptr && VaskHook_TopMenuChoice(titleMenuChoice, state) != 0) return *state;
  titleRequest = 1;
  floorRequestChange(900);
  return kLeave;
}

s32 run_continue() {
  menuCloseCustom(kTopMenu, 0, 1);
  menuCloseCustom(kTopBack, 0, 1);
  // The model has to exist before the info window opens, because that window's item 722 renders
  // it. The message values are also set first, so the window's texts find them.
  open_hero_model();
  msgctrlSetValue(0x4C, fn_80005748());
  msgctrlSetValue(0x2F, darkVexlornCountFlag12());
  msgctrlSetValue(0x30, darkVexlornCountFlag14());
  menuOpen(kContinueInfo, 0);
  const u32 key = VaskHook_ContinueQuestion != nullptr ? VaskHook_ContinueQuestion(15394) : 15394;
  winMsgOpen(1, key, 0, 0);
  const s32 initial = VaskHook_ContinueInitialAnswer != nullptr ? VaskHook_ContinueInitialAnswer(1) : 1;
  s32 next = kOpen;
  // Answer 0 accepts; any other falls through to the clean-up with next still kOpen, which brings
  // the top menu back.
  if (menuSubOpenYesNo(0, 60, 214, initial) == 0) {
    heroMoveSyncWithHero();
    VaskFieldSpot spot{};
    // The hook's spot is used only when it returns exactly 1 and names a room. In every other case
    // the game goes back to the saved room.
    if (VaskHook_ContinueSpot != nullptr && VaskHook_ContinueSpot(&spot) == 1 && spot.room != 0) {
      floorSetPrevFloorID(spot.previousRoom);
      std161_fieldSetPending(spot.room, spot.previousRoom, spot.entry);
      floorChangePos(spot.room, spot.facingDegrees, spot.x, spot.y, spot.z);
    } else {
      floorReturnToSavedRoom();
    }
    next = kLeave;
  }
  // This clean-up runs for both answers, so the info window, the message and the model never
  // outlive the question.
  fn_800056E4(1);
  menuCloseCustom(kContinueInfo, 0, 1);
  winMsgClose(1);
  free_hero_model();
  return next;
}

s32 run_new_game() {
  // Without a save the hero is not looked up at all, since the && stops first. The text is then
  // 15418; with a save it is 15413, or 17609 when the hero would be dropped.
  const bool exists = save_exists();
  // A new game's first save drops a battle-mode saved hero of trainer 1: the question warns.
  const bool dropsHero = exists && fn_8006A718(savedataBiosGetNowSavedataPtr()) == 1;
  winMsgOpen(2, dropsHero ? 17609 : exists ? 15413 : 15418, 0, 0);
  // While this is 5 the choice sprites 2322 to 2327 are hidden and the help line prints nothing. A
  // refusal returns to kOpen, which sets it back to 1.
  titleMenuContext = 5;
  const s32 initial = VaskHook_NewGameInitialAnswer != nullptr ? VaskHook_NewGameInitialAnswer(1, exists ? 1 : 0) : 1;
  const s32 answer = menuSubOpenYesNo(0, 60, 166, initial);
  winMsgClose(1);
  if (answer != 0) return kOpen;
  // The top menu is taken down only after the question is accepted; a refusal leaves its windows
  // to kOpen.
  leave_top();
  std104_soundSetBackgroundMusic(1, 1000, 255);
  // Raised just around the call, so a name entry started from elsewhere afterwards does not see
  // it.
  VaskHook_NameEntryCaller = 1;
  const s32 result = menuNameEntryCall(0, 0);
  VaskHook_NameEntryCaller = 0;
  // A cancelled name entry links back to room 929, the room this menu belongs to, and no save has
  // been created yet.
  if (result < 0) {
    floorLink(929, 0);
    return kLeave;
  }
  u16 name[12] = {};
  menuNameEntryGetLastName(name);
  // The save is created with the entered name before the play time is reset and the hero is
  // synchronised, and the link to the next room comes last.
  savedataCreate(nullptr, name);
  fn_800056E4(1);
  gamedataSetPlaytime(0.0f);
  heroMoveSyncWithHero();
  floorLink(928, 0);
  return kLeave;
}

}  // namespace

extern "C" {

// A loop over states: each step does its work, including any question, and returns the next state.
// It ends through kLeave or directly through a battle-mode entry, and returns the row chosen.
s32 titleMenuMain(void) {
  titleMenuContext = 1;
  s32 state = kOpen;
  for (;;) {
    switch (state) {
      case kOpen: {
        if (VaskHook_TopMenuOpen != nullptr) VaskHook_TopMenuOpen();
        titleMenuContext = 1;
        menuOpen(kTopBack, 0);
        // A choice of -1 left by a cancel is turned into row 0 for the cursor.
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
            // Both battle-mode rows return without passing kLeave, so the saved cursor is not
            // updated and the windows are left to titleTopMenuExit.
            case 2: menuBrekkatonBattle(0); return titleMenuChoice;
            case 3: menuBrekkatonBattle(3); return titleMenuChoice;
            case 4:
              // Set before the options run so that the help line takes its text from the option
              // row instead of the menu row.
              titleMenuContext = 4;
              state = kOptions;
              break;
            default: state = choice_hook(&state); break;
          }
        }
        break;
      }
      case kContinueCheck:
        fn_800056E4(0);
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
        // Only the five built-in rows are remembered. A port row such as 6, or a cancel, brings
        // the cursor back to row 0 next time.
        titleSavedCursor = titleMenuChoice >= 0 && titleMenuChoice <= 4 ? titleMenuChoice : 0;
        close_top();
        remove_room_model();
        return titleMenuChoice;
      default: state = kOpen; break;
    }
  }
}

void titleIntroStart(void) {
  const u8 restored = fn_800FF548();
  OSReport("[topmenu] setup: restored=%d\n", restored);
  // A nonzero answer skips the whole setup: no music, room model, camera or cursor is set.
  if (restored != 0) return;
  std104_soundSetBackgroundMusic(1094, 0, 255);
  s_roomModel = std112_modelGetResourceID(kRoomModel);
  cameraPlayAnime(1586, 0xFFF1800, 0, 1);
  KXscene_SetMode(4);
  // The row kept by the last leave becomes the starting row, which kOpen then hands to the menu as
  // its cursor.
  titleMenuChoice = titleSavedCursor;
  titleMenuContext = 0;
}

s32 titleTopMenuMain(void) { return titleMenuMain(); }

void titleTopMenuExit(void) { leave_top(); }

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
    // A negative choice is left alone, so drawing does not overwrite the mark of a cancel with a
    // cursor row.
    if (titleMenuChoice >= 0) titleMenuChoice = menuGetCursor(u32(window->id));
  } else if (item >= 2322 && item <= 2327) {
    winSpriteSetDisp(sprite, titleMenuContext != 5 ? 1 : 0);
  } else if (item == 717 || item == 721 || item == 722) {
    // The three items of the hero's picture appear only when the count is not zero. When they are
    // hidden the function returns before the model is rendered.
    const bool shown = darkVexlornCountFlag14() != 0;
    winSpriteSetDisp(sprite, shown ? 1 : 0);
    if (item != 722 || !shown) return;
    menuDrawModelPicture(menuModelRender(&s_heroModel), f32(sprite->width), f32(sprite->height));
  }
}

void titleDrawOptionHelp(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  // White in the upper three bytes with the sprite's own alpha in the lowest, so the text fades
  // together with the sprite.
  const s32 white = s32(0xFFFFFF00u | sprite->color[3]);
  auto print = [&](u32 key) {
    if (key != 0) KXmsgPrintColor(0, -8, white, key);
  };
  if (titleMenuContext == 4) {
    if (titleOptionWork.row >= 0 && titleOptionWork.row < 3) print(titleOptionHelpKeys[titleOptionWork.row]);
    return;
  }
  if (titleMenuContext == 5 || titleMenuChoice < 0) return;
  const u32 hooked = VaskHook_TopMenuHelp != nullptr ? VaskHook_TopMenuHelp(titleMenuChoice) : 0;
  // The help table has six entries, rows 0 to 5. Later rows have only the hook's text, and print
  // nothing if it gives 0.
  if (titleMenuChoice > 5) {
    print(hooked);
    return;
  }
  // A nonzero key from the hook replaces the table's own, and the hook after the drawing is told
  // which of the two was used.
  const u32 key = hooked != 0 ? hooked : titleHelpKeys[titleMenuChoice];
  print(key);
  if (VaskHook_TopMenuHelpDrawn != nullptr) VaskHook_TopMenuHelpDrawn(titleMenuChoice, key, sprite->color[3], sprite);
}

void fn_800205C8(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  const s32 i = titleHelpIndex;
  // An index outside the four lines gives key 0, which prints nothing.
  const u32 key = i >= 0 && i < 4 ? titleHelpLines[i] : 0;
  if (key != 0) KXmsgPrintColor(0, 0, s32(0xFFFFFF00u | sprite->color[3]), key);
}

}  // extern "C"

// The top menu's items name the function that follows its cursor, shows or hides the
// window's choice sprites and draws the continue picture.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "717 721-722 2318 2322-2327", titleDrawContinueInfo);
// The help lines of the title's help index lie where their one drawing forms their address.
VASK_DATA_SWAPPED(titleHelpLines, 0, 16, 4);
VASK_DATA_AT_CODE(titleHelpLines, fn_800205C8, "address", 0);

// Read by the code, placed by no declaration yet: they stay zero, and the build's report
// names them.
VASK_DATA_NOT_PLACED(
    titleHelpKeys,
    "the help key of each top menu choice: step 2 failed: its one reader the help line's item callback titleDrawOptionHelp has no console address: no name and no item id gives its slot and no menu is given whose chain holds it as its one handler without an address: the top menu and the options open menus 127 170 and 122 to 128 and titleDrawContinueInfo and menuOptionDrawSoundMode are item callbacks without an address too; step 3 failed: no code is said to call it");
VASK_DATA_NOT_PLACED(
    titleOptionHelpKeys,
    "the help keys of the three option rows: step 2 failed: read only by the help line's item callback titleDrawOptionHelp which no item id or console address leads to nor a menu whose chain holds it as its one handler without an address; step 3 failed: no code is said to call it");
