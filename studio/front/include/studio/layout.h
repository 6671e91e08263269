// The geometry of one window's page, worked out afresh whenever it is needed (every paint,
// wheel turn and placement) from the window's size and state: the tab bar, the species list
// column, the page with its bar band, the species header's bands, the Overview cards and
// the Moves and Animations tabs' cards. All in DIPs; nothing is kept between calls.
#pragma once

#include "studio/anim_cards.h"
#include "studio/app_pages.h"
#include "studio/preview_card.h"
#include "studio/canvas.h"
#include "studio/species_list.h"

namespace studio {

// The tab bar, rail, list rows and list top are the pages' own measures.
inline constexpr float kList = 236, kPad = 28;
inline constexpr float kColGap = 14, kCardGap = 14, kHeroTop = 22, kHeroH = 76, kEraGap = 16, kEraH = 30;
inline constexpr float kTabsH = 38, kBodyGap = 18, kLRow = 32, kCrashBand = 64;

// The Moves and Animations tabs' cards: the list card, the preview card with its stage and
// the tops of its rows, and on Animations the card of moves that use the animation.
struct Layout {
  float w = 0, h = 0;
  Rect tabbar, list, page, centre, insp, content;
  float hero_y = 0, era_y = 0, tabs_y = 0, body_y = 0, bottom = 0;
  bool three = true;  // the Overview cards stand in three columns
  Rect model, stats, train, abil, match, evo, forms, stage, cries;
  MovesGeo mv;
};

// The current window's layout.
Layout layout();
// The layout of a client area of these pixels at the current window's scale.
Layout layout_of(int width_px, int height_px);
MovesGeo moves_geo(float x0, float y0, float cw, float page_top);
// The height of the preview's row of "make your own" buttons at a width.
float make_own_height(float w);
float evo_height(int index, float width);
float form_card_h(float client_w);
inline bool preview_tab(int tab) { return tab == 1 || tab == 4; }
// The crash bar is up in the current window.
bool crash_bar_shown();
// Keeps the page scroll within its content and notes the limit.
void clamp_page_scroll();
// The part of the stage the page shows of the 3D view; empty when the view does not show
// on this page (none, another page or tab, a panel over it, scrolled out of sight).
Rect visible_stage(const Layout& L);
// Keeps the page scroll in range and puts the 3D view where the page shows it: its size,
// shown or cut, and the texture its frames reach the page through.
void place_children();
// Whether the page draws the view's frames from its texture.
bool page_mode();
// A DIP value in the current window's pixels, rounded.
int px(float dip);

// The canvas text is measured with outside a paint (each window's, or a test's).
void set_measure_canvas(Canvas* canvas);
Canvas* measure_canvas();

}  // namespace studio
