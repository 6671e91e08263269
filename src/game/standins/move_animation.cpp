// Stand-in of the move animation player (moves/ws_animation.h): plays nothing until the
// player is built.
#include "doredo/standin.h"
#include "moves/ws_animation.h"

extern "C" {

VASK_STANDIN void wsPlayStatChangeAnimation(u8) {}

}  // extern "C"
