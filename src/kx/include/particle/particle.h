// The particle system's live state: registered banks and their lookups, the 16 particle
// lists with their free list and draw-order sort, creation and ending of particles and
// families, the eight point joints, the shared transform records, and the generator
// placement setters the field layer switches. Generators, the interpreter and the drawer
// have their own headers; every record is in particle/ps_types.h.
#pragma once

#include "particle/ps_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Banks
void psInitDataBank(s32 bank, void* cmdBank, void* texBank, void* refTable, void* formBank);
void psFreeBankTablesPC(u32 bank);
// What the loader knows of the file behind a registered bank: programs inside the file
// never run past its end, and reference numbers at or above `refCount` name nothing. A
// program elsewhere (or of a bank without limits) is bounded only by the per-step command
// count: psGetProgramEndPC gives null for it.
void psSetBankLimitsPC(u32 bank, const void* begin, const void* end, u32 refCount);
const void* psGetProgramEndPC(u32 bank, const void* program);
KPL_PSCmdList* psGetCmdList(u32 bank, u32 id);
// The texture group of a bank, or null when the group lies beyond the bank's table.
KPL_PSTexGroup* psGetTexGroup(u32 bank, u32 group);
void* psGetForm(u32 bank, u32 group, u32 pose);
// The command-list id at a reference number; false when the number lies past the table.
BOOL psGetRefIdPC(u32 bank, u32 ref, u32* id);

// ---- Lists
void _psLinkInit(s32 count);
void _psListClear(void);
KPL_Particle* _psListNew(KPL_Particle* parent, u32 linkNo);
void _psListDelete(KPL_Particle* pp, KPL_Particle* parent);
KPL_Particle* _psListGetFirst(s32 linkNo);
KPL_Particle* _psListGetNext(KPL_Particle* pp);
KPL_Particle* particleSort(s32 linkNo, KPL_Particle** firstPass, KPL_Particle** secondPass);
// A particle of the list changed its pass or class bits: its next sort starts afresh.
void psListKindChangedPC(u32 linkNo);
u16 psGetActiveParticleCountPC(void);
u16 psGetPeakParticleCountPC(void);

// ---- Particles
void psInitParticle(s32 count);
KPL_Particle* psGenerateParticle0(KPL_Particle* parent, u32 linkNo, u32 bank, u32 kind, u32 texGroup, const u8* program,
                                  u32 life, const Vec* pos, const Vec* vel, f32 size, f32 grav, f32 fric, u32 palflag,
                                  KPL_Generator* gen, u32 interpret);
KPL_Particle* psGenerateParticleID0(KPL_Particle* parent, u32 linkNo, u32 bank, u32 id, u32 interpret);
KPL_Particle* psGenerateParticle(u32 linkNo, u32 bank, u32 kind, u32 texGroup, const u8* program, u32 life, u32 palflag,
                                 const Vec* pos, const Vec* vel, f32 size, f32 grav, f32 fric, KPL_Generator* gen);
KPL_Particle* psKillParticle(KPL_Particle* pp);
// Ends a particle whose predecessor in its list is known (null: it is the head).
void psEndParticlePC(KPL_Particle* pp, KPL_Particle* prev);
void psKillAllParticle(void);
void psRemoveParticle(void);
void psKillFamily(s32 idnum, s32 linkNo);
void psKillGeneratorChild(KPL_Generator* gp);
u32 psGetGeneratorChildMaxLife(KPL_Generator* gp);
u32 psGetParticleChildCount(KPL_Generator* gp);
void psSetParticleVisibility(KPL_Generator* gp, u8 visible);

// ---- Points
void psSetPointJObj(s32 no, KPL_JObj* jobj);
void psSetPointJObjNodup(KPL_JObj* jobj, s32 no);
void psClearPointJObj(void);
void psDeletePntJObjwithParticle(KPL_Particle* pp);
KPL_JObj* psGetPointJObjPC(s32 slot);

// ---- Generator placement
void psLinkChildGensToJObj(KPL_Generator* gp, KPL_JObj* jobj);
void psUnlinkChildGensFromJObj(KPL_Generator* gp);
void psSetVelocityRotationInLocal(KPL_Generator* gp, u8 enable);
void psSetOffsetRotationInLocal(KPL_Generator* gp, u8 enable, u8 local);
void psSetParticleTexScaling(KPL_Generator* gp, u8 enable);
void psSetTornadoScaling(KPL_Generator* gp, u8 radius, u8 height);
void psSetNodeScaling(KPL_Generator* gp, u8 enable);
void psSetRandomVelocityScaling(KPL_Generator* gp, u8 enable);
void psSetGeneratorAngleRadiusScale(KPL_Generator* gp, const Vec* scale, u8 motion);

// ---- Transform records
s32 psInitAppSRT(s32 count, s32 size);
void psRemoveAppSRT(void);
KPL_psAppSRT* psAddGeneratorAppSRT(KPL_Generator* gp, u8 type);
s32 psAttachGeneratorAppSRT(KPL_Generator* gp, KPL_psAppSRT* srt);
s32 psAttachParticleAppSRT(KPL_Particle* pp, KPL_psAppSRT* srt);
s32 psRemoveGeneratorAppSRT(KPL_Generator* gp);
s32 psRemoveParticleAppSRT(KPL_Particle* pp);
s32 psChangeGeneratorAppSRT(KPL_Generator* gp, KPL_psAppSRT* srt);
s32 psChangeParticleAppSRT(KPL_Particle* pp, KPL_psAppSRT* srt);

#ifdef __cplusplus
}  // extern "C"
#endif
