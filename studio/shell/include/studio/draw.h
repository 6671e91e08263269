// The studio's drawing primitives over a canvas: mug shots at whole multiples of their
// 42-pixel cells, rounded pictures, the media, gear and magnifier symbols, the stage's
// backdrop, SVG pictures with theme colours put in, the logo mark, the editors' symbols
// and the icon buttons.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "studio/canvas.h"
#include "studio/hit.h"
#include "studio/theme.h"

namespace studio {

Colour alpha(Colour c, float factor);
std::string hex_colour(Colour c);

// The side in DIPs at which a mug shot of a box is shown at the scale.
float mug_size(float box, float scale);
float mug_radius(float size);
void draw_mug(Canvas& c, const Bitmap* bmp, float x, float y, float box, float opacity = 1);
void fill_rounded_picture(Canvas& c, const Bitmap* bmp, float x, float y, float size, float radius, float opacity);
// 0 play, 1 pause, 2 step back, anything else step forward.
void media_symbol(Canvas& c, int kind, float cx, float cy, float s, Colour colour);
void draw_gear(Canvas& c, float x, float y, float size, Colour colour);
void magnifier(Canvas& c, float x, float y, float s, Colour colour);
void stage_backdrop(Canvas& c, const Palette& pal, Rect stage, bool plain);

using Substitutions = std::vector<std::pair<std::string, std::string>>;
std::u16string svg_key(const std::filesystem::path& file, float size, const Substitutions& subs);
void draw_svg(Canvas& c, const std::filesystem::path& file, const Substitutions& subs, float x, float y, float size);

// What the pictures and buttons of a page need of their window.
struct PageLook {
  const Palette* pal = nullptr;
  std::filesystem::path ui_dir;
  int hover = HIT_NONE;
  HitList* hits = nullptr;
};
void draw_o(Canvas& c, const PageLook& look, float x, float y, float size);
// Editors 0 to 7: vexlorn, move, item, trainer, people, type, ability, battle.
void draw_symbol(Canvas& c, const PageLook& look, int editor, float x, float y, float size, Colour colour);
// A 56 x 32 button with a 20-DIP icon whose right edge is at `right`; its left edge.
float icon_button(Canvas& c, const PageLook& look, float right, float y, const char* icon, int id, bool active);

}  // namespace studio
