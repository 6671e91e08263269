// Stand-ins of the save data, the table resources and the story flags (save/save.h):
// there is no current save, no resource and every flag reads 0.
#include "doredo/standin.h"
#include "save/save.h"

extern "C" {

VASK_STANDIN void* savedataBiosGetNowSavedataPtr(void) { return nullptr; }
VASK_STANDIN void savedataBiosSetNowSavedataPtr(void*) {}
VASK_STANDIN void* savedataBiosGetSavedataBufferPtr(void) { return nullptr; }
VASK_STANDIN void* savedataBiosGetGamedataPtr(void) { return nullptr; }
VASK_STANDIN f32 gamedatasaveBiosGetPlaytime(void) { return 0.0f; }
VASK_STANDIN void gamedatasaveBiosSetPlaytime(f32) {}
VASK_STANDIN void savedataCreate(void) {}
VASK_STANDIN u32 savedataGetStatus(s32) { return 0; }
VASK_STANDIN void fn_801909A8(u32, u32, u32, u32, u32, u32) {}
VASK_STANDIN void memcardInit(void*, void*) {}
VASK_STANDIN void* tableResBiosGetResPtr(s32) { return nullptr; }
VASK_STANDIN u32 std082_flagGetValue(u32) { return 0; }

}  // extern "C"
