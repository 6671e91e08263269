// The render interface's plain drawing: geometry, textures (runtime textures first, then PNG
// files), scissor and transform; and the registry of runtime texture providers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>

#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/log.hpp"
#include "doredo/png.hpp"
#include "doredo/rmlui/file_interface.hpp"
#include "doredo/rmlui/render_interface.hpp"
#include "doredo/webgpu/api.hpp"
#include "rmlui_log.hpp"

namespace doredo::rmlui {
namespace {

struct ProviderRegistry {
  // Looked up by the scheme's view: asking each frame for a scheme makes no key.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Guards the map. Providers are called with the mutex released, as load_runtime_texture shows.
  std::mutex mutex;
  std::unordered_map<std::string, TextureProvider, Hash, std::equal_to<>> providers;
};
// Allocated once and not freed, so it still exists when destructors of static objects unregister
// their providers at exit.
ProviderRegistry& registry() {
  static auto* r = new ProviderRegistry;
  return *r;
}

std::string_view scheme_part(std::string_view scheme) {
  const size_t at = scheme.find("://");
  return at == std::string_view::npos ? scheme : scheme.substr(0, at);
}

}  // namespace

// ---- Runtime textures ----

std::string_view source_scheme(std::string_view source) {
  for (size_t at = source.find(':'); at != std::string_view::npos; at = source.find(':', at + 1)) {
    if (source.substr(at + 1, 2) == "//") return source.substr(0, at);
  }
  return {};
}

// A second registration for a scheme replaces the first. An empty scheme or empty provider is
// ignored and leaves an existing provider in place.
void register_texture_provider(std::string_view scheme, TextureProvider provider) {
  scheme = scheme_part(scheme);
  if (scheme.empty() || !provider) return;
  ProviderRegistry& r = registry();
  std::lock_guard lock(r.mutex);
  r.providers[std::string(scheme)] = std::move(provider);
}

void unregister_texture_provider(std::string_view scheme) {
  scheme = scheme_part(scheme);
  if (scheme.empty()) return;
  ProviderRegistry& r = registry();
  std::lock_guard lock(r.mutex);
  // Found first and erased by iterator, because the lookup works with the view while erasing by
  // key would need a std::string.
  if (const auto it = r.providers.find(scheme); it != r.providers.end()) r.providers.erase(it);
}

bool has_texture_provider(std::string_view scheme) {
  scheme = scheme_part(scheme);
  if (scheme.empty()) return false;
  ProviderRegistry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.providers.find(scheme) != r.providers.end();
}

std::optional<RuntimeTexture> load_runtime_texture(std::string_view source) {
  const std::string_view scheme = source_scheme(source);
  if (scheme.empty()) return std::nullopt;
  TextureProvider provider;
  {
    ProviderRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.providers.find(scheme);
    if (it == r.providers.end()) return std::nullopt;
    // Copied so it can be called after the lock is released. A provider may therefore register or
    // unregister schemes itself without a deadlock, and a slow one does not hold up other threads.
    // It can also still be running just after another thread has unregistered it.
    provider = it->second;
  }
  return provider(source);
}

// Scales each colour by its alpha, rounding down: 200 at alpha 128 becomes 25600 / 255 = 100.
// Running it twice would darken the picture. A tail shorter than four bytes is left alone.
void premultiply(std::span<uint8_t> rgba) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const uint32_t a = rgba[i + 3];
    for (size_t c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>(rgba[i + c] * a / 255);
  }
}

