// The field pause menu: the room freezes, the scene becomes a darkened backdrop, the music
// ducks, and the menu runs on a thread of its own while the hero's thread (in the room's
// blocked group) waits; then the choice opens the party, the PDA, the bag or a port row.
#include "menu/field_menu.h"
#include "menu/menu_data.h"
#include "kx/data_decl.h"

#include <math.h>
#include <stdio.h>

#include "battle_mode/battle_mode.h"
#include "field/field_events.h"
#include "field/field_natives.h"
#include "field/floor.h"
#include "field/hero_move.h"
#include "kx/kx_gapp.h"
#include "kx/kx_gfx.h"
#include "kx/kx_math.h"
#include "kx/kx_model.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kpl/class.h"
#include "menu/bag_menu.h"
#include "menu/menu.h"
#include "menu/party_menu.h"
#include "pda/pda.h"
#include "menu/shop_menu.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "records/flags.h"
#include "records/game_tables.h"
#include "records/mail_memo.h"
#include "records/savedata.h"
#include "vask/bridge/hooks.h"

extern "C" {

// Takes one pause from set-up to clean-up: heroMoveRunEvent prepares the backdrop, calls
// run_window until a choice ends the menu, then undoes the set-up. run_window and the menu thread
// talk through these globals: the window id and the thread group go in, the choice comes back.
// lbl_8047A2A0 is 1 from the moment the backdrop is prepared. Optional hooks add rows, answer
// their choices and may queue an event for the hero; where a hook is null, the built-in rows still
// work. The callbacks further down slide and draw the rows.
u8 lbl_8047A2A0 = 0;
s32 lbl_8047A2A4 = 0;
u32 lbl_8047A2A8 = 0;
s32 lbl_8047A2B0 = 0;
// The value -1 means unset: menuVexlCouponInit asserts on it and menuVexlCouponExit puts it back.
s32 lbl_80478940 = -1;

}  // extern "C"

namespace {

constexpr s32 kStoryMenu = 65;
constexpr s32 kLateMenu = 265;
constexpr s16 kStoryRows[4] = {101, 3504, 3505, 3506};
constexpr s16 kLateRows[3] = {4777, 4778, 4779};

// Divides 20 by the rate: 0.4 for a rate of 50, about 0.33 for 60. A rate of 0 counts as 60, so
// the division stays finite.
f32 backdrop_seconds() {
  const u32 rate = fn_800D37CC();
  return 20.0f / f32(rate != 0 ? rate : 60);
}

// Gives 0 for a row outside the table, which slide_row takes as "no built-in item". Any window but
// kLateMenu reads the story table.
s16 row_item(s32 window, s32 row) {
  if (window == kLateMenu) return row >= 0 && row < 3 ? kLateRows[row] : 0;
  return row >= 0 && row < 4 ? kStoryRows[row] : 0;
}

// Built-in rows come first. A story row outside the table falls back to the hook's items; the late
// menu has no such fallback.
void slide_row(WindowWork* w, s32 row, u16 sequence) {
  const s16 item = row_item(w->id, row);
  if (item != 0) {
    fn_801081F8(w, item, sequence);
  } else if (w->id == kStoryMenu) {
    vask_field_menu_slide(w, row, sequence);
  }
}

// Runs the window on the menu thread while this thread's group stays blocked; the choice.
s32 run_window(s32 window) {
  fn_800D3074(1);
  // The menu thread reads both globals, so they must be set before it is created.
  lbl_8047A2A4 = window;
  lbl_8047A2A8 = floorGetCurrentContext();
  const u32 effects = KXeffectGetUpdateGapp();
  KXgappBlock(effects);
  KXthreadBlockGroup(lbl_8047A2A8);
  // The thread gets the blocked group's number plus one, so blocking lbl_8047A2A8 doesn't stop the
  // menu itself.
  KXthreadCreate(15, lbl_8047A2A8 + 1, 0x4000, 1, 1, reinterpret_cast<void*>(&fn_8000DAB0));
  _threadSwitch();
  KXgappUnblock(effects);
  // fn_8000DAB0 stores the result before it unblocks the group, so this is already the new choice
  // when this thread runs on.
  return lbl_8047A2B0;
}

// The bag from the field: the item chosen (0 for none), its event queued for the hero.
u16 field_bag() {
  s32 slot = 0;
  const u16 item = fn_80018F88(0, &slot, 0);
  if (item != 0) {
    const s32 event = fn_80019070(item);
    // An event of -1 queues nothing, yet the item is still returned, and the callers treat it as
    // chosen.
    if (event != -1) heroMoveAddAutoEvent(u32(event), item, u32(slot), 0, 0);
  }
  return item;
}

// The PC menu from a port row: false when there is no place to come back to yet.
bool pc_visit() {
  // The return floor comes first and the saved floor is the fallback. If both are 0 the visit is
  // refused before the window is closed or the hook called.
  u32 room = _floorChangeInfo.returnFloorId;
  if (room == 0) {
    room = gamedatasaveBiosGetFloorid(nullptr);
    if (room == 0) {
      printf("[field_menu] PC MENU: no return point yet (no save at a PC): the PC menu isn't opened\n");
      return false;
    }
  }
  if (VaskHook_FieldMenuSpot != nullptr) {
    VaskFieldSpot spot{};
    spot.room = std092_getCurrentRoomID();
    const FloorData* record = floorDataBiosGetPtr(spot.room);
    if (record != nullptr && floorDataBiosGetFloorKind(record) == 1 && _floorChangeInfo.pendingFlag == 0) {
      spot.previousRoom = floorGetPrevFloorID();
      spot.entry = floorGetNextPosIndex();
      KXvec pos{}, rot{};
      heroMoveGetHeroPos(&pos);
      heroMoveGetHeroRot(&rot);
      spot.x = pos.x;
      spot.y = pos.y;
      spot.z = pos.z;
      // Turns radians into whole degrees, rounded to the nearest: 1.5708 gives 90.
      spot.facingDegrees = s32(lroundf(rot.y * 57.29578f));
    } else {
      // The room was already filled in, so the whole spot is cleared again. The hook is still
      // called, with a blank spot.
      spot = VaskFieldSpot{};
    }
    VaskHook_FieldMenuSpot(&spot);
  }
  return true;
}

}  // namespace

