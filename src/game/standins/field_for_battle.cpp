// Stand-ins of what a battle uses of the field that is not built yet (field/field.h): the
// room models' scale and the character names do nothing.
#include "doredo/standin.h"
#include "field/field.h"

extern "C" {

VASK_STANDIN void fieldScaleRoomModels(f32) {}
VASK_STANDIN s32 charNameBiosSearchIndex(u32) { return -1; }
VASK_STANDIN u32 charNameBiosGetHearFlag(s32) { return 0; }
VASK_STANDIN u32 charNameBiosGetNameID(s32) { return 0; }

}  // extern "C"
