#include "doredo/gfx/encoding.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <utility>

#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/readback.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/tex_copy_conv.hpp"
#include "doredo/gfx/texture.hpp"
#include "doredo/gfx/tex_palette_conv.hpp"
#include "doredo/gx/pipeline.hpp"
#include "doredo/log.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "frame_log.hpp"

namespace doredo::gfx {
namespace {

using namespace webgpu;

// The pipeline last set on the pass being encoded; render worker only.
WGPURenderPipeline g_currentPipeline = nullptr;
// The reference the pipeline last looked up by one was bound under, and that pipeline: a
// run of draws by one reference looks it up once. The pass holds the pipeline set on it;
// render worker only.
PipelineRef g_currentRef = 0;
WGPURenderPipeline g_currentRefPipeline = nullptr;
// The packet whose op is being encoded; render worker only.
detail::FramePacket* g_encodingPacket = nullptr;

// What the frame buffer holds when the frames submitted so far left only their first pass's
// clear in it. A frame that shows the UI layer alone is one: without this it would begin a
// pass that fills every pixel of the frame buffer (on a CPU driver, all of them one by one)
// for a picture nobody reads. Render worker only; the views are held, so that targets made
// anew never come back at a held one's address.
struct HeldClear {
  bool valid = false;
  uint32_t colorCount = 0;
  std::array<wgpu::TextureView, MaxColorAttachments> color;
  std::array<wgpu::TextureView, MaxColorAttachments> resolve;
  std::array<std::array<float, 4>, MaxColorAttachments> clearValue{};
  wgpu::TextureView depth;
  float depthValue = 0.0f;
  // g_frameBufferWrites when the frame that left it ended.
  uint64_t writes = 0;
};
HeldClear g_heldClear;
// Raised by every write into the frame buffer outside the frames' ops.
std::atomic<uint64_t> g_frameBufferWrites{0};
// g_frameBufferWrites when the recorded frame's first pass was encoded or skipped, and
// whether that pass only clears; until the frame's end.
uint64_t g_writesAtFirstPass = 0;
bool g_firstPassOnlyClears = false;
std::atomic<uint64_t> g_skippedFirstPasses{0};

WGPULoadOp color_load_op(const detail::RenderPass::ColorAttachment& a) {
  return a.loadOp != WGPULoadOp_Undefined ? a.loadOp : a.clear ? WGPULoadOp_Clear : WGPULoadOp_Load;
}

WGPULoadOp depth_load_op(const detail::RenderPass& p) {
  return p.depthLoadOp != WGPULoadOp_Undefined ? p.depthLoadOp : p.clearDepth ? WGPULoadOp_Clear : WGPULoadOp_Load;
}

// A pass that clears every target it has, keeps the result, and does nothing else (one
// left out clears nothing: a pass after it took its clear along).
bool only_clears(const detail::RenderPass& p) {
  if (!p.sealed || p.discardable || p.hasDraws || p.resolveTarget || p.snapshotColorDst || p.snapshotDepthDst ||
      p.snapshotNormalDst || !p.paletteConvs.empty() || p.hasStencil) {
    return false;
  }
  if (p.colorAttachmentCount == 0 || p.colorAttachmentCount > MaxColorAttachments) return false;
  for (uint32_t i = 0; i < p.colorAttachmentCount; ++i) {
    const auto& a = p.colorAttachments[i];
    if (!a.view || color_load_op(a) != WGPULoadOp_Clear || a.storeOp != WGPUStoreOp_Store) return false;
  }
  if (p.depthStencilView &&
      (!p.hasDepth || depth_load_op(p) != WGPULoadOp_Clear || p.depthStoreOp != WGPUStoreOp_Store)) {
    return false;
  }
  for (const detail::Command& command : p.commands) {
    if (command.type != detail::CommandType::SetViewport && command.type != detail::CommandType::SetScissor &&
        command.type != detail::CommandType::DebugMarker) {
      return false;
    }
  }
  return true;
}

// The first pass, which only clears, would leave the frame buffer as it already is.
bool clear_held(const detail::RenderPass& p) {
  const HeldClear& h = g_heldClear;
  if (!h.valid || h.writes != g_frameBufferWrites.load()) return false;
  if (h.colorCount != p.colorAttachmentCount || h.depth.Get() != p.depthStencilView.Get()) return false;
  if (p.depthStencilView && h.depthValue != p.clearDepthValue) return false;
  for (uint32_t i = 0; i < p.colorAttachmentCount; ++i) {
    const auto& a = p.colorAttachments[i];
    if (h.color[i].Get() != a.view.Get() || h.resolve[i].Get() != a.resolveView.Get() ||
        h.clearValue[i] != a.clearValue) {
      return false;
    }
  }
  return true;
}

// Whether a pass of the frame writes into one of the first pass's targets.
bool writes_into(const detail::RenderPass& p, const detail::RenderPass& first) {
  const auto held = [&](WGPUTextureView view) {
    if (view == nullptr) return false;
    if (view == first.depthStencilView.Get()) return true;
    for (uint32_t i = 0; i < first.colorAttachmentCount; ++i) {
      if (view == first.colorAttachments[i].view.Get() || view == first.colorAttachments[i].resolveView.Get()) {
        return true;
      }
    }
    return false;
  };
  if (held(p.depthStencilView.Get())) return true;
  if (p.copySourceTexture && p.copySourceTexture.Get() == first.copySourceTexture.Get()) return true;
  for (uint32_t i = 0; i < p.colorAttachmentCount && i < MaxColorAttachments; ++i) {
    if (held(p.colorAttachments[i].view.Get()) || held(p.colorAttachments[i].resolveView.Get())) return true;
  }
  return false;
}

// The frame, whose first pass only clears, left only that clear in the frame buffer: every
// other op is a pass into other targets (a texture copy, an encoder task or a readback may
// write anywhere).
bool leaves_only_clear(const detail::FramePacket& packet) {
  if (packet.renderPasses.empty()) return false;
  const detail::RenderPass& first = packet.renderPasses[0];
  bool firstEncoded = false;
  for (const detail::FrameOp& op : packet.ops) {
    if (op.type != detail::FrameOpType::RenderPass || op.renderPass == nullptr) return false;
    if (op.renderPass == &first) {
      firstEncoded = true;
      continue;
    }
    const detail::RenderPass& p = *op.renderPass;
    if (p.sealed && !p.discardable && writes_into(p, first)) return false;
  }
  return firstEncoded;
}

struct RegionCopy {
  uint32_t detail::StagingHighWater::*mark;
  uint32_t offset;
  const wgpu::Buffer detail::Resources::*target;
};
constexpr RegionCopy kRegions[] = {
    {&detail::StagingHighWater::verts, VertexStagingOffset, &detail::Resources::vertexBuffer},
    {&detail::StagingHighWater::uniforms, UniformStagingOffset, &detail::Resources::uniformBuffer},
    {&detail::StagingHighWater::indices, IndexStagingOffset, &detail::Resources::indexBuffer},
    {&detail::StagingHighWater::storage, StorageStagingOffset, &detail::Resources::storageBuffer},
};

// The copies run on the device only once the frame is submitted, when every byte the
// recorder wrote is in the staging buffer: so an op's copies take, at no more cost, the
// bytes of the ops handed over behind it, whose own copies are then none. Not past an
// encoder task or a readback, whose commands may use the shared buffers themselves.
const detail::StagingHighWater& copy_reach(const detail::FramePacket& packet, const detail::FrameOp& op) {
  if (op.type != detail::FrameOpType::RenderPass && op.type != detail::FrameOpType::TextureCopy) return op.highWater;
  const detail::FrameOp* newest = packet.handedOver.op.load(std::memory_order_acquire);
  return newest != nullptr && newest->deviceTasks == op.deviceTasks ? newest->highWater : op.highWater;
}

void staging_copies(WGPUCommandEncoder encoder, detail::FramePacket& packet, const detail::FrameOp& op) {
  const detail::Resources& res = detail::resources();
  const wgpu::Buffer& staging = detail::staging_buffer(packet.stagingBuffer);
  const detail::StagingHighWater& reach = copy_reach(packet, op);
  for (const RegionCopy& region : kRegions) {
    uint32_t& copied = packet.copied.*region.mark;
    const uint32_t high = std::max(op.highWater.*region.mark, reach.*region.mark);
    if (copied >= high) continue;
    const uint32_t start = copied / 4 * 4;
    const uint32_t end = (high + 3) / 4 * 4;
    api().wgpuCommandEncoderCopyBufferToBuffer(encoder, staging.Get(), region.offset + start,
                                               (res.*region.target).Get(), start, end - start);
    copied = high;
  }
  for (size_t i = packet.copied.textureUploadCount; i < op.textureUploads.size(); ++i) {
    const TextureUpload& upload = *op.textureUploads[i];
    WGPUTexelCopyBufferInfo source{};
    source.layout = upload.layout;
    source.layout.bytesPerRow = (upload.layout.bytesPerRow + 255) / 256 * 256;
    if (upload.buffer) {
      source.buffer = upload.buffer.Get();
    } else {
      source.buffer = staging.Get();
      source.layout.offset += TextureUploadStagingOffset;
    }
    const WGPUTexelCopyTextureInfo dest = upload.tex.info();
    api().wgpuCommandEncoderCopyBufferToTexture(encoder, &source, &dest, &upload.size);
  }
  packet.copied.textureUploadCount = std::max(packet.copied.textureUploadCount, op.textureUploads.size());
  packet.copied.textureUpload = std::max(packet.copied.textureUpload, op.highWater.textureUpload);
}

void bind_pass_defaults(WGPURenderPassEncoder pass) {
  api().wgpuRenderPassEncoderSetBindGroup(pass, 0, detail::resources().staticBindGroup.Get(), 0, nullptr);
  api().wgpuRenderPassEncoderSetBindGroup(pass, 2, gx::empty_texture_bind_group().Get(), 0, nullptr);
}

void apply_viewport(WGPURenderPassEncoder pass, const webgpu::Viewport& vp) {
  // Depth is reversed: 1 is near.
  api().wgpuRenderPassEncoderSetViewport(pass, vp.left, vp.top, vp.width, vp.height, 1.0f - vp.zfar, 1.0f - vp.znear);
}

void apply_scissor(WGPURenderPassEncoder pass, const ClipRect& rect, const detail::RenderPass& p) {
  const uint32_t w = p.colorAttachments[0].size.width;
  const uint32_t h = p.colorAttachments[0].size.height;
  const uint32_t x = std::min(static_cast<uint32_t>(rect.x), w);
  const uint32_t y = std::min(static_cast<uint32_t>(rect.y), h);
  const uint32_t width = std::min(static_cast<uint32_t>(rect.width), w - x);
  const uint32_t height = std::min(static_cast<uint32_t>(rect.height), h - y);
  api().wgpuRenderPassEncoderSetScissorRect(pass, x, y, width, height);
}

RenderTargetLayout pass_layout(const detail::RenderPass& p) {
  RenderTargetLayout layout;
  layout.colorAttachmentCount = p.colorAttachmentCount;
  for (uint32_t i = 0; i < p.colorAttachmentCount && i < MaxColorAttachments; ++i) {
    const auto& a = p.colorAttachments[i];
    layout.colorAttachments[i] = {a.semantic, a.format, a.size.width, a.size.height};
  }
  layout.depthStencilFormat = p.hasDepth || p.hasStencil ? p.depthStencilFormat : WGPUTextureFormat_Undefined;
  layout.sampleCount = p.msaaSamples;
  finalize_render_target_layout(layout);
  return layout;
}

// The frame-buffer copy that ends a pass: converted into the copy's format, or copied as
// it is.
void encode_resolve(WGPUCommandEncoder encoder, const detail::RenderPass& p) {
  const TextureHandle& dst = p.resolveTarget;
  if (!dst || !dst->texture || p.resolveUniformRange.size == 0) return;
  tex_copy_conv::ConvRequest request;
  request.fmt = p.resolveFormat;
  request.srcFmt = p.resolveSourceFormat;
  const bool depth = tex_copy_conv::is_depth_format(p.resolveFormat);
  // The depth conversions read a single-sampled depth texture; a multisampled depth buffer
  // has no such view, and the copy keeps what its texture held.
  if (depth && p.msaaSamples > 1) return;
  request.srcView = depth ? p.copySourceDepthView.Get() : p.copySourceView.Get();
  const detail::Resources& res = detail::resources();
  request.uniformBuffer = g_encodingPacket != nullptr
                              ? detail::spill_buffers(*g_encodingPacket, p.resolveSpillState).uniforms
                              : res.uniformBuffer.Get();
  request.uniformRange = p.resolveUniformRange;
  request.dst = dst;
  // A copy at the size it reads takes each pixel as it is; a scaled one filters.
  const bool oneToOne = dst->size.width == static_cast<uint32_t>(p.resolveRect.width) &&
                        dst->size.height == static_cast<uint32_t>(p.resolveRect.height);
  request.sampleFilter = oneToOne ? tex_copy_conv::SampleFilter::Nearest : tex_copy_conv::SampleFilter::Linear;
  const bool convert = tex_copy_conv::needs_conversion(p.resolveFormat);
  if (!depth && p.resolveSourceFormat != GX_PF_RGBA6_Z24) {
    // A frame buffer without alpha is always redrawn, so its copy reads alpha as opaque.
    if (convert) {
      tex_copy_conv::run(encoder, request);
    } else {
      tex_copy_conv::blit(encoder, request);
    }
  } else if (convert) {
    tex_copy_conv::run(encoder, request);
  } else if (depth) {
    // Every depth copy format has a conversion; a depth view cannot be blitted into colour.
  } else if (dst->format != p.colorAttachments[0].format || !oneToOne) {
    tex_copy_conv::blit(encoder, request);
  } else if (p.copySourceTexture) {
    const WGPUTexelCopyTextureInfo src{
        p.copySourceTexture.Get(),
        0,
        {static_cast<uint32_t>(p.resolveRect.x), static_cast<uint32_t>(p.resolveRect.y), 0},
        WGPUTextureAspect_All};
    const WGPUTexelCopyTextureInfo to{dst->texture.Get(), 0, {0, 0, 0}, WGPUTextureAspect_All};
    const WGPUExtent3D extent{static_cast<uint32_t>(p.resolveRect.width), static_cast<uint32_t>(p.resolveRect.height),
                              1};
    api().wgpuCommandEncoderCopyTextureToTexture(encoder, &src, &to, &extent);
  }
}

void copy_whole(WGPUCommandEncoder encoder, const wgpu::Texture& from, const wgpu::Texture& to, WGPUExtent3D size) {
  if (!from || !to) return;
  const WGPUTexelCopyTextureInfo src{from.Get(), 0, {0, 0, 0}, WGPUTextureAspect_All};
  const WGPUTexelCopyTextureInfo dst{to.Get(), 0, {0, 0, 0}, WGPUTextureAspect_All};
  const WGPUExtent3D extent{size.width, size.height, 1};
  api().wgpuCommandEncoderCopyTextureToTexture(encoder, &src, &dst, &extent);
}

void encode_pass_results(WGPUCommandEncoder encoder, const detail::RenderPass& p) {
  if (p.resolveTarget) encode_resolve(encoder, p);
  const WGPUExtent3D size = p.colorAttachments[0].size;
  if (p.snapshotColorDst) copy_whole(encoder, p.copySourceTexture, p.snapshotColorDst, size);
  if (p.snapshotDepthDst && p.copySourceDepthView) {
    tex_copy_conv::snapshot_depth(encoder, p.copySourceDepthView.Get(), p.msaaSamples, p.snapshotDepthDst.Get());
  }
  if (p.snapshotNormalDst) copy_whole(encoder, p.copySourceNormalTexture, p.snapshotNormalDst, size);
}

void encode_pass(WGPUCommandEncoder encoder, const detail::RenderPass& p, uint32_t index, bool replay) {
  if (!p.sealed) return;
  if (!replay) {
    for (const tex_palette_conv::ConvRequest& request : p.paletteConvs) {
      tex_palette_conv::run(encoder, request);
    }
  }
  if (p.discardable) return;

  WGPURenderPassColorAttachment colors[MaxColorAttachments]{};
  for (uint32_t i = 0; i < p.colorAttachmentCount && i < MaxColorAttachments; ++i) {
    const auto& a = p.colorAttachments[i];
    colors[i] = color_attachment(a.view.Get());
    colors[i].resolveTarget = a.resolveView.Get();
    colors[i].loadOp = color_load_op(a);
    colors[i].storeOp = a.storeOp;
    colors[i].clearValue = {a.clearValue[0], a.clearValue[1], a.clearValue[2], a.clearValue[3]};
  }
  WGPURenderPassDepthStencilAttachment depth{};
  const bool hasDepthView = static_cast<bool>(p.depthStencilView);
  if (hasDepthView) {
    depth.view = p.depthStencilView.Get();
    if (p.hasDepth) {
      depth.depthLoadOp = depth_load_op(p);
      depth.depthStoreOp = p.depthStoreOp;
    }
    depth.depthClearValue = p.clearDepthValue;
    if (p.hasStencil) {
      depth.stencilLoadOp = p.stencilLoadOp;
      depth.stencilStoreOp = p.stencilStoreOp;
    }
    depth.stencilClearValue = p.stencilClearValue;
  }
  // Made on the stack: a label per pass per frame would otherwise be an allocation each.
  char label[160];
  const auto written = p.label.empty() ? fmt::format_to_n(label, sizeof label, "Render pass {}", index)
                                       : fmt::format_to_n(label, sizeof label, "{} {}", p.label, index);
  WGPURenderPassDescriptor desc{};
  desc.label = {label, std::min(size_t(written.size), sizeof label)};
  desc.colorAttachmentCount = p.colorAttachmentCount;
  desc.colorAttachments = colors;
  desc.depthStencilAttachment = hasDepthView ? &depth : nullptr;
  WGPURenderPassEncoder pass = api().wgpuCommandEncoderBeginRenderPass(encoder, &desc);
  g_currentPipeline = nullptr;
  bind_pass_defaults(pass);

  const webgpu::Viewport* lastViewport = nullptr;
  const ClipRect* lastScissor = nullptr;
  for (const detail::Command& command : p.commands) {
    switch (command.type) {
      case detail::CommandType::SetViewport:
        apply_viewport(pass, command.data.setViewport);
        lastViewport = &command.data.setViewport;
        break;
      case detail::CommandType::SetScissor:
        apply_scissor(pass, command.data.setScissor, p);
        lastScissor = &command.data.setScissor;
        break;
      case detail::CommandType::Draw: command.data.draw.encoder(command.data.draw.payload.data(), pass, p); break;
      case detail::CommandType::CustomDraw: {
        const auto type = detail::find_runtime_draw_type(command.data.customDraw.type);
        if (!type) break;
        // Offsets recorded after a spill are valid only in the overflow buffers.
        const detail::Resources& res = detail::resources();
        const detail::SpillBuffers buffers =
            g_encodingPacket != nullptr ? detail::spill_buffers(*g_encodingPacket, command.data.customDraw.spillState)
                                        : detail::SpillBuffers{res.vertexBuffer.Get(), res.uniformBuffer.Get(),
                                                               res.indexBuffer.Get(), res.storageBuffer.Get()};
        DrawContext context{webgpu::device().Get(), webgpu::queue().Get(), buffers.verts, buffers.indices,
                            buffers.uniforms,       buffers.storage,       pass_layout(p)};
        type->draw(context, pass, command.data.customDraw.payload.data(), command.data.customDraw.payloadSize,
                   type->userdata);
        // The callback may have changed any pass state.
        g_currentPipeline = nullptr;
        bind_pass_defaults(pass);
        if (lastViewport != nullptr) apply_viewport(pass, *lastViewport);
        if (lastScissor != nullptr) apply_scissor(pass, *lastScissor, p);
        break;
      }
      case detail::CommandType::DebugMarker: break;
    }
  }
  api().wgpuRenderPassEncoderEnd(pass);
  api().wgpuRenderPassEncoderRelease(pass);
  g_currentPipeline = nullptr;
  encode_pass_results(encoder, p);
}

void run_encoder_task(WGPUCommandEncoder encoder, detail::FramePacket& packet, const detail::EncoderTask& task) {
  const auto type = detail::find_runtime_encoder_task_type(task.type);
  if (!type) return;
  const detail::Resources& res = detail::resources();
  EncoderTaskContext context{webgpu::device().Get(), webgpu::queue().Get(),   res.vertexBuffer.Get(),
                             res.indexBuffer.Get(),  res.uniformBuffer.Get(), res.storageBuffer.Get()};
  type->callback(context, encoder, task.payload.data(), task.payloadSize, type->userdata);
  if (type->afterSubmit != nullptr) {
    packet.afterSubmitCallbacks.push_back([payload = task.payload, size = task.payloadSize, cb = type->afterSubmit,
                                           userdata = type->userdata] {
      cb(EncoderTaskCompletionContext{webgpu::device().Get(), webgpu::queue().Get()}, payload.data(), size, userdata);
    });
  }
}

}  // namespace

namespace detail {

void encode_op(const wgpu::CommandEncoder& encoderRef, FramePacket& packet, const FrameOp& op) {
  WGPUCommandEncoder encoder = encoderRef.Get();
  if (encoder == nullptr) return;
  const StagingHighWater& c = packet.copied;
  if (c.verts < op.highWater.verts || c.uniforms < op.highWater.uniforms || c.indices < op.highWater.indices ||
      c.storage < op.highWater.storage || c.textureUploadCount < op.textureUploads.size()) {
    staging_copies(encoder, packet, op);
  }
  g_encodingPacket = &packet;
  switch (op.type) {
    case FrameOpType::RenderPass:
      if (op.renderPass == nullptr) break;
      if (op.index == 0 && op.renderPass == &packet.renderPasses[0]) {
        g_writesAtFirstPass = g_frameBufferWrites.load();
        g_firstPassOnlyClears = only_clears(*op.renderPass);
        if (g_firstPassOnlyClears && clear_held(*op.renderPass)) {
          g_skippedFirstPasses.fetch_add(1, std::memory_order_relaxed);
          break;
        }
      }
      encode_pass(encoder, *op.renderPass, op.index, false);
      break;
    case FrameOpType::TextureCopy:
      if (op.textureCopy != nullptr) {
        const WGPUTexelCopyTextureInfo src = op.textureCopy->src.info();
        const WGPUTexelCopyTextureInfo dst = op.textureCopy->dst.info();
        api().wgpuCommandEncoderCopyTextureToTexture(encoder, &src, &dst, &op.textureCopy->size);
      }
      break;
    case FrameOpType::EncoderTask:
      if (op.encoderTask != nullptr) run_encoder_task(encoder, packet, *op.encoderTask);
      break;
    case FrameOpType::Readback:
      if (op.readbackTask != nullptr && op.readbackTask->job) {
        const SpillBuffers buffers = spill_buffers(packet, op.readbackTask->spillState);
        readback::gpu::encode_job(encoder, packet, op.readbackTask->job, {buffers.uniforms, buffers.storage});
      }
      break;
  }
  g_encodingPacket = nullptr;
}

uint32_t encode_replay(const wgpu::CommandEncoder& encoderRef, FramePacket& packet) {
  WGPUCommandEncoder encoder = encoderRef.Get();
  if (encoder == nullptr) return 0;
  forget_frame_buffer_contents();
  // No staging copies: the shared buffers still hold the packet's bytes, and its overflow
  // buffers stay with it.
  FramePacket* const outer = g_encodingPacket;
  g_encodingPacket = &packet;
  uint32_t draws = 0;
  for (const FrameOp& op : packet.ops) {
    if (op.type == FrameOpType::RenderPass && op.renderPass != nullptr) {
      const RenderPass& pass = *op.renderPass;
      encode_pass(encoder, pass, op.index, true);
      if (!pass.sealed || pass.discardable) continue;
      for (const Command& command : pass.commands) {
        if (command.type == CommandType::Draw || command.type == CommandType::CustomDraw) ++draws;
      }
    } else if (op.type == FrameOpType::TextureCopy && op.textureCopy != nullptr) {
      const WGPUTexelCopyTextureInfo src = op.textureCopy->src.info();
      const WGPUTexelCopyTextureInfo dst = op.textureCopy->dst.info();
      api().wgpuCommandEncoderCopyTextureToTexture(encoder, &src, &dst, &op.textureCopy->size);
    }
  }
  g_encodingPacket = outer;
  return draws;
}

void note_frame_end(const FramePacket& packet, bool submitted) {
  HeldClear held;
  // A write outside the ops since the first pass may have come after the clear.
  const bool onlyClears = std::exchange(g_firstPassOnlyClears, false);
  if (submitted && onlyClears && g_writesAtFirstPass == g_frameBufferWrites.load() && leaves_only_clear(packet)) {
    const RenderPass& first = packet.renderPasses[0];
    held.valid = true;
    held.colorCount = first.colorAttachmentCount;
    for (uint32_t i = 0; i < first.colorAttachmentCount; ++i) {
      held.color[i] = first.colorAttachments[i].view;
      held.resolve[i] = first.colorAttachments[i].resolveView;
      held.clearValue[i] = first.colorAttachments[i].clearValue;
    }
    held.depth = first.depthStencilView;
    held.depthValue = first.clearDepthValue;
    held.writes = g_writesAtFirstPass;
  }
  g_heldClear = std::move(held);
}

void forget_frame_buffer_contents() { g_frameBufferWrites.fetch_add(1); }

void drop_held_clear() { g_heldClear = {}; }

uint64_t skipped_first_passes() { return g_skippedFirstPasses.load(std::memory_order_relaxed); }

FramePacket* encoding_packet() { return g_encodingPacket; }

}  // namespace detail

void bind_pipeline(const wgpu::RenderPipeline& pipeline, WGPURenderPassEncoder pass) {
  if (pipeline.Get() == g_currentPipeline) return;
  api().wgpuRenderPassEncoderSetPipeline(pass, pipeline.Get());
  g_currentPipeline = pipeline.Get();
}

bool bind_pipeline(PipelineRef ref, WGPURenderPassEncoder pass) {
  if (g_currentPipeline != nullptr && g_currentPipeline == g_currentRefPipeline && ref == g_currentRef) return true;
  CompiledPipeline compiled;
  if (!get_pipeline(ref, compiled) || !compiled.main) return false;
  if (compiled.prepass) {
    Log.fatal("Prepass pipelines require individual binding");
  }
  bind_pipeline(compiled.main, pass);
  g_currentRef = ref;
  g_currentRefPipeline = compiled.main.Get();
  return true;
}

}  // namespace doredo::gfx
