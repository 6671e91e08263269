// Stand-in of frame smoothing's answer to the FIFO, which frame smoothing builds: it never
// keeps steps yet.
#include "../gx_internal.hpp"
#include "doredo/standin.h"

namespace doredo::gx::fifo::detail {

VASK_STANDIN bool smoothing_keeps_steps() { return false; }

}  // namespace doredo::gx::fifo::detail
