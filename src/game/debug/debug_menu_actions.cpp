// The debug tree's general-purpose actions (video, heap, display and test switches), the
// debug-log window's drawing and the engine's tool-entry table.
#include <stdio.h>
#include <string.h>

#include "debug/debug_menu.h"
#include "game/debug_tools.h"
#include "game/kx_gamedata.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_model.h"
#include "kx/kx_movie.h"
#include "kx/kx_res.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/menu_draw.h"
#include "menu/window.h"
#include "msg/kx_msg_engine.h"
#include "debug/debug_edit.h"
#include "field/hero_move.h"
#include "records/mail_memo.h"
#include "kx/data_decl.h"
#include "menu/menu_data.h"

extern "C" {

// Three x, y pairs in the 640 by 480 space that dbgMenuColorTriangleDraw sets up; corner i is read
// from elements 2i and 2i + 1.
f32 dbgMenuColorTrianglePos[6] = {320.0f, 140.0f, 420.0f, 340.0f, 220.0f, 340.0f};
// Packed with the first colour byte in the top bits: dbgMenuLogDraw splits 0x000000C0 into 0, 0,
// 0, 192.
u32 dbgMenuLogWindowColor = 0x000000C0u;
u8 dbgMenuShadowBorderFlag;
u8 dbgMenuPerfMeterFlag;
u8 dbgMenuGfxOptionFlag;
// movie_format_ok checks this before snprintf uses it, because the arguments passed are fixed as
// one string and one int. With the stem below, number 7 gives "movie/test007.thp".
const char* dbgMenuMovieNameFormat = "%s%03d.thp";
const char* dbgMenuMovieNameStem = "movie/test";

}  // extern "C"

namespace {

constexpr u32 kMaxToolSlots = 64;
constexpr u32 kToolSlotSize = 24;
constexpr u32 kToolRecordSize = 32;
constexpr u32 kColourBarMenu = 5;

// Entries below count have a slot block and, unless perSlot is 0, a block of perSlot records;
// entries from count upward must not be read.
struct ToolTable {
  u8* slots[kMaxToolSlots];
  u8* records[kMaxToolSlots];
  u32 count;
  u32 perSlot;
  u32 setting0, setting1;
};
ToolTable g_tools;

u8* locked(u32 size) {
  const u16 handle = _toolentryAlloc(size);
  return handle != 0 ? static_cast<u8*>(KXmemLock(handle)) : nullptr;
}

// Copies bytes, so the target needs no particular alignment.
void put_s32(u8* p, s32 v) { memcpy(p, &v, 4); }

// Opens the menu without a cursor loop when it is closed, else closes it.
void toggle_plain(u32 menuId) {
  if (menuIsCheck(menuId)) {
    menuCloseCustom(menuId, 0, 0);
  } else {
    menuOpenCustom(menuId, u32(winSysWork.activeID), nullptr, 0, 0, 0);
  }
}

// The layouts of the log window: top and line count.
constexpr s32 kLogTop[4] = {325, 39, 39, 442};
// Indexed together with kLogTop by the layout number 0 to 3, so both tables must keep the same
// length.
constexpr s32 kLogLines[4] = {10, 10, 32, 1};

}  // namespace

