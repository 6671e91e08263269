// The particle program interpreter: once per step every particle's timed changes, its
// byte program, its age, its motion and the point joint it drives.
#pragma once

#include "particle/ps_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Commands one particle may run in one step before it is ended as a runaway program.
#define PS_MAX_COMMANDS_PER_STEP 4096
// Commands all particles together may run in one step (the births inside it included), far
// above what the game's effects spend in a frame. Past it a due program waits one step and
// goes on from the command it reached, so thousands of busy particles cost a step no more
// than this.
#define PS_MAX_COMMANDS_PER_STEP_ALL 65536
// Children born inside the birth of another (each runs its first commands at once) that
// may nest before a program spawning from its own list is refused further children.
#define PS_MAX_BIRTH_DEPTH 32

void psInterpretParticles(u32 mask);
// A new start of the particle system: no command of a step is spent yet.
void psInterpretStartPC(void);
KPL_Particle* psInterpretParticle0(KPL_Particle* pp, KPL_Particle* prev);
const u8* getFloat(const u8* p, f32* out);
const u8* getTime(const u8* p, u16* out);
void modifyDir(KPL_Particle* pp, f32 angle);
void modifyDirGenBase(KPL_Particle* pp, f32 angle, f32 x, f32 y, f32 z);
void setVelToJObj(KPL_Particle* pp, KPL_JObj* jobj);
s32 applyForceJObj(KPL_Particle* pp, KPL_JObj* jobj, f32 force, f32 radius);
void psApplyVelocityLocalRotation(KPL_Particle* pp);
void psApplyOffsetLocalRotation(KPL_Particle* pp, Vec* v);
void psCopyGeneratorData(KPL_Generator* gp, KPL_Generator* src);
// The point of particle pp's orbit around its generator at angle theta and height above
// it, with its radius factor and the tilt angles of the orbit's axis (the motion step's
// formula; the drawer asks it for the point one step back). The sine and cosine the
// motion step kept are used when theta is the angle it kept them for.
void psParticleOrbitPointPC(const KPL_Particle* pp, f32 theta, f32 height, Vec* out);

#ifdef __cplusplus
}  // extern "C"
#endif
