// Stand-ins of what a battle uses of the field that is not built yet (field/field.h): the
// room models' scale does nothing.
#include "doredo/standin.h"
#include "field/field.h"

extern "C" {

VASK_STANDIN void fieldScaleRoomModels(f32) {}

}  // extern "C"
