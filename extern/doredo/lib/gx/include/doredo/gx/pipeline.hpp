// The records that select a GX render pipeline, and the functions that fill, compile and
// share them.
//
// PipelineConfig is hashed and stored byte for byte in the pipeline cache file, so its
// layout is a file format: every byte is written (the record is zero-filled before it is
// populated), fields are little-endian, enumerations are 32-bit console GX values and a
// bool is one byte holding 0 or 1. The static_asserts below pin every offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "doredo/gfx/types.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace doredo::gx {

inline constexpr uint32_t GXPipelineConfigVersion = 13;
inline constexpr uint8_t UberShaderMarker = 181;

// The stored forms of the GX state's records (32-bit enumerations, explicit padding).
namespace pcfg {

struct AttrConfig {
  uint8_t attrType = 0;  // GXAttrType
  uint8_t cnt = 0xFF;  // components; 0xFF when unused
  uint8_t compType = 0xFF;  // GXCompType; 0xFF when unused
  uint8_t offset = 0;  // byte offset of the attribute (or its index) in the vertex
  uint8_t stride = 0;  // byte stride of the indexed array
  uint8_t frac = 0;
  bool le = true;  // the array holds little-endian data
  bool nbt3 = false;  // normal, binormal, tangent as three indices
};
static_assert(sizeof(AttrConfig) == 8);

struct TevSwap {
  uint32_t red = 0, green = 1, blue = 2, alpha = 3;  // GXTevColorChan
};
static_assert(sizeof(TevSwap) == 16);

struct TevPass {
  uint32_t a = 0, b = 0, c = 0, d = 0;
};

struct TevOp {
  uint32_t op = 0;  // GXTevOp
  uint32_t bias = 0;  // GXTevBias
  uint32_t scale = 0;  // GXTevScale
  uint32_t outReg = 0;  // GXTevRegID
  bool clamp = true;
  uint8_t _p1 = 0, _p2 = 0, _p3 = 0;
};
static_assert(sizeof(TevOp) == 20);

struct TevStage {
  TevPass colorPass{15, 15, 15, 15};  // GX_CC_ZERO
  TevPass alphaPass{7, 7, 7, 7};  // GX_CA_ZERO
  TevOp colorOp;
  TevOp alphaOp;
  uint32_t kcSel = 0;
  uint32_t kaSel = 0;
  uint32_t texCoordId = 255;
  uint32_t texMapId = 255;
  uint32_t channelId = 255;
  uint32_t tevSwapRas = 0;
  uint32_t tevSwapTex = 0;
  uint32_t indTexStage = 0;
  uint32_t indTexFormat = 0;
  uint32_t indTexBiasSel = 0;
  uint32_t indTexAlphaSel = 0;
  uint32_t indTexMtxId = 0;
  uint32_t indTexWrapS = 0;
  uint32_t indTexWrapT = 0;
  bool indTexUseOrigLOD = false;
  bool indTexAddPrev = false;
  uint8_t _p1 = 0, _p2 = 0;
};
static_assert(sizeof(TevStage) == 132);
static_assert(offsetof(TevStage, colorOp) == 32 && offsetof(TevStage, alphaOp) == 52);
static_assert(offsetof(TevStage, kcSel) == 72 && offsetof(TevStage, indTexWrapT) == 124);
static_assert(offsetof(TevStage, indTexUseOrigLOD) == 128);

struct ColorChannelConfig {
  uint32_t matSrc = 0;  // GXColorSrc
  uint32_t ambSrc = 0;
  uint32_t diffFn = 0;  // GXDiffuseFn
  uint32_t attnFn = 2;  // GXAttnFn, GX_AF_NONE
  bool lightingEnabled = false;
  uint8_t _p1 = 0, _p2 = 0, _p3 = 0;
};
static_assert(sizeof(ColorChannelConfig) == 20);

struct TcgConfig {
  uint32_t type = 1;  // GXTexGenType, GX_TG_MTX2x4
  uint32_t src = 21;  // GXTexGenSrc, GX_MAX_TEXGENSRC
  uint32_t mtx = 60;  // GXTexMtx, GX_IDENTITY
  uint32_t postMtx = 125;  // GXPTTexMtx, GX_PTIDENTITY
  bool normalize = false;
  uint8_t embossSrc = 0;
  uint8_t _p2 = 0, _p3 = 0;
};
static_assert(sizeof(TcgConfig) == 20);

struct AlphaCompare {
  uint32_t comp0 = 7;  // GXCompare, GX_ALWAYS
  uint32_t ref0 = 0;
  uint32_t op = 0;  // GXAlphaOp, GX_AOP_AND
  uint32_t comp1 = 7;
  uint32_t ref1 = 0;
};
static_assert(sizeof(AlphaCompare) == 20);

struct IndStage {
  uint32_t texCoordId = 0;
  uint32_t texMapId = 0;
  uint32_t scaleS = 0;  // GXIndTexScale
  uint32_t scaleT = 0;
};
static_assert(sizeof(IndStage) == 16);

}  // namespace pcfg

