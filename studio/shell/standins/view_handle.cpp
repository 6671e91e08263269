// Stand-in of the 3D view library's implementation maker: no 3D view yet, so every window
// runs as with "--no-3d".
#include "doredo/standin.h"
#include "studio/log.h"
#include "studio/view_handle.h"

namespace studio {

VASK_STANDIN std::unique_ptr<ViewHandleImpl> make_view_handle_impl(uint32_t) {
  logf(Level::Info, "viewer", "3D view unavailable");
  return nullptr;
}

}  // namespace studio
