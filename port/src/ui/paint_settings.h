// The Settings window's look and the speed badge's. The window's code only sets classes,
// texts and properties through UiDoc, and settings.rml's style gives every part its place
// and look for the body's classes (the side panel, the full window with its tab column,
// the report panel, the dialogs, the menu bar and its lists, the toast, the adapter's
// progress, the cover and the quit fade at the opacity the frame work gives them); the
// layout writes each element's boxes, so clicks, slider drags and the menu bar's placing
// find what is drawn, and these painters draw it as the style says.
#pragma once

#include "ui_canvas.h"
#include "ui_presenter.h"

namespace vask::ui {

// The paint step for settings.rml, drawn into `canvas` at the presenter's size and pixel
// ratio. The two must outlive the painter.
UiPainter settings_painter(UiPresenter& presenter, UiCanvas& canvas);
// The same for the speed badge's document ("speed_badge").
UiPainter badge_painter(UiPresenter& presenter, UiCanvas& canvas);

}  // namespace vask::ui
