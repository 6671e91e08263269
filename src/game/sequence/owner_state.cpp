// The states of an owner that sequences and the battle switch: aura (texture animation and
// the aura particle), stop (the model held and the stop particle), the null joint, the
// down byte, and the current motion a sequence gives it.
#include "battle/owner_motion.h"
#include "kx/kx_model.h"
#include "kx/kx_particle.h"
#include "moves/move_scripts.h"
#include "sequence_internal.h"
#include "sequence/sequence_time.h"

namespace {

using namespace seqsys;

// A particle of the pool's aura or stop bank on the owner's model, at the joint of word
// `word` of the current attach-part block (the centre null first when `centre`).
u32 create_particle(WazaEffect* o, u32 bankAddress, s32 word, bool centre) {
  void* bank = at<void>(bankAddress);
  if (bank == nullptr) return 0;
  FieldParticleNode* node = kxParticleCreate(bank, 0, 0);
  if (node == nullptr) return 0;
  // A particle made while the owner is hidden starts hidden too; wazaSequenceOwnerSetVisibility
  // shows it later through the node kept in the owner.
  if (!(o->flags & WAZA_EFFECT_VISIBLE)) fn_80118C88(node, 0);
  void* model = model_of(o);
  s32 joint = attach_joint(o, word);
  if (centre && model != nullptr && KXmodelCenterNull(static_cast<KXmodel*>(model))) {
    // The centre null is taken as the last joint of the walk: a result of 40 gives joint 39. If it
    // cannot be had, the attach-part joint stays.
    joint = s32(KXmodelWalkJObjs(static_cast<KXmodel*>(model))) - 1;
  }
  // Without a model, or with joint 0 or less, the particle still runs but is linked to nothing.
  // The part is needed just for the link and is freed at once.
  if (model != nullptr && joint > 0) {
    if (void* part = KXmodelGetPart(model, joint)) {
      kxParticleLinkToJObj(node, part, 4, 0, 0, 0);
      KXpartFree(part);
    }
  }
  const f32 s = seq::size_scale(o->sizeClass);
  const Vec scale = {s, s, s};
  fn_80118DE0(node, &scale, 1, 0);
  fn_80118D18(node, 1);
  if (centre) fn_80118CAC(node, 1);
  return SEQ_A32(node);
}

}  // namespace

namespace seqsys {

// Takes the owner's field by reference and zeroes it, since zero is what the set calls test before
// they create a new particle. A repeated call does nothing.
void delete_particle(u32& node) {
  if (node == 0) return;
  kxParticleKillOwned(at<FieldParticleNode>(node), 1);
  node = 0;
}

}  // namespace seqsys

