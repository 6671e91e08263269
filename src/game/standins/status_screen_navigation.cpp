// Stand-in of the status screen with its own navigation state (menu/status_screen.h): it
// closes at once.
#include "doredo/standin.h"
#include "menu/status_screen.h"

extern "C" {

VASK_STANDIN void fn_80097D94(void*, MenuStatusNavigate, void*) {}

}  // extern "C"
