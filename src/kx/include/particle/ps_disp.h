// The particle drawer's entry points: one pass of chosen lists into GX, the draw frame
// counter, the fog object fogged particles use, and the state setters and geometry
// builders the pass runs per particle.
#pragma once

#include "particle/ps_types.h"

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

// ---- State set-up (sent only when it changed since the pass's first particle)
void psSetupTevCommon(void);
void psSetupTevInvalidState(void);
void psSetupTev(KPL_Particle* p);
void setupChanReg(KPL_Particle* p);
void setupTevReg(KPL_Particle* p);
// The same with the kind the particle is drawn with (a texture that cannot be drawn
// takes the textured bit away); psSetupTevKindPC returns that kind as the stages use it.
u32 psSetupTevKindPC(KPL_Particle* p, u32 kind);
void psSetupChanPC(u32 kind);
void psSetupChanRegKindPC(KPL_Particle* p, u32 kind);
void psSetupTevRegKindPC(KPL_Particle* p, u32 kind);

// ---- Geometry
void psDispSub(KPL_Particle* p, const void* form);
void psDispSubAppSRT(KPL_Particle* p, const void* form);
void psDispSubMakePolygon(KPL_Particle* p, const void* form, const Vec* pos, const Vec* vel, const Vec* right,
                          const Vec* up);
KPL_Particle* psDispSubPointTrail(KPL_Particle* p);
void psDispSubAPPSRTPoint(KPL_Particle* p);

#ifdef __cplusplus
}  // extern "C"
#endif
