// Light objects: loading, animation, the current-light list in priority order, and the
// per-camera set-up that gives lights their hardware slots (eight and the ambient one),
// carries them into eye space and leaves the light masks the channel set-up reads.
#include <math.h>
#include <string.h>

#include "kpl/cobj.h"
#include "kpl/lobj.h"
#include "kpl/mtx.h"
#include "kpl_internal.h"
#include "pelorin/gx.h"

namespace {

// Keeps lights in one priority-sorted list and turns the front of that list into hardware lights.
// KPL_LObjSetup walks s_current, fills s_active and the four masks and writes eye-space data to
// each light's GX objects; KPL_LObjSetupSpecular then loads the objects marked dirty.
// KPL_LObjSetupSpecularInit must follow the set-up, because it works from the stored lvec, and it
// only marks objects dirty, so another KPL_LObjSetupSpecular call has to load them. The list holds
// a reference to its lights, while the active slots hold none.
constexpr const char* kLObjFile = "src/kpl/lobj";
constexpr const char* kLObjHeader = "include/syspelorin/baselib/lobj";
constexpr u32 kLightDescBytes = 28;
constexpr u32 kHwLights = 8;
constexpr u32 kAmbientSlot = 8;

KPL_ClassInfo* s_default_class = nullptr;
// Sorted by the low byte of priority, smallest first; each node owns one reference to its light.
KPL_SList* s_current = nullptr;
// Slots 0 to 7 fill from the front and slot 8 is the ambient light. The pointers are borrowed, so
// leave_slots must clear them before the list's reference is dropped.
KPL_LObj* s_active[9] = {};
// Slots handed out by the last set-up, without the ambient one. A light deleted since then leaves
// a null inside this range, so later readers must test for it.
s32 s_nb_active = 0;
// The masks hold hardware ids, not slot numbers: a diffuse light in slot 2 adds 1 << 2 = 4.
u32 s_mask_diffuse = 0;
u32 s_mask_specular = 0;
u32 s_mask_attnfunc = 0;
u32 s_mask_alpha = 0;

KPL_LObjInfo* info_of(KPL_LObj* l) { return reinterpret_cast<KPL_LObjInfo*>(l->parent.parent.class_info); }
u32 kind_of(const KPL_LObj* l) { return l->flags & LOBJ_TYPE_MASK; }
bool diffuse_or_alpha(const KPL_LObj* l) { return (l->flags & (LOBJ_DIFFUSE | LOBJ_ALPHA)) != 0; }

// Clamps, then truncates: 0.5 gives 127.5 and so 127, and 1.0 gives 255.
u8 level(f32 v) {
  const f32 c = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
  return static_cast<u8>(c * 255.0f);
}

bool negligible(const Vec& v) {
  const f32 e = lbl_80478AC8;
  return fabsf(v.x) <= e && fabsf(v.y) <= e && fabsf(v.z) <= e;
}

Vec normalised(const Vec& v) {
  const f32 l = KPL_Sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
  return l > 0.0f ? Vec{v.x / l, v.y / l, v.z / l} : v;
}

// Drops what the light owns, clearing each pointer on the way, and only then lets the base class
// release the object.
void lobj_release(KPL_Class* obj) {
  auto* l = reinterpret_cast<KPL_LObj*>(obj);
  KPL_AObjRemove(l->aobj);
  l->aobj = nullptr;
  KPL_WObjUnref(l->position);
  l->position = nullptr;
  KPL_WObjUnref(l->interest);
  l->interest = nullptr;
  kplObj.release(obj);
}

// Forgets the list head without unreferencing the lights or freeing the nodes.
void lobj_amnesia(KPL_ClassInfo* info) {
  if (info == s_default_class) s_default_class = nullptr;
  if (info == &kplLObj.parent) s_current = nullptr;
  kplObj.amnesia(info);
}

// Reads the big-endian description by offset: flags at 8, parameter form at 10, colour at 12,
// position at 16, interest at 20 and parameters at 24. It returns 0 on every path, so the result
// does not tell whether the light was loaded.
s32 lobj_load(KPL_LObj* l, const KPL_LightDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kLightDescBytes, "light description");
  if (d == nullptr) return 0;
  l->color = GXColor{d[12], d[13], d[14], d[15]};
  l->flags = static_cast<u16>(l->flags | kpl::be16(d + 8));
  const bool raw = (kpl::be16(d + 10) & 1u) != 0;
  const u32 params = kpl::be32(d + 24);
  switch (kind_of(l)) {
    case LOBJ_AMBIENT: return 0;
    case LOBJ_INFINITE: l->position = KPL_WObjLoadDesc(kpl::wobj_desc(kpl::be32(d + 16))); return 0;
    case LOBJ_POINT:
      l->position = KPL_WObjLoadDesc(kpl::wobj_desc(kpl::be32(d + 16)));
      if (raw) {
        l->flags |= LOBJ_RAW_PARAM;
        // A point light takes only the distance terms from the 24-byte block and passes over the
        // first 12 bytes; setup_diffuse supplies 1, 0, 0 as its angle terms.
        if (const u8* p = kpl::desc(params, 24, "light attenuation")) {
          l->u.attn.k0 = kpl::bef(p + 12);
          l->u.attn.k1 = kpl::bef(p + 16);
          l->u.attn.k2 = kpl::bef(p + 20);
        }
      } else if (const u8* p = kpl::desc(params, 12, "point light parameters")) {
        l->u.point.ref_br = kpl::bef(p);
        l->u.point.ref_dist = kpl::bef(p + 4);
        l->u.point.dist_func = kpl::be32(p + 8);
      }
      return 0;
    default:
      l->position = KPL_WObjLoadDesc(kpl::wobj_desc(kpl::be32(d + 16)));
      l->interest = KPL_WObjLoadDesc(kpl::wobj_desc(kpl::be32(d + 20)));
      if (raw) {
        l->flags |= LOBJ_RAW_PARAM;
        if (const u8* p = kpl::desc(params, 24, "light attenuation")) {
          // Fills a0 to k2 through one pointer, so those six floats must stay adjacent and in this
          // order.
          f32* a = &l->u.attn.a0;
          for (int i = 0; i < 6; ++i) a[i] = kpl::bef(p + 4 * i);
        }
      } else if (const u8* p = kpl::desc(params, 20, "spot light parameters")) {
        l->u.spot.cutoff = kpl::bef(p);
        l->u.spot.spot_func = kpl::be32(p + 4);
        l->u.spot.ref_br = kpl::bef(p + 8);
        l->u.spot.ref_dist = kpl::bef(p + 12);
        l->u.spot.dist_func = kpl::be32(p + 16);
      }
      return 0;
  }
}

