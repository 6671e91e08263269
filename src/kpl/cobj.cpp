// Camera objects: loading, the accessors of eye, interest, up vector and projection, the
// lazy viewing matrix and its cached inverse, and making a camera current for a render
// pass (viewport, scissor and projection scaled from 640x480 to the frame buffer, or cut to
// one half of the screen).
#include <math.h>
#include <string.h>

#include "kpl/cobj.h"
#include "kpl/dobj.h"
#include "kpl/init.h"
#include "kpl/mtx.h"
#include "kpl/vi.h"
#include "kpl_internal.h"
#include "pelorin/gx.h"
#include "pelorin/os_stubs.h"
#include "pelorin/vi.h"
#include "vask/bridge/hooks.h"

namespace {

constexpr const char* kCObjFile = "src/kpl/cobj";
// A perspective description ends after its two floats at offsets 48 and 52, so 56 bytes are
// enough. The other projections store four floats, the last at 60, and need 64.
constexpr u32 kPerspectiveDescBytes = 56;
constexpr u32 kDescBytes = 64;
constexpr f32 kDegToRad = 0.017453292f;
// The inverse is derived from the viewing matrix, so a change to the camera's orientation marks
// both as stale together.
constexpr u32 kDirty = COBJ_MTX_DIRTY | COBJ_INV_DIRTY;

KPL_ClassInfo* s_default_class = nullptr;
KPL_CObj* s_current = nullptr;
// Never null: fn_80196C3C puts the default function back when it is given null, so setup_pass
// calls it without a test.
KPL_CObjViewportFunc s_viewport_func = fn_80196C54;
// The camera's viewport and scissor are expressed in this screen size; the screen pass divides by
// it to get the scale to the frame buffer.
s32 s_screen_width = 640;
s32 s_screen_height = 480;

KPL_CObjInfo* info_of(KPL_CObj* c) { return reinterpret_cast<KPL_CObjInfo*>(c->parent.parent.class_info); }
KPL_ClassInfo* default_class() { return s_default_class != nullptr ? s_default_class : &kplCObj.parent; }

// Tests each component against the limit instead of the length, so no square root is needed.
bool negligible(const Vec& v) {
  const f32 e = lbl_80478AC8;
  return fabsf(v.x) <= e && fabsf(v.y) <= e && fabsf(v.z) <= e;
}

// A vector of length zero is returned unchanged, which avoids a division by zero.
Vec normalised(const Vec& v) {
  const f32 l = KPL_Sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
  return l > 0.0f ? Vec{v.x / l, v.y / l, v.z / l} : v;
}

// Both dirty bits are set from the start so that the first request for the viewing matrix builds
// it. The camera holds the two world objects made here until cobj_release gives them up.
s32 cobj_init(KPL_Class* obj) {
  if (kplObj.init(obj) < 0) return -1;
  auto* c = reinterpret_cast<KPL_CObj*>(obj);
  c->flags = kDirty;
  c->eyepos = KPL_WObjAlloc();
  c->interest = KPL_WObjAlloc();
  return 0;
}

void cobj_release(KPL_Class* obj) {
  auto* c = reinterpret_cast<KPL_CObj*>(obj);
  // A released camera stops being current: the lights, fog and textures that read the
  // current camera would otherwise follow a freed object.
  if (c == s_current) s_current = nullptr;
  // What the camera owns is given up before the parent's release runs, and each pointer is cleared
  // after use. The memory of the camera itself is freed later by the destroy method.
  KPL_AObjRemove(c->aobj);
  c->aobj = nullptr;
  KPL_WObjUnref(c->eyepos);
  c->eyepos = nullptr;
  KPL_WObjUnref(c->interest);
  c->interest = nullptr;
  if (c->proj_mtx != nullptr) KPL_MtxFree(c->proj_mtx);
  c->proj_mtx = nullptr;
  kplObj.release(obj);
}

// Drops the static pointers to the class or camera without releasing anything, then lets the
// parent reset the counts of the same class record.
void cobj_amnesia(KPL_ClassInfo* info) {
  if (info == s_default_class) s_default_class = nullptr;
  if (info == &kplCObj.parent) s_current = nullptr;
  kplObj.amnesia(info);
}

// Fills a camera from a big-endian description. The projection type is read first because it
// decides how many bytes must be present. The result is 0 even when the description is refused,
// and the camera then keeps the state cobj_init gave it.
s32 cobj_load(KPL_CObj* c, const KPL_CObjDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kPerspectiveDescBytes, "camera description");
  if (d == nullptr) return 0;
  const u16 type = kpl::be16(d + 6);
  if (type != PROJ_PERSPECTIVE && kpl::desc_ptr(desc, kDescBytes, "camera description") == nullptr) return 0;
  // The flags must be in place before the up vector or roll is set, since COBJ_UPVECTOR decides
  // which of the two is read here and how the setters store it.
  c->flags = kpl::be16(d + 4);
  const KPL_RectS16 vp{kpl::bes16(d + 8), kpl::bes16(d + 10), kpl::bes16(d + 12), kpl::bes16(d + 14)};
  KPL_CObjSetViewport(c, &vp);
  const Scissor sc{kpl::be16(d + 16), kpl::be16(d + 18), kpl::be16(d + 20), kpl::be16(d + 22)};
  KPL_CObjSetScissor(c, &sc);
  KPL_WObjInit(c->eyepos, kpl::wobj_desc(kpl::be32(d + 24)));
  KPL_WObjInit(c->interest, kpl::wobj_desc(kpl::be32(d + 28)));
  KPL_CObjSetNear(c, kpl::bef(d + 40));
  KPL_CObjSetFar(c, kpl::bef(d + 44));
  if (c->flags & COBJ_UPVECTOR) {
    // The y axis stands in when the description has no readable up vector.
    Vec up{0.0f, 1.0f, 0.0f};
    if (const u8* u = kpl::desc(kpl::be32(d + 36), 12, "camera up vector")) {
      up = Vec{kpl::bef(u), kpl::bef(u + 4), kpl::bef(u + 8)};
    }
    KPL_CObjSetUpVector(c, &up);
  } else {
    KPL_CObjSetRoll(c, kpl::bef(d + 32));
  }
  switch (type) {
    case PROJ_PERSPECTIVE: KPL_CObjSetPerspective(c, kpl::bef(d + 48), kpl::bef(d + 52)); break;
    case PROJ_FRUSTUM:
      KPL_CObjSetFrustum(c, kpl::bef(d + 48), kpl::bef(d + 52), kpl::bef(d + 56), kpl::bef(d + 60));
      break;
    case PROJ_ORTHO: KPL_CObjSetOrtho(c, kpl::bef(d + 48), kpl::bef(d + 52), kpl::bef(d + 56), kpl::bef(d + 60)); break;
    default: KPL_ASSERT_LINE(kCObjFile, 2002, false, "0");
  }
  return 0;
}

