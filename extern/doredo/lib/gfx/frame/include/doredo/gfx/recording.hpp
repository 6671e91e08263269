// The write side of the frame packet: byte data, passes, draws, viewports, scissors,
// uploads and copies of the frame in progress. Every finished pass or queued operation is
// handed to the render worker at once, so encoding overlaps recording.
//
// One writer at a time: the game thread begins and ends frames, the FIFO processor records
// the GX work in between, and the UI renders on the game thread after the FIFO drained.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/gfx/types.hpp"
#include "doredo/gx/gx.hpp"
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
// Queues a readback job at this point of the frame. A job that reads the frame buffer
// (`efbSource`) reads the current pass's targets after everything drawn so far, so a pass
// with work in it is handed over first and recording goes on in a pass that loads it.
// False (nothing queued) outside a pass, for a null job, and for a frame-buffer job while
// an offscreen pass records.
bool push_readback_op(std::shared_ptr<readback::Job> job, bool efbSource);

// ---- Offscreen passes, frame-buffer copies and snapshots ----
// Sets the EFB pass aside (or ends the current offscreen pass) and records into an
// offscreen target of that size; a zero size stops the program. Recording thread.
void begin_offscreen(uint32_t width, uint32_t height);
// Ends the offscreen pass and goes back to the EFB pass.
void end_offscreen();
// The checked form of begin_offscreen for game-thread callers: drains the FIFO first;
// false (with a warning) outside a pass, for a zero size or while offscreen.
bool create_pass(uint32_t width, uint32_t height);
// A frame-buffer copy: ends the current pass into `texture` (none: only the clears) and
// goes on in a pass that loads its targets; the chosen channels of `rect` are cleared.
void resolve_pass_into(TextureHandle texture, ClipRect rect, bool clearColor, bool clearAlpha, bool clearDepth,
                       gx::Vec4 clearColorValue, float clearDepthValue, uint32_t resolveFormat, uint32_t sourceFormat);

struct ResolveDesc {
  bool color = false;
  bool depth = false;
  bool normal = false;
};
struct ResolvedTargets {
  wgpu::Texture colorTexture;
  wgpu::TextureView color;
  wgpu::Texture depthTexture;
  wgpu::TextureView depth;
  wgpu::Texture normalTexture;
  wgpu::TextureView normal;
  WGPUTextureFormat colorFormat = WGPUTextureFormat_Undefined;
  uint32_t width = 0;
  uint32_t height = 0;
};
// Snapshots the current pass's targets into textures later passes of the frame may
// sample, and goes on after it. Game thread; drains the FIFO first.
bool resolve_pass(const ResolveDesc& desc, ResolvedTargets& out);

namespace detail {

// The next frame starts from the frame buffer as this one leaves it (unless the frame
// buffer is made anew in between). Any thread.
void keep_efb_next_frame();

// Entries of the offscreen target cache and its cache frame, for tests.
struct OffscreenCacheCounts {
  size_t entries = 0;
  uint64_t frame = 0;
  uint64_t bytes = 0;
};
OffscreenCacheCounts offscreen_cache_counts();

void begin_recording(FramePacket& packet, size_t frameSlot);
RecordedFrame end_recording();
void shutdown_recording();
void increment_merged_draw_count();
// The packet being recorded, null outside a frame.
FramePacket* recording_packet();
// The index of the pass being recorded (0xFFFFFFFF for none).
uint32_t current_pass_index();

// Since start-up: pushes refused (per kind) because they were larger than any overflow
// buffer could be, which returns an empty range and skips the draw that needed it; and
// pushes (with their bytes) that went to an overflow buffer because a region was full.
struct StagingOverflows {
  uint64_t verts = 0;
  uint64_t uniforms = 0;
  uint64_t indices = 0;
  uint64_t storage = 0;
  uint64_t spilledPushes = 0;
  uint64_t spilledBytes = 0;
  bool operator==(const StagingOverflows&) const = default;
};
StagingOverflows staging_overflows();

// The spill state the next recorded draw must name.
uint16_t current_spill_state();
// Render worker, at the end of a frame and before its staging buffer is unmapped: fills
// the frame's overflow buffers (region bytes, then spilled bytes) on the queue, ahead of
// the frame's commands.
void write_spilled_data(FramePacket& packet);
// Render worker, once the frame's commands were submitted: keeps the largest overflow
// buffer of each kind for later frames.
void recycle_spill_buffers(std::array<SpillRegion, SpillKindCount>& spill);

// The buffers a draw recorded at `state` reads: an overflow buffer where its kind had
// spilled, else the shared one; and the bind groups over them (null: use the shared
// groups). Render worker only.
struct SpillBuffers {
  WGPUBuffer verts = nullptr;
  WGPUBuffer uniforms = nullptr;
  WGPUBuffer indices = nullptr;
  WGPUBuffer storage = nullptr;
};
SpillBuffers spill_buffers(const FramePacket& packet, uint16_t state);
WGPUBindGroup spill_static_bind_group(FramePacket& packet, uint16_t state);
WGPUBindGroup spill_uniform_bind_group(FramePacket& packet, uint16_t state);

}  // namespace detail
}  // namespace doredo::gfx