// Appends each smaller level right behind the one before in the same vector and returns the number
// of levels, the first included. A 5x3 picture gives 5x3, 2x1 and 1x1: three levels of 60, 8 and 4
// bytes. Both sides must be at least 1, and the vector should hold exactly the first level, since
// DrawVertices expects the levels without gaps.
uint32_t build_mip_chain(std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  size_t levelStart = 0;
  uint32_t w = width, h = height;
  while (w > 1 || h > 1) {
    const uint32_t nw = std::max(1u, w / 2), nh = std::max(1u, h / 2);
    const size_t nextStart = rgba.size();
    // May move the storage, so the source level is read by index from levelStart and not through a
    // pointer.
    rgba.resize(nextStart + size_t{nw} * nh * 4);
    for (uint32_t y = 0; y < nh; ++y) {
      // The limits matter for a side of 1, where the same row or column is counted twice. With an
      // odd side the last one is not read: a width of 5 uses columns 0 to 3.
      const uint32_t y0 = std::min(2 * y, h - 1), y1 = std::min(y0 + 1, h - 1);
      for (uint32_t x = 0; x < nw; ++x) {
        const uint32_t x0 = std::min(2 * x, w - 1), x1 = std::min(x0 + 1, w - 1);
        for (uint32_t c = 0; c < 4; ++c) {
          const auto at = [&](uint32_t px, uint32_t py) {
            return uint32_t{rgba[levelStart + (size_t{py} * w + px) * 4 + c]};
          };
          // Averages four texels, rounding down. The colours should be premultiplied by now, or
          // the hidden colour of transparent texels would bleed into the smaller levels.
          rgba[nextStart + (size_t{y} * nw + x) * 4 + c] =
              static_cast<uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1)) / 4);
        }
      }
    }
    levelStart = nextStart;
    w = nw, h = nh;
    ++levels;
  }
  return levels;
}

// ---- The interface ----

RenderInterface::RenderInterface() = default;

// Frees the two records the interface made for itself. Handles given to callers are freed through
// ReleaseGeometry and ReleaseTexture.
RenderInterface::~RenderInterface() {
  ReleaseGeometry(m_clipResetGeometry);
  ReleaseTexture(m_nullTexture);
}

// Reads m_renderTargetFormat, so the format has to be set first. Calling it again updates the
// gamma but keeps the white texture.
void RenderInterface::CreateDeviceObjects() {
  m_gamma = m_renderTargetFormat == WGPUTextureFormat_RGBA8UnormSrgb ||
                    m_renderTargetFormat == WGPUTextureFormat_BGRA8UnormSrgb
                ? 2.2f
                : 1.0f;
  if (m_nullTexture == 0) {
    // One white texel stands in for texture handle 0, so untextured geometry can use the same
    // pipeline, whose layout demands an image in group 1.
    const uint8_t white[4] = {255, 255, 255, 255};
    const int size[2] = {1, 1};
    m_nullTexture = GenerateTexture(white, size);
  }
}

// Fills in the target's colour format and the stencil format, so callers choose just what varies.
// The stencil format has no effect with StencilMode::None.
PipelineConfig RenderInterface::config(PipelineKind kind, uint32_t samples, VertexLayoutKind layout,
                                       StencilMode stencil, BlendMode blend, uint32_t writeMask) const {
  PipelineConfig c;
  c.kind = static_cast<uint32_t>(kind);
  c.colorFormat = static_cast<uint32_t>(m_renderTargetFormat);
  c.sampleCount = samples;
  c.vertexLayout = static_cast<uint32_t>(layout);
  c.stencilFormat = static_cast<uint32_t>(WGPUTextureFormat_Stencil8);
  c.stencilMode = static_cast<uint32_t>(stencil);
  c.blendMode = static_cast<uint32_t>(blend);
  c.colorWriteMask = writeMask;
  return c;
}

StencilMode RenderInterface::clip_stencil() const {
  // Without a mask the mode is AlwaysKeep rather than None, because the layer passes still have a
  // stencil attachment.
  return m_clipMaskEnabled ? StencilMode::EqualKeep : StencilMode::AlwaysKeep;
}

