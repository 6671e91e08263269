// The ubershader: one generic GX shader that reads the draw's vertex format, channels,
// texgens, TEV and indirect stages, fog and alpha test from a program of 104 words in the
// uniform block, so that an eligible state draws at once with a shared pipeline.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "doredo/gx/pipeline.hpp"
#include "doredo/gx/shader_info.hpp"

namespace doredo::gx {

inline constexpr uint32_t UberAttrBase = 4;
inline constexpr uint32_t UberStageBase = 10;
inline constexpr uint32_t UberProgramVec4s = 26;
inline constexpr uint32_t UberProgramWords = UberProgramVec4s * 4;

enum class UberMode : uint8_t { Off = 0, On = 1, Hybrid = 2 };

// The mode of a VASK_UBERSHADER value (null: unset). Only the first character counts; unset,
// empty or anything but 0 and 1 is the hybrid mode, whatever the adapter.
UberMode parse_uber_mode(const char* value);
bool uber_enabled();
bool uber_hybrid();

bool uber_eligible(const ShaderConfig& config);
void uber_encode_program(const ShaderConfig& config);
void uber_normalize(ShaderConfig& config);
void uber_canonicalize_state(PipelineConfig& config);
const std::array<uint32_t, UberProgramWords>& uber_program();
uint32_t uber_texture_mask();

// The same encoding into a caller's program (pure; used by uber_encode_program).
void uber_encode_program_into(const ShaderConfig& config, std::array<uint32_t, UberProgramWords>& program,
                              uint32_t& texMask);

// WGSL pieces of the generic shader.
std::string uber_helper_source();
// Loads the vertex (in_pos, in_nrm, in_pnmtxidx, colours, coordinates, NBT) for the
// vertex index expression `vidx`.
std::string uber_vertex_fetch_source(const std::string& vidx, bool skipPosition);
// Channel colours and texture coordinates.
std::string uber_vertex_source(uint8_t lineMode);
std::string uber_texcoord_source(uint32_t index);
std::string uber_fragment_source(const ShaderInfo& info);

}  // namespace doredo::gx
