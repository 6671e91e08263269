// What the FIFO asks of neighbours that live elsewhere (frame smoothing, render worker).
#pragma once

namespace doredo::gx::fifo::detail {

// Frame smoothing currently keeps steps.
bool smoothing_keeps_steps();
// The caller is the render worker thread.
bool on_render_worker();

}  // namespace doredo::gx::fifo::detail
