// The move-sequence system as a whole: the pool of owners, the sequences loaded onto them
// and their entries, as records in console memory that the battle, the scenes and the move
// viewer hold by address. The calls the battle engine already made before this system
// existed stay declared in moves/move_scripts.h; everything else of the system is here.
#pragma once

#include "moves/waza_effect.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The pool: the owner records and the particle banks of the stop and aura particles.
typedef struct WazaPoolHeader {
  u32 entries;  // console address of `count` WazaEffect records
  u16 count;
  u8 active;  // keep flag: a release leaves archive group 1783 loaded
  u8 pad;
  u32 resourceA;  // stop particle bank, 0 without particles
  u32 resourceB;  // aura particle bank
  u16 handle;
  u16 pad2;
} WazaPoolHeader;

extern WazaPoolHeader lbl_80467CC0;
// Archive groups the battle keeps loaded; a sequence's archive is released only when no
// sequence and no entry here holds it.
extern u16 wazaSequenceKeptGroups[16];

#define WAZA_SEQUENCE_PARTICLE_GROUP 1783
#define WAZA_SEQUENCE_STOP_BANK 0x11EF2400u
#define WAZA_SEQUENCE_AURA_BANK 0x11EE2400u

// One sequence loaded onto an owner.
typedef struct WazaSequence {
  u32 state;  // ticks since its start
  s32 entryCount;
  u32 flags;
  s32 kind;  // the owner's motion slot
  s32 startOffset;
  u8 active;
  u8 stopping;  // 0 running, 1 end at this update, 255 ended
  u8 cameraActive;
  u8 cameraByte;
  u32 resourceGroup, resourceA, resourceB;  // camera archive and camera
  u32 firstNode;
  u16 nodeHandle;
  u16 handle;
  u16 moveIndex;
  u16 animationMode;  // part 1 to 4
  u16 resourceId;  // archive group of the file
  u16 pad;
  u32 previous, next;
  u32 owner;
} WazaSequence;

// Entry states.
enum { WAZA_NODE_WAITING = 0, WAZA_NODE_RUNNING = 1, WAZA_NODE_DONE = 2, WAZA_NODE_HOLDING = 3, WAZA_NODE_BROKEN = -1 };

// One entry of a sequence; the words of `u` depend on the kind.
typedef struct WazaSequenceNode {
  s32 linkKey, kind, linkedEntryKey, sourceIndex, targetIndex, timingIndex, bankLink;
  u32 flags;
  s32 attachment, partIndex, positionType;
  s32 timing[16];
  s32 runtimeState, startTime, currentTime;
  union {
    u32 w[10];
    struct {
      s32 valueKind, value;
    } timer;
    struct {
      u32 group, modelRes, archiveRes;
      s32 animType, anim, texAnimType, texAnim, carry, carryJoint;
      u32 modelFlags;
    } model;
    struct {
      u32 group, bankRes;
      s32 emitter;
      u32 mode;
      u32 bank;
      u32 node;
      u32 linked;
    } particle;
    struct {
      u32 handle;
      s32 ticks;
      s32 selector1, selector2;
      s32 effectKind;
    } effect;
    struct {
      u32 sound;
      u32 control;
    } sound;
    struct {
      s32 action;
    } control;
  } u;
  s32 attached;
  u32 model;
  u32 next, previous;
  u32 sequence;
} WazaSequenceNode;

// ---- Game data (filled from the disc at start-up), rows in native order
// Creature owner resources by model number: 12-byte rows (group, resource, unused).
#define WAZA_OWNER_ROWS 512
extern u8 lbl_80370BD0[WAZA_OWNER_ROWS * 12];
extern u32 lbl_80478CD0;
// Model 201's forms: 8-byte rows (group, resource), by form letter.
#define WAZA_FORM_ROWS 32
extern u8 lbl_80374E40[WAZA_FORM_ROWS * 8];
extern u32 lbl_80478CF0;
// Shiny models of their own: 12-byte rows (model number as 16 bits, group, resource).
extern u8 lbl_80374F20[WAZA_OWNER_ROWS * 12];
extern u32 lbl_80478CF8;
// Trainer owner resources: 12-byte rows (group, resource, unused).
#define WAZA_TRAINER_ROWS 256
extern u8 lbl_80370840[WAZA_TRAINER_ROWS * 12];
extern u32 lbl_80478CC8;
// The sequence-file lookup (vask/wzx_lookup.hpp): kinds (28-byte rows), variants (32),
// stand-alone pairs (12) and the creatures' own versions (16-byte rows, 367 of them).
#define WAZA_KIND_ROWS 512
#define WAZA_VARIANT_ROWS 128
#define WAZA_PAIR_ROWS 512
#define WAZA_OWN_ROWS 367
extern u8 lbl_8036E150[WAZA_KIND_ROWS * 28];
extern u32 lbl_80478CC0;
extern u8 lbl_80373210[WAZA_VARIANT_ROWS * 32];
extern u32 lbl_80478CE8;
extern u8 lbl_803727C8[WAZA_PAIR_ROWS * 12];
extern u32 lbl_80478CE0;
extern u8 lbl_80373750[WAZA_OWN_ROWS * 16];

