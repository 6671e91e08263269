// The Overview tab's cards of a species page: the card frame every page card uses, the
// base stats with their bars, the training rows (growth, catch rate, gender with its bar,
// friendship, experience, effort, held items, eggs), the ability slots, and the evolution
// card that draws the planned diagram. Each draws into the rectangle the page layout gives.
#pragma once

#include <string>
#include <vector>

#include "studio/canvas.h"
#include "studio/draw.h"
#include "studio/evo_plan.h"
#include "studio/win_state.h"

namespace studio {

inline constexpr float kCardHead = 40;

// The frame: a rounded card, its title, and the note at the right of its head.
void card(Canvas& c, const Palette& pal, Rect r, std::u16string_view title, std::u16string_view note);

void draw_stats_card(Canvas& c, const PageLook& look, Rect r, const Entry& e);

// The training rows as (label, value); the gender row's male share, -1 without a gender.
struct TrainRows {
  std::vector<std::pair<std::u16string, std::u16string>> rows;
  float male_share = -1;
};
TrainRows train_rows(const VaskSpecies& s);
void draw_train_card(Canvas& c, const PageLook& look, Rect r, const Entry& e);
void draw_abil_card(Canvas& c, const PageLook& look, Rect r, const Entry& e);

// The matchup card's attacker lists, one per row of kMatchRows, from the disc's type chart.
using MatchLists = std::vector<std::vector<int>>;
MatchLists match_lists(const VaskSpecies& s);
// How many lines the chips of `types` take between x0 and x1.
int chip_lines(Canvas& c, const std::vector<int>& types, float x0, float x1);
float match_label_w(Canvas& c, const MatchLists& lists);
// The height the matchup card needs at width `w`.
float match_height(Canvas& c, const MatchLists& lists, float w);
void draw_match_card(Canvas& c, const PageLook& look, Rect r, const Entry& e, const MatchLists& lists);

// An evolution method's label centred on x (or starting at x), with its id for item and
// friendship methods; a label wider than `maxw` (when above 0) wraps into a 36-high box.
void method_label(Canvas& c, const PageLook& look, int kind, int param, float x, float y, int id, bool centre, bool lit,
                  float maxw);
// The chip on an arrow out of the spine, centred on (cx, y0).
void method_chip(Canvas& c, const PageLook& look, int kind, int param, float cx, float y0, int id, bool lit);
void draw_evo_card(Canvas& c, const PageLook& look, Rect r, const Entry& e);

inline constexpr int kQuellox = 410;
// Form tiles per line for a window `client_w` DIPs wide.
int forms_per_line(float client_w);
// The mug shot of form card `i`, made by this canvas on first use (null without one).
const Bitmap* form_mug_bitmap(Canvas& c, int i);
// The Overview's forms card: one tile per form, the shown one outlined, the missing ones faded.
void draw_forms_card(Canvas& c, const PageLook& look, Rect r, const Entry& e, float client_w);

}  // namespace studio
