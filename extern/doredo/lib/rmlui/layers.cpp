// The render interface's frame: the base layer (transparent, or seeded with the game
// picture for backdrop filters), pushed layers, the work targets, the multisampled stencil
// clip mask and saving a layer as a texture. Passes open lazily, so consecutive draws on one
// layer share one pass; only one colour pass is open at a time, and a layer's pass resolves
// its samples into the layer's texture when it ends, so whatever reads a layer afterwards
// sees everything drawn on it.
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

// A null descriptor asks WebGPU for its default view, which covers the whole texture in the
// texture's own format.
wgpu::TextureView make_view(const wgpu::Texture& texture) {
  return wgpu::TextureView::Acquire(webgpu::api().wgpuTextureCreateView(texture.Get(), nullptr));
}

bool same_size(WGPUExtent3D a, WGPUExtent3D b) { return a.width == b.width && a.height == b.height; }

// DrawFullscreenTexture copies four floats from its blend argument even when hasBlend is false, so
// such a draw still needs a real array to point at.
const float NoBlend[4] = {0, 0, 0, 0};

}  // namespace

// An index in range is not enough: EndFrame empties the base layer's view while its slot stays,
// and a slot made by resize has no view until EnsureRenderTarget fills it.
bool RenderInterface::valid_layer(LayerHandle layer) const { return layer < m_layers.size() && m_layers[layer].view; }

// Sets up the frame's state and targets without opening a pass. The first draw or push does that
// through EnsureFrameRenderingStarted, so a frame in which nothing is drawn leaves the target
// untouched and EndFrame returns false.
void RenderInterface::BeginFrame(const webgpu::TextureWithSampler& target, const webgpu::TextureWithSampler& scene,
                                 BaseLayerContent content) {
  m_frameSeedView = scene.view;
  m_frameSize = {target.size.width, target.size.height, 1};
  m_viewport = {0, 0, static_cast<float>(target.size.width), static_cast<float>(target.size.height), 0, 1};
  // Handle 0 is the base layer, so pushed layers count from 1 again in each frame and find the
  // textures of the previous frame in their slots.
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
  m_trace.drawKinds.clear();
  // This creates slot 0 when the list is empty, so it has to come before the reference to
  // m_layers[0] below.
  EnsureFrameTargets(m_frameSize);
  RenderTarget& base = m_layers[0];
  // The base layer bypasses EnsureRenderTarget, which would give it a texture of its own; here the
  // single-sample side is the caller's target. The multisampled side is kept between frames and
  // remade when the size differs, which is why base.size is compared here and assigned last.
  if (!base.multisampleTexture || !same_size(base.size, m_frameSize)) {
    base.multisampleTexture = make_texture("RmlUi Multisampled Base Layer", m_frameSize, m_renderTargetFormat,
                                           WGPUTextureUsage_RenderAttachment, 4);
    base.multisampleView = make_view(base.multisampleTexture);
  }
  base.texture = target.texture;
  base.view = target.view;
  base.size = m_frameSize;
}

// Returns whether a pass was started this frame. The flag is read first because it is cleared
// below.
bool RenderInterface::EndFrame() {
  const bool rendered = m_frameRenderingStarted;
  EndActivePass();
  m_layerStack.clear();
  if (!m_layers.empty()) {
    // Lets go of the caller's target but keeps the multisampled texture for the next frame.
    // Without a view, valid_layer(0) is false and no pass can open on the base layer until
    // BeginFrame.
    m_layers[0].texture = {};
    m_layers[0].view = {};
  }
  m_frameActive = false;
  m_frameSeedView = {};
  m_frameRenderingStarted = false;
  m_baseLayerContent = BaseLayerContent::Transparent;
  return rendered;
}

