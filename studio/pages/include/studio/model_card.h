// The Overview's model card around the 3D view: the head band (title, idle or standing,
// the rate, the camera reset) and the foot band (normal or shiny, the stage, particles and
// lighting, the change-style link and a hint), flowing right to left and wrapping on narrow
// cards; and the small controls the card shares with the Moves and Animations pages.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "studio/canvas.h"
#include "studio/draw.h"

namespace studio {

inline constexpr const char* kStageKeys[3] = {"studio.moves.view_studio", "studio.moves.view_plain",
                                              "studio.moves.view_arena"};

struct BandItem {
  float w = 0, x = 0, y = 0;
  bool on = false;
};
struct ModelBands {
  float head_h = 48, foot_h = 46;
  bool reset_word = false;
  BandItem idle, rate, reset, shiny, stage, particles, lighting, link;
  float hint_x = 0, hint_w = 0, foot_y = 0;
};
// What the card needs to know of the 3D view: whether it works, whether the model has
// particles, and why it doesn't work.
struct ViewFacts {
  bool ok = false;
  bool has_particles = false;
  std::u16string error;
};

using SegOption = std::pair<std::u16string, int>;
float segmented_width(Canvas& c, const std::vector<SegOption>& options);
void segmented(Canvas& c, const PageLook& look, float x_right, float y, const std::vector<SegOption>& options,
               int active);
float rate_button_width(Canvas& c);
void rate_button(Canvas& c, const PageLook& look, float x, float y);
float reset_button_width(Canvas& c, bool with_word);
void reset_button(Canvas& c, const PageLook& look, float x, float y, bool with_word);
float toggle_width(Canvas& c, const char* key);
void toggle_switch(Canvas& c, const PageLook& look, float x_right, float y, std::u16string_view label, bool on, int id);
float faded_button(Canvas& c, const PageLook& look, std::u16string_view label, float x, float y, int id);

ModelBands model_bands(Canvas& c, Rect m, bool view_ok);
// The card in `m` with the stage backdrop in `stage`.
void draw_model_card(Canvas& c, const PageLook& look, Rect m, Rect stage, const ViewFacts& view);

}  // namespace studio
