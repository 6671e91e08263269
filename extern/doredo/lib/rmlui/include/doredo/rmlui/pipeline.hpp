// The UI renderer's GPU side: the closed set of pipelines every UI draw uses, all built from
// one 36-byte configuration record that the pipeline cache hashes and stores; the shared
// bind-group layouts and sampler; the uniform blocks the shaders read; and the encode step
// that replays one recorded UI draw into a pass. UI draws are recorded on the main thread
// as DrawData payloads of the frame core's draw commands and encoded by the render worker.
#pragma once

#include <cstdint>
#include <span>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/gfx/types.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace doredo::rmlui {

inline constexpr uint32_t RmlPipelineConfigVersion = 3;

enum class PipelineKind : uint32_t {
  Geometry = 0,
  Gradient = 1,
  Blit = 2,
  OpaqueBlit = 3,
  SeedResample = 4,
  SimpleFilter = 5,
  Blur = 6,
  RegionBlit = 7,
  DropShadow = 8,
  MaskImage = 9,
  Glass = 10,
  ImageEffects = 11,
};
enum class VertexLayoutKind : uint32_t { Geometry = 0, Fullscreen = 1, BlurFullscreen = 2 };
enum class StencilMode : uint32_t { None = 0, AlwaysKeep = 1, EqualKeep = 2, ClipReplace = 3, ClipIntersect = 4 };
enum class BlendMode : uint32_t { None = 0, Premultiplied = 1 };
enum class DrawKind : uint32_t { Geometry = 0, Fullscreen = 1 };

// The key of a UI pipeline, stored raw in the pipeline cache.
struct PipelineConfig {
  uint32_t version = RmlPipelineConfigVersion;
  uint32_t kind = 0;
  uint32_t colorFormat = 0;
  uint32_t sampleCount = 1;
  uint32_t vertexLayout = 0;
  uint32_t stencilFormat = 0;
  uint32_t stencilMode = 0;
  uint32_t blendMode = 0;
  uint32_t colorWriteMask = 15;
};
static_assert(sizeof(PipelineConfig) == 36);

inline constexpr uint32_t DynamicGroup1 = 2;
inline constexpr uint32_t DynamicGroup2 = 4;
inline constexpr uint32_t CommonUniformBindingSize = 96;
inline constexpr uint32_t ExtraUniformBindingSize = 352;

// One recorded UI draw; the payload of a frame-core draw command.
struct DrawData {
  gfx::PipelineRef pipeline = 0;
  gfx::Range vertexRange;
  gfx::Range indexRange;
  gfx::Range uniformRange;
  gfx::BindGroupRef bindGroup1 = 0;
  gfx::BindGroupRef bindGroup2 = 0;
  uint32_t bindGroup1DynamicOffset = 0;
  uint32_t bindGroup2DynamicOffset = 0;
  uint32_t dynamicBindGroupMask = 0;
  uint32_t drawKind = 0;
  uint32_t vertexCount = 0;
  uint32_t indexCount = 0;
  uint32_t stencilRef = 0;
  float blendConstant[4] = {0, 0, 0, 0};
  uint32_t hasBlendConstant = 0;
  // The frame core's overflow state when the draw was recorded: which buffers its ranges
  // point into.
  uint16_t spillState = 0;
  uint16_t _pad = 0;
};
static_assert(sizeof(DrawData) <= 128);

// ---- Uniform blocks, laid out as the shaders read them ----
struct UniformBlock {
  float mvp[16];
  float translation[4];
  float gamma;
};
static_assert(sizeof(UniformBlock) == 84);

inline constexpr uint32_t MaxGradientStops = 16;
struct GradientUniformBlock {
  int32_t function = 0;
  int32_t numStops = 0;
  float p[2] = {0, 0};
  float v[2] = {0, 0};
  float padding[2] = {0, 0};
  float stopColors[MaxGradientStops][4] = {};
  float stopPositions[MaxGradientStops] = {};
};
static_assert(sizeof(GradientUniformBlock) == 352);

