// The engine's cameras over the scene graph's camera objects: the pool, creation from loaded
// descriptions or as a default perspective camera, placement by look-at or rotation, the
// lazily rebuilt view, viewport and scissor on the 640x480 screen, animation by the frame
// step, saved states, and loading the active camera into the immediate-mode layer.
#include "kx/kx_camera.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_gfx.h"
#include "kx/kx_mem.h"
#include "kx/kx_uses.h"
#include "kx_anim_step.h"
#include "kpl/aobj.h"
#include "kpl/class.h"
#include "kpl/cobj.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/video.h"

namespace {

// Keeps cameras in a fixed pool of records, each pairing a scene-graph camera object with plain
// copies of its eye, up, interest and rotation. The position, look-at and rotation setters store
// values and mark the view dirty; build_view later makes viewMtx from the animation, the look-at
// vectors or the rotation. fn_800D1070 poses animated cameras, steps their frame and rebuilds the
// views, while _cameraLoadCameraMatrix hands the active camera's projection and view to the gfx
// calls. fn_800D2AD4 has to create the pool before a camera can be made.
constexpr const char* kFile = "src/game/kx_camera";
// Eye and interest closer than this in each axis count as one point; any small positive
// value serves.
constexpr f32 kSamePoint = 0.0001f;
// The camera's animation objects: its own and those of its eye and interest.
constexpr u32 kAnimMask = COBJ_MASK | WOBJ_MASK;

KXRenderCamera* s_pool = nullptr;
// Stays 0 until the pool is allocated and locked, so loops and first_free never touch a null
// s_pool.
u32 s_count = 0;
// Carries the callback's result back to find_end_frame and means nothing between calls.
f32 s_endFrame = 0.0f;
// Shared by all cameras: the next KXcameraGetProjMatrixPtr call overwrites it, so a caller that
// needs the matrix longer must copy it.
Mtx44 s_projection;

// Field offsets of the saved state.
struct Snapshot {
  u8 isAnimating;
  u8 animEnded;
  u8 pad[2];
  f32 eye[3], prevEye[3], rotation[3];
  f32 viewMtx[3][4];
  f32 projectionMtx[3][4];
  f32 upVector[3], interest[3];
  s32 animMode;
  u32 animIndex;
  f32 animRate, animFrame;
};
// 4 bytes of flags and padding, 36 for three vectors, 96 for two matrices, 24 for up and interest,
// 16 for the animation fields: 4 + 36 + 96 + 24 + 16 = 176.
static_assert(sizeof(Snapshot) == KX_CAMERA_SNAPSHOT_BYTES, "a camera snapshot is 176 bytes");

Vec* V(f32* v) { return reinterpret_cast<Vec*>(v); }
const KXvec* K(const f32* v) { return reinterpret_cast<const KXvec*>(v); }

u32 addr32(const void* p) { return kx_addr32(p, kFile, __LINE__); }

// The animation callback: keeps the animation object's end frame + 1 (the last one wins).
void _KXcameraAnimCallback(KPL_AObj* aobj, void*, u32) { s_endFrame = aobj->end_frame + 1.0f; }

f32 find_end_frame(KPL_CObj* cobj) {
  // Cleared first so that a camera without animation objects yields 0, not the end frame of the
  // camera asked before.
  s_endFrame = 0.0f;
  KPL_ForeachAnim(cobj, COBJ_TYPE, kAnimMask, reinterpret_cast<void*>(_KXcameraAnimCallback), AOBJ_ARG_A);
  return s_endFrame;
}

const u8* anim_list(const KXRenderCamera* c) {
  // Cameras from KXcameraCreate have no description and so never get an animation list.
  if (c->desc == nullptr) return nullptr;
  const u32 list = doredo::load_be32(static_cast<const u8*>(c->desc) + 4);
  return kx_ptr<const u8>(list);
}

const KPL_CameraAnim* animation(const KXRenderCamera* c, u32 index) {
  const u8* list = anim_list(c);
  if (list == nullptr) return nullptr;
  // The index is not checked against the zero word that ends the list; callers keep it within
  // animCount.
  return kx_ptr<const KPL_CameraAnim>(doredo::load_be32(list + index * 4));
}

void attach_animation(KXRenderCamera* c, u32 index) {
  KPL_CObjRemoveAnim(c->cobj);
  KPL_CObjAddAnim(c->cobj, animation(c, index));
  KPL_CObjReqAnim(c->cobj, 0.0f);
  // Has to follow KPL_CObjAddAnim, since it walks the animation objects just attached. The
  // camera's own animFrame is left as it was.
  c->animEndFrame = find_end_frame(c->cobj);
}

void read_back(KXRenderCamera* c) {
  KPL_CObjGetEyePosition(c->cobj, V(c->eye));
  KPL_CObjGetUpVector(c->cobj, V(c->upVector));
  KPL_CObjGetInterest(c->cobj, V(c->interest));
}

// With 50 updates a second, a rate of 1.0 becomes 1.2, and 50 x 1.2 = 60 frames, the same distance
// 60 updates cover at 1.0.
f32 rate_for_video(f32 rate) { return fn_800D37CC() == 50 ? rate * 1.2f : rate; }

// Poses the camera at its current frame without moving the animation on.
void pose_at_frame(KXRenderCamera* c) {
  // A rate of 0 lets KPL_CObjAnim evaluate the requested frame without advancing past it; the
  // camera's rate is put back afterwards.
  KPL_ForeachAnim(c->cobj, COBJ_TYPE, kAnimMask, reinterpret_cast<void*>(KPL_AObjSetRate), AOBJ_ARG_AF, 0.0);
  KPL_CObjReqAnim(c->cobj, c->animFrame);
  KPL_CObjAnim(c->cobj);
  KPL_ForeachAnim(c->cobj, COBJ_TYPE, kAnimMask, reinterpret_cast<void*>(KPL_AObjSetRate), AOBJ_ARG_AF,
                  double(c->animRate));
}

void build_view(KXRenderCamera* c) {
  // Animation wins over both manual modes, and read_back keeps the plain copies equal to the pose
  // the matrix came from.
  if (c->isAnimating) {
    KPL_CObjGetViewingMtx(c->cobj, c->viewMtx);
    read_back(c);
  } else if (c->useLookAt) {
    // Coinciding points give no viewing direction, so the interest is nudged along x and stays
    // nudged. With both at (5, 5, 5) it becomes (5.01, 5, 5), and that 0.01 gap exceeds
    // kSamePoint, so the next build leaves it alone.
    if (__builtin_fabsf(c->eye[0] - c->interest[0]) < kSamePoint &&
        __builtin_fabsf(c->eye[1] - c->interest[1]) < kSamePoint &&
        __builtin_fabsf(c->eye[2] - c->interest[2]) < kSamePoint) {
      c->interest[0] += 0.01f;
    }
    KXmtxLookAt(c->viewMtx, K(c->eye), K(c->upVector), K(c->interest));
  } else {
    Mtx r, t;
    // The view is the inverse of placing the camera, hence the negated values and reversed order:
    // a point is moved by minus the eye, then turned about z, y and x. The concatenations use
    // viewMtx as both input and destination.
    KXmtxMakeXRotation(c->viewMtx, -c->rotation[0]);
    KXmtxMakeYRotation(r, -c->rotation[1]);
    KXmtxConcat(c->viewMtx, c->viewMtx, r);
    KXmtxMakeZRotation(r, -c->rotation[2]);
    KXmtxConcat(c->viewMtx, c->viewMtx, r);
    fn_800E05C0(t, -c->eye[0], -c->eye[1], -c->eye[2]);
    KXmtxConcat(c->viewMtx, c->viewMtx, t);
  }
  c->dirty = 0;
}

// Does not reserve the record: it stays free until the caller sets active, so a creation that
// fails midway needs no undoing.
KXRenderCamera* first_free() {
  for (u32 i = 0; i < s_count; ++i)
    if (s_pool[i].active == 0) return &s_pool[i];
  return nullptr;
}

bool campproj_log(u32 frame) {
  static int s_read = 0;
  static unsigned s_first = 0, s_last = 0;
  if (s_read == 0) {
    const char* v = getenv("VASK_CAMPROJ_LOG");
    // 1 means a valid range, -1 none, so the environment is read once. "100-200" covers both ends;
    // "100" alone converts one number and leaves logging off.
    s_read = (v != nullptr && sscanf(v, "%u-%u", &s_first, &s_last) == 2) ? 1 : -1;
  }
  return s_read == 1 && frame >= s_first && frame <= s_last;
}

void put_be16(u8* p, u16 v) { doredo::store_be16(p, v); }
void put_be32(u8* p, u32 v) { doredo::store_be32(p, v); }
void put_bef(u8* p, f32 v) {
  u32 bits;
  // Copies the bits, not the value, so 1.0f is stored as the bytes 3F 80 00 00.
  memcpy(&bits, &v, 4);
  doredo::store_be32(p, bits);
}

}  // namespace