extern "C" {

// Mode 0 shows the window and mode 1 goes straight to the bag; any other mode falls through to the
// closing steps. The result is 0 in all cases.
u32 heroMoveRunEvent(u32 mode) {
  HeroMoveEvent found[4];
  const u32 n = heroMoveCheckEvent(found);
  // The second test keeps the loop inside the four-entry array, whatever count comes back.
  for (u32 i = 0; i < n && i < 4; ++i) heroDispatchEvent(4, found[i].id);
  if (VaskHook_PauseMenuStep != nullptr) VaskHook_PauseMenuStep(0, nullptr, nullptr);

  heroMoveInitEvent();
  mailMainReceiveTerminate();
  _threadSwitch();
  KXmodelAllPauseAnimation();
  lbl_8047A2A0 = 1;
  menuCreateOffScreen(backdrop_seconds());
  soundDuck(85, 500, 1, 1);
  fn_800D3074(1);
  // The flag is read once, so the loop and the closing calls use the same window id even if the
  // flag changes meanwhile.
  const s32 window = std082_flagGetValue(2222) != 0 ? kLateMenu : kStoryMenu;
  u16 item = 0;

  if (mode == 1) {
    item = field_bag();
  } else if (mode == 0) {
    if (VaskHook_FieldMenuOpen != nullptr) VaskHook_FieldMenuOpen(window);
    bool leave = false;
    while (!leave) {
      const s32 choice = run_window(window);
      if (window == kLateMenu) {
        if (choice == 0) {
          menuCloseCustom(u32(window), 0, 1);
          menuVexlornOpen(1, 0, 0);
        } else if (choice == 1) {
          if (std223_askYesNoThenWarp395() != 0) {
            menuOffScreenRelease();
            lbl_8047A2A0 = 0;
            _threadSwitch();
          }
        } else {
          leave = true;
        }
        continue;
      }
      switch (choice) {
        case 0: {
          menuCloseCustom(u32(window), 0, 1);
          // Animations run while the party screen is up and are paused again before the loop
          // returns to the menu.
          KXmodelAllUnpauseAnimation();
          if (VaskHook_PauseMenuStep != nullptr) VaskHook_PauseMenuStep(1, nullptr, nullptr);
          menuVexlornOpen(1, 0, 0);
          KXmodelAllPauseAnimation();
          u32 event = 0, argument = 0;
          // Step 2 lets the hook hand back an event with its argument. It counts when the hook
          // answers nonzero and the event isn't 0; it is then queued and the menu ends.
          if (VaskHook_PauseMenuStep != nullptr && VaskHook_PauseMenuStep(2, &event, &argument) != 0 && event != 0) {
            heroMoveAddAutoEvent(event, 0, argument, 0, 0);
            leave = true;
          }
          break;
        }
        case 1:
          menuCloseCustom(u32(window), 0, 1);
          KXmodelAllUnpauseAnimation();
          menuPdaOpen();
          KXmodelAllPauseAnimation();
          break;
        case 2:
          menuCloseCustom(u32(window), 0, 1);
          KXmodelAllUnpauseAnimation();
          item = field_bag();
          KXmodelAllPauseAnimation();
          // Backing out of the bag gives 0 and shows the menu again; a chosen item ends the menu.
          leave = item != 0;
          break;
        default:
          // Below 3 means a negative result here, as 0 to 2 have their own cases. A row from 3 up
          // goes on to the PC if the hook answers 1; otherwise the menu ends.
          if (choice < 3 || VaskHook_FieldMenuChoice == nullptr || VaskHook_FieldMenuChoice(choice) != 1) {
            leave = true;
            break;
          }
          // This break leaves the switch and not the loop, so a refused visit shows the menu
          // again.
          if (!pc_visit()) break;
          menuCloseCustom(u32(window), 0, 1);
          KXmodelAllUnpauseAnimation();
          std098_mapWarpToMenuRoom(913);
          floorSetFadeScript(0, 0);
          _threadSwitch();
          KXmodelAllPauseAnimation();
          if (VaskHook_FieldMenuSpot != nullptr) VaskHook_FieldMenuSpot(nullptr);
          if (VaskHook_FieldMenuReopen != nullptr && VaskHook_FieldMenuReopen() == 0) leave = true;
          break;
      }
    }
  }

  if (VaskHook_PauseMenuStep != nullptr) VaskHook_PauseMenuStep(3, nullptr, nullptr);
  fn_80019070(item);
  // Without a hook the music argument is 1; a hook's answer is brought down to 0 or 1.
  const u32 music = VaskHook_FieldMenuUnduckMusic != nullptr ? (VaskHook_FieldMenuUnduckMusic() != 0 ? 1 : 0) : 1;
  soundUnduck(500, music, 1);
  menuCloseCustom(u32(window), 0, 0);
  menuReleaseOffScreen(backdrop_seconds());
  menuCloseSync(u32(window), 1);
  fn_800D3074(2);
  heroMoveTermEvent();
  KXmodelAllUnpauseAnimation();
  lbl_8047A2A0 = 0;
  return 0;
}

void vask_field_menu_slide(WindowWork* window, s32 row, u16 sequence) {
  if (window == nullptr || VaskHook_FieldMenuItem == nullptr) return;
  const s32 item = VaskHook_FieldMenuItem(row);
  if (item != 0) fn_801081F8(window, s16(item), sequence);
}

void fn_8000D3AC(WindowWork* window) {
  if (window == nullptr) return;
  // freeWork[0]: the row highlighted last; freeWork[1]: the phases already started.
  u8* work = static_cast<u8*>(windowGetFreeWork(window));
  const s32 row = window->cursor.base + window->cursor.offset;
  // Phase 0 may last several ticks; bit 0 of work[1] makes the opening run once. Bit 1 does the
  // same for the closing.
  if (window->phase == 0 && (work[1] & 1) == 0) {
    work[1] |= 1;
    winSeqSetMenu(window->id, 1);
    slide_row(window, row, 16);
    work[0] = u8(row);
  } else if (window->phase == 2 && row != s32(work[0])) {
    slide_row(window, row, 16);
    // The row left behind is still in work[0], so its sequence must start before the new row is
    // stored there.
    slide_row(window, work[0], 21);
    work[0] = u8(row);
  } else if (window->phase == 3 && (work[1] & 2) == 0) {
    work[1] |= 2;
    winSeqSetMenu(window->id, 7);
  }
}

void fn_8000D298(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  const u8* item = menuItemBiosGetPtr(sprite->itemId);
  if (item == nullptr) return;
  sprite->drawFlags = u8(sprite->drawFlags & ~0x03);
  windowDrawSprite(0, 0, window, u16(menu::item_sprite(item)), 0);
  const u32 key = menu::item_message(item);
  if (key == 0) return;
  const u32 rect = KXmsgGetRect(key);
  const s32 w = menu::item_w(item), h = menu::item_h(item);
  // Centres the text, whose size is packed as width in the high half and height in the low half. A
  // width of 80 in an item 120 wide gives x = 20; a height of 24 in 40 gives y = 8 - 2 = 6.
  const s32 x = (w - s32(rect >> 16)) / 2;
  const s32 y = (h - s32(rect & 0xFFFF)) / 2 - 2;
  const bool current = menuGetCursorItemID(u32(window->id)) == sprite->itemId;
  const u32 rgb = current ? 0x1EF000u : 0x1E525Fu;
  // The colour is packed with the window's alpha in the low byte, so the text fades with its
  // window: 0x1EF000 at alpha 255 becomes 0x1EF000FF.
  KXmsgPrintRect(x, y, s16(w), s16(h), s32(rgb << 8 | window->color[3]), key);
}

s32 fn_8000D290(void) { return 1; }

void menuVexlCouponInit(void) {
  if (lbl_80478940 == -1) KPL_Assert("field_menu.cpp", 0, "lbl_80478940 != -1");
}

// Needs lbl_80478940 set beforehand: 0 opens shop 11, any other value shop 12. The floor change is
// requested after the shop call.
void menuVexlCouponMain(void) {
  menuShopOpen(lbl_80478940 == 0 ? 11 : 12);
  floorRequestChange(917);
}

void menuVexlCouponExit(void) { lbl_80478940 = -1; }

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047A2A0, 0x8047A2A0);
VASK_DATA_ZERO(lbl_8047A2A4, 0x8047A2A4);
VASK_DATA_ZERO(lbl_8047A2A8, 0x8047A2A8);
VASK_DATA_ZERO(lbl_8047A2B0, 0x8047A2B0);

// Where the menu items' reader lies: the item sprite's first call.
VASK_DATA_CALLED(menuItemBiosGetPtr, fn_8000D298, 1);

VASK_DATA_SWAPPED(lbl_80478940, 0x80478940, 4, 4);

// Both forms of the pause menu tick through one function; the story form's rows draw
// through another.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "65 265", fn_8000D3AC);
// These ids are the ones in kStoryRows; the rows of kLateRows are not bound to this drawing
// function here.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "101 3504-3506", fn_8000D298);