extern "C" {

u8 wazaSequenceOwnerIsPlaying(void* owner) {
  return owner != nullptr && static_cast<WazaEffect*>(owner)->currentSequence != 0 ? 1 : 0;
}

// A null sequence puts the owner back to motion 0 with no lead. The sequence's start offset goes
// into the motion's record, if there is one; the phase and step are set either way.
void wazaSequenceOwnerSetAnim(void* owner, void* sequence) {
  auto* o = static_cast<WazaEffect*>(owner);
  if (o == nullptr) return;
  auto* s = static_cast<WazaSequence*>(sequence);
  o->motionPhase = s != nullptr ? u16(s->kind) : 0;
  o->motionStep = 0;
  if (u8* r = wazaSequenceOwnerMotionRecord(o, o->motionPhase)) {
    const s32 lead = s != nullptr ? s->startOffset : 0;
    memcpy(r + MOTION_REPEAT, &lead, 4);
  }
}

// The flag makes a repeated call harmless. It stays set even when no particle could be made, so
// wazaSequenceOwnerClearAura still turns the texture animation off.
void wazaSequenceOwnerSetAura(WazaEffect* o) {
  if (o == nullptr || (o->flags & WAZA_EFFECT_AURA_ON)) return;
  wazaSequenceOwnerTexAnimOn(o);
  o->flags |= WAZA_EFFECT_AURA_ON;
  if (o->auraNode == 0) o->auraNode = create_particle(o, lbl_80467CC0.resourceB, 1, false);
}

void wazaSequenceOwnerClearAura(WazaEffect* o) {
  if (o == nullptr || !(o->flags & WAZA_EFFECT_AURA_ON)) return;
  wazaSequenceOwnerTexAnimOff(o);
  o->flags &= u8(~WAZA_EFFECT_AURA_ON);
  delete_particle(o->auraNode);
}

void wazaSequenceOwnerSetStop(WazaEffect* o) {
  if (o == nullptr || (o->flags & WAZA_EFFECT_STOP)) return;
  o->flags |= WAZA_EFFECT_STOP;
  if (void* m = model_of(o)) KXmodelStopAnimation(m);
  if (o->stopNode == 0) o->stopNode = create_particle(o, lbl_80467CC0.resourceA, 2, true);
}

void wazaSequenceOwnerClearStop(WazaEffect* o) {
  if (o == nullptr || !(o->flags & WAZA_EFFECT_STOP)) return;
  o->flags &= u8(~WAZA_EFFECT_STOP);
  // The held animation is not resumed from its frame; the idle motion is asked for instead.
  wazaSequenceOwnerPlayIdle(o, 1, 1);
  delete_particle(o->stopNode);
}

// Returns 0 when it switches the state on, but the whole flags byte when the state was on already,
// so the result is no plain success value.
u8 wazaSequenceOwnerSetNull(WazaEffect* o) {
  if (o == nullptr) return 0;
  if (o->flags & WAZA_EFFECT_NULL) return o->flags;
  o->flags |= WAZA_EFFECT_NULL;
  if (void* m = model_of(o)) {
    const KXvec offset = {o->nullOffset[0], o->nullOffset[1], o->nullOffset[2]};
    // A root null that is already there is moved to the offset, so a second one is not stacked on
    // it. The offset is the one wazaSequenceEntryStop saves for a carried owner.
    if (KXmodelIsRootNullAdded(m)) {
      KXmodelSetPosition(m, &offset);
    } else {
      const KXvec zero = {0, 0, 0}, one = {1, 1, 1};
      KXmodelAddNull(m, &offset, &zero, &one);
    }
  }
  wazaSequenceOwnerPlayIdle(o, 1, 1);
  return 0;
}

// Answers like wazaSequenceOwnerSetNull: 0 after a change or for no owner, the flags byte when
// there was nothing to clear.
u8 wazaSequenceOwnerClearNull(WazaEffect* o) {
  if (o == nullptr) return 0;
  if (!(o->flags & WAZA_EFFECT_NULL)) return o->flags;
  o->flags &= u8(~WAZA_EFFECT_NULL);
  if (void* m = model_of(o)) KXmodelRemoveNull(m);
  wazaSequenceOwnerPlayIdle(o, 1, 1);
  return 0;
}

void wazaSequenceOwnerSetState(void* owner, u8 which) {
  auto* o = static_cast<WazaEffect*>(owner);
  // The owner is not tested here because the three calls accept null; other numbers are ignored.
  switch (which) {
    case 1: wazaSequenceOwnerSetAura(o); break;
    case 2: wazaSequenceOwnerSetStop(o); break;
    case 3: wazaSequenceOwnerSetNull(o); break;
    default: break;
  }
}

void wazaSequenceOwnerClearState(void* owner, u8 which) {
  auto* o = static_cast<WazaEffect*>(owner);
  switch (which) {
    case 1: wazaSequenceOwnerClearAura(o); break;
    case 2: wazaSequenceOwnerClearStop(o); break;
    case 3: wazaSequenceOwnerClearNull(o); break;
    default: break;
  }
}

void wazaSequenceOwnerResetFlags(WazaEffect* o) {
  if (o == nullptr) return;
  wazaSequenceOwnerClearAura(o);
  wazaSequenceOwnerClearStop(o);
  wazaSequenceOwnerClearNull(o);
  // Without a model the visible flag keeps its value; the three states have been cleared by then
  // in any case.
  void* m = model_of(o);
  if (m == nullptr) return;
  o->flags |= WAZA_EFFECT_VISIBLE;
  KXmodelSetVisibility(m, 1);
  if (o->stopNode != 0) fn_80118C88(at<FieldParticleNode>(o->stopNode), 1);
  if (o->auraNode != 0) fn_80118C88(at<FieldParticleNode>(o->auraNode), 1);
}

void wazaSequenceOwnerSetParticleVisibility(WazaEffect* o, u8 visible) {
  if (o == nullptr) return;
  // Walks from the newest sequence to the oldest. The owner's own aura and stop particles are not
  // in these lists and keep their visibility.
  for (WazaSequence* s = at<WazaSequence>(o->sequenceList); s != nullptr; s = at<WazaSequence>(s->previous)) {
    if (!s->active) continue;
    for (WazaSequenceNode* n = node_at(s->firstNode); n != nullptr; n = node_at(n->next)) {
      if (n->kind != 3 || n->bankLink != 0 || n->u.particle.node == 0) continue;
      fn_80118C88(at<FieldParticleNode>(n->u.particle.node), visible);
    }
  }
}

// motionBusy is cleared whatever the value is, so lowering the flag also ends the busy state.
void wazaSequenceSetDownFlag(WazaEffect* o, u8 value) {
  if (o == nullptr) return;
  o->motionBusy = 0;
  o->animActive = value;
}

}  // extern "C"
