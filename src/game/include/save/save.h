// Save data, the table resources and the story flags as the engine calls them: the
// current save and its buffers, the play time, the save's sections, the memory card and
// the flag reader. They are not built yet; their stand-ins (src/game/standins/save.cpp)
// have no current save.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void* savedataBiosGetNowSavedataPtr(void);
void savedataBiosSetNowSavedataPtr(void* save);
void* savedataBiosGetSavedataBufferPtr(void);
void* savedataBiosGetGamedataPtr(void);
f32 gamedatasaveBiosGetPlaytime(void);
void gamedatasaveBiosSetPlaytime(f32 seconds);
void savedataCreate(void);
u32 savedataGetStatus(s32 item);
void fn_801909A8(u32 flags0, u32 size0, u32 flags1, u32 size1, u32 flags2, u32 size2);
void memcardInit(void* attach, void* detach);
void* tableResBiosGetResPtr(s32 index);
u32 std082_flagGetValue(u32 flag);

#ifdef __cplusplus
}  // extern "C"
#endif