// Applies one animation value. Only the light's own fields change; the GX objects pick them up at
// the next KPL_LObjSetup.
void lobj_update(void* obj, u32 track, KPL_ObjData* value) {
  auto* l = static_cast<KPL_LObj*>(obj);
  if (l == nullptr) return;
  const f32 v = value->fv;
  const bool raw = (l->flags & LOBJ_RAW_PARAM) != 0;
  switch (track) {
    case 9: l->color.r = level(v); break;
    case 10: l->color.g = level(v); break;
    case 11: l->color.b = level(v); break;
    case 22: l->color.a = level(v); break;
    case 12:
      if (v >= 0.5f) {
        l->flags &= ~LOBJ_HIDDEN;
      } else {
        l->flags |= LOBJ_HIDDEN;
      }
      break;
    case 13:
    case 19: l->u.spot.cutoff = v; break;  // a0 shares the slot
    case 14:
    case 20:
      if (raw) {
        l->u.attn.a1 = v;
      } else {
        l->u.spot.ref_dist = v;
      }
      break;
    case 15:
    case 21: l->u.spot.ref_br = v; break;  // a2 shares the slot
    case 16:
      if (raw) l->u.attn.k0 = v;
      break;
    case 17:
      if (raw) l->u.attn.k1 = v;
      break;
    case 18:
      if (raw) l->u.attn.k2 = v;
      break;
    default: break;
  }
}

void leave_slots(KPL_LObj* l) {
  for (KPL_LObj*& slot : s_active) {
    if (slot == l) slot = nullptr;
  }
}

