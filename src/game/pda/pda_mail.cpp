// The PDA's mail application: the sorted list of received mails, the list screen with its
// page-and-row cursor kept in saved cursor slot 10, and the sort menu.
#include <stdlib.h>
#include "menu/menu_data.h"
#include "kx/data_decl.h"

#include "field/cursor_bios.h"
#include "kx/kx_mem.h"
#include "menu/menu_items.h"
#include "msg/kx_msg_engine.h"
#include "menu/menu.h"
#include "pda/pda.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "records/mail_memo.h"

using namespace menu;

extern "C" {
// Builds an array of mail ids in the chosen order and lets the player pick from it, ten rows to a
// page. pdaMailRun builds the array, then alternates between pdaMailListRun and the mail view,
// which pass each other an index into that array until the list is cancelled. While menu 115 is
// open, its key handler moves the cursor and saves it in the cursor slot, and pdaMailListRun reads
// the choice from there. The array is file-level state: pdaMailGetMailID gives ids only between
// pdaMailBuildList and pdaMailFreeList.
u8 lbl_804788E0 = 1;
// While this is zero the list screen only loses its sort label, since the drawing tests it before
// reading.
u32 pdaMailSortLabelData;
// The sort labels as the disc holds them, for the holder above.
u8 kx_gamedata_mail_sort_labels[16];
}

namespace {

// Rows 0 to 9 of a page are mails, so the two buttons take 10 and 11 and one number can hold
// either.
constexpr u16 kSortRow = 10, kToneRow = 11;
constexpr u16 kCursorSlot = 10;

u16 s_listHandle;
u16* s_list;
s32 s_listCount;
f32 s_scrollPhase;
PdaMailListArgs s_args;

s32 mail_count() { return s32(mailGetNbMailInMailbox()); }
// Rounds up, so 23 mails give 3 pages; an empty mailbox still counts as 1 page.
s32 page_count() {
  const s32 n = mail_count();
  return n > 0 ? (n + 9) / 10 : 1;
}
// With 23 mails, page 2 has 3 rows, while page 3 works out at -7 and is clamped to 0.
s32 rows_on(s32 page) {
  const s32 r = mail_count() - 10 * page;
  return r < 0 ? 0 : r > 10 ? 10 : r;
}

// The page goes first and the row second. Read back, the page sits in bits 16-23 and the row in
// bits 24-31, each as a signed byte.
void store_slot(s32 row, s32 page) {
  const s8 pair[2] = {s8(page), s8(row)};
  cursorBiosSetPos(kCursorSlot, pair);
}

// A mail without text sorts before one with text. Equal texts, or two missing ones, fall back on
// the receive number with the larger first: 5 for a against 9 for b gives 4, which puts b ahead.
s32 text_compare(u32 ta, u32 tb, s32 a, s32 b) {
  const u16* x = KXmsgGetKXchar(ta);
  const u16* y = KXmsgGetKXchar(tb);
  s32 c = 0;
  if (x != nullptr && y != nullptr) {
    c = KXcharCmp(x, y);
  } else if (x != nullptr || y != nullptr) {
    c = x == nullptr ? -1 : 1;
  }
  if (c != 0) return c;
  return mailGetReceiveNumber(b) - mailGetReceiveNumber(a);
}

s32 colour(u8 r, u8 g, u8 b, u8 a) { return s32((u32(r) << 24) | (u32(g) << 16) | (u32(b) << 8) | a); }

void print_text(u32 message, s32 rgba) {
  const u16* text = message != 0 ? KXmsgGetKXchar(message) : nullptr;
  if (text == nullptr) return;
  msgctrlSetValue(55, kx_addr32(text, __FILE__, __LINE__));
  KXmsgPrintColor(0, 0, rgba, 231);
}

// Leaves the target as it was when the item has no record.
void remember_x(s32 id, s16* out) {
  if (const u8* r = menuItemBiosGetPtr(id)) *out = item_x(r);
}

// Setting phaseFrame to 1 marks the sequence as started, so later calls in the same phase do not
// start it again.
void open_sequence(WindowWork* w) {
  if (w->phase == 0 && w->phaseFrame == 0) {
    winSeqSetMenu(w->id, 450);
    w->phaseFrame = 1;
  } else if (w->phase == 3 && w->phaseFrame == 0) {
    winSeqSetMenu(w->id, 454);
    w->phaseFrame = 1;
  }
}

}  // namespace

