// The application's own pages and the rail beside every page: the rail of editors with the
// home button and its update dot, the home page with its buttons and the disc strip, the
// settings page with its pane list, the Appearance pane and the Help pane (the disc folders
// pane is the disc page's), the placeholder of an editor not built yet, the page that waits
// for a disc, and the placeholder of a species tab not built yet.
#pragma once

#include <string>

#include "studio/canvas.h"
#include "studio/draw.h"

namespace studio {

inline constexpr int kRailOrder[10] = {0, 1, 2, -1, 3, 4, -1, 6, 5, 7};
inline constexpr int kRailDimFrom = 7;
inline constexpr float kRail = 56;
inline constexpr int kPaneCount = 4;
inline constexpr const char* kPanes[kPaneCount] = {"studio.settings.appearance", "studio.settings.discs",
                                                   "studio.settings.help", "studio.settings.about"};

// Whether the rail's home button shows the update's dot.
bool upd_attention();
float rail_item_y(int pos);
// The rail down a window `h` high.
void draw_rail(Canvas& c, const PageLook& look, float h);
void draw_home(Canvas& c, const PageLook& look, Rect pg);
// The settings page; the About pane is drawn by `about` when given.
void draw_settings(Canvas& c, const PageLook& look, Rect pg,
                   void (*about)(Canvas&, const PageLook&, float, float, float));
// A folder as the Help pane shows it: "…" and its last three components.
std::u16string short_path(std::u16string_view path);
// The placeholder of editor `editor` (1 to 7) and the page that waits for a disc.
void draw_editor_page(Canvas& c, const PageLook& look, float w, float h, int editor);
void draw_disc_waiting(Canvas& c, const PageLook& look, float w, float h);
// A species tab not built yet, in the content rectangle.
void draw_planned(Canvas& c, const PageLook& look, Rect ct, int tab);

}  // namespace studio
