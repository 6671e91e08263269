// Writes the synthetic main executable and the function map of the generator's compiled
// test and a room module that imports from the main program:
// fixture_writer <main executable> <function map> <room module> [<disc image>]; the disc
// image, of the supported game's code, holds the main executable and the module packed in
// a room archive.
#include <stdio.h>

#include "support/disc_image_fixture.h"
#include "support/game_data_fixture.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return 2;
  const std::vector<uint8_t> dol = gamedatafixture::main_executable();
  FILE* f = fopen(argv[1], "wb");
  if (f == nullptr || fwrite(dol.data(), 1, dol.size(), f) != dol.size() || fclose(f) != 0) return 1;
  FILE* m = fopen(argv[2], "w");
  const char* functions = "fixture_handler\nfixture_native_one\nfixture_native_two\nfn_80003100\nfn_80003140\n";
  if (m == nullptr || fputs(functions, m) < 0 || fclose(m) != 0) return 1;
  const std::vector<uint8_t> rel = gamedatafixture::room_module();
  FILE* r = fopen(argv[3], "wb");
  if (r == nullptr || fwrite(rel.data(), 1, rel.size(), r) != rel.size() || fclose(r) != 0) return 1;
  if (argc == 5) {
    nodtest::ImageOptions o;
    o.game_id = "RQ4E01";
    o.dol = dol;
    o.files.push_back({gamedatafixture::kRoomArchive, gamedatafixture::room_archive()});
    const nodtest::Bytes image = nodtest::build_image(o).flat();
    FILE* d = fopen(argv[4], "wb");
    if (d == nullptr || fwrite(image.data(), 1, image.size(), d) != image.size() || fclose(d) != 0) return 1;
  }
  return 0;
}