// Gives the target textures of the wanted size, reusing the present ones if size and sampling both
// match. Reuse keeps the old pixels, so whoever opens the first pass on the target must clear it.
void RenderInterface::EnsureRenderTarget(RenderTarget& target, const char* name, WGPUExtent3D size, bool multisampled) {
  if (target.view && same_size(target.size, size) && static_cast<bool>(target.multisampleView) == multisampled) return;
  // Resetting the whole record first makes sure a target that turns single-sampled does not keep
  // its old multisampled view, which BeginLayerPass would take as a sign to draw with 4 samples.
  target = RenderTarget{};
  // CopySrc is there for SaveLayerAsTexture, which copies out of a layer's texture.
  target.texture =
      make_texture(name, size, m_renderTargetFormat,
                   WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment, 1);
  target.view = make_view(target.texture);
  if (multisampled) {
    target.multisampleTexture = make_texture("RmlUi Multisampled Render Target", size, m_renderTargetFormat,
                                             WGPUTextureUsage_RenderAttachment, 4);
    target.multisampleView = make_view(target.multisampleTexture);
  }
  target.size = {size.width, size.height, 1};
}

void RenderInterface::EnsureFrameTargets(WGPUExtent3D size) {
  if (m_layers.empty()) m_layers.emplace_back();
  static const char* const names[3] = {"RmlUi Postprocess A", "RmlUi Postprocess B", "RmlUi Postprocess C"};
  // These targets have one sample, which is what BeginRenderTargetPass declares for its passes.
  for (int i = 0; i < 3; ++i) EnsureRenderTarget(m_postprocessTargets[size_t(i)], names[i], size, false);
}

