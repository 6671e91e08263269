// The engine's lights over the scene graph's light objects: the pool, loading from scene
// data or a default light, kind, colour and placement, animation by the frame step, saved
// states, and the active lights handed to the scene graph for each pass.
#include "kx/kx_light.h"

#include <string.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_gfx.h"
#include "kx/kx_mem.h"
#include "kx/kx_uses.h"
#include "kpl/aobj.h"
#include "kpl/class.h"
#include "kpl/lobj.h"
#include "kx_anim_step.h"

namespace {

constexpr const char* kFile = "src/game/kx_light";
// The light's animation objects: its own and those of its position and interest.
constexpr u32 kAnimMask = LOBJ_MASK | WOBJ_MASK;

f32 s_endFrame = 0.0f;

// Copied byte for byte into a block the caller owns: four single bytes, six floats and four 32-bit
// values make 4 + 24 + 16 = 44. A change of a field's size or place makes blocks saved with the
// old layout unreadable.
struct Snapshot {
  u8 active;
  u8 isAnimating;
  s8 animEnded;
  s8 animDirection;
  f32 position[3];
  f32 interest[3];
  u32 animIndex;
  f32 animFrame;
  f32 animRate;
  s32 animMode;
};
static_assert(sizeof(Snapshot) == KX_LIGHT_SNAPSHOT_BYTES, "a light snapshot is 44 bytes");

// The animation callback: keeps the animation object's end frame + 1 (the last one wins).
void lightGetFrameCount(KPL_AObj* aobj, void*, u32) { s_endFrame = aobj->end_frame + 1.0f; }

// The second big-endian word of the light's description is the address of its animation list, four
// bytes per entry, ended by a zero word. A light from KXlightCreate has no description and so
// gives null.
const u8* anim_list(const KXlight* l) {
  if (l->desc == nullptr) return nullptr;
  return kx_ptr<const u8>(doredo::load_be32(static_cast<const u8*>(l->desc) + 4));
}

// Swaps in the list entry at index and rewinds to frame 0. The index is not checked here: callers
// keep it at or below animCount, since a larger one reads past the list's last entry.
void attach_animation(KXlight* l, u32 index) {
  KPL_LObjRemoveAnimAll(l->lobj);
  const u8* list = anim_list(l);
  KPL_LObjAddAnimAll(l->lobj,
                     list != nullptr ? kx_ptr<const KPL_LightAnim>(doredo::load_be32(list + index * 4)) : nullptr);
  KPL_LObjReqAnimAll(l->lobj, 0.0f);
  s_endFrame = 0.0f;
  KPL_ForeachAnim(l->lobj, LOBJ_TYPE, kAnimMask, reinterpret_cast<void*>(lightGetFrameCount), AOBJ_ARG_A);
  l->animEndFrame = s_endFrame;
}

void set_rate(KXlight* l, f32 rate) {
  // When fn_800D37CC gives 50 the rate grows by 1.2, so that 50 steps cover what 60 would: a rate
  // of 1.0 becomes 1.2, and 50 x 1.2 = 60.
  l->animRate = fn_800D37CC() == 50 ? rate * 1.2f : rate;
  KPL_ForeachAnim(l->lobj, LOBJ_TYPE, kAnimMask, reinterpret_cast<void*>(KPL_AObjSetRate), AOBJ_ARG_AF,
                  double(l->animRate));
}

KXlight* s_pool = nullptr;
u32 s_count = 0;

// Only finds a slot and does not claim it: the slot stays free until the caller sets allocated.
// Gives null when the pool is full or was never set up.
KXlight* first_free() {
  for (u32 i = 0; i < s_count; ++i)
    if (s_pool[i].allocated == 0) return &s_pool[i];
  return nullptr;
}

void put_be16(u8* p, u16 v) { doredo::store_be16(p, v); }
void put_be32(u8* p, u32 v) { doredo::store_be32(p, v); }

}  // namespace