// ---- System
void wazaSequenceSysInitWithoutParticles(u32 count);
WazaEffect* wazaSequenceSysAllocOwner(void);
WazaSequence* wazaSequenceGetWaza(WazaEffect* owner, u32 id, u32 part);
// The archive group and resource of the sequence file (id, part, variant) for the owner (a
// creature owner may have a version of its own); both 0 when there is none.
void wazaSequenceGetWazaResource(void* owner, u32 id, u32 part, u32 variant, u32* group, u32* resource);
// How many files (id, part) has: at most one for part 4, the id's own and its variants'
// for parts 1 to 3; 0 for part 0, id 0 or an id past its table.
s32 wazaSequenceCheckResExists(u32 id, u32 part);
void wazaSequenceSysApplyStopWaza(void* owner, u32 id, u32 part);
void wazaSequenceClearFlag16(void* owner, u32 id, u32 part);
u8 wazaSequenceSysIsWazaEnd(void* owner, u32 id, u32 part, u32 type);
s32 wazaSequenceSysGetWazaTimeById(void* owner, u32 id, u32 part, u32 type);
s32 wazaSequenceSysGetWazaTime(WazaEffect* owner, WazaSequence* sequence, u32 type);
u8 wazaSequenceSysIsAllEnd(u32 type);
void wazaSequenceSysFreeOwnerSequences(WazaEffect* owner);
void wazaSequenceOwnerFreeSequences(WazaEffect* owner);
void wazaSequenceSysResetAnimationExcept(WazaEffect* owner);
u8 wazaSequenceOwnerAddSequence(WazaEffect* owner, void* file, u32 size);
// Room shadows.
void* wazaSequenceSysGetModelShadowLight(void);
s32 wazaSequenceSysGetModelShadowCount(void);
const u32* wazaSequenceSysGetModelShadowList(void);

// ---- Owners
u8 sequenceLoad(WazaEffect* owner, void* resource, u32 size);
u8 wazaSequenceOwnerLoadResource(WazaEffect* owner, void* resource, u32 size);
void wazaSequenceOwnerRelease(WazaEffect* owner);
void wazaSequenceOwnerApplyShinyColors(WazaEffect* owner);
void wazaSequenceOwnerResetFlags(WazaEffect* owner);
void wazaSequenceOwnerSetState(void* owner, u8 which);
void wazaSequenceOwnerSetAura(WazaEffect* owner);
void wazaSequenceOwnerClearAura(WazaEffect* owner);
void wazaSequenceOwnerSetStop(WazaEffect* owner);
void wazaSequenceOwnerClearStop(WazaEffect* owner);
u8 wazaSequenceOwnerSetNull(WazaEffect* owner);
u8 wazaSequenceOwnerClearNull(WazaEffect* owner);
void wazaSequenceOwnerSetParticleVisibility(WazaEffect* owner, u8 visible);
void wazaSequenceSetDownFlag(WazaEffect* owner, u8 value);
f32 wazaSequenceOwnerGetSizeScale(WazaEffect* owner);
u8 wazaSequenceOwnerGetColorSwapActive(WazaEffect* owner);
WazaSequenceNode* wazaSequenceOwnerFindEntry(WazaSequence* sequence, s32 key);
// The motion record of a slot, or null without a table or past the count.
u8* wazaSequenceOwnerMotionRecord(WazaEffect* owner, s32 slot);
// Draws the running model entries of `sequence` whose model group (0, or 1 for models with
// flag 0x200) is `group`, in render pass `pass` (0x10, 0x1000 or 0x2000).
void wazaSequenceOwnerDrawAttached(WazaSequence* sequence, u32 pass, u32 group);

// ---- Sequences
u8 wazaSequenceLoadData(WazaSequence* sequence, const void* file, u32 size);
void wazaSequenceStart(WazaSequence* sequence);
s32 wazaSequenceUpdate(WazaSequence* sequence);
void wazaSequenceApplyStop(WazaSequence* sequence);
void wazaSequenceReleaseOwner(WazaSequence* sequence);
void wazaSequenceFree(WazaSequence* sequence);
u8 wazaSequenceVexlornMotionStart(WazaEffect* owner, u8 enabled);
f32 wazaSequenceGetEffectScale(WazaSequence* sequence, s32 sizeClass);

// ---- Entries
u8 wazaSequenceEntryStart(WazaSequenceNode* node);
u8 wazaSequenceEntryUpdate(WazaSequenceNode* node, s32 elapsed);
u8 wazaSequenceEntryStop(WazaSequenceNode* node, u8 immediate);
// The starts of the visual entries: 1 when the model, particle generator or effect began.
u8 _wazaSequenceModelEntryStart(WazaSequenceNode* node);
u8 _wazaSequenceParticleEntryStart(WazaSequenceNode* node);
u8 _wazaSequenceEffectEntryStart(WazaSequenceNode* node);
// The joint an entry attaches to (of the owner's model, or of its linked model entry's with
// flag bit 0), as a part handle the caller releases; null for the owner's centre or none.
void* wazaSequenceEntryGetAttachPart(WazaSequenceNode* node);
// The fanfare thread of sound entries (one for the whole system), 0 for none.
extern u32 wazaSequenceFanfareThread;

// ---- Diagnostics for the port's debug commands
WazaEffect* pc_waza_owner(s32 i, s32* count);
WazaSequence* pc_waza_owner_seq(WazaEffect* owner);
u8* pc_waza_seq_timing(WazaSequence* sequence);

#ifdef __cplusplus
}  // extern "C"
#endif
