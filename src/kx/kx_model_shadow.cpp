// Projected shadows: each model's receiving surfaces, light and roles, the settings all
// shadows share, and the pass of each layer that shares six shadow slots among the casters,
// aims and sizes each slot's camera and renders its texture, and switches a slot's shadow on
// while its receiving model is drawn.
#include <math.h>
#include "kx/data_decl.h"
#include <string.h>

#include "kx/kx_light.h"
#include "kx/kx_mem.h"
#include "kx/kx_model.h"
#include "kx/kx_uses.h"
#include "kpl/cobj.h"
#include "kpl/lobj.h"
#include "kpl/mobj.h"
#include "kpl/shadow.h"
#include "kpl/state.h"
#include "kpl/types.h"

namespace {

// Moves the caller's three-bit mask up to the role flags: 1 becomes kCastsInView, 2 kCastsAlways
// and 4 kKeepsSlot. A mask of 5 sets the first and the last.
constexpr u32 kShadowFlagShift = 28;
constexpr u32 kActive = 1u << 0;
constexpr u32 kVisible = 1u << 1;
constexpr u32 kBlending = 1u << 7;
constexpr u32 kParticleLinked = 1u << 10;
constexpr u32 kInView = 1u << 22;
constexpr u32 kCastsInView = 1u << 28;
constexpr u32 kCastsAlways = 1u << 29;
constexpr u32 kKeepsSlot = 1u << 30;
constexpr u32 kSlots = 6;
constexpr u32 kCasters = 16;
constexpr f32 kLightDistance = 30.0f;
constexpr f32 kNear = 0.1f;
constexpr f32 kFar = 3000.0f;
constexpr f32 kMinHalf = 0.1f;

f32 average_scale(const KXmodel* m) { return (m->scale.x + m->scale.y + m->scale.z) / 3.0f; }

// A model that is blending is drawn from its alternate tree, so that is also the tree that must
// cast and receive.
KPL_JObj* drawn_root(const KXmodel* m) { return (m->flags & kBlending) ? m->renderJObjAlt : m->renderJObj; }

// kCastsAlways holds even for a hidden or off-screen model. kCastsInView needs the model both
// visible and in view, and a particle-linked model needs only to be visible.
bool casts(const KXmodel* m) {
  const u32 f = m->flags;
  return ((f & kCastsInView) && (f & kInView) && (f & kVisible)) || (f & kCastsAlways) ||
         ((f & kParticleLinked) && (f & kVisible));
}

bool has_image(const KPL_Shadow* obj) {
  return obj != nullptr && obj->texture != nullptr && obj->texture->imagedesc != nullptr &&
         memcmp(obj->texture->imagedesc, "\0\0\0\0", 4) != 0;
}

// The slot's receivers array holds the casters; the surface that receives the shadow is s.model.
bool holds(const KXshadowSlot& s, const KXmodel* caster) {
  for (KXmodel* c : s.receivers)
    if (c == caster) return true;
  return false;
}

bool keeps_slot(const KXshadowSlot& s) {
  for (KXmodel* c : s.receivers)
    if (c != nullptr && (c->flags & kKeepsSlot)) return true;
  return false;
}

// Adds the caster to the slot's first empty entry; false when all are taken.
bool add_caster(KXshadowSlot& s, KXmodel* caster, u32 size) {
  // A caster already in the slot counts as added, so it takes one entry and is rendered once.
  if (holds(s, caster)) return true;
  for (KXmodel*& c : s.receivers) {
    if (c == nullptr) {
      c = caster;
      // The slot's size range widens with each caster; find_slot measures later casters against
      // it.
      if (size < s.minSize) s.minSize = size;
      if (size > s.maxSize) s.maxSize = size;
      return true;
    }
  }
  return false;
}

KXshadowSlot* find_slot(KXmodel* surface, KXmodel* caster, KXlight* light, bool sized) {
  const u32 size = modelShadowCasterSize(caster);
  for (KXshadowSlot& s : lbl_80401490) {
    if (s.model != surface || s.light != light) continue;
    if (sized) {
      // Casters of very different size do not share a texture. With sizes 40 to 90 in the slot, 35
      // is accepted but 29 is not, being under 90 / 3 = 30; at the top 120 is accepted and 121 is
      // not, being over 3 * 40.
      if (size < s.minSize && size < s.maxSize / 3) continue;
      if (size > s.maxSize && size > 3 * s.minSize) continue;
    }
    // A threshold of zero turns the distance test off, and the first slot with this surface and
    // light is taken.
    if (!(lbl_8047AB88 > 0.0f)) return &s;
    bool near = true;
    // Both sides are squared distances, which saves a square root. One caster too far away is
    // enough to rule the slot out.
    for (KXmodel* c : s.receivers)
      if (c != nullptr && KXvecSquareDistance(&c->boundCenter, &caster->boundCenter) > lbl_8047AB88) near = false;
    if (near) return &s;
  }
  return nullptr;
}

void place_new(KXmodel* surface, KXmodel* caster, KXlight* light) {
  const u32 size = modelShadowCasterSize(caster);
  for (KXshadowSlot& s : lbl_80401490) {
    // A free slot always comes first. Its caster entries are already empty, because
    // modelShadowRender clears them before gathering.
    if (s.model != nullptr) continue;
    s.model = surface;
    s.light = light;
    s.minSize = s.maxSize = size;
    s.receivers[0] = caster;
    return;
  }
  // Every slot is taken: share one of the surface's slots whose casters do not keep it.
  KXshadowSlot* s = find_slot(surface, caster, light, false);
  // The search above drops the size limits but still wants the same light and nearness. Failing
  // that, any slot of this surface without a kKeepsSlot caster will do, even one with another
  // light, and the caster is then drawn with that slot's light.
  if (s == nullptr || keeps_slot(*s)) {
    s = nullptr;
    for (KXshadowSlot& t : lbl_80401490) {
      if (t.model == surface && !keeps_slot(t)) {
        s = &t;
        break;
      }
    }
  }
  if (s != nullptr) add_caster(*s, caster, size);  // a full slot: no shadow here this layer
}

void gather() {
  for (u32 i = 0; i < lbl_8047AB78; ++i) {
    KXmodel* m = &lbl_8047AB74[i];
    if ((m->flags & kActive) == 0 || !casts(m) || m->shadowSurfaceCount == 0 || m->shadowSurfaces == nullptr) continue;
    for (u32 n = 0; n < m->shadowSurfaceCount; ++n) {
      // A model without a shadow light, or scaled to almost nothing, takes no slot.
      if (m->shadowLight == nullptr || average_scale(m) < 0.01f) continue;
      KXmodel* surface = kx_ptr<KXmodel>(m->shadowSurfaces[n]);
      KXshadowSlot* s = find_slot(surface, m, m->shadowLight, true);
      // find_slot can return a slot whose entries are all taken; add_caster then fails and
      // place_new looks for another.
      if (s == nullptr || !add_caster(*s, m, modelShadowCasterSize(m))) place_new(surface, m, m->shadowLight);
    }
  }
}

// Renders one slot's shadow texture; false when its camera cannot be aimed (the pass ends).
bool render_slot(KXshadowSlot& s) {
  if (s.obj == nullptr) s.obj = KPL_ShadowAlloc();
  KPL_Shadow* obj = s.obj;
  // Without an object or camera only this slot is passed over: true lets the pass go on, and the
  // flag stays 0 from the start of the pass.
  if (obj == nullptr || obj->camera == nullptr) return true;
  u32 n = 0;
  KXvec sum;
  sum.clear();
  for (KXmodel* c : s.receivers) {
    // A caster that is no longer active adds neither its tree nor its weight to the centre.
    if (c == nullptr || (c->flags & kActive) == 0) continue;
    KPL_ShadowAddObject(obj, drawn_root(c));
    sum.x += c->boundCenter.x, sum.y += c->boundCenter.y, sum.z += c->boundCenter.z;
    ++n;
  }
  if (n == 0) {
    s.flag = 0;
    return true;
  }
  KPL_CObj* cam = obj->camera;
  const u32 kind = KPL_LObjGetFlags(s.light->lobj) & LOBJ_TYPE_MASK;
  // A light of kind 1 gets a parallel projection and other kinds a perspective one.
  // KPL_ViewingRectInit below is given the matching choice, and the two must agree.
  KPL_CObjSetProjectionType(cam, kind == 1 ? PROJ_ORTHO : PROJ_FRUSTUM);
  // The camera looks at the average of the casters' bound centres: two casters at x 2 and x 6 give
  // 4. n is not zero here, so the division holds.
  const Vec interest{sum.x / f32(n), sum.y / f32(n), sum.z / f32(n)};
  KPL_CObjSetInterest(cam, &interest);
  KPL_ShadowSetLight(obj, s.light->lobj, kLightDistance);
  KPL_CObjSetNear(cam, kNear);
  KPL_CObjSetFar(cam, kFar);
  Vec eye;
  KPL_CObjGetEyePosition(cam, &eye);
  const f32 dx = interest.x - eye.x, dy = interest.y - eye.y, dz = interest.z - eye.z;
  const f32 distance = sqrtf(dx * dx + dy * dy + dz * dz);
  // With the eye on the interest point, or closer than the near plane, there is no usable view.
  // The objects added above are taken out first so they do not carry over, and false leaves the
  // remaining slots without a shadow in this pass.
  if (distance == 0.0f || distance < kNear) {
    KPL_ShadowDeleteObject(obj, nullptr);
    return false;
  }
  Vec up;
  KPL_CObjGetUpVector(cam, &up);
  KPL_ViewingRect rect;
  KPL_ViewingRectInit(&rect, &eye, &interest, &up, kind == 1 ? 0 : 1);
  const u32 extent = n == 1 ? lbl_8047AB80 : lbl_8047AB84;
  for (KPL_SList* l = obj->objects; l != nullptr; l = l->next) {
    KXmodel* m = KXmodelSearchModelList(l->data);
    if (m == nullptr) continue;
    // Each caster adds a square around its centre: size 12 with an extent of 4 reaches 16 to every
    // side. The minimum keeps a caster of size zero from giving an empty rectangle.
    f32 h = f32(modelShadowCasterSize(m)) + f32(extent);
    if (h < kMinHalf) h = kMinHalf;
    const Vec centre{m->boundCenter.x, m->boundCenter.y, m->boundCenter.z};
    KPL_ViewingRectAddRect(&rect, &centre, h, -h, -h, h);
  }
  if (KPL_ViewingRectCheck(&rect)) {
    KPL_ShadowSetViewingRect(obj, rect.top, rect.bottom, rect.left, rect.right);
  } else {
    // When the gathered rectangle fails its check, a square around the view's centre is used
    // instead, sized by the slot's largest caster and the shared extent.
    f32 h = f32(lbl_8047AB84) + f32(s.maxSize);
    if (h < kMinHalf) h = kMinHalf;
    KPL_ShadowSetViewingRect(obj, h, -h, -h, h);
  }
  // The setting is inverted within eight bits: 128 gives 127, and 255 gives 0.
  obj->intensity = u8(~lbl_8047AB94);
  KPL_ShadowSetSize(obj, u16(_modelShadowXsize), u16(_modelShadowYsize));
  // Marks the slot as rendered in this pass; modelShadowPrepare switches on only slots with this
  // mark.
  s.flag = 1;
  KPL_ShadowInit(obj);
  KPL_ShadowStartRender(obj);
  KPL_ShadowEndRender(obj);
  // Empties the object's caster list, since the next pass adds its casters afresh.
  KPL_ShadowDeleteObject(obj, nullptr);
  return true;
}

void mark_receiving(KPL_JObj* j, bool on) {
  for (; j != nullptr; j = j->next) {
    // On particle and spline joints the union holds something other than display objects, so
    // reading u.dobj there would follow the wrong kind of pointer.
    if ((j->flags & (JOBJ_PTCL | JOBJ_SPLINE)) == 0) {
      for (KPL_DObj* d = j->u.dobj; d != nullptr; d = d->next) {
        if (d->mobj == nullptr) continue;
        if (on) {
          KPL_MObjSetFlags(d->mobj, RM_SHADOW);
        } else {
          KPL_MObjClearFlags(d->mobj, RM_SHADOW);
        }
      }
    }
    // An instance joint's child belongs to another joint's tree, so it is not entered from here.
    if ((j->flags & JOBJ_INSTANCE) == 0) mark_receiving(j->child, on);
  }
}

}  // namespace

