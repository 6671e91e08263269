// Stand-ins of the condition-slot writers the battle engine has not built yet: they keep
// nothing, so a dark creature's kept conditions read as empty.
#include "battle/joutai.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void joutaiCopy(void*, void*, u16) {}
VASK_STANDIN void joutaiSetBuff(void*, u16, u32) {}
VASK_STANDIN void joutaiSetIdBuff(void*, u16, u16) {}
VASK_STANDIN u16 joutaiGetIdBuff(void*, u16) { return 0; }
VASK_STANDIN u32 joutaiGetUserFightTargetId(void*, u16) { return 0; }
VASK_STANDIN void joutaiSetKaisuuJoutaiDataId(void*, u16, s32) {}
VASK_STANDIN void joutaiSetNowKaisuuJoutaiDataId(void*, u16, s32) {}
VASK_STANDIN void joutaiSetCountAsJoutaiDataId(void*, u16, s32) {}

}  // extern "C"
