// The PC item storage: its run loop, the scrolling list of the stored items, the quantity
// entry and the yes/no question the transfer asks. The list shows the valid slots of the PC
// item box in slot order, with an exit row after the last item.
#include <string.h>
#include "kx/data_decl.h"
#include "menu/menu_data.h"

#include "fsys/fsys_slot.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_sprite.h"
#include "kx/kx_thread.h"
#include "menu/bag_menu.h"
#include "menu/menu.h"
#include "menu/pc_menu.h"
#include "menu/pc_terminal.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "records/item_data.h"
#include "records/item_pocket.h"
#include "records/pcbox.h"

extern "C" {

// Holds the state and the screens of the PC item storage. itemStorageRun loops over the top menu
// and hands a choice to the bag or to itemStorageTransfer, which opens the list. The list
// callbacks and the key handler share the variables below: storageTop plus storageCursor is the
// selected position, counted over valid slots, and a position equal to itemStorageCount() is the
// exit row. A key press changes the position at once and sets storageScroll; the drawing then uses
// that offset to slide from the old place to the new one. The quantity entry keeps its value,
// limits and digit here too.
s32 storageMode;
s32 storageCursor;
s32 storageTop;
// List position of the item held for reordering, or -1 for none. Its sign decides who handles the
// buttons, where the marker stands and which help text is shown.
s32 storagePicked = -1;
s32 storageDocId;
// Pixels left in the current slide: the list's keys set it to plus or minus 31 and
// itemStorageListSeq runs it down to 0.
f32 storageScroll;
// 1 when the rows slide under a still cursor, 0 when the cursor slides over still rows.
s32 storageScrollShift;
s32 storageQuantity;
s32 storageQuantityMin;
s32 storageQuantityMax;
// The digit being edited, as a power of ten: 0 for ones, 1 for tens, 2 for hundreds.
s32 storageDigit;
// The x, y and alpha of each top menu piece, in the order of pcStorageMenuRecords.
f32 storageSlide[8][3];

}  // extern "C"

