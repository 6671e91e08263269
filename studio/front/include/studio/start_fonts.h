// The shipped fonts, loaded once before the first window: every text of the studio is laid
// out in them, never in the machine's own fonts. The platform's half makes its text
// layout's font set from the folder.
#pragma once

#include <filesystem>

namespace studio {

// Loads the fonts of `fonts_dir` (empty: none found, the platform's default stands), with
// the font cache under the program's cache place.
void load_start_fonts(const std::filesystem::path& fonts_dir);

}  // namespace studio