// Keeps a copy of the geometry in memory; DrawVertices sends it to the GPU buffers at each draw. A
// spare record is reused where there is one, so its vectors can take the new data without
// allocating when they are large enough. The handle owns the record until ReleaseGeometry.
GeometryHandle RenderInterface::CompileGeometry(std::span<const Vertex> vertices, std::span<const int> indices) {
  std::unique_ptr<GeometryData> data;
  if (!m_spareGeometry.empty()) {
    data = std::move(m_spareGeometry.back());
    m_spareGeometry.pop_back();
  } else {
    data = std::make_unique<GeometryData>();
  }
  data->vertices.assign(vertices.begin(), vertices.end());
  data->indices.resize(indices.size());
  std::transform(indices.begin(), indices.end(), data->indices.begin(),
                 [](int index) { return static_cast<uint32_t>(index); });
  return reinterpret_cast<GeometryHandle>(data.release());
}

// Takes the record back from its handle, which must not be used again: the same address may come
// back from CompileGeometry for other geometry. Up to KeptRecords records are kept as spares, the
// rest freed. Handle 0 is ignored.
void RenderInterface::ReleaseGeometry(GeometryHandle geometry) {
  std::unique_ptr<GeometryData> data(reinterpret_cast<GeometryData*>(geometry));
  if (data != nullptr && m_spareGeometry.size() < KeptRecords) m_spareGeometry.push_back(std::move(data));
}

void RenderInterface::RenderGeometry(GeometryHandle geometry, const float translation[2], TextureHandle texture) {
  const auto* geo = reinterpret_cast<const GeometryData*>(geometry);
  if (geo != nullptr) RenderVertices(geo->vertices, geo->indices, translation, texture);
}

// Pushes the uniform block for one draw, combining projection and current transform, so a changed
// transform affects later draws and not those already recorded.
gfx::Range RenderInterface::SetupRenderState(const float translation[2]) {
  const float w = static_cast<float>(std::max(m_windowSize[0], 1));
  const float h = static_cast<float>(std::max(m_windowSize[1], 1));
  // Stored column by column. Window pixels map to clip space with y pointing down: in a window 800
  // wide, x = 200 gives 2 / 800 * 200 - 1 = -0.5, and y = 0 gives 1. Depth is squeezed around 0.5,
  // so z from -10000 to 10000 falls within 0 to 1. The minimum size of 1 above avoids dividing by
  // zero.
  const float projection[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 0.00005f, 0, -1, 1, 0.5f, 1};
  UniformBlock block{};
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      // Projection times transform, so the transform acts on a point first.
      for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * m_translationMatrix[size_t(col * 4 + k)];
      block.mvp[col * 4 + row] = sum;
    }
  }
  block.translation[0] = translation[0];
  block.translation[1] = translation[1];
  block.translation[2] = 0;
  block.translation[3] = 1;
  block.gamma = m_gamma;
  return gfx::push_uniform(reinterpret_cast<const uint8_t*>(&block), sizeof(block));
}

void RenderInterface::DrawGeometry(GeometryHandle geometry, const float translation[2], TextureHandle texture,
                                   const PipelineConfig& pipeline, gfx::Range effectUniform) {
  const auto* geo = reinterpret_cast<const GeometryData*>(geometry);
  if (geo == nullptr) return;
  DrawVertices(geo->vertices, geo->indices, translation, texture, pipeline, effectUniform);
}

// Ordinary UI drawing: 4 samples as in the layer passes, blended, and clipped by the mask when it
// is enabled. It takes plain spans, so geometry can be drawn without a handle.
void RenderInterface::RenderVertices(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                                     const float translation[2], TextureHandle texture) {
  DrawVertices(vertices, indices, translation, texture,
               config(PipelineKind::Geometry, 4, VertexLayoutKind::Geometry, clip_stencil(), BlendMode::Premultiplied),
               {});
}

