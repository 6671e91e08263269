/*
 * Clears a rectangle inside a running pass by drawing one oversized triangle, since a pass's load
 * operation can only clear whole targets. initialize registers a builder that turns PipelineConfig
 * bytes and a target layout into a pipeline; the config settles which channels are written, not
 * the colour or depth they get. At draw time render_command unpacks a recorded payload, and render
 * supplies colour as the blend constant, depth through the viewport and the rectangle as the
 * scissor. No buffers or bind groups are needed.
 */
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "doredo/gfx/encoding.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"

namespace doredo::gfx::clear {
namespace {

using namespace webgpu;

// The edge from (-1, -3) to (3, 1) passes through (1, -1), so this one triangle covers the whole
// viewport.
constexpr const char* kVertexStage = R"(
@vertex
fn vs_main(@builtin(vertex_index) index: u32) -> @builtin(position) vec4f {
    var positions = array<vec2f, 3>(vec2f(-1.0, 1.0), vec2f(-1.0, -3.0), vec2f(3.0, 1.0));
    return vec4f(positions[index], 0.0, 1.0);
}
)";

std::string shader_source(const PipelineConfig& config, const RenderTargetLayout& layout) {
  std::string outputs;
  std::string body;
  // Either flag needs the full vec4f output; the write mask in create_pipeline keeps the channels
  // that are not being cleared.
  if (config.clearColor || config.clearAlpha) {
    outputs += fmt::format("    @location({}) color: vec4f,\n", 0);
    body += "    out.color = vec4f(1.0);\n";
  }
  // Normals are zeroed along with depth. A normal target at index 1 gives "@location(1) normal1";
  // targets of other semantics get no output here, which WebGPU accepts because their write mask
  // is None.
  if (config.clearDepth) {
    for (uint32_t i = 0; i < layout.colorAttachmentCount; ++i) {
      if (layout.colorAttachments[i].semantic == ColorAttachmentSemantic::Normal) {
        outputs += fmt::format("    @location({0}) normal{0}: vec4f,\n", i);
        body += fmt::format("    out.normal{} = vec4f(0.0);\n", i);
      }
    }
  }
  std::string source = kVertexStage;
  // WGSL has no empty structs, so a clear with no colour output, such as depth alone without a
  // normal target, needs an entry point that returns nothing.
  if (outputs.empty()) {
    source += "\n@fragment\nfn fs_main() {\n}\n";
  } else {
    source += fmt::format(
        "\nstruct FragmentOutput {{\n{0}}};\n@fragment\nfn fs_main() -> FragmentOutput {{\n    var out: "
        "FragmentOutput;\n{1}    return out;\n}}\n",
        outputs, body);
  }
  return source;
}

}  // namespace

