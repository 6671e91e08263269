// Stand-in of the Dear ImGui integration, which the UI work builds: there is no ImGui
// context in this build, so there is no panel to tell.
#include "doredo/imgui.hpp"
#include "doredo/standin.h"

namespace doredo::imgui {

VASK_STANDIN void set_cursor_managed(bool) {}

}  // namespace doredo::imgui
