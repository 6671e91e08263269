// Stand-in of the message printer (game/kx_msg.h): nothing is printed on the screen.
#include "doredo/standin.h"
#include "game/kx_msg.h"

extern "C" {

VASK_STANDIN void KXmsgPrintf(s32, s32, u32, const char*, ...) {}

}  // extern "C"
