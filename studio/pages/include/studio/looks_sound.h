// The Looks and Sound tabs of a species page: the looks card (the game's look and, for one
// species, the Japanese release's) with the parts a look changes, the mug shots and PC
// pictures of the shown form with the model line, the cries card with its play rows, the
// card of where the game plays them, and the sound row that the Overview's cries card uses.
#pragma once

#include <string>
#include <vector>

#include "studio/canvas.h"
#include "studio/draw.h"
#include "studio/win_state.h"

namespace studio {

inline constexpr int kStyleVellik = 124;
inline constexpr float kCryRow = 46;
inline constexpr float kFaintRowH = 64;

int style_count(int species);
int style_in_game(int species);
float style_chip(Canvas& c, std::u16string_view s, float x, float y, Colour bg, Colour fg);
// One 38-high sound row; `play_id` -1 for a row that plays nothing.
void cry_row(Canvas& c, const PageLook& look, float x, float y, float w, int play_id, std::u16string_view name,
             std::u16string_view tag, std::u16string_view right, bool later, bool in_use);
// The Looks tab in the content rectangle, for the selected species.
void draw_styles(Canvas& c, const PageLook& look, Rect ct);
// The picture sections and the model line from `top` (ct.y when negative).
void draw_looks(Canvas& c, const PageLook& look, Rect ct, float top);
// The height a picture section needs for `count` pictures in a column `cw` wide.
float picture_section_height(float cw, size_t count);
// The Sound tab in the content rectangle from `top`.
void draw_sound(Canvas& c, const PageLook& look, Rect ct, float top);
// The Overview's cries card.
void draw_cries_card(Canvas& c, const PageLook& look, Rect r, const Entry& e);

}  // namespace studio
