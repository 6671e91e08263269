// Fuzz target: a slot's autosave.ini, which lies in a folder the player may edit, read as
// the autosave reads it; what reads back is written again and must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "pc_autosave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc_saves::AutosaveFacts a;
  if (!pc_saves::autosave_ini_parse(reinterpret_cast<const char*>(data), size, &a)) return 0;
  const std::string text = pc_saves::autosave_ini_text(a);
  pc_saves::AutosaveFacts b;
  if (!pc_saves::autosave_ini_parse(text.data(), text.size(), &b) || strcmp(a.place, b.place) != 0 ||
      strcmp(a.file, b.file) != 0 || strcmp(a.digest, b.digest) != 0 || a.unix_time != b.unix_time ||
      a.play_seconds != b.play_seconds || a.spot.room != b.spot.room) {
    __builtin_trap();
  }
  return 0;
}
