// Platform start.
//
// PLACEHOLDER in part: pc_platform_start runs the steps whose subsystems exist (console
// memory, folders, the write test, settings.ini) and then ends the start-up, because the
// window, the GPU, the disc layer and the console OS start are not built yet. The issue
// that builds the platform start replaces this file's pc_platform_start.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <system_error>

#include "pc_crash.h"
#include "pc_lowmem.h"
#include "pc_mem.h"
#include "pc_neighbours.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_vi.h"

namespace {

char s_disc_argument[1500];
bool s_search_disc = false;

}  // namespace

extern "C" {

int pc_platform_automated_run(void) {
  if (getenv("VASK_PAD_SCRIPT") != nullptr) return 1;
  const char* window = getenv("VASK_WINDOW");
  return window != nullptr && strcmp(window, "minimized") == 0;
}

void pc_platform_search_disc(void) { s_search_disc = true; }

void pc_platform_stop(void) {}

int pc_platform_start(int, char**, const char* disc) {
  pc_crash_install();
  pc_crash_watch_install();
  if (const char* dog = getenv("VASK_WATCHDOG")) {
    const int seconds = atoi(dog);  // 0 or not a number: the default
    pc_crash_watchdog(&pc_vi_alive, seconds > 0 ? static_cast<unsigned>(seconds) : 0);
  }

  if (disc != nullptr) snprintf(s_disc_argument, sizeof s_disc_argument, "%s", disc);

  if (!pc_mem_reserve(0x1800000) || !pc_mem_map_locked_cache() || !pc_lowmem_init()) {
    fputs("[velmaris] cannot map Tessaron memory below 4 GB; see the messages above\n", stderr);
    return 0;
  }

  char root[1024], settings[1100], cache[1100];
  pc_paths_dir(PC_PLACE_ROOT, root, sizeof root);
  pc_paths_get(PC_PLACE_SETTINGS, nullptr, settings, sizeof settings);
  pc_paths_get(PC_PLACE_CACHE, nullptr, cache, sizeof cache);
  pc_paths_log();
  std::error_code ec;
  std::filesystem::create_directories(settings, ec);
  std::filesystem::create_directories(cache, ec);
  if (pc_paths_is_portable()) pc_paths_game_folder_exists();

  char probe[1200];
  snprintf(probe, sizeof probe, "%s.write_test", settings);
  FILE* f = fopen(probe, "wb");
  if (f == nullptr) {
    fprintf(stderr, "[velmaris] the folder %s is not writable; move Velmaris somewhere writable\n", root);
    return 0;
  }
  fclose(f);
  remove(probe);

  pc_settings_load(settings);

  // Not built yet: the GPU and the window, the disc layer and its checks, the memory
  // cards, the console OS and the start calls. Without them there is nothing to play,
  // so the start-up ends here, on its own refusal path.
  if (s_disc_argument[0] != '\0') {
    fprintf(stderr, "[velmaris] cannot open the disc image %s\n", s_disc_argument);
  } else if (s_search_disc) {
    fputs("[velmaris] this build cannot read disc images yet, so no disc was searched for\n", stderr);
  }
  return 0;
}

}  // extern "C"
