// A start-up that cannot go on ends as an orderly end does: a line, a box for the player,
// the clean-exit line and an exit code. It is no crash, so the next start offers no crash
// report, and nothing is left half-run behind it.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include <SDL3/SDL_init.h>

#include "pc_text.h"
#include "pc_log.h"
#include "pc_platform.h"
#include "pc_stop.h"
#include "vask/bridge/startup.h"

extern "C" void pc_startup_stop(const char* what) {
  const char* why = what != nullptr ? what : "";
  fprintf(stderr, "[velmaris] the game cannot start: %s\n", why);
  fflush(stderr);
  // A box only where a window could show it and a player is there to close it.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && !pc_platform_automated_run()) {
    const std::string text = std::string(pc_text("startup.stop.text")) + "\n\n" + why;
    pc_dialog_error(pc_text("startup.stop.title"), text.c_str());
  }
  const std::string reason = std::string("the game could not start: ") + why;
  pc_log_exit_clean(reason.c_str());
  fflush(stdout);
  fflush(stderr);
  _Exit(PC_STARTUP_STOP_CODE);
}