namespace {

constexpr u32 kTopMenu = 36;
constexpr u32 kQuantityMenu = 38;
constexpr u32 kQuestionMenu = 39;
constexpr u32 kBagArchive = 1647;
constexpr s32 kRowHeight = 31;
constexpr s32 kRowsShown = 8;
constexpr s32 kCountRight = 282;
constexpr u32 kDigitSound = 965;

void wait_archive(u32 archive) {
  while (fn_8017B2CC(archive) == 1) _threadSwitch();
}

void close_wait(u32 id) { menuCloseCustom(id, 0, 1); }

u32 text_colour(const WindowWork* w) { return 0xFFFFFF00u | w->color[3]; }

s32 selected_index(const WindowWork* w) { return w->cursor.base + w->cursor.offset; }

s32 width_of(u32 key) { return s32(KXmsgGetRect(key) >> 16); }

// Draws the exit text at position == count. A position with no slot, or an item with no record,
// leaves its row blank.
void draw_row(const WindowWork* w, s32 position, s32 count, s32 y) {
  const s32 colour = s32(text_colour(w));
  if (position == count) {
    KXmsgPrintColor(0, y, colour, 7015);
    return;
  }
  ItemBiosData* s = itemStorageSlotAt(position);
  if (s == nullptr) return;
  const void* r = itemDataBiosGetPtr(itemBiosGetItemDataId(s));
  if (r == nullptr) return;
  KXmsgPrintColor(0, y, colour, itemDataBiosGetName(r));
  // Items of kind 5 show no count; the transfers don't ask for a quantity for them either.
  if (itemDataBiosGetKind(r) == 5) return;
  // The value is set before message 202 is measured, since the width feeds the right alignment.
  // With widths of 10 for the number and 20 for message 302, they start at 272 and 252.
  msgctrlSetValue(52, itemBiosGetNum(s));
  const s32 countWidth = width_of(202);
  KXmsgPrintColor(kCountRight - width_of(302) - countWidth, y, colour, 302);
  KXmsgPrintColor(kCountRight - countWidth, y, colour, 202);
}

s32 pow10(s32 digit) { return digit <= 0 ? 1 : digit == 1 ? 10 : 100; }

// The largest value of a digit that keeps the quantity within the maximum.
s32 largest_digit(s32 rest, s32 step, s32 maximum) {
  s32 l = 0;
  while (l < 9 && rest + (l + 1) * step <= maximum) ++l;
  return l;
}

// One step of the quantity on the digit under the cursor (up +1, down -1).
void step_quantity(s32 direction) {
  const s32 lo = storageQuantityMin, hi = storageQuantityMax;
  // With a single allowed value there is nothing to step, so no sound plays.
  if (hi == lo) return;
  const s32 before = storageQuantity;
  s32 q = storageQuantity;
  // The ones digit steps the whole number, so it carries (9 to 10) and wraps between the two
  // limits.
  if (storageDigit == 0) {
    q += direction;
    if (direction > 0 && q > hi) q = lo;
    if (direction < 0 && q < lo) q = hi;
  } else {
    const s32 step = pow10(storageDigit);
    const s32 digit = (q / step) % 10;
    const s32 rest = q - digit * step;
    // Higher digits wrap on their own and leave the others alone. With 45 and a maximum of 50, the
    // tens digit can reach 4 at most, so up gives 5 and down from 5 gives 45 again.
    const s32 l = largest_digit(rest, step, hi);
    s32 next;
    if (direction > 0) {
      next = digit + 1 > l ? 0 : digit + 1;
    } else {
      next = digit == 0 ? l : digit - 1;
    }
    q = rest + next * step;
  }
  bool clamped = false;
  // Dropping a higher digit can fall under the minimum: 10 with its tens digit lowered is 0, which
  // becomes 1 when the minimum is 1. Such a step is silent.
  if (q < lo) {
    q = lo;
    clamped = true;
  }
  storageQuantity = q;
  if (!clamped && q != before) soundStart(kDigitSound, 0, 255, 0);
}

// phaseFrame serves as a "started" mark, so each sequence is set once per phase. The closing
// relies on it being 0 again when phase 3 begins.
void open_close(WindowWork* w, u16 opening, u16 closing) {
  if (w->phase == 0 && w->phaseFrame == 0) {
    w->phaseFrame = 1;
    winSeqSetMenu(w->id, opening);
  } else if (w->phase == 3 && w->phaseFrame == 0) {
    w->phaseFrame = 1;
    winSeqSetMenu(w->id, closing);
  }
}

}  // namespace

