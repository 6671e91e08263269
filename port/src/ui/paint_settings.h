// The Settings window's look. The window's code only sets classes, texts and properties
// through UiDoc; this painter turns settings.rml into the window for the body's classes:
// the side panel over the game (its first level and one tab's rows), the full window with
// its tab column (over the game and over the hub), the report panel with its text box,
// the dialogs, the menu bar and its lists, the toast, the adapter's progress, and the
// fullscreen cover and quit fade at the opacity the frame work gives them. It writes each
// element's box back, so clicks, slider drags and the menu bar's placing find what was
// painted. The speed badge's own small document has a painter here too.
#pragma once

#include <cstdint>

#include "ui_canvas.h"
#include "ui_presenter.h"

namespace vask::ui {

// The window's colours: dark by default, "light" on the body for the light theme.
struct SettingsColours {
  uint32_t veil, panel, row, row_focus, text, dim, accent, switch_off, knob, danger;
};
inline constexpr SettingsColours kSettingsDark{0x0B0D0C, 0x171B19, 0x222825, 0x2C3430, 0xE9EDEA,
                                               0x9AA39D, 0xE8955A, 0x4A524D, 0xF4F6F5, 0xD0563E};
inline constexpr SettingsColours kSettingsLight{0x0B0D0C, 0xF3F5F3, 0xE4E9E5, 0xD6DDD8, 0x1C2320,
                                                0x5E6862, 0xC8662A, 0xAAB3AD, 0xFFFFFF, 0xB8412B};

// The layout and paint steps and the text measure for settings.rml, drawn into `canvas`
// at the presenter's size and pixel ratio. The two must outlive the painter.
UiPainter settings_painter(UiPresenter& presenter, UiCanvas& canvas);
// The same for the speed badge's document ("speed_badge").
UiPainter badge_painter(UiPresenter& presenter, UiCanvas& canvas);

}  // namespace vask::ui
