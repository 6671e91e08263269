// The preview card on the right of the Moves and Animations tabs: the form strip, the stage
// choices, the 3D stage, the frame timeline, the play controls with the target chip and the
// turn or part chooser, the option switches, the chosen move's facts, its note and the
// "make your own" buttons. The page layout places its bands (MovesGeo); the card draws into
// them on every paint and keeps nothing.
#pragma once

#include "studio/canvas.h"
#include "studio/draw.h"
#include "studio/model_card.h"
#include "studio/win_state.h"

namespace studio {

// Where the two cards and the preview's bands of a Moves or Animations page lie.
struct MovesGeo {
  Rect learn, prev, stage, used;
  float forms_y = 0, forms_h = 0, view_y = 0, tl_y = 0, ctl_y = 0, opt_y = 0, info_y = 0, note_y = 0, sub_y = 0;
};

// The buttons of the "make your own" block, in order.
inline constexpr const char* kMakeOwn[5] = {"studio.moves.swap_anim", "studio.moves.swap_particles",
                                            "studio.moves.attach", "studio.moves.sounds", "studio.moves.reaction"};

// The target chip's width for a chip at most `max_w` wide.
float target_chip_width(Canvas& c, float max_w);
// The preview card of the species `e` on the Moves tab (`anim_tab` false) or the
// Animations tab.
void draw_preview_card(Canvas& c, const PageLook& look, const MovesGeo& m, const Entry& e, const ViewFacts& view,
                       bool anim_tab);

}  // namespace studio
