#include "ui_window.h"

namespace vask::ui {
namespace {
UiContext* s_context = nullptr;
}  // namespace

void set_window_context(UiContext* context) { s_context = context; }

UiContext* window_context() { return s_context; }

}  // namespace vask::ui
