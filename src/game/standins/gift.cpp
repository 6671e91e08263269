// Stand-ins of the field's gift creatures (field/gift.h): the gift is refused, no scene plays.
#include "doredo/standin.h"
#include "field/gift.h"

extern "C" {

VASK_STANDIN s32 std217_playerReceiveGiftVexlorn(s32) { return -2; }
VASK_STANDIN void d2presentOpen(s32) {}

}  // extern "C"
