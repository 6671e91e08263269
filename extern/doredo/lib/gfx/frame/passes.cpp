// Splitting the recorded passes: offscreen passes with their cache of targets, frame-buffer
// copies that end a pass into a copy texture, snapshots of a pass's targets, the loading
// pass that continues after each, and the rule that keeps the frame buffer across frames.
#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

#include "doredo/gfx/encoding.hpp"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/lru_cache.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/smoothing.hpp"
#include "doredo/gfx/tex_copy_conv.hpp"
#include "doredo/gfx/texture_format.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/log.hpp"
#include "doredo/webgpu/api.hpp"
#include "recording_internal.hpp"
#include "frame_log.hpp"

namespace doredo::gfx {
namespace {

using webgpu::api;
using webgpu::TextureWithSampler;
// Room reserved for a continuing pass so that its command list seldom regrows; not a limit.
constexpr size_t kContinuationCommands = 2048;

// The formats are part of the key, so after a change of surface or depth format the old targets
// are not found and new ones are made.
struct OffscreenCacheKey {
  uint32_t width = 0;
  uint32_t height = 0;
  WGPUTextureFormat colorFormat = WGPUTextureFormat_Undefined;
  WGPUTextureFormat depthFormat = WGPUTextureFormat_Undefined;
  bool operator==(const OffscreenCacheKey&) const = default;
  // Hashes the same four fields that operator== compares; a field added to one has to be added to
  // the other, since equal keys must hash alike.
  template <typename H>
  friend H AbslHashValue(H h, const OffscreenCacheKey& k) {
    return H::combine(std::move(h), k.width, k.height, static_cast<uint32_t>(k.colorFormat),
                      static_cast<uint32_t>(k.depthFormat));
  }
};

struct OffscreenCacheEntry {
  TextureWithSampler color;
  TextureWithSampler depth;
};

// The textures of one resolve_pass call. Each is made when first asked for, so an entry may hold
// only some of them.
struct PassSnapshotEntry {
  TextureWithSampler color;
  TextureWithSampler depth;
  TextureWithSampler normal;
};

// Entries are handed out in call order and `used` returns to 0 at a frame's start. A frame that
// takes its snapshots in the same order as before therefore finds textures of the right size
// waiting.
struct PassSnapshotPool {
  std::vector<PassSnapshotEntry> entries;
  size_t used = 0;
};

LruCache<OffscreenCacheKey, OffscreenCacheEntry> sOffscreenCache{RenderTextureCacheLimits};
// Indexed by the frame slot modulo 2, so that slots 0 and 1 do not write into each other's
// snapshots.
std::array<PassSnapshotPool, 2> sSnapshotPools;
// A request for one frame: the next begin_frame_passes takes it and clears it, granted or not.
std::atomic<bool> sKeepEfbNextFrame{false};
// No frame has been seen yet, so the first frame never keeps.
uint32_t sSeenFrameBufferGeneration = 0xFFFFFFFF;

detail::FrameRecorder& rec() { return detail::recorder(); }

// Makes a texture with one mip level and one sample. If creation fails, the texture and view stay
// empty while size and format are still filled in, so a caller has to test the texture.
TextureWithSampler make_target(const char* label, uint32_t width, uint32_t height, WGPUTextureFormat format,
                               WGPUTextureUsage usage) {
  TextureWithSampler out;
  WGPUTextureDescriptor desc{};
  desc.label = webgpu::string_view(label);
  desc.usage = usage;
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = {width, height, 1};
  desc.format = format;
  desc.mipLevelCount = 1;
  desc.sampleCount = 1;
  out.texture = wgpu::Texture::Acquire(api().wgpuDeviceCreateTexture(webgpu::device().Get(), &desc));
  if (out.texture) {
    out.view = wgpu::TextureView::Acquire(api().wgpuTextureCreateView(out.texture.Get(), nullptr));
  }
  out.size = desc.size;
  out.format = format;
  return out;
}

// Falls back to the frame buffer's format while the surface configuration names none.
WGPUTextureFormat surface_format() {
  const WGPUTextureFormat format = webgpu::graphics_config().surfaceConfiguration.format;
  return format != WGPUTextureFormat_Undefined ? format : webgpu::frame_buffer().format;
}

bool has_snapshot(const detail::RenderPass& pass) {
  return pass.snapshotColorDst || pass.snapshotDepthDst || pass.snapshotNormalDst;
}

// A clear counts as work even without draws, because the pass that follows loads its result. Only
// a pass that neither draws, clears nor copies anything out can be dropped unnoticed.
bool is_empty(const detail::RenderPass& pass) {
  if (pass.resolveTarget || has_snapshot(pass) || pass.hasDraws || pass.clearDepth) return false;
  for (uint32_t i = 0; i < pass.colorAttachmentCount; ++i) {
    if (pass.colorAttachments[i].clear) return false;
  }
  return true;
}

// A pass on the targets of `prev`, every attachment loaded.
detail::RenderPass continuation_of(const detail::RenderPass& prev, const char* label) {
  // Starts from a default pass and takes over the targets alone. The copy target, snapshots and
  // commands stay with the ended pass, or they would be carried out twice.
  detail::RenderPass next;
  next.label = label;
  next.colorAttachments = prev.colorAttachments;
  next.colorAttachmentCount = prev.colorAttachmentCount;
  next.depthStencilView = prev.depthStencilView;
  next.depthStencilFormat = prev.depthStencilFormat;
  next.copySourceTexture = prev.copySourceTexture;
  next.copySourceView = prev.copySourceView;
  next.copySourceDepthView = prev.copySourceDepthView;
  next.copySourceNormalTexture = prev.copySourceNormalTexture;
  next.msaaSamples = prev.msaaSamples;
  next.hasDepth = prev.hasDepth;
  next.hasStencil = prev.hasStencil;
  next.depthStoreOp = prev.depthStoreOp;
  // The attachments were copied with their clear flags. Left on, they would wipe what the previous
  // pass has just drawn.
  for (uint32_t i = 0; i < next.colorAttachmentCount; ++i) {
    next.colorAttachments[i].loadOp = WGPULoadOp_Undefined;
    next.colorAttachments[i].clear = false;
  }
  next.clearDepth = false;
  next.commands.reserve(kContinuationCommands);
  return next;
}

// Belongs after each push to the pass list; until then the recorder still names the pass before
// it.
void make_current_last() { rec().currentRenderPass = static_cast<uint32_t>(rec().packet->renderPasses.size() - 1); }

// Opens a cleared pass on targets of the given size. The caller must already have suspended or
// handed over the pass that was current, because the new one takes its place in the recorder.
void start_offscreen(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) {
    Log.fatal("start_offscreen requires nonzero dimensions ({}x{})", width, height);
  }
  if (rec().packet == nullptr) {
    Log.fatal("start_offscreen called outside of an active recording frame");
  }
  const OffscreenCacheKey key{width, height, surface_format(), webgpu::graphics_config().depthFormat};
  if (auto* hit = sOffscreenCache.find(key)) {
    // These copies hold references of their own, so the targets stay alive if the cache drops its
    // entry while the pass is being recorded.
    rec().offscreenColor = hit->value.color;
    rec().offscreenDepth = hit->value.depth;
  } else {
    OffscreenCacheEntry entry;
    entry.color = make_target("Offscreen Color", width, height, key.colorFormat,
                              WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding |
                                  WGPUTextureUsage_RenderAttachment);
    entry.depth = make_target("Offscreen Depth", width, height, key.depthFormat,
                              WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment);
    rec().offscreenColor = entry.color;
    rec().offscreenDepth = entry.depth;
    // The cache counts this against its byte limit. A 640x480 pair with four bytes per texel in
    // both formats counts 2,457,600 bytes.
    const uint64_t bytes =
        calc_texture_size(key.colorFormat, width, height, 1) + calc_texture_size(key.depthFormat, width, height, 1);
    // Moves the entry away, so the recorder's copies have to be taken before this.
    sOffscreenCache.insert(key, std::move(entry), bytes);
  }
  detail::RenderPass pass;
  pass.label = "Offscreen";
  auto& color = pass.colorAttachments[0];
  color.semantic = ColorAttachmentSemantic::SceneColor;
  color.format = key.colorFormat;
  color.view = rec().offscreenColor.view;
  color.size = {width, height, 1};
  // A cached target still holds the picture of its last use, so colour here and depth below are
  // both cleared.
  color.clear = true;
  color.clearValue = {0.0f, 0.0f, 0.0f, 0.0f};
  pass.colorAttachmentCount = 1;
  pass.depthStencilView = rec().offscreenDepth.view;
  pass.depthStencilFormat = key.depthFormat;
  pass.copySourceTexture = rec().offscreenColor.texture;
  pass.copySourceView = rec().offscreenColor.view;
  pass.copySourceDepthView = rec().offscreenDepth.view;
  // Offscreen targets are single-sampled whatever the frame buffer uses.
  pass.msaaSamples = 1;
  pass.clearDepth = true;
  // Far: depth is reversed.
  pass.clearDepthValue = 0.0f;
  pass.hasDepth = true;
  pass.depthStoreOp = WGPUStoreOp_Store;
  rec().packet->renderPasses.push_back(std::move(pass));
  make_current_last();
  rec().inOffscreen = true;
  // The new pass covers its whole target. The frame buffer's own viewport and scissor wait in the
  // suspended fields until restore_efb.
  rec().cachedViewport = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};
  rec().cachedScissor = {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  detail::record_viewport_and_scissor();
}

void finish_current_offscreen() {
  detail::RenderPass* pass = detail::current_pass();
  if (rec().packet == nullptr || pass == nullptr) {
    Log.fatal("finish_current_offscreen called outside of an active recording frame");
  }
  if (!rec().inOffscreen) {
    Log.fatal("finish_current_offscreen called without an active offscreen pass");
  }
  // Without a copy or a snapshot nobody can read the result, even if there are draws: the next use
  // of the targets clears them first.
  if (!pass->resolveTarget && !has_snapshot(*pass)) pass->discardable = true;
  // The pass keeps its own views of the targets, so the recorder can let go of them once it is
  // handed over.
  detail::hand_over_current_pass();
  rec().offscreenColor = {};
  rec().offscreenDepth = {};
}

// Returns to the frame buffer after finish_current_offscreen. A pass that was set aside goes on
// with its commands and clears intact, now behind the offscreen passes in the list; if it was
// handed over instead, a fresh pass that loads takes its place.
void restore_efb() {
  if (rec().packet == nullptr) {
    Log.fatal("restore_efb called outside of an active recording frame");
  }
  if (!rec().inOffscreen) {
    Log.fatal("restore_efb called without a suspended EFB pass");
  }
  rec().inOffscreen = false;
  detail::FramePacket& packet = *rec().packet;
  if (rec().suspendedEfbPass) {
    packet.renderPasses.push_back(std::move(*rec().suspendedEfbPass));
    rec().suspendedEfbPass.reset();
  } else {
    // It loads what the handed-over EFB pass left.
    detail::RenderPass pass;
    pass.label = "EFB";
    detail::set_efb_targets(pass);
    for (uint32_t i = 0; i < pass.colorAttachmentCount; ++i) {
      pass.colorAttachments[i].clear = false;
      pass.colorAttachments[i].loadOp = WGPULoadOp_Undefined;
    }
    pass.clearDepth = false;
    pass.commands.reserve(kContinuationCommands);
    packet.renderPasses.push_back(std::move(pass));
  }
  make_current_last();
  // A pass that was set aside gets the targets that are current now, not those it was suspended
  // with.
  detail::set_efb_targets(packet.renderPasses.back());
  // The offscreen pass left its own size in the cached values. Both have to be put back before
  // they are recorded, since a new pass does not inherit viewport or scissor.
  rec().cachedViewport = rec().suspendedEfbViewport;
  rec().cachedScissor = rec().suspendedEfbScissor;
  detail::record_viewport_and_scissor();
}

}  // namespace

