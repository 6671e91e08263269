// What the device and swap-chain code uses of the frame core's render worker. The worker
// itself (doredo/gfx/render_worker.hpp) builds on this; the device code can't see it.
#pragma once

namespace doredo::gfx {

// Returns once everything queued for the render worker before the call has been processed
// (at once on the worker itself).
void gpu_synchronize();

namespace render_worker {

// True on the render worker's own thread.
bool is_worker_thread();

// While one exists the worker does not run its idle presenter.
class IdleHookPause {
public:
  IdleHookPause();
  ~IdleHookPause();
  IdleHookPause(const IdleHookPause&) = delete;
  IdleHookPause& operator=(const IdleHookPause&) = delete;

private:
  bool m_active;
};

}  // namespace render_worker
}  // namespace doredo::gfx
