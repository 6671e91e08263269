// The menu core: set-up, the per-frame daemon, the standard input and cursor handling,
// and the calls that open, wait for and close menus by id.
#include "menu/menu.h"

#include <stdarg.h>

#include <initializer_list>
#include <string.h>

#include "field/cursor_bios.h"
#include "kx/data_decl.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_sprite.h"
#include "kx/kx_texture.h"
#include "kx/kx_thread.h"
#include "kx/kx_vm.h"
#include "menu/menu_draw.h"
#include "menu/menu_face.h"
#include "menu/menu_picture.h"
#include "menu_internal.h"
#include "effect/fade.h"
#include "records/mail_memo.h"
#include "vask/bridge/hooks.h"

using namespace menu;

extern "C" {
u32 menu_builtin_textures[3];
}

namespace {

constexpr u32 kBuiltinTextureIds[3] = {0x031A1200u, 0x06221200u, 0x06F71200u};

template <typename F>
void for_each_window(F fn) {
  // The next address is read before fn runs, so fn may close the window it was given. The count
  // also limits the walk, in case the chain does not end in 0.
  u32 a = winSysWork.windows;
  for (u32 n = 0; a != 0 && n < winSysWork.count; ++n) {
    WindowWork* w = window_at(a);
    a = w->next;
    fn(w);
  }
}

void set_phase(WindowWork* w, s8 phase) {
  w->phase = phase;
  w->phaseFrame = 0;
}

// A window goes from 0 through opening (1), ready (2) and closing (3) to 4, at most one step per
// call. Phase 4 is left for menuDaemon, which removes such windows in a separate walk.
void phase_step(WindowWork* w, const u8* r) {
  switch (w->phase) {
    case 0: set_phase(w, 1); break;
    case 1:
      if (winSeqCheckMove(w->id) == 0) {
        set_phase(w, 2);
        // A window that takes no input counts as answered as soon as it is ready. The close field
        // marks the answer; the closing phase starts from closeFlag instead, so an answered window
        // can stay on screen.
        if (r == nullptr || action_kind(r) == 0) w->close = 1;
        if (VaskHook_WindowReady != nullptr) VaskHook_WindowReady(u32(w->id));
      }
      break;
    case 2:
      if (w->closeFlag) {
        menuPlaySe(w->id, 5);
        set_phase(w, 3);
      }
      break;
    case 3:
      if ((VaskHook_WindowCloseNow != nullptr && VaskHook_WindowCloseNow(u32(w->id)) != 0) ||
          winSeqCheckMove(w->id) == 0) {
        set_phase(w, 4);
      }
      break;
    default: break;
  }
}

void input_step(WindowWork* w, const u8* r) {
  const MenuKeyInfo& keys = winSysWork.keyInfo;
  switch (r != nullptr ? action_kind(r) : 0) {
    case 1: {
      u32 cancel = 0x0020;
      if (VaskHook_MenuBackKeys != nullptr) cancel |= VaskHook_MenuBackKeys(u32(w->id));
      // Confirm is tested first and wins when both keys arrive in the same frame. The hook can
      // only add back keys to 0x0020, not take that one away.
      if (keys.pressedKeys & 0x0010) {
        w->close = 1;
      } else if (keys.pressedKeys & cancel) {
        w->close = 1;
        w->back = 1;
      }
      break;
    }
    case 3:
      if (const u32 script = button_callback(r)) cmsRunSync(script, 1, addr(w));
      break;
    case 4: call_window(button_callback(r), w); break;
    default: break;
  }
  // Open flag 0x08 forbids backing out. The cancel is undone here, before the result and the sound
  // are settled, so the window goes on as if the key had not been pressed.
  if ((w->openFlags & 0x08) && w->back) {
    w->back = 0;
    w->close = 0;
  }
  if (w->close) {
    winSysWork.lastError = 0;
    // This looks at held keys, not fresh presses, and runs only when the window has not been
    // answered. Open flag 0x10 keeps the window open, but the error and the window's id are
    // recorded all the same.
    winSysWork.lastID = w->id;
  } else if (keys.keys & 0x8000) {
    winSysWork.lastError = 1;
    winSysWork.lastID = w->id;
    if ((w->openFlags & 0x10) == 0) w->close = w->back = 1;
  }
  // A cancel sets both back and close, so back has to be tested first for its own sound to play.
  if (w->back) {
    menuPlaySe(w->id, 3);
  } else if (w->close) {
    menuPlaySe(w->id, 2);
  }
  if (w->close) fn_80106F98(w->id);
}

void cursor_step(WindowWork* w, const u8* r) {
  if (r == nullptr || w->itemCount == 0) return;
  w->previousCursor = w->cursor;
  switch (cursor_mode(r)) {
    case 1:
    case 2: menuCursorNormal(w); break;
    case 3:
      if (const u32 script = cursor_callback(r)) cmsRunSync(script, 1, addr(w));
      break;
    case 4: call_window(cursor_callback(r), w); break;
    default: return;
  }
  // The sprite is rebuilt and the sound played only on a real change, so a key that leads nowhere
  // stays silent. Callbacks of modes 3 and 4 get this too, without doing it themselves.
  if (w->cursor.base != w->previousCursor.base || w->cursor.offset != w->previousCursor.offset) {
    windowCreateCursorSprite(w);
    menuPlaySe(w->id, 1);
  }
}

void draw_window(WindowWork* w) {
  const u8* r = record_of(w);
  const u32 drawCb = r != nullptr ? draw_callback(r) : 0;
  if (VaskHook_Ui2DDraw != nullptr) {
    VaskUi2DPiece piece;
    memset(&piece, 0, sizeof piece);
    piece.source = VASK_UI2D_WINDOW;
    piece.window = u32(w->id);
    piece.activeWindow = u32(winSysWork.activeID);
    piece.x = w->x;
    piece.y = w->y;
    piece.recordMode = -1;
    piece.flags = drawCb != 0 ? 1 : 0;
    VaskHook_Ui2DDraw(&piece);
  }
  fn_800FE6D0(w->x, w->y);
  fn_800FE35C();
  spriteSetEnv();
  // Item sprites come first, then the cursor, then the window's own draw callback, so later ones
  // lie over earlier ones. The pool size bounds both walks.
  u32 a = w->itemSprites;
  for (int n = 0; a != 0 && n < WIN_SPRITE_POOL_SIZE; ++n) {
    WinSprite* s = kx_ptr<WinSprite>(a);
    a = s->next;
    winSpriteDraw(w, s);
  }
  a = w->cursorSprites;
  for (int n = 0; a != 0 && n < WIN_SPRITE_POOL_SIZE; ++n) {
    WinSprite* s = kx_ptr<WinSprite>(a);
    a = s->next;
    winSpriteDraw(w, s);
  }
  call_window(drawCb, w);
}

// One search of the standard cursor movement: the nearest (or, for wrapping, the farthest)
// selectable item in the direction within the cross-axis tolerance; -1 when none.
s32 search(const u8* r, s32 dir, s32 cx, s32 cy, s32 tolH, s32 tolV, bool farthest) {
  s32 best = -1;
  // The starting distance is the height, 480, for the vertical directions (bits 1 and 2) and the
  // width, 640, for the others. A search for the farthest starts from 0 and accepts anything
  // greater.
  s32 bestDistance = farthest ? 0 : ((dir & 0x0003) ? 480 : 640);
  s32 index = 0;
  for_each_item(first_item(r), [&](s32, u8* item) {
    if (!item_selectable(item)) return true;
    // Only selectable items are numbered, matching the index the cursor offset uses; items that
    // cannot be selected leave no gap.
    const s32 i = index++;
    const s32 x = item_x(item), y = item_y(item);
    const s32 dx = x > cx ? x - cx : cx - x, dy = y > cy ? y - cy : cy - y;
    // Toward the key, or for wrapping on the opposite side.
    s32 along = 0;
    bool side = false, within = false;
    switch (dir) {
      case 0x0001:
        side = farthest ? y > cy : y < cy;
        along = dy;
        within = dx < tolH;
        break;
      case 0x0002:
        side = farthest ? y < cy : y > cy;
        along = dy;
        within = dx < tolH;
        break;
      case 0x0004:
        side = farthest ? x > cx : x < cx;
        along = dx;
        within = dy < tolV;
        break;
      default:
        side = farthest ? x < cx : x > cx;
        along = dx;
        within = dy < tolV;
        break;
    }
    if (!side || !within) return true;
    // The comparison is strict, so of two items equally far away the earlier one in the record is
    // kept.
    if (farthest ? along > bestDistance : along < bestDistance) {
      bestDistance = along;
      best = i;
    }
    return true;
  });
  return best;
}

s32 search_widening(const u8* r, s32 dir, s32 cx, s32 cy, s32 current, bool farthest) {
  // The tolerance grows by 16 and 12 with each pass, so an item nearly in line is preferred to a
  // closer one far to the side. Moving vertically, an item 40 to the side is first found on the
  // third pass, where the tolerance is 48. When nothing turns up the current index comes back.
  s32 tolH = 16, tolV = 12;
  for (;;) {
    const s32 found = search(r, dir, cx, cy, tolH, tolV, farthest);
    if (found >= 0 && found != current) return found;
    if (tolH + 16 > 639 && tolV + 12 > 479) return current;
    tolH = tolH + 16 > 640 ? 640 : tolH + 16;
    tolV = tolV + 12 > 480 ? 480 : tolV + 12;
  }
}

}  // namespace

