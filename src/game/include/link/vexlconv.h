// Creature records in the handheld's 100-byte layout, as the handheld link converts them.
// Not built yet; the stand-ins (src/game/standins/link.cpp) leave the buffer and the record
// as they are.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void vexlconvVexlornToTBX(const void* creature, u8* buffer);
void vexlconvVexlornFromTBX(void* creature, const u8* buffer);

#ifdef __cplusplus
}  // extern "C"
#endif
