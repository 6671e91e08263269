// The WGSL generator's entry: each part fills its slots of the module's frame, and the
// fixed texts between the slots are joined with them at the end.
#include "doredo/gx/shader.hpp"

#include <bit>
#include <cstring>
#include <string_view>

#include <fmt/format.h>
#include <xxhash.h>

#include "doredo/gx/gx.hpp"
#include "doredo/gx/ubershader.hpp"
#include "doredo/log.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "shader_gen.hpp"
#include "shader_text.hpp"

namespace doredo::gx {

bool emits_normal_varying(const ShaderConfig& config, const ShaderInfo& info, uint32_t normalAttachment) {
  // One rule for both stages: a lit draw needs its normal in the attachment as much as an
  // unlit one, so lighting does not enter into it.
  return normalAttachment != NoNormalAttachment && (info.uber || config.attrs[kAttrNrm].attrType != 0);
}

std::string build_shader_source(const ShaderConfig& config, DstAlphaMode dstAlphaMode, uint32_t normalAttachment) {
  using namespace shader_gen;
  using shader_text::add;
  using namespace shader_text::literals;
  // Between pipeline creations the config and the fixed text are out of the caches. Asked
  // for all at once here, their lines arrive together while the parts are made, where the
  // reads of the config and the join's copies would each wait for them in turn (about
  // 0.4 us less for each, cold; a warm shader pays some tens of nanoseconds). What is read
  // only at the join goes to the second-level cache, so that it does not push out of the
  // first what a warm shader reads in between.
  const auto prefetch = [](const void* data, size_t size, bool now) {
    const char* const p = static_cast<const char*>(data);
    for (size_t at = 0; at < size; at += 64) {
      if (now) {
        __builtin_prefetch(p + at, 0, 3);
      } else {
        __builtin_prefetch(p + at, 0, 1);
      }
    }
  };
  prefetch(&config, sizeof config, true);
  prefetch(preamble().data(), preamble().size(), false);
  for (const FramePiece& piece : frame_pieces()) prefetch(piece.text.data(), piece.text.size(), false);
  // The parts and every text made on the way live until the module is joined.
  const shader_text::Arena::Scope scope;
  Gen g{config, build_shader_info(config), dstAlphaMode, normalAttachment, {}, 0, {}, {}};
  // Room for what the shader writes into each part, so that they seldom grow: a part that
  // grows is copied, as only the text taken last grows where it lies. The vertex lines
  // (4) follow the texture coordinates, the combiner's stages (5, 6) the TEV stages, up to
  // 8 KB and 5 KB in a 16-stage shader; the others stay under 1 KB, the line and point
  // expansion (7) under 2.2 KB. The room is sized to the config, not the largest shader:
  // what a cold shader costs grows with the memory pages its parts are spread over.
  const size_t stages = config.tevStageCount;
  const size_t coords = size_t(std::popcount(g.info.sampledTexCoords));
  const size_t room[std::tuple_size_v<decltype(g.slot)>] = {1024,
                                                            1024,
                                                            512,
                                                            64,
                                                            3072 + 320 * coords,
                                                            640 + 576 * stages,
                                                            768 + 256 * stages + 64 * coords,
                                                            config.lineMode != 0 ? 2304u : 1024u,
                                                            256,
                                                            256,
                                                            256,
                                                            512,
                                                            256};
  // An ubershader's parts carry its fixed programs.
  static constexpr size_t kUberRoom[std::tuple_size_v<decltype(g.slot)>] = {2048, 2048, 1024, 256, 4096, 8192, 6144,
                                                                            4096, 1024, 256,  256, 1024, 512};
  for (size_t i = 0; i < g.slot.size(); ++i) g.slot[i].reserve(g.info.uber ? kUberRoom[i] : room[i]);
  if (!g.info.uber && config.tevStageCount == 0) {
    shader_gen::Log.fatal("shader config without TEV stages");
  }
  if (g.info.uber) g.slot[8] += uber_helper_source();

  gen_vertex(g);  // position, normal; uniform head
  gen_uniform_tail(g);  // registers, lights
  gen_channels(g);  // channel members, varyings, lighting
  for (uint32_t k = 0; k < MaxKColors; ++k) {
    if (g.info.sampledKColors & (1u << k)) add(g.slot[0], "\n    kcolor{}: vec4f,"_f, k);
  }
  if (g.info.usesPTTexMtx != 0) add(g.slot[0], "\n    postmtx: array<mat3x4f, {}>,"_f, 20);
  if (g.info.usesFog) {
    g.slot[0] += "\n    fog: Fog,";
    g.slot[8] +=
        "\nstruct Fog {\n    color: vec4f,\n    a: f32,\n    b: f32,\n    c: f32,\n    range_center: f32,\n"
        "    range_k: array<vec4f, 3>,\n}";
  }
  add(g.slot[0], "\n    texcoord_scale: array<vec4f, {}>,"_f, 8);
  if (g.info.usedIndTexMtxs != 0) add(g.slot[0], "\n    ind_mtx: array<mat2x4f, {}>,"_f, 3);
  for (uint32_t i = 0; i < MaxTextures; ++i) {
    if ((g.info.sampledTextures & (1u << i)) == 0) continue;
    add(g.slot[0], "\n    tex{}_size_bias: vec4f,"_f, i);
    add(g.slot[1],
        "\n@group(2) @binding({1})\nvar tex{0}: texture_2d<f32>;\n@group(2) @binding({2})\n"
        "var tex{0}_samp: sampler;"_f,
        i, 2 * i, 2 * i + 1);
  }
  if (g.info.uber) add(g.slot[0], "\n    uber_prog: array<vec4u, {}>,"_f, UberProgramVec4s);

  gen_texcoords(g);
  gen_fragment(g);

  constexpr std::string_view kDualSource = "enable dual_source_blending;\n";
  size_t size = kDualSource.size() + preamble().size();
  for (const FramePiece& piece : frame_pieces()) {
    size += piece.text.size() + (piece.slot >= 0 ? g.slot[piece.slot].size() : 0);
  }
  std::string text;
  text.reserve(size);
  if (dstAlphaMode == DstAlphaMode::DualSource) text += kDualSource;
  text += preamble();
  for (const FramePiece& piece : frame_pieces()) {
    text += piece.text;
    if (piece.slot >= 0) text += g.slot[piece.slot];
  }
  return text;
}

uint32_t normal_attachment(const RenderTargetLayout& layout) {
  uint32_t index = NoNormalAttachment;
  for (uint32_t i = 0; i < layout.colorAttachmentCount && i < 8; ++i) {
    if (layout.colorAttachments[i].semantic == gfx::ColorAttachmentSemantic::Normal) index = i;
  }
  return index;
}

uint64_t shader_key(const ShaderConfig& config, uint32_t normalAttachment, DstAlphaMode dstAlphaMode) {
  const uint64_t h0 = XXH3_64bits_withSeed(&config, sizeof(config), 0);
  const uint64_t h1 = XXH3_64bits_withSeed(&normalAttachment, sizeof(normalAttachment), h0);
  const auto mode = static_cast<uint8_t>(dstAlphaMode);
  return XXH3_64bits_withSeed(&mode, 1, h1);
}

wgpu::ShaderModule build_shader(const ShaderConfig& config, const RenderTargetLayout& layout,
                                DstAlphaMode dstAlphaMode) {
  const uint32_t normalIndex = normal_attachment(layout);
  const std::string text = build_shader_source(config, dstAlphaMode, normalIndex);
  const std::string label = fmt::format("GX Shader {:x}", shader_key(config, normalIndex, dstAlphaMode));
  WGPUShaderSourceWGSL source{};
  source.chain.sType = WGPUSType_ShaderSourceWGSL;
  source.code = {text.c_str(), text.size()};
  WGPUShaderModuleDescriptor desc{};
  desc.nextInChain = &source.chain;
  desc.label = {label.c_str(), label.size()};
  return wgpu::ShaderModule::Acquire(webgpu::api().wgpuDeviceCreateShaderModule(webgpu::device().Get(), &desc));
}

}  // namespace doredo::gx
