// What the platform layer asks of its Dear ImGui integration (the debug panel). The panel
// must leave the mouse cursor alone while the input layer hides or captures it; the input
// layer says so through the hook that the platform start registers with this call.
#pragma once

namespace doredo::imgui {

// Nothing while no ImGui context exists. True forbids the panel to change the cursor
// (unless that was forbidden already) and remembers doing so; false lifts only its own ban.
void set_cursor_managed(bool managed);

}  // namespace doredo::imgui
