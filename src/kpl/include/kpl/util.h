/* The library's small helpers: colour products, bit counts and the position-normal matrix
 * slot of an envelope index; used by the pools, the polygons and the materials alike. */
#ifndef KPL_UTIL_H
#define KPL_UTIL_H

#include "pelorin/gx_struct.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Each of r, g, b, a = a's component x b's / 255, truncated. */
void KPL_MulColor(const GXColor* a, const GXColor* b, GXColor* result);
u32 KPL_GetNbBits(u32 word);
/* 0..9 -> the GX position-normal matrix slot 3 x index; any other index is an assertion. */
u32 KPL_Index2PosNrmMtx(u32 index);

#ifdef __cplusplus
}
#endif

#endif /* KPL_UTIL_H */
