/*
 * Creates the library's textures, uploads their texels, counts the live ones and turns GX sampler
 * state into WebGPU descriptors. Creation goes through make_texture, which refuses impossible
 * sizes and, without a device, still returns a record that has no GPU texture. Texel data passes
 * through upload, which converts GX bytes where needed and hands each mip level to a replaceable
 * queue function. Tracked textures are entered in a census shared under one mutex, and their
 * destructor takes them out again.
 */
#include "doredo/gfx/texture.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "doredo/gfx/texture_format.hpp"
#include "doredo/log.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "pelorin/gx_enum.h"
#include "gfx_log.hpp"

namespace doredo::gfx {
namespace {

using webgpu::api;

// WebGPU's default 2D limit, the size a texture may have when no device says otherwise.
constexpr uint32_t kDefaultMaxTextureSide = 8192;

// Totals for one label. count and bytes fall again when a texture dies, while created only grows
// and so shows how often textures are made anew.
struct LiveTextureStats {
  int64_t count = 0;
  int64_t bytes = 0;
  int64_t created = 0;
};

// Made on first use and never destroyed: textures released while the process ends still
// leave the census.
std::map<std::string, LiveTextureStats>& census() {
  static auto* map = new std::map<std::string, LiveTextureStats>;
  return *map;
}
// Guards the census map and the totals in it. Textures may be made, destroyed and listed on
// different threads.
std::mutex s_liveTextureMutex;

// The upload function used when no other is set. It does nothing without a texture or a device
// queue, which lets records made without a device pass through upload.
void write_now(const uint8_t* data, uint32_t bytesPerRow, uint32_t rowsPerImage, const TexelCopyTexture& texture,
               WGPUExtent3D size) {
  if (!texture.texture || !webgpu::queue()) return;
  const WGPUTexelCopyTextureInfo dest = texture.info();
  const WGPUTexelCopyBufferLayout layout{0, bytesPerRow, rowsPerImage};
  api().wgpuQueueWriteTexture(webgpu::queue().Get(), &dest, data, size_t{bytesPerRow} * rowsPerImage, &layout, &size);
}

// Null stands for write_now.
std::atomic<TextureUploadQueue> s_uploadQueue{nullptr};

}  // namespace

// Falls back to the default when there is no device, when the query fails or when it reports 0, so
// callers get a usable limit in each case.
uint32_t max_texture_side() {
  const wgpu::Device& device = webgpu::device();
  if (!device) return kDefaultMaxTextureSide;
  WGPULimits limits{};
  if (api().wgpuDeviceGetLimits(device.Get(), &limits) != WGPUStatus_Success || limits.maxTextureDimension2D == 0) {
    return kDefaultMaxTextureSide;
  }
  return limits.maxTextureDimension2D;
}

namespace {

// Counts the levels down to 1x1, led by the longer side. For 640x480 the side goes 640, 320, 160,
// 80, 40, 20, 10, 5, 2, 1, which makes 10 levels.
uint32_t chain_length(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  for (uint32_t side = std::max(width, height); side > 1; side >>= 1) ++levels;
  return levels;
}

std::string view_label(const char* label) { return fmt::format("{} view", label != nullptr ? label : ""); }

// The texture and its sample view, when a device exists; the record either way.
TextureHandle make_texture(uint32_t width, uint32_t height, uint32_t mips, WGPUTextureFormat format,
                           WGPUTextureUsage usage, bool attachment, const char* label) {
  // Checked before the device is asked, so a bad size gives a warning and a null handle instead of
  // a device error. Each caller has to test for null.
  if (const char* why = texture_refusal(width, height, mips, format)) {
    Log.warn("texture \"{}\" of {}x{} with {} levels in {} is not made: {}", label != nullptr ? label : "", width,
             height, mips, static_cast<uint32_t>(format), why);
    return nullptr;
  }
  auto ref = std::make_shared<TextureRef>();
  ref->size = {width, height, 1};
  ref->format = format;
  ref->mipCount = mips;
  if (const wgpu::Device& device = webgpu::device()) {
    WGPUTextureDescriptor desc{};
    desc.label = webgpu::string_view(label);
    desc.usage = usage;
    desc.dimension = WGPUTextureDimension_2D;
    desc.size = ref->size;
    desc.format = format;
    desc.mipLevelCount = mips;
    desc.sampleCount = 1;
    ref->texture = wgpu::Texture::Acquire(api().wgpuDeviceCreateTexture(device.Get(), &desc));
    // A named string, because the view descriptor holds only a pointer to its text until the view
    // is created.
    const std::string viewName = view_label(label);
    WGPUTextureViewDescriptor view = webgpu::full_view_descriptor(viewName.c_str());
    view.format = format;
    view.dimension = WGPUTextureViewDimension_2D;
    view.mipLevelCount = mips;
    ref->sampleTextureView = wgpu::TextureView::Acquire(api().wgpuTextureCreateView(ref->texture.Get(), &view));
    // The attachment view is the sample view itself. That works because both callers that ask for
    // it pass one mip level, and a render attachment must show exactly one.
    if (attachment) ref->attachmentTextureView = ref->sampleTextureView;
  }
  return ref;
}

struct Uploaded {
  uint64_t used;  // bytes the levels took
  uint64_t source;  // bytes of the source they were taken from: the converted texels, if any
};

// Converts (unless the format says the bytes are ready) and uploads every level. What was
// given beyond the levels is measured on the converted texels: the caller's GX bytes of a
// texture smaller than one GX tile are more than its texels by the tile's padding.
Uploaded upload(TextureRef& ref, std::span<const uint8_t> data, bool tlut) {
  // Declared outside the block below because source may point into it until the last level is
  // queued; the same goes for padded.
  ConvertedTexture converted;
  std::span<const uint8_t> source = data;
  if (ref.gxFormat != InvalidTextureFormat) {
    converted = tlut ? convert_tlut(ref.gxFormat, ref.size.width, data)
                     : convert_texture(ref.gxFormat, ref.size.width, ref.size.height, ref.mipCount, data,
                                       device_texture_caps());
    // An empty result means there is nothing converted to use, so the given bytes are uploaded as
    // they are.
    if (!converted.data.empty()) {
      source = {converted.data.data(), converted.data.size()};
      ref.hasArbitraryMips = converted.hasArbitraryMips;
    }
  }
  const uint64_t needed = calc_texture_size(ref.format, ref.size.width, ref.size.height, ref.mipCount);
  // Taken before any padding, so the callers' size warnings compare what was really supplied.
  const uint64_t sourceBytes = source.size();
  std::vector<uint8_t> padded;
  if (source.size() < needed) {
    // Bytes already in the GPU layout that fall short: the rest uploads as zeros rather
    // than from past the caller's range.
    Log.warn("texture upload: {} bytes needed, {} given; the rest is zero", needed, source.size());
    padded.assign(needed, 0);
    if (!source.empty()) std::memcpy(padded.data(), source.data(), source.size());
    source = padded;
  }
  const TextureFormatInfo info = format_info(ref.format);
  // Read once, so all levels of this upload go to the same function even if another thread sets a
  // new one meanwhile.
  TextureUploadQueue queue = s_uploadQueue.load();
  if (queue == nullptr) queue = write_now;
  uint64_t offset = 0;
  for (uint32_t level = 0; level < ref.mipCount; ++level) {
    // Shifting can reach 0 on the shorter side: an 8x2 texture at level 3 gives 1 and 0, and the 0
    // is raised to 1.
    const uint32_t w = std::max<uint32_t>(ref.size.width >> level, 1);
    const uint32_t h = std::max<uint32_t>(ref.size.height >> level, 1);
    // Rounds up to whole blocks. With 4x4 blocks of 8 bytes, a 10x6 level takes 3 blocks across
    // and 2 rows, hence 24 bytes per row and 48 in all.
    const uint32_t across = (w + info.blockWidth - 1) / info.blockWidth;
    const uint32_t rows = (h + info.blockHeight - 1) / info.blockHeight;
    const uint32_t bytesPerRow = across * info.blockSize;
    const TexelCopyTexture target{ref.texture, level, {0, 0, 0}, WGPUTextureAspect_All};
    // The extent is in whole blocks, 12x8 for that 10x6 level, because WebGPU wants copies into
    // compressed textures to be multiples of the block. The bytes may belong to a local buffer of
    // this function, so a queue function that defers its work has to copy them before it returns.
    queue(source.data() + offset, bytesPerRow, rows, target, {across * info.blockWidth, rows * info.blockHeight, 1});
    offset += uint64_t{bytesPerRow} * rows;
  }
  return {offset, sourceBytes};
}

}  // namespace

// An empty label marks a texture that track_texture never saw. Otherwise the stored statsBytes is
// subtracted, so the amount equals what was added even if other fields have changed since.
TextureRef::~TextureRef() {
  if (statsLabel.empty()) return;
  std::lock_guard lock(s_liveTextureMutex);
  LiveTextureStats& stats = census()[statsLabel];
  stats.count -= 1;
  stats.bytes -= static_cast<int64_t>(statsBytes);
}

// Returns null when the texture can be made and otherwise a literal reason for the log. Zero sides
// are rejected first, so the later tests work on real sizes. An 8x8 texture has 4 levels, so
// asking for 5 is refused.
const char* texture_refusal(uint32_t width, uint32_t height, uint32_t mips, WGPUTextureFormat format) {
  if (width == 0 || height == 0) return "a side of 0";
  const uint32_t limit = max_texture_side();
  if (width > limit || height > limit) return "a side above the device's limit";
  if (mips == 0 || mips > chain_length(width, height)) return "more mip levels than the size has";
  if (!is_block_aligned(format, width, height)) return "a compressed size that is not whole blocks";
  return nullptr;
}

// Makes a texture with no contents yet; write_texture fills it. The stored gxFormat decides how
// upload converts the bytes.
TextureHandle new_dynamic_texture_2d(uint32_t width, uint32_t height, uint32_t mips, uint32_t gxFormat,
                                     const char* label) {
  const WGPUTextureFormat format = gx_texture_format(gxFormat, width, height, device_texture_caps(), false);
  TextureHandle ref = make_texture(width, height, mips, format,
                                   WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding, false, label);
  if (!ref) return ref;
  // This library's views cannot swizzle (the device never offers it), so R8_PC and RG8_PC
  // always take the widened RGBA8 texels and need no swizzled view.
  ref->gxFormat = gxFormat;
  track_texture(*ref, label);
  return ref;
}

// Set tlut for palette data, which is converted as a single run of width entries. Surplus bytes
// only cause a warning, and a null return means that the size was refused.
TextureHandle new_static_texture_2d(uint32_t width, uint32_t height, uint32_t mips, uint32_t format,
                                    std::span<const uint8_t> data, bool tlut, const char* label) {
  TextureHandle ref = new_dynamic_texture_2d(width, height, mips, format, label);
  if (!ref) return ref;
  const Uploaded up = upload(*ref, data, tlut);
  if (up.source > up.used) {
    Log.warn("new_static_texture_2d[{}]: texture used {} bytes, but given {} bytes", label != nullptr ? label : "",
             up.used, up.source);
  }
  return ref;
}

// The GPU format follows the surface and not gxFormat, which is merely recorded. Drawing needs the
// render attachment usage, and the copy usages allow transfers both ways.
TextureHandle new_render_texture(uint32_t width, uint32_t height, uint32_t gxFormat, const char* label) {
  const WGPUTextureFormat format = webgpu::graphics_config().surfaceConfiguration.format != WGPUTextureFormat_Undefined
                                       ? webgpu::graphics_config().surfaceConfiguration.format
                                       : WGPUTextureFormat_RGBA8Unorm;
  TextureHandle ref = make_texture(width, height, 1, format,
                                   WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst |
                                       WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment,
                                   true, label);
  if (!ref) return ref;
  ref->gxFormat = gxFormat;
  track_texture(*ref, label);
  return ref;
}

// Target for the copy conversions. Passing true selects the format that tex_copy_conv checks
// against its RGBA8 output at start.
TextureHandle new_conv_texture(uint32_t width, uint32_t height, uint32_t gxFormat, const char* label) {
  const WGPUTextureFormat format = gx_texture_format(gxFormat, width, height, device_texture_caps(), true);
  TextureHandle ref = make_texture(width, height, 1, format,
                                   WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst |
                                       WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment,
                                   true, label);
  if (!ref) return ref;
  ref->gxFormat = gxFormat;
  track_texture(*ref, label);
  return ref;
}

TextureHandle new_texture_2d_in_format(uint32_t width, uint32_t height, uint32_t mips, WGPUTextureFormat format,
                                       const char* label) {
  TextureHandle ref = make_texture(width, height, mips, format,
                                   WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding, false, label);
  if (!ref) return ref;
  // Tells upload that the bytes are already in the GPU layout and must not be converted. Textures
  // made here are not entered in the census.
  ref->gxFormat = InvalidTextureFormat;
  return ref;
}

// Rewrites all mip levels from data, through the texture conversion and never the palette one.
void write_texture(TextureRef& ref, std::span<const uint8_t> data) {
  const Uploaded up = upload(ref, data, false);
  if (up.source > up.used) {
    Log.warn("write_texture: texture used {} bytes, but given {} bytes", up.used, up.source);
  }
}

// Replaces a rectangle of mip level 0. The rows must already be in the texture's own format,
// stride bytes apart, and hold height times stride bytes. The write goes straight to the device
// queue and not through the replaceable upload function, so uploads deferred there may land after
// it.
void write_texture_region(const TextureRef& ref, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                          const uint8_t* rows, uint32_t stride) {
  // The sums are made in 64 bits. In 32 bits, x = 0xFFFFFFFF with width 2 would wrap to 1 and pass
  // as inside.
  if (width == 0 || height == 0 || uint64_t{x} + width > ref.size.width || uint64_t{y} + height > ref.size.height) {
    return;
  }
  if (!ref.texture || !webgpu::queue()) return;
  const WGPUTexelCopyTextureInfo dest{ref.texture.Get(), 0, {x, y, 0}, WGPUTextureAspect_All};
  const WGPUTexelCopyBufferLayout layout{0, stride, height};
  const WGPUExtent3D extent{width, height, 1};
  api().wgpuQueueWriteTexture(webgpu::queue().Get(), &dest, rows, size_t{height} * stride, &layout, &extent);
}

// Call once per texture, after its size, format and mip count are set. A second call would count
// it twice, while the destructor removes it only once.
void track_texture(TextureRef& ref, const char* label) {
  ref.statsLabel = label != nullptr ? label : "(none)";
  ref.statsBytes = calc_texture_size(ref.format, ref.size.width, ref.size.height, ref.mipCount);
  std::lock_guard lock(s_liveTextureMutex);
  LiveTextureStats& stats = census()[ref.statsLabel];
  stats.count += 1;
  stats.created += 1;
  stats.bytes += static_cast<int64_t>(ref.statsBytes);
}

// Builds the report under the lock, so the totals and the lines below them describe the same
// moment. Each line is cut to the 512-byte buffer if a label or the extra text is too long.
std::string format_texture_stats(uint64_t frame, const char* extra) {
  std::lock_guard lock(s_liveTextureMutex);
  int64_t count = 0, bytes = 0;
  for (const auto& [label, stats] : census()) {
    count += stats.count;
    bytes += stats.bytes;
  }
  std::string out;
  char line[512];
  std::snprintf(line, sizeof line, "[texstats] frame %llu: %lld live textures, %.1f MiB; %s\n",
                static_cast<unsigned long long>(frame), static_cast<long long>(count), bytes / 1048576.0,
                extra != nullptr ? extra : "");
  out += line;
  for (const auto& [label, stats] : census()) {
    // Labels whose textures have all gone stay in the map for their created count but are left out
    // of the list.
    if (stats.count == 0 && stats.bytes == 0) continue;
    std::snprintf(line, sizeof line, "[texstats]   %-40s live %6lld  %9.1f MiB  (created %lld)\n", label.c_str(),
                  static_cast<long long>(stats.count), stats.bytes / 1048576.0, static_cast<long long>(stats.created));
    out += line;
  }
  return out;
}

void log_texture_stats(uint64_t frame, const char* extra) {
  const std::string text = format_texture_stats(frame, extra);
  std::fputs(text.c_str(), stderr);
}

// Returns the earlier function so that a caller can put it back; null restores the direct write.
// An upload already under way finishes with the function it read at its start.
TextureUploadQueue set_texture_upload_queue(TextureUploadQueue queue) {
  TextureUploadQueue previous = s_uploadQueue.exchange(queue);
  return previous;
}

// An undefined mip filter means that the GX mode uses no mip levels, and sampler_descriptor tests
// for exactly that.
std::pair<WGPUFilterMode, WGPUMipmapFilterMode> wgpu_filter_mode(uint32_t gxFilter) {
  switch (gxFilter) {
    case GX_NEAR: return {WGPUFilterMode_Nearest, WGPUMipmapFilterMode_Undefined};
    case GX_LINEAR: return {WGPUFilterMode_Linear, WGPUMipmapFilterMode_Undefined};
    case GX_NEAR_MIP_NEAR: return {WGPUFilterMode_Nearest, WGPUMipmapFilterMode_Nearest};
    case GX_LIN_MIP_NEAR: return {WGPUFilterMode_Linear, WGPUMipmapFilterMode_Nearest};
    case GX_NEAR_MIP_LIN: return {WGPUFilterMode_Nearest, WGPUMipmapFilterMode_Linear};
    case GX_LIN_MIP_LIN: return {WGPUFilterMode_Linear, WGPUMipmapFilterMode_Linear};
    default: Log.fatal("invalid filter mode {}", gxFilter);
  }
}

// Decodes two packed words. In mode0, bits 0-1 and 2-3 are the wrap modes, bit 4 the magnification
// filter, bits 5-7 the minification code and bits 19-20 the anisotropy. mode1 holds the lowest and
// highest level of detail in its two low bytes, in sixteenths: 0x2408 gives 0x08/16 = 0.5 and
// 0x24/16 = 2.25. The texture may be null and only adjusts the result for replacements and
// arbitrary mips.
WGPUSamplerDescriptor sampler_descriptor(uint32_t mode0, uint32_t mode1, const TextureRef* texture) {
  // The setters' minification codes, inverted; 3 and 7 are never written and read as near.
  static constexpr uint32_t kMinFilter[8] = {GX_NEAR,   GX_NEAR_MIP_NEAR, GX_NEAR_MIP_LIN, GX_NEAR,
                                             GX_LINEAR, GX_LIN_MIP_NEAR,  GX_LIN_MIP_LIN,  GX_NEAR};
  auto [minFilter, mipFilter] = wgpu_filter_mode(kMinFilter[(mode0 >> 5) & 7]);
  const bool gxMips = mipFilter != WGPUMipmapFilterMode_Undefined;
  WGPUFilterMode magFilter = wgpu_filter_mode((mode0 & 0x10) != 0 ? GX_LINEAR : GX_NEAR).first;

  // The configured value is the ceiling, which GX_ANISO_4 takes whole and GX_ANISO_2 halves: 16
  // gives 16 and 8. A setting of 0 or 1 gives 1 in both cases, never 0, which WebGPU refuses.
  const uint16_t configured = webgpu::graphics_config().textureAnisotropy;
  uint16_t anisotropy = 1;
  switch ((mode0 >> 19) & 3) {
    case GX_ANISO_2: anisotropy = configured >= 2 ? static_cast<uint16_t>(configured / 2) : 1; break;
    case GX_ANISO_4: anisotropy = configured != 0 ? configured : 1; break;
    default: break;
  }
  float lodMin = static_cast<float>(mode1 & 0xFF) / 16.0f;
  float lodMax = static_cast<float>((mode1 >> 8) & 0xFF) / 16.0f;

  // A replacement can have more levels than the GX state describes, so the range is opened to all
  // of them, and a state without mips picks the nearest level.
  if (texture != nullptr && texture->isReplacement) {
    lodMin = 0.0f;
    lodMax = 1000.0f;
    if (!gxMips) mipFilter = WGPUMipmapFilterMode_Nearest;
    if (texture->hasArbitraryMips || !gxMips) anisotropy = 1;
  } else if (!gxMips) {
    // Holds sampling at level 0 when the GX filter uses no mips.
    lodMin = lodMax = 0.0f;
    anisotropy = 1;
  } else if (texture != nullptr && texture->hasArbitraryMips) {
    anisotropy = 1;
  }
  // The setters keep each bound in 0..10 but not their order; the device refuses a
  // minimum above the maximum.
  lodMin = std::min(lodMin, lodMax);
  // WebGPU accepts anisotropy above 1 only if all three filters are linear, so they are overridden
  // here. The cases above that set it back to 1 keep the filters GX asked for.
  if (anisotropy != 1) {
    magFilter = minFilter = WGPUFilterMode_Linear;
    mipFilter = WGPUMipmapFilterMode_Linear;
  }

  // Two bits can hold a fourth value that is no wrap mode, and it is fatal.
  auto address = [](uint32_t wrap) {
    switch (wrap) {
      case GX_CLAMP: return WGPUAddressMode_ClampToEdge;
      case GX_REPEAT: return WGPUAddressMode_Repeat;
      case GX_MIRROR: return WGPUAddressMode_MirrorRepeat;
      default: Log.fatal("invalid wrap mode {}", wrap);
    }
  };
  WGPUSamplerDescriptor desc{};
  desc.label = webgpu::string_view("Generated Filtering Sampler");
  desc.addressModeU = address(mode0 & 3);
  desc.addressModeV = address((mode0 >> 2) & 3);
  desc.addressModeW = WGPUAddressMode_Repeat;
  desc.magFilter = magFilter;
  desc.minFilter = minFilter;
  desc.mipmapFilter = mipFilter;
  desc.lodMinClamp = lodMin;
  desc.lodMaxClamp = lodMax;
  desc.compare = WGPUCompareFunction_Undefined;
  desc.maxAnisotropy = anisotropy;
  return desc;
}

}  // namespace doredo::gfx
