// Where the game program keeps its files. Every file outside the disc image lives in one
// of the named places below; callers ask for a file name in a place and never build such
// paths themselves. The folders are created by whoever writes into them.
//
// Two layouts exist. Flat: the user's data sits beside the program. Portable: the
// program sits in a folder named "app" (any case) and the user's data in its parent.
// VASK_ROOT moves the user's data elsewhere (a test run's own folder) without changing
// the layout or the places inside the program's folder.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum PcPlace {
  PC_PLACE_PROGRAM = 0,
  PC_PLACE_UI = 1,
  PC_PLACE_FONTS = 2,
  PC_PLACE_ROOT = 3,
  PC_PLACE_SETTINGS = 4,
  PC_PLACE_SYSTEM = 5,
  PC_PLACE_CACHE = 6,
  PC_PLACE_LOGS = 7,
  PC_PLACE_CHECKPOINTS = 8,
  PC_PLACE_TEST = 9,
  PC_PLACE_GAME = 10,
  PC_PLACE_ROM = 11,
  PC_PLACE_ROM_OTHER = 12,
  PC_PLACE_SAVES = 13,
  PC_PLACE_RECORDINGS = 14,
  PC_PLACE_SCREENSHOTS = 15,
  PC_PLACE_REPORTS = 16,
  PC_PLACE_ART = 17,
  PC_PLACE_TEXTURES = 18,
  PC_PLACE_GAME_CACHE = 19,
  PC_PLACE_COUNT = 20  // the number of places, no place
} PcPlace;

// The path of file `name` in `place` (the folder itself, with its final separator, when
// `name` is null), cut to size - 1 characters and always terminated. A place out of
// range is the root. A null `out` or a size of 0 writes nothing and gives "".
const char* pc_paths_get(PcPlace place, const char* name, char* out, size_t size);

// The folder of `place` without its final separator (a lone separator stays).
const char* pc_paths_dir(PcPlace place, char* out, size_t size);

// The product's own folder, where the launchers lie: the program folder's parent in the
// portable layout, the program folder in the flat one; never moved by VASK_ROOT. With its
// final separator, cut like pc_paths_get.
const char* pc_paths_product_dir(char* out, size_t size);

int pc_paths_is_portable(void);
const char* pc_paths_layout_name(void);  // "portable" or "flat"

// The game's folder below the root: created and 1 in the portable layout; in the flat
// layout 1 only when the user made it, and never created.
int pc_paths_game_folder_exists(void);

// One line on standard output naming the layout and both folders.
void pc_paths_log(void);

// Sets the layout up from `program_folder` (which should end with a separator) instead
// of the executable's folder, then applies VASK_ROOT as usual. Null means the
// executable's folder. The functions above do this by themselves on first use.
void pc_paths_setup(const char* program_folder);

// Forgets the layout so that the next call sets it up again (tests).
void pc_paths_reset(void);

#ifdef __cplusplus
}
#endif
