// Stand-in of the Settings window's frame work (settings_window.h): the studio is never
// seen running from the program's folder.
#include "doredo/standin.h"
#include "settings_window.h"

namespace settings_overlay {

VASK_STANDIN bool about_studio_open() { return false; }

}  // namespace settings_overlay
