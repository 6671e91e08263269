// The header every species page opens with: the glow in the first type's colour, the
// framed mug shot, the name with a chip per type, the info row (category, number badge,
// height and weight) with the cry buttons and the create-mod button, the era row and the
// page tabs. Also the type chips and colours that the matchup card and the moves page use.
#pragma once

#include <string>
#include <vector>

#include "studio/canvas.h"
#include "studio/draw.h"
#include "studio/win_state.h"

namespace studio {

inline constexpr int kTabCount = 6;
// The tabs' keys by tab number.
inline constexpr const char* kTabs[kTabCount] = {"studio.tab.overview", "studio.tab.moves",      "studio.tab.styles",
                                                 "studio.tab.sound",    "studio.tab.animations", "studio.tab.status"};
// The tab numbers of the header's tabs, left to right.
inline constexpr int kTabOrder[kTabCount] = {0, 2, 4, 1, 3, 5};
inline constexpr int kEraFirstGen = 4;
inline constexpr int kEraGens = 6;

Colour type_dot(int type);
float chip_width(Canvas& c, int type, float size);
// One type chip at (x, y), h high; x moves past it and its gap. An id below 0 is 400 + type.
void type_chip(Canvas& c, const PageLook& look, int type, float& x, float y, float size, float h, int id);

// One option of the era row.
struct EraOpt {
  std::u16string s;
  bool on = false;
  bool sep_before = false;
};
std::vector<EraOpt> era_options(int era);
// The era row from x0 at y, up to `right`; the ten options, or the first seven when the row
// would pass `right`.
void draw_era_row(Canvas& c, const PageLook& look, float x0, float y, float right, int era);
// The page tabs from x0 at y over a page `w` wide, the tab `tab` active.
void draw_tab_row(Canvas& c, const PageLook& look, float x0, float y, float w, int tab);
// The whole header over the page rectangle with its band tops.
void draw_header(Canvas& c, const PageLook& look, Rect page, float hero_y, float era_y, float tabs_y, const Entry& e);

}  // namespace studio
