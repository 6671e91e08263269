// The shipped fonts through the studio's pango font set, its fontconfig cache in the
// program's cache place.
#include "studio/start_fonts.h"

#include "pc_paths.h"
#include "studio/linux/fonts.h"

namespace studio {

void load_start_fonts(const std::filesystem::path& fonts_dir) {
  char cache[4096];
  pc_paths_get(PC_PLACE_CACHE, "fonts", cache, sizeof cache);
  Fonts::load(fonts_dir, cache);
}

}  // namespace studio
