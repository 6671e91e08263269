// The entries of a playing sequence by kind: timers, extra models placed on the owner,
// particle generators, effects, sounds (one fanfare thread for the whole system) and owner
// actions; how each starts, goes on and stops.
#include <stdlib.h>

#include "battle/fight_grid.h"
#include "battle/owner_motion.h"
#include "effect/effect_blocks.h"
#include "effect/effect_keyed.h"
#include "effect/kx_effect.h"
#include "field/floor_read.h"
#include "kx/kx_gfx.h"
#include "kx/kx_model.h"
#include "kx/kx_particle.h"
#include "kx/kx_sound.h"
#include "moves/move_scripts.h"
#include "pelorin/os_stubs.h"
#include "pelorin/vi.h"
#include "sequence_internal.h"
#include "sequence/waza_viewer.h"

extern "C" {

// Address of the thread that plays the fanfare, 0 for none. It is shared by all sequences, so a
// second fanfare is refused while one runs.
u32 wazaSequenceFanfareThread = 0;

}  // extern "C"

namespace {

using namespace seqsys;

// Bits of an entry's flags. The two grid bits are looked at only together with kWorld, which
// places the entry without the owner.
constexpr u32 kAttachLinked = 0x1;
constexpr u32 kLinkOption = 0x2;
constexpr u32 kWorld = 0x4;
constexpr u32 kGridScale = 0x8;
constexpr u32 kGridFlat = 0x10;
// The attachment value that means the model's centre null and not a word of the attach-part block.
constexpr s32 kCentre = 16;

// Kinds that draw something; wazaSequenceEntryStart skips them while the owner is hidden.
bool visual(s32 kind) { return kind == 0 || kind == 2 || kind == 3 || kind == 4; }

KXvec vec(f32 x, f32 y, f32 z) { return KXvec{x, y, z}; }
KXvec uniform(f32 s) { return vec(s, s, s); }

// The linked model entry of `n`, when it is one with a model.
WazaSequenceNode* linked_model(WazaSequenceNode* n) {
  // Keys start at 1, so zero or less means no link. A link to a later entry is only logged here;
  // base_model is what turns it down.
  if (n->linkedEntryKey <= 0) return nullptr;
  WazaSequenceNode* l = wazaSequenceOwnerFindEntry(sequence_of(n), n->linkedEntryKey);
  if (l == nullptr) return nullptr;
  if (l->startTime > n->startTime)
    KXlogWrite("wazaSequenceEntry: entry %d links to entry %d, which starts later\n", n->linkKey, l->linkKey);
  return l->kind == 2 && l->model != 0 ? l : nullptr;
}

}  // namespace

extern "C" {

// The part returned belongs to the caller, who frees it with KXpartFree. Null means that no model
// or joint was found, and a failed joint also raises the viewer's flag.
void* wazaSequenceEntryGetAttachPart(WazaSequenceNode* n) {
  WazaEffect* o = owner_of(sequence_of(n));
  if (n->flags & kAttachLinked) {
    WazaSequenceNode* l = linked_model(n);
    if (l == nullptr) return nullptr;
    // The linked model takes partIndex as a joint number directly, while the owner's attachment
    // goes through its attach-part block.
    void* part = KXmodelGetPart(at<void>(l->model), n->partIndex);
    if (part == nullptr) wazaViewerSetErrorFlag(WAZA_VIEWER_ERROR_JOINT);
    return part;
  }
  void* model = model_of(o);
  if (model == nullptr) return nullptr;
  s32 joint;
  if (n->attachment == kCentre) {
    // Asking for the centre null can add it to the owner's model, so wazaSequenceEntryStop removes
    // it again. When it cannot be had, attach word 2 stands in.
    joint = KXmodelCenterNull(static_cast<KXmodel*>(model)) ? s32(KXmodelWalkJObjs(static_cast<KXmodel*>(model))) - 1
                                                            : attach_joint(o, 2);
  } else {
    joint = attach_joint(o, n->attachment);
  }
  if (joint < 0) {
    wazaViewerSetErrorFlag(WAZA_VIEWER_ERROR_JOINT);
    return nullptr;
  }
  return KXmodelGetPart(model, joint);
}

}  // extern "C"

