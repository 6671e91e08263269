// The frame-smoothing planner as the frame core sees it: it plans each kept step against the
// records of the steps before it, prepares the blended cameras and matrices of a picture
// between two steps, and, while its overrides are armed, hands the GX draw encoder the
// blended vertex starts and uniform blocks in place of the recorded ones. The frame core only
// calls it; what it computes is frame smoothing's own.
#pragma once

#include <cstdint>
#include <vector>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace doredo::gfx::smooth_camera {

// The records of the step two before the kept one.
struct TwoBack {
  const std::vector<detail::VaskSmoothCamera>& cameras;
  const std::vector<detail::VaskSmoothBlock>& blocks;
  const std::vector<uint8_t>& bytes;
};

// Render worker: plans the in-between pictures of `kept` from the records of the step before
// it (and `twoBack`, the one before that); `history` says those steps lead up to this one.
void plan_step(const detail::FramePacket& kept, const std::vector<detail::VaskSmoothCamera>& previousCameras,
               const std::vector<detail::VaskSmoothBlock>& previousBlocks,
               const std::vector<uint8_t>& previousBlockBytes, bool history, uint32_t retrace,
               const TwoBack& twoBack);
// Render worker: readies the picture at `fraction` of the way to the next step; the number of
// items the overrides will replace (0: nothing moves).
uint32_t prepare(const detail::FramePacket& kept, float fraction);
void begin_override();
void end_override();
// While armed: the replacement vertex start of a draw, or false to keep it.
bool override_vertices(uint32_t& vtxStart);
// While armed: the replacement uniform offset of a draw and the bind group it lies in, or
// false to keep the recorded block.
bool override_uniform(uint32_t& uniformOffset, WGPUBindGroup& group);
void shutdown();

}  // namespace doredo::gfx::smooth_camera