extern "C" {

void dbgToolEntryTableInit(u32 slots, u32 perSlot, u32 setting0, u32 setting1) {
  g_tools = ToolTable{};
  g_tools.setting0 = setting0;
  g_tools.setting1 = setting1;
  g_tools.perSlot = perSlot;
  if (slots > kMaxToolSlots) slots = kMaxToolSlots;
  for (u32 i = 0; i < slots; ++i) {
    u8* slot = locked(kToolSlotSize);
    if (slot == nullptr) return;
    memset(slot, 0, 22);
    u8* records = perSlot != 0 ? locked(perSlot * kToolRecordSize) : nullptr;
    if (perSlot != 0 && records == nullptr) return;
    for (u32 r = 0; r < perSlot; ++r) {
      u8* rec = records + r * kToolRecordSize;
      memset(rec, 0, kToolRecordSize);
      // After the clearing, the words at offsets 0 and 16 are the only ones in a fresh record that
      // are not zero.
      put_s32(rec, -1);
      put_s32(rec + 16, -1);
    }
    g_tools.slots[i] = slot;
    g_tools.records[i] = records;
    // Raised only once both blocks exist, so an allocation that fails part way leaves a shorter
    // table whose counted slots are complete.
    g_tools.count = i + 1;
  }
}

// The engine's start-up calls the table's set-up by its console name.
void fn_80132C6C(u32 count, u32 perSlot, u32 flag, u32 size) { dbgToolEntryTableInit(count, perSlot, flag, size); }

u32 dbgToolEntryTableSlots(void) { return g_tools.count; }

// Answers null for a slot or record out of range, and for every record when the table was set up
// with perSlot 0.
const u8* dbgToolEntryTableRecord(u32 slot, u32 record) {
  if (slot >= g_tools.count || record >= g_tools.perSlot || g_tools.records[slot] == nullptr) return nullptr;
  return g_tools.records[slot] + record * kToolRecordSize;
}

// When the debug tree runs an action, a result of 0 on an entry with a link makes _dbgMenuSub
// close the whole tree; on an entry without one the tree is already closed and the result is
// ignored.
s32 dbgMenuVideoStandard3(s32, s32) {
  fn_800D37D4(3, 2, 0, 2, 0, 0);
  return 0;
}

s32 dbgMenuVideoStandard2(s32, s32) {
  fn_800D37D4(2, 2, 0, 2, 0, 0);
  return 0;
}

s32 dbgMenuKXmemOptimize(s32, s32) {
  KXlogWrite("KXmemOptimize: %d\n", s32(KXmemOptimize()));
  return 0;
}

s32 dbgMenuKXmemDispMap(s32, s32) {
  KXmemDumpMap(1, 1);
  return 0;
}

s32 dbgMenuKXmemCheck(s32, s32) {
  KXlogWrite(KXmemDumpMap(1, 0) == 1 ? "KXmem state OK\n" : "KXmem state broken!\n");
  return 0;
}

s32 dbgMenuColisionDisp(s32 index, s32) {
  u8* flags = static_cast<u8*>(KXresGetResource(0, 2));
  if (flags == nullptr) return 0;
  // The index is the entry's place in the debug menu table, so moving these entries there means
  // changing 184 and 185 here too.
  if (index == 184) flags[0] = flags[0] != 0 ? 0 : 1;
  if (index == 185) flags[1] = flags[1] != 0 ? 0 : 1;
  return 0;
}

s32 debugMenuColorBarDisp(s32, s32) {
  // Held at 0 across both the opening and the closing, then set to 1 whatever it was before.
  lbl_80478820 = 0;
  menuOpenCustom(kColourBarMenu, u32(winSysWork.activeID), nullptr, 0, 1, 0);
  menuCloseCustom(kColourBarMenu, 0, 1);
  lbl_80478820 = 1;
  return 0;
}

s32 dbgMenuColorTriangleDraw(s32, s32) {
  static const u8 kColours[3][3] = {{255, 128, 64}, {64, 255, 0}, {0, 64, 255}};
  gfxSetOrtho(0.0f, 0.0f, 640.0f, 480.0f);
  gfxSetZMode(0, 7, 1);
  gfxSetCullMode(0);
  gfxSetPrimitive(4);
  // The primitive declares three vertices: emit exactly the triangle's three corners.
  gfxBegin(3);
  for (int i = 0; i < 3; ++i) {
    gfxVtxPos(dbgMenuColorTrianglePos[2 * i], dbgMenuColorTrianglePos[2 * i + 1], 0.0f);
    gfxVtxColor4u8(0, kColours[i][0], kColours[i][1], kColours[i][2], 255);
  }
  gfxEnd();
  return 0;
}

s32 dbgMenuFrameRate20(s32, s32) {
  // The state pointer may still be null, in which case the choice is dropped and not remembered.
  if (kxgfxState != nullptr) kxgfxState->minFrameRetraces = 2;
  return 0;
}

s32 dbgMenuFrameRate30(s32, s32) {
  if (kxgfxState != nullptr) kxgfxState->minFrameRetraces = 1;
  return 0;
}

s32 dbgMenuLogChangeDisp(s32, s32) {
  // Menu 187 is the window whose draw routine is bound to dbgMenuLogDraw at the end of the file.
  if (menuIsCheck(187)) {
    menuCloseCustom(187, 0, 0);
  } else {
    menuOpenCustom(187, u32(winSysWork.activeID), nullptr, 0, 1, 0);
  }
  return 0;
}

s32 debugMenuShadowBorderDisp(s32, s32) {
  dbgMenuShadowBorderFlag = dbgMenuShadowBorderFlag ? 0 : 1;
  KXmodelSetShadowDebug(dbgMenuShadowBorderFlag);
  return 0;
}

s32 dbgMenuPerfMeterToggle(s32, s32) {
  dbgMenuPerfMeterFlag = dbgMenuPerfMeterFlag ? 0 : 1;
  fn_80101B88(dbgMenuPerfMeterFlag);
  return 0;
}

s32 dbgMenuGfxOptionToggle(s32, s32) {
  dbgMenuGfxOptionFlag = dbgMenuGfxOptionFlag ? 0 : 1;
  fn_800D4610(dbgMenuGfxOptionFlag);
  return 0;
}

s32 dbgMenuPartnerToggle(s32, s32 row) {
  // The row is the one chosen in the menu window, counted from 0; only the first row acts.
  if (row != 0) return 0;
  if (heroMoveIsMember(1)) {
    heroMoveDismissMember(1);
  } else {
    fn_8012F1FC(1);
  }
  return 0;
}

s32 dbgMenuSendAllMail(s32, s32) {
  mailMainSendAllMail();
  return 0;
}

s32 dbgMenuSendMail(s32, s32) {
  // Each round waits for the player's number; a cancel ends the action.
  for (int round = 0; round < 10000; ++round) {
    u32 mail = 0;
    if (!dbgEditNumber(0, &mail, 0, 50, 60)) return 0;
    // A number that is negative or already received uses up a round and asks again.
    if (s32(mail) < 0 || mailChkReceiveMail(s32(mail))) continue;
    if (mailAddMailbox(s32(mail))) mailMainReceiveStart();
  }
  return 0;
}

s32 debugMenuNodrawArea(s32, s32) {
  toggle_plain(7);
  return 0;
}

s32 debugMenuChangeMemInfo(s32, s32) {
  toggle_plain(4);
  return 0;
}

s32 dbgMenuWindow171Toggle(s32, s32) {
  toggle_plain(171);
  return 0;
}

void dbgMenuLogDraw(WindowWork* window) {
  if (window == nullptr) return;
  // The layout lives in the window's own parameter 0 and steps 0, 1, 2, 3, then back to 0.
  if (windowGetKeyInfo()->pressedKeys & 0x0100) windowSetParam(window, 0, (windowGetParam(window, 0) + 1) % 4);
  // Reduced again because the stored parameter may come from elsewhere; without it a value above 3
  // would index past the layout tables.
  const u32 layout = windowGetParam(window, 0) % 4;
  const s32 top = kLogTop[layout], lines = kLogLines[layout];
  const u8 colour[4] = {u8(dbgMenuLogWindowColor >> 24), u8(dbgMenuLogWindowColor >> 16),
                        u8(dbgMenuLogWindowColor >> 8), u8(dbgMenuLogWindowColor)};
  // Each line takes 13 units and the frame adds 18: ten lines give 148, one line gives 31. Layouts
  // 0, 2 and 3 therefore all end at 468.
  menuDrawRectOutline(15, top - 5, 605, 13 * lines + 18, colour);
  const s32 count = s32(KXlogGetLineCount());
  for (s32 i = 0; i < lines; ++i) {
    // The newest line sits at the bottom. With 4 lines logged and 10 shown, n runs from -6 to 3,
    // so the top six rows stay empty.
    const s32 n = count - lines + i;
    if (n < 0) continue;
    // The logged text goes in as an argument, so a percent sign inside it is printed and not taken
    // as a conversion.
    if (const char* line = KXlogGetLine(u32(n))) KXmsgPrintf(20, top + 13 * i, 0xC0C0C0FFu, "%s", line);
  }
}

}  // extern "C"

