// What the page layout asks of the species page's cards before it places them: the
// matchup card's height for a width, the evolution plan's height, the model card's head and
// foot bands, and the chip rows of the moves that use an animation. The cards themselves
// draw from the same figures.
#pragma once

#include <vector>

#include "studio/canvas.h"
#include "studio/species_data.h"

namespace studio {

// The type matchup card's height for the species at a card width.
float match_height(const VaskSpecies& s, float width);

// An evolution family laid out as the card draws it; only its height is asked here.
struct EvoPlan {
  float h = 0;
};
// The plan of `family` at (x, y) for a width, member `highlight` marked (-1 none).
EvoPlan evo_plan(const std::vector<EvoStep>& family, int highlight, float x, float y, float width);

// The model card's bands: the controls above the stage and below it.
struct ModelBands {
  float head_h = 48, foot_h = 46;
};
ModelBands model_bands(Rect model);

// One chip of a move that plays the chosen animation.
struct UsedChip {
  Rect r;
  int move = 0;
};
// The chips of the moves that use `anim_sel` in a chip area `width` wide; their line count
// into `rows` when given.
std::vector<UsedChip> used_chips(float width, int* rows);

}  // namespace studio
