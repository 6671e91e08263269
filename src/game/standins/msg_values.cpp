// Stand-in of the message value slots (game/kx_msg.h): values set for the control codes
// go nowhere. Apart from the other message stand-ins so that a test can record them with
// a fake of its own.
#include "doredo/standin.h"
#include "game/kx_msg.h"

extern "C" {

VASK_STANDIN void msgctrlSetValue(u32, u32) {}

}  // extern "C"
