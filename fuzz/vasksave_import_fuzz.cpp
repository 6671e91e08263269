// Fuzz target: the import of a one-file save. The input is the ".vasksave" file; it is
// imported into a save store of the target's own as a new slot, the slot is listed and its
// spot read, and the slot is removed again. The store must never be left with a staging
// folder or a slot of a refused file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz_scratch.h"
#include "pc_saves.h"

namespace {

const std::string& saves() {
  static const std::string folder = [] {
    const std::string f = vaskfuzz::scratch().string() + "/Saves/";
    if (pc_saves_init(f.c_str()) == 0) std::abort();
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& store = saves();
  const std::string path = vaskfuzz::scratch().string() + "/in.vasksave";
  vaskfuzz::write_file(path, data, size);
  const int slot = pc_saves_import(path.c_str());
  std::error_code ec;
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(store, ec)) {
    (void)e;
    ++entries;
  }
  if (entries != (slot != 0 ? 1u : 0u)) std::abort();
  if (slot != 0) {
    PcSaveInfo info;
    if (pc_saves_get(slot, &info) == 0 || info.has_save == 0) std::abort();
    char spot[256];
    (void)pc_saves_spot_get(slot, spot, sizeof spot);
    char folder[1100];
    std::filesystem::remove_all(pc_saves_slot_dir(slot, folder, sizeof folder), ec);
  }
  return 0;
}
