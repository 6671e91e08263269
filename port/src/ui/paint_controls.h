// The controls screen's look. The screen's code only writes RML, classes and properties
// through UiDoc; this painter lays controls.rml out on its 1340 x 800 dp design (the
// controller from its "controlsart" layers with the labels beside it, the side panel's rows
// and both stick gates, whose dots sit where the screen's "left" and "top" put them),
// writes every element's boxes back for clicks, moves and drags, and draws it.
#pragma once

#include "ui_canvas.h"
#include "ui_presenter.h"

namespace vask::ui {

// Where the design's origin lies in the window, in dp, and the pixels per dp.
struct ControlsFrame {
  float k = 1;
  float ox = 0, oy = 0;
};
ControlsFrame controls_frame(float width_px, float height_px, float dp_ratio);

// The layout and paint steps for controls.rml, drawn into `canvas` at the presenter's size
// and pixel ratio. The two must outlive the painter.
UiPainter controls_painter(UiPresenter& presenter, UiCanvas& canvas);

}  // namespace vask::ui
