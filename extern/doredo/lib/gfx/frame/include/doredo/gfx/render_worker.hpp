// The one thread that encodes the frames' GPU work, in the order it was queued. Everything
// else hands it items; with no worker running every item runs at once on its caller.
#pragma once

#include <cstdint>

#include "doredo/gfx/bounded_queue.hpp"

namespace doredo::gfx::render_worker {

// Longest the worker blocks waiting for an item, so that the idle hook keeps running and a
// stop asked for without a shutdown is seen.
inline constexpr int64_t IdlePumpIntervalNs = 1'000'000;

// Returns how many nanoseconds until the hook wants to run again.
using IdleHook = int64_t (*)() noexcept;

// Starts the worker and registers it with the device code (its render-worker hooks).
void initialize();
void shutdown();

void enqueue_begin_frame(uint64_t frameId, WorkCallback work);
void enqueue_encode_pass(uint64_t frameId, uint32_t passIndex, WorkCallback work);
void enqueue_end_frame(uint64_t frameId, WorkCallback work);
void enqueue_work(WorkCallback work);
// Returns once every item queued before it has run; at once on the worker itself.
void synchronize();
// True on the worker's own thread.
bool is_worker_thread();

bool is_idle();

void set_idle_hook(IdleHook hook);
// Holds the idle hook off until the matching resume_idle_hook (holds nest); false, and
// nothing held, when VASK_RESIZE_STRESS_NOPAUSE=1 turns the holding off.
bool pause_idle_hook();
void resume_idle_hook();

ItemTiming item_timing(bool reset);
LastItem last_item();
int64_t steady_now_ns();

}  // namespace doredo::gfx::render_worker
