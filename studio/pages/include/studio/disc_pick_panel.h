// The studio's own disc dialog, drawn over the whole window where the desktop shows no file
// dialog (no portal, no zenity): a path field, the listed folder's subfolders and disc
// images, Up, Open and Cancel. The front keeps its state and takes its clicks and keys.
#pragma once

#include "studio/canvas.h"
#include "studio/draw.h"

namespace studio {

// The dialog's card and its path field, for a window `w` x `h`.
Rect pick_rect(float w, float h);
Rect pick_field_rect(float w, float h);
// How many rows of the listing the card shows at once.
int pick_rows_shown(float w, float h);
// The dialog when it is open in the current window.
void draw_disc_pick(Canvas& c, const PageLook& look, float w, float h);

}  // namespace studio
