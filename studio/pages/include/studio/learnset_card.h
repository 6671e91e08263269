// The Moves tab's learnset card: the level, machine and egg groups behind a chooser, one
// row per move with its number, name, type, animation, kind, power, accuracy and PP, the
// columns squeezed or dropped (animation first, then kind) to fit the card.
#pragma once

#include "studio/canvas.h"
#include "studio/draw.h"
#include "studio/win_state.h"

namespace studio {

// The columns' widths for the shown group in a card `iw` wide inside; a dropped column is 0.
struct LearnColumns {
  float lv = 0, move = 0, type = 0, anim = 0, kind = 0, pow = 0, acc = 0, pp = 0;
};
LearnColumns learn_columns(Canvas& c, float iw, int group);
// "—" below `below`, else the number.
std::u16string move_number(int v, int below);
void draw_learnset_card(Canvas& c, const PageLook& look, Rect lc, const Entry& e);

}  // namespace studio
