// The particle drawer's entry points: one pass of chosen lists into GX, the draw frame
// counter, and the fog object fogged particles use.
#pragma once

#include "game/ps_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_Fog KPL_Fog;

// Mode 0 advances the draw frame counter; 1 draws the first pass, 2 the second, of every
// list whose bit is set in the mask.
void psDispMain(u32 mask, u32 mode);
u8 psGetDrawFrameCounterPC(void);
// psSetFog holds the given fog object (a reference of its own, the previous one dropped);
// fn_8016EA88 only drops the held one.
void psSetFog(KPL_Fog* fog);
void fn_8016EA88(void);

#ifdef __cplusplus
}  // extern "C"
#endif