namespace {

// The base transform: the owner's model, or the linked model entry's when the entry
// attaches to it and it started no later.
void* base_model(WazaSequenceNode* n) {
  // An unusable link, or one to an entry that starts later, falls through to the owner's model.
  // The linked model has its animation applied first, so that its transform is read after that.
  if ((n->flags & kAttachLinked) && n->linkedEntryKey > 0) {
    WazaSequenceNode* l = linked_model(n);
    if (l != nullptr && l->startTime <= n->startTime) {
      modelApplyAnimation(static_cast<KXmodel*>(at<void>(l->model)));
      return at<void>(l->model);
    }
  }
  return model_of(owner_of(sequence_of(n)));
}

// The midpoint of the start and end centres: x of 2 and 6 gives 4. No model or no bound gives the
// origin.
void bound_centre(void* model, KXvec& c) {
  c = vec(0, 0, 0);
  const KXbound* b = model != nullptr ? KXmodelGetBound(static_cast<KXmodel*>(model)) : nullptr;
  if (b == nullptr) return;
  c = vec((b->centerStart.x + b->centerEnd.x) * 0.5f, (b->centerStart.y + b->centerEnd.y) * 0.5f,
          (b->centerStart.z + b->centerEnd.z) * 0.5f);
}

}  // namespace

