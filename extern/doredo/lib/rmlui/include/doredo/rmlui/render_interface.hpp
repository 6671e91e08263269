// The UI renderer: geometry, textures, scissor and transform; the frame with its
// multisampled layers, work targets and stencil clip mask; filters, blur, layer compositing,
// gradients and image effects. It records everything into the frame core's frame (passes,
// draws, uploads, copies) on the main thread; the render worker encodes it later. Filters
// and shaders come as typed records (the values a style sheet would give), compiled once
// into handles. Colours are premultiplied everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "doredo/gfx/recording.hpp"
#include "doredo/rmlui/pipeline.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/viewport.hpp"

namespace doredo::rmlui {

// One UI vertex, 20 bytes: position, premultiplied colour, texture coordinate.
struct Vertex {
  float position[2] = {0, 0};
  uint8_t colour[4] = {255, 255, 255, 255};
  float texCoord[2] = {0, 0};
};
static_assert(sizeof(Vertex) == 20);

struct Colour {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Colour&) const = default;
};

// Pixels, top-left inclusive, bottom-right exclusive.
struct Rectangle {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rectangle&) const = default;
};

using GeometryHandle = uintptr_t;
using TextureHandle = uintptr_t;
using LayerHandle = uint64_t;
using FilterHandle = uintptr_t;
using ShaderHandle = uintptr_t;

enum class ClipMaskOperation : uint8_t { Set = 0, SetInverse = 1, Intersect = 2 };
enum class CompositeMode : uint8_t { Blend = 0, Replace = 1 };
enum class BaseLayerContent : uint8_t { Transparent = 0, Scene = 1 };

// ---- Typed filter records (style values resolved to pixels) ----
struct OpacityFilter {
  float value = 1;
};
struct BlurFilter {
  float sigma = 1;
};
struct DropShadowFilter {
  float sigma = 0;
  float offset[2] = {0, 0};
  Colour colour;  // straight alpha; the compiled record holds it premultiplied
};
enum class ColorMatrixKind : uint8_t { Brightness, Contrast, Invert, Grayscale, Sepia, Saturate, HueRotate };
struct ColorMatrixFilter {
  ColorMatrixKind kind = ColorMatrixKind::Brightness;
  float value = 1;  // hue-rotate: radians
};
struct GlassFilterParams {
  Colour tint;  // straight alpha
  float bezel = 10, refraction = 20, specular = 0.5f, saturation = 1, profile = 0, dome = 0, edges = -1;
  float rectSize[2] = {0, 0};
  float radii[4] = {0, 0, 0, 0};  // top-left, top-right, bottom-right, bottom-left
};
using FilterDesc = std::variant<OpacityFilter, BlurFilter, DropShadowFilter, ColorMatrixFilter, GlassFilterParams>;

enum class FilterType : uint8_t { Opacity = 0, Blur = 1, DropShadow = 2, ColorMatrix = 3, MaskImage = 4, Glass = 5 };
inline constexpr float FilterEpsilon = 0.0001f;

struct MaskSnapshot {
  wgpu::Texture texture;
  wgpu::TextureView view;
  WGPUExtent3D size{0, 1, 1};
};

struct CompiledFilter {
  FilterType type = FilterType::Opacity;
  float opacity = 1;
  float sigma = 0;
  float offset[2] = {0, 0};
  Colour color;  // premultiplied
  std::array<float, 16> colorMatrix{};  // column-major
  float bezel = 0, refraction = 0, specular = 0, saturation = 1, profile = 0, dome = 0, edges = -1;
  float rectSize[2] = {0, 0};
  float radii[4] = {0, 0, 0, 0};
  std::shared_ptr<MaskSnapshot> mask;
};

// The record a filter description compiles to.
CompiledFilter compile_filter_record(const FilterDesc& desc);
// A colour matrix filter's matrix, column-major, acting on premultiplied colour.
std::array<float, 16> color_matrix(const ColorMatrixFilter& filter);
// False for a filter that changes nothing.
bool filter_is_active(const CompiledFilter& filter);

