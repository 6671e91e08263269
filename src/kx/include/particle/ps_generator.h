// Particle generators: emitters made from a bank's command list that sit at a position
// (or follow a joint), gather an emission count each step and ask the particle system for
// particles placed by their shape. The active list is walked by the particle code too
// (families, visibility, child counts).
#pragma once

#include "particle/ps_types.h"
#include "kpl/cobj.h"

#ifdef __cplusplus
extern "C" {
#endif

void psInitGenerator(s32 count);
u16 psGetNewIDNum(void);
KPL_Generator* psGeneratorAlloc(void);
KPL_Generator* psCreateGeneratorID(u32 linkNo, u32 bank, u32 index);
void psExecGenerator(u32 mask);
void psKillGenerator(KPL_Generator* gp);
void psKillGeneratorID(u16 idnum);
void psKillAllGenerator(void);
void psRemoveGenerator(void);
void psSetBillboardCamera(KPL_CObj* cobj);
void genPosUpdate(KPL_Generator* gp);
// The active list's head, and the live and peak generator counts.
KPL_Generator* psGetActiveGeneratorPC(void);
u16 psGetActiveGeneratorCountPC(void);

// Hooks of shapes above 8.
typedef void (*psExtCreateGenFunc_t)(KPL_Generator* gp, const KPL_PSCmdList* list);
typedef void (*psExtExecGenFunc_t)(KPL_Generator* gp, Mtx frame);
void psSetExtGenFuncsPC(psExtCreateGenFunc_t create, psExtExecGenFunc_t exec);

// The scene graph's constants (kpl/mtx.h, from the game's data) behind the smallest drawn
// size and emission count (lbl_80478ACC) and the near-zero limit of the angle
// computations (lbl_80478AC8); the setter writes those globals, for tests.
f32 psGetMinSizePC(void);
f32 psGetNearZeroPC(void);
void psSetConstantsPC(f32 minSize, f32 nearZero);

#ifdef __cplusplus
}  // extern "C"
#endif