extern "C" {

// Places the entry's model in one of three ways, then starts its animations: in the world,
// carrying the owner's model on one of its joints, or attached to a joint of the owner or of a
// linked entry. Mode 0 without carry is not placed at all. Only a missing model makes the start
// fail; other troubles raise a viewer flag and the entry runs on.
u8 _wazaSequenceModelEntryStart(WazaSequenceNode* n) {
  void* model = at<void>(n->model);
  if (model == nullptr) return false;
  WazaSequence* s = sequence_of(n);
  WazaEffect* o = owner_of(s);
  void* owner_model = model_of(o);
  auto& m = n->u.model;
  const s32 mode = n->positionType;
  n->attached = 0;
  KXvec p = vec(0, 0, 0), r = vec(0, 0, 0);
  if (void* base = base_model(n)) {
    KXmodelGetPosition(base, &p);
    KXmodelGetRotation(base, &r);
  }
  const KXvec scale = uniform(wazaSequenceGetEffectScale(s, o != nullptr ? o->sizeClass : 0));
  if (n->flags & kWorld) {
    if (n->flags & kGridScale) {
      KXvec g;
      battleGridGetNormalisedScale(&g);
      // The flat bit keeps the height as modelled: a grid scale of 0.8 becomes 0.8, 1, 0.8.
      if (n->flags & kGridFlat) g.y = 1.0f;
      KXmodelSetScale(model, &g);
    }
  } else if (m.carry != 0) {
    // Here the roles turn round: the entry's model takes the place of the base and the owner's
    // model is hung on its carryJoint. wazaSequenceEntryStop undoes this.
    KXmodelSetPosition(model, &p);
    KXmodelSetRotation(model, &r);
    // Modes 3, 5, 6 and 7 leave the model's own scale alone.
    if (mode != 3 && mode != 5 && mode != 6 && mode != 7) KXmodelSetScale(model, &scale);
    void* joint = KXmodelGetPart(model, m.carryJoint);
    if (owner_model != nullptr && (m.modelFlags & 0x10) && joint != nullptr && mode != 0) {
      KXvec c;
      bound_centre(owner_model, c);
      // The carrying model moves by the owner's bound centre and the owner gets a null of the
      // opposite offset, so the owner hangs by its centre. With p.y 0 and c.y 5, the model goes to
      // 5 and the null to -5.
      const KXvec moved = vec(p.x + c.x, p.y + c.y, p.z + c.z), back = vec(-c.x, -c.y, -c.z);
      KXmodelSetPosition(model, &moved);
      const KXvec zero = vec(0, 0, 0), one = uniform(1);
      KXmodelAddNull(owner_model, &back, &zero, &one);
      KXmodelAttachToKXpart(owner_model, joint, mode, 0, 0);
      n->attached = 1;
    } else if (owner_model != nullptr) {
      if (joint != nullptr && mode != 0) {
        KXmodelAttachToKXpart(owner_model, joint, mode, 0, 0);
        n->attached = 1;
      }
      // What the attachment mode does not cover is set from the base: position for 0, 2, 3 and 5,
      // rotation for 0, 1, 3 and 6. This runs even without a joint, so the owner still lands at
      // the base.
      if (mode == 0 || mode == 3 || mode == 2 || mode == 5) KXmodelSetPosition(owner_model, &p);
      if (mode == 0 || mode == 3 || mode == 1 || mode == 6) KXmodelSetRotation(owner_model, &r);
    }
    // The one free for both carry branches; the part is not needed after the attachment.
    if (joint != nullptr) KXpartFree(joint);
  } else if (mode != 0) {
    if (void* part = wazaSequenceEntryGetAttachPart(n)) {
      KXmodelAttachToKXpart(model, part, mode, (n->flags & kLinkOption) ? 1 : 0, 0);
      n->attached = 1;
      KXpartFree(part);
      // Each mode sets only some of position, rotation and scale by hand. Mode 3 sets position and
      // rotation but no scale, mode 7 sets nothing, and a mode not listed sets the scale alone.
      switch (mode) {
        case 1:
          KXmodelSetScale(model, &scale);
          KXmodelSetRotation(model, &r);
          break;
        case 6: KXmodelSetRotation(model, &r); break;
        case 2:
          KXmodelSetScale(model, &scale);
          KXmodelSetPosition(model, &p);
          break;
        case 5: KXmodelSetPosition(model, &p); break;
        case 3:
          KXmodelSetPosition(model, &p);
          KXmodelSetRotation(model, &r);
          break;
        case 7: break;
        default: KXmodelSetScale(model, &scale); break;
      }
    }
  }
  KXmodelSetVisibility(model, 1);
  auto* km = static_cast<KXmodel*>(model);
  // Written both ways, so that a second start does not inherit the bit from an earlier one.
  km->flags = (m.modelFlags & 0x1) ? (km->flags | 0x200) : (km->flags & ~0x200u);
  KXmodelSet60fpsAnimFlag(model, (m.modelFlags & 0x4) ? 1 : 0);
  if (m.anim >= 0) {
    if (KXmodelCanAnimate(model)) {
      KXmodelSetAnimIndex(model, m.anim);
      KXmodelSetAnimType(model, u32(m.animType));
      KXmodelSetAnimRate(model, 0.5f);
      // Starts from frame 0 each time, since the same model can be started again after a stop.
      KXmodelSetAnimFrame(model, 0.0f);
      KXmodelStartAnimation(model);
    } else {
      // With -1, animation_done counts the missing animation as finished, so the entry does not
      // wait for it.
      m.anim = -1;
      wazaViewerSetErrorFlag(WAZA_VIEWER_ERROR_NO_ANIMATION);
    }
  }
  // A texture animation with the same index as the main one is not started separately, and
  // wazaSequenceEntryUpdate makes the same test before waiting for it.
  if (m.texAnim >= 0 && m.texAnim != m.anim && !KXmodelCanTexAnimate(model)) {
    wazaViewerSetErrorFlag(WAZA_VIEWER_ERROR_NO_TEXTURE_ANIMATION);
  } else if (m.texAnim >= 0 && m.texAnim != m.anim) {
    KXmodelSetTexAnimIndex(model, m.texAnim);
    KXmodelSetTexAnimType(model, u32(m.texAnimType));
    KXmodelSetTexAnimRate(model, 0.5f);
    KXmodelSetTexAnimFrame(model, 0.0f);
    KXmodelStartTexAnimation(model);
  }
  if (m.modelFlags & 0x20) cast_room_shadow(model);
  return true;
}

// Fails only without a bank or a node. A particle whose joint is missing still counts as started.
u8 _wazaSequenceParticleEntryStart(WazaSequenceNode* n) {
  auto& pt = n->u.particle;
  void* bank = at<void>(pt.bank);
  if (bank == nullptr) {
    wazaViewerSetErrorFlag(WAZA_VIEWER_ERROR_PARTICLES);
    return false;
  }
  FieldParticleNode* node = kxParticleCreate(bank, u16(pt.emitter), u8(pt.mode & 0x1));
  if (node == nullptr) {
    wazaViewerSetErrorFlag(WAZA_VIEWER_ERROR_PARTICLES);
    return false;
  }
  // Stored before the early returns below, so that update and the visibility calls find the node
  // even when it is unplaced.
  pt.node = SEQ_A32(node);
  // Clears the mark of an earlier start; the stop removes the centre null only when this is set.
  pt.linked = 0;
  const u32 mode = pt.mode;
  // A bit that is clear makes no call, so the node keeps its created setting. Bit 0x10 counts only
  // with 0x4, and 0x100 and 0x400 only with 0x20.
  if (mode & 0x4) fn_80118D3C(node, 1, (mode & 0x10) ? 1 : 0);
  if (mode & 0x8) fn_80118D60(node, 1);
  if (mode & 0x80) fn_80118D18(node, 1);
  if (mode & 0x20) fn_80118CF4(node, (mode & 0x100) ? 1 : 0, (mode & 0x400) ? 1 : 0);
  if (mode & 0x800) fn_80118CD0(node, 1);
  if (mode & 0x1000) fn_80118CAC(node, 1);
  Vec v;
  // The node's own vector, read before the placement; the target below is built from it.
  fn_80118F7C(node, &v);
  WazaSequence* s = sequence_of(n);
  WazaEffect* o = owner_of(s);
  // A world entry gets a zero vector and at most the grid's scale, and never looks for a joint.
  if (n->flags & kWorld) {
    const Vec zero = {0, 0, 0};
    kxParticleSetVecB(node, &zero);
    KXvec g = uniform(1);
    if (n->flags & kGridScale) battleGridGetNormalisedScale(&g);
    const Vec sv = {g.x, g.y, g.z};
    fn_80118DE0(node, &sv, (mode & 0x20) ? 1 : 0, (mode & 0x200) ? 1 : 0);
    return true;
  }
  void* part = wazaSequenceEntryGetAttachPart(n);
  if (part == nullptr) return true;  // runs unplaced
  KXvec p = vec(0, 0, 0), r = vec(0, 0, 0);
  if (void* base = base_model(n)) {
    KXmodelGetPosition(base, &p);
    KXmodelGetRotation(base, &r);
  }
  const f32 sc = wazaSequenceGetEffectScale(s, o != nullptr ? o->sizeClass : 0);
  const s32 link = n->positionType;
  f32 t = sc;
  // Link 0 skips the joint and uses the base transform alone. Otherwise t combines the joint's x
  // scale with the effect scale: 2 and 1.5 give 3.
  if (link != 0) {
    kxParticleLinkToJObj(node, part, link, (n->flags & kLinkOption) ? 1 : 0, 0, (mode & 0x2) ? 1 : 0);
    pt.linked = 1;
    KXvec ps, pr, pscale;
    KXpartGetTransform(part, &ps, &pr, &pscale);
    t = pscale.x * sc;
  }
  KXpartFree(part);
  const bool world_scale = link == 3 || link == 5 || link == 6 || link == 7;
  // Only the growth over scale 1 is added to the node's vector: with v.y 10, scale 1.5 and p.y 3,
  // target.y is 0.5 * 10 + 3 = 8. At scale 1 just the base position is left.
  const f32 k = (world_scale ? t : sc) - 1.0f;
  const bool add_p = link == 0 || link == 2 || link == 3 || link == 5;
  const Vec target = {k * v.x + (add_p ? p.x : 0), k * v.y + (add_p ? p.y : 0), k * v.z + (add_p ? p.z : 0)};
  kxParticleSetVecB(node, &target);
  // The same split as for models: links 1 and 6 take the base's rotation, 2 and 5 its position, 0
  // and 3 both.
  if (link == 0 || link == 1 || link == 3 || link == 6) {
    const Vec rot = {r.x, r.y, r.z};
    fn_80118E8C(node, &rot);
  }
  // For links 3, 5, 6 and 7 no scale is set on the node; the scale enters only through the vector
  // above.
  if (!world_scale) {
    const Vec sv = {sc, sc, sc};
    fn_80118DE0(node, &sv, (mode & 0x20) ? 1 : 0, (mode & 0x200) ? 1 : 0);
  }
  return true;
}

}  // extern "C"

