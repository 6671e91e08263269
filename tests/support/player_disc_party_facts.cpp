// The player's disc facts of the party menu's move light panel (menu 66): a frame without a
// handler, then its four move rows, items 3731 to 3734 drawn by the rows' handler at its
// console address, what the cursor rests on; its per-frame handler reads the rows' ids from
// a table of four 32-bit words.
#include "support/player_disc_facts.h"

namespace playerdisc {

// The panel's frame, then its rows one under the other.
std::vector<MenuItems> party_menu_items() {
  MenuItems panel{66, {"", "fn_80019938", "fn_80019938", "fn_80019938", "fn_80019938"}, {1, 2, 3, 4}};
  panel.ids = {-1, 3731, 3732, 3733, 3734};
  panel.boxes = {{0, 0, 300, 136}};
  for (int16_t k = 0; k < 4; ++k) panel.boxes.push_back({16, int16_t(8 + 30 * k), 268, 28});
  return {panel};
}

std::vector<ChainedIds> party_chained_ids() {
  return {{"menuVexlornWazaLightItems", 66, 4, {{1, {}}, {2, {}}, {3, {}}, {4, {}}}}};
}

}  // namespace playerdisc