// ---- Typed shader records ----
struct ColourStop {
  Colour colour;  // premultiplied
  float position = 0;
};
struct LinearGradient {
  float p0[2] = {0, 0}, p1[2] = {0, 0};
  bool repeating = false;
  std::vector<ColourStop> stops;
};
struct RadialGradient {
  float center[2] = {0, 0}, radius[2] = {1, 1};
  bool repeating = false;
  std::vector<ColourStop> stops;
};
struct ConicGradient {
  float center[2] = {0, 0};
  float angle = 0;
  bool repeating = false;
  std::vector<ColourStop> stops;
};
struct ImageEffectsShader {
  float parameters[4] = {0, 0, 0, 0};  // fade start row, fade end row, desaturation, fade on
};
using ShaderDesc = std::variant<LinearGradient, RadialGradient, ConicGradient, ImageEffectsShader>;

struct CompiledShader {
  GradientUniformBlock gradient;
  ImageEffectsUniformBlock image;
  bool imageEffects = false;
};
// Nothing for a gradient without stops.
std::optional<CompiledShader> compile_shader_record(const ShaderDesc& desc);

// ---- Blur planning ----
inline constexpr int MaxBlurRadius = 3;
struct BlurPlan {
  bool draws = false;
  int levels = 0;  // halvings, one pass each
  float sigma = 0;  // at the reduced size
  float radius = 0;
  std::array<float, 4> weights{};
  Rectangle reduced;  // the region at the reduced size
  bool transfer = false;  // an even count of halvings: the image is copied to the scratch target
  bool powerOfTwoPass = false;
};
BlurPlan plan_blur(float sigma, Rectangle region);
std::array<float, 4> blur_weights(float radius);

// The texture coordinates of the first and last texel centres of a region.
struct TexCoordLimits {
  float min[2] = {0, 0};
  float max[2] = {0, 0};
};

// The light direction of the glass filter's rim (a unit vector): a direction shorter than
// 0.0001 keeps the old one. (-0.7071, -0.7071) at start.
void set_glass_light_dir(float x, float y);
std::array<float, 2> glass_light_dir();
// Which edges of a glass panel get a rim (top, right, bottom, left: 1 a rim, 0 none) for its
// `edges` value: bits 1 top, 2 right, 4 bottom, 8 left, or, when negative, every edge that
// does not lie within a pixel of the frame's border. `centre` and `half` are the panel's in
// pixels, `frame` the frame's size.
std::array<float, 4> glass_edge_fades(float edges, const float centre[2], const float half[2], const float frame[2]);

// ---- Runtime textures: pictures the screens make in memory, named scheme://rest ----
struct RuntimeTexture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::span<const uint8_t> rgba8;
  bool premultipliedAlpha = false;
  bool generateMipmaps = false;
};
using TextureProvider = std::function<std::optional<RuntimeTexture>(std::string_view source)>;
void register_texture_provider(std::string_view scheme, TextureProvider provider);
void unregister_texture_provider(std::string_view scheme);
// Whether a provider serves that scheme (only the part before "://" counts).
bool has_texture_provider(std::string_view scheme);
std::optional<RuntimeTexture> load_runtime_texture(std::string_view source);
// The scheme of a source (before the first ':' followed by "//"); empty when none.
std::string_view source_scheme(std::string_view source);

// Premultiplies 8-bit RGBA in place (channel x alpha / 255, truncated).
void premultiply(std::span<uint8_t> rgba);
// Appends the mip chain behind level 0 (box-averaged) and returns the level count.
uint32_t build_mip_chain(std::vector<uint8_t>& rgba, uint32_t width, uint32_t height);

class RenderInterface {
 public:
  RenderInterface();
  ~RenderInterface();
  RenderInterface(const RenderInterface&) = delete;
  RenderInterface& operator=(const RenderInterface&) = delete;

  // Set before CreateDeviceObjects and each frame.
  void SetRenderTargetFormat(WGPUTextureFormat format) { m_renderTargetFormat = format; }
  void SetWindowSize(int width, int height) { m_windowSize[0] = width, m_windowSize[1] = height; }
  void SetSceneViewport(const webgpu::Viewport& viewport) { m_sceneViewport = viewport; }
  void CreateDeviceObjects();

  // ---- Frame ----
  void BeginFrame(const webgpu::TextureWithSampler& target, const webgpu::TextureWithSampler& scene,
                  BaseLayerContent content);
  // True when anything was rendered.
  bool EndFrame();

