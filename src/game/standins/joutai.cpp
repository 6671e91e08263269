// Stand-ins of the battle engine's conditions (battle/joutai.h): no condition exists, so
// none is held or kept; clearing slots clears their 16 bytes.
#include "battle/joutai.h"

#include <string.h>

#include "doredo/standin.h"

extern "C" {

VASK_STANDIN u16 joutaiDataBiosGetStatus(u32) { return 0; }
VASK_STANDIN u32 joutaiDataBiosGetName(u32) { return 0; }
VASK_STANDIN void joutaiInitAry(void* first, u32 count) {
  if (first != nullptr) memset(first, 0, size_t(count) * 16);
}
VASK_STANDIN void joutaiInitJoutaiDataId(void*, u32) {}
VASK_STANDIN u32 joutaiIsJoutaiDataId(void*, u32) { return 0; }
VASK_STANDIN void joutaiCopy(void*, void*, u32) {}
VASK_STANDIN void joutaiSetBuff(void*, u32, u32) {}
VASK_STANDIN u32 joutaiGetBuff(void*, u32) { return 0; }
VASK_STANDIN void joutaiSetIdBuff(void*, u32, u16) {}
VASK_STANDIN u16 joutaiGetIdBuff(void*, u32) { return 0; }
VASK_STANDIN u32 joutaiGetUserFightTargetId(void*, u32) { return 0; }
VASK_STANDIN void joutaiSetKaisuuJoutaiDataId(void*, u32, s32) {}
VASK_STANDIN s32 joutaiGetKaisuuJoutaiDataId(void*, u32) { return -1; }
VASK_STANDIN void joutaiSetNowKaisuuJoutaiDataId(void*, u32, s32) {}
VASK_STANDIN s32 joutaiGetNowKaisuuJoutaiDataId(void*, u32) { return -1; }
VASK_STANDIN void joutaiSetCountAsJoutaiDataId(void*, u32, s32) {}
VASK_STANDIN s32 joutaiGetCountAsJoutaiDataId(void*, u32) { return -1; }
VASK_STANDIN void joutaiWriteJoutaiDataId(void*, u32, u32) {}
VASK_STANDIN u32 joutaiCheckWriteJoutaiDataId(void*, u32) { return 0; }

}  // extern "C"
