// The species page's card figures as the page layout and the window procedure ask for them
// outside a paint: measured with the layout's measure canvas, and the cards' smallest
// figures while no canvas measures yet (before a window's first paint).
#pragma once

#include <vector>

#include "studio/anim_cards.h"

namespace studio {

// The chips of the moves that use `anim_sel` in a chip area `width` wide; their line count
// into `rows` when given.
std::vector<UsedChip> used_chips(float width, int* rows);

}  // namespace studio
