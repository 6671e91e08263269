// Frame-buffer copies turned into what the game samples from a copy of that GX format:
// intensity, single channels, channel pairs, bytes of the 24-bit depth. One small render
// pass per copy, drawn by the frame encoder right after the pass it copies, into an RGBA8
// texture whose channels the GX shaders read like a decoded console texture. The same
// module draws plain copies (the blit) and turns depth attachments into float snapshots.
#pragma once

#include <cstdint>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/webgpu/webgpu.h"

namespace doredo::gfx::tex_copy_conv {

enum class SampleFilter : uint8_t { Nearest = 0, Linear = 1 };

// The block the conversion shaders read: the copied rectangle as a part of the source
// (offset and scale of the texture coordinate) and whether the source's alpha is ignored.
struct Uniforms {
  float offset[2] = {0.0f, 0.0f};
  float scale[2] = {1.0f, 1.0f};
  uint32_t opaqueAlpha = 0;
  uint32_t pad[3] = {0, 0, 0};
};
static_assert(sizeof(Uniforms) == 32);

struct ConvRequest {
  uint32_t fmt = 0;  // GXTexFmt of the copy
  uint32_t srcFmt = 0;  // GXPixelFmt of the frame buffer
  // The colour attachment, or the depth attachment for the depth formats.
  WGPUTextureView srcView = nullptr;
  // The buffer holding the Uniforms block and where it lies in it.
  WGPUBuffer uniformBuffer = nullptr;
  Range uniformRange;
  TextureHandle dst;
  SampleFilter sampleFilter = SampleFilter::Nearest;
};

// Builds the pipelines, layouts and samplers, replacing any that exist; the depth
// conversions and snapshots only with the device's core features.
void initialize();
void shutdown();
// Whether `fmt` converts through a pipeline of its own (false before initialize).
bool needs_conversion(uint32_t fmt);
bool is_depth_format(uint32_t fmt);
// Encodes the conversion of the request's format; a format without a pipeline stops the
// program.
void run(WGPUCommandEncoder encoder, const ConvRequest& request);
// Encodes a plain copy of the rectangle into the destination.
void blit(WGPUCommandEncoder encoder, const ConvRequest& request);
bool snapshot_depth_supported();
// Writes the depth of `src` (sample 0) into the R32Float `dst`.
void snapshot_depth(WGPUCommandEncoder encoder, WGPUTextureView src, uint32_t sampleCount, WGPUTextureView dst);

}  // namespace doredo::gfx::tex_copy_conv