extern "C" {

// Must use the same validity test as itemStorageSlotAt; otherwise the exit row would no longer sit
// right after the last item.
s32 itemStorageCount(void) {
  s32 n = 0;
  const u32 slots = pcboxGetNbItemSlot();
  for (u32 i = 0; i < slots; ++i) {
    const ItemBiosData* s = pcboxGetItem(nullptr, i);
    if (s != nullptr && fn_801429E8(s)) ++n;
  }
  return n;
}

ItemBiosData* itemStorageSlotAt(s32 position) {
  if (position < 0) return nullptr;
  s32 n = 0;
  const u32 slots = pcboxGetNbItemSlot();
  for (u32 i = 0; i < slots; ++i) {
    ItemBiosData* s = pcboxGetItem(nullptr, i);
    if (s == nullptr || !fn_801429E8(s)) continue;
    // Compares first and counts afterwards, so position 0 is the first valid slot even when empty
    // slots come before it.
    if (n++ == position) return s;
  }
  return nullptr;
}

u16 itemStorageItemAt(s32 position) {
  const ItemBiosData* s = itemStorageSlotAt(position);
  return s != nullptr ? itemBiosGetItemDataId(s) : 0;
}

// The exit row has no item and so gets text 7016, as does an item without a record.
u32 itemStorageDocAt(s32 position) {
  const u16 item = itemStorageItemAt(position);
  const void* r = item != 0 ? itemDataBiosGetPtr(item) : nullptr;
  return r != nullptr ? itemDataBiosGetDoc(r) : 7016;
}

// Folds any result outside 0 to 3, such as -1, into 4, which itemStorageRun treats as leaving. The
// previous choice goes in as the starting cursor.
s32 itemStorageTopMenu(s32 previous) {
  u32 cursor = u32(previous);
  const s32 r = s32(menuOpenCustom(kTopMenu, windowGetActiveID(), &cursor, 0x01, 1, 0));
  return r >= 0 && r <= 3 ? r : 4;
}

void itemStorageRun(void) {
  s32 choice = 0;
  for (;;) {
    choice = itemStorageTopMenu(choice);
    if (choice == 3 || choice == 4) return;
    if (choice == 1) {
      close_wait(25);
      close_wait(26);
      close_wait(27);
      // The bag's archive is requested and waited for before the bag opens, and released after it
      // returns. Windows 25 to 27 are closed first; 26 reopens here, the other two at the end of
      // the loop.
      fn_8017B3E4(kBagArchive);
      wait_archive(kBagArchive);
      fn_80018F54(4, 0, 0);
      KXresReleaseById(kBagArchive);
      fn_800F915C(kBagArchive);
      menuOpen(26, 0);
    } else {
      close_wait(25);
      close_wait(27);
      // Choice 0 becomes mode 0, a withdrawal; choice 2 becomes mode 1, throwing away.
      itemStorageTransfer(choice == 0 ? 0 : 1);
    }
    menuOpen(27, 0);
    menuOpen(25, 0);
  }
}

void itemStorageTopCursorCB(WindowWork* window) {
  if (window == nullptr) return;
  const MenuKeyInfo* k = windowGetKeyInfo();
  const u16 keys = k != nullptr ? k->repeatKeys : 0;
  s32 selection = selected_index(window);
  if (keys & MENU_KEY_DOWN) {
    if (selection < s32(window->itemCount) - 1) ++selection;
  } else if (keys & MENU_KEY_UP) {
    if (selection > 0) --selection;
  }
  // The selection stops at both ends without wrapping. Only the offset is written, so the base
  // must be subtracted from the absolute index.
  window->cursor.offset = s8(selection - window->cursor.base);
}

// Returns the quantity, or -1 if the entry was cancelled. It starts on the ones digit, and the
// limits must be in place before the menu opens because its callbacks read them.
s32 fn_8003ACE8(s32 initial, s32 minimum, s32 maximum) {
  storageQuantity = initial;
  storageQuantityMin = minimum;
  storageQuantityMax = maximum;
  storageDigit = 0;
  const s32 r = s32(menuOpenCustom(kQuantityMenu, windowGetActiveID(), nullptr, 0x01, 1, 0));
  return r == -1 ? -1 : storageQuantity;
}

s32 fn_8003AE84(void) {
  const s32 r = s32(menuOpenCustom(kQuestionMenu, windowGetActiveID(), nullptr, 0, 1, 0));
  // The cursor is read before the window is closed. Yes needs both a result other than -1 and the
  // cursor on the first answer.
  const s32 cursor = menuGetCursor(kQuestionMenu);
  close_wait(kQuestionMenu);
  return r != -1 && cursor == 0 ? 1 : 0;
}

// While an item is held the normal buttons are off, so decide and cancel reach
// itemStorageListKey's reordering without also ending the list.
void itemStorageListButtonCB(WindowWork* window) {
  if (window != nullptr && storagePicked < 0) menuButtonNormal(window);
}

void itemStorageListSeq(WindowWork* window) {
  if (window == nullptr) return;
  if (window->phase == 0 && window->phaseFrame == 0) {
    window->phaseFrame = 1;
    winSeqSetMenu(window->id, 180);
    storageDocId = s32(itemStorageDocAt(storageTop + storageCursor));
    storageScroll = 0.0f;
    storageScrollShift = 0;
    storagePicked = -1;
  } else if (window->phase == 3 && window->phaseFrame == 0) {
    window->phaseFrame = 1;
    winSeqSetMenu(window->id, 184);
  } else if (window->phase == 2) {
    if (storageScroll > 0.0f) {
      // Moves 7 pixels a tick towards 0 without overshooting: 31, 24, 17, 10, 3, 0. Ending on
      // exactly 0 matters, because the list's keys wait for that value.
      storageScroll = storageScroll > 7.0f ? storageScroll - 7.0f : 0.0f;
    } else if (storageScroll < 0.0f) {
      storageScroll = storageScroll < -7.0f ? storageScroll + 7.0f : 0.0f;
    }
  }
}

void itemStorageListDrawCB(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  const s32 count = itemStorageCount();
  fn_800FE38C(280 - sprite->x, 139 - sprite->y, 336, 269);
  s32 first = storageTop, rows = kRowsShown;
  f32 y0 = 0.0f;
  if (storageScrollShift != 0 && storageScroll != 0.0f) {
    // A sliding list shows parts of two edge rows, so it draws nine. Moving down, storageTop has
    // already advanced: drawing starts one row earlier and y0 runs from 0 to -31. Moving up, it
    // runs from -31 to 0.
    rows = kRowsShown + 1;
    if (storageScroll < 0.0f) {
      first = storageTop - 1;
      y0 = -f32(kRowHeight) - storageScroll;
    } else {
      y0 = -storageScroll;
    }
  }
  for (s32 k = 0; k < rows; ++k) {
    const s32 position = first + k;
    // Position equal to count is let through, as that is the exit row.
    if (position < 0 || position > count) continue;
    draw_row(window, position, count, s32(y0) + k * kRowHeight);
  }
  fn_800FE35C();
}

void itemStorageCursorCB(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  f32 y = f32(storageCursor * kRowHeight + 154);
  // The cursor index has already changed, so the offset puts the cursor back on its old row and
  // lets it glide: going down, it starts 31 pixels higher.
  if (storageScrollShift == 0) y += storageScroll;
  sprite->y = s16(y);
}

void itemStoragePickedCB(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  // With nothing held, the marker stays with the cursor.
  if (storagePicked < 0) {
    f32 y = f32(storageCursor * kRowHeight + 151);
    if (storageScrollShift == 0) y += storageScroll;
    sprite->y = s16(y);
    winSpriteSetDisp(sprite, 1);
    return;
  }
  f32 y = f32((storagePicked - storageTop) * kRowHeight + 151);
  // The marker belongs to a row, so it moves against storageScroll together with the rows and
  // stays put when the cursor alone slides.
  if (storageScrollShift != 0) y -= storageScroll;
  sprite->y = s16(y);
  const s32 h = sprite->height < 0 ? -sprite->height : sprite->height;
  // The held row may be scrolled out of view; the marker shows while some part of it lies between
  // 150 and 399. The height may be negative, hence the absolute value.
  winSpriteSetDisp(sprite, (y < 399.0f && y + f32(h) > 150.0f) ? 1 : 0);
}

void itemStorageArrowDownCB(WindowWork*, WinSprite* sprite) {
  // Counts the exit row too: with 8 items there are 9 rows, so the arrow shows at the top; with 7
  // it doesn't.
  if (sprite != nullptr) winSpriteSetDisp(sprite, storageTop + kRowsShown < itemStorageCount() + 1 ? 1 : 0);
}

void itemStorageArrowUpCB(WindowWork*, WinSprite* sprite) {
  if (sprite != nullptr) winSpriteSetDisp(sprite, storageTop > 0 ? 1 : 0);
}

void itemStorageTitleCB(WindowWork* window, WinSprite*) {
  if (window != nullptr) KXmsgPrintColor(0, 0, s32(text_colour(window)), storageMode == 0 ? 7021 : 7022);
}

void itemStorageHelpCB(WindowWork* window, WinSprite*) {
  if (window != nullptr) KXmsgPrintColor(0, 0, s32(text_colour(window)), u32(storageDocId));
}

void itemStorageTopCursorPieceCB(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  s32 index = selected_index(window);
  // Keeps the index within the eight entries of storageSlide.
  if (index < 0 || index > 7) index = 0;
  sprite->x = s16(storageSlide[index][0]);
  sprite->y = s16(storageSlide[index][1]);
  const f32 a = storageSlide[index][2];
  sprite->color[3] = a <= 0.0f ? 0 : a >= 255.0f ? 255 : u8(a);
}

void itemStorageAnswerPieceCB(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  // 922 and 924 show for the first answer, the other bound pieces for the second, so moving the
  // cursor swaps the sets.
  const bool firstPiece = sprite->itemId == 922 || sprite->itemId == 924;
  const bool firstAnswer = selected_index(window) == 0;
  winSpriteSetDisp(sprite, firstPiece == firstAnswer ? 1 : 0);
}

void itemStorageDigitCB(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  const s32 digit = sprite->itemId == 917 ? 0 : sprite->itemId == 918 ? 1 : sprite->itemId == 919 ? 2 : -1;
  if (digit < 0) return;
  // Picks one digit and leaves zeros in place: for 305, item 918 shows 0 and item 919 shows 3.
  msgctrlSetValue(52, u32((storageQuantity / pow10(digit)) % 10));
  KXmsgPrintRight(0, 0, sprite->width, sprite->height, s32(text_colour(window)), 201);
}

void itemStorageQuantityCursorCB(WindowWork* window) {
  if (window == nullptr) return;
  const MenuKeyInfo* k = windowGetKeyInfo();
  const u16 keys = k != nullptr ? k->repeatKeys : 0;
  if (keys & MENU_KEY_UP) {
    step_quantity(1);
  } else if (keys & MENU_KEY_DOWN) {
    step_quantity(-1);
  } else if (keys & MENU_KEY_RIGHT) {
    // Right goes towards the ones and left towards the hundreds, stopping at either end.
    if (storageDigit > 0) --storageDigit;
  } else if (keys & MENU_KEY_LEFT) {
    if (storageDigit < 2) ++storageDigit;
  }
}

void itemStorageQuantityTick(WindowWork* window) {
  if (window != nullptr) open_close(window, 180, 184);
}

}  // extern "C"

