// The loader of effect entries in a move-effect sequence file, and the trace ribbon. The
// sequence loader hands each effect record here; what comes back is the kind's initial data
// block (with its key list, embedded texture or model archive already made) for the kind's
// creator, the joint slots and default length the sequence needs, and where the next entry
// begins. Records are read against the end of the file they came from: a record, a key list
// or an embedded picture that would pass it is refused with a line, never read.
#pragma once

#include "effect/effect_blocks.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WazaEffectEntry {
  s32 kind;  // WAZA_EFFECT_*, or -1 when the entry makes no effect
  s32 duration;  // retraces
  s32 jointSlot[2];  // the owner's joint slots the sequence resolves (bolt, lightning, leaves: one; trace: two)
  s32 slotCount;
  s32 length;  // the entry's length when the sequence gives none
  union {
    u8 bytes[208];
    EffectFilter filter;
    EffectBolt bolt;
    EffectElectron electron;
    EffectLightning lightning;
    EffectTrace trace;
    EffectLeaves leaves;
    EffectSea sea;
    EffectSurf surf;
    EffectEnvMap envMap;
    EffectBlur blur;
    EffectAura aura;
    EffectBillboard billboard;
    EffectDistortion distortion;
  } data;
} WazaEffectEntry;

// Reads the effect record at `record` into `entry`. The file's end is learned from the engine
// heap block that holds it; a record outside any live block is refused. Returns where the
// next entry begins, or null when reading this file's entries must end (unknown kind or form,
// or a file whose end cannot be learned).
const u8* fn_801364A8(WazaEffectEntry* entry, const u8* record);
// The same with the bytes left in the file from `record` given.
const u8* wazaEffectEntryReadPC(WazaEffectEntry* entry, const u8* record, u32 available);
// Frees what an entry made that no effect took over (keys, texture, archive and model).
void wazaEffectEntryReleasePC(WazaEffectEntry* entry);
// Makes the effect of a read entry through its kind's creator: the effect id, or 0.
u16 wazaEffectEntryCreatePC(const WazaEffectEntry* entry);

// An embedded texture copied into a heap block that the texture owns, or null when the heap
// is out or the picture's levels or palette pass its `size` bytes.
void* wazaEffectLoadTexturePC(const u8* image, u32 size);
// An embedded model archive registered in resource group 20000 under a new id, a model made
// from it under a second one and hidden; false (and nothing kept) when either fails.
u8 wazaEffectLoadArchivePC(const u8* archive, u32 size, u32* archiveId, u32* modelId, void** model);
void wazaEffectReleaseArchivePC(u32 archiveId, u32 modelId);

// The trace effect (kind 4).
u16 tracefxEffectCreate(const void* initial);
BOOL tracefxStartEffect(void* data, u32 param);
BOOL _tracefxUpdate(void* data, u32 step);
void _tracefxRender(void* data);
void fn_80137A2C(void* data);  // stop: frees the ring and the table
void fn_801379E4(void* data);  // destroy: frees the texture

#ifdef __cplusplus
}  // extern "C"
#endif