// Called by the animation interpreter with one track value at a time. Position tracks read the
// whole vector, replace one component and write it back, so the other two survive: track 6 becomes
// index 1 and changes only the y of the interest. Tracks without a case are ignored.
void cobj_update(void* obj, u32 track, KPL_ObjData* value) {
  auto* c = static_cast<KPL_CObj*>(obj);
  if (c == nullptr) return;
  const f32 v = value->fv;
  switch (track) {
    case 1:
    case 2:
    case 3: {
      Vec p;
      KPL_CObjGetEyePosition(c, &p);
      (&p.x)[track - 1] = v;
      KPL_CObjSetEyePosition(c, &p);
      break;
    }
    case 5:
    case 6:
    case 7: {
      Vec p;
      KPL_CObjGetInterest(c, &p);
      (&p.x)[track - 5] = v;
      KPL_CObjSetInterest(c, &p);
      break;
    }
    case 9: KPL_CObjSetRoll(c, v); break;
    case 10: KPL_CObjSetFov(c, v); break;
    case 11: KPL_CObjSetNear(c, v); break;
    case 12: KPL_CObjSetFar(c, v); break;
    default: break;
  }
}

// The up vector a roll gives: the vertical direction perpendicular to the eye vector,
// turned about the eye vector by −roll.
bool roll2upvec(KPL_CObj* c, f32 roll, Vec* up) {
  Vec e;
  if (!KPL_CObjGetEyeVector(c, &e)) return false;
  Vec v;
  // The eye vector e has length 1, so l is its horizontal length and v comes out perpendicular to
  // e and of length 1. For e = (0, 0.6, -0.8), l is 0.8 and k is -0.75, giving v = (0, 0.8, 0.6),
  // whose dot product with e is 0.48 - 0.48 = 0. Near the vertical l would approach zero and the
  // division would break down.
  if (1.0f - fabsf(e.y) >= 0.0001f) {
    const f32 l = KPL_Sqrtf(e.x * e.x + e.z * e.z);
    const f32 k = -e.y / l;
    v = Vec{e.x * k, l, e.z * k};
  } else {
    // Looking almost straight up or down: the x axis serves as the reference instead.
    const f32 l = KPL_Sqrtf(e.y * e.y + e.z * e.z);
    const f32 k = -e.x / l;
    v = Vec{l, e.y * k, e.z * k};
  }
  Mtx m;
  C_MTXRotAxisRad(m, &e, -roll);
  C_MTXMultVecSR(m, &v, &v);
  *up = normalised(v);
  return true;
}