struct BlurUniformBlock {
  float texelOffset[2] = {0, 0};
  float radius = 0;
  float padding = 0;
  float texCoordMin[2] = {0, 0};
  float texCoordMax[2] = {0, 0};
  float weights[4] = {0, 0, 0, 0};
};
static_assert(sizeof(BlurUniformBlock) == 48);

struct DropShadowUniformBlock {
  float color[4] = {0, 0, 0, 0};
  float uvOffset[2] = {0, 0};
  float texCoordMin[2] = {0, 0};
  float texCoordMax[2] = {0, 0};
};
static_assert(sizeof(DropShadowUniformBlock) == 40);

struct SimpleFilterUniformBlock {
  float matrix[16] = {};
  float opacity[4] = {1, 0, 0, 0};
};
static_assert(sizeof(SimpleFilterUniformBlock) == 80);

struct SeedResampleUniformBlock {
  uint32_t samplerMode = 0;
  float frameWidth = 0;
  float frameHeight = 0;
  uint32_t _pad = 0;
  float frameLeft = 0;
  float frameTop = 0;
  uint32_t _pad2[2] = {0, 0};
};
static_assert(sizeof(SeedResampleUniformBlock) == 32);

struct GlassUniformBlock {
  float rectCenter[2] = {0, 0};
  float rectHalfSize[2] = {0, 0};
  float cornerRadii[4] = {0, 0, 0, 0};
  float tintColor[4] = {0, 0, 0, 0};
  float frameSize[2] = {0, 0};
  float texCoordMin[2] = {0, 0};
  float texCoordMax[2] = {0, 0};
  float bezelWidth = 0;
  float refraction = 0;
  float specular = 0;
  float saturation = 1;
  float profile = 0;
  float dome = 0;
  float edgeFades[4] = {1, 1, 1, 1};
  float lightDir[2] = {0, 0};
  float padding[2] = {0, 0};
};
static_assert(sizeof(GlassUniformBlock) == 128);

struct ImageEffectsUniformBlock {
  float parameters[4] = {0, 0, 0, 0};
};
static_assert(sizeof(ImageEffectsUniformBlock) == 16);

// ---- Start and stop (frame core start-up and shutdown, main thread) ----
// Makes the shared layouts and sampler and registers the UI pipelines' create and check
// functions with the pipeline cache; a second call replaces everything.
void initialize_pipeline();
void shutdown_pipeline();
// Registers only the create function (before the frame core starts, so that pipelines the
// cache remembers from earlier runs are built by it); the shared objects are made on the
// first build.
void register_pipeline_builder();

// ---- Bind groups, through the bind-group cache (recording thread) ----
gfx::BindGroupRef texture_bind_group_ref(const wgpu::TextureView& view);
gfx::BindGroupRef common_bind_group_ref();
gfx::BindGroupRef uniform_bind_group_ref();
// 1 for the area resampler, 0 for bilinear.
uint32_t sampler_mode();

// The fragment shader's pipeline groups of a kind: 0 common and image, 1 common and
// uniform, 2 common, image and uniform, 3 common, image and image (kinds past the table
// draw as a blit).
uint32_t layout_groups(uint32_t kind);

// Builds the pipeline of a configuration (pipeline-cache thread).
wgpu::RenderPipeline create_pipeline(const PipelineConfig& config);
// Looks up (building first) the pipeline of a configuration.
gfx::PipelineRef find_pipeline(const PipelineConfig& config);

// Encodes one recorded draw into the pass; the draw command's encoder.
void render(const DrawData& data, WGPURenderPassEncoder pass);
void render_command(const void* payload, WGPURenderPassEncoder pass, const gfx::detail::RenderPass& renderPass);
// Records one draw into the frame being recorded.
void push_draw(const DrawData& data);
// The WGSL texts, by vertex layout and by kind (for the shader checks of the tests).
const char* vertex_source(uint32_t vertexLayout);
const char* fragment_source(uint32_t kind);

}  // namespace doredo::rmlui