// The storage list's buttons and slide come from its menu record.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "37", itemStorageListButtonCB);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "37", itemStorageListSeq);

// The list's items are known by their order only: the rows, the cursor, the pending
// marker, the down and up arrows, the title and the help line, each drawn by a handler of
// its own, along the list's chain.
VASK_DATA_BIND_CHAIN(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, "37", 1, itemStorageListDrawCB);
VASK_DATA_BIND_CHAIN(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, "37", 2, itemStorageCursorCB);
VASK_DATA_BIND_CHAIN(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, "37", 3, itemStoragePickedCB);
VASK_DATA_BIND_CHAIN(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, "37", 4, itemStorageArrowDownCB);
VASK_DATA_BIND_CHAIN(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, "37", 5, itemStorageArrowUpCB);
VASK_DATA_BIND_CHAIN(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, "37", 6, itemStorageTitleCB);
VASK_DATA_BIND_CHAIN(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, "37", 7, itemStorageHelpCB);

// The storage's top menu moves its cursor, its cursor piece and the question's answer
// pieces follow the choice, and the quantity entry steps its digits, through the
// functions their records name.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "36", itemStorageTopCursorCB);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "881", itemStorageTopCursorPieceCB);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "922-925", itemStorageAnswerPieceCB);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "917-919", itemStorageDigitCB);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "38", itemStorageQuantityCursorCB);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "38", itemStorageQuantityTick);

// Filled by the program through its address; the fill never touches it.
VASK_DATA_BUILT(storageSlide,
                "fn_80039128 writes each record's slide from the storage menu's records and moves it each frame");
