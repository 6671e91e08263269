// The WGSL generator of GX pipelines: one module with `vs_main` and `fs_main` per
// pipeline config, specialised so that every vertex format, TEV stage and constant is a
// literal in the text.
#pragma once

#include <cstdint>
#include <string>

#include "doredo/gx/pipeline.hpp"
#include "doredo/gx/shader_info.hpp"

namespace doredo::gx {

inline constexpr uint32_t NoNormalAttachment = 0xFFFFFFFF;

// The complete WGSL text. Unsupported configurations end the program.
std::string build_shader_source(const ShaderConfig& config, DstAlphaMode dstAlphaMode, uint32_t normalAttachment);

// Why build_shader_source cannot build a config (empty when it can): the configs it
// would end the program on, named without building anything. Stored configs are checked
// with this before they reach the generator.
std::string shader_config_problem(const ShaderConfig& config);

// Whether the vertex stage hands the view-space normal to the fragment stage: both stages
// take their interface from this one rule.
bool emits_normal_varying(const ShaderConfig& config, const ShaderInfo& info, uint32_t normalAttachment);

// Index of the last colour attachment that holds normals, or NoNormalAttachment.
uint32_t normal_attachment(const RenderTargetLayout& layout);

// Key of the module of these inputs (also its label's number).
uint64_t shader_key(const ShaderConfig& config, uint32_t normalAttachment, DstAlphaMode dstAlphaMode);

// Generates and compiles the module on the device. Errors in the text are reported by the
// device, not here.
wgpu::ShaderModule build_shader(const ShaderConfig& config, const RenderTargetLayout& layout,
                                DstAlphaMode dstAlphaMode);

}  // namespace doredo::gx
