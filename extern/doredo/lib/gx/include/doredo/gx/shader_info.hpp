// What the shaders of one pipeline config use, and the uniform block laid out from it.
// The WGSL generator declares the uniform struct from the same ShaderInfo, member for
// member in the order of fill_uniform, so the two cannot drift apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "doredo/gx/pipeline.hpp"

namespace doredo::gx {

struct GXState;
struct Mat4x4;

struct ShaderInfo {
  uint32_t sampledTexCoords = 0;  // 8 bits
  uint32_t sampledTextures = 0;  // 8 bits
  uint32_t sampledKColors = 0;  // 4 bits
  uint32_t sampledColorChannels = 0;  // 2 bits
  uint32_t loadsTevReg = 0;  // PREV, REG0, REG1, REG2
  uint32_t writesTevReg = 0;
  uint32_t usesPTTexMtx = 0;  // 20 bits
  uint32_t indexAttr = 0;  // 26 bits
  uint32_t usedIndStages = 0;
  uint32_t sampledIndTextures = 0;
  uint32_t usedIndTexMtxs = 0;
  // Colour-channel members present, 4 bits per channel: amb, mat, alpha amb, alpha mat.
  // The generator declares and fill_uniform writes exactly these.
  uint32_t colorMembers = 0;
  uint32_t uniformSize = 0;
  bool usesFog = false;
  bool lightingEnabled = false;
  uint8_t lineMode = 0;
  bool uber = false;
  bool operator==(const ShaderInfo&) const = default;
};

// The uniform offset alignment of the device (256 until the device says otherwise).
void set_uniform_alignment(uint32_t alignment);
uint32_t align_uniform(uint32_t size);

// Ends the program on a config it cannot lay out (an index out of range, a uniform block
// too large).
ShaderInfo build_shader_info(const ShaderConfig& config);
// The same, but such a config leaves its first reason in *problem (which must start
// empty) and the program goes on; the info is then not to be used.
ShaderInfo build_shader_info_checked(const ShaderConfig& config, std::string* problem);

// The GX projection with its third row negated (reversed depth).
Mat4x4 uniform_projection(const Mat4x4& proj);

// Where the colour data lies in a block, for frame smoothing.
struct VaskSmoothColorSpan {
  uint32_t at = 0;
  uint32_t end = 0;
  uint32_t lightAt = 0;
  uint32_t layout = 0;
  uint32_t indAt = 0;
};

struct UniformOffsets {
  VaskSmoothColorSpan color;
  uint32_t projAt = 0;
  uint32_t postMtxAt = 0;
};

// Appends the uniform block of `info` read from `state` (uniformSize bytes, zero-padded
// after the last member) and returns where its parts lie. `uberProgram` is the 104-word
// ubershader program (only read for an ubershader info).
UniformOffsets fill_uniform(std::vector<uint8_t>& out, const ShaderInfo& info, const GXState& state,
                            const uint32_t* uberProgram = nullptr);

}  // namespace doredo::gx