// The common path of geometry draws, including those into the clip mask. It resumes the layer's
// pass, uploads the texture if that is still due and records the draw. Outside a frame it returns
// before the upload, which then waits for a later draw.
void RenderInterface::DrawVertices(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                                   const float translation[2], TextureHandle texture, const PipelineConfig& pipeline,
                                   gfx::Range effectUniform) {
  EnsureActiveLayerPass("RmlUi resumed geometry layer pass");
  if (!m_passActive) return;
  if (texture == 0) texture = m_nullTexture;
  auto* tex = reinterpret_cast<TextureData*>(texture);
  if (tex == nullptr) return;
  // Pixels are uploaded at the texture's first draw, so textures can be created while no frame is
  // running. The levels lie one after another as build_mip_chain wrote them: for 5x3 they start at
  // bytes 0, 60 and 68. If the data ends early, the remaining levels are not uploaded.
  if (!tex->uploaded && !tex->pendingUpload.empty()) {
    size_t offset = 0;
    uint32_t w = tex->size.width, h = tex->size.height;
    for (uint32_t level = 0; level < tex->mipLevels; ++level) {
      const size_t bytes = size_t{w} * h * 4;
      if (offset + bytes > tex->pendingUpload.size()) break;
      gfx::TexelCopyTexture dst;
      dst.texture = tex->texture;
      dst.mipLevel = level;
      gfx::queue_texture_upload_data(tex->pendingUpload.data() + offset, 4 * w, h, dst, {w, h, 1});
      offset += bytes;
      w = std::max(1u, w / 2), h = std::max(1u, h / 2);
    }
    // clear alone would keep the memory, so shrink_to_fit follows to give it back.
    tex->pendingUpload.clear();
    tex->pendingUpload.shrink_to_fit();
    tex->uploaded = true;
  }
  if (indices.empty() || vertices.empty()) return;
  DrawData draw;
  draw.pipeline = find_pipeline(pipeline);
  draw.uniformRange = SetupRenderState(translation);
  draw.bindGroup1 = texture_bind_group_ref(tex->view);
  // A range of size 0 means no effect uniforms. A range may be given just for kinds where
  // layout_groups returns 2, because those have uniforms in group 2.
  if (effectUniform.size != 0) {
    draw.bindGroup2 = uniform_bind_group_ref();
    draw.bindGroup2DynamicOffset = effectUniform.offset;
    draw.dynamicBindGroupMask = DynamicGroup2;
  }
  draw.vertexRange =
      gfx::push_verts(reinterpret_cast<const uint8_t*>(vertices.data()), vertices.size() * sizeof(Vertex), 4);
  draw.indexRange =
      gfx::push_indices(reinterpret_cast<const uint8_t*>(indices.data()), indices.size() * sizeof(uint32_t), 4);
  draw.drawKind = static_cast<uint32_t>(DrawKind::Geometry);
  draw.indexCount = static_cast<uint32_t>(indices.size());
  draw.stencilRef = m_stencilRef;
  // Makes render() set the blend constant for this draw too, so one left by an earlier draw in the
  // pass does not carry over.
  draw.hasBlendConstant = 1;
  push_draw(draw);
  TraceDraw(static_cast<PipelineKind>(pipeline.kind));
}

