// The window's one UI context, as the screens reach it: the program sets the presenter
// that draws into its window, a screen's test sets the recording fake. Screens ask for it
// when they open, so that one without a context (no display, the UI not set up) can say so
// and step aside instead of drawing nowhere. Main thread only.
#pragma once

#include <functional>

#include "doredo/input/event.hpp"
#include "ui_doc.h"

namespace vask::ui {

// Null takes the context away again.
void set_window_context(UiContext* context);
// Null while none is set.
UiContext* window_context();

// How a screen hands an input event to the context (keys, text, pointer, scroll): the
// presenter's own mapping, set with the context. True when the context used it.
void set_window_input(std::function<bool(const doredo::input::InputEvent&)> input);
bool window_input(const doredo::input::InputEvent& event);
// A screen's step that reads its focused field (Enter's confirm), run once the field has
// taken the letters typed before it: the context's `after_typing`, or now without one.
void after_typing(std::function<void()> action);

}  // namespace vask::ui
