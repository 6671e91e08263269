// Stand-in of the Settings window's document builder (settings_window.h): the document is
// not built yet, so a rebuild writes nothing.
#include "doredo/standin.h"
#include "settings_window.h"

namespace settings_overlay {

VASK_STANDIN void refresh() {}

}  // namespace settings_overlay
