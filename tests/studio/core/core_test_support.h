// The game disc of the studio core's tests, built once per test program and written as
// an image file (in any container) into a test's own folder.
#pragma once

#include <memory>
#include <string>

#include "support/disc_image_fixture.h"
#include "support/game_disc_writer.h"
#include "support/temp_folder.h"
#include "vask_core.h"

namespace vask_test {

inline const nodtest::Image& game_image() {
  static const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  return image;
}

struct DiscCloser {
  void operator()(VaskDisc* d) const { vask_disc_close(d); }
};
using DiscPtr = std::unique_ptr<VaskDisc, DiscCloser>;

// Writes the game disc into the folder and opens it.
inline DiscPtr open_game_disc(const TempFolder& folder, const std::string& kind = "iso") {
  const std::string path = folder.write("game." + kind, gamedisc::container(game_image(), kind));
  char err[256] = {};
  return DiscPtr(vask_disc_open(path.c_str(), err, sizeof err));
}

}  // namespace vask_test