// The specular part on its own hardware id; 0 leaves the light without one.
void setup_spec_lightobj(KPL_LObj* l, const Mtx m, u32 id) {
  l->spec_id = s32(id);
  if (id == 0) return;
  GXInitLightColor(&l->spec_lightobj, l->color);
  l->shininess = 50.0f;
  // These terms match a shininess of 50: k0 = 50 / 2 = 25 and k2 = 1 - 25 = -24. They sum to 1, so
  // a fully aligned highlight has strength 1. Change them together with the value above, since
  // KPL_LObjSetupSpecular recomputes them only when shininess differs.
  GXInitLightAttn(&l->spec_lightobj, 0.0f, 0.0f, 1.0f, 25.0f, 0.0f, -24.0f);
  switch (kind_of(l)) {
    case LOBJ_INFINITE: {
      Vec d;
      // For an infinite light lvec is an eye-space direction, for the kinds below an eye-space
      // position; KPL_LObjSetupSpecularInit tells them apart by kind.
      KPL_LObjGetLightVector(l, &d);
      C_MTXMultVecSR(m, &d, &d);
      l->lvec = normalised(d);
      break;
    }
    case LOBJ_POINT:
    case LOBJ_SPOT: {
      Vec p{0, 0, 0};
      KPL_LObjGetPosition(l, &p);
      C_MTXMultVec(m, &p, &l->lvec);
      break;
    }
    default: KPL_ASSERT_LINE(kLObjFile, 704, false, "0");
  }
  l->flags |= LOBJ_SPEC_DIRTY;
  s_mask_specular |= id;
}

// Carries the position into eye space and writes position and attenuation to the GX objects,
// without loading them into the hardware. A light with no position object counts as sitting at the
// origin.
void setup_diffuse(KPL_LObj* l, const Mtx m) {
  Vec pos{0, 0, 0};
  KPL_LObjGetPosition(l, &pos);
  Vec p;
  switch (kind_of(l)) {
    case LOBJ_INFINITE: {
      // Pushed out by 2^20 so that the light acts as a direction: (0, 1, 0) becomes (0, 1048576,
      // 0), next to which an ordinary view translation hardly counts.
      const Vec far{pos.x * 1048576.0f, pos.y * 1048576.0f, pos.z * 1048576.0f};
      C_MTXMultVec(m, &far, &p);
      if (l->flags & LOBJ_DIFFUSE) {
        GXInitLightPos(&l->lightobj, p.x, p.y, p.z);
        GXInitLightAttn(&l->lightobj, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
      }
      if (l->flags & LOBJ_SPECULAR) GXInitLightPos(&l->spec_lightobj, p.x, p.y, p.z);
      break;
    }
    case LOBJ_POINT:
      GXInitLightColor(&l->lightobj, l->color);
      l->hw_color = l->color;
      C_MTXMultVec(m, &pos, &p);
      GXInitLightPos(&l->lightobj, p.x, p.y, p.z);
      GXInitLightPos(&l->spec_lightobj, p.x, p.y, p.z);
      if (l->flags & LOBJ_RAW_PARAM) {
        // Angle terms of 1, 0, 0 give the same brightness in every direction and leave the
        // fall-off to k0, k1 and k2.
        GXInitLightAttn(&l->lightobj, 1.0f, 0.0f, 0.0f, l->u.attn.k0, l->u.attn.k1, l->u.attn.k2);
      } else {
        GXInitLightDistAttn(&l->lightobj, l->u.point.ref_dist, l->u.point.ref_br,
                            static_cast<GXDistAttnFn>(l->u.point.dist_func));
        GXInitLightSpot(&l->lightobj, 0.0f, GX_SP_OFF);
        GXInitLightDistAttn(&l->spec_lightobj, l->u.point.ref_dist, l->u.point.ref_br,
                            static_cast<GXDistAttnFn>(l->u.point.dist_func));
      }
      break;
    default: {
      C_MTXMultVec(m, &pos, &p);
      Vec d;
      KPL_LObjGetLightVector(l, &d);
      C_MTXMultVecSR(m, &d, &d);
      d = normalised(d);
      GXInitLightPos(&l->lightobj, p.x, p.y, p.z);
      GXInitLightPos(&l->spec_lightobj, p.x, p.y, p.z);
      GXInitLightDir(&l->lightobj, d.x, d.y, d.z);
      if (l->flags & LOBJ_RAW_PARAM) {
        GXInitLightAttn(&l->lightobj, l->u.attn.a0, l->u.attn.a1, l->u.attn.a2, l->u.attn.k0, l->u.attn.k1,
                        l->u.attn.k2);
      } else {
        // The floor is stored in the light itself, so a ref_dist of 0 reads back as 0.001 after
        // the set-up.
        if (l->u.spot.ref_dist < 0.001f) l->u.spot.ref_dist = 0.001f;
        const auto fn = static_cast<GXDistAttnFn>(l->u.spot.dist_func);
        GXInitLightDistAttn(&l->lightobj, l->u.spot.ref_dist, l->u.spot.ref_br, fn);
        GXInitLightDistAttn(&l->spec_lightobj, l->u.spot.ref_dist, l->u.spot.ref_br, fn);
        GXInitLightSpot(&l->lightobj, l->u.spot.cutoff, static_cast<GXSpotFn>(l->u.spot.spot_func));
      }
      break;
    }
  }
}

void lobj_info_init() {
  kplInitClassInfo(&kplLObj.parent, &kplObj, KPL_CLASS_LIBRARY_NAME, "kpl_lobj", sizeof(KPL_LObjInfo),
                   sizeof(KPL_LObj));
  kplLObj.parent.release = lobj_release;
  kplLObj.parent.amnesia = lobj_amnesia;
  kplLObj.load = lobj_load;
  kplLObj.update = lobj_update;
}

}  // namespace

