// Stand-in of the field's gift scene (field/gift.h): no scene plays.
#include "doredo/standin.h"
#include "field/gift.h"

extern "C" {

VASK_STANDIN void d2presentOpen(s32) {}

}  // extern "C"
