// Fuzz target: text typed into the name keyboard, as the input method hands it over: the
// typed name never passes its twelve letters, ten hidden parts on a letter or its units,
// deleting always shortens it, and the cluster walk over the raw UTF-8 stays in its bytes.
#include <cstddef>
#include <cstdint>

#include "pc_grapheme.h"
#include "pc_name_typing.h"

namespace {

bool drawable(uint32_t c) { return c >= 0x20 && (c < 0xD800 || c > 0xF8FF); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  if (pc_grapheme_utf8_last(text, size) > size) __builtin_trap();
  if (pc_grapheme_utf8_count(text, size) > int(size)) __builtin_trap();
  pc_name_typing::Name name;
  // Halves typed one after another, as two commits of the input method; the first as an
  // unshaped run reads it, the second as a shaped one.
  const size_t half = size / 2;
  pc_name_typing::type_text(name, text, int32_t(half), 0x20, drawable, false);
  pc_name_typing::type_text(name, text + half, int32_t(size - half), 0x20, drawable, true);
  if (name.len < 0 || name.len >= pc_name_typing::kNameUnits || name.full[name.len] != 0) __builtin_trap();
  if (pc_name_typing::letters(name) > pc_name_typing::kNameMax) __builtin_trap();
  for (int guard = 0; name.len > 0 && guard < pc_name_typing::kNameUnits; ++guard) {
    const int32_t before = name.len;
    if (!pc_name_typing::delete_last(name) || name.len >= before) __builtin_trap();
  }
  if (name.len != 0) __builtin_trap();
  return 0;
}
