// The controls screen's paint: its document as its style says.
#include "paint_controls.h"

#include "ui_paint.h"

namespace vask::ui {

UiPainter controls_painter(UiPresenter& presenter, UiCanvas& canvas) { return styled_painter(presenter, canvas); }

}  // namespace vask::ui
