// The field and game debug actions: the handheld link's requests and mode, item creation,
// money and coupons, movie capture and the VTR tool.
#include "debug/debug_field.h"

#include "battle/fight_dark.h"
#include "battle_mode/battle_mode.h"
#include "debug/debug_edit.h"
#include "game/debug_tools.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_log.h"
#include "kx/kx_uses.h"
#include "kx/kx_movie.h"
#include "kx/kx_sound.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/menu_draw.h"
#include "msg/kx_msg_engine.h"
#include "menu/menu_sub.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "records/card_task.h"
#include "records/flags.h"
#include "records/item_data.h"
#include "records/mail_memo.h"
#include "records/savedata.h"
#include "kx/data_decl.h"

extern "C" {

// ItemID and Num are the state shared by the item maker's two halves: menuDbgItemCreateCursor
// steps them while menu 203 is open, and menuDbgItemCreate reads them once the window has
// answered.
s32 ItemID;
s32 Num;
// In both scroll records, page is the first entry shown and row the cursor's place within the
// window, so page + row is the selected entry. They are global, so a list opens again where it was
// left.
DbgFlagMenuScroll dbgFlagMenuScroll;
DbgFlagMenuScroll dbgStoryPointScroll;
const char* dbgFlagLineFormat = "%4d  flag %4d";
// Armed flag of the movie capture. capture_toggle flips it, dbgMovieCaptureUpdate does nothing
// while it is 0, and every vtrSetDisp call here passes it on.
u8 _vtrWantCapture;
u8 vtrCaptureKind;

}  // extern "C"

namespace {

constexpr u32 kItemMenu = 203;
// Makes ItemID start at 1 on the first opening alone; later openings keep the item chosen last.
bool g_itemUsed = false;

void* hero() { return savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()); }

// With an item count of 0 this gives 0, so the range passed to bounded never has its upper end
// below its lower one.
s32 item_last() { return item_data_id_number > 0 ? s32(item_data_id_number) - 1 : 0; }

s32 bounded(s32 v, s32 lo, s32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Shows or hides the VTR panel as before, with the armed flag for its bar.
void vtr_panel_again() { vtrSetDisp(vtrGetDisp(), _vtrWantCapture); }

constexpr u32 kFlagMenu = 221;
constexpr u32 kStoryPointMenu = 11;

bool r_held() { return (fn_800F7BC4(1) & 0x0020) != 0; }

// Joins the bytes high first, so the result does not depend on the host's byte order or on
// alignment: 0x01, 0x2C gives 300.
u16 be16_at(const u8* p) { return u16(p[0] << 8 | p[1]); }

// Moves a (page, row) cursor over `count` entries shown `rows` at a time.
void scroll(s32 count, s32 rows, s32 next, s32* page, s32* row) {
  // Moving above the window shifts the page by the overshoot and puts the cursor on the top row:
  // page 5 with next -1 becomes page 4, row 0. From page 0 it wraps to the last entry instead.
  if (next < 0) {
    if (*page > 0) {
      *page = *page + next > 0 ? *page + next : 0;
      *row = 0;
    } else {
      *page = count - rows;
      *row = rows - 1;
    }
  } else if (next < rows) {
    *row = next;
  } else {
    *page += next - rows + 1;
    *row = rows - 1;
    // Past the end the cursor wraps to the first entry. With 30 entries in 10 rows, page 20 and
    // next 10 give page 21, row 9, and 21 + 9 reaches 30. A jump that overshoots wraps too; it
    // does not stop at the last entry.
    if (*page + *row >= count) *page = *row = 0;
  }
}

// A closed window opens and runs its cursor loop until the player answers it, then stands
// at its place; an open one closes.
s32 toggle_window(u32 menuId, s16 x, s16 y) {
  if (menuIsCheck(menuId)) {
    menuCloseCustom(menuId, 0, 0);
  } else {
    menuOpenCustom(menuId, u32(winSysWork.activeID), nullptr, 0, 1, 0);
    menuSetPosition(menuId, x, y);
  }
  return 0;
}

// Arms or disarms the capture; arming does not start it, which is left to dbgMovieCaptureUpdate.
// The kind counts only when arming, so the other kind's toggle, used while armed, disarms and does
// not switch kinds.
s32 capture_toggle(u8 kind) {
  if (_vtrWantCapture) {
    _vtrWantCapture = 0;
    // A running capture has to stop here: with the flag now 0, dbgMovieCaptureUpdate returns
    // before its own stop call.
    if (fn_80175FFC()) KXgfxCaptureMovieStop();
  } else {
    vtrCaptureKind = kind;
    _vtrWantCapture = 1;
  }
  // Comes after the flag has changed, because the panel is given its current value.
  vtr_panel_again();
  return 0;
}

}  // namespace

