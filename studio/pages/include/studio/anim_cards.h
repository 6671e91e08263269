// The Animations tab's left side: the list of the model's animations (name, unused chip,
// frames), and the card of the moves whose effect plays the chosen animation, as chips that
// wrap into lines and scroll three lines at a time, with the role the game gives it.
#pragma once

#include <vector>

#include "studio/canvas.h"
#include "studio/draw.h"
#include "studio/win_state.h"

namespace studio {

inline constexpr float kChipH = 28;
inline constexpr float kChipGap = 6;
inline constexpr int kUsedRows = 3;

struct UsedChip {
  int row = 0;  // index in `learn`
  float x = 0, y = 0, w = 0;
};
// The animation a learnset row's effect plays (its slot's, when that has frames), -1 without one.
int move_anim(const LearnRow& r);
// The chips of the moves that play `anim_sel`, in a chip area `width` wide, and the number of
// chip lines.
std::vector<UsedChip> used_chips(Canvas& c, float width, int* rows);
// The list card in `lc` and the used-by card in `uc` for the species `e`.
void draw_anim_cards(Canvas& c, const PageLook& look, Rect lc, Rect uc, const Entry& e);

}  // namespace studio
