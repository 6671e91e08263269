// Stand-ins of the save body's sections that other work builds (link/scanned_cards.h):
// each leaves its section as it is.
#include "doredo/standin.h"
#include "link/scanned_cards.h"

extern "C" {

VASK_STANDIN void fn_80083CBC(void*) {}

}  // extern "C"
