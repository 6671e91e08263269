// Message windows: one current kind, the error window beside it, and the callbacks that
// start, reveal and draw the message of a window.
#include "menu/win_msg.h"

#include <string.h>

#include "msg/kx_msg_engine.h"
#include "kx/data_decl.h"
#include "kx/kx_sprite.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/menu_draw.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "vask/bridge/hooks.h"

using namespace menu;

extern "C" {
// Keeps at most one ordinary message kind current, with 255 for none, and runs each message
// through its window's phases. The openers end in menuOpenCustom, which carries the message key,
// mode and talk sound to the window as params. winMsgCtrl takes them in phase 0, runs the message
// in phase 2, starts the closing sequence in phase 3 and frees the message in phase 5.
// winMsgButton stores the keys that winMsgDraw later hands to the text.
u8 winMsgKind = 255;
// While this is set, winMsgClose does nothing and opening another kind leaves the current window
// open.
u8 _winMsgOpenErrWin = 0;
}

namespace {

constexpr s32 kErrorMenu = 268;

// The state lives in the window's own scratch bytes, so an error window and an ordinary one do not
// share it.
WinMsgWork* work(WindowWork* w) { return static_cast<WinMsgWork*>(windowGetFreeWork(w)); }

static_assert(sizeof(WinMsgWork) <= 16, "a message window's state fits its scratch bytes");

}  // namespace

