// GX render pipelines: the config that selects one, read from the emulated GX state, and
// its compilation into WebGPU pipelines.
#include "doredo/gx/pipeline.hpp"

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>

#include <fmt/format.h>
#include <xxhash.h>

#include "doredo/gfx/resource_cache.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/shader.hpp"
#include "doredo/log.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "pelorin/gx_enum.h"
#include "gx_log.hpp"

namespace doredo::gx {
namespace {

// Carries the build timings that create_pipeline reports for configurations marked with
// UberShaderMarker, apart from the messages sent through Log.
constexpr Module UberLog("doredo::gx::uber");

// Filled by initialize() and dropped as a whole by shutdown(). Pipelines from build_pipeline share
// the one pipelineLayout, so a bind group made against these three layouts stays usable when a
// draw switches from one pipeline to another.
struct SharedObjects {
  wgpu::BindGroupLayout staticLayout;
  wgpu::BindGroupLayout uniformLayout;
  wgpu::BindGroupLayout textureLayout;
  wgpu::PipelineLayout pipelineLayout;
  wgpu::Sampler emptySampler;
  wgpu::Texture emptyTexture;
  wgpu::TextureView emptyView;
  wgpu::BindGroup emptyBindGroup;
};
SharedObjects sShared;

// Limits the logic op warning to one for the life of the process. The exchange in build_pipeline
// returns the old value, so of several builds running at once just one sees false and logs.
// shutdown() does not reset it.
std::atomic<bool> sLogicOpLogged{false};

const webgpu::Api& api() { return webgpu::api(); }

std::string attr_type_text(uint32_t type) {
  switch (type) {
    case 0: return "GX_NONE";
    case 1: return "GX_DIRECT";
    case 2: return "GX_INDEX8";
    case 3: return "GX_INDEX16";
    default: return fmt::format("GXAttrType({})", type);
  }
}

// Copies the live stage field by field, so the emulated state and the stored configuration may lay
// out their structs differently. A new stage field that affects the shader has to be added here
// too, or two differing stages would get the same key.
pcfg::TevStage stored_stage(const TevStage& s) {
  pcfg::TevStage o;
  o.colorPass = {s.colorPass.a, s.colorPass.b, s.colorPass.c, s.colorPass.d};
  o.alphaPass = {s.alphaPass.a, s.alphaPass.b, s.alphaPass.c, s.alphaPass.d};
  auto op = [](const TevOp& x) {
    pcfg::TevOp r;
    r.op = x.op, r.bias = x.bias, r.scale = x.scale, r.outReg = x.outReg, r.clamp = x.clamp;
    return r;
  };
  o.colorOp = op(s.colorOp);
  o.alphaOp = op(s.alphaOp);
  o.kcSel = s.kcSel, o.kaSel = s.kaSel, o.texCoordId = s.texCoordId, o.texMapId = s.texMapId;
  o.channelId = s.channelId, o.tevSwapRas = s.tevSwapRas, o.tevSwapTex = s.tevSwapTex;
  o.indTexStage = s.indTexStage, o.indTexFormat = s.indTexFormat, o.indTexBiasSel = s.indTexBiasSel;
  o.indTexAlphaSel = s.indTexAlphaSel, o.indTexMtxId = s.indTexMtxId, o.indTexWrapS = s.indTexWrapS;
  o.indTexWrapT = s.indTexWrapT, o.indTexUseOrigLOD = s.indTexUseOrigLOD, o.indTexAddPrev = s.indTexAddPrev;
  return o;
}

// Floats are kept in the configuration as bit patterns, as it is compared and hashed by its bytes;
// build_pipeline casts them back. 0.0 and -0.0 therefore count as different configurations.
uint32_t float_bits(float f) { return std::bit_cast<uint32_t>(f); }

// Indexed by the GX comparison: 1 (GX_LESS) gives Greater and 3 (GX_LEQUAL) gives GreaterEqual,
// while Never, Equal, NotEqual and Always are their own mirror images. Values above 7 are fatal,
// as the table has eight entries.
WGPUCompareFunction depth_compare(uint32_t func) {
  // Depth is reversed: every comparison is mirrored.
  static constexpr WGPUCompareFunction kMap[] = {WGPUCompareFunction_Never,     WGPUCompareFunction_Greater,
                                                 WGPUCompareFunction_Equal,     WGPUCompareFunction_GreaterEqual,
                                                 WGPUCompareFunction_Less,      WGPUCompareFunction_NotEqual,
                                                 WGPUCompareFunction_LessEqual, WGPUCompareFunction_Always};
  if (func > 7) Log.fatal("invalid depth fn {}", func);
  return kMap[func];
}

// A minSize of 0 makes WebGPU check the bound size at draw time against what the shader needs; a
// nonzero one is checked when the bind group is made.
WGPUBufferBindingLayout buffer_layout(WGPUBufferBindingType type, bool dynamic, uint64_t minSize) {
  WGPUBufferBindingLayout b{};
  b.type = type;
  b.hasDynamicOffset = dynamic ? 1u : 0u;
  b.minBindingSize = minSize;
  return b;
}

// Acquire takes over the reference the C call returns without adding another, so the wrapper's
// release is the one that frees it. The entries need to live no longer than this call.
wgpu::BindGroupLayout make_layout(const char* label, const WGPUBindGroupLayoutEntry* entries, size_t count) {
  WGPUBindGroupLayoutDescriptor desc{};
  desc.label = webgpu::string_view(label);
  desc.entryCount = count;
  desc.entries = entries;
  return wgpu::BindGroupLayout::Acquire(api().wgpuDeviceCreateBindGroupLayout(webgpu::device().Get(), &desc));
}

}  // namespace

namespace {
// Zeroing comes first and covers the fields not assigned below, such as vtxStride, lineMode and
// pad2. The nested structs then get their own default values, which zero bytes alone might not
// give.
void lay_out_defaults(ShaderConfig& config) {
  std::memset(static_cast<void*>(&config), 0, sizeof(config));
  for (auto& a : config.attrs) a = pcfg::AttrConfig{};
  for (auto& s : config.tevSwapTable) s = pcfg::TevSwap{};
  for (auto& s : config.tevStages) s = pcfg::TevStage{};
  for (auto& c : config.colorChannels) c = pcfg::ColorChannelConfig{};
  for (auto& t : config.tcgs) t = pcfg::TcgConfig{};
  config.alphaCompare = pcfg::AlphaCompare{};
}
}  // namespace

// The command stream's processor sets a configuration up for every pipeline a draw's state
// changes: the defaults are laid out once and their bytes copied, padding and all, as a
// configuration's bytes are its key.
void reset_shader_config(ShaderConfig& config) {
  // The initializer of laidOut fills defaults. C++ runs it once even when several threads arrive
  // together, and the later ones wait for it to finish, so the copy below reads a completed
  // object.
  static ShaderConfig defaults;
  static const bool laidOut = (lay_out_defaults(defaults), true);
  (void)laidOut;
  std::memcpy(static_cast<void*>(&config), &defaults, sizeof(config));
}

// Compares raw bytes, in keeping with the hash taken in create_pipeline. Both sides must have been
// set up with zeroed memory, as populate_pipeline_config does; otherwise leftover padding would
// make equal configurations differ.
bool same_config(const PipelineConfig& a, const PipelineConfig& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Reads the current g_gxState into a key. State without influence on the draw is mostly left at
// its default (unused stages, the light settings of unlit channels, the constant alpha when alpha
// is not written), so draws that differ only there share a pipeline. Copying such state as well
// would still draw correctly but multiply the pipelines.
void populate_pipeline_config(PipelineConfig& config, uint32_t primitive, uint32_t fmt) {
  const GXState& g = g_gxState;
  // Clears the padding between fields as well, which the field assignments below would leave
  // undefined in the key.
  std::memset(static_cast<void*>(&config), 0, sizeof(config));
  ShaderConfig& sc = config.shaderConfig;
  reset_shader_config(sc);

  sc.fogType = static_cast<uint8_t>(g.fog.type);
  sc.fogRangeEnabled = g.fog.rangeEnabled ? 1 : 0;

  const VtxFmt& vf = g.vtxFmts[fmt % MaxVtxFmt];
  uint32_t offset = 0;
  // Attributes are packed in index order, and offset runs along the vertex. An INDEX8, an INDEX16
  // and another INDEX8 attribute land at 0, 1 and 3, giving a vtxStride of 4. An absent attribute
  // takes no room.
  for (uint32_t a = 0; a <= 20; ++a) {
    const uint8_t type = g.vtxDesc[a];
    pcfg::AttrConfig& ac = sc.attrs[a];
    if (type == 0) continue;  // the default is GX_NONE's
    const VtxAttrFmt& af = vf.attrs[a];
    ac.attrType = type;
    ac.cnt = comp_cnt_count(a, af.cnt);
    ac.compType = af.type;
    ac.frac = af.frac;
    ac.offset = static_cast<uint8_t>(offset);
    ac.stride = 0;
    ac.le = false;
    // With GX_NRM_NBT3 the normal, binormal and tangent have an index each, so an indexed entry
    // takes three times the room: 3 bytes for INDEX8 and 6 for INDEX16.
    ac.nbt3 = a == 10 && af.cnt == 2;  // GX_NRM_NBT3
    switch (type) {
      case 2:
        // For indexed attributes the stride is that of the array the index points into, while
        // offset locates just the index inside the vertex.
        ac.stride = g.arrays[a].stride;
        ac.le = g.arrays[a].le;
        offset += ac.nbt3 ? 3 : 1;
        break;
      case 3:
        ac.stride = g.arrays[a].stride;
        ac.le = g.arrays[a].le;
        offset += ac.nbt3 ? 6 : 2;
        break;
      // Direct attributes hold their data in the vertex itself: three components of two bytes
      // advance the offset by 6. Their stride stays 0, as there is no array to step through.
      case 1: offset += ac.cnt * comp_type_size(a, af.type); break;
      default: Log.fatal("populate_pipeline_config: Invalid vertex type {}", attr_type_text(type));
    }
  }
  sc.vtxStride = static_cast<uint8_t>(offset);

  // build_pipeline always uses a triangle list, so the shader has to learn from the configuration
  // that it is drawing lines or points. The other primitives share mode 0 and with it their
  // pipelines.
  switch (primitive) {
    case 0xA8: sc.lineMode = 1; break;  // GX_LINES
    case 0xB0: sc.lineMode = 2; break;  // GX_LINESTRIP
    case 0xB8: sc.lineMode = 3; break;  // GX_POINTS
    default: sc.lineMode = 0; break;
  }

  for (uint32_t i = 0; i < 4; ++i) {
    const auto& s = g.tevSwapTable[i];
    sc.tevSwapTable[i] = {s.red, s.green, s.blue, s.alpha};
  }
  // Stages past the active count keep their defaults; copying what an earlier draw left in them
  // would give the same shader several keys. The minimum keeps both loops within their arrays.
  sc.tevStageCount = std::min<uint32_t>(g.numTevStages, MaxTevStages);
  for (uint32_t s = 0; s < sc.tevStageCount; ++s) sc.tevStages[s] = stored_stage(g.tevStages[s]);
  sc.numIndStages = std::min<uint32_t>(g.numIndStages, MaxIndStages);
  for (uint32_t s = 0; s < sc.numIndStages; ++s) {
    const auto& in = g.indStages[s];
    sc.indStages[s] = {in.texCoordId, in.texMapId, in.scaleS, in.scaleT};
  }
  // The material source counts even with lighting off, so it is always copied. The ambient source
  // and the two light functions matter just for a lit channel, and an unlit one keeps the defaults
  // for them.
  for (uint32_t c = 0; c < 4; ++c) {
    const auto& cc = g.colorChannelConfig[c];
    pcfg::ColorChannelConfig& out = sc.colorChannels[c];
    out.matSrc = cc.matSrc;
    if (cc.lightingEnabled) {
      out.ambSrc = cc.ambSrc, out.diffFn = cc.diffFn, out.attnFn = cc.attnFn, out.lightingEnabled = true;
    }
  }
  for (uint32_t i = 0; i < std::min<uint32_t>(g.numTexGens, MaxTexCoord); ++i) {
    const auto& t = g.tcgs[i];
    pcfg::TcgConfig& o = sc.tcgs[i];
    o.type = t.type, o.src = t.src, o.mtx = t.mtx, o.postMtx = t.postMtx, o.normalize = t.normalize;
    o.embossSrc = t.embossSrc;
  }
  const auto& ac = g.alphaCompare;
  if (!(ac.comp0 == 7 && ac.comp1 == 7)) sc.alphaCompare = {ac.comp0, ac.ref0, ac.op, ac.comp1, ac.ref1};

  // Lines and points have no facing, so the triangles that stand for them must not be culled.
  config.cullMode = sc.lineMode != 0 ? 0 : g.cullMode;
  // GX keeps separate offsets for front and back faces, but a WebGPU pipeline has a single bias.
  // With front faces culled the back values are used; in the other cases, including no culling at
  // all, the front ones are.
  const bool back = sc.lineMode == 0 && g.cullMode == 1;  // GX_CULL_FRONT draws back faces
  config.polygonOffsetBits = float_bits(back ? g.backOffset : g.frontOffset);
  config.polygonOffsetScaleBits = float_bits(back ? g.backScale : g.frontScale);
  config.polygonOffsetClampBits = float_bits(g.clamp);

  config.blendFacSrc = g.blendFacSrc;
  config.blendFacDst = g.blendFacDst;
  if (g.pixelFmt != 1) {  // only GX_PF_RGBA6_Z24 keeps alpha
    // Without stored alpha the destination alpha counts as 1, so factor 6 (destination alpha)
    // becomes 1 (one) and factor 7 (its inverse) becomes 0 (zero). Left as they were, they would
    // read whatever alpha the render target happens to hold.
    auto fold = [](uint32_t f) { return f == 6 ? 1u : (f == 7 ? 0u : f); };
    config.blendFacSrc = fold(config.blendFacSrc);
    config.blendFacDst = fold(config.blendFacDst);
    config.alphaUpdate = false;
    config.dstAlpha = 0xFFFFFFFF;
  } else {
    config.alphaUpdate = g.alphaUpdate;
    // 0xFFFFFFFF means no constant alpha, and create_pipeline and build_pipeline both test for it.
    // A constant that would not be written is replaced by it, so its value does not split
    // pipelines.
    config.dstAlpha = g.alphaUpdate ? g.dstAlpha : 0xFFFFFFFF;
  }
  config.depthFunc = g.depthFunc;
  config.blendMode = g.blendMode;
  config.blendOp = g.blendOp;
  config.depthCompare = g.depthCompare;
  config.depthUpdate = g.depthUpdate;
  config.colorUpdate = g.colorUpdate;
  // Being part of the hashed bytes, a raised version gives otherwise equal configurations a new
  // hash.
  config.version = GXPipelineConfigVersion;
  config.msaaSamples = 1;
}

// Factors 2 and 3 name the colour of the other side. As a source factor, 2 is the destination
// colour; as a destination factor, the same 2 is the source colour. Passing the wrong isDst would
// multiply a colour by itself.
WGPUBlendFactor to_blend_factor(uint32_t factor, bool isDst) {
  switch (factor) {
    case 0: return WGPUBlendFactor_Zero;
    case 1: return WGPUBlendFactor_One;
    case 2: return isDst ? WGPUBlendFactor_Src : WGPUBlendFactor_Dst;
    case 3: return isDst ? WGPUBlendFactor_OneMinusSrc : WGPUBlendFactor_OneMinusDst;
    case 4: return WGPUBlendFactor_SrcAlpha;
    case 5: return WGPUBlendFactor_OneMinusSrcAlpha;
    case 6: return WGPUBlendFactor_DstAlpha;
    case 7: return WGPUBlendFactor_OneMinusDstAlpha;
    default: Log.fatal("invalid blend factor {}", factor);
  }
}

// The fixed-function state comes from config, but the colour, alpha and depth write flags are
// taken from options, since the alpha prepass and the main pass share one config and write
// different things.
wgpu::RenderPipeline build_pipeline(const PipelineConfig& config, const RenderTargetLayout& layout,
                                    const PipelineOptions& options, std::span<const WGPUVertexBufferLayout> vtxBuffers,
                                    const wgpu::ShaderModule& shader, const std::string& label) {
  WGPUDepthStencilState depth{};
  const bool hasDepth = layout.depthStencilFormat != WGPUTextureFormat_Undefined;
  if (hasDepth) {
    depth.format = layout.depthStencilFormat;
    if (config.depthCompare) {
      depth.depthCompare = depth_compare(config.depthFunc);
      depth.depthWriteEnabled = options.depthUpdate ? WGPUOptionalBool_True : WGPUOptionalBool_False;
    } else {
      // GX writes no depth while its depth compare is off, so depthUpdate has no effect in this
      // case.
      depth.depthCompare = WGPUCompareFunction_Always;
      depth.depthWriteEnabled = WGPUOptionalBool_False;
    }
    const WGPUStencilFaceState face{WGPUCompareFunction_Always, WGPUStencilOperation_Keep, WGPUStencilOperation_Keep,
                                    WGPUStencilOperation_Keep};
    depth.stencilFront = depth.stencilBack = face;
    depth.stencilReadMask = depth.stencilWriteMask = 0xFFFFFFFF;
    const float offset = std::bit_cast<float>(config.polygonOffsetBits);
    // The sign is flipped because depth is reversed. Rounding goes away from zero, so a small
    // offset is not lost in the integer bias: 0.5 becomes -1, -0.5 becomes 1, and 0 stays 0.
    depth.depthBias = static_cast<int32_t>(offset > 0.0f ? std::floor(-offset) : std::ceil(-offset));
    depth.depthBiasSlopeScale = -std::bit_cast<float>(config.polygonOffsetScaleBits);
    // WebGPU's compatibility mode accepts no clamp other than 0, which means unclamped.
    depth.depthBiasClamp = webgpu::has_core_features() ? std::bit_cast<float>(config.polygonOffsetClampBits) : 0.0f;
  }

  // One and Zero overwrite the destination. Blend mode 0, GX_LO_COPY and the logic operations
  // without an equivalent leave it at that.
  WGPUBlendComponent color{WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_Zero};
  switch (config.blendMode) {
    case 0: break;
    case 1:
      color.srcFactor = to_blend_factor(config.blendFacSrc, false);
      color.dstFactor = to_blend_factor(config.blendFacDst, true);
      // The colour equation takes its alpha from the shader's second output here, which leaves the
      // first output's alpha to the alpha equation below. Without the swap, the colours would be
      // blended with the alpha meant for storage.
      if (options.dstAlphaMode == DstAlphaMode::DualSource) {
        auto dual = [](WGPUBlendFactor f) {
          if (f == WGPUBlendFactor_SrcAlpha) return WGPUBlendFactor_Src1Alpha;
          if (f == WGPUBlendFactor_OneMinusSrcAlpha) return WGPUBlendFactor_OneMinusSrc1Alpha;
          return f;
        };
        color.srcFactor = dual(color.srcFactor);
        color.dstFactor = dual(color.dstFactor);
      }
      break;
    case 2:
      switch (config.blendOp) {
        case GX_LO_COPY: break;
        case GX_LO_NOOP: color.srcFactor = WGPUBlendFactor_Zero, color.dstFactor = WGPUBlendFactor_One; break;
        case GX_LO_CLEAR: color.srcFactor = WGPUBlendFactor_Zero; break;
        default:
          // Blending cannot express the other bitwise operations; they draw as a copy.
          if (!sLogicOpLogged.exchange(true)) {
            Log.warn("unsupported logic op {}, drawing as GX_LO_COPY", config.blendOp);
          }
          break;
      }
      break;
    // Computes destination minus source, with both factors at one whatever the configuration's
    // blend factors are. On a normalised target the result stops at 0: 0.25 minus 0.5 stores 0.
    case 3: color = {WGPUBlendOperation_ReverseSubtract, WGPUBlendFactor_One, WGPUBlendFactor_One}; break;
    default: Log.fatal("unsupported blend mode {}", config.blendMode);
  }
  WGPUBlendState blend{color, color};
  // A constant alpha replaces the alpha equation: the shader's alpha times the pass's blend
  // constant is stored, and the old value drops out. The blend constant is not part of a pipeline
  // and has to be set on the render pass.
  if (config.dstAlpha != 0xFFFFFFFF) {
    blend.alpha = {WGPUBlendOperation_Add, WGPUBlendFactor_Constant, WGPUBlendFactor_Zero};
  }

  WGPUColorTargetState targets[8]{};
  const uint32_t targetCount = std::min<uint32_t>(layout.colorAttachmentCount, 8);
  for (uint32_t i = 0; i < targetCount; ++i) {
    targets[i].format = layout.colorAttachments[i].format;
    if (i == 0) {
      targets[i].blend = &blend;
      WGPUColorWriteMask mask = WGPUColorWriteMask_None;
      if (options.colorUpdate) mask |= WGPUColorWriteMask_Red | WGPUColorWriteMask_Green | WGPUColorWriteMask_Blue;
      if (options.alphaUpdate) mask |= WGPUColorWriteMask_Alpha;
      targets[i].writeMask = mask;
    } else {
      const bool normal = layout.colorAttachments[i].semantic == gfx::ColorAttachmentSemantic::Normal;
      // Normals are written just where the draw also writes depth, so the normal buffer keeps
      // describing the surface that the depth buffer holds. The other extra attachments are left
      // untouched.
      targets[i].writeMask =
          normal && config.depthCompare && options.depthUpdate ? WGPUColorWriteMask_All : WGPUColorWriteMask_None;
    }
  }

  WGPUFragmentState fragment{};
  fragment.module = shader.Get();
  fragment.entryPoint = webgpu::string_view("fs_main");
  fragment.targetCount = targetCount;
  fragment.targets = targets;

  WGPURenderPipelineDescriptor desc{};
  desc.label = webgpu::string_view(std::string_view(label));
  desc.layout = sShared.pipelineLayout.Get();
  desc.vertex.module = shader.Get();
  desc.vertex.entryPoint = webgpu::string_view("vs_main");
  desc.vertex.bufferCount = vtxBuffers.size();
  desc.vertex.buffers = vtxBuffers.data();
  desc.primitive.topology = WGPUPrimitiveTopology_TriangleList;
  desc.primitive.frontFace = WGPUFrontFace_CW;
  // WGPUCullMode uses 0 for undefined, so the GX values move up by one: 0 becomes None (1), 1
  // Front (2) and 2 Back (3). create_pipeline has already returned for 3.
  desc.primitive.cullMode = static_cast<WGPUCullMode>(std::min<uint32_t>(config.cullMode, 2) + 1);
  desc.depthStencil = hasDepth ? &depth : nullptr;
  desc.multisample = webgpu::default_multisample();
  desc.multisample.count = layout.sampleCount;
  desc.fragment = &fragment;
  return wgpu::RenderPipeline::Acquire(api().wgpuDeviceCreateRenderPipeline(webgpu::device().Get(), &desc));
}

// Gives the main pipeline and, where one pass cannot write both colour and constant alpha, an
// alpha prepass. An empty result means either that everything is culled or that a build failed. A
// failed prepass gives up the main pipeline too, so a draw is not left with half its output.
CompiledPipeline create_pipeline(const PipelineConfig& config, const RenderTargetLayout& layout) {
  CompiledPipeline result;
  if (config.cullMode == 3) {
    // GX_CULL_ALL: the console draws no triangles, so no pipeline is needed for them.
    return result;
  }
  // The configuration's hash seeds the hash of the target layout, so one configuration built for
  // two layouts gets two names. Here the value serves labels and log lines.
  const uint64_t configHash = XXH3_64bits_withSeed(&config, sizeof(config), 1);
  const uint64_t hash = XXH3_64bits_withSeed(&layout.key, sizeof(layout.key), configHash);
  PipelineOptions options{DstAlphaMode::None, config.colorUpdate, config.alphaUpdate, config.depthUpdate};

  // The shader module depends on dstAlphaMode, so the prepass and the main pass compile one each.
  // The pipeline keeps what it needs of the module, whose handle is released on return.
  auto build = [&](const PipelineOptions& opts, const char* name) {
    const auto t0 = std::chrono::steady_clock::now();
    const wgpu::ShaderModule module = build_shader(config.shaderConfig, layout, opts.dstAlphaMode);
    const auto t1 = std::chrono::steady_clock::now();
    wgpu::RenderPipeline pipeline =
        build_pipeline(config, layout, opts, {}, module, fmt::format("GX Pipeline {:x} {}", hash, name));
    if (config.shaderConfig.pad2 == UberShaderMarker) {
      const auto t2 = std::chrono::steady_clock::now();
      UberLog.info("uber pipeline {:x} {}: shader module {:.1f} ms, pipeline {:.1f} ms", hash, name,
                   std::chrono::duration<double, std::milli>(t1 - t0).count(),
                   std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    return pipeline;
  };

  if (config.alphaUpdate && config.dstAlpha != 0 && config.dstAlpha != 0xFFFFFFFF) {
    auto srcAlpha = [](uint32_t f) { return f == 4 || f == 5; };
    // Blend factors 4 and 5 need the shader's real alpha, while the target is to receive the
    // constant. With factors 4 and 5 and dstAlpha 128, one output cannot carry both, so either a
    // second output or a second pass is needed. When neither factor reads source alpha, Replace
    // manages in one pass.
    if (config.colorUpdate && config.blendMode == 1 && (srcAlpha(config.blendFacSrc) || srcAlpha(config.blendFacDst))) {
      // WebGPU permits dual-source blending with a single colour target only.
      if (webgpu::dual_source_blending_supported() && layout.colorAttachmentCount == 1) {
        options.dstAlphaMode = DstAlphaMode::DualSource;
      } else {
        // Writes alpha and nothing else. As it leaves depth alone, the main pass still tests
        // against the depth from before the draw; main then has its alpha writes turned off so as
        // not to overwrite the constant.
        result.prepass = build({DstAlphaMode::Replace, false, true, false}, "alpha");
        if (!result.prepass) return {};
        options.alphaUpdate = false;
      }
    } else {
      options.dstAlphaMode = DstAlphaMode::Replace;
    }
  }
  result.main = build(options, "main");
  if (!result.main) return {};
  return result;
}

// Needs a live device. The layouts come before the empty bind group and the pipeline layout, which
// refer to them, and the pipeline layout is made last because initialized() tests for it.
void initialize() {
  const WGPUShaderStage both = WGPUShaderStage_Vertex | WGPUShaderStage_Fragment;
  // The frame core's resources take these two layouts under the names it gives them: the
  // vertex bytes are read by the vertex stage only, the arrays and tables by both.
  WGPUBindGroupLayoutEntry staticEntries[2]{};
  for (uint32_t i = 0; i < 2; ++i) {
    staticEntries[i].binding = i;
    staticEntries[i].visibility = i == 0 ? WGPUShaderStage_Vertex : both;
    staticEntries[i].buffer = buffer_layout(WGPUBufferBindingType_ReadOnlyStorage, false, 0);
  }
  sShared.staticLayout = make_layout("Static bind group layout", staticEntries, 2);

  // Both slots take dynamic offsets, so one bind group can serve many draws that differ just in
  // where their data starts. The first has no fixed minimum size; the second must hold at least
  // ImmediateSlotSize bytes.
  WGPUBindGroupLayoutEntry uniformEntries[2]{};
  uniformEntries[0].binding = 0;
  uniformEntries[0].visibility = both;
  uniformEntries[0].buffer = buffer_layout(WGPUBufferBindingType_Uniform, true, 0);
  uniformEntries[1].binding = 1;
  uniformEntries[1].visibility = both;
  uniformEntries[1].buffer = buffer_layout(WGPUBufferBindingType_Uniform, true, ImmediateSlotSize);
  sShared.uniformLayout = make_layout("Uniform bind group layout", uniformEntries, 2);

  // Slot i has its texture at binding 2i and its sampler at 2i + 1, so slot 3 uses 6 and 7. All
  // eight pairs are declared whatever a shader samples, which lets one layout serve all pipelines.
  WGPUBindGroupLayoutEntry texEntries[16]{};
  for (uint32_t i = 0; i < 8; ++i) {
    auto& t = texEntries[2 * i];
    t.binding = 2 * i;
    t.visibility = WGPUShaderStage_Fragment;
    t.texture.sampleType = WGPUTextureSampleType_Float;
    t.texture.viewDimension = WGPUTextureViewDimension_2D;
    auto& s = texEntries[2 * i + 1];
    s.binding = 2 * i + 1;
    s.visibility = WGPUShaderStage_Fragment;
    s.sampler.type = WGPUSamplerBindingType_Filtering;
  }
  sShared.textureLayout = make_layout("GX Texture Bind Group Layout", texEntries, 16);

  WGPUSamplerDescriptor samplerDesc = webgpu::linear_sampler_descriptor("Empty sampler");
  samplerDesc.addressModeU = samplerDesc.addressModeV = samplerDesc.addressModeW = WGPUAddressMode_ClampToEdge;
  samplerDesc.magFilter = samplerDesc.minFilter = WGPUFilterMode_Nearest;
  samplerDesc.mipmapFilter = WGPUMipmapFilterMode_Nearest;
  samplerDesc.lodMinClamp = 0.0f;
  samplerDesc.lodMaxClamp = 32.0f;
  samplerDesc.maxAnisotropy = 1;
  sShared.emptySampler = gfx::sampler_ref(samplerDesc);

  // Its usage allows no upload, and WebGPU zeroes new textures, so sampling it gives transparent
  // black.
  WGPUTextureDescriptor texDesc{};
  texDesc.label = webgpu::string_view("Empty texture");
  texDesc.usage = WGPUTextureUsage_TextureBinding;
  texDesc.dimension = WGPUTextureDimension_2D;
  texDesc.size = {1, 1, 1};
  texDesc.format = WGPUTextureFormat_RGBA8Unorm;
  texDesc.mipLevelCount = 1;
  texDesc.sampleCount = 1;
  sShared.emptyTexture = wgpu::Texture::Acquire(api().wgpuDeviceCreateTexture(webgpu::device().Get(), &texDesc));
  sShared.emptyView = wgpu::TextureView::Acquire(api().wgpuTextureCreateView(sShared.emptyTexture.Get(), nullptr));

  // WebGPU wants an entry for each binding of the layout, so the one view and sampler are repeated
  // across the eight slots.
  WGPUBindGroupEntry entries[16]{};
  for (uint32_t i = 0; i < 8; ++i) {
    entries[2 * i].binding = 2 * i;
    entries[2 * i].textureView = sShared.emptyView.Get();
    entries[2 * i + 1].binding = 2 * i + 1;
    entries[2 * i + 1].sampler = sShared.emptySampler.Get();
  }
  WGPUBindGroupDescriptor groupDesc{};
  groupDesc.label = webgpu::string_view("GX Empty Texture Bind Group");
  groupDesc.layout = sShared.textureLayout.Get();
  groupDesc.entryCount = 16;
  groupDesc.entries = entries;
  sShared.emptyBindGroup =
      wgpu::BindGroup::Acquire(api().wgpuDeviceCreateBindGroup(webgpu::device().Get(), &groupDesc));

  // The order sets the group numbers the shaders must declare: 0 static, 1 uniform, 2 textures.
  const WGPUBindGroupLayout layouts[3] = {sShared.staticLayout.Get(), sShared.uniformLayout.Get(),
                                          sShared.textureLayout.Get()};
  WGPUPipelineLayoutDescriptor plDesc{};
  plDesc.label = webgpu::string_view("GX Pipeline Layout");
  plDesc.bindGroupLayoutCount = 3;
  plDesc.bindGroupLayouts = layouts;
  plDesc.immediateSize = 0;  // the immediates travel in the uniform group's second slot
  sShared.pipelineLayout =
      wgpu::PipelineLayout::Acquire(api().wgpuDeviceCreatePipelineLayout(webgpu::device().Get(), &plDesc));
}

void shutdown() {
  // The bindings hold textures of the device that goes next; the game loads its objects
  // again into a renderer started anew.
  GXState& g = g_gxState;
  // A default TextureBind is not enough: its texture object has to be put into the unloaded state
  // separately.
  for (TextureBind& bind : g.textures) {
    bind = TextureBind{};
    bind.texObj = unloaded_tex_obj();
  }
  for (GXTexObj_& obj : g.loadedTextures) obj = unloaded_tex_obj();
  for (GXTlutObj_& tlut : g.loadedTluts) tlut = GXTlutObj_{};
  // Releases the references and makes initialized() false until initialize() runs again.
  sShared = SharedObjects{};
}

bool initialized() { return static_cast<bool>(sShared.pipelineLayout); }
// These accessors return references into sShared, whose handles are null before initialize() and
// after shutdown(). A caller that needs an object for longer should copy the handle.
const wgpu::BindGroupLayout& static_bind_group_layout() { return sShared.staticLayout; }
const wgpu::BindGroupLayout& uniform_bind_group_layout() { return sShared.uniformLayout; }
const wgpu::BindGroupLayout& texture_bind_group_layout() { return sShared.textureLayout; }
const wgpu::TextureView& empty_texture_view() { return sShared.emptyView; }
const wgpu::Sampler& empty_sampler() { return sShared.emptySampler; }
const wgpu::BindGroup& empty_texture_bind_group() { return sShared.emptyBindGroup; }

}  // namespace doredo::gx
