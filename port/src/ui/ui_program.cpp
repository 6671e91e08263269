// The window's presenter and canvas for the program's run.
#include "ui_program.h"

#include <memory>

#include "doredo/log.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "doredo/window.hpp"
#include "paint_controls.h"
#include "paint_hub.h"
#include "paint_settings.h"
#include "pc_paths.h"
#include "ui_canvas.h"
#include "ui_presenter.h"
#include "ui_window.h"

namespace vask::ui {
namespace {

constexpr doredo::Module Log("vask::ui");

struct WindowUi {
  UiCanvas canvas;
  UiPresenter presenter{1, 1};
};
std::unique_ptr<WindowUi> s_window;

}  // namespace

bool start_window_ui(std::string_view hub_page, std::string_view settings_page) {
  if (s_window) return true;
  if (!doredo::rmlui::is_initialized()) {
    Log.warn("The UI render target is not up: the window has no UI context");
    return false;
  }
  s_window = std::make_unique<WindowUi>();
  WindowUi& w = *s_window;
  const doredo::rmlui::Metrics m = doredo::rmlui::metrics();
  w.presenter.set_dimensions(m.width > 0 ? m.width : 1, m.height > 0 ? m.height : 1);
  w.presenter.set_dp_ratio(m.dpRatio > 0 ? m.dpRatio : 1.0f);
  w.presenter.set_painter(hub_page, hub_painter(w.presenter, w.canvas));
  char controls[1400];
  pc_paths_get(PC_PLACE_UI, "controls.rml", controls, sizeof controls);
  w.presenter.set_painter(controls, controls_painter(w.presenter, w.canvas));
  w.presenter.set_painter(settings_page, settings_painter(w.presenter, w.canvas));
  w.presenter.set_painter("speed_badge", badge_painter(w.presenter, w.canvas));
  attach_to_target(w.presenter, w.canvas);
  set_window_context(&w.presenter);
  set_window_input([](const doredo::input::InputEvent& event) {
    if (!s_window) return false;
    const DoredoWindowSize size = doredo::window::get_sdl_window() != nullptr ? doredo::window::get_window_size() : DoredoWindowSize{};
    return s_window->presenter.process_input(event, size).handled;
  });
  return true;
}

void stop_window_ui() {
  if (!s_window) return;
  set_window_input({});
  set_window_context(nullptr);
  doredo::rmlui::set_painter({});
  s_window.reset();
}

}  // namespace vask::ui
