// The Settings window's and the speed badge's paint: both documents are drawn as their
// styles say.
#include "paint_settings.h"

#include "ui_paint.h"

namespace vask::ui {

UiPainter settings_painter(UiPresenter& presenter, UiCanvas& canvas) { return styled_painter(presenter, canvas); }

UiPainter badge_painter(UiPresenter& presenter, UiCanvas& canvas) { return styled_painter(presenter, canvas); }

}  // namespace vask::ui
