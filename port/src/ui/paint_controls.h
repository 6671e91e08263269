// The controls screen's look. The screen's code only writes RML, classes and properties
// through UiDoc, and controls.rml's style places the controller from its "controlsart"
// layers with the labels beside it, the side panel's rows and both stick gates, whose dots
// sit where the screen's "left" and "top" put them; the layout writes every element's boxes
// for clicks, moves and drags, and this painter draws the screen as its style says.
#pragma once

#include "ui_canvas.h"
#include "ui_presenter.h"

namespace vask::ui {

// The paint step for controls.rml, drawn into `canvas` at the presenter's size and pixel
// ratio. The two must outlive the painter.
UiPainter controls_painter(UiPresenter& presenter, UiCanvas& canvas);

}  // namespace vask::ui
