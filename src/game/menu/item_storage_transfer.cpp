// The PC item storage's own steps: the top menu's slide-in, the list's keys (moving, paging
// and reordering) and the two transfers out of the box. A withdrawal takes out of the box
// exactly what the bag accepted, so items neither vanish nor multiply on the way.
#include <string.h>
#include "kx/data_decl.h"
#include "menu/menu_data.h"

#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "menu/menu.h"
#include "menu/pc_menu.h"
#include "menu/pc_terminal.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "records/item_data.h"
#include "records/item_pocket.h"
#include "records/pcbox.h"
#include "records/savedata.h"

extern "C" {

// Drives the storage list and moves items out of the box. itemStorageTransfer opens the list,
// reads the slot at storageTop + storageCursor and passes it to withdraw or throw_away, then
// repeats until the list is cancelled or the exit row is chosen. itemStorageListKey changes those
// two indices and starts the slides that the list's other callbacks play out. For the top menu,
// fn_80039128 turns the table below into moving positions in storageSlide, and itemStorageMenuCB
// copies them to the sprites.
const PdaMenuRecord pcStorageMenuRecords[8] = {
    {877, -158, 179, 42, 179, 0}, {878, -168, 234, 52, 234, 0}, {879, -178, 289, 62, 289, 0},
    {880, -188, 344, 72, 344, 0}, {883, -142, 186, 58, 186, 1}, {884, -152, 241, 68, 241, 1},
    {885, -162, 296, 78, 296, 1}, {886, -172, 351, 88, 351, 1},
};

}  // extern "C"

namespace {

constexpr u32 kTopMenu = 36;
constexpr u32 kListMenu = 37;
constexpr s32 kRowsShown = 8;
constexpr f32 kRowStep = 31.0f;
constexpr u16 kKeyX = 0x0040;
constexpr u16 kKeyY = 0x0080;
constexpr u32 kSoundMove = 965;
constexpr u32 kSoundPick = 966;
constexpr u32 kSoundDrop = 967;
constexpr u8 kExtraItemKind = 5;

void play(u32 sound) { soundStart(sound, 0, 255, 0); }

void show(u32 message) {
  winMsgOpen(2, message, 1, 0);
  winMsgClose(1);
}

void withdraw(u16 item, u16 count, bool extra) {
  // The list's help line draws storageDocId, so this changes its text while the quantity is being
  // chosen.
  storageDocId = 7018;
  s32 amount = 1;
  if (!extra) {
    // The maximum is the slot's own count. A cancelled entry gives -1 and ends the withdrawal with
    // nothing moved.
    amount = fn_8003ACE8(1, 1, count);
    if (amount < 1) return;
  }
  // Room in the bag is checked before anything moves, and too little room for the full amount
  // refuses the whole request.
  if (heroItemCheckAddItemDataId(nullptr, item) < amount) {
    show(7023);
    return;
  }
  const s32 left = heroItemAddItemDataId(nullptr, item, u16(amount), -1);
  // The bag reports what did not fit: 5 asked with 2 left over means 3 were added. A negative or
  // too large answer counts as nothing added.
  const s32 added = left < 0 ? 0 : left >= amount ? 0 : amount - left;
  if (added == 0) {
    show(7023);
    return;
  }
  // Despite its name, this call takes items out of the box here and returns how many it could not
  // take.
  const s32 notTaken = pcboxAddItem(nullptr, item, u16(added));
  // The answer is held between 0 and added, and a negative one means nothing was taken. If 3 went
  // into the bag and the box gave 2, one goes back and the message says 2.
  const s32 missing = notTaken < 0 ? added : notTaken > added ? added : notTaken;
  // What the box could not give goes back out of the bag.
  if (missing > 0) heroItemDecItemDataId(nullptr, item, u16(missing), -1);
  msgctrlSetValue(45, item);
  msgctrlSetValue(47, u32(added - missing));
  show(7024);
}

void throw_away(u16 item, u16 count, bool extra) {
  // Items of kind 5 can't be thrown away; they are refused before any quantity is asked.
  if (extra) {
    show(7026);
    return;
  }
  storageDocId = 7019;
  const s32 amount = fn_8003ACE8(1, 1, count);
  if (amount < 1) return;
  // The item and amount are set before the question opens, then set again afterwards with the
  // number really removed.
  msgctrlSetValue(45, item);
  msgctrlSetValue(47, u32(amount));
  storageDocId = 7020;
  if (fn_8003AE84() != 1) return;
  const s32 notTaken = pcboxAddItem(nullptr, item, u16(amount));
  // Here an answer out of range counts as nothing removed, so the message never reports more than
  // the box confirmed.
  const s32 removed = notTaken < 0 ? 0 : notTaken > amount ? 0 : amount - notTaken;
  msgctrlSetValue(45, item);
  msgctrlSetValue(47, u32(removed));
  show(7025);
}

}  // namespace

