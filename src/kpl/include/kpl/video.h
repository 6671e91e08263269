// The scene graph's video and render layer as the engine's graphics layer (kx/kx_gfx.h)
// uses it: start-up and render passes (kpl/init.h), the video module with its frame
// buffers, retrace and draw-done callbacks (kpl/vi.h), cameras (kpl/cobj.h), and the count
// of joints drawn (kpl/dobj.h).
#pragma once

#include "kpl/cobj.h"
#include "kpl/dobj.h"
#include "kpl/init.h"
#include "kpl/vi.h"