// One stencil texture serves the base layer and the pushed layers, so a clip mask drawn on one
// layer still clips drawing on the next. WebGPU requires the attachments of a pass to agree in
// size and sample count, hence the frame's size and 4 samples.
wgpu::TextureView RenderInterface::GetClipMaskStencilView(WGPUExtent3D size) {
  if (!m_clipMaskStencilView || !same_size(m_clipMaskStencilSize, size)) {
    m_clipMaskStencilSize = {size.width, size.height, 1};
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

// Opens a single-sample pass without a stencil on a given view. Pipelines used in it need sample
// count 1 and StencilMode::None. The active layer is left as it was, and the pass must be ended
// before drawing on a layer again, because EnsureActiveLayerPass accepts whatever pass is open.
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
  // Must be set before ApplyScissorRegion, which does nothing while no pass is active. A new
  // WebGPU pass starts with a full viewport and scissor, so both have to be applied again.
  m_passActive = true;
  ApplyViewport();
  ApplyScissorRegion();
}

// Opens a pass on a layer and makes that layer the active one, ending the pass that was open. With
// a multisampled view it draws into the 4-sample texture and resolves into target.view at the end;
// with resolveMultisampled false the samples are kept but the layer's texture does not receive
// them.
void RenderInterface::BeginLayerPass(LayerHandle layer, WGPULoadOp load, const char* name, bool clearStencil,
                                     bool resolveMultisampled) {
  m_activeLayer = layer;
  EndActivePass();
  const RenderTarget& target = m_layers[layer];
  gfx::ColorPassDescriptor desc;
  desc.label = name;
  if (target.multisampleView) {
    desc.colorView = target.multisampleView;
    desc.sampleCount = 4;
    if (resolveMultisampled) desc.resolveView = target.view;
  } else {
    desc.colorView = target.view;
    desc.sampleCount = 1;
  }
  desc.colorFormat = m_renderTargetFormat;
  desc.colorLoadOp = load;
  // The mask is stored at the end of the pass and loaded by the next, so it survives passes being
  // closed and reopened or the layer changing. The frame's first base pass asks for the clear to
  // 0.
  if (desc.sampleCount == 4) {
    desc.depthStencilView = GetClipMaskStencilView(m_frameSize);
    desc.depthStencilFormat = WGPUTextureFormat_Stencil8;
    desc.hasStencil = true;
    desc.stencilLoadOp = clearStencil ? WGPULoadOp_Clear : WGPULoadOp_Load;
    desc.stencilStoreOp = WGPUStoreOp_Store;
    desc.stencilClearValue = 0;
  }
  desc.targetSize = m_frameSize;
  gfx::begin_color_pass(desc);
  m_trace.passes.push_back(name);
  m_passActive = true;
  ApplyViewport();
  ApplyScissorRegion();
}

// Opens the base layer's first pass, once per frame. Draws, pushes and layer saves call it first,
// so the base is cleared or seeded before its contents matter.
void RenderInterface::EnsureFrameRenderingStarted() {
  if (m_frameRenderingStarted || !m_frameActive || m_layers.empty() || !m_layers[0].view) return;
  m_frameRenderingStarted = true;
  if (m_baseLayerContent == BaseLayerContent::Transparent) {
    BeginLayerPass(0, WGPULoadOp_Clear, "RmlUi transparent base layer pass", true, true);
    return;
  }
  const gfx::BindGroupRef picture = m_frameSeedView ? texture_bind_group_ref(m_frameSeedView) : 0;
  // A scene viewport with a positive size limits the seed to that box. With a 1920x1080 frame and
  // a 1440x1080 viewport at left 240, the block gets width 1440 and left 240; without a box it
  // gets 1920 and 0.
  const bool box = m_sceneViewport.width > 0 && m_sceneViewport.height > 0;
  SeedResampleUniformBlock block;
  block.samplerMode = sampler_mode();
  block.frameWidth = box ? m_sceneViewport.width : static_cast<float>(m_frameSize.width);
  block.frameHeight = box ? m_sceneViewport.height : static_cast<float>(m_frameSize.height);
  block.frameLeft = box ? m_sceneViewport.left : 0.0f;
  block.frameTop = box ? m_sceneViewport.top : 0.0f;
  const gfx::Range range = gfx::push_uniform(reinterpret_cast<const uint8_t*>(&block), sizeof(block));
  // A load clear ignores viewport and scissor, so the area outside the box is cleared as well.
  BeginLayerPass(0, WGPULoadOp_Clear, "RmlUi base layer seed pass", true, true);
  ApplyFullFrameScissor();
  if (box) {
    gfx::set_viewport(m_sceneViewport);
    gfx::set_scissor({static_cast<int32_t>(m_sceneViewport.left), static_cast<int32_t>(m_sceneViewport.top),
                      static_cast<int32_t>(m_sceneViewport.width), static_cast<int32_t>(m_sceneViewport.height)});
  }
  // Without a game picture (a frame begun without one) the seed has nothing to draw.
  if (picture != 0) {
    // The pass carries a stencil attachment and WebGPU wants the pipeline to declare the same, so
    // the mode is AlwaysKeep and not None although nothing is tested.
    DrawFullscreenTexture(
        picture,
        config(PipelineKind::SeedResample, 4, VertexLayoutKind::Fullscreen, StencilMode::AlwaysKeep, BlendMode::None),
        uniform_bind_group_ref(), range, true, NoBlend, false);
  }
  // Starting a second pass puts back the frame's viewport and the UI's scissor, which the seed
  // replaced. It loads the colour just drawn and the stencil just cleared.
  BeginLayerPass(0, WGPULoadOp_Load, "RmlUi base layer pass", false, true);
}

// Makes sure a pass is open, resuming the active layer with its contents loaded. It may still
// leave none open, outside a frame or on a layer without a view, so callers test m_passActive
// afterwards.
void RenderInterface::EnsureActiveLayerPass(const char* name) {
  EnsureFrameRenderingStarted();
  if (!m_passActive && m_frameActive && valid_layer(m_activeLayer)) {
    BeginLayerPass(m_activeLayer, WGPULoadOp_Load, name, false, true);
  }
}

void RenderInterface::EndActivePass() {
  if (!m_passActive) return;
  gfx::end_color_pass();
  m_passActive = false;
}

void RenderInterface::TraceDraw(PipelineKind kind) {
  ++m_trace.draws;
  // The index of the latest pass: a draw made after three passes were started is noted under 2.
  const uint32_t pass = m_trace.passes.empty() ? 0 : static_cast<uint32_t>(m_trace.passes.size() - 1);
  m_trace.drawKinds.emplace_back(kind, pass);
}

// Records one draw of three vertices. render() binds no vertex or index buffer for it, so the
// pipeline must use the Fullscreen vertex layout. Unlike DrawVertices it opens no pass itself and
// drops the draw if none is open.
void RenderInterface::DrawFullscreenTexture(gfx::BindGroupRef bindGroup, const PipelineConfig& pipeline,
                                            gfx::BindGroupRef extra, gfx::Range extraUniform, bool extraDynamic,
                                            const float blend[4], bool hasBlend) {
  if (!m_passActive) return;
  DrawData draw;
  draw.pipeline = find_pipeline(pipeline);
  draw.bindGroup1 = bindGroup;
  draw.bindGroup2 = extra;
  draw.bindGroup2DynamicOffset = extraUniform.offset;
  // The dynamic bit makes render() pass an offset with group 2. It has to match the layout: WebGPU
  // rejects an offset for a group without a dynamic entry, and a missing one for a group that has
  // it.
  draw.dynamicBindGroupMask = extra != 0 && extraDynamic ? DynamicGroup2 : 0;
  draw.drawKind = static_cast<uint32_t>(DrawKind::Fullscreen);
  draw.vertexCount = 3;
  draw.stencilRef = m_stencilRef;
  std::copy(blend, blend + 4, draw.blendConstant);
  draw.hasBlendConstant = hasBlend ? 1 : 0;
  push_draw(draw);
  TraceDraw(static_cast<PipelineKind>(pipeline.kind));
}

LayerHandle RenderInterface::PushLayer() {
  ++m_calls.pushLayer;
  // Must come before the new layer is set up: starting the base layer makes layer 0 active, which
  // would undo the push.
  EnsureFrameRenderingStarted();
  // Outside a frame nothing is recorded.
  if (!m_frameActive) return 0;
  // Handles are not reused within a frame. Push, pop, push yields 1 and then 2, so the texture of
  // layer 1 keeps its picture after the pop.
  const LayerHandle layer = m_nextLayer++;
  if (m_layers.size() < layer + 1) m_layers.resize(layer + 1);
  EnsureRenderTarget(m_layers[layer], "RmlUi Layer", m_frameSize, true);
  m_layerStack.push_back(layer);
  // The colour is cleared because the texture may hold an earlier frame. The stencil is loaded, so
  // the current clip mask applies in the new layer too.
  BeginLayerPass(layer, WGPULoadOp_Clear, "RmlUi pushed layer pass", false, true);
  return layer;
}

void RenderInterface::PopLayer() {
  // The bottom entry is the base layer and has to stay, so popping needs at least two entries.
  if (m_layerStack.size() < 2) {
    RenderLog.warn("RmlUi requested PopLayer with no pushed layer");
    return;
  }
  m_layerStack.pop_back();
  // Ending the pass resolves the popped layer into its texture. The layer below gets its pass back
  // at the next draw, through EnsureActiveLayerPass.
  EndActivePass();
  m_activeLayer = m_layerStack.back();
}

// Copies the part of the top layer inside the scissor region into a new texture, and returns 0 on
// failure. The region is used whether or not the scissor test is enabled. The caller owns the
// handle and gives it back through ReleaseTexture.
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
  // The region is cut to the frame, since a copy may not reach outside its source. In a 1280x720
  // frame, a region from (-10, 20) to (300, 900) becomes (0, 20) to (300, 720), a texture of
  // 300x700. A region wholly outside ends up empty and returns 0 before anything is allocated.
  Rectangle c;
  c.left = std::clamp(r.left, 0, fw);
  c.top = std::clamp(r.top, 0, fh);
  c.right = std::min(std::max(r.right, c.left), fw);
  c.bottom = std::min(std::max(r.bottom, c.top), fh);
  if (c.right <= c.left || c.bottom <= c.top) return 0;
  const WGPUExtent3D extent{static_cast<uint32_t>(c.right - c.left), static_cast<uint32_t>(c.bottom - c.top), 1};
  auto* data = new TextureData;
  // The format is that of the layers, because a WebGPU texture copy needs matching formats on both
  // sides.
  data->texture = make_texture("RmlUi Saved Layer Texture", extent, m_renderTargetFormat,
                               WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding, 1);
  data->view = make_view(data->texture);
  data->size = extent;
  // The pixels come from the copy below, so DrawVertices has nothing to upload.
  data->uploaded = true;
  const TextureHandle handle = reinterpret_cast<TextureHandle>(data);
  m_textures.insert(handle);
  // The pass has to end before the copy: that resolves the samples into the layer's texture, and
  // WebGPU allows no copies inside a render pass.
  EndActivePass();
  gfx::TexelCopyTexture src;
  src.texture = m_layers[layer].texture;
  src.origin = {static_cast<uint32_t>(c.left), static_cast<uint32_t>(c.top), 0};
  gfx::TexelCopyTexture dst;
  dst.texture = data->texture;
  gfx::queue_texture_copy(src, dst, extent);
  BeginLayerPass(layer, WGPULoadOp_Load, "RmlUi saved layer restore pass", false, true);
  return handle;
}