namespace detail {

// Expects the pass at prevIndex to have been handed over. The continuation is a complete object
// before push_back runs, so it does not matter if the list moves its elements.
void resume_efb_pass_loading(uint32_t prevIndex) {
  FramePacket& packet = *rec().packet;
  packet.renderPasses.push_back(continuation_of(packet.renderPasses[prevIndex], "EFB"));
  make_current_last();
  record_viewport_and_scissor();
}

// Readies the pass state of a new frame and decides whether its first pass clears. The old picture
// is kept when that was requested and the frame buffer is still the one of the last frame; a
// re-created one holds nothing worth loading, so the clears stay.
void begin_frame_passes(FramePacket& packet, RenderPass& firstPass, size_t frameSlot) {
  rec().suspendedEfbPass.reset();
  sSnapshotPools[frameSlot % sSnapshotPools.size()].used = 0;
  const bool keep = sKeepEfbNextFrame.exchange(false);
  const uint32_t generation = webgpu::frame_buffer_generation();
  // Stored in the packet because a frame that starts from the old picture cannot be replayed
  // later: state_of refuses it.
  packet.vaskKeptEfb = keep && generation == sSeenFrameBufferGeneration;
  if (packet.vaskKeptEfb) {
    for (uint32_t i = 0; i < firstPass.colorAttachmentCount; ++i) firstPass.colorAttachments[i].clear = false;
    firstPass.clearDepth = false;
  }
  // The kept step compares this with the current generation to notice that the frame buffer was
  // replaced after recording.
  packet.vaskFrameBufferGeneration = generation;
  sSeenFrameBufferGeneration = generation;
}

void keep_efb_next_frame() { sKeepEfbNextFrame.store(true); }

void sweep_offscreen_targets() { sOffscreenCache.sweep(); }

// Forgetting the generation and any pending request makes the next frame begin with its clears.
void clear_offscreen_targets() {
  sOffscreenCache.clear();
  for (PassSnapshotPool& pool : sSnapshotPools) pool = {};
  sSeenFrameBufferGeneration = 0xFFFFFFFF;
  sKeepEfbNextFrame.store(false);
}

OffscreenCacheCounts offscreen_cache_counts() {
  return {sOffscreenCache.size(), sOffscreenCache.frame(), sOffscreenCache.bytes()};
}

}  // namespace detail

