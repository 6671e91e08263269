// Stand-ins of the texture-pack service, which the texture-pack work builds: no pack is
// ever registered, so nothing is found, no source key is needed and nothing streams.
#include "doredo/gfx/texture_replacement.hpp"
#include "doredo/standin.h"

namespace doredo::gfx::texture_replacement {

VASK_STANDIN std::optional<ReplacementResult> find_pointer_replacement(const GXTexObj_&) { return std::nullopt; }

VASK_STANDIN std::optional<ReplacementResult> find_source_replacement(const GXTexObj_&,
                                                                      const texture::TextureSourceKey&) {
  return std::nullopt;
}

VASK_STANDIN bool should_build_source_key() { return false; }

VASK_STANDIN StreamingStats process_streaming() { return {}; }

}  // namespace doredo::gfx::texture_replacement