extern "C" {

KPL_LObjInfo kplLObj = {{{lobj_info_init, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, 0},
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr},
                        nullptr,
                        nullptr};

KPL_ClassInfo* KPL_LObjGetDefaultClass(void) { return s_default_class != nullptr ? s_default_class : &kplLObj.parent; }

KPL_LObj* KPL_LObjAlloc(void) {
  auto* l = static_cast<KPL_LObj*>(kplNew(KPL_LObjGetDefaultClass()));
  KPL_ASSERT_LINE(kLObjFile, 1493, l != nullptr, "new");
  return l;
}

// Builds the list in description order, with link pointing at the place for the next light. The
// chain ends at address 0, at an address outside the archives or after kMaxChain lights, so one
// that loops back still stops. An unreadable first description gives null.
KPL_LObj* KPL_LObjLoadDesc(const KPL_LightDesc* desc) {
  KPL_LObj* first = nullptr;
  KPL_LObj** link = &first;
  const u8* d = kpl::desc_ptr(desc, kLightDescBytes, "light description");
  for (u32 n = 0; d != nullptr && n < kpl::kMaxChain; ++n) {
    KPL_ClassInfo* info = kplSearchClassInfo(nullptr);
    auto* l = static_cast<KPL_LObj*>(kplNew(info != nullptr ? info : KPL_LObjGetDefaultClass()));
    KPL_ASSERT_LINE(kLObjFile, __LINE__, l != nullptr, "*p");
    info_of(l)->load(l, reinterpret_cast<const KPL_LightDesc*>(d));
    *link = l;
    link = &l->next;
    d = kpl::desc(kpl::be32(d + 4), kLightDescBytes, "light description");
  }
  return first;
}

// Replaces the light's own animation and passes the position and interest parts on to their
// objects. An unreadable description returns before the old animation is removed.
void KPL_LObjAddAnim(KPL_LObj* l, const KPL_LightAnim* anim) {
  const u8* a = kpl::desc_ptr(anim, 16, "light animation");
  if (l == nullptr || a == nullptr) return;
  KPL_AObjRemove(l->aobj);
  l->aobj =
      KPL_AObjLoadDesc(reinterpret_cast<const KPL_AObjDesc*>(kpl::desc(kpl::be32(a + 4), 16, "animation description")));
  KPL_WObjAddAnim(l->position,
                  reinterpret_cast<const KPL_WObjAnim*>(kpl::desc(kpl::be32(a + 8), 8, "world-object animation")));
  KPL_WObjAddAnim(l->interest,
                  reinterpret_cast<const KPL_WObjAnim*>(kpl::desc(kpl::be32(a + 12), 8, "world-object animation")));
}

// Walks lights and descriptions side by side and stops at the shorter: with three lights and two
// descriptions the third light is left alone.
void KPL_LObjAddAnimAll(KPL_LObj* l, const KPL_LightAnim* anim) {
  const u8* a = kpl::desc_ptr(anim, 16, "light animation");
  for (u32 n = 0; l != nullptr && a != nullptr && n < kpl::kMaxChain; l = l->next, ++n) {
    KPL_LObjAddAnim(l, reinterpret_cast<const KPL_LightAnim*>(a));
    a = kpl::desc(kpl::be32(a), 16, "light animation");
  }
}

void KPL_LObjRemoveAnimByFlags(KPL_LObj* l, u32 flags) {
  if (l == nullptr) return;
  if (flags & LOBJ_MASK) {
    KPL_AObjRemove(l->aobj);
    l->aobj = nullptr;
  }
  if (flags & WOBJ_MASK) {
    KPL_WObjRemoveAnim(l->position);
    KPL_WObjRemoveAnim(l->interest);
  }
}

void KPL_LObjRemoveAnim(KPL_LObj* l) { KPL_LObjRemoveAnimByFlags(l, ALL_TYPE_MASK); }

void KPL_LObjRemoveAnimAll(KPL_LObj* l) {
  for (; l != nullptr; l = l->next) KPL_LObjRemoveAnim(l);
}

void KPL_LObjReqAnim(KPL_LObj* l, f32 frame) {
  if (l == nullptr) return;
  KPL_AObjReqAnim(l->aobj, frame);
  KPL_WObjReqAnim(l->position, frame);
  KPL_WObjReqAnim(l->interest, frame);
}

void KPL_LObjReqAnimAll(KPL_LObj* l, f32 frame) {
  for (; l != nullptr; l = l->next) KPL_LObjReqAnim(l, frame);
}

void KPL_LObjAnim(KPL_LObj* l) {
  if (l == nullptr) return;
  KPL_AObjInterpretAnim(l->aobj, l, info_of(l)->update);
  KPL_WObjInterpretAnim(l->position);
  KPL_WObjInterpretAnim(l->interest);
}

void KPL_LObjAnimAll(KPL_LObj* l) {
  for (; l != nullptr; l = l->next) KPL_LObjAnim(l);
}

u32 KPL_LObjGetFlags(const KPL_LObj* l) { return l != nullptr ? l->flags : 0; }
void KPL_LObjSetFlags(KPL_LObj* l, u32 flags) {
  if (l != nullptr) l->flags = static_cast<u16>(l->flags | flags);
}
void KPL_LObjClearFlags(KPL_LObj* l, u32 flags) {
  if (l != nullptr) l->flags = static_cast<u16>(l->flags & ~flags);
}
u32 KPL_LObjGetType(const KPL_LObj* l) { return kind_of(l); }
void KPL_LObjSetColor(KPL_LObj* l, GXColor color) { l->color = color; }
GXColor KPL_LObjGetColor(const KPL_LObj* l) { return l->color; }

void KPL_LObjSetSpot(KPL_LObj* l, f32 cutoff, u32 spot_func) {
  if (l == nullptr) return;
  l->u.spot.cutoff = cutoff;
  l->u.spot.spot_func = spot_func;
}
void KPL_LObjSetDistAttn(KPL_LObj* l, f32 ref_dist, f32 ref_br, u32 dist_func) {
  if (l == nullptr) return;
  l->u.spot.ref_dist = ref_dist;
  l->u.spot.ref_br = ref_br;
  l->u.spot.dist_func = dist_func;
}
// Shares storage with the spot parameters (a0 is cutoff, a2 is ref_br), so the later write wins.
// None of these setters touches LOBJ_RAW_PARAM, which decides how setup_diffuse reads the values.
void KPL_LObjSetAttnA(KPL_LObj* l, f32 a0, f32 a1, f32 a2) {
  if (l == nullptr) return;
  l->u.attn.a0 = a0;
  l->u.attn.a1 = a1;
  l->u.attn.a2 = a2;
}
void KPL_LObjSetAttnK(KPL_LObj* l, f32 k0, f32 k1, f32 k2) {
  if (l == nullptr) return;
  l->u.attn.k0 = k0;
  l->u.attn.k1 = k1;
  l->u.attn.k2 = k2;
}
void KPL_LObjSetAttn(KPL_LObj* l, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2) {
  KPL_LObjSetAttnA(l, a0, a1, a2);
  KPL_LObjSetAttnK(l, k0, k1, k2);
}

void KPL_LObjSetPosition(KPL_LObj* l, const Vec* pos) {
  KPL_ASSERT_LINE(kLObjFile, __LINE__, l != nullptr, "lobj");
  if (l->position == nullptr) l->position = KPL_WObjAlloc();
  KPL_ASSERT_LINE(kLObjFile, __LINE__, l->position != nullptr, "lobj->position");
  KPL_WObjSetPosition(l->position, pos);
}

void KPL_LObjSetInterest(KPL_LObj* l, const Vec* interest) {
  KPL_ASSERT_LINE(kLObjFile, __LINE__, l != nullptr, "lobj");
  if (l->interest == nullptr) l->interest = KPL_WObjAlloc();
  KPL_ASSERT_LINE(kLObjFile, __LINE__, l->interest != nullptr, "lobj->interest");
  KPL_WObjSetPosition(l->interest, interest);
}

// Returns 0 and leaves *pos untouched when there is no position object, which is why the callers
// here start from a zero vector.
s32 KPL_LObjGetPosition(KPL_LObj* l, Vec* pos) {
  if (l == nullptr || l->position == nullptr) return 0;
  KPL_WObjGetPosition(l->position, pos);
  return 1;
}

s32 KPL_LObjGetInterest(KPL_LObj* l, Vec* interest) {
  if (l == nullptr || l->interest == nullptr) return 0;
  KPL_WObjGetPosition(l->interest, interest);
  return 1;
}

KPL_WObj* KPL_LObjGetPositionWObj(KPL_LObj* l) { return l != nullptr ? l->position : nullptr; }
KPL_WObj* KPL_LObjGetInterestWObj(KPL_LObj* l) { return l != nullptr ? l->interest : nullptr; }

// Takes over the caller's reference: none is added here, yet lobj_release drops one later. Passing
// the object already held changes nothing.
void KPL_LObjSetPositionWObj(KPL_LObj* l, KPL_WObj* wobj) {
  if (l == nullptr || l->position == wobj) return;
  KPL_WObjUnref(l->position);
  l->position = wobj;
}

void KPL_LObjSetInterestWObj(KPL_LObj* l, KPL_WObj* wobj) {
  if (l == nullptr || l->interest == wobj) return;
  KPL_WObjUnref(l->interest);
  l->interest = wobj;
}

// Unit vector from position to interest, with a missing one read as the origin. A light at (0, 10,
// 0) without an interest shines along (0, -1, 0); if the two points coincide the result is (0, 0,
// 1).
void KPL_LObjGetLightVector(KPL_LObj* l, Vec* dir) {
  if (l == nullptr || dir == nullptr) return;
  Vec p{0, 0, 0};
  Vec i{0, 0, 0};
  KPL_LObjGetPosition(l, &p);
  KPL_LObjGetInterest(l, &i);
  const Vec d{i.x - p.x, i.y - p.y, i.z - p.z};
  *dir = negligible(d) ? Vec{0.0f, 0.0f, 1.0f} : normalised(d);
}

// A light already in the list is moved, not duplicated. Its old reference is dropped before the
// new one is taken, so the caller must hold one of its own.
void KPL_LObjAddCurrent(KPL_LObj* l) {
  if (l == nullptr) return;
  for (KPL_SList* n = s_current; n != nullptr; n = n->next) {
    if (n->data == l) {
      KPL_LObjDeleteCurrent(l);
      // The node under n has just been removed, so the walk cannot go on from it.
      break;
    }
  }
  KPL_ObjRef(l);
  KPL_SList** link = &s_current;
  for (; *link != nullptr; link = &(*link)->next) {
    auto* other = static_cast<KPL_LObj*>((*link)->data);
    KPL_ASSERT_LINE(kLObjHeader, 355, other != nullptr, "lobj");
    // Strictly greater, so equal priorities keep their order of arrival: adding a 2 to 1, 2, 5
    // puts it just before the 5.
    if ((other->priority & 0xFFu) > (l->priority & 0xFFu)) break;
  }
  KPL_SList* node = KPL_SListAlloc();
  node->data = l;
  node->next = *link;
  *link = node;
}

void KPL_LObjAddCurrentAll(KPL_LObj* l) {
  for (; l != nullptr; l = l->next) KPL_LObjAddCurrent(l);
}

void KPL_LObjDeleteCurrent(KPL_LObj* l) {
  if (l == nullptr) return;
  for (KPL_SList** link = &s_current; *link != nullptr; link = &(*link)->next) {
    if ((*link)->data == l) {
      // Comes before the unref, which may free the light.
      leave_slots(l);
      *link = KPL_SListRemove(*link);
      KPL_ObjUnref(l);
      return;
    }
  }
}

// A null argument empties the whole list and the active slots; otherwise only l and the lights
// linked after it leave the list.
void KPL_LObjDeleteCurrentAll(KPL_LObj* l) {
  if (l != nullptr) {
    for (; l != nullptr; l = l->next) KPL_LObjDeleteCurrent(l);
    return;
  }
  KPL_LObjClearActive();
  while (s_current != nullptr) {
    auto* light = static_cast<KPL_LObj*>(s_current->data);
    s_current = KPL_SListRemove(s_current);
    KPL_ObjUnref(light);
  }
}

void KPL_LObjRemoveAll(KPL_LObj* l) {
  while (l != nullptr) {
    // Read first, as the light may be gone after the unrefs. One reference belongs to the current
    // list, the other to the chain being removed.
    KPL_LObj* next = l->next;
    KPL_LObjDeleteCurrent(l);
    KPL_LObjUnrefThis(l);
    l = next;
  }
}

void KPL_LObjUnrefThis(KPL_LObj* l) { KPL_ObjUnref(l); }

KPL_LObj* KPL_LObjGetCurrentByType(u32 kind) {
  for (KPL_SList* n = s_current; n != nullptr; n = n->next) {
    auto* l = static_cast<KPL_LObj*>(n->data);
    if (l != nullptr && kind_of(l) == kind) return l;
  }
  return nullptr;
}

void KPL_LObjClearActive(void) {
  for (KPL_LObj*& slot : s_active) slot = nullptr;
  s_nb_active = 0;
}

s32 KPL_LObjGetNbActive(void) { return s_nb_active; }
// Slot 8 is refused here; the ambient light is reached through KPL_LObjGetActiveByID.
KPL_LObj* KPL_LObjGetActiveByIndex(s32 index) {
  return index >= 0 && index < s32(kHwLights) ? s_active[index] : nullptr;
}
KPL_LObj* KPL_LObjGetActiveByID(u32 id) {
  const u32 i = KPL_LightID2Index(id);
  return s_active[i];
}

// Accepts single-bit ids only: 1 gives 0, 4 gives 2 and 256 gives 8.
u32 KPL_LightID2Index(u32 id) {
  for (u32 i = 0; i <= kAmbientSlot; ++i) {
    if (id == (1u << i)) return i;
  }
  KPL_ASSERT_LINE(kLObjFile, 1185, false, "0");
  return 0;
}

s32 KPL_Index2LightID(u32 index) { return index <= kAmbientSlot ? s32(1u << index) : 0; }

u32 KPL_LObjGetLightMaskDiffuse(void) { return s_mask_diffuse; }
u32 KPL_LObjGetLightMaskAttnFunc(void) { return s_mask_attnfunc; }
u32 KPL_LObjGetLightMaskAlpha(void) { return s_mask_alpha; }
u32 KPL_LObjGetLightMaskSpecular(void) { return s_mask_specular; }

// Hands out main slots, looks for an ambient light, gives specular parts the ids left over, and
// loads the hardware last. With no camera the identity matrix is used, so positions are taken as
// they stand.
void KPL_LObjSetup(KPL_CObj* cobj) {
  Mtx m;
  MtxPtr view = cobj != nullptr ? KPL_CObjGetViewingMtxPtr(cobj) : nullptr;
  if (view != nullptr) {
    C_MTXCopy(view, m);
  } else {
    C_MTXIdentity(m);
  }
  s_mask_diffuse = s_mask_specular = s_mask_attnfunc = s_mask_alpha = 0;
  KPL_LObjClearActive();
  KPL_SList* n = s_current;
  // n outlives the loop, because the ambient search below carries on from where this one stopped.
  // An ambient light does not use up one of the eight slots, and the first one found wins.
  for (; n != nullptr && s_nb_active < s32(kHwLights); n = n->next) {
    auto* l = static_cast<KPL_LObj*>(n->data);
    if (l == nullptr || (l->flags & LOBJ_HIDDEN) || (l->flags & 0x1Cu) == 0) continue;
    if (kind_of(l) == LOBJ_AMBIENT) {
      if (s_active[kAmbientSlot] == nullptr) {
        s_active[kAmbientSlot] = l;
        l->id = KPL_LIGHT_AMBIENT_ID;
        l->spec_id = 0;
      }
      continue;
    }
    const u32 slot = u32(s_nb_active++);
    s_active[slot] = l;
    l->id = u32(KPL_Index2LightID(slot));
    l->spec_id = 0;
    setup_diffuse(l, m);
    if (diffuse_or_alpha(l)) {
      GXInitLightColor(&l->lightobj, l->color);
      l->hw_color = l->color;
      l->flags |= LOBJ_DIFF_DIRTY;
      if (kind_of(l) == LOBJ_POINT || kind_of(l) == LOBJ_SPOT) s_mask_attnfunc |= l->id;
      if (l->flags & LOBJ_DIFFUSE) s_mask_diffuse |= l->id;
      if (l->flags & LOBJ_ALPHA) s_mask_alpha |= l->id;
    } else {
      // A light without a diffuse or alpha part puts its highlight on its main id, so it needs one
      // id instead of two.
      setup_spec_lightobj(l, m, l->id);
    }
  }
  if (s_active[kAmbientSlot] == nullptr) {
    for (; n != nullptr; n = n->next) {
      auto* l = static_cast<KPL_LObj*>(n->data);
      if (l != nullptr && kind_of(l) == LOBJ_AMBIENT && !(l->flags & LOBJ_HIDDEN) && diffuse_or_alpha(l)) {
        s_active[kAmbientSlot] = l;
        l->id = KPL_LIGHT_AMBIENT_ID;
        l->spec_id = 0;
        break;
      }
    }
  }
  // A highlight beside a diffuse or alpha part needs a second id, which is known to be free only
  // once the main ones are given out. With three active lights the first such highlight gets 1 <<
  // 3 = 8 and the next 16. With eight active none is left, and spec_id stays 0.
  u32 next_id = u32(s_nb_active);
  for (s32 i = 0; i < s_nb_active && next_id < kHwLights; ++i) {
    KPL_LObj* l = s_active[i];
    if ((l->flags & LOBJ_SPECULAR) && diffuse_or_alpha(l)) setup_spec_lightobj(l, m, 1u << next_id++);
  }
  for (s32 i = 0; i < s_nb_active; ++i) {
    KPL_LObj* l = s_active[i];
    KPL_LObjSetupSpecular(l, l->color, l->shininess);
  }
}

// Loads an object only when it is dirty, so repeated calls with the same values write nothing to
// the hardware. The colour is compared with hw_color, the one last put in the diffuse object, and
// not with the light's own.
void KPL_LObjSetupSpecular(KPL_LObj* l, GXColor color, f32 shininess) {
  if (l == nullptr || (l->flags & LOBJ_HIDDEN) || kind_of(l) == LOBJ_AMBIENT) return;
  if (diffuse_or_alpha(l)) {
    if (memcmp(&color, &l->hw_color, sizeof color) != 0) {
      GXInitLightColor(&l->lightobj, color);
      l->hw_color = color;
      l->flags |= LOBJ_DIFF_DIRTY;
    }
    if (l->flags & LOBJ_DIFF_DIRTY) {
      GXLoadLightObjImm(&l->lightobj, static_cast<GXLightID>(l->id));
      l->flags &= ~LOBJ_DIFF_DIRTY;
    }
  }
  if (l->spec_id != 0) {
    if (shininess != l->shininess) {
      l->shininess = shininess;
      // A shininess of 20 gives k0 = 10 and k2 = -9, which again sum to 1.
      GXInitLightAttn(&l->spec_lightobj, 0.0f, 0.0f, 1.0f, shininess / 2.0f, 0.0f, 1.0f - shininess / 2.0f);
      l->flags |= LOBJ_SPEC_DIRTY;
    }
    if (l->flags & LOBJ_SPEC_DIRTY) {
      GXLoadLightObjImm(&l->spec_lightobj, static_cast<GXLightID>(l->spec_id));
      l->flags &= ~LOBJ_SPEC_DIRTY;
    }
  }
}

// Sets each highlight's half-angle direction, using the translation of m as the single point being
// viewed. For t = (0, 0, -10), u is (0, 0, -1); an infinite light along (0, -1, 0) gives the sum
// (0, -1, -1) and an h of about (0, -0.707, -0.707).
void KPL_LObjSetupSpecularInit(const Mtx m) {
  const Vec t{m[0][3], m[1][3], m[2][3]};
  const Vec u = negligible(t) ? Vec{0.0f, 0.0f, -1.0f} : normalised(t);
  for (s32 i = 0; i < s_nb_active; ++i) {
    KPL_LObj* l = s_active[i];
    if (l == nullptr || l->spec_id == 0) continue;
    Vec h;
    switch (kind_of(l)) {
      case LOBJ_INFINITE: h = Vec{l->lvec.x + u.x, l->lvec.y + u.y, l->lvec.z + u.z}; break;
      case LOBJ_POINT:
      case LOBJ_SPOT: {
        const Vec w{t.x - l->lvec.x, t.y - l->lvec.y, t.z - l->lvec.z};
        // The light sits on the viewed point, so there is no direction between them and a fixed
        // one is used.
        if (negligible(w)) {
          h = Vec{0.0f, 0.0f, 1.0f};
        } else {
          const Vec nw = normalised(w);
          h = Vec{nw.x + u.x, nw.y + u.y, nw.z + u.z};
        }
        break;
      }
      default: KPL_ASSERT_LINE(kLObjFile, 634, false, "0"); return;
    }
    h = negligible(h) ? Vec{0.0f, 0.0f, 1.0f} : normalised(h);
    GXInitLightDir(&l->spec_lightobj, h.x, h.y, h.z);
    l->flags |= LOBJ_SPEC_DIRTY;
  }
}

}  // extern "C"
