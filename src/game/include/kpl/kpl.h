// The scene-graph library (KPL) and the visual effects on it, as the engine calls them:
// the shared random generator, rotations, the particle, effect and fade systems, the
// video record and the assertion stop. It is not built yet; its stand-ins
// (src/game/standins/kpl.cpp) draw nothing and keep a plain random generator.
#pragma once

#include "pelorin/mtx.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- The random generator
extern u32 lbl_80478C90;   // the generator's own state word
extern u32* lbl_80478C94;  // where the generator's state lives
u32 KPL_Rand(void);
f32 KPL_Randf(void);

// ---- Rotations
void EulerToQuat(const Vec* euler, Quaternion* out);

// ---- Particles, effects and fades
void fn_80191484(u32 count);
void kxParticleInit(u32 generators, u32 particles);
void fadeInit(void);
void KXeffectInit(u32 count);

// The video record (KPL_VIInfo). It opens with the current display settings, which open
// with the current render mode.
extern u8 lbl_80466BC0[];

// Stops the program for a failed assertion of the scene graph.
__attribute__((noreturn)) void __assert(const char* file, int line, const char* expression);

#ifdef __cplusplus
}  // extern "C"
#endif
