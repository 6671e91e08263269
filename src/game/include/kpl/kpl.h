// The parts of the scene-graph library (KPL) and the visual effects on it that are not
// built yet, as the engine calls them: the display-object tables and the particle, effect
// and fade systems. Their stand-ins (src/game/standins/kpl.cpp) draw nothing. The built
// parts have their own headers (kpl/mtx.h, kpl/class.h, ...); the video record is the
// library's (kpl/vi.h).
#pragma once

#include "kpl/vi.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Particles, effects and fades
void fn_80191484(u32 count);
void kxParticleInit(u32 generators, u32 particles);
void fadeInit(void);
void KXeffectInit(u32 count);

#ifdef __cplusplus
}  // extern "C"
#endif
