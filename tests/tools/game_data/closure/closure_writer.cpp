// Writes the synthetic disc of the closure test from the game's own declarations:
// closure_writer <source folder> <function map> <disc image>; the image, of the supported
// game's code, holds the main executable made from the declarations with the small game's
// start-up pieces in it, the small game's common archive and table of archives (what the
// game thread's start-up list reads up to the room system), and the room modules packed in
// a room archive.
#include <stdio.h>

#include <fstream>
#include <sstream>

#include "support/disc_image_fixture.h"
#include "support/fsys_test_writer.h"
#include "support/game_data_closure.h"
#include "support/small_game_disc.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  std::ifstream in(argv[2], std::ios::binary);
  std::stringstream functions;
  functions << in.rdbuf();
  std::vector<std::string> errors;
  const gamedata::Declarations d = gamedataclosure::real_declarations(argv[1], functions.str(), errors);
  for (const std::string& e : errors) fprintf(stderr, "closure_writer: %s\n", e.c_str());
  const smallgame::Disc start = smallgame::disc(d, smallgame::make_start);
  for (const std::string& m : start.missing) fprintf(stderr, "closure_writer: %s\n", m.c_str());
  const gamedataclosure::Closure& c = start.closure;
  if (!errors.empty() || c.dol.empty() || c.module.empty()) return 1;
  std::vector<fsys_test::Entry> entries(1);
  entries[0].id = 0x1C01, entries[0].data = c.module, entries[0].packed = true, entries[0].name = "closure_rel";
  for (const auto& [name, bytes] : c.room_modules) {
    fsys_test::Entry e;
    e.id = 0x1C01 + uint32_t(entries.size()), e.data = bytes, e.packed = true, e.name = name;
    entries.push_back(std::move(e));
  }
  nodtest::ImageOptions o = start.options;
  o.files.push_back({"rooms/closure.fsys", fsys_test::build_archive(0x00130000, entries)});
  const nodtest::Bytes image = nodtest::build_image(o).flat();
  FILE* f = fopen(argv[3], "wb");
  if (f == nullptr || fwrite(image.data(), 1, image.size(), f) != image.size() || fclose(f) != 0) return 1;
  return 0;
}
