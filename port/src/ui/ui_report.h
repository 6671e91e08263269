// What the window shows, written down for automated runs: when VASK_UI_REPORT names a file,
// every frame rewrites it (atomically) with the shown documents' texts as laid out (their
// boxes, the box each must stay in, and whether an opaque part drawn later covers them),
// the pictures they name with whether each was made and is covered so, the elements that
// take a click with the element the hit test finds at their centres, and the element under
// the pointer.
// The screen tests read it beside the X server's picture of the window, so that they check
// what a player sees against what the layout meant. Nothing is written otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "doredo/rmlui/render_interface.hpp"
#include "ui_canvas.h"
#include "ui_presenter.h"

namespace vask::ui {

// Where window points lie for content pixels: window = offset + content * scale.
struct ReportMapping {
  float offset_x = 0, offset_y = 0;
  float scale_x = 1, scale_y = 1;
};

// The report of one frame as text.
std::string ui_report(UiPresenter& presenter, UiCanvas& canvas, const ReportMapping& mapping, uint64_t frame);
// Writes the frame's report to `path` when its contents changed or every few frames, so
// that a reader sees frames pass; false when the file could not be written. With the UI
// renderer, the frame's line also says how often its layer, filter, mask and shader
// operations ran so far ("frame 9 calls PushLayer 4 CompositeLayers 4 ...").
bool write_ui_report(const std::string& path, UiPresenter& presenter, UiCanvas& canvas, const ReportMapping& mapping,
                     const doredo::rmlui::RenderInterface* renderer = nullptr);

}  // namespace vask::ui
