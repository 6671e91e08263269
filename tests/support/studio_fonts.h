// The fonts the studio ships, linked from the system's packages into a folder of the
// program's own and loaded once a run, for the programs that draw the studio's pages
// outside the studio (benchmarks, tests).
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "studio/linux/fonts.h"
#include "support/temp_folder.h"

namespace vask_test {

inline studio::Fonts& studio_fonts() {
  static TempFolder dir("studio_fonts");
  static studio::Fonts& fonts = []() -> studio::Fonts& {
    for (const char* f : {"/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf",
                          "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"}) {
      std::error_code ec;
      std::filesystem::create_symlink(f, dir.path() + "/" + std::filesystem::path(f).filename().string(), ec);
    }
    return studio::Fonts::load(dir.path(), dir.path() + "/cache");
  }();
  return fonts;
}

}  // namespace vask_test