namespace {

// Whether `format` converts exactly one string and then one decimal number: "%s" first,
// then "%" with an optional 0 flag and a width of at most two digits, and "d"; "%%" stands
// for itself anywhere.
bool movie_format_ok(const char* format) {
  if (format == nullptr) return false;
  int conversions = 0;
  // For "%s%03d.thp" the first conversion matches s, the second skips 0 and 3 and matches d, and
  // the rest is plain text. A lone percent sign at the end meets the terminator and is refused in
  // every branch, so the scan never steps past it.
  for (const char* p = format; *p != 0; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    if (conversions == 0) {
      if (*p != 's') return false;
    } else if (conversions == 1) {
      if (*p == '0') ++p;
      // At most two digits bound the padding: "%012d" passes, while "%123d" stops at the 3 and is
      // refused.
      for (int digits = 0; digits < 2 && *p >= '0' && *p <= '9'; ++digits) ++p;
      if (*p != 'd') return false;
    } else {
      return false;
    }
    ++conversions;
  }
  // A format with the string alone, or with no conversion, is refused as well.
  return conversions == 2;
}

}  // namespace

extern "C" {

// Use the buffer only when this returns 1; after a 0 it may be untouched or hold a cut name.
s32 dbgMenuMovieName(char* out, u32 size, s32 number) {
  if (out == nullptr || size == 0) return 0;
  if (!movie_format_ok(dbgMenuMovieNameFormat) || dbgMenuMovieNameStem == nullptr) {
    KXlogWrite("[debug] the movie name format is not a name and a number; no movie opened\n");
    return 0;
  }
  const int n = snprintf(out, size, dbgMenuMovieNameFormat, dbgMenuMovieNameStem, int(number));
  // snprintf returns the length without the terminator, so a result equal to size is already cut:
  // 128 bytes hold at most 127 characters.
  if (n < 0 || u32(n) >= size) {
    KXlogWrite("[debug] the movie name does not fit %d bytes; no movie opened\n", s32(size));
    return 0;
  }
  return 1;
}

s32 dbgMenuMovieTest(s32, s32) {
  KXmovieClose();
  // Only a thread can wait for the player to let the movie go; the wait has a bound.
  if (KXthreadGetCurrentThread() != 0) {
    // After 600 switches the action goes on even if the movie is still active.
    for (s32 frame = 0; frame < 600 && KXmovieIsActive(); ++frame) _threadSwitch();
  }
  u32 number = 0;
  // The earlier movie has been closed by now, so a cancel here leaves none opened in its place.
  if (!dbgEditNumber(0, &number, 1, 50, 60)) return 0;
  char name[128];
  if (dbgMenuMovieName(name, sizeof name, s32(number))) KXmovieOpen(name, 0);
  return 0;
}

}  // extern "C"

// The engine log's window (menu 187) draws its lines itself.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 24, "187", dbgMenuLogDraw);
