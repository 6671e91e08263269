// The battle engine's conditions as the creature records use them: the storage class of a
// condition id, and the slot operations on an owner (a creature record or a battle
// record). Not built yet; the stand-ins (src/game/standins/joutai.cpp) know no condition
// (class 0, nothing held) and only clear slots.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { JOUTAI_CLASS_RECORD = 124, JOUTAI_CLASS_DARK = 200 };

u16 joutaiDataBiosGetStatus(u32 id);
u32 joutaiDataBiosGetName(u32 id);
void joutaiInitAry(void* first, u32 count);
void joutaiInitJoutaiDataId(void* owner, u32 id);
u32 joutaiIsJoutaiDataId(void* owner, u32 id);
void joutaiCopy(void* dst, void* src, u32 id);
void joutaiSetBuff(void* owner, u32 id, u32 value);
u32 joutaiGetBuff(void* owner, u32 id);
void joutaiSetIdBuff(void* owner, u32 id, u16 value);
u16 joutaiGetIdBuff(void* owner, u32 id);
u32 joutaiGetUserFightTargetId(void* owner, u32 id);
void joutaiSetKaisuuJoutaiDataId(void* owner, u32 id, s32 value);
s32 joutaiGetKaisuuJoutaiDataId(void* owner, u32 id);
void joutaiSetNowKaisuuJoutaiDataId(void* owner, u32 id, s32 value);
s32 joutaiGetNowKaisuuJoutaiDataId(void* owner, u32 id);
void joutaiSetCountAsJoutaiDataId(void* owner, u32 id, s32 value);
s32 joutaiGetCountAsJoutaiDataId(void* owner, u32 id);
void joutaiWriteJoutaiDataId(void* owner, u32 id, u32 value);
u32 joutaiCheckWriteJoutaiDataId(void* owner, u32 id);

#ifdef __cplusplus
}  // extern "C"
#endif