extern "C" {

// Counts one more clear request and withdraws any set-clear request that is still counted, so a
// clear that follows a set stands alone.
s32 dbgMenuTBXClearCouponFlag(s32, s32) {
  dbgMenuTBXClearCouponFlag_on += 1;
  dbgMenuTBXSetClearFlag_on = 0;
  return 0;
}

s32 dbgMenuTBXSetClearFlag(s32, s32) {
  dbgMenuTBXSetClearFlag_on += 1;
  return 0;
}

// Zeroes the amount gathered by dbgMenuTBXAddCoupon along with counting the reset.
s32 dbgMenuTBXResetCoupon(s32, s32) {
  dbgMenuTBXResetCoupon_on += 1;
  dbgMenuTBXAddCoupon_value = 0;
  return 0;
}

s32 dbgMenuTBXAddCoupon(s32, s32) {
  u32 v = 0;
  // Amounts add up over several calls: 100 and then 50 raise the value by 150. A cancelled entry,
  // or one that is negative when read as signed, changes nothing.
  if (dbgEditNumber(0, &v, 0, 50, 60) && s32(v) >= 0) dbgMenuTBXAddCoupon_value = dbgMenuTBXAddCoupon_value + v;
  return 0;
}

s32 dbgToolBattleDebugSetHLXConnectionMode(s32, s32 row) {
  dbgToolLinkModeStore(row == 0 ? 0 : 1);
  return 0;
}

// Cursor routine of menu 203, with row 0 for the item and row 1 for its number. Up and down stop
// at the ends and do not wrap.
void menuDbgItemCreateCursor(WindowWork* window) {
  if (window == nullptr) return;
  const MenuKeyInfo* k = windowGetKeyInfo();
  const u16 keys = k->repeatKeys;
  s32 row = window->cursor.offset;
  if ((keys & MENU_KEY_UP) && row > 0) row = 0;
  if ((keys & MENU_KEY_DOWN) && row < 1) row = 1;
  window->cursor.offset = s8(row);
  // Later tests override earlier ones, so when several keys are down the order of strength is L,
  // left, R, right. Right together with L steps by -10.
  s32 step = 0;
  if (keys & MENU_KEY_RIGHT) step = 1;
  if (keys & 0x0400) step = 10;  // R
  if (keys & MENU_KEY_LEFT) step = -1;
  if (keys & 0x0200) step = -10;  // L
  if (step == 0) return;
  if (row == 0) {
    // The step is cut at the ends: item 5 with a step of -10 becomes 0.
    ItemID = bounded(ItemID + step, 0, item_last());
  } else {
    // Num may be brought down to 0 here, but menuDbgItemCreate adds nothing for a number below 1.
    Num = bounded(Num + step, 0, 999);
  }
}

// Opens menu 203 again after each answer, so several items can be made in a row, until the window
// returns -1.
s32 menuDbgItemCreate(void) {
  if (!g_itemUsed) {
    g_itemUsed = true;
    ItemID = 1;
  }
  // Reset before the loop, not in it, so the number stays as set from one item to the next during
  // a single visit.
  Num = 1;
  for (;;) {
    const s32 r = s32(menuOpenCustom(kItemMenu, u32(winSysWork.activeID), nullptr, 0, 1, 0));
    if (r == -1) break;
    // The order matters: the yes/no question comes last, so it is not asked for an item or number
    // that would be refused anyway. The answer 0 is the one that adds the item.
    if (fn_80142984(u16(ItemID)) && Num >= 1 && Num <= 999 && menuSubOpenYesNo(2, -1, -1, 0) == 0) {
      heroItemAddItemDataId(hero(), u16(ItemID), u16(Num), -1);
    }
  }
  menuCloseCustom(kItemMenu, 0, 1);
  return 0;
}

s32 dbgMenuHeroCreateItem(s32, s32) { return menuDbgItemCreate(); }

s32 dbgMenuHeroIncMoney(s32, s32) {
  u32 v = 0;
  // The typed number is passed on as signed, so 0xFFFFFFFF would arrive as -1. Cancelling leaves
  // the money alone.
  if (dbgEditNumber(0, &v, 0, 50, 60)) heroAddVexldoru(hero(), s32(v));
  return 0;
}

s32 dbgMenuHeroIncCoupon(s32, s32) {
  u32 v = 0;
  if (dbgEditNumber(0, &v, 0, 50, 60)) heroAddVexlcoupon(hero(), s32(v));
  return 0;
}

// The number of flag definitions, from the first four bytes of flag_config, high byte first. It is
// 0 while there is no table, which makes the callers' loops and range checks end at once.
s32 dbgFlagMenuCount(void) {
  if (flag_config == 0) return 0;
  const u8* c = kx_ptr<u8>(flag_config);
  const u32 n = u32(c[0]) << 24 | u32(c[1]) << 16 | u32(c[2]) << 8 | c[3];
  // Compared before the cast to signed, so a huge stored count is cut to FLAG_ID_MAX and does not
  // turn negative.
  return n > FLAG_ID_MAX ? FLAG_ID_MAX : s32(n);
}

// Finds the n-th flag of the chain by walking from its head, so n = 0 gives the head itself. Each
// call starts over; nothing is cached between rows or frames.
s32 dbgFlagMenuFlagAt(s32 n) {
  if (flag_config == 0 || flag_definitions == 0 || n < 0) return -1;
  // The chain is game data: its links must name definitions of the table, and it is
  // followed at most as far as the table goes.
  const s32 count = dbgFlagMenuCount();
  if (n >= count) return -1;
  // Links are signed 16-bit values, so 0xFFFF reads as -1 and fails the range checks below, which
  // ends the chain.
  s32 id = s16(be16_at(kx_ptr<u8>(flag_config) + 4));
  for (s32 step = 0; step < n; ++step) {
    if (id < 0 || id >= count) return -1;
    id = s16(be16_at(kx_ptr<u8>(flag_definitions) + u32(id) * FLAG_DEFINITION_SIZE + 6));
  }
  // The loop checks an id before following it, so the last link read still needs its check here.
  return id >= 0 && id < count ? id : -1;
}

namespace {

// Whether a definition is a story point: its event byte names a scene whose byte 20 is set.
bool story_point(s32 id) {
  // Indexes the definitions without a check: the caller must have an id within the count and a
  // table present, as walk_story_points does.
  const u8 event = kx_ptr<u8>(flag_definitions)[u32(id) * FLAG_DEFINITION_SIZE + 3];
  if (event == 0 || flag_scenes == 0 || event >= flag_scenes_number) return false;
  // Scene records are 24 bytes long, so event 3 is decided by byte 3 * 24 + 20 = 92.
  return kx_ptr<u8>(flag_scenes)[u32(event) * 24 + 20] != 0;
}

// The n-th story point (n < 0: counts them all), walking the chain once.
s32 walk_story_points(s32 n, s32* total) {
  const s32 count = dbgFlagMenuCount();
  s32 found = 0;
  if (flag_config != 0 && flag_definitions != 0) {
    s32 id = s16(be16_at(kx_ptr<u8>(flag_config) + 4));
    // The counter ends a chain that loops back on itself; the id checks end one that leaves the
    // table.
    for (s32 i = 0; i < count && id >= 0 && id < count; ++i) {
      if (story_point(id)) {
        // With n = -1 this never matches, so the walk runs to the end and counts. A match returns
        // early and leaves total unwritten.
        if (found == n) return id;
        ++found;
      }
      id = s16(be16_at(kx_ptr<u8>(flag_definitions) + u32(id) * FLAG_DEFINITION_SIZE + 6));
    }
  }
  if (total != nullptr) *total = found;
  return -1;
}

}  // namespace

s32 dbgStoryPointCount(void) {
  s32 total = 0;
  walk_story_points(-1, &total);
  return total;
}

s32 dbgStoryPointAt(s32 n) { return n >= 0 ? walk_story_points(n, nullptr) : -1; }

void dbgMenuStoryPointCursor(WindowWork* window) {
  if (window == nullptr) return;
  const u16 keys = windowGetKeyInfo()->repeatKeys;
  const s32 count = dbgStoryPointCount();
  const s32 type = menuDataBiosGetType(window->id);
  // The menu's type serves as its number of visible rows, cut down when the list is shorter.
  const s32 rows = type < count ? type : count;
  if (rows <= 0) return;
  s32 page = dbgStoryPointScroll.page, row = dbgStoryPointScroll.row;
  // Left and right move by one less than a page, 9 entries for 10 rows, but at least by 1 so that
  // a one-row list still moves.
  const s32 jump = rows > 1 ? rows - 1 : 1;
  s32 next = row;
  if (keys & MENU_KEY_UP) next = row - 1;
  else if (keys & MENU_KEY_DOWN) next = row + 1;
  else if (keys & MENU_KEY_LEFT) next = row - jump;
  else if (keys & MENU_KEY_RIGHT) next = row + jump;
  if (next != row) scroll(count, rows, next, &page, &row);
  dbgStoryPointScroll.page = s16(page);
  dbgStoryPointScroll.row = s16(row);
  // The window's value is the selected id, not its place in the list; -1 is stored as 0xFFFFFFFF
  // when there is none.
  window->value = u32(dbgStoryPointAt(page + row));
}

void dbgFlagMenuCursor(WindowWork* window) {
  if (window == nullptr) return;
  const MenuKeyInfo* k = windowGetKeyInfo();
  const s32 count = dbgFlagMenuCount();
  const s32 type = menuDataBiosGetType(window->id);
  const s32 rows = type < count ? type : count;
  if (rows <= 0) return;
  s32 page = dbgFlagMenuScroll.page, row = dbgFlagMenuScroll.row;
  s32 next = row;
  const s32 jump = type > 1 ? type - 1 : 1;
  if (k->repeatKeys & MENU_KEY_UP) next = row - 1;
  else if (k->repeatKeys & MENU_KEY_DOWN) next = row + 1;
  else if (k->repeatKeys & MENU_KEY_LEFT) next = row - jump;
  else if (k->repeatKeys & MENU_KEY_RIGHT) next = row + jump;
  if (next != row) scroll(count, rows, next, &page, &row);
  // Looked up after scrolling, so the two keys below act on the newly selected row. With both bits
  // set, the flag ends up true because that call runs last.
  const s32 flag = dbgFlagMenuFlagAt(page + row);
  if (flag >= 0 && (k->keys & 0x0080)) std078_flagSetFalse(u32(flag));
  if (flag >= 0 && (k->keys & 0x0040)) std079_flagSetTrue(u32(flag));
  dbgFlagMenuScroll.page = s16(page);
  dbgFlagMenuScroll.row = s16(row);
  window->value = u32(flag);
}

void dbgFlagMenuDraw(WindowWork* window) {
  if (window == nullptr) return;
  const s32 count = dbgFlagMenuCount();
  const s32 type = menuDataBiosGetType(window->id);
  const s32 rows = type < count ? type : count;
  if (rows <= 0) return;
  const s32 page = dbgFlagMenuScroll.page, h = 13 * rows;
  windowDrawPanel(30, 40, 505, h);
  // Markers for entries outside the window: one above the list when the page is not the first, one
  // below while more follow. For 10 rows h is 130 and the lower one spans y 177 to 187.
  if (page > 0) menuDrawRect(260, 33, 280, 33, 270, 23);
  if (page + rows < count) menuDrawRect(260, h + 47, 280, h + 47, 270, h + 57);
  for (s32 i = 0; i < rows; ++i) {
    const s32 flag = dbgFlagMenuFlagAt(page + i);
    const u32 colour = i == dbgFlagMenuScroll.row ? 0xFF0000FFu : 0xFFFFFFFFu;
    KXmsgPrintf(30, 40 + 13 * i, colour, dbgFlagLineFormat, page + i, flag);
    KXmsgPrintf(510, 40 + 13 * i, colour, "%d", flag >= 0 ? s32(std082_flagGetValue(u32(flag))) : 0);
  }
}

s32 dbgMenuStoryFlagEdit(s32, s32) {
  // Without the button the story-point list (menu 11) opens and the chosen point goes to
  // fn_8018FE30. With it held, single flags are edited in menu 221.
  if (!r_held()) {
    const s32 point = s32(menuOpenCustom(kStoryPointMenu, u32(winSysWork.activeID), nullptr, 0, 1, 0));
    menuCloseCustom(kStoryPointMenu, 0, 1);
    if (point == -1) return -1;
    if (point < 0) return 0;
    fn_8018FE30(point);
    return 0;
  }
  // Goes back to the list after each edit, at most FLAG_ID_MAX times. Cancelling the number entry
  // leaves the flag as it was.
  for (s32 round = 0; round < FLAG_ID_MAX; ++round) {
    const s32 flag = s32(menuOpenCustom(kFlagMenu, u32(winSysWork.activeID), nullptr, 0, 1, 0));
    if (flag == -1) {
      menuCloseCustom(kFlagMenu, 0, 1);
      return -1;
    }
    if (flag < 0) return 0;
    u32 value = std082_flagGetValue(u32(flag));
    if (menuSelectInput(value, &value) == 1) _flagSet(u32(flag), value);
  }
  return 0;
}

s32 dbgMenuDarkVexlornSetAllFlag14(s32, s32) {
  darkVexlornSetAllFlag14();
  return 1;
}
s32 dbgMenuDarkVexlornSetAllFlag12(s32, s32) {
  darkVexlornSetAllFlag12();
  return 1;
}
s32 dbgMenuDarkVexlornSetAllFlag16(s32, s32) {
  darkVexlornSetAllFlag16();
  return 1;
}
s32 dbgMenuSetMemoFlag(s32, s32) {
  memoDataSetMemoFlag(nullptr);
  return 1;
}
s32 dbgMenuMemoInitDebug(s32, s32) {
  memoInitDebug();
  return 1;
}
s32 dbgMenuCheckDnaKeyCode(s32, s32) {
  dnaKeyCodeCheck(153, 156, 159);
  return 0;
}

s32 dbgMenuFlag1008Clear(s32, s32) {
  std078_flagSetFalse(1008);
  return 1;
}

s32 dbgMenuWindow9Toggle(s32, s32) { return toggle_window(9, 12, 10); }
s32 dbgMenuWindow207Toggle(s32, s32) { return toggle_window(207, 12, 10); }
s32 dbgMenuWindow120Toggle(s32, s32) { return toggle_window(120, 12, 10); }
s32 dbgMenuWindow8Toggle(s32, s32) { return toggle_window(8, 380, 32); }
s32 dbgMenuWindow12Toggle(s32, s32) { return toggle_window(12, 400, 40); }

s32 dbgMenuMemcardTask2(s32, s32) {
  memcardExecTask(2, 2, 0);
  winMsgOpen(0, 6055, 1, 0);
  winMsgClose(1);
  return 0;
}
s32 dbgMenuMemcardTask11(s32, s32) {
  memcardExecTask(11, 2, 0);
  return 0;
}
s32 dbgMenuMemcardTask12(s32, s32) {
  memcardExecTask(12, 2, 0);
  return 0;
}
s32 dbgMenuMemcardNone(s32, s32) { return 0; }

s32 dbgMenuSoundVolume(s32 index, s32) {
  // The action serves two menu entries: 211 sets 127 and 212 sets 0. Other indices do nothing.
  // dbgMenuMusicVolume does the same for 209 and 210 with the last two arguments swapped.
  if (index == 211) soundMasterVolume(127, 0, 0, 1);
  if (index == 212) soundMasterVolume(0, 0, 0, 1);
  return 0;
}

s32 dbgMenuMusicVolume(s32 index, s32) {
  if (index == 209) soundMasterVolume(127, 0, 1, 0);
  if (index == 210) soundMasterVolume(0, 0, 1, 0);
  return 0;
}

s32 dbgMenuMovieCaptureToggle(s32, s32) { return capture_toggle(1); }
s32 dbgMenuMovieCaptureToggle0(s32, s32) { return capture_toggle(0); }

// While armed, each call flips the capture: one starts it, the next stops it. The armed flag
// itself is left as it is.
void dbgMovieCaptureUpdate(void) {
  if (!_vtrWantCapture) return;
  if (fn_80175FFC()) {
    KXgfxCaptureMovieStop();
  } else {
    KXgfxCaptureMovieStart(vtrCaptureKind);
  }
}

s32 dbgMenuVtrMode1(s32, s32) {
  vtrSetMode1();
  return 0;
}
s32 dbgMenuVtrMode2(s32, s32) {
  vtrSetMode2();
  return 0;
}
s32 dbgMenuVtrMode3(s32, s32) {
  vtrSetMode3();
  return 0;
}
s32 dbgMenuVtrMode4(s32, s32) {
  vtrSetMode4();
  return 0;
}

s32 dbgMenuKXvtrChangeDisp(s32, s32) {
  // Flips the panel's visibility and hands the armed flag along unchanged.
  vtrSetDisp(vtrGetDisp() ? 0 : 1, _vtrWantCapture);
  return 0;
}

s32 dbgMenuKXvtrChangeActive(s32, s32) {
  if (vtrIsActive()) {
    vtrDeactivate();
  } else {
    vtrActivate();
  }
  return 0;
}

}  // extern "C"

// The story points' list (menu 11), the item maker (menu 203) and the flag list (menu 221)
// move their cursors by their own routines; the flag list draws its rows itself.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "11", dbgMenuStoryPointCursor);
// The key has to agree with kItemMenu, or menuDbgItemCreate would open a window whose keys do not
// step ItemID and Num.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "203", menuDbgItemCreateCursor);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "221", dbgFlagMenuCursor);
// Menu 221 has two bindings, told apart by the third argument: 12 for the cursor routine, as with
// the other two menus, and 24 for drawing.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 24, "221", dbgFlagMenuDraw);
