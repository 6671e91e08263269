// The WGSL generator's parts and what they share: the generation state, the fixed texts
// of the module, and the steps that fill its slots. The module is one frame template with
// thirteen slots; each part appends to its slots, and build_shader_source joins them with
// the fixed texts between them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "doredo/gx/attr_fmt.hpp"
#include "doredo/gx/shader.hpp"
#include "doredo/log.hpp"
#include "shader_text.hpp"

namespace doredo::gx::shader_gen {

inline constexpr Module Log("doredo::gfx::gx");

using shader_text::Text;

struct Gen {
  const ShaderConfig& config;
  ShaderInfo info;
  DstAlphaMode dstAlphaMode;
  uint32_t normalAttachment;
  std::array<Text, 13> slot;
  uint32_t location = 0;
  bool colorClamped[4]{};
  bool alphaClamped[4]{};
};

// The fixed text (shader_frame.cpp): the byte-stream readers every module starts with, and
// the frame cut into its fixed texts, each followed by the slot that comes after it (-1
// for none).
const std::string& preamble();
struct FramePiece {
  std::string text;
  int slot = -1;
};
const std::vector<FramePiece>& frame_pieces();

// The vertex side (shader_vertex.cpp): the vertex fetch and transform, the colour
// channels with their lighting, and the texture coordinates.
void gen_vertex(Gen& g);
void gen_channels(Gen& g);
void gen_texcoords(Gen& g);

// The colour combiner (shader_tev.cpp): the uniform's register and light members, and the
// fragment stage with its TEV stages, indirect stages, fog and alpha compare.
void gen_uniform_tail(Gen& g);
void gen_fragment(Gen& g);

}  // namespace doredo::gx::shader_gen