extern "C" {

void menuInit(u32 windows) {
  windowInit(u16(windows));
  cursorBiosInit();
  menuOffScreenInit();
  menuFaceInit(24);
  winSysWork.enablePort = 0x01;
  menuResetPortKinds();
  menuDrawBuildVtxDesc();
  for (int i = 0; i < 3; ++i) {
    // An address of 0 is skipped; the position in the table still pairs the other textures with
    // their resource ids.
    if (menu_builtin_textures[i] == 0) continue;
    KXtextureHandle* t = KXtextureLoad(kx_ptr<KXtextureHandle>(menu_builtin_textures[i]));
    KXresRegisterResource(t, 0, kBuiltinTextureIds[i], nullptr);
  }
}

void menuDaemon(void) {
  fn_801D2404();
  // The active window is looked up once, before any callback runs. If activeID changes during the
  // walk, the newly active window gets no input until the next frame, so one key press is not
  // handled twice.
  WindowWork* active = windowSearchID(winSysWork.activeID);
  menuReadKeys();
  fn_800D9E4C(0);
  menuOffScreenDraw();
  fn_800D9ED8(1);
  bool fadeDrawn = false;
  if (winSysWork.windows != 0) {
    const u32 step = KXgetFrameStep();
    for_each_window([&](WindowWork* w) {
      const u8* r = record_of(w);
      phase_step(w, r);
      if (w == active && w->close == 0 && w->phase == 2) {
        input_step(w, r);
        // Tested again because input_step may just have answered the window; the cursor must then
        // stay on the item that was chosen.
        if (w->close == 0) cursor_step(w, r);
      }
      if (w->state & 0x04) {
        winSeqMoveMenu(w);
        if (r != nullptr && tick_callback(r) != 0) {
          // The tick runs once per elapsed frame, twice at a frame step of 2, so its timing holds
          // when frames are dropped.
          for (u32 i = 0; i < step; ++i) call_window(tick_callback(r), w);
        }
      }
    });
    // Finished windows are removed after the update walk and before drawing, so no window in phase
    // 4 is drawn.
    for_each_window([](WindowWork* w) {
      if (w->phase == 4) windowCloseMain(w);
    });
    for_each_window([&](WindowWork* w) {
      // The fade is drawn just before the first window with a priority above 79: one at 79 is
      // covered, one at 80 stays visible. This relies on the list being ordered by priority.
      // Without such a window the fade comes after the loop.
      if (!fadeDrawn && w->priority > 79) {
        fadeDaemon();
        fn_800D9ED8(1);
        fadeDrawn = true;
      }
      if (w->state & 0x02) draw_window(w);
    });
  }
  fn_800FE6D0(0, 0);
  fn_800FE35C();
  gfxSetBlendMode(1, 6, 7);
  if (!fadeDrawn) fadeDaemon();
  fn_800D9ED8(0);
  fn_800D9E4C(1);
}

u32 menuIsCheck(u32 menuId) { return windowSearchID(s32(menuId)) != nullptr ? 1 : 0; }

u32 menuTakesInput(u32 menuId) {
  const u8* r = menuDataBiosGetPtr(s32(menuId));
  return r != nullptr && action_kind(r) != 0 ? 1 : 0;
}

u32 menuOpenCustom(u32 menuId, u32 parentId, u32* cursor, u32 flags, u32 wait, u32 argCount, ...) {
  // Every argument is one 32-bit word (a number or a console address), as the menus'
  // handlers read them back from the window's parameters. Reading a wider type here would
  // take the undefined upper half of a 32-bit argument along (for arguments on the stack,
  // whatever lay there), so each is read as the word the callers pass.
  u64 args[WINDOW_PARAM_COUNT] = {};
  va_list ap;
  va_start(ap, argCount);
  for (u32 i = 0; i < argCount && i < WINDOW_PARAM_COUNT; ++i) args[i] = va_arg(ap, u32);
  va_end(ap);
  const s32 id = s32(menuId);
  windowOpen(cursor, id, s32(parentId), u8(flags), s32(argCount), args);
  // Without waiting the answer is 0 and nothing is read back. With waiting, the result and the
  // cursor are fetched before the close at the end, since they live in the window.
  if (wait == 0) return 0;
  windowCheckCursor(id, 1);
  const s32 result = windowGetValue(id);
  WindowWork* w = windowSearchID(id);
  const u8* r = menuDataBiosGetPtr(id);
  // A nonzero byte 3 in the menu's record names the place where the cursor position is remembered.
  if (w != nullptr && r != nullptr && r[3] != 0) {
    const s8 pair[2] = {w->cursor.base, w->cursor.offset};
    cursorBiosSetPos(r[3], pair);
  }
  if (cursor != nullptr) *cursor = u32(menuGetCursor(menuId));
  if (flags & 0x01) menuCloseCustom(menuId, 0, wait);
  return u32(result);
}

s32 menuOpen(u32 menuId, u8 wait) { return s32(menuOpenCustom(menuId, u32(winSysWork.activeID), nullptr, 0, wait, 0)); }

s32 menuCloseSync(u32 menuId, u8 wait) {
  // Without waiting this is just a query: 1 while the window exists, 0 once it is gone. With
  // waiting, a call outside a thread logs and returns 0 at once, so 0 does not prove there that
  // the window has gone.
  if (wait == 0) return windowSearchID(s32(menuId)) != nullptr ? 1 : 0;
  while (windowSearchID(s32(menuId)) != nullptr) {
    if (KXthreadGetCurrentThread() == 0) {
      KXlogWrite("[window] menuCloseSync: wait for menu %d outside a thread\n", s32(menuId));
      return 0;
    }
    _threadSwitch();
  }
  return 0;
}

void menuClose(u32 menuId) {
  // Id 0 means the active window. The call does not wait for the closing to finish.
  const u32 id = menuId != 0 ? menuId : u32(winSysWork.activeID);
  WindowWork* w = windowSearchID(s32(id));
  if (w == nullptr) return;
  windowClose(w, 0);
  menuCloseSync(id, 0);
}

void menuCloseFloor(void) { windowClose(nullptr, 4); }
void fn_801024E8(void) { windowClose(nullptr, 4); }

s32 menuGetCursor(u32 menuId) {
  const WindowWork* w = windowSearchID(s32(menuId));
  return w != nullptr ? w->cursor.base + w->cursor.offset : -1;
}

s32 menuSetCursor(u32 menuId, s32 cursor) {
  WindowWork* w = windowSearchID(s32(menuId));
  if (w == nullptr) return -1;
  // Only the offset is replaced, cut to 8 bits; the base stays. With a base of 3, setting 2 makes
  // menuGetCursor answer 5.
  w->cursor.offset = s8(cursor);
  return 0;
}

s32 menuGetCursorItemID(u32 menuId) {
  const WindowWork* w = windowSearchID(s32(menuId));
  if (w == nullptr) return 0;
  const s32 index = w->cursor.base + w->cursor.offset;
  s32 id = 0;
  if (index == -1 || selectable_at(record_of(w), index, &id) == nullptr) return 0;
  return id;
}

s32 menuGetCursorFromItemID(u32 menuId, s16 itemId) {
  const WindowWork* w = windowSearchID(s32(menuId));
  const u8* r = w != nullptr ? record_of(w) : nullptr;
  if (r == nullptr) return -2;
  // There are three kinds of answer: -2 when the id is absent, -1 when the item cannot be
  // selected, otherwise its index among the selectable items. With 10 and 12 selectable and 11
  // not, 12 gives 1 and 11 gives -1.
  s32 result = -2, index = 0;
  for_each_item(first_item(r), [&](s32 id, u8* item) {
    if (id == itemId) {
      result = item_selectable(item) ? index : -1;
      return false;
    }
    if (item_selectable(item)) ++index;
    return true;
  });
  return result;
}

s32 menuGetSelectItemNum(u32 menuId) {
  const WindowWork* w = windowSearchID(s32(menuId));
  // Falls back to the menu's data record, so the count is available before the window is opened.
  const u8* r = w != nullptr ? record_of(w) : menuDataBiosGetPtr(s32(menuId));
  if (r == nullptr) return 0;
  s32 n = 0;
  for_each_item(first_item(r), [&](s32, u8* item) {
    if (item_selectable(item)) ++n;
    return true;
  });
  return n;
}

WindowWork* menuSetPosition(u32 menuId, s32 x, s32 y) {
  WindowWork* w = windowSearchID(s32(menuId));
  if (w == nullptr) return nullptr;
  w->x = s16(x);
  w->y = s16(y);
  return w;
}

void menuSetDisp(u32 menuId, u8 on) {
  WindowWork* w = windowSearchID(s32(menuId));
  // Bit 0x02 controls drawing only; a hidden window still goes through its phases, input and
  // ticks.
  if (w != nullptr) w->state = u8(on ? (w->state | 0x02) : (w->state & ~0x02));
}

void fn_801021F8(u32 menuId, u8 on) {
  WindowWork* w = windowSearchID(s32(menuId));
  if (w == nullptr) return;
  u32 a = w->cursorSprites;
  for (int n = 0; a != 0 && n < WIN_SPRITE_POOL_SIZE; ++n) {
    WinSprite* s = kx_ptr<WinSprite>(a);
    a = s->next;
    winSpriteSetDisp(s, on);
  }
}

s32 menuGetLastError(void) { return winSysWork.lastError; }

void menuButtonNormal(WindowWork* window) {
  if (window == nullptr) return;
  const u16 pressed = winSysWork.keyInfo.pressedKeys;
  if (pressed & 0x0010) {
    window->close = 1;
  } else if (pressed & 0x0020) {
    window->close = 1;
    window->back = 1;
  }
}

void menuCursorNormal(WindowWork* window) {
  if (window == nullptr) return;
  const u8* r = record_of(window);
  if (r == nullptr) return;
  const bool wrap = cursor_mode(r) == 2 || (VaskHook_MenuWrap != nullptr && VaskHook_MenuWrap(u32(window->id)) != 0);
  const u8* current = selectable_at(r, window->cursor.offset, nullptr);
  // An offset that points at no selectable item goes back to 0, and the key press is used up by
  // that correction.
  if (current == nullptr) {
    window->cursor.offset = 0;
    return;
  }
  const u16 repeat = winSysWork.keyInfo.repeatKeys;
  s32 dir = 0;
  // One direction is taken per call, in this order, so the bits for 1 and 4 together move by 1
  // alone.
  for (const s32 d : {0x0001, 0x0002, 0x0004, 0x0008}) {
    if (repeat & d) {
      dir = d;
      break;
    }
  }
  if (dir == 0) return;
  const s32 cur = window->cursor.offset;
  s32 found = search_widening(r, dir, item_x(current), item_y(current), cur, false);
  // Wrapping is tried only when nothing lies in the pressed direction. With items at y 10, 30 and
  // 50 and direction 2 from 50, the farthest item on the other side is the one at 10.
  if (found == cur && wrap) found = search_widening(r, dir, item_x(current), item_y(current), cur, true);
  window->cursor.offset = s8(found);
}

void menuPlaySe(s32 menuId, s32 event) {
  const u8* r = menuDataBiosGetPtr(menuId);
  if (r == nullptr) return;
  const u8* table = menuSeBiosGetPtr(r[0] & 7);
  if (table == nullptr) return;
  // The row holds big-endian 16-bit sound ids and at is a byte offset, so event 4 reads the first
  // id, event 5 the second and events 1 to 3 the next three. A stored 0 means silence.
  s32 at;
  switch (event) {
    case 1: at = 4; break;
    case 2: at = 6; break;
    case 3: at = 8; break;
    case 4: at = 0; break;
    case 5: at = 2; break;
    default: return;
  }
  const u16 sound = doredo::load_be16(table + at);
  if (sound != 0) soundStartSE(sound);
}

}  // extern "C"

// Playing a menu's sound reads its sound row: the second call gives the row reader's
// console address.
VASK_DATA_CALLED(menuSeBiosGetPtr, menuPlaySe, 2);

// Read by the code, placed by no declaration yet: they stay zero, and the build's report
// names them.
VASK_DATA_NOT_PLACED(
    menu_builtin_textures,
    "the three textures the menus' start-up registers: step 3 failed: menuInit could be learned from the system start-up's calls but it forms the textures among the window system's own addresses in an order what is known of the console's game does not give; step 4 failed: each texture's extent and layout are given only by its own header");
