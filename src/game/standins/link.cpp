// Stand-ins of the handheld link (link/link.h): never connected.
#include "doredo/standin.h"
#include "link/link.h"

extern "C" {

VASK_STANDIN s32 fn_8008ABA0(s32) { return 0; }
VASK_STANDIN void fn_8008AC34(s32) {}

}  // extern "C"
