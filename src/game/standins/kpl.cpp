// Stand-ins of the effects on the scene graph (kpl/kpl.h): an empty fade system.
#include "doredo/standin.h"
#include "kpl/kpl.h"

extern "C" {

VASK_STANDIN void fadeInit(void) {}

}  // extern "C"
