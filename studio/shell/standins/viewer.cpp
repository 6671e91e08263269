// Stand-in of the 3D view library's implementation maker: no 3D view yet, so every window
// runs as with "--no-3d".
#include "doredo/standin.h"
#include "studio/log.h"
#include "studio/viewer.h"

namespace studio {

VASK_STANDIN std::unique_ptr<ViewerImpl> make_viewer_impl(uint32_t) {
  logf(Level::Info, "viewer", "3D view unavailable");
  return nullptr;
}

}  // namespace studio
