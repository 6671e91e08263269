// The descriptor the one pipeline builder hands the library, for what each of its callers asks:
// the present passes, Dear ImGui, the UI, the studio's compositor and its 3D view. No device is
// needed: only the record is looked at, so the handles are marks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "doredo/webgpu/api.hpp"

namespace {

using doredo::webgpu::PipelineDescriptor;
using doredo::webgpu::PipelineParts;
using doredo::webgpu::to_string;

template <typename T>
T mark(uintptr_t n) {
  return reinterpret_cast<T>(n);
}

const WGPUBlendState kOver{{WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrcAlpha},
                           {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrcAlpha}};
const WGPUVertexBufferLayout kBuffer{};
const WGPUDepthStencilState kDepth{};

struct Case {
  const char* caller;
  PipelineParts parts;
  // What the caller's own descriptor held before the builder.
  const char* vertexEntry;
  const char* fragmentEntry;
  WGPUShaderModule fragmentModule;
  WGPUPrimitiveTopology topology;
  WGPUFrontFace frontFace;
  WGPUCullMode cullMode;
  uint32_t samples;
  WGPUColorWriteMask writeMask;
};

PipelineParts parts(const char* label, const char* vs, const char* fs) {
  PipelineParts p;
  p.label = label;
  p.layout = mark<WGPUPipelineLayout>(0x10);
  p.vertexModule = mark<WGPUShaderModule>(0x20);
  if (vs != nullptr) p.vertexEntry = vs;
  if (fs != nullptr) p.fragmentEntry = fs;
  p.format = WGPUTextureFormat_BGRA8Unorm;
  return p;
}

std::vector<Case> cases() {
  std::vector<Case> out;
  const WGPUShaderModule own = mark<WGPUShaderModule>(0x20);
  {  // The game picture's copy into the window, blended.
    PipelineParts p = parts("XFB Premultiplied Alpha Copy Pipeline", nullptr, "fs_premultiplied");
    p.blend = &kOver;
    out.push_back({"present", p, "vs_main", "fs_premultiplied", own, WGPUPrimitiveTopology_TriangleList,
                   WGPUFrontFace_CCW, WGPUCullMode_None, 1, WGPUColorWriteMask_All});
  }
  {  // Dear ImGui: one vertex buffer, straight alpha.
    PipelineParts p = parts("imgui pipeline", nullptr, nullptr);
    p.bufferCount = 1;
    p.buffers = &kBuffer;
    p.blend = &kOver;
    out.push_back({"imgui", p, "vs_main", "fs_main", own, WGPUPrimitiveTopology_TriangleList, WGPUFrontFace_CCW,
                   WGPUCullMode_None, 1, WGPUColorWriteMask_All});
  }
  {  // The UI: two modules, its own write mask and sample count, a stencil.
    PipelineParts p = parts("RmlUi Pipeline 3", "main", "main");
    p.fragmentModule = mark<WGPUShaderModule>(0x30);
    p.writeMask = WGPUColorWriteMask_None;
    p.frontFace = WGPUFrontFace_CW;
    p.depthStencil = &kDepth;
    p.sampleCount = 4;
    out.push_back({"ui", p, "main", "main", mark<WGPUShaderModule>(0x30), WGPUPrimitiveTopology_TriangleList,
                   WGPUFrontFace_CW, WGPUCullMode_None, 4, WGPUColorWriteMask_None});
  }
  {  // The studio's compositor draws strips.
    PipelineParts p = parts("Studio compose opaque", "vs", "fs");
    p.topology = WGPUPrimitiveTopology_TriangleStrip;
    out.push_back({"compose", p, "vs", "fs", own, WGPUPrimitiveTopology_TriangleStrip, WGPUFrontFace_CCW,
                   WGPUCullMode_None, 1, WGPUColorWriteMask_All});
  }
  {  // A 3D view model: clockwise fronts, culled, depth-tested.
    PipelineParts p = parts("3D view model", "vs", "fs");
    p.bufferCount = 1;
    p.buffers = &kBuffer;
    p.frontFace = WGPUFrontFace_CW;
    p.cullMode = WGPUCullMode_Back;
    p.depthStencil = &kDepth;
    out.push_back({"view model", p, "vs", "fs", own, WGPUPrimitiveTopology_TriangleList, WGPUFrontFace_CW,
                   WGPUCullMode_Back, 1, WGPUColorWriteMask_All});
  }
  return out;
}

TEST(PipelineParts, TheDescriptorHoldsWhatEachCallerAskedFor) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.caller);
    const PipelineDescriptor built(c.parts);
    const WGPURenderPipelineDescriptor& d = built.get();
    EXPECT_EQ(to_string(d.label), std::string(c.parts.label));
    EXPECT_EQ(d.layout, c.parts.layout);
    EXPECT_EQ(d.vertex.module, c.parts.vertexModule);
    EXPECT_EQ(to_string(d.vertex.entryPoint), c.vertexEntry);
    EXPECT_EQ(d.vertex.bufferCount, c.parts.bufferCount);
    EXPECT_EQ(d.vertex.buffers, c.parts.buffers);
    EXPECT_EQ(d.primitive.topology, c.topology);
    EXPECT_EQ(d.primitive.frontFace, c.frontFace);
    EXPECT_EQ(d.primitive.cullMode, c.cullMode);
    EXPECT_EQ(d.primitive.stripIndexFormat, WGPUIndexFormat_Undefined);
    EXPECT_EQ(d.depthStencil, c.parts.depthStencil);
    EXPECT_EQ(d.multisample.count, c.samples);
    EXPECT_EQ(d.multisample.mask, 0xFFFFFFFFu);
    EXPECT_FALSE(d.multisample.alphaToCoverageEnabled);
    ASSERT_NE(d.fragment, nullptr);
    EXPECT_EQ(d.fragment->module, c.fragmentModule);
    EXPECT_EQ(to_string(d.fragment->entryPoint), c.fragmentEntry);
    ASSERT_EQ(d.fragment->targetCount, 1u);
    EXPECT_EQ(d.fragment->targets[0].format, WGPUTextureFormat_BGRA8Unorm);
    EXPECT_EQ(d.fragment->targets[0].blend, c.parts.blend);
    EXPECT_EQ(d.fragment->targets[0].writeMask, c.writeMask);
    EXPECT_EQ(d.nextInChain, nullptr);
    EXPECT_EQ(d.vertex.constantCount, 0u);
    EXPECT_EQ(d.fragment->constantCount, 0u);
  }
}

}  // namespace
