// Fuzz target: a language disc's archive paired with the supported disc's archive of the
// same path, as the language files do before the first stands in for the second. The
// input's first two bytes say how many of the rest are the language's archive (the first
// file, modulo what is there); the rest is the US disc's. Then every piece's read and room
// are asked: a timed read never leaves the US file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pc_lang_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t rest = size - 2;
  const size_t first = rest == 0 ? 0 : (size_t(data[0]) << 8 | data[1]) % (rest + 1);
  const uint8_t* own = data + 2;
  const uint8_t* us = own + first;
  pc_lang_files::File file;
  file.size = uint32_t(first);
  file.us_size = uint32_t(rest - first);
  std::string why;
  if (!pc_lang_files::pair_archive(own, first, us, rest - first, file, &why)) {
    if (!file.pieces.empty() || why.empty()) __builtin_trap();
    return 0;
  }
  for (const pc_lang_files::Piece& p : file.pieces) {
    for (uint32_t into : {0u, p.stored / 2, p.stored}) {
      uint32_t offset = p.offset + into, length = p.stored + 31;
      if (pc_lang_files::disc_timing(file, &offset, &length) == 1 && uint64_t(offset) + length > file.us_size) {
        __builtin_trap();
      }
      length = into;
      offset = p.offset + into;
      pc_lang_files::disc_timing(file, &offset, &length);
    }
    pc_lang_files::room(file, p.stored, p.group, p.id);
    pc_lang_files::room(file, (p.stored + 31) & ~31u, p.group, p.id);
  }
  pc_lang_files::room(file, file.size, ~0u, ~0u);
  pc_lang_files::room(file, file.region, 0, 1);
  return 0;
}
