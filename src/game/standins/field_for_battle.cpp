// Stand-ins of what a battle uses of the field that is not built yet (field/field.h): the
// room's characters, the room models' scale, the character names and the
// healing service do nothing.
#include "doredo/standin.h"
#include "field/field.h"

extern "C" {

VASK_STANDIN void fieldScaleRoomModels(f32) {}
VASK_STANDIN s32 charNameBiosSearchIndex(u32) { return -1; }
VASK_STANDIN u32 charNameBiosGetHearFlag(s32) { return 0; }
VASK_STANDIN u32 charNameBiosGetNameID(s32) { return 0; }
VASK_STANDIN void fn_801D0AFC(u32) {}

}  // extern "C"
