// Placeholders for the neighbours of the device code that are not built yet: the render
// worker. Each is weak, so the real one replaces it as soon as it is linked (and a test may
// stand in for it with its own).
#include "doredo/gfx/render_worker_hooks.hpp"

#define DOREDO_GPU_PLACEHOLDER __attribute__((weak))

namespace doredo::gfx {
// Placeholder: without a render worker nothing is ever queued, so there is nothing to wait for.
DOREDO_GPU_PLACEHOLDER void gpu_synchronize() {}
namespace render_worker {
DOREDO_GPU_PLACEHOLDER bool is_worker_thread() { return false; }
DOREDO_GPU_PLACEHOLDER IdleHookPause::IdleHookPause() : m_active(false) {}
DOREDO_GPU_PLACEHOLDER IdleHookPause::~IdleHookPause() {}
}  // namespace render_worker
}  // namespace doredo::gfx
