// Playing a loaded sequence: its start on the owner (motion, hidden models, the move
// camera), the per-frame advance that starts and updates its entries, its stop, letting
// the owner go while the entries run on, and freeing it with its resources.
#include "battle/fight_grid.h"
#include "battle/owner_motion.h"
#include "effect/kx_effect.h"
#include "kx/kx_gfx.h"
#include "kx/kx_model.h"
#include "kx/kx_particle.h"
#include "moves/move_scripts.h"
#include "sequence/move_camera.h"
#include "sequence_internal.h"
#include "sequence/sequence_time.h"
#include "vask/bridge/debug.h"
#include "sequence/waza_viewer.h"

namespace {

using namespace seqsys;

constexpr u32 kHideOthers = 0x04000000;
constexpr u32 kUnlinkBank = 0x08000000;
constexpr u32 kModelGroupFlag = 0x200;

void set_model_flag(void* model, u32 bit, bool on) {
  if (model == nullptr) return;
  auto* m = static_cast<KXmodel*>(model);
  m->flags = on ? (m->flags | bit) : (m->flags & ~bit);
}

s32 word(const u8* r, u32 offset) {
  s32 v;
  memcpy(&v, r + offset, 4);
  return v;
}

}  // namespace

namespace seqsys {

// Takes a sequence apart in the reverse of its loading: what its entries hold, the entry block,
// its resources, its place in the owner's list, then its own block. It does not stop a running
// sequence, so callers run wazaSequenceApplyStop first. It also serves a load that failed halfway,
// where fields not yet filled are still zero and are skipped.
void free_sequence(WazaSequence* s) {
  if (s == nullptr) return;
  WazaEffect* o = owner_of(s);
  // Every entry is in the start order, so the array begins at the lowest of them.
  WazaSequenceNode* nodes = nullptr;
  for (WazaSequenceNode* n = node_at(s->firstNode); n != nullptr; n = node_at(n->next)) {
    if (nodes == nullptr || n < nodes) nodes = n;
  }
  for (s32 i = s->entryCount - 1; nodes != nullptr && i >= 0; --i) {
    WazaSequenceNode* n = &nodes[i];
    switch (n->kind) {
      case 2:
        if (n->u.model.modelRes != 0) fn_800F9210(n->u.model.group, n->u.model.modelRes);
        if (n->u.model.archiveRes != 0) fn_800F9210(n->u.model.group, n->u.model.archiveRes);
        break;
      case 3:
        if (n->u.particle.group != 0) {
          // The bank's particles are killed while the bank still exists; the release on the next
          // line takes the bank's resource away.
          if (n->u.particle.bank != 0) kxParticleKillAll(at<void>(n->u.particle.bank));
          fn_800F9210(n->u.particle.group, n->u.particle.bankRes);
          n->u.particle.bank = n->u.particle.node = 0;
        }
        break;
      case 4:
        if (n->u.effect.handle != 0) KXeffectFree(u16(n->u.effect.handle));
        break;
      case 1:
      case 5:
      case 6: break;
      default: KXlogWrite("wazaSequenceFree: entry %d of kind %d\n", i, n->kind); break;
    }
  }
  free_block(s->nodeHandle);
  if (s->resourceB != 0) fn_800F9210(s->resourceGroup, s->resourceB);
  if (s->resourceA != 0) fn_800F9210(s->resourceGroup, s->resourceA);
  // Off the owner's list (the head is the last loaded).
  WazaSequence* newer = at<WazaSequence>(s->next);
  WazaSequence* older = at<WazaSequence>(s->previous);
  if (o != nullptr) {
    if (newer != nullptr) {
      // With A loaded first, then B, then C, the list runs C, B, A from the head. Freeing B points
      // C's previous at A and, below, A's next at C. Freeing C moves the head to B.
      newer->previous = s->previous;
    } else if (o->sequenceList == SEQ_A32(s)) {
      // The head moves only if it really is this sequence. One whose load failed was never linked:
      // it has no newer neighbour and is not the head, so the owner's list stays as it was.
      o->sequenceList = s->previous;
    }
    if (older != nullptr) older->next = s->next;
    if (o->currentSequence == SEQ_A32(s)) o->currentSequence = 0;
  }
  // Both values live inside the block about to be wiped and freed, so they are copied out first.
  const u32 group = s->resourceId;
  const u16 handle = s->handle;
  memset(s, 0, sizeof *s);
  free_block(handle);
  // An archive that still holds an owner resource stays: the owner's model lives in it.
  release_group_if_unused(group, true);
}

}  // namespace seqsys