extern "C" {

// Kinds 0 and 3 share menu 64. A result of 0 means the kind has no menu, as with 255.
s32 winMsgMenuOfKind(u8 kind) {
  switch (kind) {
    case 0:
    case 3: return 64;
    case 1: return 15;
    case 2: return 16;
    case 4: return 80;
    case 5: return 81;
    case 6: return kErrorMenu;
    case 7: return 230;
    case 8: return 232;
    case 9: return 263;
    default: return 0;
  }
}

u32 winMsgOpenMode(u8 kind, u32 key, u8 wait, u8 mode, u8 talkSound) {
  const s32 id = winMsgMenuOfKind(kind);
  if (id == 0) return 0;
  // The error window leaves winMsgKind alone, so the ordinary window under it stays current.
  if (kind == 6) {
    winMsgOpenError(key, wait, mode & 1);
    return 0;
  }
  // The old menu is looked up before winMsgKind is overwritten. Opening the same kind again closes
  // nothing first.
  if (kind != winMsgKind && _winMsgOpenErrWin == 0) {
    const s32 current = winMsgMenuOfKind(winMsgKind);
    if (current != 0 && menuIsCheck(u32(current))) menuCloseCustom(u32(current), 0x02, wait);
  }
  winMsgKind = kind;
  return menuOpenCustom(u32(id), u32(winSysWork.activeID), nullptr, 0, wait, 3, key, u32(mode), u32(talkSound));
}

u32 winMsgOpen(u8 kind, u32 key, u8 wait, u8 pause) { return winMsgOpenMode(kind, key, wait, pause ? 1 : 0, 0); }

u32 winMsgOpenWithSE(u8 kind, u32 key, u8 wait, u8 pause, u8 talkSound) {
  return winMsgOpenMode(kind, key, wait, pause ? 1 : 0, talkSound);
}

u32 winMsgOpenField(u32 key, u8 wait, u8 pause) { return winMsgOpen(3, key, wait, pause); }

u32 winMsgOpenFieldWithSE(u32 key, u8 wait, u8 pause, u8 talkSound) {
  return winMsgOpenWithSE(3, key, wait, pause, talkSound);
}

// The second parameter is ignored. Bit 2 is added to the mode, so a pause of 1 gives mode 3.
void winMsgOpenError(u32 messageId, u32, u32 pause) {
  _winMsgOpenErrWin = 1;
  menuOpenCustom(kErrorMenu, u32(-1), nullptr, 0, 0, 3, messageId, u32(2 | (pause & 0xFF)), 0u);
}

void winMsgCloseError(u32) {
  if (menuIsCheck(kErrorMenu)) menuCloseCustom(kErrorMenu, 0x02, 0);
  _winMsgOpenErrWin = 0;
}

void winMsgClose(u8 wait) {
  if (_winMsgOpenErrWin != 0) return;
  const s32 id = winMsgMenuOfKind(winMsgKind);
  if (id != 0 && menuIsCheck(u32(id))) menuCloseCustom(u32(id), 0x02, wait);
  winMsgKind = 255;
}

void winMsgCloseField(u8 wait) { winMsgClose(wait); }

// Gives -1 without a window, 0 once it is closing or going back, and 1 while it is open.
s32 winMsgCheck(void) {
  const WindowWork* w = windowSearchID(winMsgMenuOfKind(winMsgKind));
  if (w == nullptr) return -1;
  return (w->close != 0 || w->back != 0) ? 0 : 1;
}

s32 winMsgCheckField(void) { return winMsgCheck(); }

// Unlike winMsgCheck, this still counts a window that is closing.
s32 winMsgCloseCheckFight(void) { return windowSearchID(winMsgMenuOfKind(winMsgKind)) != nullptr ? 1 : 0; }

void winMsgCtrl(WindowWork* window) {
  if (window == nullptr) return;
  WinMsgWork* m = work(window);
  switch (window->phase) {
    case 0:
      // A message still held is freed before its key is overwritten; key 0 means none is held.
      if (m->key != 0) KXmsgFree(m->key);
      m->key = window->params[0];
      m->mode = u8(window->params[1]);
      m->talkSound = u8(window->params[2]);
      // The opening sequence also starts over when the closing one, 42, is running, so a window
      // reopened while it closes comes back.
      if (window->phaseFrame == 0 || winSeqIsCheck(window->id, 42) || window->closeFlag) {
        winSeqSetMenu(window->id, window->id == 64 ? 38 : 34);
        window->phaseFrame = 1;
      }
      if (window->id == 80) {
        // The width is in the upper half and the height in the lower: 0x00C80040 gives 200 by 64.
        const u32 rect = KXmsgGetRect(m->key);
        m->width = s16(rect >> 16);
        m->height = s16(rect & 0xFFFF);
      }
      break;
    case 2:
      // The message is started once; when it is no longer running, the window closes itself.
      if (window->phaseFrame == 0) {
        KXmsgExec(m->key, s8(m->mode), s8(m->talkSound));
        window->phaseFrame = 1;
      }
      if (KXmsgIsCheck(m->key) == 0) window->close = 1;
      break;
    case 3:
      if (window->phaseFrame == 0) {
        winSeqSetMenu(window->id, 42);
        window->phaseFrame = 1;
      }
      break;
    case 5:
      KXmsgFree(m->key);
      // Clearing the key keeps a later phase 0 from freeing the message twice.
      m->key = 0;
      break;
    default: break;
  }
}

void winMsgButton(WindowWork* window) {
  if (window != nullptr) work(window)->keys = windowGetKeyInfo()->pressedKeys;
}

void winMsgDraw(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  WinMsgWork* m = work(window);
  const s32 width = window->id == 80 ? m->width : sprite->width;
  const s32 height = window->id == 80 ? m->height : sprite->height;
  const s32 id = window->id;
  // The box grows upward from the sprite's bottom edge. The view follows the origin only when
  // it is set up again: without it the background would stand at the sprite's top while the
  // text, whose drawing sets the view for itself, stands at the box.
  fn_800FE6D0(s16(window->x + sprite->x), s16(window->y + sprite->y + sprite->height - 4 - height));
  spriteSetEnv();
  if (id == 64 || id == 80 || id == 81) {
    msgWinDrawBackground(0, 2, width, height, window->color[3], 1);
  } else if (id == kErrorMenu) {
    msgWinDrawBackground(0, 2, width, height, window->color[3], 0);
  }
  // Text is drawn only in phase 2, so the opening and closing sequences show the box alone; menu
  // 81 never gets text here.
  if (window->phase != 2 || id == 81) return;
  if (id != 80 && VaskHook_MessageBox != nullptr) VaskHook_MessageBox(m->key, width, height);
  winMsgDrawMessage(m->key, m->keys, (window->state & 0x04) ? 0 : 1);
  // Cleared after use, so one press is not handed to the message again by a later draw.
  m->keys = 0;
}

}  // extern "C"

// Every message menu starts, reveals and slides its message through the same tick and
// takes its keys through the same button function; their message items draw the box.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "15-16 64 80 230 232-233 268", winMsgCtrl);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "15-16 64 80 230 232-233 268", winMsgButton);
// These are item ids, not menu ids, which is why winMsgDraw tells its windows apart by window->id.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "102-103 116 129", winMsgDraw);
