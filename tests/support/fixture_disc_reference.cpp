// Writes the synthetic disc image of the first-run test and a disc reference source that
// describes it, so that a test build of the game program accepts that image at the
// identity check. Usage: vask_fixture_reference <reference.cpp> <image>
#include <cstdio>
#include <fstream>

#include "doredo/sha1.hpp"
#include "support/disc_image_fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <reference.cpp> <image>\n", argv[0]);
    return 2;
  }
  const nodtest::Image image = nodtest::build_image();
  const nodtest::Bytes bytes = image.flat();
  std::ofstream disc(argv[2], std::ios::binary | std::ios::trunc);
  disc.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::string digest = doredo::sha1_hex(doredo::Sha1::of(image.dol.data(), image.dol.size()));
  std::ofstream out(argv[1], std::ios::trunc);
  out << "// Generated for the synthetic disc image of the tests; do not edit.\n"
         "#include \"pc_disc_check.h\"\n\n"
         "extern \"C\" {\n"
         "const char USA_MAIN_DOL_SHA1[] = \""
      << digest
      << "\";\n"
         "const PcDiscFile pc_disc_files[1] = {{nullptr, 0, {}}};\n"
         "const uint32_t pc_disc_file_count = 0;\n"
         "const uint32_t pc_disc_fst_entries = 0;\n"
         "const char pc_disc_manifest_id[] = \"\";\n"
         "const uint32_t pc_disc_save_icon_crc = 0;\n"
         "const int pc_disc_save_icon_known = 0;\n"
         "}\n";
  return disc && out ? 0 : 1;
}
