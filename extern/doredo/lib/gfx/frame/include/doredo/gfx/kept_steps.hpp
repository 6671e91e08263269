// Frame smoothing's kept step: the last handed-over frame packet, kept (with the smoothing
// records of the two steps before it) so that the render worker can draw it again, exactly
// or blended by the planner towards the next step. A step may draw into textures it also
// reads (frame-buffer copies), so the copy targets are saved as they were before the step
// ran and put back before every replay; after blended pictures the next frame first draws
// the exact step again.
//
// Everything here runs on the render worker, except kept_step_state, kept_step_exact and the
// counters, which any thread may ask (the answer is of that moment).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace doredo::gfx {

enum class KeptStep : uint8_t {
  None = 0,  // no step is kept
  Replayable = 1,  // a step is kept and can be drawn again
  KeptEfb = 2,  // the step began from the frame buffer the step before left: a replay would not match it
  Resized = 3,  // the frame buffer was made anew since the step
  Stale = 4,  // the step ended more than KeptStepMaxAge frames ago
};
inline constexpr uint32_t KeptStepMaxAge = 16;
// Saved copy-target textures kept for reuse.
inline constexpr size_t CapturePoolLimit = 32;

KeptStep kept_step_state();
// Hands the kept step and the records before it to the planner; nothing without a kept step.
void plan_kept_step(bool history, uint32_t retrace);
// Draws the kept step again as it was; the number of draws encoded (0: not replayable).
uint32_t encode_kept_step(const wgpu::CommandEncoder& encoder);
// Draws the picture at `fraction` of the way to the next step. `reaimed`: the items the
// planner moved; `drew`: anything was encoded. With nothing to move and the targets already
// showing the exact step, nothing is drawn unless `always`.
uint32_t encode_kept_step_blended(const wgpu::CommandEncoder& encoder, float fraction, uint32_t& reaimed, bool always,
                                  bool& drew);
// The copy targets and the frame buffer hold the kept step's own result.
bool kept_step_exact();
uint64_t kept_step_restores();
uint64_t capture_copies();

namespace detail {

// The end-of-frame step's share, render worker: draws the exact step again when a blended
// picture overwrote it, then keeps `packet` as the new kept step (keeping on; the packet is
// moved out) or drops the kept step (keeping off). True when the packet was kept.
bool kept_steps_frame_end(FramePacket& packet);
// Drops the kept step, its records and every saved texture (shutdown).
void drop_kept_steps();
// Game thread, for a packet just made anew: gives it the record vectors of a step that was
// let go, emptied but with their room, so that keeping every frame grows nothing.
void adopt_spare_records(FramePacket& packet);

// For tests.
struct KeptStepCounts {
  size_t captures = 0;
  size_t pool = 0;
  size_t previousCameras = 0;
  size_t before2Cameras = 0;
};
KeptStepCounts kept_step_counts();
// The sizes of the saved textures in the pool, oldest first.
std::vector<WGPUExtent3D> capture_pool_sizes();
}  // namespace detail

}  // namespace doredo::gfx
