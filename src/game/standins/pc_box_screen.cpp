// Stand-ins of the storage box screen (menu/pc_box_screen.h): the visit ends at once; the
// hand keeps its state, mode and two buffers and finishes every look at once; no window
// opens, the command menu and the box list answer nothing.
#include <string.h>

#include "doredo/standin.h"
#include "menu/pc_box_screen.h"

namespace {

// Keeps one small record in memory and answers the box screen's calls from it, or with constants
// where no state is needed. fn_80057A64 prepares the record; the copy, clear and swap functions
// then work on its two creature buffers, with current choosing the one in front. fn_800574E0
// returns a pointer into the record itself, so later copies and clears show through it, while a
// swap does not move it.
struct Hand {
  u32 state;
  u32 quick;
  u32 current;
  Vexlorn buffers[2];
};
Hand g_hand;

}  // namespace

extern "C" {

VASK_STANDIN void pcBoxStorageMain(void) {}
VASK_STANDIN u32 fn_800576B4(void) { return g_hand.state; }
VASK_STANDIN void fn_800576C4(u32 state) { g_hand.state = state; }
VASK_STANDIN u32 fn_80057694(void) { return g_hand.quick; }
VASK_STANDIN void fn_800576A4(u32 quick) { g_hand.quick = quick; }
VASK_STANDIN Vexlorn* fn_800574E0(void) { return &g_hand.buffers[g_hand.current]; }
VASK_STANDIN void fn_800574FC(const Vexlorn* source) {
  if (source != nullptr) memcpy(&g_hand.buffers[g_hand.current], source, sizeof(Vexlorn));
}
VASK_STANDIN void fn_80057458(const Vexlorn* source) {
  // The buffer that is not in front: current 0 gives 1, and current 1 gives 0.
  if (source != nullptr) memcpy(&g_hand.buffers[(g_hand.current + 1) % 2], source, sizeof(Vexlorn));
}
VASK_STANDIN void fn_800574A8(void) { memset(&g_hand.buffers[g_hand.current], 0, sizeof(Vexlorn)); }
VASK_STANDIN void fn_80057400(void) { g_hand.current ^= 1; }
VASK_STANDIN s32 fn_80057538(void) { return 1; }
// States 0 and 3 answer 0, any other state answers 1.
VASK_STANDIN s32 fn_800573C0(void) { return g_hand.state != 0 && g_hand.state != 3 ? 1 : 0; }
VASK_STANDIN s32 fn_800566E8(void) { return 0; }
VASK_STANDIN void fn_80057830(s32, s32, s32) {}
VASK_STANDIN void fn_8005744C(void) {}
VASK_STANDIN s32 fn_80057428(void) { return 0; }
VASK_STANDIN void fn_80054670(s32) {}
VASK_STANDIN s32 fn_8005464C(void) { return 0; }
VASK_STANDIN s32 fn_80054B1C(s32, s32) { return 8; }
VASK_STANDIN s32 fn_80055E10(void) { return -1; }
VASK_STANDIN void fn_80055DE0(void) {}
VASK_STANDIN void fn_8005471C(void) {}
VASK_STANDIN void fn_80054760(s32, s32) {}
VASK_STANDIN s32 fn_80056A78(void) { return 0; }
VASK_STANDIN void fn_80056A80(void) {}
VASK_STANDIN void fn_80056B74(s32, s32) {}
VASK_STANDIN void fn_80057A38(void) {}
VASK_STANDIN void fn_80057A64(const Vexlorn* held, s32 quick) {
  g_hand.current = 0;
  g_hand.quick = u32(quick);
  // held must not point into these buffers, as they are cleared before it is copied.
  memset(g_hand.buffers, 0, sizeof g_hand.buffers);
  if (held != nullptr) {
    g_hand.state = 3;
    memcpy(&g_hand.buffers[0], held, sizeof(Vexlorn));
  }
}

}  // extern "C"
