// What the device and swap-chain code (and the GX FIFO processor above it) needs of the
// render worker, which the frame core above them runs. The frame core registers these hooks
// when it starts its worker. Unset, there is no worker: nothing is ever queued, so there is
// nothing to wait for, no thread is the worker and no idle presenter runs to be paused.
#pragma once

namespace doredo::webgpu::render_worker {

struct Hooks {
  // Returns once everything queued for the worker before the call has been processed (at
  // once on the worker itself).
  void (*synchronize)() = nullptr;
  // True on the worker's own thread.
  bool (*is_worker_thread)() = nullptr;
  // Holds the worker's idle presenter off until the matching resume_idle; answers whether
  // it did (resume_idle follows only then).
  bool (*pause_idle)() = nullptr;
  void (*resume_idle)() = nullptr;
};

// Any thread; members left null take the defaults above.
void set_hooks(const Hooks& hooks);

void synchronize();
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

}  // namespace doredo::webgpu::render_worker
