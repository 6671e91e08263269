// What the FIFO asks of frame smoothing, which is not built yet: its stand-in is in
// standins/, and the real answer replaces it there.
#pragma once

namespace doredo::gx::fifo::detail {

// Frame smoothing currently keeps steps.
bool smoothing_keeps_steps();

}  // namespace doredo::gx::fifo::detail