// Asks the runtime providers first and then tries the source as a PNG file. Returns 0 on failure,
// and writes dimensions only on success.
TextureHandle RenderInterface::LoadTexture(int dimensions[2], const std::string& source) {
  std::optional<RuntimeTexture> runtime = load_runtime_texture(source);
  // The product is computed in 64 bits so that large sides cannot wrap round and pass the test. A
  // buffer longer than needed is accepted.
  if (runtime && (runtime->width == 0 || runtime->height == 0 ||
                  runtime->rgba8.size() < uint64_t{runtime->width} * runtime->height * 4)) {
    // The source may still name a picture file: it is tried as one below.
    RenderLog.error("Runtime texture provider returned invalid texture! Path: {}", source);
    runtime.reset();
  }
  if (runtime) {
    const uint64_t bytes = uint64_t{runtime->width} * runtime->height * 4;
    // Cut to exactly the first level, because build_mip_chain appends the next one at the end of
    // the vector.
    std::vector<uint8_t> pixels(runtime->rgba8.begin(), runtime->rgba8.begin() + static_cast<ptrdiff_t>(bytes));
    // Done before the mip levels are built, so they are averaged from premultiplied colours.
    if (!runtime->premultipliedAlpha) premultiply(pixels);
    const uint32_t levels = runtime->generateMipmaps ? build_mip_chain(pixels, runtime->width, runtime->height) : 1;
    // Kept within int so that a huge side does not turn negative; GenerateTexture then refuses it
    // for its size.
    const int size[2] = {static_cast<int>(std::min<uint32_t>(runtime->width, INT32_MAX)),
                         static_cast<int>(std::min<uint32_t>(runtime->height, INT32_MAX))};
    const TextureHandle handle = GenerateTexture(pixels, size, levels);
    if (handle == 0) {
      RenderLog.error("Runtime texture provider returned invalid texture! Path: {}", source);
      return 0;
    }
    dimensions[0] = size[0], dimensions[1] = size[1];
    return handle;
  }
  png::Image image;
  std::string reason;
  // A picture is found where the documents are: a relative or "file://" path lies under the
  // resources folder, not wherever the program was started from.
  if (png::read_rgba(resolve_ui_path(source), image, reason) != png::DecodeStatus::Ok) {
    RenderLog.warn("Failed to load image '{}': {}", source, reason);
    RenderLog.error("Failed to load texture! Path: {}", source);
    return 0;
  }
  // The blending expects premultiplied colours, so the decoded pixels are converted before the
  // upload.
  premultiply(image.rgba);
  const int size[2] = {static_cast<int>(image.width), static_cast<int>(image.height)};
  const TextureHandle handle = GenerateTexture(image.rgba, size);
  if (handle == 0) {
    RenderLog.error("Failed to load texture! Path: {}", source);
    return 0;
  }
  dimensions[0] = size[0], dimensions[1] = size[1];
  return handle;
}

// Creates the texture and keeps a copy of the pixels for DrawVertices to upload. With more than
// one level, rgba must hold them one after another. The returned handle owns the record and is
// freed by ReleaseTexture; 0 means failure.
TextureHandle RenderInterface::GenerateTexture(std::span<const uint8_t> rgba, const int dimensions[2],
                                               uint32_t mipLevels) {
  // A side of 0 or past the device's limit would reach the device, where it is a fatal
  // validation error; the byte count is computed in 64 bits.
  const uint32_t limit = gfx::detail::resources().limits.maxTextureDimension2D != 0
                             ? gfx::detail::resources().limits.maxTextureDimension2D
                             : 8192u;
  const int64_t w = dimensions[0], h = dimensions[1];
  if (w <= 0 || h <= 0 || w > limit || h > limit || mipLevels == 0 || mipLevels > 32) {
    RenderLog.error("Failed to generate texture of {}x{}: beyond the device's limit of {}", w, h, limit);
    return 0;
  }
  auto* data = new TextureData;
  WGPUTextureDescriptor desc{};
  desc.label = webgpu::string_view("RmlUi Texture");
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = {static_cast<uint32_t>(w), static_cast<uint32_t>(h), 1};
  desc.format = WGPUTextureFormat_RGBA8Unorm;
  desc.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
  desc.mipLevelCount = mipLevels;
  desc.sampleCount = 1;
  data->texture = wgpu::Texture::Acquire(webgpu::api().wgpuDeviceCreateTexture(webgpu::device().Get(), &desc));
  data->view = wgpu::TextureView::Acquire(webgpu::api().wgpuTextureCreateView(data->texture.Get(), nullptr));
  data->pendingUpload.assign(rgba.begin(), rgba.end());
  data->size = desc.size;
  data->mipLevels = mipLevels;
  // Without pixels there is nothing to wait for, so the texture counts as uploaded and stays as
  // WebGPU creates it, filled with zeros.
  data->uploaded = rgba.empty();
  const TextureHandle handle = reinterpret_cast<TextureHandle>(data);
  m_textures.insert(handle);
  return handle;
}