struct ShaderConfig {
  uint8_t fogType = 0;  // GXFogType, 0 none
  uint8_t vtxStride = 0;  // bytes per vertex
  uint8_t lineMode : 2 = 0;  // 0 triangles, 1 lines, 2 line strip, 3 points
  uint8_t fogRangeEnabled : 1 = 0;
  uint8_t pad1 : 5 = 0;
  uint8_t pad2 = 0;  // UberShaderMarker for an ubershader config
  pcfg::AttrConfig attrs[26]{};
  pcfg::TevSwap tevSwapTable[4]{};
  pcfg::TevStage tevStages[16]{};
  uint32_t tevStageCount = 0;
  pcfg::ColorChannelConfig colorChannels[4]{};  // COLOR0, COLOR1, ALPHA0, ALPHA1
  pcfg::TcgConfig tcgs[8]{};
  pcfg::AlphaCompare alphaCompare{};
  pcfg::IndStage indStages[4]{};
  uint32_t numIndStages = 0;
};
static_assert(sizeof(ShaderConfig) == 2720);
static_assert(offsetof(ShaderConfig, attrs) == 4 && offsetof(ShaderConfig, tevSwapTable) == 212);
static_assert(offsetof(ShaderConfig, tevStages) == 276 && offsetof(ShaderConfig, tevStageCount) == 2388);
static_assert(offsetof(ShaderConfig, colorChannels) == 2392 && offsetof(ShaderConfig, tcgs) == 2472);
static_assert(offsetof(ShaderConfig, alphaCompare) == 2632 && offsetof(ShaderConfig, indStages) == 2652);
static_assert(offsetof(ShaderConfig, numIndStages) == 2716);

struct PipelineConfig {
  uint32_t version = GXPipelineConfigVersion;
  uint32_t msaaSamples = 1;
  ShaderConfig shaderConfig{};
  uint32_t depthFunc = 3;  // GXCompare
  uint32_t cullMode = 0;  // GXCullMode
  uint32_t blendMode = 0;  // GXBlendMode: NONE 0, BLEND 1, LOGIC 2, SUBTRACT 3
  uint32_t blendFacSrc = 1;  // GXBlendFactor
  uint32_t blendFacDst = 0;
  uint32_t blendOp = 0;  // GXLogicOp
  uint32_t dstAlpha = 0xFFFFFFFF;
  uint32_t polygonOffsetBits = 0;
  uint32_t polygonOffsetScaleBits = 0;
  uint32_t polygonOffsetClampBits = 0;
  bool depthCompare = true;
  bool depthUpdate = true;
  bool alphaUpdate = true;
  bool colorUpdate = true;
};
static_assert(sizeof(PipelineConfig) == 2772);
static_assert(offsetof(PipelineConfig, shaderConfig) == 8 && offsetof(PipelineConfig, depthFunc) == 2728);
static_assert(offsetof(PipelineConfig, dstAlpha) == 2752 && offsetof(PipelineConfig, depthCompare) == 2768);

// Canonical defaults of the shader config: zero bytes everywhere, then the records' defaults.
void reset_shader_config(ShaderConfig& config);
// Compares two records byte for byte (padding included).
bool same_config(const PipelineConfig& a, const PipelineConfig& b);

enum class DstAlphaMode : uint8_t {
  None = 0,
  Replace = 1,
  DualSource = 2,
};

struct PipelineOptions {
  DstAlphaMode dstAlphaMode = DstAlphaMode::None;
  bool colorUpdate = true;
  bool alphaUpdate = true;
  bool depthUpdate = true;
};

// A main pipeline and, when destination alpha needs a separate pass, its prepass.
struct CompiledPipeline {
  wgpu::RenderPipeline main;
  // Declared after `main` so that it is released first.
  wgpu::RenderPipeline prepass;
};

// Pipelines are built for the frame core's render-target layout.
using gfx::RenderTargetLayout;

// Fills `config` from the emulated GX state for a draw of `primitive` in vertex format `fmt`.
void populate_pipeline_config(PipelineConfig& config, uint32_t primitive, uint32_t fmt);

// Compiles a config for a target; both handles empty on failure. A config that can never
// draw anything (GX_CULL_ALL) also yields an empty result: its draws are skipped.
CompiledPipeline create_pipeline(const PipelineConfig& config, const RenderTargetLayout& layout);

wgpu::RenderPipeline build_pipeline(const PipelineConfig& config, const RenderTargetLayout& layout,
                                    const PipelineOptions& options, std::span<const WGPUVertexBufferLayout> vtxBuffers,
                                    const wgpu::ShaderModule& shader, const std::string& label);

// WebGPU blend factor of a GX blend factor, as source (`isDst` false) or destination factor.
WGPUBlendFactor to_blend_factor(uint32_t factor, bool isDst);

// Device objects shared by every GX pipeline. The bind-group layouts of groups 0 (vertex
// and array storage) and 1 (uniform block and per-draw immediates, both with dynamic
// offsets) are made here too, so the frame resources build their groups on them.
void initialize();
// Drops the texture bindings and the loaded texture and TLUT objects of the GX state and
// releases the shared objects; the frame core shuts the texture cache down beside it.
void shutdown();
bool initialized();
const wgpu::BindGroupLayout& static_bind_group_layout();
const wgpu::BindGroupLayout& uniform_bind_group_layout();
const wgpu::BindGroupLayout& texture_bind_group_layout();
const wgpu::TextureView& empty_texture_view();
const wgpu::Sampler& empty_sampler();
const wgpu::BindGroup& empty_texture_bind_group();

// Bytes of the per-draw immediates slot (one DrawImmediateData).
inline constexpr uint32_t ImmediateSlotSize = 64;

}  // namespace doredo::gx
