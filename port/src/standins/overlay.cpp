// Stand-ins of the settings overlay (pc_overlay.h): no overlay, so the fullscreen switch
// happens at once, nothing is drawn at the frame end and the game is never held.
#include "doredo/standin.h"
#include "pc_overlay.h"

extern "C" {

VASK_STANDIN int pc_settings_overlay_cover_switch(void) { return 0; }
VASK_STANDIN void pc_settings_overlay_frame(void) {}
VASK_STANDIN int pc_settings_overlay_wants_pause(void) { return 0; }

}  // extern "C"