namespace {

// The room's models for a colour filter over the room: at most the filter's sixteen.
void room_model(u32 kind, u32, u32, void* model, void* arg) {
  // Called once per room model. The count is tested before the write, so models past the sixteenth
  // are dropped and the array is not overrun.
  auto* f = static_cast<EffectFilter*>(arg);
  if (kind == 1 && model != nullptr && f->modelCount < 16) f->models[f->modelCount++] = SEQ_A32(model);
}

// Fills the effect's data block from the owner: its model, joints and scale.
void effect_fill(WazaSequenceNode* n, void* data) {
  WazaSequence* s = sequence_of(n);
  WazaEffect* o = owner_of(s);
  void* model = model_of(o);
  const u32 owner_model = model != nullptr ? SEQ_A32(model) : 0;
  // Without an owner the ids are 0 and the scale is that of size class 0.
  const u16 group = o != nullptr ? u16(o->resGroup) : 0, resource = o != nullptr ? u16(o->motionRes) : 0;
  const f32 sc = wazaSequenceGetEffectScale(s, o != nullptr ? o->sizeClass : 0);
  const s32 joint1 = attach_joint(o, n->u.effect.selector1), joint2 = attach_joint(o, n->u.effect.selector2);
  switch (n->u.effect.effectKind) {
    case WAZA_EFFECT_FILTER: {
      auto* f = static_cast<EffectFilter*>(data);
      // room_model appends, so without this reset a second start would add to the list of the
      // first.
      f->modelCount = 0;
      f->keepModulation = 0;
      if (f->mode == 1) {
        floorMapResourceDataIterate(room_model, f);
      } else if (f->mode == 2 && model != nullptr) {
        f->models[0] = owner_model;
        f->modelCount = 1;
        // Saves the owner's tint before the filter changes it; effect_stop writes it back only
        // when keepModulation is set.
        if (o->coloursApplied && KXmodelIsModulationEnabled(static_cast<KXmodel*>(model))) {
          KXmodelGetModulationColor(static_cast<KXmodel*>(model), f->baseColour);
          f->keepModulation = 1;
        }
      }
      break;
    }
    case WAZA_EFFECT_BOLT: {
      auto* b = static_cast<EffectBolt*>(data);
      b->modelGroup = group, b->modelId = resource, b->joint = joint1;
      break;
    }
    case WAZA_EFFECT_ELECTRON: {
      auto* e = static_cast<EffectElectron*>(data);
      e->scale = sc, e->modelGroup = group, e->modelId = resource;
      break;
    }
    case WAZA_EFFECT_LIGHTNING: {
      auto* l = static_cast<EffectLightning*>(data);
      l->scale[0] = l->scale[1] = l->scale[2] = sc;
      l->modelGroup = group, l->modelId = resource, l->joint = u16(joint1);
      break;
    }
    case WAZA_EFFECT_TRACE: {
      auto* t = static_cast<EffectTrace*>(data);
      t->modelGroup = group, t->modelId = resource, t->jointA = u16(joint1), t->jointB = u16(joint2);
      break;
    }
    case WAZA_EFFECT_LEAVES: {
      auto* l = static_cast<EffectLeaves*>(data);
      l->sourceGroup = group, l->sourceId = resource, l->joint = s16(joint1), l->scale = sc;
      break;
    }
    case WAZA_EFFECT_SEA: {
      auto* w = static_cast<EffectSea*>(data);
      KXvec r{0, 0, 0};
      if (model != nullptr) KXmodelGetRotation(model, &r);
      w->rotation[0] = r.x, w->rotation[1] = r.y, w->rotation[2] = r.z;
      if (w->positionOffset && model != nullptr) {
        KXvec p;
        KXmodelGetPosition(model, &p);
        // Shifts the owner by the effect's origin, and effect_stop subtracts the same amount from
        // wherever the model then is: 0 with an origin of -2 goes to -2 and back to 0.
        const KXvec moved{p.x + w->origin[0], p.y + w->origin[1], p.z + w->origin[2]};
        KXmodelSetPosition(model, &moved);
      }
      break;
    }
    case WAZA_EFFECT_SURF: {
      auto* w = static_cast<EffectSurf*>(data);
      KXvec r{0, 0, 0};
      if (model != nullptr) KXmodelGetRotation(model, &r);
      w->rotation[0] = r.x, w->rotation[1] = r.y, w->rotation[2] = r.z;
      break;
    }
    case WAZA_EFFECT_BLUR: {
      auto* b = static_cast<EffectBlur*>(data);
      // A blur of the whole screen keeps the model word it has.
      if (b->screen == 0) b->model = owner_model;
      break;
    }
    case WAZA_EFFECT_ENVMAP: static_cast<EffectEnvMap*>(data)->model = owner_model; break;
    case WAZA_EFFECT_AURA: static_cast<EffectAura*>(data)->model = owner_model; break;
    case WAZA_EFFECT_DISTORTION: {
      auto* d = static_cast<EffectDistortion*>(data);
      d->model = owner_model;
      // The joint is read from motion record 0, at byte 84, whichever motion is playing. It is -1
      // without a record.
      const u8* first = o != nullptr ? wazaSequenceOwnerMotionRecord(o, 0) : nullptr;
      s32 joint = -1;
      if (first != nullptr) memcpy(&joint, first + 76 + 8, 4);
      d->joint = joint;
      // The file's size stays in its record copy, so that a second start scales it afresh.
      d->speed = d->recordSpeed * sc;
      break;
    }
    default: break;  // the billboard starts as it is
  }
}

}  // namespace

