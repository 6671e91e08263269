// The platform's GPU textures: creation in the format each GX format maps to, uploads of
// converted texels (through the frame being recorded, once the frame core has registered
// its upload queue), the census of live textures by label for the texture statistics, and
// the WebGPU sampler that a GX texture object's sampler bits describe.
//
// A size the device would refuse (a side of 0 or above the device's limit, more levels
// than the size has, a compressed format that is not whole blocks) is refused here instead:
// the creation functions give a null handle and log why, since a validation error is fatal
// on this device. Without a device (programs that run the GX emulation alone) a texture is
// a record without GPU objects and nothing is uploaded.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/gfx/texture_convert.hpp"
#include "doredo/gfx/types.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace doredo::gfx {

struct TextureRef {
  TextureRef() = default;
  TextureRef(const TextureRef&) = delete;
  TextureRef& operator=(const TextureRef&) = delete;
  // Leaves the census, then releases the attachment view, the sample view and the texture
  // (members go in reverse order).
  ~TextureRef();

  wgpu::Texture texture;
  wgpu::TextureView sampleTextureView;
  wgpu::TextureView attachmentTextureView;  // null for textures never rendered into
  WGPUExtent3D size{0, 1, 1};
  WGPUTextureFormat format = WGPUTextureFormat_Undefined;
  uint32_t mipCount = 1;
  uint32_t gxFormat = InvalidTextureFormat;
  bool hasArbitraryMips = false;
  bool isReplacement = false;
  std::string statsLabel;  // empty until track_texture
  uint64_t statsBytes = 0;
};

// Why the device would refuse a texture of this size, level count and format; null when
// it would not.
const char* texture_refusal(uint32_t width, uint32_t height, uint32_t mips, WGPUTextureFormat format);

// A sampled texture of the format `gxFormat` maps to, filled later by uploads.
TextureHandle new_dynamic_texture_2d(uint32_t width, uint32_t height, uint32_t mips, uint32_t gxFormat,
                                     const char* label);
// A dynamic texture filled at once from `data`: GX texels converted to the GPU layout (or a
// palette of `width` entries when `tlut` is set), or bytes already in the GPU format when
// `format` is InvalidTextureFormat. One upload per level.
TextureHandle new_static_texture_2d(uint32_t width, uint32_t height, uint32_t mips, uint32_t format,
                                    std::span<const uint8_t> data, bool tlut, const char* label);
// A sampled texture of a WebGPU format whose bytes arrive ready (write_texture takes them
// unconverted): the pictures of texture packs.
TextureHandle new_texture_2d_in_format(uint32_t width, uint32_t height, uint32_t mips, WGPUTextureFormat format,
                                       const char* label);
// The device's largest texture side (8,192 without a device).
uint32_t max_texture_side();
// A one-level texture in the frame buffer's format that is rendered into and sampled.
TextureHandle new_render_texture(uint32_t width, uint32_t height, uint32_t gxFormat, const char* label);
// A one-level texture that conversion passes render into and shaders sample. Never
// compressed: a render target cannot be.
TextureHandle new_conv_texture(uint32_t width, uint32_t height, uint32_t gxFormat, const char* label);
// Converts `data` as new_static_texture_2d does and uploads every level of `ref`.
void write_texture(TextureRef& ref, std::span<const uint8_t> data);
// Writes `height` rows of GPU-formatted texels, `stride` bytes apart, into level 0 at
// (x, y) at once through the device queue. Nothing for an empty rectangle or one that does
// not fit.
void write_texture_region(const TextureRef& ref, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                          const uint8_t* rows, uint32_t stride);

// Enters a texture into the census under `label` ("(none)" for null).
void track_texture(TextureRef& ref, const char* label);
// The census as "[texstats]" lines: the totals with `extra` at the end of the first line,
// then each label that has live textures or bytes.
std::string format_texture_stats(uint64_t frame, const char* extra);
// Writes format_texture_stats to standard error.
void log_texture_stats(uint64_t frame, const char* extra);

// Where uploads go: the frame core registers its upload queue, so that texels reach their
// texture in frame order. Unset, uploads are written at once through the device queue.
using TextureUploadQueue = void (*)(const uint8_t* data, uint32_t bytesPerRow, uint32_t rowsPerImage,
                                    const TexelCopyTexture& texture, WGPUExtent3D size);
// Installs `queue` (null: the built-in one) and returns the previous one.
TextureUploadQueue set_texture_upload_queue(TextureUploadQueue queue);

// The WebGPU filter and mip filter of a GX texture filter (GXTexFilter); the mip filter is
// Undefined when the GX filter uses no mips.
std::pair<WGPUFilterMode, WGPUMipmapFilterMode> wgpu_filter_mode(uint32_t gxFilter);
// The sampler that a texture object's mode words describe for `texture` (may be null).
WGPUSamplerDescriptor sampler_descriptor(uint32_t mode0, uint32_t mode1, const TextureRef* texture);

}  // namespace doredo::gfx
