// Fuzz target: the game-data generator's search of a disc archive for room modules. The
// input is one archive; every module found (unpacked when packed) is then read for its
// imports of the main program, as the generator reads it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game_data_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the given size, so that a read past it is reported.
  const std::vector<uint8_t> archive(data, data + size);
  std::vector<std::string> refusals;
  const std::vector<gamedata::ArchiveModule> modules =
      gamedata::archive_modules(archive.data(), archive.size(), "fuzz.fsys", refusals);
  for (const gamedata::ArchiveModule& m : modules) {
    if (!gamedata::looks_like_module(m.bytes.data(), m.bytes.size())) __builtin_trap();
    std::vector<uint32_t> imports;
    std::string why;
    gamedata::module_imports(m.bytes.data(), m.bytes.size(), imports, why);
  }
  return 0;
}
