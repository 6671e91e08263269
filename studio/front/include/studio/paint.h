// The page's painting: the current window drawn from its state, as the screen shows it.
// Window thread only.
#pragma once

#include <stdint.h>

#include <vector>

namespace studio {

// Paints the current window now and gives its picture with the 3D view's frame in it:
// RGBA, rows from the top, width x height pixels; false when it cannot be drawn.
bool window_picture(std::vector<uint8_t>& rgba, int& width, int& height);

}  // namespace studio