// Sets the projection for a slice of the picture, where r is the share of the full height that is
// shown. With top 10, bottom -10 and r = 0.25, the top slice runs from 10 to 5 and the bottom
// slice from -5 to -10. Left, right, near and far stay whole, so two slices fit together into one
// picture.
void frustum_part(KPL_CObj* c, f32 r, bool top) {
  Mtx44 m;
  const f32 n = c->near;
  const f32 f = c->far;
  if (c->projection_type == PROJ_PERSPECTIVE) {
    // Half the height of the near plane, from half the vertical angle. The full range is t to -t,
    // so a top slice with r = 0.5 ends at 0 and one with r = 1 ends at -t.
    const f32 t = tanf(c->projection_param.perspective.fov * 0.5f * kDegToRad) * n;
    const f32 w = t * c->projection_param.perspective.aspect;
    if (top) {
      C_MTXFrustum(m, t, (1.0f - 2.0f * r) * t, -w, w, n, f);
    } else {
      C_MTXFrustum(m, (2.0f * r - 1.0f) * t, -t, -w, w, n, f);
    }
    GXSetProjection(m, GX_PERSPECTIVE);
    return;
  }
  // Orthographic cameras also pass through here: their four edges are read through the frustum
  // member.
  const auto& p = c->projection_param.frustum;
  const f32 t = top ? p.top : (p.top - p.bottom) * r + p.bottom;
  const f32 b = top ? p.top - (p.top - p.bottom) * r : p.bottom;
  if (c->projection_type == PROJ_FRUSTUM) {
    C_MTXFrustum(m, t, b, p.left, p.right, n, f);
    GXSetProjection(m, GX_PERSPECTIVE);
  } else {
    C_MTXOrtho(m, t, b, p.left, p.right, n, f);
    GXSetProjection(m, GX_ORTHOGRAPHIC);
  }
}

const GXRenderModeObj* render_mode() { return reinterpret_cast<const GXRenderModeObj*>(lbl_80466BC0); }

// Programs viewport, scissor and projection for one render pass. False means that the viewport has
// no part in the requested half of the screen, and in that case nothing has been sent to the
// graphics hardware.
bool setup_pass(KPL_CObj* c, s32 pass) {
  const GXRenderModeObj* rm = render_mode();
  const KPL_RectF32& vp = c->viewport;
  const Scissor& sc = c->scissor;
  Mtx44 m;
  switch (pass) {
    case KPL_RP_SCREEN: {
      const double sx = double(rm->fbWidth) / s_screen_width;
      const double sy = double(rm->efbHeight) / s_screen_height;
      const f32 x0 = f32(vp.xmin * sx);
      const f32 y0 = f32(vp.ymin * sy);
      const f32 x1 = f32(vp.xmax * sx);
      const f32 y1 = f32(vp.ymax * sy);
      s_viewport_func(rm->field_rendering != 0, x0, y0, x1 - x0, y1 - y0, 0.0f, 1.0f);
      const double l = sc.left * sx;
      const double t = sc.top * sy;
      GXSetScissor(u32(l), u32(t), u32(sc.right * sx - l), u32(sc.bottom * sy - t));
      // makeProjectionMtx fills m while the arguments are evaluated, so the matrix is complete
      // before GXSetProjection reads it.
      GXSetProjection(m, static_cast<GXProjectionType>(makeProjectionMtx(c, m)));
      return true;
    }
    case KPL_RP_TOPHALF: {
      const f32 h = rm->efbHeight;
      if (vp.ymin >= h) return false;
      const f32 b = vp.ymax < h ? vp.ymax : h;
      GXSetScissor(u32(vp.xmin), u32(vp.ymin), u32(vp.xmax - vp.xmin), u32(b - vp.ymin));
      s_viewport_func(0, vp.xmin, vp.ymin, vp.xmax - vp.xmin, b - vp.ymin, 0.0f, 1.0f);
      // The projection must be cut by the same share as the viewport or the picture would be
      // squashed. With a viewport from 0 to 480 and h = 264 the share is 0.55, so the frustum runs
      // from t down to -0.1t.
      frustum_part(c, (b - vp.ymin) / (vp.ymax - vp.ymin), true);
      return true;
    }
    case KPL_RP_BOTTOMHALF: {
      const f32 h = f32(rm->efbHeight) - 8.0f;
      if (h > vp.ymax) return false;
      const f32 top = sc.top > h ? f32(sc.top) : h;
      const f32 y0 = top - h;
      GXSetScissor(sc.left, u32(y0), u32(sc.right - sc.left), u32((sc.bottom - h) - y0));
      const f32 y1 = (vp.ymin > h ? vp.ymin : h) - h;
      const f32 hh = (vp.ymax - h) - y1;
      s_viewport_func(0, vp.xmin, y1, vp.xmax - vp.xmin, hh, 0.0f, 1.0f);
      frustum_part(c, hh / (vp.ymax - vp.ymin), false);
      return true;
    }
    // Offscreen targets take the camera's numbers directly as pixels, without the scale used for
    // the screen.
    case KPL_RP_OFFSCREEN:
      s_viewport_func(0, vp.xmin, vp.ymin, vp.xmax - vp.xmin, vp.ymax - vp.ymin, 0.0f, 1.0f);
      GXSetScissor(sc.left, sc.top, u32(sc.right - sc.left), u32(sc.bottom - sc.top));
      GXSetProjection(m, static_cast<GXProjectionType>(makeProjectionMtx(c, m)));
      return true;
    default: KPL_Panic(kCObjFile, 683, "unkown type of render pass.\n"); return false;
  }
}

