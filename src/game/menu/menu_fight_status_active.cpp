// Marking a creature panel active: its keyed sprites shown and pulsing (sequence 45), or
// hidden. Apart so that the battle tests can replace it alone.
#include "field/field_menu_sprite.h"
#include "menu/menu.h"
#include "menu/win_sprite.h"
#include "menu/window.h"

namespace {

s16 panel_key(s32 id) {
  switch (id) {
    case 69:
    case 70:
    case 73: return 1336;
    case 71:
    case 72:
    case 74: return 1344;
    default: return 0;
  }
}

}  // namespace

extern "C" {

void menuFightStatusSetActive(u32 windowId, u32 active) {
  WindowWork* w = windowSearchID(s32(windowId));
  if (w == nullptr) return;
  const s16 key = panel_key(w->id);
  fn_80103F74(w, key, active != 0 ? 1 : 0);
  if (active != 0) fn_801081F8(w, key, 45);
}

}  // extern "C"
