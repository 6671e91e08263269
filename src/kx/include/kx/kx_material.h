// The engine's materials: a work record beside one scene-graph material that remembers what
// game code replaced on it (first texture, pixel-engine description, alpha, render flags)
// so that each change can be undone, and that adds its own stages to the material's colour
// computation (a tint, a channel swap, an environment map). Whole models are changed through
// one shared, counted list of their materials (the model-wide calls are in kx/kx_model.h).
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_MObj KPL_MObj;
typedef struct KPL_TObj KPL_TObj;
typedef struct KPL_PEDesc KPL_PEDesc;
typedef struct KXtextureHandle KXtextureHandle;

// Extension bits.
#define KXMAT_EXT_MODULATE 1u
#define KXMAT_EXT_SWAP 2u
#define KXMAT_EXT_ENVMAP 4u

typedef struct KXmaterial {
  u8 inUse;
  u8 alpha;  // the material's alpha kept as 0..255
  u16 extensions;  // KXMAT_EXT_ bits in force
  u32 savedFlags;  // render flags before KXmaterialSetFlags
  KPL_MObj* mobj;
  u8 modulate[4];  // tint red, green, blue, alpha; 127 each is neutral
  u32 channels[4];  // channel taken for red, green, blue, alpha; 0, 1, 2, 3 is neutral
  KPL_TObj* envTObj;
  u8* envImageDesc;
  KXtextureHandle* envTexture;
  s32 envMode, envType;
  f32 envBlend;
  u8* savedImageDesc;  // the first texture's own description while replaced
  KPL_PEDesc* savedPEDesc;  // the material's own pixel-engine description while replaced
} KXmaterial;

// "Nothing saved" in the two saved descriptions.
#define KXMAT_NONE_SAVED ((void*)(uintptr_t)0xFEFEFEFEu)

// The pool (1024 in the game): records, count, heap handle.
extern KXmaterial* lbl_8047AB1C;
extern u32 lbl_8047AB20;
extern u16 lbl_8047AB18;
// The pool, and the engine's material class made the default of every material loaded after.
void KXmaterialInit(u32 count);
void _KXmaterialObjInit(void);
KXmaterial* KXmaterialCreate(void);
// Undoes every change and extension and frees the record.
void KXmaterialRemoveExtraTObj(KXmaterial* mat);
// The material object's record (null when none is linked).
KXmaterial* KXmaterialOfMObj(const KPL_MObj* mobj);

void KXmaterialSetTexture(KXmaterial* mat, KXtextureHandle* texture);
void KXmaterialResetTexture(KXmaterial* mat);
void KXmaterialStoreAlpha(KXmaterial* mat);
void KXmaterialSetAlpha(KXmaterial* mat, f32 alpha);
void KXmaterialResetAlpha(KXmaterial* mat);
void KXmaterialSetModulate(KXmaterial* mat, const u8 rgba[4]);
void KXmaterialGetModulate(const KXmaterial* mat, u8 rgba[4]);
void KXmaterialSetColorChannels(KXmaterial* mat, u32 r, u32 g, u32 b, u32 a);
void KXmaterialSetEnvMapParams(KXmaterial* mat, s32 mode, s32 type, f32 blend, KXtextureHandle* texture);
void KXmaterialSetEnvMapBlendValue(KXmaterial* mat, f32 blend);
void KXmaterialEnableExtension(KXmaterial* mat, u32 mask);
void KXmaterialDisableExtension(KXmaterial* mat, u32 mask);
u32 KXmaterialGetEnabledExtensions(const KXmaterial* mat);
void KXmaterialSetPEdescr(KXmaterial* mat, KPL_PEDesc* desc);
void KXmaterialResetPEdescr(KXmaterial* mat);
// Engine render flags: bits 0-3 are render bits 0-3, bit 4 render bit 30, bits 5-6 render
// bits 13-14.
u32 KXmaterialGetFlags(const KXmaterial* mat);
void KXmaterialSetFlags(KXmaterial* mat, u32 flags);
void KXmaterialResetFlags(KXmaterial* mat);

#ifdef __cplusplus
}  // extern "C"
#endif