extern "C" {

s32 pdaMailCompareSender(const void* a, const void* b) {
  const s32 x = *static_cast<const u16*>(a), y = *static_cast<const u16*>(b);
  return text_compare(mailGetSenderName(x), mailGetSenderName(y), x, y);
}

s32 pdaMailCompareSubject(const void* a, const void* b) {
  const s32 x = *static_cast<const u16*>(a), y = *static_cast<const u16*>(b);
  return text_compare(mailGetSubject(x), mailGetSubject(y), x, y);
}

// Clearing the pointer and the count along with the handle makes the next build allocate afresh
// and lookups return -1.
void pdaMailFreeList(void) {
  if (s_listHandle != 0) {
    fn_800E24B0(s_listHandle);
    KXmemFree(s_listHandle);
  }
  s_listHandle = 0;
  s_list = nullptr;
  s_listCount = 0;
}

// Reuses the array while it is large enough for the mailbox. Modes 2 and 3 sort by sender and by
// subject after the ids are filled in. If the allocation fails the list stays empty, and lookups
// then give -1.
void pdaMailBuildList(u8 mode) {
  const s32 n = mail_count();
  if (s_list == nullptr || s_listCount < n) {
    pdaMailFreeList();
    if (n <= 0) return;
    s_listHandle = KXmemAlloc(u32(n) * 2, 32);
    if (s_listHandle == 0) return;
    s_list = static_cast<u16*>(KXmemLock(s_listHandle));
  }
  s_listCount = n;
  for (s32 i = 0; i < n; ++i) {
    // Mode 0 reads the mailbox backwards: with 5 mails, place 4 comes first. The other modes start
    // from mailbox order.
    const s32 from = mode == 0 ? n - 1 - i : i;
    s_list[i] = u16(mailGetMailIDInMailbox(from));
  }
  if (mode == 2) qsort(s_list, size_t(n), sizeof *s_list, pdaMailCompareSender);
  if (mode == 3) qsort(s_list, size_t(n), sizeof *s_list, pdaMailCompareSubject);
}

// The index must lie inside both the present mailbox and the list as built; otherwise the answer
// is -1, which the drawing takes as an empty row.
s32 pdaMailGetMailID(s32 index) {
  if (index < 0 || index >= mail_count() || index >= s_listCount || s_list == nullptr) return -1;
  return s_list[index];
}

void pdaMailRun(void) {
  if (mail_count() > 0) pdaMailBuildList(mailGetSortMode());
  s32 selection = 0;
  for (;;) {
    const s32 chosen = pdaMailListRun(selection);
    if (chosen < 0) break;
    // The view can step to other mails, so its last index decides where the list reopens.
    selection = pdaMailViewRun(chosen);
  }
  pdaMailFreeList();
}

// Returns an index into the sorted list, or -1 when cancelled. Index 23 opens on page 2, row 3,
// and the same pair turns back into 23 on the way out. The sort and tone buttons do not leave the
// loop.
s32 pdaMailListRun(s32 index) {
  if (lbl_804788E0) {
    lbl_804788E0 = 0;
    remember_x(1092, &s_args.arrowRightX);
    remember_x(1091, &s_args.arrowLeftX);
  }
  s_args.scrollPhase = addr(&s_scrollPhase);
  s32 page = index / 10, row = index % 10;
  // An empty mailbox, or an index past the end, has no such row, so the cursor starts on the sort
  // button.
  if (row >= rows_on(page)) row = kSortRow;
  store_slot(row, page);
  for (;;) {
    s_scrollPhase = 0.0f;
    menuOpenCustom(115, u32(windowGetActiveID()), nullptr, 0, 0, 1, addr(&s_args));
    // Row 3 on page 2 gives 0x0302.
    const u16 pos = u16(cursorBiosGetPos(kCursorSlot) >> 16);  // offset << 8 | base
    fn_801044D0(115, &pos);
    windowCheckCursor(115, 1);
    const s32 value = windowGetValue(115);
    // The window's value only tells a cancel apart; the chosen row and page come from the slot
    // that pdaMailListKey keeps up to date.
    const u32 now = cursorBiosGetPos(kCursorSlot);
    page = s8(now >> 16);
    row = s8(now >> 24);
    if (value < 0) {
      menuClose(115);
      menuCloseSync(115, 1);
      return -1;
    }
    if (row >= 0 && row < 10) {
      menuClose(115);
      menuCloseSync(115, 1);
      return page * 10 + row;
    }
    if (row == kSortRow) {
      const s32 mode = pdaMailSortMenuRun(mailGetSortMode());
      if (mode >= 0) {
        mailSetFlag442(u8(mode));
        pdaMailBuildList(u8(mode));
        // After a new sort the old place would hold a different mail, so the cursor returns to the
        // top of the first page.
        store_slot(mail_count() > 0 ? 0 : kSortRow, 0);
      }
    } else if (row == kToneRow) {
      const u8 tone = pdaMailPickerRun(mailGetCurrentIndex());
      // 255 is the picker's answer for no tone chosen.
      if (tone != 255) fn_801D167C(tone);
    }
  }
}

// Keeps the row on a mail that the page really has or on one of the buttons, because
// pdaMailListRun turns any row below 10 straight into an index.
void pdaMailListKey(WindowWork* window) {
  if (window == nullptr) return;
  const u16 keys = windowGetKeyInfo()->repeatKeys;
  s32 r = window->cursor.offset, g = window->cursor.base;
  const s32 pages = page_count();
  // The cursor jumps over empty rows: on a page with 3 mails, row 2 steps to 3 and then to 10.
  // Past 11 it wraps to the first mail, or to 10 on an empty page.
  if (keys & MENU_KEY_DOWN) {
    ++r;
    if (r > kToneRow) r = rows_on(g) > 0 ? 0 : kSortRow;
    if (r < 10 && r >= rows_on(g)) r = kSortRow;
  }
  if (keys & MENU_KEY_UP) {
    if (r == kToneRow) {
      r = kSortRow;
    } else if (r == kSortRow || r >= rows_on(g)) {
      r = rows_on(g) > 0 ? rows_on(g) - 1 : kToneRow;
    } else if (--r < 0) {
      r = kToneRow;
    }
  }
  if (keys & MENU_KEY_RIGHT) {
    if (r < 10) {
      g = g + 1 >= pages ? 0 : g + 1;
      // With 23 mails, turning right from row 7 of page 1 reaches a page with 3 rows, so the row
      // becomes 2.
      if (r >= rows_on(g)) r = rows_on(g) > 0 ? rows_on(g) - 1 : kSortRow;
    } else {
      r = kToneRow;
    }
  }
  if (keys & MENU_KEY_LEFT) {
    if (r < 10) {
      g = g - 1 < 0 ? pages - 1 : g - 1;
      if (r >= rows_on(g)) r = rows_on(g) > 0 ? rows_on(g) - 1 : kSortRow;
    } else {
      r = kSortRow;
    }
  }
  window->cursor.offset = s8(r);
  window->cursor.base = s8(g);
  store_slot(r, g);
}

void pdaMailListCtrl(WindowWork* window) {
  if (window == nullptr) return;
  open_sequence(window);
  // The phase climbs by a thirtieth a call and wraps below 1, so the arrows repeat their slide
  // about every 30 calls.
  if (window->phase == 2) {
    auto* args = windowGetParam(window, 0) != 0 ? kx_ptr<PdaMailListArgs>(windowGetParam(window, 0)) : nullptr;
    f32* phase = args != nullptr && args->scrollPhase != 0 ? kx_ptr<f32>(args->scrollPhase) : nullptr;
    if (phase != nullptr) {
      *phase += 1.0f / 30.0f;
      if (*phase >= 1.0f) *phase -= 1.0f;
    }
  }
}

// Item ids carry the row: 1152 is 13 past 1139, so it is the read mark of row 3, while 1139 to
// 1148 are the unread marks. Subjects and senders split their range the same way.
void pdaMailListDrawItem(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  const s32 id = sprite->itemId;
  const s32 page = window->cursor.base, cursorRow = window->cursor.offset;
  const u8 alpha = window->color[3];
  auto mail_of_row = [&](s32 k) { return pdaMailGetMailID(page * 10 + k); };
  if (id >= 1139 && id <= 1158) {
    const s32 k = (id - 1139) % 10;
    const s32 mail = mail_of_row(k);
    const bool read = mail >= 0 && fn_801D1B78(mail) != 0;
    winSpriteSetDisp(sprite, mail >= 0 && (id < 1149 ? !read : read) ? 1 : 0);
  } else if (id >= 1159 && id <= 1168) {
    const s32 mail = mail_of_row(id - 1159);
    winSpriteSetDisp(sprite, mail >= 0 && mailGetAttachFileGroup(mail) != 0 ? 1 : 0);
  } else if (id >= 1173 && id <= 1192) {
    const s32 mail = mail_of_row((id - 1173) % 10);
    if (mail < 0) return;
    const bool read = fn_801D1B78(mail) != 0;
    const s32 rgba = read ? colour(255, 255, 255, alpha) : colour(213, 170, 51, alpha);
    print_text(id < 1183 ? mailGetSubject(mail) : mailGetSenderName(mail), rgba);
  } else if ((id >= 1122 && id <= 1131) || id == 1137 || id == 1138) {
    const s32 row = id <= 1131 ? id - 1122 : id == 1137 ? kSortRow : kToneRow;
    winSpriteSetDisp(sprite, row == cursorRow ? 1 : 0);
  } else if (id == 1195 || id == 1196) {
    msgctrlSetValue(52, u32(id == 1195 ? page + 1 : page_count()));
    KXmsgPrintRight(0, 0, sprite->width, sprite->height, colour(230, 110, 0, alpha), 202);
  } else if (id == 1199) {
    const u8 mode = mailGetSortMode();
    // Each label id takes four bytes, so mode 2 reads at offset 8.
    const u32 label =
        pdaMailSortLabelData != 0 && mode < 4 ? doredo::load_be32(kx_ptr<u8>(pdaMailSortLabelData) + 4 * mode) : 0;
    const s32 rgba = colour(255, 255, 255, alpha);
    s32 x = 0;
    if (label != 0) {
      KXmsgPrintColor(0, 0, rgba, label);
      // The upper half of the rectangle serves as the label's width, so message 14017 starts where
      // the label ends.
      x = s32(KXmsgGetRect(label) >> 16);
    }
    KXmsgPrintColor(x, 0, rgba, 14017);
  } else if (id == 1091 || id == 1092) {
    auto* args = windowGetParam(window, 0) != 0 ? kx_ptr<PdaMailListArgs>(windowGetParam(window, 0)) : nullptr;
    const f32 phase = args != nullptr && args->scrollPhase != 0 ? *kx_ptr<f32>(args->scrollPhase) : 0.0f;
    winSpriteSetDisp(sprite, mail_count() > 10 ? 1 : 0);
    if (args != nullptr) {
      // Works from the remembered x, not the sprite's own, so the slide cannot build up from draw
      // to draw. At phase 0.5 an arrow stands 8 units outward.
      sprite->x = id == 1092 ? s16(f32(args->arrowRightX) + 16.0f * phase) : s16(f32(args->arrowLeftX) - 16.0f * phase);
    }
  }
}

// Places 0 to 3 are sort modes. The fifth place, 4, gives -1 just as a cancel does, and the caller
// then keeps its mode.
s32 pdaMailSortMenuRun(s32 mode) {
  static u32 changed;
  changed = 0;
  u32 cursor = u32(mode);
  menuOpenCustom(117, u32(windowGetActiveID()), &cursor, 0, 0, 1, addr(&changed));
  windowCheckCursor(117, 1);
  const s32 c = windowGetValue(117);
  // The drawing reads this flag through the window's parameter, so the marks disappear before the
  // window closes if the answer differs from the current mode.
  if (c != mode) changed = 1;
  menuClose(117);
  menuCloseSync(117, 1);
  if (c < 0 || c > 3) return -1;
  return c;
}

void pdaMailSortCtrl(WindowWork* window) {
  if (window != nullptr) open_sequence(window);
}

void pdaMailSortDrawItem(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  const u32 changedAddr = windowGetParam(window, 0);
  const bool unchanged = changedAddr == 0 || *kx_ptr<u32>(changedAddr) == 0;
  const s32 id = sprite->itemId;
  if (id >= 1234 && id <= 1238) {
    winSpriteSetDisp(sprite, unchanged ? 1 : 0);
  } else if ((id >= 1239 && id <= 1242) || id == 2343) {
    const s32 place = id == 2343 ? 4 : id - 1239;
    const s32 at = window->cursor.base + window->cursor.offset;
    winSpriteSetDisp(sprite, unchanged && place == at ? 1 : 0);
  }
}

}  // extern "C"

VASK_DATA_PLAIN(lbl_804788E0, 0x804788E0, 1);

// The mail list and the sort menu take their keys and slides from their menu records and
// their items name their drawing.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "115", pdaMailListKey);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "115", pdaMailListCtrl);
// These ids match the branches of pdaMailListDrawItem; an item added there needs its id here too.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1091-1092 1122-1131 1137-1168 1173-1192 1195-1196 1199",
               pdaMailListDrawItem);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "117", pdaMailSortCtrl);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1234-1242 2343", pdaMailSortDrawItem);

// The sort modes' label messages lie where the list's drawing forms their address, the one
// table it reads: four message ids kept as stored, which the label reads big-endian.
VASK_DATA_PLAIN(kx_gamedata_mail_sort_labels, 0, 16);
VASK_DATA_AT_CODE(kx_gamedata_mail_sort_labels, pdaMailListDrawItem, "address", 0);
VASK_DATA_HOLDER(pdaMailSortLabelData, kx_gamedata_mail_sort_labels);