wgpu::RenderPipeline create_pipeline(const PipelineConfig& config, const RenderTargetLayout& layout) {
  const std::string source = shader_source(config, layout);
  wgpu::ShaderModule module =
      wgpu::ShaderModule::Acquire(webgpu::create_wgsl_module(webgpu::device().Get(), source, "EFB Clear Module"));

  // An empty layout is enough because the shader declares no bindings.
  WGPUPipelineLayoutDescriptor layoutDesc{};
  wgpu::PipelineLayout pipelineLayout =
      wgpu::PipelineLayout::Acquire(api().wgpuDeviceCreatePipelineLayout(webgpu::device().Get(), &layoutDesc));

  // Target 0 writes the blend constant, so one pipeline serves every clear colour.
  const WGPUBlendState constantBlend{{WGPUBlendOperation_Add, WGPUBlendFactor_Constant, WGPUBlendFactor_Zero},
                                     {WGPUBlendOperation_Add, WGPUBlendFactor_Constant, WGPUBlendFactor_Zero}};
  WGPUColorTargetState targets[MaxColorAttachments]{};
  for (uint32_t i = 0; i < layout.colorAttachmentCount && i < MaxColorAttachments; ++i) {
    targets[i].format = layout.colorAttachments[i].format;
    if (i == 0) {
      // The shader's 1.0 is multiplied by the constant and the old value by zero: a constant of
      // 0.25 stores 1.0 * 0.25 + old * 0 = 0.25.
      targets[i].blend = &constantBlend;
      WGPUColorWriteMask mask = WGPUColorWriteMask_None;
      if (config.clearColor) mask |= WGPUColorWriteMask_Red | WGPUColorWriteMask_Green | WGPUColorWriteMask_Blue;
      if (config.clearAlpha) mask |= WGPUColorWriteMask_Alpha;
      targets[i].writeMask = mask;
    } else {
      const bool normal = layout.colorAttachments[i].semantic == ColorAttachmentSemantic::Normal;
      targets[i].writeMask = config.clearDepth && normal ? WGPUColorWriteMask_All : WGPUColorWriteMask_None;
    }
  }
  WGPUFragmentState fragment{};
  fragment.module = module.Get();
  fragment.entryPoint = {"fs_main", WGPU_STRLEN};
  fragment.targetCount = layout.colorAttachmentCount;
  fragment.targets = targets;

  WGPUDepthStencilState depth{};
  // The pipeline must name the pass's depth format even when depth is not cleared; then only the
  // depth write is turned off. Compare Always lets a clear replace nearer and farther values
  // alike, and the stencil is kept.
  if (layout.depthStencilFormat != WGPUTextureFormat_Undefined) {
    depth.format = layout.depthStencilFormat;
    depth.depthWriteEnabled = config.clearDepth ? WGPUOptionalBool_True : WGPUOptionalBool_False;
    depth.depthCompare = WGPUCompareFunction_Always;
    depth.stencilFront = {WGPUCompareFunction_Always, WGPUStencilOperation_Keep, WGPUStencilOperation_Keep,
                          WGPUStencilOperation_Keep};
    depth.stencilBack = depth.stencilFront;
    depth.stencilReadMask = 0xFFFFFFFF;
    depth.stencilWriteMask = 0xFFFFFFFF;
  }

  const std::string label = fmt::format("EFB Clear Pipeline (color {}, alpha {}, depth {})", config.clearColor,
                                        config.clearAlpha, config.clearDepth);
  WGPURenderPipelineDescriptor desc{};
  desc.label = {label.data(), label.size()};
  desc.layout = pipelineLayout.Get();
  desc.vertex.module = module.Get();
  desc.vertex.entryPoint = {"vs_main", WGPU_STRLEN};
  desc.primitive.topology = WGPUPrimitiveTopology_TriangleList;
  desc.depthStencil = layout.depthStencilFormat != WGPUTextureFormat_Undefined ? &depth : nullptr;
  desc.multisample.count = layout.sampleCount;
  desc.multisample.mask = 0xFFFFFFFF;
  desc.fragment = &fragment;
  return wgpu::RenderPipeline::Acquire(api().wgpuDeviceCreateRenderPipeline(webgpu::device().Get(), &desc));
}

void render(const DrawData& data, WGPURenderPassEncoder pass, WGPUExtent3D targetSize) {
  // Without a usable pipeline the clear is skipped before any pass state changes.
  if (!bind_pipeline(data.pipeline, pass)) return;
  api().wgpuRenderPassEncoderSetBlendConstant(pass, &data.color);
  // With minimum and maximum depth equal, the triangle's z of 0 maps to exactly data.depth, which
  // is written as given, without the reversal apply_viewport does.
  api().wgpuRenderPassEncoderSetViewport(pass, 0.0f, 0.0f, static_cast<float>(targetSize.width),
                                         static_cast<float>(targetSize.height), data.depth, data.depth);
  api().wgpuRenderPassEncoderSetScissorRect(pass, static_cast<uint32_t>(data.rect.x),
                                            static_cast<uint32_t>(data.rect.y), static_cast<uint32_t>(data.rect.width),
                                            static_cast<uint32_t>(data.rect.height));
  api().wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
}

void render_command(const void* payload, WGPURenderPassEncoder pass, const detail::RenderPass& renderPass) {
  // The payload is raw bytes, so it is copied out rather than cast, which might break alignment.
  DrawData data;
  std::memcpy(&data, payload, sizeof(data));
  render(data, pass, renderPass.colorAttachments[0].size);
}

void initialize() {
  set_pipeline_create_function(ShaderType::Clear, [](std::span<const uint8_t> bytes, const RenderTargetLayout& layout) {
    PipelineConfig config;
    std::memcpy(&config, bytes.data(), std::min(bytes.size(), sizeof(config)));
    CompiledPipeline out;
    // Only main is filled, as bind_pipeline treats a prepass as fatal when binding by reference.
    out.main = create_pipeline(config, layout);
    return out;
  });
}

}  // namespace doredo::gfx::clear
