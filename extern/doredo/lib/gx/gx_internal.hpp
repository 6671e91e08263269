// What the FIFO asks of frame smoothing: whether steps are kept, answered by the draw
// backend the frame core installs (the built-in one never keeps).
#pragma once

namespace doredo::gx::fifo::detail {

// Frame smoothing currently keeps steps. Any thread.
bool smoothing_keeps_steps();

}  // namespace doredo::gx::fifo::detail
