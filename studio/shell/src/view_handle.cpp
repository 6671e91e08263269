// The registered maker of each window's 3D view.
#include "studio/view_handle.h"

#include "studio/log.h"

namespace studio {

namespace {

ViewHandleMaker g_view_maker = nullptr;

}  // namespace

void set_view_handle_maker(ViewHandleMaker maker) { g_view_maker = maker; }

ViewHandle make_view_handle(uint32_t window) {
  // A maker that fails logs its own reason.
  if (!g_view_maker) {
    logf(Level::Info, "viewer", "3D view unavailable: this program has none");
    return ViewHandle();
  }
  return ViewHandle(g_view_maker(window));
}

}  // namespace studio
