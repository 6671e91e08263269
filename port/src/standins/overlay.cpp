// Stand-ins of the settings overlay and the window styling (pc_overlay.h): no overlay, so
// the fullscreen switch happens at once; the window stays as the system makes it.
#include "doredo/standin.h"
#include "pc_overlay.h"

extern "C" {

VASK_STANDIN int pc_settings_overlay_cover_switch(void) { return 0; }
VASK_STANDIN void pc_settings_overlay_log_rows(const char*) {}
VASK_STANDIN void pc_window_style_early(SDL_Window*) {}
VASK_STANDIN void pc_window_transitions(int) {}
VASK_STANDIN void pc_window_cloak(int) {}

}  // extern "C"
