// The hub page's look. The hub's code only sets classes, texts, properties and decorators
// through UiDoc; this painter turns them into the page: it places every element of
// hub.rml for the body's classes (the page's style is the table in paint_hub.cpp), writes
// each element's boxes back for geometry and clicks, and draws the disc turned by its
// "transform", swaying, lifted and smeared while it spins fast, the pictures of decorators, the buttons and the texts.
#pragma once

#include <cstdint>
#include <functional>

#include "ui_canvas.h"
#include "ui_presenter.h"

namespace vask::ui {

// The page's colours: dark by default, "light" on the body for the light theme.
struct HubColours {
  uint32_t page, text, dim, button, button_hover, panel, accent;
};
inline constexpr HubColours kHubDark{0x1B211C, 0xE4EBE2, 0xA7B3A5, 0x2C352D, 0x3A473B, 0x252D26, 0xBACFB5};
inline constexpr HubColours kHubLight{0xEEF2EC, 0x1F2A1E, 0x5B6A58, 0xDCE3D9, 0xCCD6C8, 0xE2E8DF, 0x7E9B78};

// The sway the page gives the disc while nothing holds it: a bob of the disc's float (dp)
// and a tilt of the disc (degrees) at `ms` on the clock.
void hub_sway(uint64_t ms, float& bob_dp, float& tilt_deg);

// The layout and paint steps and the text measure for the hub's page, drawn into `canvas`
// at the presenter's size and pixel ratio. The two must outlive the painter.
UiPainter hub_painter(UiPresenter& presenter, UiCanvas& canvas);

}  // namespace vask::ui
