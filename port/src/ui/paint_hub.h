// The hub page's look. The hub's code only sets classes, texts, properties and decorators
// through UiDoc, and hub.rml's style gives every element its place, colours and fonts; this
// painter draws what is the hub's own over the common drawing: the disc turned by its
// "transform", swaying, lifted and smeared while it spins fast, the focus rings on the
// focused element alone, and the gear.
#pragma once

#include <cstdint>
#include <functional>

#include "ui_canvas.h"
#include "ui_presenter.h"

namespace vask::ui {

// The sway the page gives the disc while nothing holds it: a bob of the disc's float (dp)
// and a tilt of the disc (degrees) at `ms` on the clock.
void hub_sway(uint64_t ms, float& bob_dp, float& tilt_deg);

// The paint step for the hub's page, drawn into `canvas` at the presenter's size and pixel
// ratio. The two must outlive the painter.
UiPainter hub_painter(UiPresenter& presenter, UiCanvas& canvas);

}  // namespace vask::ui
