// What the title room, the top menu and the options screen share inside the menu module.
#pragma once

#include "kx/kx_gfx.h"
#include "pelorin/types.h"

namespace title {

// Game time of this frame in seconds: the frame step over the refresh rate (60 Hz when the
// display has not reported one yet).
inline f32 frame_time() {
  const u32 rate = fn_800D37CC();
  return f32(KXgetFrameStep()) / f32(rate != 0 ? rate : 60);
}

}  // namespace title
