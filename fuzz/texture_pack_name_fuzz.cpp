// Fuzz target: pack file names. A name that reads as a key writes back as a name that
// reads as the same key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "doredo/gfx/texture_replacement.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const auto key = doredo::texture::parse_replacement_filename(name);
  if (!key) return 0;
  const auto again = doredo::texture::parse_replacement_filename(doredo::texture::format_replacement_filename(*key));
  if (!again || *again != *key) std::abort();
  (void)doredo::texture::format_source_key_for_log(*key);
  return 0;
}
