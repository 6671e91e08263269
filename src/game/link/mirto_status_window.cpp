// The party transfer's status window (menu 228): each port's sprites follow its state, the
// waiting ports' icons blink, and the closing line hides while a port has failed. The
// window also notices a handheld pulled out while the transfer waits on something else.
#include <string.h>

#include "kx/data_decl.h"
#include "link/mirto_transfer.h"
#include "menu/menu_data.h"
#include "menu/win_sprite.h"
#include "menu/window.h"

extern "C" {

MirtoStatusMessage sMirtoStatusMessages[MIRTO_STATUS_MESSAGES];
const u16 sMirtoStatusFlags[12] = {0, 8, 27, 31, 31, 187, 123, 123, 1792, 1792, 5888, 3840};

}  // extern "C"

namespace {

constexpr s16 kChannelSprites[8] = {4305, 4310, 4315, 4319, 4324, 4328, 4332, 4337};
constexpr s16 kConsoleSprites[5] = {4309, 4314, 4323, 4336, 4341};
constexpr s16 kCloseSprites[2] = {4342, 4343};
constexpr u16 kConnectingSequence = 442;
constexpr u16 kIconSequences[4] = {424, 433, 433, 424};

// The window's free work: whether the window has opened.
constexpr u32 kOpened = 0;

void show(WindowWork* w, s16 item, bool on) {
  if (WinSprite* s = windowSearchItemID(w, item)) winSpriteSetDisp(s, on ? 1 : 0);
}

u16 flags_of(u32 state) { return state < 12 ? sMirtoStatusFlags[state] : 0; }

void redraw(WindowWork* window, const MirtoStatusWork& work) {
  bool failed = false;
  for (s16 c = 0; c < 4; ++c) {
    const u32 state = work.state[c];
    failed = failed || state == MIRTO_PORT_ERROR || state == MIRTO_PORT_LOST || state == 11;
    const u16 flags = flags_of(state);
    for (int b = 0; b < 8; ++b) show(window, s16(kChannelSprites[b] + c), ((flags >> b) & 1) != 0);
    for (int b = 0; b < 3; ++b) {
      WinSprite* s = windowSearchItemID(window, s16(kChannelSprites[b] + c));
      if (s == nullptr) continue;
      if (state == MIRTO_PORT_CONNECTING) {
        winSetSequence(&s->sequence, kConnectingSequence);
      } else {
        winSetSequence(&s->sequence, 0);
        memset(s->color, 255, sizeof s->color);
      }
    }
    WinSprite* icon = windowSearchItemID(window, s16(kChannelSprites[2] + c));
    if (icon != nullptr && icon->sequence.commands == 0) winSetSequence(&icon->sequence, kIconSequences[c]);
  }
  const u16 console = flags_of(work.state[0]);
  for (int b = 0; b < 5; ++b) show(window, kConsoleSprites[b], ((console >> (8 + b)) & 1) != 0);
  for (s16 item : kCloseSprites) show(window, item, !failed);
}

}  // namespace

extern "C" {

void menuTbxStatusWindowProc(WindowWork* window) {
  if (window == nullptr) return;
  u8* own = static_cast<u8*>(windowGetFreeWork(window));
  MirtoStatusWork* work = mirtoStatusWork();
  if (window->phase == 5) {
    own[kOpened] = 0;
    return;
  }
  bool changed = false;
  if (own[kOpened] == 0) {
    own[kOpened] = 1;
    memset(work->state, 0, sizeof work->state);
    memset(work->previous, 0, sizeof work->previous);
    work->firstFrame = 1;
    for (const MirtoStatusMessage& m : sMirtoStatusMessages) {
      if (m.item != 0) fn_801081F8(window, m.item, m.openSequence);
    }
  }
  mirtoStatusCheckLost(work);
  changed = work->firstFrame != 0 || memcmp(work->state, work->previous, sizeof work->state) != 0;
  memcpy(work->previous, work->state, sizeof work->previous);
  work->firstFrame = 0;
  if (changed) redraw(window, *work);
}

void fn_80084034(WindowWork*) {}

}  // extern "C"

// The menu's record names the procedure and, next to it, the one that draws nothing.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "228", menuTbxStatusWindowProc);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 24, "228", fn_80084034);

// The window's items lie where its procedure forms the first data address of its code: on
// opening, before any other table it reads, it starts the sequences of these 46 entries (item
// id, opening sequence, later sequence), 16 bits each, turned into the machine's order.
VASK_DATA_RECORDS(sMirtoStatusMessages, 0, 6, 6, 46, "0:2 2:2 4:2");
VASK_DATA_AT_CODE(sMirtoStatusMessages, menuTbxStatusWindowProc, "address", 1);