// From an offscreen pass, that pass is finished and the frame buffer's stays suspended, so a
// single end_offscreen leads back. From the frame buffer, a pass that already has a copy or
// snapshot is handed over, and any other is set aside whole, which spares splitting it.
void begin_offscreen(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) {
    Log.fatal("begin_offscreen requires nonzero dimensions ({}x{})", width, height);
  }
  if (rec().packet == nullptr || detail::current_pass() == nullptr) {
    Log.fatal("begin_offscreen called outside of an active recording frame");
  }
  if (rec().inOffscreen) {
    finish_current_offscreen();
    start_offscreen(width, height);
    return;
  }
  if (rec().suspendedEfbPass) {
    Log.fatal("suspend_efb called with an EFB pass already suspended");
  }
  detail::RenderPass& pass = *detail::current_pass();
  if (pass.resolveTarget || has_snapshot(pass)) {
    detail::hand_over_current_pass();
  } else {
    // Never handed over, so nothing points at it yet; it is always the last pass.
    rec().suspendedEfbPass.emplace(std::move(rec().packet->renderPasses.back()));
    rec().packet->renderPasses.pop_back();
    // The pass this index named has left the list; start_offscreen sets the new one.
    rec().currentRenderPass = detail::NoPass;
  }
  // Saved only when leaving the frame buffer. The switch between two offscreen passes returned
  // earlier, so an offscreen viewport cannot overwrite these.
  rec().suspendedEfbViewport = rec().cachedViewport;
  rec().suspendedEfbScissor = rec().cachedScissor;
  start_offscreen(width, height);
}

