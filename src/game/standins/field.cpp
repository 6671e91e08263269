// Stand-ins of field and world (field/field.h): no room, camera or character, and every
// thread belongs to room context 0.
#include "doredo/standin.h"
#include "field/field.h"

extern "C" {

VASK_STANDIN void fn_800FF828(u32, u32, u32, u32) {}
VASK_STANDIN void fn_8010D170(void) {}
VASK_STANDIN void fn_800FF81C(void*, u32) {}
VASK_STANDIN void cameraInit(void) {}
VASK_STANDIN void fn_8013024C(void) {}
VASK_STANDIN void peopleSystemInit(u32) {}
VASK_STANDIN void sodateyaHeroCallBackInit(void) {}
VASK_STANDIN void fn_801128A0(void) {}
VASK_STANDIN void peopleMain(u32, void*) {}
VASK_STANDIN void floorChangePos(u32, f32, f32, f32, f32) {}
VASK_STANDIN void fn_8012F1FC(u32) {}
VASK_STANDIN void fn_8012F40C(u32) {}
VASK_STANDIN void heroMoveDismissMember(u32) {}

}  // extern "C"
