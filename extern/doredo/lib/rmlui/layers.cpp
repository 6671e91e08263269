// The render interface's frame: the base layer (transparent, or seeded with the game
// picture for backdrop filters), pushed layers, the work targets, the multisampled stencil
// clip mask and saving a layer as a texture. Passes open lazily, so consecutive draws on one
// layer share one pass. A layer's pass ends only when something reads the layer: while
// other layers and filters draw it is set aside and encoded after them, since on a software
// driver ending a multisampled pass (resolving every pixel of the frame) costs far more
// than the draws of a screen. For the same reason every layer resolves its samples with a
// draw over only the pixels its draws touched (and what an earlier resolve wrote), rather
// than the driver's whole-target resolve, which on that driver also costs more than the
// same average drawn over the whole frame. That resolve waits until something reads the
// layer's texture: a pass that had to end (once a clip mask is used, passes keep their
// order) leaves its samples to the next pass on the layer, and only the read resolves them;
// such a pass is even left open until something else is recorded, so that draws back on
// its layer go on in it. A pushed layer composited without filters is read from its
// samples, averaged in the composite's own draw, and is never resolved at all.
#include <algorithm>
#include <cmath>
#include <utility>

#include "doredo/gfx/recording.hpp"
#include "doredo/log.hpp"
#include "doredo/rmlui/render_interface.hpp"
#include "doredo/webgpu/api.hpp"
#include "rmlui_log.hpp"