extern "C" {

u32 _modelShadowXsize = 384;
u32 _modelShadowYsize = 384;
u8 lbl_8047AB94 = 128;
f32 lbl_8047AB88 = 0.0f;
u32 lbl_8047AB84 = 0;
u32 lbl_8047AB80 = 0;

// Surface, casters and flag are refilled for each pass, while obj stays with its slot and is used
// again.
KXshadowSlot lbl_80401490[6];

u32 modelShadowCasterSize(const KXmodel* m) {
  const KXvec& z = m->bound.size;
  f32 largest = z.x > z.y ? z.x : z.y;
  if (z.z > largest) largest = z.z;
  // Rounded up to whole units, so a small caster does not shrink to zero: a scale of (1, 2, 3)
  // averages 2, and a largest side of 4.6 gives 9.2, so 10.
  return u32(ceilf(average_scale(m) * largest));
}

void modelShadowRender(void) {
  for (KXshadowSlot& s : lbl_80401490) {
    s.flag = 0;
    s.model = nullptr;
    for (KXmodel*& c : s.receivers) c = nullptr;
  }
  gather();
  for (KXshadowSlot& s : lbl_80401490) {
    if (s.model == nullptr) {
      // A slot nobody took in this pass gives up the image left from an earlier one.
      if (has_image(s.obj)) fn_801B06DC(s.obj);
      s.flag = 0;
      continue;
    }
    // An inactive surface is not drawn, so its slot is left unrendered with its flag at 0.
    if ((s.model->flags & kActive) == 0) continue;
    if (!render_slot(s)) return;
  }
}

void modelShadowPrepare(KXmodel* m, u8 enable) {
  if (m == nullptr) return;
  bool receives = false;
  for (const KXshadowSlot& s : lbl_80401490)
    if (s.model == m) receives = true;
  if (!receives) return;
  KPL_JObj* root = drawn_root(m);
  if (root != nullptr) {
    // mark_receiving also walks along siblings, so the link is cut for the walk and must be put
    // back afterwards.
    KPL_JObj* next = root->next;
    root->next = nullptr;  // the model's tree only
    mark_receiving(root, enable != 0);
    root->next = next;
  }
  for (KXshadowSlot& s : lbl_80401490)
    if (s.flag == 1 && s.model == m && s.obj != nullptr) KPL_ShadowSetActive(s.obj, enable ? TRUE : FALSE);
}

void KXmodelFreeAllShadowTextures(void) {
  for (KXshadowSlot& s : lbl_80401490) {
    // Only the images go; the shadow objects stay for the next pass. With the flags at 0,
    // modelShadowPrepare switches no shadow on until a slot has rendered again.
    if (s.obj != nullptr) {
      if (has_image(s.obj)) fn_801B06DC(s.obj);
      KPL_ShadowSetActive(s.obj, FALSE);
    }
    s.flag = 0;
  }
}

void KXmodelSetShadowDebug(u32 debug) { KPL_ShadowSetDebug(u8(debug)); }

void modelShadowInit(void) {
  // The slots' shadow objects are made when a slot first renders.
  for (KXshadowSlot& s : lbl_80401490) {
    s.model = nullptr;
    s.light = nullptr;
    for (KXmodel*& c : s.receivers) c = nullptr;
    s.flag = 0;
    s.obj = nullptr;
  }
  _modelShadowXsize = 384;
  _modelShadowYsize = 384;
  lbl_8047AB94 = 128;
  lbl_8047AB88 = 0.0f;
  lbl_8047AB84 = 0;
}

void modelShadowFreeModelList(KXmodel* m) {
  if (m == nullptr) return;
  if (m->shadowSurfaceHandle != 0) {
    fn_800E24B0(m->shadowSurfaceHandle);
    KXmemFree(m->shadowSurfaceHandle);
  }
  m->shadowSurfaceHandle = 0;
  m->shadowSurfaces = nullptr;
  m->shadowSurfaceCount = 0;
}

void KXmodelSetShadowSurface(KXmodel* m, s32 count, const u32* list) {
  if (m == nullptr) return;
  if (count < 0) count = 0;
  // With an unchanged count the block is kept and only its contents are replaced; a null list then
  // leaves the present surfaces alone.
  if (u32(count) != m->shadowSurfaceCount) {
    // The count always describes the block: a freed block leaves no surfaces, and a new
    // one is made only when there is a list to fill it.
    modelShadowFreeModelList(m);
    if (count == 0 || list == nullptr) return;
    const u16 handle = KXmemAlloc(u32(count) * 4, 32);
    u32* block = handle != 0 ? static_cast<u32*>(KXmemLock(handle)) : nullptr;
    if (block == nullptr) {
      if (handle != 0) KXmemFree(handle);
      return;  // no memory: the model has no surfaces
    }
    m->shadowSurfaceHandle = handle;
    m->shadowSurfaces = block;
    m->shadowSurfaceCount = u32(count);
  }
  if (list != nullptr && m->shadowSurfaces != nullptr) memcpy(m->shadowSurfaces, list, m->shadowSurfaceCount * 4);
}

void KXmodelSetShadowLight(KXmodel* m, KXlight* light) {
  if (m == nullptr) return;
  // A light of type 0 is treated as no light at all, and gather skips a model whose shadowLight is
  // null.
  const bool casts = light != nullptr && (KPL_LObjGetFlags(light->lobj) & LOBJ_TYPE_MASK) != 0;
  m->shadowLight = casts ? light : nullptr;
}

void KXmodelSetShadowFlags(KXmodel* m, u32 mask) {
  // Roles are only added here; KXmodelClearShadowFlags takes them away. Bits of the mask above the
  // lowest three are ignored.
  if (m != nullptr) m->flags |= (mask & 7u) << kShadowFlagShift;
}

void KXmodelClearShadowFlags(KXmodel* m, u32 mask) {
  if (m != nullptr) m->flags &= ~((mask & 7u) << kShadowFlagShift);
}

void KXmodelSetShadowTextureSize(s32 width, s32 height) {
  // Odd sizes are rounded up before the limits are tested: 639 becomes 640 and passes, 641 becomes
  // 642 and fails. If either side fails, both keep their old values.
  width += width & 1;
  height += height & 1;
  if (width < 2 || width > 640 || height < 2 || height > 480) return;
  _modelShadowXsize = u32(width);
  _modelShadowYsize = u32(height);
}

void KXmodelSetShadowBoundExpansion(u32 extent, u32 single) {
  // The first extent serves slots with several casters and the fallback square; the second serves
  // a slot with one caster.
  lbl_8047AB84 = extent;
  lbl_8047AB80 = single;
}

// Kept squared to match KXvecSquareDistance in find_slot: 50 is stored as 2500, and 0 lets casters
// share a slot at any distance.
void KXmaterialSetDistanceThreshold(f32 distance) { lbl_8047AB88 = distance * distance; }

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_80401490, 0x80401490);
VASK_DATA_ZERO(lbl_8047AB80, 0x8047AB80);
VASK_DATA_ZERO(lbl_8047AB84, 0x8047AB84);
VASK_DATA_ZERO(lbl_8047AB88, 0x8047AB88);
