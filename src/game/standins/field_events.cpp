// Stand-ins of the room's event dispatch (field/field_events.h): no event runs.
#include "doredo/standin.h"
#include "field/field_events.h"

extern "C" {

VASK_STANDIN void heroDispatchEvent(u32, u32) {}

}  // extern "C"
