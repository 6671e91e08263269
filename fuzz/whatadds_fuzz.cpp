// Fuzz target: ui/adds.txt, the modder's list of additions. The input is the file, read
// through a UI folder of the target's own by the product's list builder; the language file
// gives plain texts to some keys, so whatever the file holds, the list must parse in the
// RML tree without a problem and keep its introduction first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz_scratch.h"
#include "pc_paths.h"
#include "pc_text.h"
#include "pc_whatadds.h"
#include "rml_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string program = [] {
    const std::string p = vaskfuzz::scratch().string() + "/";
    std::filesystem::create_directories(p + "ui/lang");
    const std::string en =
        "language.name = English\nplural = one-other\nadds.intro = Intro\nadds.sec.a = A\nadds.a = Row a\n"
        "adds.a.sub = Second line\nadds.where.always = Always\nadds.acc.off = Off\nadds.acc.same = Same\n"
        "adds.acc.look = Look\nadds.a.where = Here\nadds.a.acc = Own\n";
    vaskfuzz::write_file(p + "ui/lang/en.txt", en.data(), en.size());
    pc_paths_setup(p.c_str());
    setenv("VASK_LANG", "en", 1);
    pc_text_init();
    return p;
  }();
  vaskfuzz::write_file(program + "ui/adds.txt", data, size);
  const std::string rml = pc_whatadds_rml();
  if (rml.rfind("<div class='awi'>Intro</div>", 0) != 0) __builtin_trap();
  vask::ui::RmlDocument doc("<rml><body>" + rml + "</body></rml>", "adds");
  if (doc.parse_report().problems != 0) __builtin_trap();
  return 0;
}