  // ---- Geometry and textures ----
  GeometryHandle CompileGeometry(std::span<const Vertex> vertices, std::span<const int> indices);
  void RenderGeometry(GeometryHandle geometry, const float translation[2], TextureHandle texture);
  void ReleaseGeometry(GeometryHandle geometry);
  // Draws vertices straight from the caller's buffers, with no geometry record (the replay's
  // path); texture 0 samples the white null texture.
  void RenderVertices(std::span<const Vertex> vertices, std::span<const uint32_t> indices, const float translation[2],
                      TextureHandle texture);
  // A runtime texture, else a PNG file; 0 with the lines of the failure.
  TextureHandle LoadTexture(int dimensions[2], const std::string& source);
  TextureHandle GenerateTexture(std::span<const uint8_t> rgba, const int dimensions[2], uint32_t mipLevels = 1);
  void ReleaseTexture(TextureHandle texture);
  // True for a live texture of this interface (draw data may name textures of others).
  bool OwnsTexture(TextureHandle texture) const { return m_textures.contains(texture); }
  // The size of a texture (0 x 0 for none).
  std::array<int, 2> TextureSize(TextureHandle texture) const;

  // ---- Scissor and transform ----
  void EnableScissorRegion(bool enable);
  void SetScissorRegion(Rectangle region);
  Rectangle GetActiveScissorRegion() const;
  // Column-major; null for identity.
  void SetTransform(const float* matrix);

  // ---- Clip mask and layers ----
  void EnableClipMask(bool enable);
  void RenderToClipMask(ClipMaskOperation operation, GeometryHandle geometry, const float translation[2]);
  LayerHandle PushLayer();
  void CompositeLayers(LayerHandle source, LayerHandle destination, CompositeMode mode,
                       std::span<const FilterHandle> filters);
  void PopLayer();
  TextureHandle SaveLayerAsTexture();
  FilterHandle SaveLayerAsMaskImage();

  // ---- Filters and shaders ----
  FilterHandle CompileFilter(const FilterDesc& desc);
  void ReleaseFilter(FilterHandle filter);
  ShaderHandle CompileShader(const ShaderDesc& desc);
  void RenderShader(ShaderHandle shader, GeometryHandle geometry, const float translation[2], TextureHandle texture);
  void ReleaseShader(ShaderHandle shader);

  // ---- What the last frames did, for diagnostics and tests ----
  struct FrameTrace {
    std::vector<const char*> passes;  // labels of the passes begun, in order
    uint32_t draws = 0;
    // The kind of each draw recorded, in order, and the index in `passes` of the pass it
    // went into.
    std::vector<std::pair<PipelineKind, uint32_t>> drawKinds;
  };
  const FrameTrace& trace() const { return m_trace; }
  // How often the layer, filter, mask and shader operations were called since the interface
  // was made: what a program run drew of them.
  struct CallCounts {
    uint64_t pushLayer = 0, compositeLayers = 0, compileFilter = 0, compileShader = 0, renderShader = 0;
    uint64_t enableClipMask = 0, renderToClipMask = 0;
  };
  const CallCounts& call_counts() const { return m_calls; }
  LayerHandle active_layer() const { return m_activeLayer; }
  uint32_t stencil_ref() const { return m_stencilRef; }
  size_t layer_target_count() const { return m_layers.size(); }
  // The layer's four-sample texture (empty for none): what its passes resolve.
  wgpu::TextureView layer_samples(LayerHandle layer) const {
    return layer < m_layers.size() ? m_layers[layer].multisampleView : wgpu::TextureView{};
  }
  size_t mask_snapshot_count() const { return m_maskSnapshots.size(); }
  float gamma() const { return m_gamma; }
  TexCoordLimits GetPostprocessTexCoordLimits(Rectangle region) const;
  TexCoordLimits GetPostprocessTexCoordLimits() const { return GetPostprocessTexCoordLimits(GetActiveScissorRegion()); }

  struct RenderTarget {
    wgpu::Texture texture;
    wgpu::TextureView view;
    wgpu::Texture multisampleTexture;
    wgpu::TextureView multisampleView;
    WGPUExtent3D size{0, 1, 1};
  };