extern "C" {

u8 _wazaSequenceEffectEntryStart(WazaSequenceNode* n) {
  const u16 h = u16(n->u.effect.handle);
  void* data = h != 0 ? KXeffectGetData(h) : nullptr;
  if (data == nullptr) return false;
  // The block must be complete before KXeffect starts the effect from it.
  effect_fill(n, data);
  return KXeffect(h) != 0;
}

}  // extern "C"

namespace {

// Takes back what the effect's start did to the owner, then stops the effect.
void effect_stop(WazaSequenceNode* n) {
  const u16 h = u16(n->u.effect.handle);
  if (h == 0) return;
  void* model = model_of(owner_of(sequence_of(n)));
  // The saved colour and offset live in the effect's block, so they are used before KXeffectStop.
  // If the block is gone the effect is still stopped, without the restore.
  if (void* data = KXeffectGetData(h)) {
    if (n->u.effect.effectKind == WAZA_EFFECT_FILTER) {
      auto* f = static_cast<EffectFilter*>(data);
      if (f->keepModulation && model != nullptr) KXmodelSetModulationColor(static_cast<KXmodel*>(model), f->baseColour);
    } else if (n->u.effect.effectKind == WAZA_EFFECT_SEA) {
      auto* w = static_cast<EffectSea*>(data);
      if (w->positionOffset && model != nullptr) {
        KXvec p;
        KXmodelGetPosition(model, &p);
        const KXvec back{p.x - w->origin[0], p.y - w->origin[1], p.z - w->origin[2]};
        KXmodelSetPosition(model, &back);
      }
    }
  }
  KXeffectStop(h);
}

// Thread entry. Three of the eight arguments are used, matching the three that sound_start sets.
u32 fanfare_entry(u32 id, u32 start, u32 volume, u32, u32, u32, u32, u32) {
  return std130_soundUnk_801653cc(id, start, volume);
}

// The address alone proves nothing, because a thread that ends by itself does not clear it.
bool fanfare_running() {
  return wazaSequenceFanfareThread != 0 && KXthreadIsRunning(at<void>(wazaSequenceFanfareThread));
}

// Control bit 0 plays the sound as a fanfare on its own thread, and fails while another runs.
// Other sounds start directly and may overlap.
bool sound_start(WazaSequenceNode* n) {
  const u32 id = n->u.sound.sound;
  if (n->u.sound.control & 1) {
    if (fanfare_running()) {
      wazaViewerSetErrorFlag(WAZA_VIEWER_ERROR_SOUND);
      return false;
    }
    KXThread* t = KXthreadCreate(21, WAZA_SEQUENCE_RES_GROUP, 0x2000, 1, 1, reinterpret_cast<void*>(&fanfare_entry));
    if (t == nullptr) return false;
    KXthreadSetArgs(t, 3, id, 0u, 255u);
    wazaSequenceFanfareThread = SEQ_A32(t);
    return true;
  }
  if (soundStartRaw(id, 0, 0) != 0) return true;
  wazaViewerSetErrorFlag(WAZA_VIEWER_ERROR_SOUND);
  return false;
}

// Any known action succeeds even if it changes nothing; an unknown number fails and the entry ends
// at once.
bool owner_action(WazaSequenceNode* n) {
  WazaSequence* s = sequence_of(n);
  WazaEffect* o = owner_of(s);
  switch (n->u.control.action) {
    case 0: wazaSequenceOwnerSetAura(o); return true;
    case 1: wazaSequenceOwnerClearAura(o); return true;
    case 2: wazaSequenceOwnerSetVisibility(o, 0); return true;
    case 3: wazaSequenceOwnerSetVisibility(o, 1); return true;
    case 4:
      // Takes the null off the model but leaves WAZA_EFFECT_NULL as it is, unlike action 6.
      if (void* m = model_of(o)) KXmodelRemoveNull(m);
      return true;
    case 5: wazaSequenceOwnerSetNull(o); return true;
    case 6: wazaSequenceOwnerClearNull(o); return true;
    case 7: wazaSequenceOwnerSetStop(o); return true;
    case 8:
      // Only the sequence that currently holds the owner may release it, so an older one cannot
      // take it from its successor.
      if (o != nullptr && o->currentSequence == SEQ_A32(s)) wazaSequenceReleaseOwner(s);
      return true;
    case 9: wazaSequenceOwnerClearStop(o); return true;
    default: return false;
  }
}

bool any_holding(WazaSequence* s) {
  for (WazaSequenceNode* n = node_at(s->firstNode); n != nullptr; n = node_at(n->next)) {
    if (n->runtimeState == WAZA_NODE_HOLDING) return true;
  }
  return false;
}

// A looping animation (type 1) is done by time: once the sequence has passed the entry's
// start plus its length slot.
bool animation_done(WazaSequenceNode* n, s32 anim, s32 type, bool ended) {
  // No animation counts as done, so a model without one ends at its first update unless it has a
  // texture animation to wait for.
  if (anim < 0) return true;
  if (type != 1) return ended;
  // The slot number counts from 1, and one outside 1 to 16 gives length 0. Starting at 20 with
  // length 30, the entry is done from 51 on, as 50 must be passed.
  const s32 i = n->timingIndex;
  const s32 length = i >= 1 && i <= 16 ? n->timing[i - 1] : 0;
  return s32(sequence_of(n)->state) > n->startTime + length;
}

bool sound_log_on() {
  // The environment is read once, at the first call. Unset, empty or starting with 0 means off.
  static const bool on = [] {
    const char* v = getenv("VASK_SNDWAIT_LOG");
    return v != nullptr && v[0] != '\0' && v[0] != '0';
  }();
  return on;
}

void sound_log(u32 id, u32 status) {
  static u32 last_id = 0, last_status = 0xFFFFFFFFu;
  // A sound is polled at each update, so only a change of id or status is written.
  if (!sound_log_on() || (id == last_id && status == last_status)) return;
  last_id = id;
  last_status = status;
  OSReport("[sndwait] %u,%u,%d\n", unsigned(VIGetRetraceCount()), unsigned(id), int(status));
}

}  // namespace

