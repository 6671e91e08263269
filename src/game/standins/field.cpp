// Stand-ins of field and world (field/field.h): no camera list, screen texture or character,
// and a field room whose own jobs do nothing.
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

VASK_STANDIN u32 fn_801174C4(void) { return 0; }
VASK_STANDIN u32 fn_801174EC(void) { return 0; }
VASK_STANDIN void fn_80117500(void) {}
VASK_STANDIN void fn_80117330(f32) {}
VASK_STANDIN void tvInitFloor(const FloorData*) {}
VASK_STANDIN void tvRelease(void) {}
VASK_STANDIN void fn_80118020(void) {}
VASK_STANDIN void fn_8018DB04(u32) {}
VASK_STANDIN void* peopleIsInGroup(s32, s32) { return nullptr; }
VASK_STANDIN PeopleEntry* peopleSearchID(void*) { return nullptr; }
VASK_STANDIN f32* peopleGetPositionPtr(PeopleEntry*) { return nullptr; }
VASK_STANDIN u32 heroMoveGetKenObjID(void) { return 0xF70400u; }
VASK_STANDIN void _floorInitialize(const FloorData*, u32) {}
VASK_STANDIN void _floorUpdate(const FloorData*, u32) {}
VASK_STANDIN void fn_801139BC(const FloorData*, u32) {}
VASK_STANDIN void _floorRestoreStateData(void*, u32) {}
VASK_STANDIN void _floorMakeStateData(void*, u32) {}
VASK_STANDIN u32 _floorGetStateSize(void) { return 0; }

}  // extern "C"
