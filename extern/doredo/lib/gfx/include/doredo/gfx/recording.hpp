// The write side of the frame packet: byte data, passes, draws, viewports, scissors,
// uploads and copies of the frame in progress. Every finished pass or queued operation is
// handed to the render worker at once, so encoding overlaps recording.
//
// One writer at a time: the game thread begins and ends frames, the FIFO processor records
// the GX work in between, and the UI renders on the game thread after the FIFO drained.
#pragma once

#include <cstddef>
#include <cstdint>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/gfx/types.hpp"
#include "doredo/gx/viewport.hpp"
#include "doredo/webgpu/viewport.hpp"

namespace doredo::gfx {

struct ColorPassDescriptor {
  const char* label = nullptr;
  wgpu::TextureView colorView;
  wgpu::TextureView resolveView;
  WGPUTextureFormat colorFormat = WGPUTextureFormat_Undefined;
  wgpu::TextureView depthStencilView;
  WGPUTextureFormat depthStencilFormat = WGPUTextureFormat_Undefined;
  WGPUExtent3D targetSize{0, 1, 1};
  uint32_t sampleCount = 1;
  WGPULoadOp colorLoadOp = WGPULoadOp_Clear;
  WGPUStoreOp colorStoreOp = WGPUStoreOp_Store;
  WGPUColor clearColor{0.0, 0.0, 0.0, 0.0};
  bool hasDepth = false;
  WGPULoadOp depthLoadOp = WGPULoadOp_Undefined;
  WGPUStoreOp depthStoreOp = WGPUStoreOp_Undefined;
  float depthClearValue = 1.0f;
  bool hasStencil = false;
  WGPULoadOp stencilLoadOp = WGPULoadOp_Undefined;
  WGPUStoreOp stencilStoreOp = WGPUStoreOp_Undefined;
  uint32_t stencilClearValue = 0;
};

struct ReadbackCapture {
  bool active = false;
  bool offscreen = false;
  uint32_t width = 0;
  uint32_t height = 0;
};

// ---- Byte data ----
Range push_verts(const uint8_t* data, size_t length, size_t alignment);
Range push_indices(const uint8_t* data, size_t length, size_t alignment);
Range push_uniform(const uint8_t* data, size_t length);
Range push_storage(const uint8_t* data, size_t length);
Range push_texture_data(const uint8_t* data, uint32_t bytesPerRow, uint32_t rowsPerImage);
uint32_t align_uniform(uint32_t value);

// ---- Draws ----
// Appends a Draw command whose payload (at most 128 bytes) `encoder` encodes; counts the
// draw whether or not a pass could take it.
void push_draw_command(detail::DrawEncoder encoder, const void* payload, size_t size);
// The payload of the current pass's last command when it is a draw of `encoder`.
void* get_last_draw_payload(detail::DrawEncoder encoder);
bool push_custom_draw(detail::DrawTypeId type, const void* payload, size_t payloadSize);
bool push_encoder_task(detail::EncoderTaskId type, const void* payload, size_t payloadSize);

// ---- Target state and queries ----
void set_viewport(const webgpu::Viewport& viewport);
void set_scissor(const ClipRect& scissor);
gx::FbSize get_render_target_size();
RenderTargetLayout get_render_target_layout();
bool has_normal_attachment();
bool is_offscreen();
ReadbackCapture readback_capture();

// ---- Passes and queued operations ----
void begin_color_pass(const ColorPassDescriptor& desc);
void end_color_pass();
void finish();
void queue_texture_upload(TextureUpload upload);
void queue_texture_upload_data(const uint8_t* data, uint32_t bytesPerRow, uint32_t rowsPerImage,
                               const TexelCopyTexture& tex, WGPUExtent3D size);
void queue_texture_copy(const TexelCopyTexture& src, const TexelCopyTexture& dst, WGPUExtent3D size);
void queue_palette_conv(tex_palette_conv::ConvRequest request);

namespace detail {

void begin_recording(FramePacket& packet, size_t frameSlot);
RecordedFrame end_recording();
void shutdown_recording();
void increment_merged_draw_count();
// The packet being recorded, null outside a frame.
FramePacket* recording_packet();

// Pushes refused because a borrowed staging region was full, since start-up. A refused
// push returns an empty range and the draw that needed it is not recorded.
struct StagingOverflows {
  uint64_t verts = 0;
  uint64_t uniforms = 0;
  uint64_t indices = 0;
  uint64_t storage = 0;
  bool operator==(const StagingOverflows&) const = default;
};
StagingOverflows staging_overflows();

}  // namespace detail
}  // namespace doredo::gfx
