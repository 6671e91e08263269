// The visual effects on the scene-graph library (KPL) as the engine calls them: the
// particle system (its own headers, included here for the engine's callers), the effects
// and the fades, whose stand-ins (src/game/standins/kpl.cpp) draw nothing. The library's parts have their own headers
// (kpl/mtx.h, kpl/class.h, ...); the model bound table (kpl/bound.h) and the video record
// (kpl/vi.h) come with this one.
#pragma once

#include "effect/kx_effect.h"
#include "game/kx_particle.h"
#include "game/particle.h"
#include "game/ps_disp.h"
#include "game/ps_generator.h"
#include "kpl/bound.h"
#include "kpl/vi.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Particles, effects and fades
void fadeInit(void);

#ifdef __cplusplus
}  // extern "C"
#endif