// The order is fixed: finishing needs inOffscreen still set, and restoring clears it.
void end_offscreen() {
  finish_current_offscreen();
  restore_efb();
}

// Unlike begin_offscreen, this reports bad input with false instead of a fatal error and refuses
// to start inside another offscreen pass.
bool create_pass(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) {
    Log.warn("create_pass: invalid size {}x{}", width, height);
    return false;
  }
  // Commands still queued belong to the pass that is current now, so they are processed before it
  // is put away. The checks come afterwards and see the state they left.
  gx::fifo::drain();
  if (rec().packet == nullptr || detail::current_pass() == nullptr) {
    Log.warn("create_pass: called outside an active render pass");
    return false;
  }
  if (rec().inOffscreen) {
    Log.warn("create_pass: an offscreen pass is already active (nesting is unsupported)");
    return false;
  }
  begin_offscreen(width, height);
  return true;
}

// Ends the current pass with a copy of `rect` into `texture` and goes on in a new pass on the same
// targets. Clears that cover the whole target become load clears of that pass. The rest are drawn
// as its first command, since a load clear cannot be limited to a rectangle or to some channels.
void resolve_pass_into(TextureHandle texture, ClipRect rect, bool clearColor, bool clearAlpha, bool clearDepth,
                       gx::Vec4 clearColorValue, float clearDepthValue, uint32_t resolveFormat, uint32_t sourceFormat) {
  detail::RenderPass* current = detail::current_pass();
  if (current == nullptr) {
    Log.warn("resolve_pass_into: called outside an active render pass");
    return;
  }
  const uint32_t prevIndex = rec().currentRenderPass;
  if (vask_draw_log_on()) {
    vask_draw_log(fmt::format("EFB copy: ends pass {} into texture {}, {}x{} at ({} {}), clear colour {} depth {}",
                              prevIndex, fmt::ptr(texture.get()), rect.width, rect.height, rect.x, rect.y,
                              int{clearColor}, int{clearDepth})
                      .c_str());
  }
  // Read before the handover, after which `current` is no longer used; the list is asked by index
  // instead.
  const uint32_t W = current->colorAttachments[0].size.width;
  const uint32_t H = current->colorAttachments[0].size.height;
  {
    detail::RenderPass& p = *current;
    p.resolveTarget = std::move(texture);
    p.resolveRect = rect;
    p.resolveFormat = resolveFormat;
    p.resolveSourceFormat = sourceFormat;
    tex_copy_conv::Uniforms u;
    // The rectangle as fractions of the target: 320x240 at (160, 120) in 640x480 gives offset
    // 0.25, 0.25 and scale 0.5, 0.5.
    u.offset[0] = static_cast<float>(rect.x) / static_cast<float>(W);
    u.offset[1] = static_cast<float>(rect.y) / static_cast<float>(H);
    u.scale[0] = static_cast<float>(rect.width) / static_cast<float>(W);
    u.scale[1] = static_cast<float>(rect.height) / static_cast<float>(H);
    // Without alpha in the frame buffer its alpha channel holds nothing of the game's.
    u.opaqueAlpha = sourceFormat == GXPixelFmtRGBA6Z24 ? 0 : 1;
    p.resolveUniformRange = push_uniform(reinterpret_cast<const uint8_t*>(&u), sizeof(u));
    p.resolveSpillState = detail::current_spill_state();
  }
  detail::hand_over_current_pass();

  // Clips the rectangle in 64 bits, so adding position and width cannot overflow. With x = -16 and
  // width 64, left is 0 and right 48. One wholly past the right edge gives left == right == W, and
  // the clear draw is skipped.
  const auto clampi = [](int64_t v, int64_t lo, int64_t hi) { return std::min(std::max(v, lo), hi); };
  const int64_t left = clampi(rect.x, 0, W);
  const int64_t right = clampi(int64_t{rect.x} + rect.width, left, W);
  const int64_t top = clampi(rect.y, 0, H);
  const int64_t bottom = clampi(int64_t{rect.y} + rect.height, top, H);
  const bool whole = left == 0 && top == 0 && right == W && bottom == H;
  // A load clear writes all channels of an attachment, so colour without alpha, or alpha without
  // colour, has to go through the masked draw even on the whole target.
  const bool wholeColorClear = whole && clearColor && clearAlpha;

  detail::FramePacket& packet = *rec().packet;
  detail::RenderPass next = continuation_of(packet.renderPasses[prevIndex], rec().inOffscreen ? "Offscreen" : "EFB");
  next.clearDepthValue = clearDepthValue;
  next.clearDepth = clearDepth && whole;
  for (uint32_t i = 0; i < next.colorAttachmentCount; ++i) {
    // The normal target is cleared together with depth.
    next.colorAttachments[i].clear =
        next.colorAttachments[i].semantic == ColorAttachmentSemantic::Normal && clearDepth && whole;
  }
  // Comes after the loop, which switched the first colour attachment's clear off.
  if (wholeColorClear) {
    next.colorAttachments[0].clear = true;
    next.colorAttachments[0].clearValue = {clearColorValue.x, clearColorValue.y, clearColorValue.z, clearColorValue.w};
  }
  packet.renderPasses.push_back(std::move(next));
  make_current_last();

  // What the load clears did not cover. Clearing colour without alpha and depth on the whole
  // target leaves partialColor true and partialDepth false: depth is cleared on load and the draw
  // touches colour alone.
  const bool partialColor = (clearColor || clearAlpha) && !wholeColorClear;
  const bool partialDepth = clearDepth && !whole;
  if (right > left && bottom > top && (partialColor || partialDepth)) {
    clear::PipelineConfig config;
    config.clearColor = clearColor;
    config.clearAlpha = clearAlpha;
    config.clearDepth = partialDepth;
    clear::DrawData draw;
    draw.pipeline = find_pipeline(config, get_render_target_layout(), gx::g_gxState.drawsBlocking);
    draw.color = {clearColorValue.x, clearColorValue.y, clearColorValue.z, clearColorValue.w};
    draw.depth = clearDepthValue;
    draw.rect = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                 static_cast<int32_t>(bottom - top)};
    // Goes into the new pass, hence after make_current_last, and ahead of anything the game draws
    // there.
    push_draw_command(&clear::render_command, &draw, sizeof(draw));
  }
  // Recorded after the clear draw, so that the game's next draws start from the cached viewport
  // and scissor whatever the clear used.
  detail::record_viewport_and_scissor();
}

