// What the UI documents ask of the system through SDL: the clipboard, the mouse cursor a
// pointer over an element asks for, and the text input that brings the IME's candidate
// window up under the caret of a focused field and takes it down when the field loses
// focus. Without a window (tests, tools) the cursor and text-input calls do nothing, so
// callers need no check of their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "doredo/config.h"
#include "doredo/rmlui/ui_input.hpp"

namespace doredo::rmlui {

void set_clipboard_text(std::string_view text);
// Empty when the clipboard holds no text.
std::string clipboard_text();

// The cursor by its style name: "pointer" (a hand over what takes a click), "text" (over
// a text field), anything else the arrow.
void set_mouse_cursor(std::string_view name);

// Starts text input in the window, with its area one line under the caret (content pixels
// of a `content_width` x `content_height` UI shown in `window`); returns the area set.
std::optional<TextInputArea> activate_keyboard(const DoredoWindowSize& window, int content_width, int content_height,
                                               float caret_x, float caret_y, float line_height);
void deactivate_keyboard();
// True while text input runs in the window.
bool keyboard_active();

}  // namespace doredo::rmlui
