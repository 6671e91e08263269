// The entries of a playing sequence by kind: timers, extra models placed on the owner,
// particle generators, effects, sounds (one fanfare thread for the whole system) and owner
// actions; how each starts, goes on and stops.
#include <stdlib.h>

#include "battle/fight_grid.h"
#include "battle/owner_motion.h"
#include "effect/kx_effect.h"
#include "game/kx_gfx.h"
#include "game/kx_model.h"
#include "game/kx_particle.h"
#include "game/kx_sound.h"
#include "moves/move_scripts.h"
#include "pelorin/vi.h"
#include "sequence_internal.h"

extern "C" {

u32 wazaSequenceFanfareThread = 0;

}  // extern "C"

namespace {

using namespace seqsys;

constexpr u32 kAttachLinked = 0x1;
constexpr u32 kLinkOption = 0x2;
constexpr u32 kWorld = 0x4;
constexpr u32 kGridScale = 0x8;
constexpr u32 kGridFlat = 0x10;
constexpr s32 kCentre = 16;

bool visual(s32 kind) { return kind == 0 || kind == 2 || kind == 3 || kind == 4; }

KXvec vec(f32 x, f32 y, f32 z) { return KXvec{x, y, z}; }
KXvec uniform(f32 s) { return vec(s, s, s); }

// The linked model entry of `n`, when it is one with a model.
WazaSequenceNode* linked_model(WazaSequenceNode* n) {
  if (n->linkedEntryKey <= 0) return nullptr;
  WazaSequenceNode* l = wazaSequenceOwnerFindEntry(sequence_of(n), n->linkedEntryKey);
  if (l == nullptr) return nullptr;
  if (l->startTime > n->startTime)
    KXlogWrite("wazaSequenceEntry: entry %d links to entry %d, which starts later\n", n->linkKey, l->linkKey);
  return l->kind == 2 && l->model != 0 ? l : nullptr;
}

// The part an entry attaches to, or null; the caller frees it.
void* attach_part(WazaSequenceNode* n) {
  WazaEffect* o = owner_of(sequence_of(n));
  if (n->flags & kAttachLinked) {
    WazaSequenceNode* l = linked_model(n);
    if (l == nullptr) return nullptr;
    return KXmodelGetPart(at<void>(l->model), n->partIndex);
  }
  void* model = model_of(o);
  if (model == nullptr) return nullptr;
  s32 joint;
  if (n->attachment == kCentre) {
    joint = KXmodelCenterNull(static_cast<KXmodel*>(model)) ? s32(KXmodelWalkJObjs(static_cast<KXmodel*>(model))) - 1
                                                             : attach_joint(o, 2);
  } else {
    joint = attach_joint(o, n->attachment);
  }
  return joint >= 0 ? KXmodelGetPart(model, joint) : nullptr;
}

// The base transform: the owner's model, or the linked model entry's when the entry
// attaches to it and it started no later.
void* base_model(WazaSequenceNode* n) {
  if ((n->flags & kAttachLinked) && n->linkedEntryKey > 0) {
    WazaSequenceNode* l = linked_model(n);
    if (l != nullptr && l->startTime <= n->startTime) {
      modelApplyAnimation(static_cast<KXmodel*>(at<void>(l->model)));
      return at<void>(l->model);
    }
  }
  return model_of(owner_of(sequence_of(n)));
}

void bound_centre(void* model, KXvec& c) {
  c = vec(0, 0, 0);
  const KXbound* b = model != nullptr ? KXmodelGetBound(static_cast<KXmodel*>(model)) : nullptr;
  if (b == nullptr) return;
  c = vec((b->centerStart.x + b->centerEnd.x) * 0.5f, (b->centerStart.y + b->centerEnd.y) * 0.5f,
          (b->centerStart.z + b->centerEnd.z) * 0.5f);
}

bool model_start(WazaSequenceNode* n) {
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
      if (n->flags & kGridFlat) g.y = 1.0f;
      KXmodelSetScale(model, &g);
    }
  } else if (m.carry != 0) {
    KXmodelSetPosition(model, &p);
    KXmodelSetRotation(model, &r);
    if (mode != 3 && mode != 5 && mode != 6 && mode != 7) KXmodelSetScale(model, &scale);
    void* joint = KXmodelGetPart(model, m.carryJoint);
    if (owner_model != nullptr && (m.modelFlags & 0x10) && joint != nullptr && mode != 0) {
      KXvec c;
      bound_centre(owner_model, c);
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
      if (mode == 0 || mode == 3 || mode == 2 || mode == 5) KXmodelSetPosition(owner_model, &p);
      if (mode == 0 || mode == 3 || mode == 1 || mode == 6) KXmodelSetRotation(owner_model, &r);
    }
    if (joint != nullptr) KXpartFree(joint);
  } else if (mode != 0) {
    if (void* part = attach_part(n)) {
      KXmodelAttachToKXpart(model, part, mode, (n->flags & kLinkOption) ? 1 : 0, 0);
      n->attached = 1;
      KXpartFree(part);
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
  km->flags = (m.modelFlags & 0x1) ? (km->flags | 0x200) : (km->flags & ~0x200u);
  KXmodelSet60fpsAnimFlag(model, (m.modelFlags & 0x4) ? 1 : 0);
  if (m.anim >= 0) {
    if (KXmodelCanAnimate(model)) {
      KXmodelSetAnimIndex(model, m.anim);
      KXmodelSetAnimType(model, u32(m.animType));
      KXmodelSetAnimRate(model, 0.5f);
      KXmodelSetAnimFrame(model, 0.0f);
      KXmodelStartAnimation(model);
    } else {
      m.anim = -1;
    }
  }
  if (m.texAnim >= 0 && m.texAnim != m.anim && KXmodelCanTexAnimate(model)) {
    KXmodelSetTexAnimIndex(model, m.texAnim);
    KXmodelSetTexAnimType(model, u32(m.texAnimType));
    KXmodelSetTexAnimRate(model, 0.5f);
    KXmodelSetTexAnimFrame(model, 0.0f);
    KXmodelStartTexAnimation(model);
  }
  if (m.modelFlags & 0x20) cast_room_shadow(model);
  return true;
}

bool particle_start(WazaSequenceNode* n) {
  auto& pt = n->u.particle;
  void* bank = at<void>(pt.bank);
  if (bank == nullptr) return false;
  FieldParticleNode* node = kxParticleCreate(bank, u16(pt.emitter), u8(pt.mode & 0x1));
  if (node == nullptr) return false;
  pt.node = SEQ_A32(node);
  pt.linked = 0;
  const u32 mode = pt.mode;
  if (mode & 0x4) fn_80118D3C(node, 1, (mode & 0x10) ? 1 : 0);
  if (mode & 0x8) fn_80118D60(node, 1);
  if (mode & 0x80) fn_80118D18(node, 1);
  if (mode & 0x20) fn_80118CF4(node, (mode & 0x100) ? 1 : 0, (mode & 0x400) ? 1 : 0);
  if (mode & 0x800) fn_80118CD0(node, 1);
  if (mode & 0x1000) fn_80118CAC(node, 1);
  Vec v;
  fn_80118F7C(node, &v);
  WazaSequence* s = sequence_of(n);
  WazaEffect* o = owner_of(s);
  if (n->flags & kWorld) {
    const Vec zero = {0, 0, 0};
    kxParticleSetVecB(node, &zero);
    KXvec g = uniform(1);
    if (n->flags & kGridScale) battleGridGetNormalisedScale(&g);
    const Vec sv = {g.x, g.y, g.z};
    fn_80118DE0(node, &sv, (mode & 0x20) ? 1 : 0, (mode & 0x200) ? 1 : 0);
    return true;
  }
  void* part = attach_part(n);
  if (part == nullptr) return true;  // runs unplaced
  KXvec p = vec(0, 0, 0), r = vec(0, 0, 0);
  if (void* base = base_model(n)) {
    KXmodelGetPosition(base, &p);
    KXmodelGetRotation(base, &r);
  }
  const f32 sc = wazaSequenceGetEffectScale(s, o != nullptr ? o->sizeClass : 0);
  const s32 link = n->positionType;
  f32 t = sc;
  if (link != 0) {
    kxParticleLinkToJObj(node, part, link, (n->flags & kLinkOption) ? 1 : 0, 0, (mode & 0x2) ? 1 : 0);
    pt.linked = 1;
    KXvec ps, pr, pscale;
    KXpartGetTransform(part, &ps, &pr, &pscale);
    t = pscale.x * sc;
  }
  KXpartFree(part);
  const bool world_scale = link == 3 || link == 5 || link == 6 || link == 7;
  const f32 k = (world_scale ? t : sc) - 1.0f;
  const bool add_p = link == 0 || link == 2 || link == 3 || link == 5;
  const Vec target = {k * v.x + (add_p ? p.x : 0), k * v.y + (add_p ? p.y : 0), k * v.z + (add_p ? p.z : 0)};
  kxParticleSetVecB(node, &target);
  if (link == 0 || link == 1 || link == 3 || link == 6) {
    const Vec rot = {r.x, r.y, r.z};
    fn_80118E8C(node, &rot);
  }
  if (!world_scale) {
    const Vec sv = {sc, sc, sc};
    fn_80118DE0(node, &sv, (mode & 0x20) ? 1 : 0, (mode & 0x200) ? 1 : 0);
  }
  return true;
}

u32 fanfare_entry(u32 id, u32 start, u32 volume, u32, u32, u32, u32, u32) {
  return std130_soundUnk_801653cc(id, start, volume);
}

bool fanfare_running() {
  return wazaSequenceFanfareThread != 0 && KXthreadIsRunning(at<void>(wazaSequenceFanfareThread));
}

bool sound_start(WazaSequenceNode* n) {
  const u32 id = n->u.sound.sound;
  if (n->u.sound.control & 1) {
    if (fanfare_running()) return false;
    KXThread* t = KXthreadCreate(21, WAZA_SEQUENCE_RES_GROUP, 0x2000, 1, 1, reinterpret_cast<void*>(&fanfare_entry));
    if (t == nullptr) return false;
    KXthreadSetArgs(t, 3, id, 0u, 255u);
    wazaSequenceFanfareThread = SEQ_A32(t);
    return true;
  }
  return soundStartRaw(id, 0, 0) != 0;
}

bool owner_action(WazaSequenceNode* n) {
  WazaSequence* s = sequence_of(n);
  WazaEffect* o = owner_of(s);
  switch (n->u.control.action) {
    case 0: wazaSequenceOwnerSetAura(o); return true;
    case 1: wazaSequenceOwnerClearAura(o); return true;
    case 2: wazaSequenceOwnerSetVisibility(o, 0); return true;
    case 3: wazaSequenceOwnerSetVisibility(o, 1); return true;
    case 4:
      if (void* m = model_of(o)) KXmodelRemoveNull(m);
      return true;
    case 5: wazaSequenceOwnerSetNull(o); return true;
    case 6: wazaSequenceOwnerClearNull(o); return true;
    case 7: wazaSequenceOwnerSetStop(o); return true;
    case 8:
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
  if (anim < 0) return true;
  if (type != 1) return ended;
  const s32 i = n->timingIndex;
  const s32 length = i >= 1 && i <= 16 ? n->timing[i - 1] : 0;
  return s32(sequence_of(n)->state) > n->startTime + length;
}

bool sound_log_on() {
  static const bool on = [] {
    const char* v = getenv("VASK_SNDWAIT_LOG");
    return v != nullptr && v[0] != '\0' && v[0] != '0';
  }();
  return on;
}

void sound_log(u32 id, u32 status) {
  static u32 last_id = 0, last_status = 0xFFFFFFFFu;
  if (!sound_log_on() || (id == last_id && status == last_status)) return;
  last_id = id;
  last_status = status;
  KXlogWrite("[sndwait] %d,%d,%d\n", s32(VIGetRetraceCount()), s32(id), s32(status));
}

}  // namespace

extern "C" {

u8 wazaSequenceEntryStart(WazaSequenceNode* n) {
  if (n == nullptr) return 0;
  WazaSequence* s = sequence_of(n);
  WazaEffect* o = owner_of(s);
  if (visual(n->kind) && !(s->flags & 0x2000) && !(o != nullptr && (o->flags & WAZA_EFFECT_VISIBLE))) {
    n->runtimeState = WAZA_NODE_DONE;
    n->currentTime = n->startTime;
    return 1;
  }
  bool ok = false;
  switch (n->kind) {
    case 1: ok = u32(n->u.timer.valueKind) <= 3; break;
    case 2: ok = model_start(n); break;
    case 3: ok = particle_start(n); break;
    case 4:
      if (n->u.effect.handle != 0 && KXeffectGetData(u16(n->u.effect.handle)) != nullptr) {
        KXeffectSetup(u16(n->u.effect.handle), 0);
        ok = KXeffect(u16(n->u.effect.handle)) != 0;
      }
      break;
    case 5: ok = sound_start(n); break;
    case 6: ok = owner_action(n); break;
    default: KXlogWrite("wazaSequenceEntryStart: entry %d has kind %d\n", n->linkKey, n->kind); break;
  }
  n->currentTime = n->startTime;
  n->runtimeState = ok ? WAZA_NODE_RUNNING : WAZA_NODE_DONE;
  return ok ? 1 : 0;
}

u8 wazaSequenceEntryUpdate(WazaSequenceNode* n, s32 elapsed) {
  if (n == nullptr) return 0;
  n->currentTime += elapsed;
  WazaSequence* s = sequence_of(n);
  switch (n->kind) {
    case 1:
      if (n->u.timer.valueKind != 0) return 0;
      if (n->currentTime - n->startTime < n->u.timer.value) return 1;
      s->stopping = any_holding(s) ? 255 : 1;
      return 0;
    case 2: {
      void* model = at<void>(n->model);
      if (model == nullptr) return 1;
      const auto& m = n->u.model;
      bool done = animation_done(n, m.anim, m.animType, KXmodelHasAnimationEnded(model) != 0);
      if (m.texAnim >= 0 && m.texAnim != m.anim)
        done = done && animation_done(n, m.texAnim, m.texAnimType, KXmodelHasTexAnimationEnded(model) != 0);
      if (!done) return 1;
      if (m.modelFlags & 0x2) {
        n->runtimeState = WAZA_NODE_HOLDING;
        return 1;
      }
      return 0;
    }
    case 3: {
      auto* node = at<FieldParticleNode>(n->u.particle.node);
      if (node == nullptr || fn_80118DA8(node) != 0) return 1;
      return fn_80118D84(node) != 0 ? 1 : 0;
    }
    case 4:
      if (n->u.effect.handle == 0) return 1;
      return KXeffectIsRunning(u16(n->u.effect.handle)) ? 1 : 0;
    case 5: {
      if (n->u.sound.control & 1) return fanfare_running() ? 1 : 0;
      const u32 status = KXsndGetStatus(n->u.sound.sound);
      sound_log(n->u.sound.sound, status);
      return status == 2 || status == 3 ? 1 : 0;
    }
    case 6: return 0;
    default: KXlogWrite("wazaSequenceEntryUpdate: entry %d has kind %d\n", n->linkKey, n->kind); return 0;
  }
}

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
          KXvec p, r, sc, op;
          KXmodelGetPosition(model, &p);
          KXmodelGetRotation(model, &r);
          KXmodelGetScale(model, &sc);
          KXmodelGetPosition(owner_model, &op);
          const KXvec d = vec(op.x - p.x, op.y - p.y, op.z - p.z);
          if (n->attached) KXmodelDetachFromKXpart(owner_model, 0);
          const KXvec one = uniform(1);
          KXvec at_p = p;
          if (m.modelFlags & 0x10) {
            KXvec c;
            bound_centre(owner_model, c);
            at_p = vec(p.x - c.x, p.y - c.y, p.z - c.z);
            KXmodelRemoveNull(owner_model);
          }
          KXmodelSetPosition(owner_model, &at_p);
          KXmodelSetRotation(owner_model, &r);
          KXmodelSetScale(owner_model, &one);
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
        KXmodelSetPosition(model, &zero);
        KXmodelSetRotation(model, &zero);
        KXmodelSetScale(model, &one);
        n->attached = 0;
        break;
      }
      case 3:
        if (n->u.particle.linked && !(n->flags & kAttachLinked) && n->attachment == kCentre && owner_model != nullptr)
          modelRemoveCenterNull(static_cast<KXmodel*>(owner_model));
        break;
      case 4:
        if (n->u.effect.handle != 0) KXeffectStop(u16(n->u.effect.handle));
        break;
      case 5:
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