void RenderInterface::EnableClipMask(bool enable) {
  ++m_calls.enableClipMask;
  m_clipMaskEnabled = enable;
  // The stencil texture keeps its values. While the mask is off, clip_stencil picks a mode that
  // passes whatever the reference is.
  if (!enable) m_stencilRef = 0;
}

// Keeps a rectangle the size of the window, in the same units as SetupRenderState's projection, so
// that it covers the whole view. It is rebuilt when the window size changes; releasing handle 0
// the first time does nothing.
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

// Draws geometry into the stencil instead of the colour. The rule kept is that a pixel is inside
// the clip when its stencil value equals m_stencilRef. The reference is copied into each recorded
// draw, so it can change between two draws here.
void RenderInterface::RenderToClipMask(ClipMaskOperation operation, GeometryHandle geometry,
                                       const float translation[2]) {
  ++m_calls.renderToClipMask;
  EnsureActiveLayerPass("RmlUi resumed clip mask layer pass");
  if (!m_passActive) return;
  EnsureClipResetGeometry();
  const std::array<float, 16> saved = m_translationMatrix;
  const float origin[2] = {0, 0};
  // The write mask of 0 leaves the colour untouched; ClipReplace writes the reference value
  // wherever the geometry covers.
  const PipelineConfig replace = config(PipelineKind::Geometry, 4, VertexLayoutKind::Geometry, StencilMode::ClipReplace,
                                        BlendMode::Premultiplied, 0);
  switch (operation) {
    case ClipMaskOperation::Set:
    case ClipMaskOperation::SetInverse: {
      const bool inverse = operation == ClipMaskOperation::SetInverse;
      // The reset rectangle is in window coordinates, so the current transform must not move it.
      // The saved matrix is put back before the caller's geometry is drawn.
      SetTransform(nullptr);
      // Set fills the window with 0 and the shape with 1; SetInverse fills the window with 1 and
      // the shape with 0. In both cases the pixels to keep hold 1, the reference set at the end.
      m_stencilRef = inverse ? 1 : 0;
      DrawGeometry(m_clipResetGeometry, origin, 0, replace, {});
      m_translationMatrix = saved;
      m_stencilRef = inverse ? 0 : 1;
      DrawGeometry(geometry, translation, 0, replace, {});
      m_stencilRef = 1;
      break;
    }
    case ClipMaskOperation::Intersect:
      // An 8-bit stencil ends at 255, so another level could not be told from this one.
      if (m_stencilRef >= 255) {
        RenderLog.warn("RmlUi clip mask nesting exceeded stencil capacity; further nested clipping may be incorrect");
        break;
      }
      // Raises the pixels that equal the reference and are covered by the shape. After a Set the
      // reference is 1: pixels in both shapes go to 2, the others stay at 0 or 1, and the
      // reference then becomes 2. Overlapping triangles raise a pixel once, since after the first
      // it no longer equals the reference. The increment must follow the draw.
      DrawGeometry(geometry, translation, 0,
                   config(PipelineKind::Geometry, 4, VertexLayoutKind::Geometry, StencilMode::ClipIntersect,
                          BlendMode::Premultiplied, 0),
                   {});
      ++m_stencilRef;
      break;
  }
}

}  // namespace doredo::rmlui
