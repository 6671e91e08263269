// One frame of a studio window: the base layer (the tab bar, the rail, the species list and
// the page the current tab shows, drawn by the pages), the top layer over it (the rail's
// labels, the global search field, the palette's dimming, the hover card, the toast, the
// crash and removed-disc bars, the go-back and report panels) and the
// window's picture put on screen by its page window. Every clickable element records its
// area while drawn, so the window's hits always describe the frame on screen.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "studio/canvas.h"
#include "studio/layout.h"

namespace studio {

void paint_base(Canvas& c, const Layout& L);
// Draws the top layer and answers the bounds it drew over (empty: nothing).
Rect paint_top(Canvas& c, const Layout& L);

// Draws and presents the current window's frame; nothing for a window without pixels or
// without a drawing device. A lost device lets every device object go; the next paint makes
// them anew.
void paint();
// Puts the 3D view's newest frame on screen over the cached base layer with the top layer
// drawn again; a window without a drawn page paints in full instead.
void compose_view();
// The current window's picture as last presented, as RGBA; false when none was drawn.
bool read_window_frame(std::vector<uint8_t>& rgba, int& width, int& height);
// Writes the current window's last frame as a PNG file (logged under "shot"), only its 3D
// view's part in a run that pictures the model alone; false when none was drawn or it could
// not be written.
bool capture_window(const std::string& path);
// Lets the current window's drawing go (it is closing).
void paint_window_closed();
// Paints the current window now and gives its picture with the 3D view's frame in it:
// RGBA, rows from the top, width x height pixels; false when it cannot be drawn.
bool window_picture(std::vector<uint8_t>& rgba, int& width, int& height);

}  // namespace studio