 private:
  struct GeometryData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
  };
  // Released records kept for the next compile, their room with them: what a frame compiles
  // and releases again (a picture's quad, a clip mask's shape, a gradient) allocates
  // nothing once the first frames made them.
  static constexpr size_t KeptRecords = 64;
  std::vector<std::unique_ptr<GeometryData>> m_spareGeometry;
  std::vector<std::unique_ptr<CompiledShader>> m_spareShaders;
  std::vector<std::unique_ptr<CompiledFilter>> m_spareFilters;
  std::vector<const CompiledFilter*> m_activeFilters;  // a composite's filters that change anything
  struct TextureData {
    wgpu::Texture texture;
    wgpu::TextureView view;
    std::vector<uint8_t> pendingUpload;
    WGPUExtent3D size{0, 1, 1};
    uint32_t mipLevels = 1;
    bool uploaded = false;
  };

  PipelineConfig config(PipelineKind kind, uint32_t samples, VertexLayoutKind layout, StencilMode stencil,
                        BlendMode blend, uint32_t writeMask = 15) const;
  StencilMode clip_stencil() const;
  void DrawGeometry(GeometryHandle geometry, const float translation[2], TextureHandle texture,
                    const PipelineConfig& pipeline, gfx::Range effectUniform);
  void DrawVertices(std::span<const Vertex> vertices, std::span<const uint32_t> indices, const float translation[2],
                    TextureHandle texture, const PipelineConfig& pipeline, gfx::Range effectUniform);
  gfx::Range SetupRenderState(const float translation[2]);
  void ApplyScissorRegion(Rectangle region);
  void ApplyScissorRegion();
  void ApplyViewport();
  void ApplyFullFrameScissor();

  void EnsureRenderTarget(RenderTarget& target, const char* label, WGPUExtent3D size, bool multisampled);
  void EnsureFrameTargets(WGPUExtent3D size);
  wgpu::TextureView GetClipMaskStencilView(WGPUExtent3D size);
  void BeginRenderTargetPass(const wgpu::TextureView& view, WGPULoadOp load, const char* label);
  void BeginLayerPass(LayerHandle layer, WGPULoadOp load, const char* label, bool clearStencil,
                      bool resolveMultisampled);
  void EnsureFrameRenderingStarted();
  void EnsureActiveLayerPass(const char* label);
  void EndActivePass();
  void DrawFullscreenTexture(gfx::BindGroupRef bindGroup, const PipelineConfig& pipeline, gfx::BindGroupRef extra,
                             gfx::Range extraUniform, bool extraDynamic, const float blend[4], bool hasBlend);
  void EnsureClipResetGeometry();
  bool valid_layer(LayerHandle layer) const;
  // Notes a draw of this kind, in the open pass, in the frame's trace.
  void TraceDraw(PipelineKind kind);

  // Filters, blur, compositing. The input of the filters is work target A; the result is in
  // the work target whose index is returned.
  size_t RenderFilters(std::span<const CompiledFilter* const> filters);
  void RenderBlur(float sigma, RenderTarget& sourceDestination, RenderTarget& temp);
  gfx::Range push_glass_block(const CompiledFilter& glass, std::span<const CompiledFilter* const> filters);

  wgpu::TextureView m_frameSeedView;
  WGPUTextureFormat m_renderTargetFormat = WGPUTextureFormat_Undefined;
  wgpu::Texture m_clipMaskStencilTexture;
  wgpu::TextureView m_clipMaskStencilView;
  WGPUExtent3D m_clipMaskStencilSize{0, 1, 1};
  WGPUExtent3D m_frameSize{0, 1, 1};
  webgpu::Viewport m_viewport{};
  webgpu::Viewport m_sceneViewport{};
  TextureHandle m_nullTexture = 0;
  GeometryHandle m_clipResetGeometry = 0;
  int m_clipResetGeometrySize[2] = {0, 0};
  std::vector<RenderTarget> m_layers;
  std::array<RenderTarget, 3> m_postprocessTargets;
  std::vector<std::shared_ptr<MaskSnapshot>> m_maskSnapshots;
  std::vector<LayerHandle> m_layerStack;
  LayerHandle m_activeLayer = 0;
  LayerHandle m_nextLayer = 1;
  BaseLayerContent m_baseLayerContent = BaseLayerContent::Transparent;
  int m_windowSize[2] = {0, 0};
  std::array<float, 16> m_translationMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Rectangle m_scissorRegion;
  float m_gamma = 0;
  bool m_enableScissorRegion = false;
  bool m_clipMaskEnabled = false;
  bool m_frameActive = false;
  bool m_passActive = false;
  bool m_frameRenderingStarted = false;
  uint32_t m_stencilRef = 0;
  std::unordered_set<TextureHandle> m_textures;
  FrameTrace m_trace;
  CallCounts m_calls;
};

}  // namespace doredo::rmlui
