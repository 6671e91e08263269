// Fuzz target: labels.txt, the disc labels' file that users and modders edit by hand. The
// input is the file; it is loaded in a labels folder of the target's own that holds two
// pictures, written back and loaded again. Every listed picture must be a plain name of a
// file in the folder, and what was listed must survive the round trip unchanged; each
// listed place, whatever numbers the file gave it, must compose a picture on the disc.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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
  for (size_t i = 0; i < first.size() && i < 4; ++i) {
    static const disc_label::Rgba pic{8, 8, std::vector<uint8_t>(8 * 8 * 4, 200)};
    static const disc_label::Rgba frame{24, 24, std::vector<uint8_t>(24 * 24 * 4, 0)};
    disc_label::Rgba out;
    disc_label::compose_picture(pic, first[i].place, frame, out);
    if (out.w != 24 || out.px.size() != frame.px.size()) std::abort();
  }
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
