// The player's disc facts of the extra disc's shrine and coupon rooms, and of the room modules
// that call functions of the main program.
#include "support/player_disc_facts.h"

namespace playerdisc {

std::vector<FunctionCalls> link_function_calls() {
  return {
      // The shrine's model opens only in the shrine's room: it asks for the current room,
      // then creates the creature it shows.
      {"exShrineModelOpen", {"std092_getCurrentRoomID", "vexlornCreate"}},
      // The exchange from the story save loads the save, then reads which of the three
      // rewards were received, each a story flag; the rank dialog closes the exchange's
      // menu and opens the rank's.
      {"exDiscCouponMenu", {"memcardExecTask", "std081_flagCheckTrue", "std081_flagCheckTrue", "std081_flagCheckTrue"}},
      {"exDiscCouponRank", {"menuCloseCustom", "menuOpen"}},
  };
}

std::vector<ModuleImports> room_module_imports() {
  return {
      // The PC room's module sets the wheel's angle back and closes the PC screen's windows
      // that the PC menu leaves open, and starts the frame-factor thread on its body.
      {"pc_room_rel", 0x2A, {0x80038A00, 0x800388C4}, {0x80038990}},
      // The demo rooms' module runs the demo driver and reads which scene comes next.
      {"demo_room_rel", 0x2B, {0x8008C78C, 0x8008C700}, {}},
  };
}

}  // namespace playerdisc
