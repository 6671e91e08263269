// The visual effects on the scene-graph library (KPL) that are not built yet, as the engine
// calls them: the particle, effect and fade systems. Their stand-ins
// (src/game/standins/kpl.cpp) draw nothing. The library's parts have their own headers
// (kpl/mtx.h, kpl/class.h, ...); the model bound table (kpl/bound.h) and the video record
// (kpl/vi.h) come with this one.
#pragma once

#include "kpl/bound.h"
#include "kpl/vi.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Particles, effects and fades
void kxParticleInit(u32 generators, u32 particles);
void fadeInit(void);
void KXeffectInit(u32 count);
// The field particle system's per-frame update by the frame step, its drawing in one pass
// (draw group, layer), and its housekeeping.
void kxParticleUpdate(u32 frameStep);
void kxParticleDraw(u32 group, u8 layer);
void kxParticleUpdateAll(u32 steps);

// Kills every generator of a field particle bank (with notify 1 their families too).
void kxParticleKill(void* bank, u32 notify);
// Shows or hides the particles of a bank linked to a model.
void KXmodelSetParticleVisibility(void* bank, u8 shown);

// The particle system's fog: psSetFog holds the given fog object (a reference of its own,
// the previous one dropped); fn_8016EA88 only drops the held one.
typedef struct KPL_Fog KPL_Fog;
void psSetFog(KPL_Fog* fog);
void fn_8016EA88(void);

// A particle bank made from a particle file in memory (null when it cannot be made), and the
// end of every generator of a bank.
void* kxParticleBankLoad(void* data, u32 id);
void kxParticleKillAll(void* bank);

// Remove every particle, every particle generator with its particles, every app-SRT record.
void psRemoveParticle(void);
void psRemoveGenerator(void);
void psRemoveAppSRT(void);

#ifdef __cplusplus
}  // extern "C"
#endif
