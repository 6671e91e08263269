// The registered maker of each window's 3D view.
#include "studio/view_handle.h"

#include <string>
#include <utility>

#include "studio/log.h"

namespace studio {

namespace {

ViewHandleMaker g_view_maker = nullptr;
std::string g_view_failure;

}  // namespace

void set_view_handle_maker(ViewHandleMaker maker) { g_view_maker = maker; }

void note_view_failure(std::string reason) { g_view_failure = std::move(reason); }

const std::string& view_failure() { return g_view_failure; }

ViewHandle make_view_handle(uint32_t window) {
  // A maker that fails logs its own reason.
  if (!g_view_maker) {
    logf(Level::Info, "viewer", "3D view unavailable: this program has none");
    note_view_failure("this program has none");
    return ViewHandle();
  }
  return ViewHandle(g_view_maker(window));
}

}  // namespace studio