void cobj_info_init() {
  // Must come before the assignments below, because it copies the parent's slots over this record.
  // Alloc and destroy stay as inherited; load and update are not part of the parent's record and
  // have to be set here.
  kplInitClassInfo(&kplCObj.parent, &kplObj, KPL_CLASS_LIBRARY_NAME, "kpl_cobj", sizeof(KPL_CObjInfo),
                   sizeof(KPL_CObj));
  kplCObj.parent.init = cobj_init;
  kplCObj.parent.release = cobj_release;
  kplCObj.parent.amnesia = cobj_amnesia;
  kplCObj.load = cobj_load;
  kplCObj.update = cobj_update;
}

}  // namespace

extern "C" {

// Only info_init is set statically. The load and update slots are null until the class is first
// set up, which kplNew does before a camera exists.
KPL_CObjInfo kplCObj = {{{cobj_info_init, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, 0},
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr},
                        nullptr,
                        nullptr};

KPL_CObj* KPL_CObjAlloc(void) {
  auto* c = static_cast<KPL_CObj*>(kplNew(default_class()));
  KPL_ASSERT_LINE(kCObjFile, 1956, c != nullptr, "cobj");
  return c;
}

KPL_CObj* KPL_CObjLoadDesc(const KPL_CObjDesc* desc) {
  // Checked before anything is allocated, so an unreadable description leaves no half-made camera
  // behind.
  const u8* d = kpl::desc_ptr(desc, kPerspectiveDescBytes, "camera description");
  if (d == nullptr) return nullptr;
  KPL_ClassInfo* info = kplSearchClassInfo(nullptr);
  auto* c = static_cast<KPL_CObj*>(kplNew(info != nullptr ? info : default_class()));
  KPL_ASSERT_LINE(kCObjFile, 2041, c != nullptr, "cobj");
  // Goes through the object's own class record, so a class derived from kplCObj can supply its own
  // loader.
  info_of(c)->load(c, desc);
  return c;
}

// The block holds three references, at offsets 0, 4 and 8: the camera's own tracks, then the
// animations of the eye and the interest. The camera's previous animation is removed first, since
// its pointer is about to be overwritten.
void KPL_CObjAddAnim(KPL_CObj* c, const KPL_CameraAnim* anim) {
  const u8* a = kpl::desc_ptr(anim, 12, "camera animation");
  if (c == nullptr || a == nullptr) return;
  KPL_AObjRemove(c->aobj);
  c->aobj =
      KPL_AObjLoadDesc(reinterpret_cast<const KPL_AObjDesc*>(kpl::desc(kpl::be32(a), 16, "animation description")));
  KPL_WObjAddAnim(c->eyepos,
                  reinterpret_cast<const KPL_WObjAnim*>(kpl::desc(kpl::be32(a + 4), 8, "world-object animation")));
  KPL_WObjAddAnim(c->interest,
                  reinterpret_cast<const KPL_WObjAnim*>(kpl::desc(kpl::be32(a + 8), 8, "world-object animation")));
}

void KPL_CObjRemoveAnimByFlags(KPL_CObj* c, u32) {
  if (c == nullptr) return;
  KPL_AObjRemove(c->aobj);
  c->aobj = nullptr;
  KPL_WObjRemoveAnim(c->eyepos);
  KPL_WObjRemoveAnim(c->interest);
}

void KPL_CObjRemoveAnim(KPL_CObj* c) { KPL_CObjRemoveAnimByFlags(c, 2047); }

void KPL_CObjReqAnim(KPL_CObj* c, f32 frame) {
  if (c == nullptr) return;
  KPL_AObjReqAnim(c->aobj, frame);
  KPL_WObjReqAnim(c->eyepos, frame);
  KPL_WObjReqAnim(c->interest, frame);
}

void KPL_CObjAnim(KPL_CObj* c) {
  if (c == nullptr) return;
  // The camera is handed over together with its class's update method, which receives the track
  // values. The camera's own tracks run before those of the eye and interest objects.
  KPL_AObjInterpretAnim(c->aobj, c, info_of(c)->update);
  KPL_WObjInterpretAnim(c->eyepos);
  KPL_WObjInterpretAnim(c->interest);
}

KPL_WObj* KPL_CObjGetEyePositionWObj(KPL_CObj* c) {
  KPL_ASSERT_LINE(kCObjFile, __LINE__, c != nullptr, "cobj");
  return c->eyepos;
}

KPL_WObj* KPL_CObjGetInterestWObj(KPL_CObj* c) {
  KPL_ASSERT_LINE(kCObjFile, __LINE__, c != nullptr, "cobj");
  return c->interest;
}

void KPL_CObjGetEyePosition(KPL_CObj* c, Vec* pos) {
  KPL_ASSERT_LINE(kCObjFile, __LINE__, c != nullptr, "cobj");
  KPL_WObjGetPosition(c->eyepos, pos);
}

void KPL_CObjSetEyePosition(KPL_CObj* c, const Vec* pos) {
  KPL_ASSERT_LINE(kCObjFile, __LINE__, c != nullptr, "cobj");
  KPL_WObjSetPosition(c->eyepos, pos);
}

void KPL_CObjGetInterest(KPL_CObj* c, Vec* pos) {
  KPL_ASSERT_LINE(kCObjFile, __LINE__, c != nullptr, "cobj");
  KPL_WObjGetPosition(c->interest, pos);
}

void KPL_CObjSetInterest(KPL_CObj* c, const Vec* pos) {
  KPL_ASSERT_LINE(kCObjFile, __LINE__, c != nullptr, "cobj");
  KPL_WObjSetPosition(c->interest, pos);
}

// Gives the unit vector from the eye towards the interest. When the two points practically
// coincide there is no direction: the result is FALSE and the output is left untouched, so callers
// must test the result.
BOOL KPL_CObjGetEyeVector(KPL_CObj* c, Vec* out) {
  if (c == nullptr || c->eyepos == nullptr || c->interest == nullptr) return FALSE;
  Vec eye, at;
  KPL_WObjGetPosition(c->eyepos, &eye);
  KPL_WObjGetPosition(c->interest, &at);
  const Vec d{at.x - eye.x, at.y - eye.y, at.z - eye.z};
  if (negligible(d)) return FALSE;
  *out = normalised(d);
  return TRUE;
}

f32 KPL_CObjGetEyeDistance(KPL_CObj* c) {
  KPL_ASSERT_LINE(kCObjFile, __LINE__, c != nullptr, "cobj");
  KPL_ASSERT_LINE(kCObjFile, __LINE__, c->eyepos != nullptr, "cobj->eyepos");
  KPL_ASSERT_LINE(kCObjFile, __LINE__, c->interest != nullptr, "cobj->interest");
  Vec eye, at;
  KPL_WObjGetPosition(c->eyepos, &eye);
  KPL_WObjGetPosition(c->interest, &at);
  const Vec d{at.x - eye.x, at.y - eye.y, at.z - eye.z};
  return KPL_Sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
}

// COBJ_UPVECTOR tells whether u holds an up vector or a roll angle. In roll mode the vector is
// worked out anew on each call and fails when the eye and the interest coincide.
BOOL KPL_CObjGetUpVector(KPL_CObj* c, Vec* out) {
  if (c == nullptr || out == nullptr) return FALSE;
  if (c->flags & COBJ_UPVECTOR) {
    *out = c->u.up;
    return TRUE;
  }
  return roll2upvec(c, c->u.roll, out) ? TRUE : FALSE;
}

void KPL_CObjSetUpVector(KPL_CObj* c, const Vec* up) {
  if (c == nullptr || up == nullptr) return;
  if (c->flags & COBJ_UPVECTOR) {
    if (negligible(*up)) {
      OSReport("illegal up vector.\n");
      KPL_ASSERT_LINE(kCObjFile, 996, false, "0");
    }
    const Vec n = normalised(*up);
    // An unchanged vector leaves the flags alone, so setting the same value each frame does not
    // force the matrix to be rebuilt.
    if (n.x != c->u.up.x || n.y != c->u.up.y || n.z != c->u.up.z) {
      c->u.up = n;
      c->flags |= kDirty;
    }
    return;
  }
  f32 roll = 0.0f;
  Vec e;
  if (KPL_CObjGetEyeVector(c, &e)) {
    // With a unit up vector, a dot product near 1 or -1 means that it lies along the line of
    // sight. It then has no sideways part to measure an angle from, and the roll stays 0.
    const f32 dot = up->x * e.x + up->y * e.y + up->z * e.z;
    if (1.0f - fabsf(dot) >= lbl_80478AC8) {
      Mtx m;
      const Point3d origin{0.0f, 0.0f, 0.0f};
      const Vec y{0.0f, 1.0f, 0.0f};
      // Expresses the up vector in the space of an unrolled camera looking along e from the
      // origin. The angle between it and that camera's vertical is the roll: a result pointing to
      // positive x with y at 0 gives minus a quarter turn.
      C_MTXLookAt(m, &origin, &y, &e);
      Vec v;
      C_MTXMultVecSR(m, up, &v);
      if (v.y != 0.0f) {
        roll = atan2f(-v.x, v.y);
      } else {
        roll = v.x <= 0.0f ? f32(M_PI / 2) : -f32(M_PI / 2);
      }
    }
  }
  KPL_CObjSetRoll(c, roll);
}

// In up-vector mode the angle is turned into a vector and stored by KPL_CObjSetUpVector, which
// calls back here only in roll mode, so the two cannot recurse endlessly. If the eye and interest
// coincide in that mode, the old vector is kept.
void KPL_CObjSetRoll(KPL_CObj* c, f32 roll) {
  if (c == nullptr) return;
  if (c->flags & COBJ_UPVECTOR) {
    Vec up;
    if (roll2upvec(c, roll, &up)) KPL_CObjSetUpVector(c, &up);
    return;
  }
  if (c->u.roll != roll) c->flags |= kDirty;
  c->u.roll = roll;
}

void KPL_CObjSetMtxDirty(KPL_CObj* c) {
  if (c != nullptr) c->flags |= kDirty;
}

f32 KPL_CObjGetFov(const KPL_CObj* c) {
  return c != nullptr && c->projection_type == PROJ_PERSPECTIVE ? c->projection_param.perspective.fov : 0.0f;
}
void KPL_CObjSetFov(KPL_CObj* c, f32 fov) {
  // Ignored for other projection types, whose parameters are edges and not an angle. The dirty
  // flags concern only the viewing matrix; the projection is built afresh by setup_pass, so no
  // mark is needed.
  if (c != nullptr && c->projection_type == PROJ_PERSPECTIVE) c->projection_param.perspective.fov = fov;
}
f32 KPL_CObjGetAspect(const KPL_CObj* c) {
  return c != nullptr && c->projection_type == PROJ_PERSPECTIVE ? c->projection_param.perspective.aspect : 0.0f;
}
void KPL_CObjSetAspect(KPL_CObj* c, f32 aspect) {
  if (c != nullptr && c->projection_type == PROJ_PERSPECTIVE) c->projection_param.perspective.aspect = aspect;
}

namespace {
// A field of view of 90 degrees with near at 1 gives a half height of 1. With an aspect of 1.5 the
// four edge getters then return 1, -1, -1.5 and 1.5 for top, bottom, left and right.
f32 half_height(const KPL_CObj* c) { return tanf(c->projection_param.perspective.fov * 0.5f * kDegToRad) * c->near; }
}  // namespace

f32 KPL_CObjGetTop(const KPL_CObj* c) {
  if (c == nullptr) return 0.0f;
  return c->projection_type == PROJ_PERSPECTIVE ? half_height(c) : c->projection_param.frustum.top;
}
f32 KPL_CObjGetBottom(const KPL_CObj* c) {
  if (c == nullptr) return 0.0f;
  return c->projection_type == PROJ_PERSPECTIVE ? -half_height(c) : c->projection_param.frustum.bottom;
}
f32 KPL_CObjGetLeft(const KPL_CObj* c) {
  if (c == nullptr) return 0.0f;
  return c->projection_type == PROJ_PERSPECTIVE ? -half_height(c) * c->projection_param.perspective.aspect
                                                : c->projection_param.frustum.left;
}
f32 KPL_CObjGetRight(const KPL_CObj* c) {
  if (c == nullptr) return 0.0f;
  return c->projection_type == PROJ_PERSPECTIVE ? half_height(c) * c->projection_param.perspective.aspect
                                                : c->projection_param.frustum.right;
}

f32 KPL_CObjGetNear(const KPL_CObj* c) { return c != nullptr ? c->near : 0.0f; }
void KPL_CObjSetNear(KPL_CObj* c, f32 near) {
  if (c != nullptr) c->near = near;
}
f32 KPL_CObjGetFar(const KPL_CObj* c) { return c != nullptr ? c->far : 0.0f; }
void KPL_CObjSetFar(KPL_CObj* c, f32 far) {
  if (c != nullptr) c->far = far;
}

void KPL_CObjSetScissor(KPL_CObj* c, const Scissor* scissor) {
  if (c != nullptr && scissor != nullptr) c->scissor = *scissor;
}
void KPL_CObjSetScissorx4(KPL_CObj* c, u16 left, u16 right, u16 top, u16 bottom) {
  if (c != nullptr) c->scissor = Scissor{left, right, top, bottom};
}
void KPL_CObjSetViewport(KPL_CObj* c, const KPL_RectS16* vp) {
  if (c != nullptr && vp != nullptr)
    c->viewport = KPL_RectF32{f32(vp->xmin), f32(vp->xmax), f32(vp->ymin), f32(vp->ymax)};
}
void KPL_CObjSetViewportfx4(KPL_CObj* c, f32 left, f32 right, f32 top, f32 bottom) {
  if (c != nullptr) c->viewport = KPL_RectF32{left, right, top, bottom};
}

u8 KPL_CObjGetProjectionType(const KPL_CObj* c) { return c != nullptr ? c->projection_type : PROJ_PERSPECTIVE; }
void KPL_CObjSetProjectionType(KPL_CObj* c, u8 type) {
  // Changes only how the stored parameters are read and converts nothing, so the caller has to
  // supply parameters that fit the new type.
  if (c != nullptr) c->projection_type = type;
}

void KPL_CObjSetPerspective(KPL_CObj* c, f32 fov, f32 aspect) {
  if (c == nullptr) return;
  c->projection_type = PROJ_PERSPECTIVE;
  c->projection_param.perspective.fov = fov;
  c->projection_param.perspective.aspect = aspect;
}
void KPL_CObjSetFrustum(KPL_CObj* c, f32 top, f32 bottom, f32 left, f32 right) {
  if (c == nullptr) return;
  c->projection_type = PROJ_FRUSTUM;
  c->projection_param.frustum = {top, bottom, left, right};
}
void KPL_CObjSetOrtho(KPL_CObj* c, f32 top, f32 bottom, f32 left, f32 right) {
  if (c == nullptr) return;
  c->projection_type = PROJ_ORTHO;
  c->projection_param.ortho = {top, bottom, left, right};
}

void KPL_CObjGetPerspective(const KPL_CObj* c, f32* fov, f32* aspect) {
  // On a type mismatch the outputs are left as they were, so callers should initialise them. Each
  // pointer may also be null when its value is not wanted.
  if (c == nullptr || c->projection_type != PROJ_PERSPECTIVE) return;
  if (fov != nullptr) *fov = c->projection_param.perspective.fov;
  if (aspect != nullptr) *aspect = c->projection_param.perspective.aspect;
}
void KPL_CObjGetOrtho(const KPL_CObj* c, f32* top, f32* bottom, f32* left, f32* right) {
  if (c == nullptr || c->projection_type != PROJ_ORTHO) return;
  if (top != nullptr) *top = c->projection_param.ortho.top;
  if (bottom != nullptr) *bottom = c->projection_param.ortho.bottom;
  if (left != nullptr) *left = c->projection_param.ortho.left;
  if (right != nullptr) *right = c->projection_param.ortho.right;
}

void KPL_CObjSetFlags(KPL_CObj* c, u32 flags) {
  // Switching COBJ_UPVECTOR on or off through the flags does not convert u; a new up vector or
  // roll must be set to match.
  if (c != nullptr) c->flags |= flags;
}
void KPL_CObjClearFlags(KPL_CObj* c, u32 flags) {
  if (c != nullptr) c->flags &= ~flags;
}

// Rebuilds the matrix only when the camera is marked dirty or one of its world objects has moved.
// A frozen camera returns before the WOBJ_CHANGED marks are cleared, so a move made meanwhile is
// picked up once it is unfrozen.
void KPL_CObjSetupViewingMtx(KPL_CObj* c) {
  if (c == nullptr || (c->flags & COBJ_MTX_FROZEN)) return;
  const bool moved = (c->eyepos != nullptr && (c->eyepos->flags & WOBJ_CHANGED)) ||
                     (c->interest != nullptr && (c->interest->flags & WOBJ_CHANGED));
  if (!(c->flags & COBJ_MTX_DIRTY) && !moved) return;
  Vec eye{0, 0, 0}, at{0, 0, 0};
  KPL_WObjGetPosition(c->eyepos, &eye);
  KPL_WObjGetPosition(c->interest, &at);
  Vec up;
  if (!KPL_CObjGetUpVector(c, &up)) up = Vec{0.0f, 1.0f, 0.0f};
  C_MTXLookAt(c->view_mtx, &eye, &up, &at);
  if (c->eyepos != nullptr) c->eyepos->flags &= ~WOBJ_CHANGED;
  if (c->interest != nullptr) c->interest->flags &= ~WOBJ_CHANGED;
  // The matrix is now current, but an inverse computed earlier no longer matches it.
  c->flags = (c->flags & ~COBJ_MTX_DIRTY) | COBJ_INV_DIRTY;
}

MtxPtr KPL_CObjGetViewingMtxPtr(KPL_CObj* c) {
  if (c == nullptr) return nullptr;
  KPL_CObjSetupViewingMtx(c);
  return c->view_mtx;
}

void KPL_CObjGetViewingMtx(KPL_CObj* c, Mtx out) {
  if (c == nullptr) return;
  KPL_CObjSetupViewingMtx(c);
  memcpy(out, c->view_mtx, sizeof(Mtx));
}

// Works from view_mtx as it stands and does not refresh it, so call KPL_CObjSetupViewingMtx first
// if the camera may have moved. The inverse is kept in proj_mtx, allocated on first use and owned
// by the camera, so callers must not free it.
MtxPtr KPL_CObjGetInvViewingMtxPtrDirect(KPL_CObj* c) {
  if (c == nullptr) return nullptr;
  if (!(c->flags & COBJ_INV_DIRTY) && c->proj_mtx != nullptr) return c->proj_mtx;
  if (c->proj_mtx == nullptr) c->proj_mtx = KPL_MtxAlloc();
  C_MTXInverse(c->view_mtx, c->proj_mtx);
  c->flags &= ~COBJ_INV_DIRTY;
  return c->proj_mtx;
}

BOOL KPL_CObjSetCurrent(KPL_CObj* c) {
  if (c == nullptr) return FALSE;
  const s32 pass = KPL_GetCurrentRenderPass();
  _KPL_ZListClear();
  // Becomes current even when setup_pass then returns false. FALSE tells the caller that this pass
  // has nothing to show for the camera; the viewing matrix and the hook are skipped.
  s_current = c;
  if (!setup_pass(c, pass)) return FALSE;
  KPL_CObjSetupViewingMtx(c);
  if (VaskHook_CameraSet != nullptr) {
    Vec at{0.0f, 0.0f, 0.0f};
    if (c->interest != nullptr) KPL_WObjGetPosition(c->interest, &at);
    // The interest position is a local copy, so the hook may use that pointer only during the
    // call. It is null for a camera without an interest object.
    VaskHook_CameraSet(c, pass, c->view_mtx, c->interest != nullptr ? &at.x : nullptr);
  }
  return TRUE;
}

KPL_CObj* KPL_CObjGetCurrent(void) { return s_current; }

// Sorts the list gathered since KPL_CObjSetCurrent cleared it and then draws it, in that order.
// The camera remains the current one afterwards.
void KPL_CObjEndCurrent(void) {
  _KPL_ZListSort();
  _KPL_ZListDisp();
}

void fn_80196C3C(KPL_CObjViewportFunc func) { s_viewport_func = func != nullptr ? func : fn_80196C54; }

void fn_80196C54(s32 jitter, f32 left, f32 top, f32 width, f32 height, f32 nearz, f32 farz) {
  if (jitter != 0) {
    // With field rendering the two interlaced fields need slightly different vertical positions,
    // so the viewport call is told which field comes next.
    GXSetViewportJitter(left, top, width, height, nearz, farz, VIGetNextField());
  } else {
    GXSetViewport(left, top, width, height, nearz, farz);
  }
}

// Fills m and returns the matching projection type for GXSetProjection. A frustum counts as
// perspective because its points are also divided by depth; types other than the first two are
// treated as orthographic.
u32 makeProjectionMtx(KPL_CObj* c, Mtx44 m) {
  switch (c->projection_type) {
    case PROJ_PERSPECTIVE:
      C_MTXPerspective(m, c->projection_param.perspective.fov, c->projection_param.perspective.aspect, c->near, c->far);
      return GX_PERSPECTIVE;
    case PROJ_FRUSTUM: {
      const auto& p = c->projection_param.frustum;
      C_MTXFrustum(m, p.top, p.bottom, p.left, p.right, c->near, c->far);
      return GX_PERSPECTIVE;
    }
    default: {
      const auto& p = c->projection_param.ortho;
      C_MTXOrtho(m, p.top, p.bottom, p.left, p.right, c->near, c->far);
      return GX_ORTHOGRAPHIC;
    }
  }
}

}  // extern "C"