extern "C" {

void itemStorageListKey(WindowWork* window) {
  // Keys wait until the slide is over; a new step in the middle would overwrite the offset and
  // make the list jump.
  if (window == nullptr || storageScroll != 0.0f) return;
  const MenuKeyInfo* k = windowGetKeyInfo();
  if (k == nullptr) return;
  const s32 n = itemStorageCount();
  const s32 t = storageTop + storageCursor;
  const u16 pressed = k->pressedKeys;

  if (storagePicked >= 0) {
    if (pressed & (MENU_KEY_DECIDE | kKeyX | kKeyY)) {
      // The second press swaps the held item with the one under the cursor. On the exit row there
      // is nothing to swap with, so the item is just let go.
      if (t < n) {
        pcboxSwapItemSlot(nullptr, u32(storagePicked), u32(t));
        play(kSoundPick);
      } else {
        play(kSoundDrop);
      }
      storagePicked = -1;
    } else if (pressed & MENU_KEY_CANCEL) {
      storagePicked = -1;
      play(kSoundDrop);
    }
  } else if ((pressed & (kKeyX | kKeyY)) && t < n) {
    storagePicked = t;
    play(kSoundPick);
  }

  const u16 repeat = k->repeatKeys;
  // t may reach n, the exit row, but not go past it.
  if ((repeat & MENU_KEY_DOWN) && t + 1 <= n) {
    // On the last visible row the list scrolls under the cursor; otherwise the cursor moves. The
    // index changes now, and the offset makes the drawing start from the old place.
    if (storageCursor == kRowsShown - 1) {
      ++storageTop;
      storageScrollShift = 1;
    } else {
      ++storageCursor;
      storageScrollShift = 0;
    }
    storageScroll = -kRowStep;
    play(kSoundMove);
  } else if ((repeat & MENU_KEY_UP) && (storageCursor > 0 || storageTop > 0)) {
    if (storageCursor > 0) {
      --storageCursor;
      storageScrollShift = 0;
    } else {
      --storageTop;
      storageScrollShift = 1;
    }
    storageScroll = kRowStep;
    play(kSoundMove);
  } else if ((repeat & MENU_KEY_RIGHT) && storageTop + kRowsShown <= n) {
    storageTop += kRowsShown;
    // A page down may overshoot the end: with 10 items, top 0 and cursor 5, the top becomes 8 and
    // the cursor is cut to 2, the exit row. Paging doesn't slide.
    if (storageTop + storageCursor > n) storageCursor = n - storageTop;
    play(kSoundMove);
  } else if ((repeat & MENU_KEY_LEFT) && storageTop - kRowsShown >= 0) {
    storageTop -= kRowsShown;
    play(kSoundMove);
  }

  // Set again on each pass that gets this far, so the line follows the cursor and returns to the
  // item's text after a transfer.
  storageDocId = storagePicked >= 0 ? 7017 : s32(itemStorageDocAt(storageTop + storageCursor));
}

void itemStorageTransfer(s32 mode) {
  storageMode = mode;
  for (;;) {
    const s32 result = s32(menuOpenCustom(kListMenu, u32(windowGetActiveID()), nullptr, 0, 1, 0));
    // Both a cancelled list and the exit row end up with no slot, hence item 0, which closes the
    // list and returns.
    const ItemBiosData* slot = result == -1 ? nullptr : itemStorageSlotAt(storageTop + storageCursor);
    const u16 item = slot != nullptr ? itemBiosGetItemDataId(slot) : 0;
    if (item == 0) {
      menuCloseCustom(kListMenu, 0, 1);
      return;
    }
    const void* record = itemDataBiosGetPtr(item);
    const bool extra = record != nullptr && itemDataBiosGetKind(record) == kExtraItemKind;
    const u16 count = itemBiosGetNum(slot);
    if (mode == 0) {
      withdraw(item, count, extra);
    } else {
      throw_away(item, count, extra);
    }
  }
}

// Phase 0 puts all pieces at their start with alpha 0. In phase 2 each tick adds to x and alpha up
// to their ends: 200 pixels take about 15 ticks, the fade 31. The caps stop the values there, so
// later ticks change nothing.
void fn_80039128(WindowWork* window) {
  if (window == nullptr) return;
  if (window->phase == 0 && window->phaseFrame == 0) {
    for (int i = 0; i < 8; ++i) {
      storageSlide[i][0] = f32(pcStorageMenuRecords[i].startX);
      storageSlide[i][1] = f32(pcStorageMenuRecords[i].startY);
      storageSlide[i][2] = 0.0f;
    }
    window->phaseFrame = 1;
  } else if (window->phase == 2) {
    for (int i = 0; i < 8; ++i) {
      const f32 endX = f32(pcStorageMenuRecords[i].endX);
      const f32 x = storageSlide[i][0] + 13.333333f;
      const f32 a = storageSlide[i][2] + 8.333333f;
      storageSlide[i][0] = x < endX ? x : endX;
      storageSlide[i][2] = a < 255.0f ? a : 255.0f;
    }
  } else if (window->phase == 3 && window->phaseFrame == 0) {
    window->phaseFrame = 1;
  }
}

void itemStorageMenuCB(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  for (int i = 0; i < 8; ++i) {
    const PdaMenuRecord& r = pcStorageMenuRecords[i];
    // The sprite is matched to its table entry by item id, and the entry's index selects the
    // slide. An id not in the table leaves the sprite untouched.
    if (r.eventId != sprite->itemId) continue;
    sprite->x = s16(storageSlide[i][0]);
    sprite->y = s16(storageSlide[i][1]);
    sprite->color[3] = u8(storageSlide[i][2]);
    // Entries with this mark are tinted: white when the cursor is on their item, blue-grey
    // otherwise. The others keep their own colour and just take the alpha.
    if (r.enabled) {
      const bool current = menuGetCursorItemID(kTopMenu) == r.eventId;
      sprite->color[0] = current ? 255 : 70;
      sprite->color[1] = current ? 255 : 143;
      sprite->color[2] = current ? 255 : 180;
    }
    return;
  }
}

}  // extern "C"

// The storage's top menu slides through its per-frame function and its rows name their
// drawing; the list takes its keys through its cursor function.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "36", fn_80039128);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "37", itemStorageListKey);
// These ids must stay in step with pcStorageMenuRecords, since the callback looks its entry up by
// id.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "877-880 883-886", itemStorageMenuCB);
