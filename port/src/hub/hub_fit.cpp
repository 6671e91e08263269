// The hub's UI scale and the page offsets that follow the window's size: the page is laid
// out for 1,600 x 960 and scaled down to fit, never above the system's scale; the extra
// height a tall window leaves is split above and below the side pages.
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <string>

#include "doredo/rmlui/ui_target.hpp"
#include "hub_internal.h"

namespace hub {
namespace {

float s_system_scale = -1;  // the context's ratio at the first fit, kept for the process
float s_last_extra = -1;

std::string dp(float v) {
  char text[32];
  snprintf(text, sizeof text, "%gdp", double(v));
  return text;
}

void offset(const char* id, const char* side, float v) {
  if (vask::ui::UiElement* e = s_doc->element_by_id(id)) e->set_property(side, dp(v));
}

}  // namespace

void fit() {
  if (s_ui == nullptr) return;
  if (s_system_scale < 0) s_system_scale = s_ui->dp_ratio();
  const float scale =
      std::min({std::max(1.0f, 0.8f * s_system_scale), float(s_ui->width()) / 1600.0f, float(s_ui->height()) / 960.0f});
  if (!(scale > 0)) return;
  if (std::fabs(scale - s_ui->dp_ratio()) > 0.01f) doredo::rmlui::set_ui_scale(scale);
  if (s_doc == nullptr) return;
  const float extra = std::max(0.0f, (float(s_ui->height()) / scale - 960.0f) * 0.5f);
  if (std::fabs(extra - s_last_extra) <= 0.5f) return;
  s_last_extra = extra;
  offset("saves", "top", 96 - extra);
  offset("saves", "bottom", 88 - extra);
  offset("labels", "top", std::max(72.0f, 108 - extra));
  offset("right", "bottom", 80 - extra);
}

void fit_end() { doredo::rmlui::set_ui_scale(0); }

void fit_reset() {
  s_system_scale = -1;
  s_last_extra = -1;
}

}  // namespace hub
