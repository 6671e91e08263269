// Placeholders for the neighbours of the device code that are not built yet: the platform
// window, the render worker and the blob cache. Each is weak, so the real one replaces it
// as soon as it is linked (and a test may stand in for it with its own).
#include "doredo/gfx/render_worker.hpp"
#include "doredo/webgpu/gpu_cache.hpp"
#include "doredo/window.hpp"

#define DOREDO_GPU_PLACEHOLDER __attribute__((weak))

namespace doredo::window {
// Placeholder: the platform window is not built yet, so there is none.
DOREDO_GPU_PLACEHOLDER DoredoWindowSize get_window_size() { return DoredoWindowSize{}; }
DOREDO_GPU_PLACEHOLDER SDL_Window* get_sdl_window() { return nullptr; }
DOREDO_GPU_PLACEHOLDER SDL_Renderer* get_sdl_renderer() { return nullptr; }
DOREDO_GPU_PLACEHOLDER bool is_presentable() { return false; }
DOREDO_GPU_PLACEHOLDER bool is_minimized() { return false; }
DOREDO_GPU_PLACEHOLDER bool push_custom_event(CustomEvent) { return false; }
}  // namespace doredo::window

namespace doredo::gfx {
// Placeholder: without a render worker nothing is ever queued, so there is nothing to wait for.
DOREDO_GPU_PLACEHOLDER void gpu_synchronize() {}
namespace render_worker {
DOREDO_GPU_PLACEHOLDER bool is_worker_thread() { return false; }
DOREDO_GPU_PLACEHOLDER IdleHookPause::IdleHookPause() {}
DOREDO_GPU_PLACEHOLDER IdleHookPause::~IdleHookPause() {}
}  // namespace render_worker
}  // namespace doredo::gfx

namespace doredo::webgpu {
// Placeholder: the blob cache is not built yet; Dawn finds nothing and keeps nothing.
DOREDO_GPU_PLACEHOLDER size_t load_from_cache(const void*, size_t, void*, size_t, void*) { return 0; }
DOREDO_GPU_PLACEHOLDER void store_to_cache(const void*, size_t, const void*, size_t, void*) {}
DOREDO_GPU_PLACEHOLDER void cache_shutdown() {}
}  // namespace doredo::webgpu
