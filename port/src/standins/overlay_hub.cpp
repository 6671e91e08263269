// Stand-ins of the settings overlay over the hub (pc_overlay.h): opened over the hub it
// counts as open until the hub's next frame, as if closed at once. Apart from the other
// overlay stand-ins so that a program that fakes those still links these.
#include "doredo/standin.h"
#include "pc_overlay.h"

namespace {
bool s_open_in_hub = false;
}  // namespace

extern "C" {

VASK_STANDIN int pc_settings_overlay_is_open(void) { return s_open_in_hub ? 1 : 0; }
VASK_STANDIN void pc_settings_overlay_open_in_hub(void) { s_open_in_hub = true; }
VASK_STANDIN void pc_settings_overlay_open_in_hub_disc_art(void) { s_open_in_hub = true; }
VASK_STANDIN void pc_settings_overlay_hub_frame(void) { s_open_in_hub = false; }

}  // extern "C"
