// The field particle layer: the engine-side owner of particle effects. It registers loaded
// particle files as banks, starts effects as nodes with a generator that can follow a
// model's joint, steps and draws the particles for the engine's render layers, reaps
// finished effects and serves the move-effect sequences' node operations.
#pragma once

#include "particle/ps_types.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FieldParticleFile {
  u32 magic;
  u32 description;
  u32 data;
  u32 dataSize;
  u32 texture;
} FieldParticleFile;

typedef struct FieldParticleNode FieldParticleNode;

typedef struct FieldParticleBank {
  u8 active;
  u8 texture_type;  // bank slot number
  u8 pad_02[2];
  FieldParticleFile* file;
  FieldParticleNode* slots[64];
} FieldParticleBank;

struct FieldParticleNode {
  u8 active;
  u8 field_01;  // no life limit: never reaped
  u16 selector;
  u8 field_04;  // list choice
  u8 field_05;  // follow once
  u8 field_06;  // follow update pending
  u8 pad_07;
  u64 field_08;  // start time (retrace counter)
  FieldParticleBank* bank;
  KPL_Generator* generator;
  Vec local_position, local_rotation, local_scale;
  Vec position;
  s32 transform_state;
  u32 field_48;  // followed model (console address)
  u32 field_4C;  // followed joint index
  Vec transformed_position, transformed_rotation, transformed_scale;
};

void kxParticleInit(u32 bankCount, u32 nodeCount);
void* kxParticleBankLoad(void* data, u32 id);
FieldParticleNode* kxParticleCreate(void* bank, u16 id, u8 list);
void kxParticleLinkToJObj(FieldParticleNode* node, void* part, s32 mode, u8 once, u8 reset, u8 link);
void kxParticleSetVecB(FieldParticleNode* node, const Vec* v);
void KXmodelSetParticleVisibility(void* bank, u8 visible);
// Ends every node of a bank (with kill 1 their particles too); the bank stays registered.
void kxParticleKill(void* bank, u32 kill);
void kxParticleKillOwned(FieldParticleNode* node, u8 kill);
void kxParticleKillAll(void* bank);
void kxParticleKillOldest(void* bank);
// Once per frame with the retraces the frame took; a render pass (pass code, layer); the
// reaping of finished effects at the end of rendering.
void kxParticleUpdate(u32 frameStep);
void kxParticleDraw(u32 group, u8 layer);
void kxParticleUpdateAll(u32 steps);

// The scene graph's joint particle callback (a display-time entry or an animation key):
// starts command list `id` of the linked bank of the model that holds the joint (the
// entry's bank field is only reported), following the joint in the model's attach mode.
void kxParticlePtclHook(s32 unused, s32 bankField, s32 id, KPL_JObj* jobj);

// The move-effect sequences' node operations.
void fn_80118E8C(FieldParticleNode* node, const Vec* v);
void fn_80118DE0(FieldParticleNode* node, const Vec* v, u8 apply, u8 motion);
void fn_80118F7C(FieldParticleNode* node, Vec* out);
void fn_80118C88(FieldParticleNode* node, u8 visible);
void fn_80118CAC(FieldParticleNode* node, u8 enable);
void fn_80118CD0(FieldParticleNode* node, u8 enable);
void fn_80118CF4(FieldParticleNode* node, u8 radius, u8 height);
void fn_80118D18(FieldParticleNode* node, u8 enable);
void fn_80118D3C(FieldParticleNode* node, u8 enable, u8 local);
void fn_80118D60(FieldParticleNode* node, u8 enable);
u32 fn_80118D84(FieldParticleNode* node);
s32 fn_80118DA8(FieldParticleNode* node);

#ifdef __cplusplus
}  // extern "C"
#endif
