// The game window's own UI context: one presenter and its canvas, drawn by the UI render
// target over the game picture, made the window's context and input hook so that the
// screens (the hub first) find it when they open. The platform's start makes it once the
// render target is up and its stop ends it before the device goes away.
#pragma once

#include <string_view>

namespace vask::ui {

// False (and no context) when the UI render target did not start. `hub_page` and
// `settings_page` are the paths the hub and the Settings window load their documents
// from, whose painters this registers (with the speed badge's).
bool start_window_ui(std::string_view hub_page, std::string_view settings_page);
// Takes the context and its painter away; nothing when none was started.
void stop_window_ui();

}  // namespace vask::ui
