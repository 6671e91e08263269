// The window's presenter and canvas for the program's run.
#include "ui_program.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "doredo/log.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "doredo/window.hpp"
#include "paint_controls.h"
#include "paint_hub.h"
#include "paint_settings.h"
#include "pc_paths.h"
#include "ui_canvas.h"
#include "doredo/webgpu/gpu.hpp"
#include "ui_presenter.h"
#include "ui_report.h"
#include "ui_window.h"

namespace vask::ui {
namespace {

constexpr doredo::Module Log("vask::ui");

// The presenter is declared after the canvas and so is destroyed first, while the canvas its
// painters were made with still exists. Its 1 by 1 size only holds until start_window_ui sets the
// real one.
struct WindowUi {
  UiCanvas canvas;
  UiPresenter presenter{1, 1};
};
std::unique_ptr<WindowUi> s_window;

}  // namespace

bool start_window_ui(std::string_view hub_page, std::string_view settings_page) {
  // A second start keeps the running presenter and the page paths of the first call; the new
  // arguments are ignored.
  if (s_window) return true;
  if (!doredo::rmlui::is_initialized()) {
    Log.warn("The UI render target is not up: the window has no UI context");
    return false;
  }
  s_window = std::make_unique<WindowUi>();
  WindowUi& w = *s_window;
  const doredo::rmlui::Metrics m = doredo::rmlui::metrics();
  // Metrics of zero fall back to 1, so the layout never gets an empty size or a zero ratio.
  w.presenter.set_dimensions(m.width > 0 ? m.width : 1, m.height > 0 ? m.height : 1);
  w.presenter.set_dp_ratio(m.dpRatio > 0 ? m.dpRatio : 1.0f);
  w.presenter.set_painter(hub_page, hub_painter(w.presenter, w.canvas));
  char controls[1400];
  pc_paths_get(PC_PLACE_UI, "controls.rml", controls, sizeof controls);
  w.presenter.set_painter(controls, controls_painter(w.presenter, w.canvas));
  w.presenter.set_painter(settings_page, settings_painter(w.presenter, w.canvas));
  w.presenter.set_painter("speed_badge", badge_painter(w.presenter, w.canvas));
  attach_to_target(w.presenter, w.canvas);
  // An automated run reads what the window shows from the report each frame writes.
  if (const char* report = getenv("VASK_UI_REPORT"); report != nullptr && report[0] != '\0') {
    // Copied into the painter, which outlives this call and the pointer getenv returned.
    const std::string path = report;
    doredo::rmlui::set_painter([path](const doredo::rmlui::Metrics& metrics, doredo::rmlui::RenderInterface& renderer) {
      // Drawing comes first, so that the report describes the frame just laid out.
      const ImDrawData* data = draw_frame(s_window->presenter, s_window->canvas, metrics, &renderer);
      ReportMapping mapping;
      // Without a window or with an empty size the mapping stays the identity, and nothing is
      // divided by zero.
      if (doredo::window::get_sdl_window() != nullptr && metrics.width > 0 && metrics.height > 0) {
        const DoredoWindowSize window = doredo::window::get_window_size();
        const doredo::webgpu::Viewport vp = doredo::webgpu::calculate_present_viewport(
            window.native_fb_width, window.native_fb_height, uint32_t(metrics.width), uint32_t(metrics.height));
        if (window.native_fb_width > 0 && window.native_fb_height > 0 && vp.width > 0 && vp.height > 0) {
          // The viewport is in framebuffer pixels, the report in window points. With a window 1280
          // wide, a framebuffer of 2560 and a viewport at 320, 1920 wide, for 960 content pixels,
          // to_x is 0.5, the offset 160 and the scale 1: content x 100 lies at 260.
          const float to_x = float(window.width) / float(window.native_fb_width);
          const float to_y = float(window.height) / float(window.native_fb_height);
          mapping = {vp.left * to_x, vp.top * to_y, vp.width / float(metrics.width) * to_x,
                     vp.height / float(metrics.height) * to_y};
        }
      }
      // A failed write is only logged; the frame is still shown.
      if (!write_ui_report(path, s_window->presenter, s_window->canvas, mapping, &renderer)) {
        Log.warn("The UI report could not be written to {}", path);
      }
      return data;
    });
  }
  set_window_context(&w.presenter);
  set_window_input([](const doredo::input::InputEvent& event) {
    if (!s_window) return false;
    const DoredoWindowSize size =
        doredo::window::get_sdl_window() != nullptr ? doredo::window::get_window_size() : DoredoWindowSize{};
    return s_window->presenter.process_input(event, size).handled;
  });
  return true;
}

void stop_window_ui() {
  if (!s_window) return;
  // The hooks and the raw context pointer go before the presenter they lead to. The report's
  // painter uses s_window without a check, so it must be gone before the reset.
  set_window_input({});
  set_window_context(nullptr);
  doredo::rmlui::set_painter({});
  doredo::rmlui::set_pointer_leave({});
  s_window.reset();
}

}  // namespace vask::ui