extern "C" {

void KXlightInit(u32 count) {
  s_pool = nullptr;
  s_count = 0;
  const u16 handle = _toolentryAlloc(count * sizeof(KXlight));
  if (handle == 0) return;
  s_pool = static_cast<KXlight*>(KXmemLock(handle));
  if (s_pool == nullptr) return;
  memset(s_pool, 0, count * sizeof(KXlight));
  s_count = count;
}

KXlight* KXlightLoad(const void* desc) {
  KXlight* l = first_free();
  if (l == nullptr || desc == nullptr) return nullptr;
  memset(l, 0, sizeof *l);
  l->lobj = KPL_LObjLoadDesc(kx_ptr<const KPL_LightDesc>(doredo::load_be32(static_cast<const u8*>(desc))));
  if (l->lobj == nullptr) return nullptr;  // a description the scene graph refused
  l->desc = desc;
  // Claimed only once the scene graph has given an object, so a refused description leaves the
  // slot free for the next call.
  l->allocated = 1;
  u32 entries = 0;
  if (const u8* list = anim_list(l)) {
    while (doredo::load_be32(list + entries * 4) != 0) ++entries;
  }
  if (entries > 0) {
    l->hasAnimation = 1;
    l->animRate = 1.0f;
    l->animMode = 1;
    // Holds the highest valid index, not the number of entries: three entries give 2, which is why
    // an index equal to animCount is still accepted.
    l->animCount = entries - 1;
    attach_animation(l, 0);
  }
  return l;
}

KXlight* KXlightCreate(void) {
  KXlight* l = first_free();
  if (l == nullptr) return nullptr;
  memset(l, 0, sizeof *l);
  l->shininess = 16.0f;
  // The light's own description, as loaded data would hold it.
  u8* d = l->lobjDesc;
  // Big-endian fields at fixed offsets: flags at 8, colour at 12, then the addresses of the
  // position, interest and shininess at 16, 20 and 24. Keep the flags and colour equal to those
  // given to the setters below.
  put_be16(d + 8, 0x0004);
  d[12] = d[13] = d[14] = 128;
  put_be32(d + 16, kx_addr32(l->positionDesc, kFile, __LINE__));
  put_be32(d + 20, kx_addr32(l->interestDesc, kFile, __LINE__));
  put_be32(d + 24, kx_addr32(&l->shininess, kFile, __LINE__));
  // The scene graph reads descriptions only out of parsed archives, so the same light is
  // built through its setters: an ambient, diffuse light with the description's colour (an
  // ambient light has no position to load).
  KPL_LObj* o = KPL_LObjAlloc();
  KPL_LObjSetFlags(o, 0x0004);
  KPL_LObjSetColor(o, GXColor{128, 128, 128, 0});
  o->shininess = l->shininess;
  l->lobj = o;
  l->allocated = 1;
  return l;
}

// Drops this light's reference and clears the whole slot; the cleared allocated field is what
// makes it free again. The caller's pointer may later name another light.
void KXlightFree(KXlight* l) {
  if (l == nullptr) return;
  if (l->lobj != nullptr) KPL_ObjUnref(l->lobj);
  memset(l, 0, sizeof *l);
}

void KXlightSetActive(KXlight* l, u8 active) {
  if (l != nullptr) l->active = active;
}

void KXlightSetType(KXlight* l, s32 kind) {
  if (l == nullptr) return;
  KPL_LObjClearFlags(l->lobj, LOBJ_TYPE_MASK);
  if (kind >= 0 && kind <= 3) KPL_LObjSetFlags(l->lobj, u32(kind));
  l->type = kind;
}

void KXlightSetColor(KXlight* l, const KXlightColor* c) {
  if (l == nullptr) return;
  KPL_LObjSetColor(l->lobj, GXColor{u8(s32(c->r)), u8(s32(c->g)), u8(s32(c->b)), 0});
}

void KXlightSetPosition(KXlight* l, const KXvec* p) {
  if (l != nullptr) KPL_LObjSetPosition(l->lobj, reinterpret_cast<const Vec*>(p));
}

void KXlightSetTarget(KXlight* l, const KXvec* p) {
  if (l != nullptr) KPL_LObjSetInterest(l->lobj, reinterpret_cast<const Vec*>(p));
}

// ---- Animation

void KXlightSetAnimIndex(KXlight* l, u32 index) {
  if (l == nullptr || !l->hasAnimation) return;
  KPL_LObjRemoveAnimAll(l->lobj);
  // By now the old animation is off, so an index past the last strips the light of its animation
  // while animIndex and animEndFrame keep their values.
  if (index > l->animCount) return;
  l->animIndex = index;
  attach_animation(l, index);
}

void KXlightSetAnimType(KXlight* l, s32 mode) {
  if (l != nullptr) l->animMode = mode;
}

void KXlightSetAnimRate(KXlight* l, f32 rate) {
  if (l == nullptr || !l->hasAnimation) return;
  set_rate(l, rate);
}

void KXlightSetAnimFrame(KXlight* l, f32 frame) {
  if (l == nullptr || !l->hasAnimation) return;
  // Only stored; KXlightUpdate passes it to the scene graph, and only for a running light.
  l->animFrame = frame;
}

// Leaves animFrame alone, so a stopped light goes on from where it was; to begin again, set the
// frame as well.
void KXlightStartAnimation(KXlight* l) {
  if (l == nullptr || !l->hasAnimation) return;
  l->isAnimating = 1;
  l->animEnded = 0;
  l->animDirection = 1;
}

void KXlightStopAnimation(KXlight* l) {
  if (l == nullptr || !l->hasAnimation) return;
  l->isAnimating = 0;
}

u32 KXlightHasAnimationEnded(KXlight* l) { return l != nullptr && l->animEnded ? 1 : 0; }
u32 KXlightCanAnimate(KXlight* l) { return l != nullptr ? l->hasAnimation : 0; }

void KXlightUpdate(u32 frameStep) {
  for (u32 i = 0; i < s_count; ++i) {
    KXlight* l = &s_pool[i];
    if (!l->allocated || !l->isAnimating) continue;
    // The current frame is applied before the step moves it on, so a frame set by the caller is
    // shown once before it changes.
    KPL_LObjReqAnimAll(l->lobj, l->animFrame);
    KPL_LObjAnimAll(l->lobj);
    kxanim::step({l->animFrame, l->animDirection, l->animEnded, l->isAnimating}, l->animMode, l->animEndFrame,
                 l->animRate, frameStep);
  }
}

// ---- Saved state

void KXlightPushState(KXlight* l, void* block) {
  if (l == nullptr || block == nullptr) return;
  Snapshot s;
  memset(&s, 0, sizeof s);
  s.active = l->active;
  s.isAnimating = l->isAnimating;
  s.animEnded = l->animEnded;
  s.animDirection = l->animDirection;
  KPL_LObjGetPosition(l->lobj, reinterpret_cast<Vec*>(s.position));
  KPL_LObjGetInterest(l->lobj, reinterpret_cast<Vec*>(s.interest));
  s.animIndex = l->animIndex;
  s.animFrame = l->animFrame;
  s.animRate = l->animRate;
  s.animMode = l->animMode;
  memcpy(block, &s, sizeof s);
}

void KXlightPopState(KXlight* l, const void* block) {
  if (l == nullptr || block == nullptr) return;
  Snapshot s;
  memcpy(&s, block, sizeof s);
  l->active = s.active;
  KPL_LObjSetPosition(l->lobj, reinterpret_cast<const Vec*>(s.position));
  KPL_LObjSetInterest(l->lobj, reinterpret_cast<const Vec*>(s.interest));
  if (l->hasAnimation) {
    // attach_animation does not check its index, so a saved one outside this light's list is
    // passed over and the current animation stays.
    if (s.animIndex <= l->animCount) {
      l->animIndex = s.animIndex;
      attach_animation(l, s.animIndex);
    }
    l->animFrame = s.animFrame;
    set_rate(l, s.animRate);
  }
  l->animMode = s.animMode;
  l->animEnded = s.animEnded;
  l->animDirection = s.animDirection;
  // Whether it runs on is the light's own running flag at this moment, not the saved one.
  if (l->isAnimating && l->hasAnimation) {
    l->animDirection = 1;
    l->animEnded = 0;
  }
}

// ---- The lights of a pass

void KXlightSetupLights(KPL_CObj* camera) {
  // The list is rebuilt for every pass, so lights freed or switched off since the last one drop
  // out.
  KPL_LObjDeleteCurrentAll(nullptr);
  KPL_LObj* first = nullptr;
  KPL_LObj* last = nullptr;
  for (u32 i = 0; i < s_count; ++i) {
    KXlight* l = &s_pool[i];
    if (!l->allocated || !l->active || l->lobj == nullptr) continue;
    if (first == nullptr) first = l->lobj;
    else last->next = l->lobj;
    last = l->lobj;
  }
  if (last != nullptr) {
    // Links survive from earlier passes: if A, B and C were chained and C is now inactive, B still
    // points at C until this cuts it off.
    last->next = nullptr;
    KPL_LObjAddCurrentAll(first);
  }
  KPL_LObjSetup(camera);
}

}  // extern "C"
