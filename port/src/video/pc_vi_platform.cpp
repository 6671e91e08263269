// The video interface's reach into the platform layer: a frame begins and ends through the
// flat interface, and the event queue is its per-frame pump. Before the platform layer
// runs (the video interface alone, as in its own tests) there is nothing to draw into: a
// frame still counts as begun so that the frame bookkeeping goes on, and nothing is shown.
#include "doredo/doredo.h"
#include "doredo/gfx/platform.hpp"
#include "pc_vi.h"
#include "pelorin/types.h"

namespace {
bool platform_running() { return doredo_get_window() != nullptr; }
bool s_platform_frame = false;
}  // namespace

extern "C" {
int pc_vi_platform_begin_frame(void) {
  if (!platform_running()) return 1;
  s_platform_frame = doredo_begin_frame();
  return s_platform_frame ? 1 : 0;
}
void pc_vi_platform_end_frame(void) {
  if (!s_platform_frame) return;
  s_platform_frame = false;
  doredo_end_frame();
}
void pc_vi_platform_begin_overlay_frame(void) {
  if (platform_running()) doredo_overlay_frame_begin();
}
int pc_vi_platform_present_overlay_frame(void) {
  if (!platform_running()) return 1;
  return doredo_overlay_frame_present() ? 1 : 0;
}
const DoredoEvent* pc_vi_platform_events(void) {
  static const DoredoEvent none{};
  return platform_running() ? doredo_update() : &none;
}
}
