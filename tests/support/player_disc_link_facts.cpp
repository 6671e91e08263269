// The player's disc facts of the extra disc's shrine and coupon rooms.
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

}  // namespace playerdisc
