// Stand-ins of field and world (field/field.h): no room character, and a field room whose
// own jobs do nothing.
#include "doredo/standin.h"
#include "field/field.h"

extern "C" {

VASK_STANDIN void fn_8013024C(void) {}
VASK_STANDIN void peopleSystemInit(u32) {}
VASK_STANDIN void sodateyaHeroCallBackInit(void) {}
VASK_STANDIN void peopleMain(u32, void*) {}
VASK_STANDIN void fn_8012F1FC(u32) {}
VASK_STANDIN void fn_8012F40C(u32) {}
VASK_STANDIN void heroMoveDismissMember(u32) {}

VASK_STANDIN void fn_8018DB04(u32) {}
VASK_STANDIN void* peopleIsInGroup(s32, s32) { return nullptr; }
VASK_STANDIN PeopleEntry* peopleSearchID(void*) { return nullptr; }
VASK_STANDIN f32* peopleGetPositionPtr(PeopleEntry*) { return nullptr; }
VASK_STANDIN u32 heroMoveGetKenObjID(void) { return 0xF70400u; }
VASK_STANDIN void _floorInitialize(const FloorData*, u32) {}
VASK_STANDIN void _floorUpdate(const FloorData*, u32) {}
VASK_STANDIN void fn_801139BC(const FloorData*, u32) {}

}  // extern "C"
