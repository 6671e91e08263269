// Stand-ins of what the battle-mode flow asks of the menus and the battle engine: the
// first linked player whose handheld has gone and a controller's new presses
// (menu/menu_stack.h), and setting a trainer data record's kind (battle/fight_data.h).
#include "battle/fight_data.h"
#include "battle_mode/bz_section.h"
#include "doredo/byte_order.hpp"
#include "doredo/standin.h"
#include "game/kx_input.h"
#include "link/link.h"
#include "menu/menu_stack.h"

extern "C" {

VASK_STANDIN s32 fn_80071160(void) {
  const MenuBZBattle* s = fn_8006B5A8();
  if (s == nullptr) return 0;
  for (const MenuBZPlayer& p : s->players) {
    if (p.inputDevice != 0 && p.homePlace != 0 && !fn_8008ABA0(p.inputDevice)) return p.inputDevice;
  }
  return 0;
}

// No handheld is ever linked here: the controller's own pad.
VASK_STANDIN u32 fn_80071208(s32 controller) {
  return u32(fn_800F7BC4(controller)) & KXinputButtonsChanged(controller);
}

}  // extern "C"