// Ends the current pass, with snapshots of the requested targets, and continues on the frame
// buffer. A snapshot that cannot be made leaves its fields in `out` empty and the result is still
// true, so callers must check each texture; false means there was no pass to end.
bool resolve_pass(const ResolveDesc& desc, ResolvedTargets& out) {
  out = ResolvedTargets{};
  gx::fifo::drain();
  detail::RenderPass* pass = detail::current_pass();
  if (rec().packet == nullptr || pass == nullptr) {
    Log.warn("resolve_pass: called outside an active render pass");
    return false;
  }
  bool depth = false;
  if (desc.depth) {
    depth = tex_copy_conv::snapshot_depth_supported();
    if (!depth) Log.warn("resolve_pass: depth snapshots are unsupported on this device");
  }
  // A normal snapshot needs a pass that has a normal target to copy from.
  const bool normal = desc.normal && static_cast<bool>(pass->copySourceNormalTexture);
  if (desc.normal && !rec().inOffscreen && !webgpu::graphics_config().normalBuffer && webgpu::has_core_features() &&
      std::max(1u, webgpu::graphics_config().msaaSamples) == 1) {
    // Leaves a note in the recorder that normals are wanted. It does not change what this call
    // returns.
    rec().normalRequested = true;
  }
  const WGPUExtent3D size = pass->colorAttachments[0].size;
  if (desc.color || depth || normal) {
    // An entry is used up only when at least one snapshot will be made; the pool grows by one when
    // all its entries are taken this frame.
    PassSnapshotPool& pool = sSnapshotPools[rec().frameSlot % sSnapshotPools.size()];
    if (pool.used == pool.entries.size()) pool.entries.emplace_back();
    PassSnapshotEntry& entry = pool.entries[pool.used++];
    // Checked for each texture by itself, so a changed colour format does not remake a depth
    // snapshot of the right size. A texture whose creation failed counts as stale and is tried
    // again.
    const auto stale = [&](const TextureWithSampler& t, WGPUTextureFormat format) {
      return !t.texture || t.size.width != size.width || t.size.height != size.height || t.format != format;
    };
    if (desc.color) {
      const WGPUTextureFormat format = pass->colorAttachments[0].format;
      if (stale(entry.color, format)) {
        entry.color =
            make_target("Pass Snapshot Color", size.width, size.height, format,
                        WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding);
      }
      pass->snapshotColorDst = entry.color.texture;
      out.colorTexture = entry.color.texture;
      out.color = entry.color.view;
      out.colorFormat = format;
    }
    if (depth) {
      // Depth lands in a float colour texture. It is rendered to, not copied, hence the attachment
      // usage and the view, where colour and normal hand the pass a texture.
      if (stale(entry.depth, WGPUTextureFormat_R32Float)) {
        entry.depth =
            make_target("Pass Snapshot Depth", size.width, size.height, WGPUTextureFormat_R32Float,
                        WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment);
      }
      pass->snapshotDepthDst = entry.depth.view;
      out.depthTexture = entry.depth.texture;
      out.depth = entry.depth.view;
    }
    if (normal) {
      if (stale(entry.normal, WGPUTextureFormat_RGB10A2Unorm)) {
        entry.normal =
            make_target("Pass Snapshot Normal", size.width, size.height, WGPUTextureFormat_RGB10A2Unorm,
                        WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding);
      }
      pass->snapshotNormalDst = entry.normal.texture;
      out.normalTexture = entry.normal.texture;
      out.normal = entry.normal.view;
    }
  }
  // Filled in even when no snapshot was asked for.
  out.width = size.width;
  out.height = size.height;
  if (rec().inOffscreen) {
    end_offscreen();
  } else {
    // Taken before the handover, because the continuation copies its targets from the pass at this
    // index.
    const uint32_t prevIndex = rec().currentRenderPass;
    // Judged after the snapshots were attached, so a pass that has to deliver one is not dropped.
    if (is_empty(*pass)) pass->discardable = true;
    detail::hand_over_current_pass();
    detail::resume_efb_pass_loading(prevIndex);
  }
  return true;
}

}  // namespace doredo::gfx
