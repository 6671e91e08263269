// Game code's way into the value slots, in a file of its own so that the battle tests can
// record the values with a fake of this one call.
#include "msg/msgctrl.h"

extern "C" void msgctrlSetValue(u32 slot, u32 value) { _msgctrlStoreValue(slot, value); }