namespace doredo::rmlui {
namespace {

WGPUStringView label(const char* text) { return {text, WGPU_STRLEN}; }

wgpu::Texture make_texture(const char* name, WGPUExtent3D size, WGPUTextureFormat format, WGPUTextureUsage usage,
                           uint32_t samples) {
  WGPUTextureDescriptor desc{};
  desc.label = label(name);
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = {size.width, size.height, 1};
  desc.format = format;
  desc.usage = usage;
  desc.mipLevelCount = 1;
  desc.sampleCount = samples;
  return wgpu::Texture::Acquire(webgpu::api().wgpuDeviceCreateTexture(webgpu::device().Get(), &desc));
}

wgpu::TextureView make_view(const wgpu::Texture& texture) {
  return wgpu::TextureView::Acquire(webgpu::api().wgpuTextureCreateView(texture.Get(), nullptr));
}

bool same_size(WGPUExtent3D a, WGPUExtent3D b) { return a.width == b.width && a.height == b.height; }

}  // namespace

bool RenderInterface::valid_layer(LayerHandle layer) const { return layer < m_layers.size() && m_layers[layer].view; }

void RenderInterface::BeginFrame(const webgpu::TextureWithSampler& target, const webgpu::TextureWithSampler& scene,
                                 BaseLayerContent content) {
  m_frameSeedView = scene.view;
  m_frameSize = {target.size.width, target.size.height, 1};
  m_viewport = {0, 0, static_cast<float>(target.size.width), static_cast<float>(target.size.height), 0, 1};
  m_nextLayer = 1;
  m_layerStack.assign(1, 0);
  m_baseLayerContent = content;
  m_activeLayer = 0;
  m_clipMaskEnabled = false;
  m_frameActive = true;
  m_passActive = false;
  m_frameRenderingStarted = false;
  m_stencilRef = 0;
  m_trace.passes.clear();
  m_trace.draws = 0;
  m_trace.resolves = 0;
  m_trace.reopened = 0;
  ++m_frameNumber;
  m_suspendedPasses.clear();
  m_unresolved.assign(m_unresolved.size(), false);
  m_lingeringToken = 0;
  m_samplesRead.assign(m_samplesRead.size(), false);
  m_clearPending.assign(m_clearPending.size(), false);
  m_activePassIsLayer = false;
  m_clipMaskUsedInFrame = false;
  m_postprocessSetsUsed = 0;
  for (auto& pipelines : m_geometryPipelines) pipelines[0] = pipelines[1] = 0;
  EnsureFrameTargets(m_frameSize);
  RenderTarget& base = m_layers[0];
  // The base resolves only over what was drawn on it: what the borrowed texture held before
  // is known only when it is the one the last frame resolved into.
  if (target.texture.Get() != m_lastBaseTexture || !same_size(base.size, m_frameSize)) {
    base.written = {0, 0, static_cast<int>(m_frameSize.width), static_cast<int>(m_frameSize.height)};
  }
  m_lastBaseTexture = target.texture.Get();
  if (!base.multisampleTexture || !same_size(base.size, m_frameSize)) {
    base.multisampleTexture = make_texture("RmlUi Multisampled Base Layer", m_frameSize, m_renderTargetFormat,
                                           WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding, 4);
    base.multisampleView = make_view(base.multisampleTexture);
  }
  base.texture = target.texture;
  base.view = target.view;
  base.size = m_frameSize;
}

bool RenderInterface::EndFrame() {
  const bool rendered = m_frameRenderingStarted;
  FlushSuspendedPasses();
  EndLingeringPass();
  // The base layer is the frame's picture; a pushed layer nobody read is dropped unresolved.
  ResolvePending(0);
  m_layerStack.clear();
  if (!m_layers.empty()) {
    m_layers[0].texture = {};
    m_layers[0].view = {};
  }
  m_frameActive = false;
  m_frameSeedView = {};
  m_frameRenderingStarted = false;
  m_baseLayerContent = BaseLayerContent::Transparent;
  return rendered;
}

void RenderInterface::EnsureRenderTarget(RenderTarget& target, const char* name, WGPUExtent3D size, bool multisampled) {
  if (target.view && same_size(target.size, size) && static_cast<bool>(target.multisampleView) == multisampled) return;
  target = RenderTarget{};
  target.texture =
      make_texture(name, size, m_renderTargetFormat,
                   WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment, 1);
  target.view = make_view(target.texture);
  if (multisampled) {
    target.multisampleTexture = make_texture("RmlUi Multisampled Render Target", size, m_renderTargetFormat,
                                             WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding, 4);
    target.multisampleView = make_view(target.multisampleTexture);
  }
  target.size = {size.width, size.height, 1};
}

void RenderInterface::EnsureFrameTargets(WGPUExtent3D size) {
  if (m_layers.empty()) m_layers.emplace_back();
  if (m_postprocessSets.empty()) m_postprocessSets.emplace_back();
  static const char* const names[3] = {"RmlUi Postprocess A", "RmlUi Postprocess B", "RmlUi Postprocess C"};
  for (auto& set : m_postprocessSets) {
    for (int i = 0; i < 3; ++i) EnsureRenderTarget(set[i], names[i], size, false);
  }
}

std::array<RenderInterface::RenderTarget, 3>& RenderInterface::UsePostprocessSet() {
  // A handful covers a screen's filtered elements; past them, what reads the sets is
  // encoded first and the sets start again.
  constexpr size_t MaxSets = 4;
  if (m_postprocessSetsUsed == MaxSets) {
    FlushSuspendedPasses();
    m_postprocessSetsUsed = 0;
  }
  const size_t set = m_postprocessSetsUsed++;
  if (m_postprocessSets.size() <= set) {
    m_postprocessSets.resize(set + 1);
    EnsureFrameTargets(m_frameSize);
  }
  return m_postprocessSets[set];
}

wgpu::TextureView RenderInterface::GetClipMaskStencilView(WGPUExtent3D size) {
  if (!m_clipMaskStencilView || !same_size(m_clipMaskStencilSize, size)) {
    m_clipMaskStencilSize = {size.width, size.height, 1};
    m_stencilDirty = true;
    m_clipMaskStencilTexture =
        make_texture("RmlUi Clip Mask Stencil", size, WGPUTextureFormat_Stencil8, WGPUTextureUsage_RenderAttachment, 4);
    WGPUTextureViewDescriptor desc{};
    desc.label = label("RmlUi Clip Mask Stencil View");
    desc.format = WGPUTextureFormat_Stencil8;
    desc.dimension = WGPUTextureViewDimension_2D;
    desc.mipLevelCount = 1;
    desc.arrayLayerCount = 1;
    desc.aspect = WGPUTextureAspect_StencilOnly;
    m_clipMaskStencilView =
        wgpu::TextureView::Acquire(webgpu::api().wgpuTextureCreateView(m_clipMaskStencilTexture.Get(), &desc));
  }
  return m_clipMaskStencilView;
}

void RenderInterface::BeginRenderTargetPass(const wgpu::TextureView& view, WGPULoadOp load, const char* name) {
  EndActivePass();
  gfx::ColorPassDescriptor desc;
  desc.label = name;
  desc.colorView = view;
  desc.colorFormat = m_renderTargetFormat;
  desc.targetSize = m_frameSize;
  desc.sampleCount = 1;
  desc.colorLoadOp = load;
  gfx::begin_color_pass(desc);
  m_trace.passes.push_back(name);
  m_passActive = true;
  m_activePassIsLayer = false;
  m_activeTarget = nullptr;
  ApplyViewport();
  ApplyScissorRegion();
}

namespace {

Rectangle bounds_of(Rectangle a, Rectangle b) {
  if (a.right <= a.left || a.bottom <= a.top) return b;
  if (b.right <= b.left || b.bottom <= b.top) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

// Clearing a whole frame-sized target costs a software driver more than a UI element's
// passes: a cleared work target has only the pixels drawn on since its last clear made
// transparent again, by a draw of a transparent texel (pixels no draw reached are
// transparent already).
gfx::BindGroupRef RenderInterface::transparent_texel() {
  if (!m_transparentView) {
    // Never written, so the device gives it transparent.
    m_transparentTexture =
        make_texture("RmlUi Transparent Texel", {1, 1, 1}, m_renderTargetFormat, WGPUTextureUsage_TextureBinding, 1);
    m_transparentView = make_view(m_transparentTexture);
  }
  return texture_bind_group_ref(m_transparentView);
}

void RenderInterface::ClearWritten(RenderTarget& target) {
  const Rectangle w = target.written;
  target.written = {};
  if (w.right <= w.left || w.bottom <= w.top) return;
  gfx::set_scissor({w.left, w.top, w.right - w.left, w.bottom - w.top});
  const float none[4] = {0, 0, 0, 0};
  DrawFullscreenTexture(
      transparent_texel(),
      find_pipeline(config(PipelineKind::Blit, 1, VertexLayoutKind::Fullscreen, StencilMode::None, BlendMode::None)), 0,
      {}, false, none, false);
  --m_trace.draws;
}

void RenderInterface::BeginRenderTargetPass(RenderTarget& target, WGPULoadOp load, const char* name) {
  BeginRenderTargetPass(target.view, WGPULoadOp_Load, name);
  if (load == WGPULoadOp_Clear) {
    ClearWritten(target);
    ApplyScissorRegion();
  }
  m_activeTarget = &target;
}

void RenderInterface::BeginLayerPass(LayerHandle layer, WGPULoadOp load, const char* name, bool clearStencil) {
  if (layer < m_clearPending.size() && m_clearPending[layer]) {
    m_clearPending[layer] = false;
    load = WGPULoadOp_Clear;
  }
  if (layer < m_samplesRead.size() && m_samplesRead[layer]) {
    // A pass set aside may read this layer's samples: it is encoded before they change.
    FlushSuspendedPasses();
    m_samplesRead.assign(m_samplesRead.size(), false);
  }
  if (load == WGPULoadOp_Load && ReopenLingeringPass(layer, name)) return;
  EndActivePass();
  m_activeLayer = layer;
  if (layer < m_suspendedPasses.size() && m_suspendedPasses[layer]) {
    gfx::SuspendedColorPass pass = std::move(m_suspendedPasses[layer]);
    if (load == WGPULoadOp_Load) {
      gfx::resume_color_pass(std::move(pass));
      m_trace.passes.push_back(name);
      m_passActive = true;
      m_activePassIsLayer = true;
      ApplyViewport();
      ApplyScissorRegion();
      return;
    }
    // Cleared again: what it drew still goes first.
    gfx::resume_color_pass(std::move(pass));
    gfx::end_color_pass();
    MarkUnresolved(layer);
  }
  // A pushed layer's samples hold only what its draws touched since its last clear, which is
  // all a clear must make transparent again.
  Rectangle drawnBefore{};
  const bool pushed = layer != 0 && load == WGPULoadOp_Clear && m_layers[layer].multisampleView;
  if (load == WGPULoadOp_Clear && layer < m_layerInk.size())
    drawnBefore = std::exchange(m_layerInk[layer], Rectangle{});
  if (pushed) load = WGPULoadOp_Load;
  const RenderTarget& target = m_layers[layer];
  gfx::ColorPassDescriptor desc;
  desc.label = name;
  if (target.multisampleView) {
    desc.colorView = target.multisampleView;
    desc.sampleCount = 4;
  } else {
    desc.colorView = target.view;
    desc.sampleCount = 1;
  }
  desc.colorFormat = m_renderTargetFormat;
  desc.colorLoadOp = load;
  if (desc.sampleCount == 4) {
    desc.depthStencilView = GetClipMaskStencilView(m_frameSize);
    desc.depthStencilFormat = WGPUTextureFormat_Stencil8;
    desc.hasStencil = true;
    // Only a clip mask writes the stencil, and a new texture starts cleared.
    desc.stencilLoadOp = clearStencil && m_stencilDirty ? WGPULoadOp_Clear : WGPULoadOp_Load;
    if (clearStencil) m_stencilDirty = false;
    desc.stencilStoreOp = WGPUStoreOp_Store;
    desc.stencilClearValue = 0;
  }
  desc.targetSize = m_frameSize;
  gfx::begin_color_pass(desc);
  m_trace.passes.push_back(name);
  m_passActive = true;
  m_activePassIsLayer = true;
  ApplyViewport();
  if (pushed && drawnBefore.right > drawnBefore.left && drawnBefore.bottom > drawnBefore.top) {
    gfx::set_scissor({drawnBefore.left, drawnBefore.top, drawnBefore.right - drawnBefore.left,
                      drawnBefore.bottom - drawnBefore.top});
    const float none[4] = {0, 0, 0, 0};
    const uint32_t stencilRef = std::exchange(m_stencilRef, 0);
    DrawFullscreenTexture(transparent_texel(),
                          find_pipeline(config(PipelineKind::Blit, 4, VertexLayoutKind::Fullscreen,
                                               StencilMode::AlwaysKeep, BlendMode::None)),
                          0, {}, false, none, false);
    m_stencilRef = stencilRef;
    --m_trace.draws;
    if (layer < m_layerInk.size()) m_layerInk[layer] = {};
  }
  ApplyScissorRegion();
}

void RenderInterface::EnsureFrameRenderingStarted() {
  if (m_frameRenderingStarted || !m_frameActive || m_layers.empty() || !m_layers[0].view) return;
  m_frameRenderingStarted = true;
  if (m_baseLayerContent == BaseLayerContent::Transparent) {
    BeginLayerPass(0, WGPULoadOp_Clear, "RmlUi transparent base layer pass", true);
    return;
  }
  const gfx::BindGroupRef picture = m_frameSeedView ? texture_bind_group_ref(m_frameSeedView) : 0;
  const bool box = m_sceneViewport.width > 0 && m_sceneViewport.height > 0;
  SeedResampleUniformBlock block;
  block.samplerMode = sampler_mode();
  block.frameWidth = box ? m_sceneViewport.width : static_cast<float>(m_frameSize.width);
  block.frameHeight = box ? m_sceneViewport.height : static_cast<float>(m_frameSize.height);
  block.frameLeft = box ? m_sceneViewport.left : 0.0f;
  block.frameTop = box ? m_sceneViewport.top : 0.0f;
  const gfx::Range range = gfx::push_uniform(reinterpret_cast<const uint8_t*>(&block), sizeof(block));
  BeginLayerPass(0, WGPULoadOp_Clear, "RmlUi base layer seed pass", true);
  ApplyFullFrameScissor();
  if (m_layerInk.empty()) m_layerInk.resize(1);
  m_layerInk[0] = {0, 0, static_cast<int>(m_frameSize.width), static_cast<int>(m_frameSize.height)};
  if (box) {
    gfx::set_viewport(m_sceneViewport);
    gfx::set_scissor({static_cast<int32_t>(m_sceneViewport.left), static_cast<int32_t>(m_sceneViewport.top),
                      static_cast<int32_t>(m_sceneViewport.width), static_cast<int32_t>(m_sceneViewport.height)});
  }
  if (picture != 0) {
    const float none[4] = {0, 0, 0, 0};
    DrawFullscreenTexture(picture,
                          find_pipeline(config(PipelineKind::SeedResample, 4, VertexLayoutKind::Fullscreen,
                                               StencilMode::AlwaysKeep, BlendMode::None)),
                          uniform_bind_group_ref(), range, true, none, false);
  }
  // The UI's draws go on in the seed's pass: nothing reads the base layer in between, and
  // its resolve at the end covers the seed's pixels too (its ink is the whole frame).
  ApplyViewport();
  ApplyScissorRegion();
}

void RenderInterface::EnsureActiveLayerPass(const char* name) {
  EnsureFrameRenderingStarted();
  if (!m_passActive && m_frameActive && valid_layer(m_activeLayer)) {
    BeginLayerPass(m_activeLayer, WGPULoadOp_Load, name, false);
  }
}

void RenderInterface::EndActivePass() {
  if (!m_passActive) return;
  gfx::end_color_pass();
  m_passActive = false;
  if (m_activePassIsLayer) MarkUnresolved(m_activeLayer);
}

// Once a clip mask is used a layer's pass cannot be set aside, and a composite onto a layer
// that is not the top one, or a pop, would end it only for the next draws on that layer to
// begin a pass of their own: each pass costs the device library's encoding and a software
// driver a load and store of every sample of the frame.
void RenderInterface::LingerActivePass() {
  if (!m_passActive) return;
  if (!m_activePassIsLayer) {
    EndActivePass();
    return;
  }
  m_lingeringLayer = m_activeLayer;
  m_lingeringToken = gfx::current_pass_token();
  m_passActive = false;
  // Whatever records next ends the pass, so its samples may be read from then on.
  MarkUnresolved(m_activeLayer);
}

bool RenderInterface::ReopenLingeringPass(LayerHandle layer, const char* name) {
  if (m_lingeringToken == 0 || m_lingeringLayer != layer || gfx::current_pass_token() != m_lingeringToken) return false;
  m_lingeringToken = 0;
  m_activeLayer = layer;
  m_passActive = true;
  m_activePassIsLayer = true;
  m_activeTarget = nullptr;
  m_trace.passes.push_back(name);
  ++m_trace.reopened;
  ApplyViewport();
  ApplyScissorRegion();
  return true;
}

void RenderInterface::EndLingeringPass() {
  if (m_lingeringToken != 0 && gfx::current_pass_token() == m_lingeringToken) gfx::end_color_pass();
  m_lingeringToken = 0;
}

void RenderInterface::MarkUnresolved(LayerHandle layer) {
  if (m_unresolved.size() <= layer) m_unresolved.resize(layer + 1, false);
  m_unresolved[layer] = true;
}

void RenderInterface::ResolvePending(LayerHandle layer) {
  if (layer >= m_unresolved.size() || !m_unresolved[layer]) return;
  m_unresolved[layer] = false;
  ResolveLayer(layer);
}

void RenderInterface::AddInk(Rectangle area) {
  if (!m_activePassIsLayer) return;
  // The CPU driver lets multisampled draws reach samples of the ring of pixels just outside
  // the scissor.
  const Rectangle scissor = GetActiveScissorRegion();
  const int fw = static_cast<int>(m_frameSize.width), fh = static_cast<int>(m_frameSize.height);
  area.left = std::max({area.left, scissor.left - 1, 0}), area.top = std::max({area.top, scissor.top - 1, 0});
  area.right = std::min({area.right, scissor.right + 1, fw}),
  area.bottom = std::min({area.bottom, scissor.bottom + 1, fh});
  if (area.right <= area.left || area.bottom <= area.top) return;
  if (m_layerInk.size() <= m_activeLayer) m_layerInk.resize(m_activeLayer + 1);
  Rectangle& ink = m_layerInk[m_activeLayer];
  if (ink.right <= ink.left || ink.bottom <= ink.top) {
    ink = area;
    return;
  }
  ink.left = std::min(ink.left, area.left), ink.top = std::min(ink.top, area.top);
  ink.right = std::max(ink.right, area.right), ink.bottom = std::max(ink.bottom, area.bottom);
}

// The layer's single-sampled texture from its samples: the average of the samples under
// what its draws touched and what an earlier resolve wrote.
void RenderInterface::ResolveLayer(LayerHandle layer) {
  if (layer >= m_layers.size() || !m_layers[layer].multisampleView || !m_layers[layer].view) return;
  const Rectangle drawn = layer < m_layerInk.size() ? m_layerInk[layer] : Rectangle{};
  // Outside what was drawn every sample is transparent, so the average there clears what
  // an earlier resolve left.
  RenderTarget& target = m_layers[layer];
  const Rectangle ink = bounds_of(drawn, target.written);
  target.written = drawn;
  if (ink.right <= ink.left || ink.bottom <= ink.top) return;
  gfx::ColorPassDescriptor desc;
  desc.label = "RmlUi layer resolve pass";
  ++m_trace.resolves;
  desc.colorView = target.view;
  desc.colorFormat = m_renderTargetFormat;
  desc.targetSize = m_frameSize;
  desc.sampleCount = 1;
  desc.colorLoadOp = WGPULoadOp_Load;
  gfx::begin_color_pass(desc);
  {
    m_passActive = true;
    m_activePassIsLayer = false;
    m_activeTarget = nullptr;
    gfx::set_scissor({ink.left, ink.top, ink.right - ink.left, ink.bottom - ink.top});
    const float none[4] = {0, 0, 0, 0};
    DrawFullscreenTexture(multisampled_bind_group_ref(m_layers[layer].multisampleView),
                          find_pipeline(config(PipelineKind::Resolve, 1, VertexLayoutKind::Fullscreen,
                                               StencilMode::None, BlendMode::None)),
                          0, {}, false, none, false);
    --m_trace.draws;
  }
  gfx::end_color_pass();
  m_passActive = false;
  m_activePassIsLayer = false;
}

// A layer pass set aside is encoded after everything recorded until it is resumed, so what
// is recorded meanwhile must not read the layer (FlushLayer first) nor write what the pass
// reads: the work targets (one set per composite) and the stencil shared by all layers
// (StopSuspending once a clip mask is used).
void RenderInterface::SuspendActivePass() {
  if (!m_passActive) return;
  if (!m_activePassIsLayer || m_clipMaskUsedInFrame || m_clipMaskEnabled) {
    LingerActivePass();
    return;
  }
  if (m_suspendedPasses.size() < m_layers.size()) m_suspendedPasses.resize(m_layers.size());
  m_suspendedPasses[m_activeLayer] = gfx::suspend_color_pass();
  m_passActive = false;
  if (!m_suspendedPasses[m_activeLayer]) MarkUnresolved(m_activeLayer);
}

// Makes the layer's samples hold everything drawn on it so far: a pass left open ends
// before the next pass begins, which is all a read of the samples needs.
void RenderInterface::EndLayerPasses(LayerHandle layer) {
  if (layer < m_clearPending.size() && m_clearPending[layer]) {
    // Read before anything was drawn on it: its clear is made now, in a pass of its own.
    const LayerHandle active = m_activeLayer;
    BeginLayerPass(layer, WGPULoadOp_Clear, "RmlUi pushed layer pass", false);
    EndActivePass();
    m_activeLayer = active;
    return;
  }
  if (m_passActive && m_activePassIsLayer && m_activeLayer == layer) {
    EndActivePass();
  } else if (layer < m_suspendedPasses.size() && m_suspendedPasses[layer]) {
    EndActivePass();
    gfx::resume_color_pass(std::move(m_suspendedPasses[layer]));
    gfx::end_color_pass();
    MarkUnresolved(layer);
  }
}

void RenderInterface::ReadSamplesOf(LayerHandle layer) {
  if (m_samplesRead.size() <= layer) m_samplesRead.resize(layer + 1, false);
  m_samplesRead[layer] = true;
}

// Makes the layer's texture hold everything drawn on it so far.
void RenderInterface::FlushLayer(LayerHandle layer) {
  EndLayerPasses(layer);
  if (layer < m_unresolved.size() && m_unresolved[layer]) {
    // The resolve is a pass of its own: whatever is active ends first.
    EndActivePass();
    ResolvePending(layer);
  }
}

void RenderInterface::FlushSuspendedPasses() {
  EndActivePass();
  // The active layer's goes last and is left open, for its next draws to go on in it.
  const LayerHandle active = m_activeLayer;
  const size_t count = m_suspendedPasses.size();
  for (size_t i = 0; i < count; ++i) {
    const size_t layer = (active + 1 + i) % count;
    if (!m_suspendedPasses[layer]) continue;
    gfx::resume_color_pass(std::move(m_suspendedPasses[layer]));
    m_passActive = true;
    m_activePassIsLayer = true;
    m_activeLayer = static_cast<LayerHandle>(layer);
    if (i + 1 < count) {
      EndActivePass();
    } else {
      LingerActivePass();
    }
  }
  m_activeLayer = active;
}

void RenderInterface::StopSuspending() {
  if (m_clipMaskUsedInFrame) return;
  m_clipMaskUsedInFrame = true;
  bool any = false;
  for (const gfx::SuspendedColorPass& pass : m_suspendedPasses) any = any || static_cast<bool>(pass);
  if (any) FlushSuspendedPasses();
}

void RenderInterface::DrawFullscreenTexture(gfx::BindGroupRef bindGroup, gfx::PipelineRef pipeline,
                                            gfx::BindGroupRef extra, gfx::Range extraUniform, bool extraDynamic,
                                            const float blend[4], bool hasBlend) {
  if (!m_passActive) return;
  AddInk(GetActiveScissorRegion());
  if (m_activeTarget != nullptr && !m_activePassIsLayer) {
    m_activeTarget->written =
        bounds_of(m_activeTarget->written,
                  {m_scissor.x, m_scissor.y, m_scissor.x + m_scissor.width, m_scissor.y + m_scissor.height});
  }
  DrawData draw;
  draw.pipeline = pipeline;
  draw.bindGroup1 = bindGroup;
  draw.bindGroup2 = extra;
  draw.bindGroup2DynamicOffset = extraUniform.offset;
  draw.dynamicBindGroupMask = extra != 0 && extraDynamic ? DynamicGroup2 : 0;
  draw.drawKind = static_cast<uint32_t>(DrawKind::Fullscreen);
  draw.vertexCount = 3;
  draw.stencilRef = m_stencilRef;
  std::copy(blend, blend + 4, draw.blendConstant);
  draw.hasBlendConstant = hasBlend ? 1 : 0;
  push_draw(draw);
  ++m_trace.draws;
}

LayerHandle RenderInterface::PushLayer() {
  ++m_calls.pushLayer;
  EnsureFrameRenderingStarted();
  if (!m_frameActive) return 0;
  const LayerHandle layer = m_nextLayer++;
  if (m_layers.size() < layer + 1) m_layers.resize(layer + 1);
  EnsureRenderTarget(m_layers[layer], "RmlUi Layer", m_frameSize, true);
  m_layerStack.push_back(layer);
  SuspendActivePass();
  // The clear goes into the layer's first pass, which its first draw, or the composite of a
  // backdrop into it, begins: a pass of its own would only clear, and each pass costs the
  // device library's encoding and a software driver a load and store of every sample.
  if (m_clearPending.size() <= layer) m_clearPending.resize(layer + 1, false);
  m_clearPending[layer] = true;
  m_activeLayer = layer;
  m_passActive = false;
  return layer;
}

void RenderInterface::PopLayer() {
  if (m_layerStack.size() < 2) {
    RenderLog.warn("RmlUi requested PopLayer with no pushed layer");
    return;
  }
  m_layerStack.pop_back();
  SuspendActivePass();
  m_activeLayer = m_layerStack.back();
}

TextureHandle RenderInterface::SaveLayerAsTexture() {
  if (!m_frameActive) {
    RenderLog.warn("RmlUi requested SaveLayerAsTexture outside a frame");
    return 0;
  }
  const Rectangle& r = m_scissorRegion;
  if (r.right < r.left || r.bottom < r.top) {
    RenderLog.warn("RmlUi requested SaveLayerAsTexture without a valid scissor region");
    return 0;
  }
  EnsureFrameRenderingStarted();
  const LayerHandle layer = m_layerStack.empty() ? m_activeLayer : m_layerStack.back();
  if (layer >= m_layers.size() || !m_layers[layer].texture) {
    RenderLog.warn("RmlUi requested SaveLayerAsTexture with invalid layer handle {}", layer);
    return 0;
  }
  const int fw = static_cast<int>(m_frameSize.width), fh = static_cast<int>(m_frameSize.height);
  Rectangle c;
  c.left = std::clamp(r.left, 0, fw);
  c.top = std::clamp(r.top, 0, fh);
  c.right = std::min(std::max(r.right, c.left), fw);
  c.bottom = std::min(std::max(r.bottom, c.top), fh);
  if (c.right <= c.left || c.bottom <= c.top) return 0;
  const WGPUExtent3D extent{static_cast<uint32_t>(c.right - c.left), static_cast<uint32_t>(c.bottom - c.top), 1};
  auto* data = new TextureData;
  data->texture = make_texture("RmlUi Saved Layer Texture", extent, m_renderTargetFormat,
                               WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding, 1);
  data->view = make_view(data->texture);
  data->size = extent;
  data->uploaded = true;
  const TextureHandle handle = reinterpret_cast<TextureHandle>(data);
  m_textures.insert(handle);
  FlushLayer(layer);
  EndActivePass();
  gfx::TexelCopyTexture src;
  src.texture = m_layers[layer].texture;
  src.origin = {static_cast<uint32_t>(c.left), static_cast<uint32_t>(c.top), 0};
  gfx::TexelCopyTexture dst;
  dst.texture = data->texture;
  gfx::queue_texture_copy(src, dst, extent);
  BeginLayerPass(layer, WGPULoadOp_Load, "RmlUi saved layer restore pass", false);
  return handle;
}

void RenderInterface::EnableClipMask(bool enable) {
  ++m_calls.enableClipMask;
  if (enable) StopSuspending();
  m_clipMaskEnabled = enable;
  if (!enable) m_stencilRef = 0;
}

void RenderInterface::EnsureClipResetGeometry() {
  const int w = std::max(m_windowSize[0], 1), h = std::max(m_windowSize[1], 1);
  if (m_clipResetGeometry != 0 && m_clipResetGeometrySize[0] == w && m_clipResetGeometrySize[1] == h) return;
  ReleaseGeometry(m_clipResetGeometry);
  Vertex v[4];
  v[1].position[0] = static_cast<float>(w);
  v[2].position[0] = static_cast<float>(w);
  v[2].position[1] = static_cast<float>(h);
  v[3].position[1] = static_cast<float>(h);
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  m_clipResetGeometry = CompileGeometry(v, indices);
  m_clipResetGeometrySize[0] = w, m_clipResetGeometrySize[1] = h;
}

void RenderInterface::RenderToClipMask(ClipMaskOperation operation, GeometryHandle geometry,
                                       const float translation[2]) {
  ++m_calls.renderToClipMask;
  StopSuspending();
  m_stencilDirty = true;
  EnsureActiveLayerPass("RmlUi resumed clip mask layer pass");
  if (!m_passActive) return;
  EnsureClipResetGeometry();
  const std::array<float, 16> saved = m_translationMatrix;
  const float origin[2] = {0, 0};
  const gfx::PipelineRef replace = find_pipeline(config(PipelineKind::PlainGeometry, 4, VertexLayoutKind::Geometry,
                                                        StencilMode::ClipReplace, BlendMode::Premultiplied, 0));
  switch (operation) {
    case ClipMaskOperation::Set:
    case ClipMaskOperation::SetInverse: {
      const bool inverse = operation == ClipMaskOperation::SetInverse;
      SetTransform(nullptr);
      m_stencilRef = inverse ? 1 : 0;
      DrawGeometry(m_clipResetGeometry, origin, 0, replace, {});
      m_translationMatrix = saved;
      m_stencilRef = inverse ? 0 : 1;
      DrawGeometry(geometry, translation, 0, replace, {});
      m_stencilRef = 1;
      break;
    }
    case ClipMaskOperation::Intersect:
      if (m_stencilRef >= 255) {
        RenderLog.warn("RmlUi clip mask nesting exceeded stencil capacity; further nested clipping may be incorrect");
        break;
      }
      DrawGeometry(geometry, translation, 0,
                   find_pipeline(config(PipelineKind::PlainGeometry, 4, VertexLayoutKind::Geometry,
                                        StencilMode::ClipIntersect, BlendMode::Premultiplied, 0)),
                   {});
      ++m_stencilRef;
      break;
  }
}

}  // namespace doredo::rmlui
