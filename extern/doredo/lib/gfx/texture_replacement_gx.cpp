// What the GX texture cache calls, and nothing else: the cache's tests link a stand-in
// service of their own in place of this file's object.
#include "texture_replacement_internal.hpp"

namespace doredo::gfx::texture_replacement {

std::optional<ReplacementResult> find_pointer_replacement(const GXTexObj_& obj) {
  return texture::detail::pointer_lookup(obj);
}

std::optional<ReplacementResult> find_source_replacement(const GXTexObj_& obj, const texture::TextureSourceKey& key) {
  return texture::detail::source_lookup(obj, key);
}

bool should_build_source_key() { return texture::detail::source_key_wanted(); }

StreamingStats process_streaming() { return texture::detail::stream_frame(); }

}  // namespace doredo::gfx::texture_replacement
