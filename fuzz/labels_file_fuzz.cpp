// Fuzz target: labels.txt, the disc labels' file that users and modders edit by hand. The
// input is the file; it is loaded in a labels folder of the target's own that holds two
// pictures, written back and loaded again. Every listed picture must be a plain name of a
// file in the folder, and what was listed must survive the round trip unchanged.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "disc_label.h"
#include "fuzz_scratch.h"
#include "pc_paths.h"

namespace {

const std::string& labels_folder() {
  static const std::string folder = [] {
    const std::filesystem::path base = vaskfuzz::scratch();
    std::filesystem::create_directories(base / "program");
    setenv("VASK_ROOT", (base / "user").c_str(), 1);
    pc_paths_setup((base / "program").string().append("/").c_str());
    const std::string f = disc_label::folder();
    std::filesystem::create_directories(f);
    vaskfuzz::write_file(f + "Sky.png", "x", 1);
    vaskfuzz::write_file(f + "My Sky.png", "x", 1);
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = labels_folder();
  vaskfuzz::write_file(dir + "labels.txt", data, size);
  disc_label::load();
  const auto first = disc_label::entries();
  for (const disc_label::Entry& e : first) {
    if (!disc_label::plain_name(e.file) || !std::filesystem::is_regular_file(dir + e.file)) std::abort();
  }
  (void)disc_label::wearing("brekkaton");
  if (!disc_label::save()) std::abort();
  disc_label::load();
  const auto& again = disc_label::entries();
  if (again.size() != first.size()) std::abort();
  for (size_t i = 0; i < first.size(); ++i) {
    if (again[i].file != first[i].file || again[i].used != first[i].used) std::abort();
  }
  // Three decimals are what the file keeps: a second round trip changes nothing more.
  const std::string text = disc_label::labels_text();
  disc_label::save();
  disc_label::load();
  if (disc_label::labels_text() != text) std::abort();
  return 0;
}