extern "C" {

// Starts the motion of the owner's current motionPhase. Returns 0 only when nothing could be done
// (no owner, a busy one, or no model). An owner with the stop flag still gets its model flag set
// and counts as success, though no animation starts.
u8 wazaSequenceVexlornMotionStart(WazaEffect* o, u8 enabled) {
  if (o == nullptr || o->motionBusy) return 0;
  void* model = model_of(o);
  if (model == nullptr) {
    KXlogWrite("wazaSequenceVexlornMotionStart: owner %d has no model\n", s32(o->id));
    wazaViewerSetErrorFlag(WAZA_VIEWER_ERROR_NO_MODEL);
    return 0;
  }
  set_model_flag(model, kModelGroupFlag, enabled != 0);
  if (o->flags & WAZA_EFFECT_STOP) return 1;
  u8* r = wazaSequenceOwnerMotionRecord(o, o->motionPhase);
  const s32 lead = r != nullptr ? word(r, MOTION_REPEAT) : 0;
  if (lead != 0) {
    o->motionStep = 0;
    KXmodelSetAnimIndex(model, wazaSequenceOwnerFindAnim(o));
    if (!(o->flags & WAZA_EFFECT_AURA_ON)) {
      o->texLink = 0;
      KXmodelLinkTexAnimToAnim(model, 1);
    }
    KXmodelSetAnimType(model, 0);
    KXmodelSetAnimRate(model, 0.5f);
    f32 first = 0, last = 0;
    KXmodelGetFrameCount(model, &first, &last);
    const f32 c = last > first ? last : first;
    const s32 frames = s32(c);
    // The animation runs at rate 0.5, so a lead of 100 ticks covers only 50 animation frames.
    const s32 half = lead >> 1;
    s32 loops = 0;
    f32 start = 0;
    // An animation without frames has no loop to count (the console divided by it).
    if (frames > 0) {
      // Whole loops and a remainder are split so that the last loop ends exactly with the lead.
      // With 30 frames and half at 50, loops is 1 and rest is 20: play starts at frame 10, runs 20
      // frames to the end, then loops once.
      loops = half / frames;
      const s32 rest = half % frames;
      start = c - f32(rest);
      // An exact multiple would otherwise start on the last frame. With half at 60 and 30 frames,
      // loops goes from 2 to 1 and play starts at frame 0, so the first pass counts as one of the
      // two.
      if (rest == 0 && loops != 0) {
        --loops;
        start = c - f32(frames);
      }
    }
    // The loop count is written to the same field the lead was read from, so from here on the
    // record holds loops, not ticks.
    memcpy(r + MOTION_REPEAT, &loops, 4);
    KXmodelSetAnimFrame(model, start);
    KXmodelStartAnimation(model);
    return 1;
  }
  if (o->motionPhase == 10) {
    wazaSequenceOwnerStartMotion(o);
    return 1;
  }
  // Without a lead the motion begins at step 1 at once, whereas the lead above leaves the owner at
  // step 0.
  o->motionStep = 1;
  if (r != nullptr && word(r, MOTION_STEPS + 8) != 0) {
    wazaSequenceOwnerPlayIdle(o, 1, 0);
  } else {
    wazaSequenceOwnerPlayMotion(o, r != nullptr ? u32(word(r, MOTION_STEPS + 12)) : 0, 0);
  }
  return 1;
}

// Does nothing if the sequence already runs. An owner has one current sequence, so the one before
// is stopped first; that stop clears currentSequence and undoes its model flag, camera and hiding
// before this one sets its own.
void wazaSequenceStart(WazaSequence* s) {
  WazaEffect* o = owner_of(s);
  if (s == nullptr || o == nullptr || s->active) return;
  if (WazaSequence* current = at<WazaSequence>(o->currentSequence)) wazaSequenceApplyStop(current);
  if (o->creature && s->animationMode == 2) wazaSequenceSysResetAnimationExcept(o);
  wazaSequenceOwnerSetAnim(o, s);
  void* model = model_of(o);
  if ((s->flags & kUnlinkBank) && model != nullptr) KXmodelLinkToKXparticleBank(model, nullptr);
  wazaSequenceVexlornMotionStart(o, (s->flags & 0x2) ? 1 : 0);
  o->currentSequence = SEQ_A32(s);
  s->active = 1;
  if (s->flags & kHideOthers) battleGridHideModelsExcept(o);
  if (s->cameraActive) {
    // The depth is raised only for the length of this call and must be lowered again straight
    // after it.
    ++pc_move_camera_depth;
    battleCameraStartWaza(o, s);
    --pc_move_camera_depth;
  }
  // Each entry goes back to waiting, which is what lets a sequence that has been stopped play
  // again without being reloaded.
  for (WazaSequenceNode* n = node_at(s->firstNode); n != nullptr; n = node_at(n->next))
    n->runtimeState = WAZA_NODE_WAITING;
  s->state = 0;
  s->stopping = 0;
  // The first update runs at once and already adds a frame step, so entries whose start time is no
  // later than that step begin now rather than on the next frame.
  wazaSequenceUpdate(s);
}

// Adds the frame step to the elapsed time in state and moves each entry on. Returns 1 to go on, 0
// when it is over or being stopped, and -1 when wazaSequenceSysUpdate must free it as well as stop
// it.
s32 wazaSequenceUpdate(WazaSequence* s) {
  WazaEffect* o = owner_of(s);
  if (s == nullptr || o == nullptr) return 0;
  const s32 step = s32(KXgetFrameStep());
  s->state += u32(step);
  const s32 now = s32(s->state);
  bool pending = now < wazaSequenceSysGetWazaTime(o, s, 2);
  // This exit comes before the entries are touched, so none of them starts or advances in the
  // frame that returns -1.
  if (!o->motionBusy && o->animActive && now > wazaSequenceSysGetWazaTime(o, s, 1)) return -1;
  bool running = false;
  for (WazaSequenceNode* n = node_at(s->firstNode); n != nullptr; n = node_at(n->next)) {
    switch (n->runtimeState) {
      case WAZA_NODE_WAITING:
        if (n->startTime > now) {
          n->currentTime = n->startTime;
          // A waiting entry keeps the sequence alive through a gap in which nothing else runs.
          running = true;
        } else if (wazaSequenceEntryStart(n)) {
          pending = true;
        } else {
          KXlogWrite("wazaSequenceUpdate: entry %d (kind %d) failed to start\n", n->linkKey, n->kind);
        }
        break;
      case WAZA_NODE_RUNNING:
        if (wazaSequenceEntryUpdate(n, step)) {
          pending = true;
        } else if (!wazaSequenceEntryStop(n, 0)) {
          KXlogWrite("wazaSequenceUpdate: entry %d (kind %d) failed to stop\n", n->linkKey, n->kind);
        }
        break;
      default: break;
    }
  }
  if (!pending && !running) return 0;
  // Entries still advance while stopping is set, but the result is 0, so the caller stops the
  // sequence however much is left.
  return s->stopping ? 0 : 1;
}

// Undoes what wazaSequenceStart set up but keeps the sequence loaded. An inactive one is left
// alone, so a second call has no effect. The owner may be gone: its part is skipped and the
// entries are stopped all the same.
void wazaSequenceApplyStop(WazaSequence* s) {
  WazaEffect* o = owner_of(s);
  if (s == nullptr || !s->active) return;
  void* model = model_of(o);
  if (o != nullptr) {
    if (s->cameraActive) battleCameraEndOwnerWaza(o);
    if (!o->creature) wazaSequenceOwnerPlayIdle(o, 1, 0);
    set_model_flag(model, kModelGroupFlag, false);
    if ((s->flags & kUnlinkBank) && model != nullptr && o->particleBank != 0)
      KXmodelLinkToKXparticleBank(model, at<void>(o->particleBank));
  }
  if (s->flags & kHideOthers) battleGridResetModelVisibilityFlags();
  for (WazaSequenceNode* n = node_at(s->firstNode); n != nullptr; n = node_at(n->next)) wazaSequenceEntryStop(n, 1);
  // A second pass, so that particles are killed only after each entry has been stopped.
  for (WazaSequenceNode* n = node_at(s->firstNode); n != nullptr; n = node_at(n->next)) {
    if (n->kind == 3 && n->u.particle.group != 0 && n->u.particle.bank != 0)
      kxParticleKillAll(at<void>(n->u.particle.bank));
  }
  if (o != nullptr && o->currentSequence == SEQ_A32(s)) o->currentSequence = 0;
  s->active = 0;
  s->stopping = 0;
}

// Gives the owner back while the sequence stays active, so wazaSequenceSysUpdate goes on advancing
// its entries. With currentSequence cleared, another sequence can start on the owner without
// wazaSequenceStart stopping this one.
void wazaSequenceReleaseOwner(WazaSequence* s) {
  WazaEffect* o = owner_of(s);
  if (s == nullptr || o == nullptr || !s->active || o->currentSequence != SEQ_A32(s)) return;
  if (s->kind != 9 && s->kind != 10) wazaSequenceOwnerPlayIdle(o, 1, 0);
  if (s->cameraActive) battleCameraEndOwnerWaza(o);
  set_model_flag(model_of(o), kModelGroupFlag, false);
  o->currentSequence = 0;
}

void wazaSequenceFree(WazaSequence* s) { free_sequence(s); }

// A null sequence scales by 1. For move 177 and size class 2 the result is 2.0 * 0.5 = 1.0.
f32 wazaSequenceGetEffectScale(WazaSequence* s, s32 sizeClass) {
  return s != nullptr ? seq::effect_scale(sizeClass, s->moveIndex, s32(s->animationMode)) : 1.0f;
}

}  // extern "C"
