// Turns the handed-over operations of a frame packet into WebGPU commands on the render
// worker; the pipeline binding every draw encoder uses; the clear pipeline and draw that
// emulate the console's frame-buffer clears inside a pass.
#pragma once

#include <cstdint>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/gfx/pipeline_cache.hpp"
#include "doredo/gfx/types.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace doredo::gfx {

namespace detail {
void encode_op(const wgpu::CommandEncoder& encoder, FramePacket& packet, const FrameOp& op);
// Encodes every render pass and texture copy of a packet again, without palette
// conversions, staging copies, encoder tasks or readbacks; the number of draws in its sealed,
// kept passes.
uint32_t encode_replay(const wgpu::CommandEncoder& encoder, FramePacket& packet);
// The packet of the op being encoded, for the draw encoders; null outside encode_op.
FramePacket* encoding_packet();

// The frame buffer's first pass of a frame only clears it when it draws nothing; once a
// submitted frame has left the frame buffer holding nothing but that clear, a later one
// whose first pass would clear the same targets to the same values again skips the pass.
// Render worker: at the end of a frame, whether it was submitted with its encoder.
void note_frame_end(const FramePacket& packet, bool submitted);
// Any thread: the frame buffer was written outside the frames' own ops (a kept step drawn
// again), so what it holds is no longer known.
void forget_frame_buffer_contents();
// Render worker: lets go of the held targets before the device goes.
void drop_held_clear();
// How many first passes were skipped so.
uint64_t skipped_first_passes();
}  // namespace detail

// Sets the pipeline unless the pass being encoded already has it.
void bind_pipeline(const wgpu::RenderPipeline& pipeline, WGPURenderPassEncoder pass);
// False while the pipeline is not built; the caller then skips its draw.
bool bind_pipeline(PipelineRef ref, WGPURenderPassEncoder pass);

namespace clear {

struct DrawData {
  PipelineRef pipeline = 0;
  WGPUColor color{0.0, 0.0, 0.0, 0.0};
  float depth = 0.0f;  // already reversed
  ClipRect rect;
};

wgpu::RenderPipeline create_pipeline(const PipelineConfig& config, const RenderTargetLayout& layout);
void render(const DrawData& data, WGPURenderPassEncoder pass, WGPUExtent3D targetSize);
// Registers the clear pipelines' create function with the pipeline cache.
void initialize();
// The draw encoder of clear commands (payload: a DrawData).
void render_command(const void* payload, WGPURenderPassEncoder pass, const detail::RenderPass& renderPass);

}  // namespace clear
}  // namespace doredo::gfx