extern "C" {

// Returns 1 when the entry started or was skipped on purpose, and 0 when it failed. In both of the
// latter cases its state is WAZA_NODE_DONE, so it gets no update work.
u8 wazaSequenceEntryStart(WazaSequenceNode* n) {
  if (n == nullptr) return 0;
  WazaSequence* s = sequence_of(n);
  WazaEffect* o = owner_of(s);
  // A hidden or missing owner skips the drawing kinds without an error, unless the sequence has
  // flag 0x2000. Sounds, timers and owner actions still run.
  if (visual(n->kind) && !(s->flags & 0x2000) && !(o != nullptr && (o->flags & WAZA_EFFECT_VISIBLE))) {
    n->runtimeState = WAZA_NODE_DONE;
    n->currentTime = n->startTime;
    return 1;
  }
  bool ok = false;
  switch (n->kind) {
    // The cast turns a negative kind into a large number, so one comparison admits 0 to 3 only.
    case 1: ok = u32(n->u.timer.valueKind) <= 3; break;
    case 2: ok = _wazaSequenceModelEntryStart(n) != 0; break;
    case 3: ok = _wazaSequenceParticleEntryStart(n) != 0; break;
    case 4:
      ok = _wazaSequenceEffectEntryStart(n) != 0;
      if (!ok) wazaViewerSetErrorFlag(WAZA_VIEWER_ERROR_EFFECT);
      break;
    case 5: ok = sound_start(n); break;
    case 6: ok = owner_action(n); break;
    default:
      KXlogWrite("wazaSequenceEntryStart: entry %d has kind %d\n", n->linkKey, n->kind);
      wazaViewerSetErrorFlag(WAZA_VIEWER_ERROR_KIND);
      break;
  }
  // The clock begins at the planned start even if the entry begins a little late; the timer
  // subtracts that same start.
  n->currentTime = n->startTime;
  n->runtimeState = ok ? WAZA_NODE_RUNNING : WAZA_NODE_DONE;
  return ok ? 1 : 0;
}

// Adds the elapsed time and returns 1 while the entry goes on, 0 once it is over. It stops nothing
// itself; that is left to wazaSequenceEntryStop.
u8 wazaSequenceEntryUpdate(WazaSequenceNode* n, s32 elapsed) {
  if (n == nullptr) return 0;
  n->currentTime += elapsed;
  WazaSequence* s = sequence_of(n);
  switch (n->kind) {
    case 1:
      // Only value kind 0 runs as a timer; the others are over at their first update.
      if (n->u.timer.valueKind != 0) return 0;
      if (n->currentTime - n->startTime < n->u.timer.value) return 1;
      // A timer's end stops the whole sequence. With start 100 and value 60 that is at 160. The
      // value is 255 when an entry is holding, which ended() in the control file takes as over.
      s->stopping = any_holding(s) ? 255 : 1;
      return 0;
    case 2: {
      void* model = at<void>(n->model);
      if (model == nullptr) return 1;
      const auto& m = n->u.model;
      bool done = animation_done(n, m.anim, m.animType, KXmodelHasAnimationEnded(model) != 0);
      // Both animations must be done, so the longer one decides.
      if (m.texAnim >= 0 && m.texAnim != m.anim)
        done = done && animation_done(n, m.texAnim, m.texAnimType, KXmodelHasTexAnimationEnded(model) != 0);
      if (!done) return 1;
      // With this bit the model stays on screen in its last state, and from then on only an
      // immediate stop takes it away.
      if (m.modelFlags & 0x2) {
        n->runtimeState = WAZA_NODE_HOLDING;
        return 1;
      }
      return 0;
    }
    case 3: {
      auto* node = at<FieldParticleNode>(n->u.particle.node);
      // Ends only when both calls answer 0; the first alone is enough to keep the entry going.
      if (node == nullptr || fn_80118DA8(node) != 0) return 1;
      return fn_80118D84(node) != 0 ? 1 : 0;
    }
    case 4: {
      const u16 h = u16(n->u.effect.handle);
      if (h == 0) return 1;
      if (n->u.effect.effectKind == WAZA_EFFECT_FILTER) {
        const auto* f = static_cast<const EffectFilter*>(KXeffectGetData(h));
        // Tested before the running check, so that a filter which has reached its held state
        // counts as holding and not as finished.
        if (f != nullptr && filterIsHolding(f)) {
          n->runtimeState = WAZA_NODE_HOLDING;
          return 1;
        }
      }
      return KXeffectIsRunning(h) ? 1 : 0;
    }
    case 5: {
      if (n->u.sound.control & 1) return fanfare_running() ? 1 : 0;
      // A plain sound is waited for by its status; only 2 and 3 keep the entry alive.
      const u32 status = KXsndGetStatus(n->u.sound.sound);
      sound_log(n->u.sound.sound, status);
      return status == 2 || status == 3 ? 1 : 0;
    }
    // The action was carried out at the start, so nothing is left to wait for.
    case 6: return 0;
    default:
      KXlogWrite("wazaSequenceEntryUpdate: entry %d has kind %d\n", n->linkKey, n->kind);
      wazaViewerSetErrorFlag(WAZA_VIEWER_ERROR_KIND);
      return 0;
  }
}

// Without immediate, only a running entry is stopped: a holding one refuses with 0. With it, an
// entry that never started is just marked done. Stopping twice is harmless.
u8 wazaSequenceEntryStop(WazaSequenceNode* n, u8 immediate) {
  if (n == nullptr) return 0;
  if (n->runtimeState == WAZA_NODE_DONE) return 1;
  if (n->runtimeState != WAZA_NODE_RUNNING && !immediate) return 0;
  if (n->kind < 1 || n->kind > 6) {
    KXlogWrite("wazaSequenceEntryStop: entry %d has kind %d\n", n->linkKey, n->kind);
    n->runtimeState = WAZA_NODE_BROKEN;
    return 0;
  }
  // An entry that never started has nothing on screen to take back.
  const bool started = n->runtimeState == WAZA_NODE_RUNNING || n->runtimeState == WAZA_NODE_HOLDING;
  WazaEffect* o = owner_of(sequence_of(n));
  void* owner_model = model_of(o);
  if (started) {
    switch (n->kind) {
      case 2: {
        void* model = at<void>(n->model);
        if (model == nullptr) break;
        const auto& m = n->u.model;
        KXmodelStopAnimation(model);
        KXmodelStopTexAnimation(model);
        KXmodelSetVisibility(model, 0);
        if (m.carry != 0 && owner_model != nullptr) {
          // All transforms are read before the detaching below, so the owner's offset from the
          // carrying model is measured while it still hangs there.
          KXvec p, r, sc, op;
          KXmodelGetPosition(model, &p);
          KXmodelGetRotation(model, &r);
          KXmodelGetScale(model, &sc);
          KXmodelGetPosition(owner_model, &op);
          const KXvec d = vec(op.x - p.x, op.y - p.y, op.z - p.z);
          if (n->attached) KXmodelDetachFromKXpart(owner_model, 0);
          const KXvec one = uniform(1);
          KXvec at_p = p;
          // Undoes the centring of the start: the carrying model stands c too far, so c comes off
          // and the owner's null is removed. A model at 5 with c.y 5 puts the owner back at 0.
          if (m.modelFlags & 0x10) {
            KXvec c;
            bound_centre(owner_model, c);
            at_p = vec(p.x - c.x, p.y - c.y, p.z - c.z);
            KXmodelRemoveNull(owner_model);
          }
          KXmodelSetPosition(owner_model, &at_p);
          KXmodelSetRotation(owner_model, &r);
          KXmodelSetScale(owner_model, &one);
          // Keeps the owner where the carrying left it, by a null of offset d: owner at 12 and
          // model at 2 gives 10. The saved copy lets wazaSequenceOwnerSetNull use the same offset
          // later.
          if (m.modelFlags & 0x8) {
            const KXvec zero = vec(0, 0, 0);
            KXmodelAddNull(owner_model, &d, &zero, &one);
            o->nullOffset[0] = d.x;
            o->nullOffset[1] = d.y;
            o->nullOffset[2] = d.z;
          }
        } else if (n->attached) {
          KXmodelDetachFromKXpart(model, 0);
          if (!(n->flags & kAttachLinked) && n->attachment == kCentre && owner_model != nullptr)
            modelRemoveCenterNull(static_cast<KXmodel*>(owner_model));
        }
        const KXvec zero = vec(0, 0, 0), one = uniform(1);
        // A start does not set all three of these in each mode, so the model goes back to neutral
        // here and the next start inherits nothing.
        KXmodelSetPosition(model, &zero);
        KXmodelSetRotation(model, &zero);
        KXmodelSetScale(model, &one);
        n->attached = 0;
        break;
      }
      case 3:
        // Only a particle that was linked to the owner's own centre null takes that null away
        // again.
        if (n->u.particle.linked && !(n->flags & kAttachLinked) && n->attachment == kCentre && owner_model != nullptr)
          modelRemoveCenterNull(static_cast<KXmodel*>(owner_model));
        break;
      case 4: effect_stop(n); break;
      case 5:
        // Forgetting the thread lets the next fanfare start, while the sound itself is ended by
        // the kill.
        if (n->u.sound.control & 1) wazaSequenceFanfareThread = 0;
        soundKill(n->u.sound.sound);
        break;
      default: break;
    }
  }
  n->runtimeState = WAZA_NODE_DONE;
  return 1;
}

}  // extern "C"
