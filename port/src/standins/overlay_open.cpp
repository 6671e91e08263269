// Stand-in of the settings window's open test (pc_overlay.h): with no overlay the window
// is never open. A file of its own, so that programs replacing the overlay's frame steps
// still take this one.
#include "doredo/standin.h"
#include "pc_overlay.h"

extern "C" {

VASK_STANDIN int pc_settings_overlay_is_open(void) { return 0; }

}  // extern "C"