// Frees the record, so the handle must be one this interface returned and must be released once.
// Its entry in m_textures goes too, so that the set does not keep the address of a freed record.
void RenderInterface::ReleaseTexture(TextureHandle texture) {
  if (texture == 0) return;
  m_textures.erase(texture);
  delete reinterpret_cast<TextureData*>(texture);
}

std::array<int, 2> RenderInterface::TextureSize(TextureHandle texture) const {
  // Asked before the pointer is followed, so an unknown handle gives 0x0.
  if (!OwnsTexture(texture)) return {0, 0};
  const auto* data = reinterpret_cast<const TextureData*>(texture);
  return {static_cast<int>(data->size.width), static_cast<int>(data->size.height)};
}

// ---- Scissor and transform ----

Rectangle RenderInterface::GetActiveScissorRegion() const {
  // The window size bounds the region; a side that is not set falls back to the frame's.
  const int maxW = std::max(m_windowSize[0] > 0 ? m_windowSize[0] : static_cast<int>(m_frameSize.width), 0);
  const int maxH = std::max(m_windowSize[1] > 0 ? m_windowSize[1] : static_cast<int>(m_frameSize.height), 0);
  const Rectangle& r = m_scissorRegion;
  // A region with its sides swapped is ignored in favour of the whole area, while an empty one
  // stays empty and clips everything. One lying wholly to the left, from -5 to -2, becomes 0 to 0.
  if (m_enableScissorRegion && r.right >= r.left && r.bottom >= r.top) {
    Rectangle out;
    out.left = std::clamp(r.left, 0, maxW);
    out.top = std::clamp(r.top, 0, maxH);
    out.right = std::min(std::max(r.right, out.left), maxW);
    out.bottom = std::min(std::max(r.bottom, out.top), maxH);
    return out;
  }
  return {0, 0, maxW, maxH};
}

// WebGPU rejects a scissor reaching outside the attachment, so the rectangle is cut to the frame.
// In a frame 1280 wide, a region from 1200 to 1400 becomes x = 1200 with a width of 80.
void RenderInterface::ApplyScissorRegion(Rectangle region) {
  const int fw = static_cast<int>(m_frameSize.width), fh = static_cast<int>(m_frameSize.height);
  gfx::ClipRect rect;
  rect.x = std::clamp(region.left, 0, fw);
  rect.y = std::clamp(region.top, 0, fh);
  rect.width = std::min(fw - rect.x, std::max(region.right - region.left, 0));
  rect.height = std::min(fh - rect.y, std::max(region.bottom - region.top, 0));
  gfx::set_scissor(rect);
}

void RenderInterface::ApplyScissorRegion() {
  // With no pass open there is nothing to set; the next pass applies the region when it begins.
  if (m_passActive) ApplyScissorRegion(GetActiveScissorRegion());
}

void RenderInterface::ApplyViewport() { gfx::set_viewport(m_viewport); }

// Lifts the UI's scissor for drawing that must reach the whole frame. It lasts until the region is
// applied again, at the latest when the next layer or render target pass begins.
void RenderInterface::ApplyFullFrameScissor() {
  gfx::set_scissor({0, 0, static_cast<int32_t>(m_frameSize.width), static_cast<int32_t>(m_frameSize.height)});
}

void RenderInterface::EnableScissorRegion(bool enable) {
  m_enableScissorRegion = enable;
  ApplyScissorRegion();
}

// Stored even while the scissor is disabled, because SaveLayerAsTexture takes its area from it.
void RenderInterface::SetScissorRegion(Rectangle region) {
  m_scissorRegion = region;
  ApplyScissorRegion();
}

// Takes 16 floats column by column, or null for the identity. Nothing is sent here:
// SetupRenderState reads the matrix for each draw.
void RenderInterface::SetTransform(const float* matrix) {
  if (matrix == nullptr) {
    m_translationMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  } else {
    std::copy(matrix, matrix + 16, m_translationMatrix.begin());
  }
}

}  // namespace doredo::rmlui
