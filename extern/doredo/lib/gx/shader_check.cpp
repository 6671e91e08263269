// The configs the WGSL generator ends the program on, named without building anything,
// so that configs read back from the pipeline cache can be refused before they reach it.
// Each rule here stands for a stop in shader.cpp or shader_info.cpp; the pipeline-row
// fuzz target holds the two together.
#include <fmt/format.h>

#include "doredo/gx/attr_fmt.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/shader.hpp"

namespace doredo::gx {
namespace {

bool present(const ShaderConfig& config, uint32_t attr) { return config.attrs[attr].attrType != 0; }
bool is_bump(uint32_t type) { return type >= 2 && type <= 9; }

// Every config on which the generation below would end the program.
std::string config_problem(const ShaderConfig& config) {
  std::string problem;
  const ShaderInfo info = build_shader_info_checked(config, &problem);
  if (!problem.empty() || info.uber) return problem;  // the ubershader reads its program at run time
  if (config.tevStageCount == 0 || config.tevStageCount > MaxTevStages) {
    return fmt::format("{} TEV stages", config.tevStageCount);
  }
  // Attributes the vertex stage loads need a component type it can fetch.
  for (uint32_t a = 0; a < MaxVtxAttr; ++a) {
    if (!present(config, a)) continue;
    if (a > kAttrTex7) return fmt::format("unhandled vertex attribute {}", attr_name(a));
    if (a >= kAttrPos && config.attrs[a].compType > 5) {
      return fmt::format("{} with component type {}", attr_name(a), config.attrs[a].compType);
    }
  }
  // Lines and points load the position whether or not it is sent.
  if (config.lineMode != 0 && config.attrs[kAttrPos].compType > 5) {
    return fmt::format("lines or points with position component type {}", config.attrs[kAttrPos].compType);
  }
  const bool nbt = present(config, kAttrNrm) && config.attrs[kAttrNrm].cnt == 9;
  for (uint32_t i = 0; i < MaxTexCoord; ++i) {
    if ((info.sampledTexCoords & (1u << i)) == 0) continue;
    const auto& tcg = config.tcgs[i];
    const bool bump = is_bump(tcg.type);
    if ((bump || tcg.src == 2 || tcg.src == 3) && !nbt) {
      return fmt::format("texture coordinate {} needs binormals and tangents, which the normals (NBT) do not carry", i);
    }
    if (bump) continue;
    if (tcg.src > 20) return fmt::format("texture coordinate {} from source {}", i, tcg.src);
    if (tcg.src == 0 && !present(config, kAttrPos)) {
      return fmt::format("texture coordinate {} from the position, which is not sent", i);
    }
    if (tcg.src >= 4 && tcg.src <= 11 && !present(config, kAttrTex0 + tcg.src - 4)) {
      return fmt::format("texture coordinate {} from {}, which is not sent", i, attr_name(kAttrTex0 + tcg.src - 4));
    }
  }
  for (uint32_t s = 0; s < config.tevStageCount; ++s) {
    const auto& st = config.tevStages[s];
    for (const pcfg::TevOp* op : {&st.colorOp, &st.alphaOp}) {
      if (op->bias > 2) return fmt::format("TEV stage {} with bias {}", s, op->bias);
      if (op->scale > 3 || op->outReg > 3 || op->op > 15 || (op->op > 1 && op->op < 8)) {
        return fmt::format("TEV stage {} with operation {}, scale {}, register {}", s, op->op, op->scale, op->outReg);
      }
    }
    for (uint32_t arg : {st.colorPass.a, st.colorPass.b, st.colorPass.c, st.colorPass.d}) {
      if (arg > 15) return fmt::format("TEV stage {} with colour argument {}", s, arg);
    }
    for (uint32_t arg : {st.alphaPass.a, st.alphaPass.b, st.alphaPass.c, st.alphaPass.d}) {
      if (arg > 7) return fmt::format("TEV stage {} with alpha argument {}", s, arg);
    }
    if ((st.kcSel > 7 && st.kcSel < 12) || st.kcSel > 31 || (st.kaSel > 7 && st.kaSel < 16) || st.kaSel > 31) {
      return fmt::format("TEV stage {} with constant selections {} and {}", s, st.kcSel, st.kaSel);
    }
    if (st.channelId > 8 && st.channelId != 0xFF) return fmt::format("TEV stage {} with channel {}", s, st.channelId);
    if (st.indTexAlphaSel > 3 || st.indTexFormat > 3 || st.indTexWrapS > 6 || st.indTexWrapT > 6) {
      return fmt::format("TEV stage {} with indirect selection {}, format {}, wrap {} and {}", s, st.indTexAlphaSel,
                         st.indTexFormat, st.indTexWrapS, st.indTexWrapT);
    }
  }
  for (uint32_t i = 0; i < MaxIndStages; ++i) {
    const auto& ind = config.indStages[i];
    if ((info.usedIndStages & (1u << i)) != 0 && (ind.scaleS > 8 || ind.scaleT > 8)) {
      return fmt::format("indirect stage {} with scales {} and {}", i, ind.scaleS, ind.scaleT);
    }
  }
  const auto& ac = config.alphaCompare;
  if (!(ac.comp0 == 7 && ac.comp1 == 7) && (ac.comp0 > 7 || ac.comp1 > 7 || ac.op > 3)) {
    return fmt::format("alpha compare {} {} {}", ac.comp0, ac.op, ac.comp1);
  }
  static constexpr bool kFogTypes[16] = {true,  false, true, false, true, true, true, true,
                                         false, false, true, false, true, true, true, true};
  if (config.fogType > 15 || !kFogTypes[config.fogType]) return fmt::format("fog type {}", config.fogType);
  return {};
}

}  // namespace

std::string shader_config_problem(const ShaderConfig& config) { return config_problem(config); }

}  // namespace doredo::gx
