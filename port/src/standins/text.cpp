// Stand-in of the text and font work still to come: the UI font engine (pc_text.h) sets
// nothing up.
#include "doredo/standin.h"
#include "pc_text.h"

extern "C" {

VASK_STANDIN void pc_ui_font_engine_install(void) {}

}  // extern "C"
