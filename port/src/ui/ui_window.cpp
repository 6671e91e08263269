/*
 * Keeps the window's context as a borrowed pointer, to be cleared before the context is destroyed,
 * and its input handler separately: an event is reported unused while no handler is set.
 */
#include "ui_window.h"

namespace vask::ui {
namespace {
UiContext* s_context = nullptr;
std::function<bool(const doredo::input::InputEvent&)> s_input;
}  // namespace

void set_window_context(UiContext* context) { s_context = context; }

UiContext* window_context() { return s_context; }

void set_window_input(std::function<bool(const doredo::input::InputEvent&)> input) { s_input = std::move(input); }

bool window_input(const doredo::input::InputEvent& event) { return s_input ? s_input(event) : false; }

void after_typing(std::function<void()> action) {
  if (s_context != nullptr) {
    s_context->after_typing(std::move(action));
  } else {
    action();
  }
}

}  // namespace vask::ui
