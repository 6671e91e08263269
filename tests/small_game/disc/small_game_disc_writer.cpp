// Writes the small game's disc image from the game's own declarations:
// small_game_disc_writer <source folder> <function map> <disc image> <report> <pad script> [font|window_sprites|lines];
// the report names, one line each, what the declarations do not place of the small game
// (nothing when every piece found its object), and the pad script plays the disc's game
// from its title to the card. A last argument takes that part out of the disc.
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/disc_image_fixture.h"
#include "support/game_data_closure.h"
#include "support/small_game.h"
#include "support/small_game_disc.h"

int main(int argc, char** argv) {
  smallgame::TakenOut out;
  const std::string part = argc == 7 ? argv[6] : "";
  out.font = part == "font";
  out.window_sprites = part == "window_sprites";
  out.lines = part == "lines";
  if ((argc != 6 && argc != 7) || (argc == 7 && !out.font && !out.window_sprites && !out.lines)) {
    fprintf(stderr,
            "usage: small_game_disc_writer SOURCE FUNCTIONS DISC REPORT PAD_SCRIPT [font|window_sprites|lines]\n");
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::stringstream functions;
  functions << in.rdbuf();
  std::vector<std::string> errors;
  const gamedata::Declarations d = gamedataclosure::real_declarations(argv[1], functions.str(), errors);
  for (const std::string& e : errors) fprintf(stderr, "small_game_disc_writer: %s\n", e.c_str());
  const smallgame::Disc disc =
      smallgame::disc(d, [&](const smallgame::AddressOf& a) { return smallgame::make_without(out, a); });
  if (!errors.empty() || disc.closure.dol.empty()) return 1;
  const nodtest::Bytes image = nodtest::build_image(disc.options).flat();
  FILE* f = fopen(argv[3], "wb");
  if (f == nullptr || fwrite(image.data(), 1, image.size(), f) != image.size() || fclose(f) != 0) return 1;
  std::ofstream report(argv[4]);
  report << "small game: " << disc.game.files.size() << " files, " << disc.game.pieces.size() << " pieces, "
         << disc.missing.size() << " not placed\n";
  for (const std::string& m : disc.missing) report << "  " << m << "\n";
  std::ofstream pad(argv[5]);
  pad << smallgame::play_script();
  return report && pad ? 0 : 1;
}