extern "C" {

KXRenderCamera* _activeCamera = nullptr;

void fn_800D2AD4(u32 count) {
  // Reset before allocating, so a failure leaves an empty pool from which creation returns null.
  s_pool = nullptr;
  s_count = 0;
  _activeCamera = nullptr;
  const u16 handle = _toolentryAlloc(count * sizeof(KXRenderCamera));
  if (handle == 0) return;
  s_pool = static_cast<KXRenderCamera*>(KXmemLock(handle));
  if (s_pool == nullptr) return;
  memset(s_pool, 0, count * sizeof(KXRenderCamera));
  s_count = count;
}

KXRenderCamera* KXcameraGetActiveCamera(void) { return _activeCamera; }

KXcamera* KXcameraCreateFromDesc(const void* desc) {
  KXRenderCamera* c = first_free();
  if (c == nullptr || desc == nullptr) return nullptr;
  const u8* d = static_cast<const u8*>(desc);
  memset(c, 0, sizeof *c);
  c->cobj = KPL_CObjLoadDesc(kx_ptr<const KPL_CObjDesc>(doredo::load_be32(d)));
  if (c->cobj == nullptr) return nullptr;  // a description the scene graph refused
  c->desc = desc;
  u32 entries = 0;
  if (const u8* list = anim_list(c)) {
    while (doredo::load_be32(list + entries * 4) != 0) ++entries;
  }
  if (entries > 0) {
    c->hasAnimation = 1;
    c->animRate = 1.0f;
    c->animMode = 1;
    c->animEnded = 0;
    // Holds the highest valid index, not the number of entries: three entries give 2, and
    // KXcameraSetAnimIndex accepts 0 to 2.
    c->animCount = entries - 1;
    c->animIndex = 0;
    attach_animation(c, 0);
  }
  c->active = 1;
  c->isAnimating = 0;
  // While this is 0 the view comes from the eye and the rotation, here zero, and the interest read
  // below has no effect on it.
  c->useLookAt = 0;
  KPL_CObjGetEyePosition(c->cobj, V(c->eye));
  KPL_CObjGetInterest(c->cobj, V(c->interest));
  c->upVector[1] = 1.0f;
  c->dirty = 1;
  return c;
}

KXcamera* KXcameraCreate(void) {
  KXRenderCamera* c = first_free();
  if (c == nullptr) return nullptr;
  memset(c, 0, sizeof *c);
  // The camera's own description, as a loaded one would read: a perspective camera at the
  // origin looking down +z over the whole screen.
  memset(c->eyeDesc, 0, sizeof c->eyeDesc);
  memset(c->interestDesc, 0, sizeof c->interestDesc);
  put_bef(c->interestDesc + 12, 1.0f);
  u8* d = c->cobjDesc;
  memset(d, 0, sizeof c->cobjDesc);
  put_be16(d + 6, PROJ_PERSPECTIVE);
  // The left and top edges keep the zero from the memset, so just the right and bottom ones are
  // written.
  put_be16(d + 10, 640), put_be16(d + 14, 480);
  put_be16(d + 18, 640), put_be16(d + 22, 480);
  put_be32(d + 24, addr32(c->eyeDesc));
  put_be32(d + 28, addr32(c->interestDesc));
  put_bef(d + 40, 0.1f), put_bef(d + 44, 2000.0f), put_bef(d + 48, 60.0f), put_bef(d + 52, 1.33333302f);
  // The scene graph reads descriptions only out of parsed archives, so the same camera is
  // built through its setters from the values just written.
  KPL_CObj* o = KPL_CObjAlloc();
  const KPL_RectS16 vp{0, 640, 0, 480};
  KPL_CObjSetViewport(o, &vp);
  KPL_CObjSetScissorx4(o, 0, 640, 0, 480);
  const Vec eye{0.0f, 0.0f, 0.0f}, at{0.0f, 0.0f, 1.0f};
  KPL_CObjSetEyePosition(o, &eye);
  KPL_CObjSetInterest(o, &at);
  KPL_CObjSetNear(o, 0.1f);
  KPL_CObjSetFar(o, 2000.0f);
  KPL_CObjSetRoll(o, 0.0f);
  KPL_CObjSetPerspective(o, 60.0f, 1.33333302f);
  c->cobj = o;
  c->active = 1;
  c->upVector[1] = 1.0f;
  c->interest[2] = 1.0f;
  c->dirty = 1;
  return c;
}

void KXcameraFree(KXcamera* c) {
  if (c == nullptr) return;
  // Done before the record is cleared, so that _cameraLoadCameraMatrix finds no active camera
  // instead of one without a camera object, which makes it abort.
  if (_activeCamera == c) _activeCamera = nullptr;
  if (c->cobj != nullptr) KPL_ObjUnref(c->cobj);
  memset(c, 0, sizeof *c);
}

// Null is accepted and means no active camera. The view is rebuilt here even when it is not dirty.
void fn_800D258C(KXcamera* c) {
  _activeCamera = c;
  if (c != nullptr && c->cobj != nullptr) build_view(c);
}

void KXcameraSetPosition(KXcamera* c, const KXvec* eye) {
  if (c == nullptr) return;
  // The eye goes to both places: build_view reads the plain copy, while read_back would otherwise
  // bring back the older eye from the camera object.
  KPL_CObjSetEyePosition(c->cobj, reinterpret_cast<const Vec*>(eye));
  c->eye[0] = eye->x, c->eye[1] = eye->y, c->eye[2] = eye->z;
  c->dirty = 1;
}

void KXcameraGetPosition(KXcamera* c, KXvec* eye) {
  if (c == nullptr) return;
  if (c->isAnimating) KPL_CObjGetEyePosition(c->cobj, V(c->eye));
  eye->set(c->eye[0], c->eye[1], c->eye[2]);
}

void KXcameraLookAt(KXcamera* c, const KXvec* up, const KXvec* interest) {
  if (c == nullptr) return;
  c->upVector[0] = up->x, c->upVector[1] = up->y, c->upVector[2] = up->z;
  c->interest[0] = interest->x, c->interest[1] = interest->y, c->interest[2] = interest->z;
  c->dirty = 1;
  // The last call decides the mode: this one selects look-at, KXcameraSetRotation switches back to
  // the rotation. Up and interest stay in the record and are not passed to the camera object.
  c->useLookAt = 1;
}

void KXcameraGetLookAt(KXcamera* c, KXvec* up, KXvec* interest) {
  if (c == nullptr) return;
  up->set(c->upVector[0], c->upVector[1], c->upVector[2]);
  interest->set(c->interest[0], c->interest[1], c->interest[2]);
}

void KXcameraSetRotation(KXcamera* c, const KXvec* rotation) {
  if (c == nullptr) return;
  c->rotation[0] = rotation->x, c->rotation[1] = rotation->y, c->rotation[2] = rotation->z;
  c->dirty = 1;
  c->useLookAt = 0;
}

void KXcameraGetRotation(KXcamera* c, KXvec* rotation) {
  if (c == nullptr) return;
  rotation->set(c->rotation[0], c->rotation[1], c->rotation[2]);
}

void KXcameraGetDistanceVector(KXcamera* c, KXvec* out) {
  if (c == nullptr) return;
  // Points from the interest to the eye: eye (0, 0, 10) and interest (0, 0, 4) give (0, 0, 6).
  out->set(c->eye[0] - c->interest[0], c->eye[1] - c->interest[1], c->eye[2] - c->interest[2]);
}

void KXcameraSetPerspective(KXcamera* c, f32 fov, f32 aspect, f32 nearZ, f32 farZ) {
  if (c == nullptr) return;
  const u32 frame = pc_vi_heartbeat;
  if (campproj_log(frame)) {
    OSReport("[camproj] frame %u camera %p fov %.3f aspect %.3f near %.3f far %.3f caller %p\n", unsigned(frame),
             static_cast<void*>(c), double(fov), double(aspect), double(nearZ), double(farZ),
             __builtin_return_address(0));
  }
  // Also turns an orthographic camera into a perspective one; matrix building and loading branch
  // on this type.
  KPL_CObjSetProjectionType(c->cobj, PROJ_PERSPECTIVE);
  KPL_CObjSetPerspective(c->cobj, fov, aspect);
  KPL_CObjSetNear(c->cobj, nearZ);
  KPL_CObjSetFar(c->cobj, farZ);
  c->dirty = 1;
}

void KXcameraGetPerspective(KXcamera* c, f32* fov, f32* aspect, f32* nearZ, f32* farZ) {
  if (c == nullptr) return;
  KPL_CObjGetPerspective(c->cobj, fov, aspect);
  *nearZ = KPL_CObjGetNear(c->cobj);
  *farZ = KPL_CObjGetFar(c->cobj);
}

MtxPtr KXcameraGetProjMatrixPtr(KXcamera* c) {
  if (c == nullptr) return nullptr;
  KPL_CObj* o = c->cobj;
  if (KPL_CObjGetProjectionType(o) == PROJ_PERSPECTIVE) {
    f32 fov = 0.0f, aspect = 0.0f;
    KPL_CObjGetPerspective(o, &fov, &aspect);
    KXmtx44Perspective(s_projection, fov, aspect, KPL_CObjGetNear(o), KPL_CObjGetFar(o));
  } else {
    // Uses fixed near and far planes here, not those stored in the camera object as the
    // perspective branch does.
    KXmtx44Ortho(s_projection, KPL_CObjGetTop(o), KPL_CObjGetBottom(o), KPL_CObjGetLeft(o), KPL_CObjGetRight(o), 0.1f,
                 2000.0f);
  }
  return s_projection;
}

MtxPtr KXcameraGetMatrixPtr(KXcamera* c) {
  if (c == nullptr) return nullptr;
  // The returned pointer leads into the record, so its contents change with later rebuilds and are
  // zeroed when the camera is freed.
  if (c->dirty) build_view(c);
  return c->viewMtx;
}

MtxPtr KXcameraGetInvMatrixPtr(KXcamera* c, Mtx out) {
  if (c == nullptr) return nullptr;
  if (c->dirty) build_view(c);
  KXmtxInverse(out, c->viewMtx);
  return out;
}

void KXcameraSetViewport(KXcamera* c, s32 left, s32 top, s32 right, s32 bottom) {
  if (c == nullptr) return;
  if (left > 638) left = 638;
  if (top > 478) top = 478;
  // Callers give the last pixel inside, the scene graph takes the edge after it: 319 becomes 320,
  // and 639 or more becomes 640. With left capped at 638, a full right edge still leaves two
  // pixels of width.
  right = right < 640 ? right + 1 : 640;
  bottom = bottom < 480 ? bottom + 1 : 480;
  KPL_CObjSetViewportfx4(c->cobj, f32(left), f32(right), f32(top), f32(bottom));
}

void KXcameraSetScissor(KXcamera* c, s32 left, s32 top, s32 right, s32 bottom) {
  if (c == nullptr) return;
  if (left > 638) left = 638;
  if (top > 478) top = 478;
  right = right < 640 ? right + 1 : 640;
  bottom = bottom < 480 ? bottom + 1 : 480;
  // Edges must not be negative: only the upper ends are limited, and the cast would turn -1 into
  // 65535. The order also changes here to left, right, top, bottom.
  KPL_CObjSetScissorx4(c->cobj, u16(left), u16(right), u16(top), u16(bottom));
}

void _cameraLoadCameraMatrix(void) {
  KXRenderCamera* c = _activeCamera;
  if (c == nullptr) return;
  if (c->cobj == nullptr) {
    OSReport("[camera] active camera %p has no scene-graph camera\n", static_cast<void*>(c));
    abort();
  }
  KPL_CObj* o = c->cobj;
  f32 fov = 0.0f, aspect = 0.0f;
  if (c->isAnimating) {
    // A manual load may have left this flag set; it is cleared so that the matrix is computed from
    // the animated pose.
    KPL_CObjClearFlags(o, COBJ_MTX_FROZEN);
    KPL_CObjGetPerspective(o, &fov, &aspect);
    gfxSetPerspective(fov, aspect, KPL_CObjGetNear(o), KPL_CObjGetFar(o));
    KPL_CObjGetViewingMtx(o, c->viewMtx);
    gfxLoadIdentity();
    gfxMultMatrix(c->viewMtx);
    read_back(c);
    return;
  }
  // An orthographic camera is loaded with an identity view, so its eye, look-at and rotation play
  // no part here.
  if (KPL_CObjGetProjectionType(o) == PROJ_ORTHO) {
    gfxSetOrtho(KPL_CObjGetLeft(o), KPL_CObjGetTop(o), KPL_CObjGetRight(o), KPL_CObjGetBottom(o));
    gfxLoadIdentity();
    return;
  }
  if (c->dirty) build_view(c);
  // The scene graph is to use the view built here rather than derive one from its own eye and
  // interest, so the matrix is copied in and frozen, and its inverse marked stale.
  KPL_CObjSetFlags(o, COBJ_MTX_FROZEN | COBJ_INV_DIRTY);
  memcpy(o->view_mtx, c->viewMtx, sizeof(Mtx));
  KPL_CObjGetPerspective(o, &fov, &aspect);
  gfxSetPerspective(fov, aspect, KPL_CObjGetNear(o), KPL_CObjGetFar(o));
  gfxLoadIdentity();
  gfxMultMatrix(c->viewMtx);
}

// ---- Animation

void KXcameraSetAnimIndex(KXcamera* c, u32 index) {
  if (c == nullptr || !c->hasAnimation) return;
  KPL_CObjRemoveAnim(c->cobj);
  // Comes after the removal, so an index out of range leaves the camera with no animation attached
  // and animIndex unchanged.
  if (index > c->animCount) return;
  c->animIndex = index;
  attach_animation(c, index);
}

void fn_800D1858(KXcamera* c, u32 mode) {
  if (c == nullptr || !c->hasAnimation) return;
  // 1 loops, 2 runs back and forth, and other values play once, as kxanim::step reads them.
  c->animMode = s32(mode);
}

void KXcameraSetAnimRate(KXcamera* c, f32 rate) {
  if (c == nullptr || !c->hasAnimation) return;
  // The scaled rate is kept because kxanim::step multiplies by it, and pushed to the animation
  // objects too.
  c->animRate = rate_for_video(rate);
  KPL_ForeachAnim(c->cobj, COBJ_TYPE, kAnimMask, reinterpret_cast<void*>(KPL_AObjSetRate), AOBJ_ARG_AF,
                  double(c->animRate));
}

void KXcameraSetAnimFrame(KXcamera* c, f32 frame) {
  if (c == nullptr || !c->hasAnimation) return;
  c->animFrame = frame;
  pose_at_frame(c);
}

void KXcameraStartAnimation(KXcamera* c) {
  if (c == nullptr || !c->hasAnimation) return;
  c->isAnimating = 1;
  c->animEnded = 0;
  // A finished play-once run leaves the direction at 0, which would hold the frame still. The
  // frame itself is not rewound: with end frame 60 it rests at 59.9, and starting from there ends
  // again at the next step, so set frame 0 first to replay.
  c->animDirection = 1;
  pose_at_frame(c);
}

void KXcameraStopAnimation(KXcamera* c) {
  if (c == nullptr || !c->hasAnimation) return;
  c->isAnimating = 0;
  // Look-at mode with the vectors read back holds the last animated pose; rotation mode would make
  // the view jump to the stored angles.
  c->useLookAt = 1;
  read_back(c);
  c->dirty = 1;
}

f32 KXcameraGetAnimFrame(KXcamera* c) { return c != nullptr ? c->animFrame : 0.0f; }
u32 KXcameraHasAnimationEnded(KXcamera* c) { return c != nullptr && c->animEnded ? 1 : 0; }
u32 KXcameraIsAnimating(KXcamera* c) { return c != nullptr && c->isAnimating ? 1 : 0; }

void fn_800D1070(u32 frameStep) {
  for (u32 i = 0; i < s_count; ++i) {
    KXRenderCamera* c = &s_pool[i];
    if (!c->active || c->cobj == nullptr) continue;
    if (c->isAnimating) {
      // Has to precede read_back, which overwrites eye; prevEye then holds the position from
      // before this update.
      memcpy(c->prevEye, c->eye, sizeof c->eye);
      KPL_CObjReqAnim(c->cobj, c->animFrame);
      KPL_CObjAnim(c->cobj);
      read_back(c);
      // Runs after posing, so the view shows the frame before the step: at frame 10, rate 1 and
      // frameStep 2 it shows 10 and leaves 12. The clock refers to the camera's own fields, so the
      // step writes straight into them. With animEndFrame 61, looping turns frame 61 into 1.
      kxanim::step({c->animFrame, c->animDirection, c->animEnded, c->isAnimating}, c->animMode, c->animEndFrame,
                   c->animRate, frameStep);
      c->dirty = 1;
    }
    // Not tied to dirty: every active camera with a camera object is rebuilt on each call.
    build_view(c);
  }
}

// ---- Saved state

void KXcameraSaveState(KXcamera* c, void* block) {
  if (c == nullptr || block == nullptr) return;
  Snapshot s;
  // Clears the padding too, so equal states give equal bytes. The later memcpy means the block
  // needs no alignment, just room for the whole snapshot.
  memset(&s, 0, sizeof s);
  s.isAnimating = c->isAnimating;
  s.animEnded = u8(c->animEnded);
  memcpy(s.eye, c->eye, sizeof s.eye);
  memcpy(s.prevEye, c->prevEye, sizeof s.prevEye);
  memcpy(s.rotation, c->rotation, sizeof s.rotation);
  memcpy(s.viewMtx, c->viewMtx, sizeof s.viewMtx);
  memcpy(s.projectionMtx, c->projectionMtx, sizeof s.projectionMtx);
  memcpy(s.upVector, c->upVector, sizeof s.upVector);
  memcpy(s.interest, c->interest, sizeof s.interest);
  s.animMode = c->animMode;
  s.animIndex = c->animIndex;
  s.animRate = c->animRate;
  s.animFrame = c->animFrame;
  memcpy(block, &s, sizeof s);
}

// useLookAt, field of view and clip planes are not in the snapshot, so the camera keeps its own.
void KXcameraRestoreState(KXcamera* c, const void* block) {
  if (c == nullptr || block == nullptr) return;
  Snapshot s;
  memcpy(&s, block, sizeof s);
  memcpy(c->eye, s.eye, sizeof s.eye);
  memcpy(c->prevEye, s.prevEye, sizeof s.prevEye);
  memcpy(c->rotation, s.rotation, sizeof s.rotation);
  memcpy(c->viewMtx, s.viewMtx, sizeof s.viewMtx);
  memcpy(c->projectionMtx, s.projectionMtx, sizeof s.projectionMtx);
  memcpy(c->upVector, s.upVector, sizeof s.upVector);
  memcpy(c->interest, s.interest, sizeof s.interest);
  c->animEnded = s8(s.animEnded);
  // A camera saved at rest or after its animation ended gets back its vectors, matrices and ended
  // flag, and nothing more.
  if (!s.isAnimating || s.animEnded) return;
  c->animMode = s.animMode;
  if (!c->hasAnimation) return;
  // An index this camera's description does not have is ignored, and the current animation stays
  // attached.
  if (s.animIndex <= c->animCount) {
    c->animIndex = s.animIndex;
    attach_animation(c, s.animIndex);
  }
  c->animRate = rate_for_video(s.animRate);
  // Set after attach_animation, which requests frame 0, and before pose_at_frame, which reads it.
  c->animFrame = s.animFrame;
  pose_at_frame(c);
  c->isAnimating = 1;
  c->animDirection = 1;
}

}  // extern "C"
