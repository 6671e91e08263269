// Stand-ins of what a battle uses of the field that is not built yet (field/field.h): the
// room's characters, the room models' scale and the
// healing service do nothing.
#include "doredo/standin.h"
#include "field/field.h"

extern "C" {

VASK_STANDIN void fieldScaleRoomModels(f32) {}
VASK_STANDIN void fn_801D0AFC(u32) {}

}  // extern "C"
