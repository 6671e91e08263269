// The page's geometry: where the current window's child windows (the search fields, the
// report note and the 3D view) go for the page that is shown. Window thread only.
#pragma once

namespace studio {

// Clamps the page scroll and puts the current window's child windows where the painted
// page expects them.
void place_children();

}  // namespace studio
