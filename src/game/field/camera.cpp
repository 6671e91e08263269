// The field camera: its control record, the per-room defaults, the timed moves, the
// camera animations and the per-frame update of the engine's main camera.
#include "field/camera.h"
#include "kx/data_decl.h"

#include <math.h>
#include <string.h>

#include "field/field.h"
#include "field/floor.h"
#include "game/debug_tools.h"
#include "kx/kx_gfx.h"
#include "kx/kx_model.h"
#include "kx/kx_input.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"

extern "C" {
// The single control record behind this code, reached through S(). The saved state copies it
// whole, so camera state kept outside it, such as the room table, is not carried along.
CameraPadState lbl_80452EC8;
CameraPadState* lbl_80478C40 = nullptr;
// One entry per room, holding that room's current and default orbit values. It stays null when
// there are no rooms or the allocation fails, and room_entry() then reports no entry.
CameraFloorEntry* lbl_8047B1A8 = nullptr;
u16 lbl_8047B1AC = 0;
KXvec lbl_80273DC8;
KXvec lbl_80315540, lbl_8031554C, lbl_80315558;
CameraTexts cameraTexts;
}

namespace {

// Space reserved after the control record for what KXcameraSaveState writes. _cameraGetStateSize
// adds it to the record's size, so the two must stay in step with _cameraMakeStateData.
constexpr u32 kStateBytes = 176;
const KXvec kUp = {0.0f, 1.0f, 0.0f};  // lbl_8036C248
u32 g_entryCount = 0;

CameraPadState& S() { return lbl_80452EC8; }

// Looked up on each call from resource (0, 0), where cameraInit registers the camera, so nothing
// here may run before that registration.
KXcamera* main_camera() { return static_cast<KXcamera*>(KXresGetResource(0, 0)); }

// (0, 0) names no animation (it is the main camera's own resource).
KXcamera* animation_camera() {
  if (S().animationGroup == 0 && S().animationId == 0) return nullptr;
  void* found = KXresGetResource(S().animationGroup, S().animationId);
  // The pair is tried first. If the group holds no such resource, the id alone decides.
  if (found == nullptr) found = KXresFindById(S().animationId);
  return static_cast<KXcamera*>(found);
}

// Linear search by the current room's ID. Null is an ordinary result, for a room without an entry
// or for no table, and the callers then work on the control record alone.
CameraFloorEntry* room_entry() {
  if (lbl_8047B1A8 == nullptr) return nullptr;
  const u32 room = std092_getCurrentRoomID();
  for (u32 i = 0; i < g_entryCount; ++i) {
    if (lbl_8047B1A8[i].floor == room) return &lbl_8047B1A8[i];
  }
  return nullptr;
}

KXvec add(const KXvec& a, const KXvec& b) { return KXvec{a.x + b.x, a.y + b.y, a.z + b.z}; }
KXvec sub(const KXvec& a, const KXvec& b) { return KXvec{a.x - b.x, a.y - b.y, a.z - b.z}; }

// The engine sets all four perspective values together, so the other three are read back first and
// written unchanged.
void keep_perspective_set_fov(KXcamera* camera) {
  f32 fov, aspect, nearZ, farZ;
  KXcameraGetPerspective(camera, &fov, &aspect, &nearZ, &farZ);
  KXcameraSetPerspective(camera, S().fov, aspect, nearZ, farZ);
}

// Begins a move from the field's present value, so a move started during another continues from
// where the first had got to. The time restarts at zero and the old end is dropped.
void start_move(u8* active, KXvec* endField, KXvec* startField, f32* durationField, f32* timeField, const KXvec& field,
                const KXvec& end, f32 duration) {
  *endField = end;
  *timeField = 0.0f;
  *durationField = duration;
  *active = 1;
  *startField = field;
  // Without this flag cameraUpdate skips all four step_move calls and the move would stand still.
  S().flags[0] = 1;
}

// Advances one move by this frame's share of time. The duration is in the unit of the frame step
// divided by fn_800D37CC(). With a duration of 2 and a time of 0.5, the field stands a quarter of
// the way from start to end.
void step_move(u8* active, KXvec* field, const KXvec& start, const KXvec& end, f32 duration, f32* time) {
  if (!*active) return;
  *time += f32(KXgetFrameStep()) / f32(fn_800D37CC());
  // Reaching the end copies it exactly, leaving no rounding error. A zero duration also lands here
  // on its first step, which keeps it away from the division below.
  if (*time >= duration) {
    *field = end;
    *time = 0.0f;
    *active = 0;
  } else {
    KXlerpGetLinearInterpolationVector(field, &start, &end, *time / duration);
  }
}

// The eye (0, height, distance) turned about y by the yaw.
KXvec orbit() {
  // Yaw 0 puts the eye on +z. With height 40, distance 50 and a yaw of atan2f(30, 40), the result
  // is (30, 40, 40), which is why yaw is recovered elsewhere as atan2f(x, z).
  Mtx m;
  KXmtxMakeYRotation(m, S().rotation.y);
  const KXvec v = {0.0f, S().height, S().distance};
  KXvec out;
  KXvecTransform(&out, m, &v);
  return out;
}

// Mode 5: the right stick orbits the eye round the interest. Height and distance are turned into
// an angle and a radius, one of them is changed, and both are turned back.
void pad_rotate(KXcamera* camera) {
  if (dbgMenuIsOpen()) return;
  const f32 step = f32(KXgetFrameStep());
  const f32 rx = f32(KXinputGetRightStickXData(1, 1)) * step;
  const f32 ry = f32(KXinputGetRightStickYData(1, 1)) * step;
  f32 angle = atan2f(S().height, S().distance);
  f32 r = sqrtf(S().height * S().height + S().distance * S().distance);
  const u16 held = fn_800F7BC4(1);
  // The held button picks what the vertical stick drives: 0x20 the field of view, 0x40 the radius,
  // neither the elevation angle. The horizontal stick turns the yaw in each case.
  if (held & 0x20) {
    cameraSetFov(S().fov + ry / 64.0f);
  } else if (held & 0x40) {
    r = r + ry / 64.0f;
  } else {
    angle = angle - ry / 4096.0f;
  }
  const f32 h = sinf(angle) * r;
  f32 d = cosf(angle) * r;
  // An elevation at or past the vertical gives a distance of zero or less. The lower limit keeps
  // the eye on its own side of the axis: at 90 degrees and radius 100, the height is 100 and the
  // distance 10. The height is not rescaled when a limit applies.
  if (d < 10.0f) d = 10.0f;
  if (d > 500.0f) d = 500.0f;
  // The setters also write to the room's entry, so what the pad chooses here is kept for the room.
  cameraSetHeight(h);
  cameraSetDistance(d);
  cameraSetRotY(S().rotation.y + rx / 2048.0f);
  // This mode orbits position plus view, whereas modes 0 and 7 orbit the bare position.
  const KXvec interest = add(S().position, S().view);
  S().direction = add(interest, orbit());
  KXcameraSetPosition(camera, &S().direction);
  KXcameraLookAt(camera, &kUp, &interest);
  S().rotation.x = -atan2f(S().height, S().distance);
  keep_perspective_set_fov(camera);
}

// Mode 6: a free camera. The left stick moves the eye along the camera's own axes and the right
// stick turns it, without reference to a target.
void pad_move(KXcamera* camera) {
  const f32 step = f32(KXgetFrameStep());
  if (dbgMenuIsOpen()) return;
  // Held and changed together mean the button went down just now, so holding it toggles menu 6
  // once and not on each frame.
  if (fn_800F7BC4(1) & KXinputButtonsChanged(1) & 0x400) {
    if (menuIsCheck(6)) {
      menuClose(6);
    } else {
      menuOpenCustom(6, 0, nullptr, 0, 1, 0);
      menuSetPosition(6, 20, 260);
    }
  }
  // Builds the camera's orientation from its three angles as y times (x times z). It uses the
  // angles from before this frame's turn, and serves to carry the stick movement into world space.
  KXquat qy, qx, qz, qxz, q;
  fn_800E0718(&qy, &lbl_8031554C, S().rotation.y);
  fn_800E0718(&qx, &lbl_80315540, S().rotation.x);
  fn_800E0718(&qz, &lbl_80315558, S().rotation.z);
  KXquatMultiply(&qxz, &qx, &qz);
  KXquatMultiply(&q, &qy, &qxz);
  const f32 lx = f32(KXinputGetLeftStickXData(1, 0)) * step, ly = f32(KXinputGetLeftStickYData(1, 0)) * step;
  const f32 rx = f32(KXinputGetRightStickXData(1, 0)) * step, ry = f32(KXinputGetRightStickYData(1, 0)) * step;
  const u16 held = fn_800F7BC4(1);
  // Holding 0x40 makes movement and turning four times finer: a stick value of 256 moves 4 units
  // normally and 1 unit with the button held.
  const f32 divisor = (held & 0x40) ? 256.0f : 64.0f;
  // Holding 0x800 swaps the forward axis for the vertical one, so the stick slides the camera
  // within its view plane.
  const KXvec move =
      (held & 0x800) ? KXvec{lx / divisor, -ly / divisor, 0.0f} : KXvec{lx / divisor, 0.0f, ly / divisor};
  KXvec turned;
  KXvecTransformQuat(&turned, &q, &move);
  S().direction = add(S().direction, turned);
  if (held & 0x20) {
    cameraSetFov(S().fov + ry / divisor);
  } else {
    S().rotation.x = S().rotation.x - ry / (divisor * 32.0f);
  }
  // Pitch and yaw are written straight to the record, so free flight leaves the room's saved yaw
  // alone. The field of view goes through cameraSetFov and is saved.
  S().rotation.y = S().rotation.y - rx / (divisor * 32.0f);
  KXcameraSetPosition(camera, &S().direction);
  KXcameraSetRotation(camera, &S().rotation);
  keep_perspective_set_fov(camera);
}

// What the offset animation's pose is made from, and the pose made: the animation camera
// often holds still for many frames, and the same inputs give the same pose, so the last
// one is set again instead of being worked out again (the turns, the transforms and the
// angles).
struct OffsetInputs {
  // Each value that make_offset_pose reads must be in this struct. One left out would let a change
  // pass unnoticed and an outdated pose be set again.
  f32 fov, aspect, nearZ, farZ;
  KXvec interest, eye, scale, rotation, position, view;
  u32 mirror;
};
struct OffsetPose {
  KXvec eye, up, interest;
  KXvec position;
  f32 height, distance, yaw, pitch;
};
static_assert(sizeof(OffsetInputs) == 23 * 4, "no padding: the inputs compare as their bits");

// Depends on its argument alone, which is what makes reusing the last result valid. The order is
// scale, turn, mirror, then shift, so mirroring acts on the turned pose and is not affected by the
// offset position.
OffsetPose make_offset_pose(const OffsetInputs& in) {
  OffsetPose p;
  KXvec up = kUp, interest = in.interest, eye = in.eye;
  fn_800E0108(&eye, &eye, &in.scale);
  fn_800E0108(&interest, &interest, &in.scale);
  Mtx m, mt;
  KXmtxMakeXRotation(m, in.rotation.x);
  KXmtxRotateY(m, in.rotation.y);
  KXmtxRotateZ(m, in.rotation.z);
  KXvecTransform(&eye, m, &eye);
  KXvecTransform(&interest, m, &interest);
  KXmtxTranspose(mt, m);
  KXvecTransform(&up, mt, &up);
  // Bits 1, 2 and 4 flip x, y and z. A value of 5 flips x and z for the eye, the interest and the
  // up vector alike.
  if (in.mirror & 1) interest.x = -interest.x, up.x = -up.x, eye.x = -eye.x;
  if (in.mirror & 2) interest.y = -interest.y, up.y = -up.y, eye.y = -eye.y;
  if (in.mirror & 4) interest.z = -interest.z, up.z = -up.z, eye.z = -eye.z;
  p.eye = add(eye, in.position);
  p.interest = add(interest, in.position);
  p.up = up;
  // Chosen so that position plus view gives the interest again. Height, distance and yaw are then
  // measured from this position, so orbit() added to it leads back to the same eye.
  p.position = sub(p.interest, in.view);
  const KXvec d = sub(p.eye, p.position);
  p.height = d.y;
  p.distance = sqrtf(d.x * d.x + d.z * d.z);
  p.yaw = atan2f(d.x, d.z);
  p.pitch = -atan2f(p.height, p.distance);
  return p;
}

void offset_animation(KXcamera* k) {
  KXcamera* a = animation_camera();
  // The main camera must not be its own source, since its pose would be offset again on each
  // frame.
  if (a == nullptr || a == k) return;
  OffsetInputs in;
  memset(&in, 0, sizeof in);
  KXcameraGetPerspective(a, &in.fov, &in.aspect, &in.nearZ, &in.farZ);
  KXcameraSetPerspective(k, in.fov, in.aspect, in.nearZ, in.farZ);
  KXvec up;
  KXcameraGetLookAt(a, &up, &in.interest);
  KXcameraGetPosition(a, &in.eye);
  in.scale = S().offsetScale;
  in.rotation = S().offsetRotation;
  in.position = S().offsetPosition;
  in.view = S().view;
  in.mirror = S().flags[2];
  static struct {
    bool made = false;
    OffsetInputs in;
    OffsetPose pose;
  } s_last;
  // Compared as bits, so 0 and -0 count as different, which costs no more than one extra
  // calculation. The made flag covers the first call, when there is no earlier pose.
  if (!s_last.made || memcmp(&s_last.in, &in, sizeof in) != 0) {
    s_last.pose = make_offset_pose(in);
    s_last.in = in;
    s_last.made = true;
  }
  const OffsetPose& p = s_last.pose;
  KXcameraSetPosition(k, &p.eye);
  KXcameraLookAt(k, &p.up, &p.interest);
  // Writes the pose back into the record on each frame, so a later change of mode starts from
  // where the animation left the camera.
  S().direction = p.eye;
  S().position = p.position;
  S().height = p.height;
  S().distance = p.distance;
  S().rotation.y = p.yaw;
  S().rotation.x = p.pitch;
}

// Saving and restoring use this to agree on which camera the state belongs to. Modes 4 and 8 mean
// the animation's camera, or the main one if it can't be found.
KXcamera* camera_for_mode(u8 mode) {
  if (mode == 4 || mode == 8) {
    if (KXcamera* a = animation_camera()) return a;
  }
  return main_camera();
}

}  // namespace

extern "C" {

void cameraInit(void) {
  memset(&lbl_80452EC8, 0, sizeof lbl_80452EC8);
  lbl_80478C40 = &lbl_80452EC8;
  KXcamera* camera = KXcameraCreate();
  // Must come before anything that calls main_camera(), which finds the camera by this (0, 0) key.
  KXresRegisterResource(camera, 0, 0, nullptr);
  S().mode = 0;
  cameraSetTarget(0, 100);
  S().view = KXvec{0.0f, 14.0f, 0.0f};
  g_entryCount = pc_floor_room_count();
  // The handle is kept beside the locked pointer. A handle of 0 means there is no block to lock.
  lbl_8047B1AC = g_entryCount != 0 ? _toolentryAlloc(g_entryCount * u32(sizeof(CameraFloorEntry))) : 0;
  lbl_8047B1A8 = lbl_8047B1AC != 0 ? static_cast<CameraFloorEntry*>(KXmemLock(lbl_8047B1AC)) : nullptr;
  // Clearing the count on failure makes the loop below do nothing, so no entry is written through
  // a null pointer.
  if (lbl_8047B1A8 == nullptr) g_entryCount = 0;
  for (u32 i = 0; i < g_entryCount; ++i) {
    memset(&lbl_8047B1A8[i], 0, sizeof(CameraFloorEntry));
    lbl_8047B1A8[i].floor = floorDataBiosGetFloorID(pc_floor_room_at(i));
  }
  S().offsetPosition = KXvec{0.0f, 0.0f, 0.0f};
  S().offsetRotation = KXvec{0.0f, 0.0f, 0.0f};
  // A scale of 1 with zero position and rotation leaves an offset animation as it was made.
  S().offsetScale = KXvec{1.0f, 1.0f, 1.0f};
  S().fov = 30.0f;
  fn_800FF4D4(_cameraRestoreStateData, _cameraMakeStateData, _cameraGetStateSize, 1);
  fn_800FF4D4(_cameraRestoreStateData, _cameraMakeStateData, _cameraGetStateSize, 2);
  const KXvec interest = {0.0f, 14.0f, 0.0f}, eye = {0.0f, 0.0f, 100.0f};
  KXcameraLookAt(camera, &kUp, &interest);
  KXcameraSetPosition(camera, &eye);
  fn_800D258C(camera);
  _cameraLoadCameraMatrix();
}

// Returns the mode being replaced, which play() keeps in flags[1] as the mode to go back to.
u32 KXscene_SetMode(u32 mode) {
  const u32 previous = S().mode;
  S().mode = u8(mode);
  return previous;
}
u32 KXscene_GetMode(void) { return S().mode; }
void KXscene_SetCameraViewVector(const KXvec* v) { S().view = *v; }
void KXscene_GetCameraViewVector(KXvec* v) { *v = S().view; }
void KXscene_SetCameraPositionVector(const KXvec* v) { S().position = *v; }
void KXscene_GetCameraPositionVector(KXvec* v) { *v = S().position; }
void KXscene_SetCameraDirectionVector(const KXvec* v) { S().direction = *v; }
void KXscene_GetCameraDirectionVector(KXvec* v) { *v = S().direction; }
// Unlike the neighbouring setters, this one also turns the main camera at once instead of waiting
// for cameraUpdate.
void KXscene_SetCameraRotationVector(const KXvec* v) {
  S().rotation = *v;
  KXcameraSetRotation(main_camera(), v);
}
void KXscene_GetCameraRotationVector(KXvec* v) { *v = S().rotation; }

void cameraSetTarget(u32 group, u32 id) { cameraSetTargetExt(group, id, -1); }
// A negative subId means the model as a whole. Otherwise it names the part that
// cameraRefreshTargetPos aims at.
void cameraSetTargetExt(u32 group, u32 id, s32 subId) {
  S().targetGroup = group;
  S().targetId = id;
  S().targetSubId = subId;
}
void cameraSetTargetPosXYZ(f32 x, f32 y, f32 z) { S().position = KXvec{x, y, z}; }
void cameraSetTargetOfsXYZ(f32 x, f32 y, f32 z) { S().view = KXvec{x, y, z}; }
void std040_cameraSetPosition(f32 x, f32 y, f32 z) { S().direction = KXvec{x, y, z}; }
void cameraSetRotation(f32 x, f32 y, f32 z) {
  const KXvec r = {x, y, z};
  KXscene_SetCameraRotationVector(&r);
}

KXcamera* cameraGetActive(void) {
  if (KXcamera* active = KXcameraGetActiveCamera()) return active;
  KXcamera* camera = main_camera();
  fn_800D258C(camera);
  return camera;
}

// Takes the followed model's position. If the model is missing, the last position stays, so the
// camera holds its place.
void cameraRefreshTargetPos(void) {
  void* model = KXresGetResource(S().targetGroup, S().targetId);
  if (model == nullptr) return;
  KXmodelGetPosition(model, &S().position);
  if (S().targetSubId < 0) return;
  void* part = KXmodelGetPart(model, S().targetSubId);
  if (part == nullptr) return;
  KXvec world;
  KXpartGetTransform(part, &world, nullptr, nullptr);
  // Stores the part as an offset from the model, so position plus view lands on the part. A model
  // at (10, 0, 5) with a part at (10, 14, 5) gives a view of (0, 14, 0).
  S().view = sub(world, S().position);
  KXpartFree(part);
}

void cameraSetOffsetPosition(const KXvec* v) { S().offsetPosition = *v; }
void cameraSetOffsetRotation(const KXvec* v) { S().offsetRotation = *v; }
void cameraSetOffsetScale(const KXvec* v) { S().offsetScale = *v; }
void fn_801765F4(u8 mirror) { S().flags[2] = mirror; }

// This setter and the three after it write both the live record and the room's entry, so
// fn_80179748 can bring the values back when the room is entered again. Code that must leave the
// room's values alone writes to the record directly.
void cameraSetHeight(f32 h) {
  if (CameraFloorEntry* e = room_entry()) e->height = h;
  S().height = h;
}
void cameraSetDistance(f32 d) {
  if (CameraFloorEntry* e = room_entry()) e->distance = d;
  S().distance = d;
}
void cameraSetRotY(f32 a) {
  if (CameraFloorEntry* e = room_entry()) e->rotationY = a;
  S().rotation.y = a;
}
void cameraSetFov(f32 f) {
  // Limited before either write, so the room's entry and the record hold the same value between 3
  // and 120.
  if (f < 3.0f) f = 3.0f;
  if (f > 120.0f) f = 120.0f;
  if (CameraFloorEntry* e = room_entry()) e->fov = f;
  S().fov = f;
}
f32 cameraGetHeight(void) { return S().height; }
f32 cameraGetDistance(void) { return S().distance; }
f32 cameraGetRotY(void) { return S().rotation.y; }

void cameraSetFloorDefault(f32 h, f32 d, f32 a) {
  CameraFloorEntry* e = room_entry();
  if (e == nullptr) return;
  e->defaultHeight = h;
  e->defaultDistance = d;
  e->defaultRotationY = a;
  // The new defaults are applied live once per entry: moving from 1 to 2 means later calls change
  // the defaults but leave the current view alone.
  if (e->initialized == 1) {
    e->initialized = 2;
    cameraSetHeight(h);
    cameraSetDistance(d);
    cameraSetRotY(a);
  }
}

// Sets the room's orbit. An entry already in use overrides all four arguments with its saved
// values. A first use corrects the arguments and records them as defaults too.
void fn_80179748(f32 h, f32 d, f32 a, f32 f) {
  if (CameraFloorEntry* e = room_entry()) {
    if (e->initialized != 0) {
      h = e->height, d = e->distance, a = e->rotationY, f = e->fov;
    } else {
      // A distance under 10 replaces both values, so (40, 8) becomes height 0 and distance 30.
      // Otherwise each is limited alone, so (-5, 600) becomes height 0 and distance 500.
      if (d < 10.0f) {
        h = 0.0f;
        d = 30.0f;
      } else {
        if (h < 0.0f) h = 0.0f;
        if (d > 500.0f) d = 500.0f;
      }
      e->initialized = 1;
      e->defaultHeight = h, e->defaultDistance = d, e->defaultRotationY = a, e->defaultFov = f;
    }
  }
  cameraSetHeight(h);
  cameraSetDistance(d);
  cameraSetRotY(a);
  cameraSetFov(f);
}

// Copies another camera's perspective and pose onto the main camera and switches to mode 3. The
// source's up vector is read but kUp is used, so its roll is not carried over.
void cameraSetKXcamera(KXcamera* camera) {
  if (camera == nullptr) return;
  KXcamera* k = main_camera();
  f32 fov, aspect, nearZ, farZ;
  KXcameraGetPerspective(camera, &fov, &aspect, &nearZ, &farZ);
  KXcameraSetPerspective(k, fov, aspect, nearZ, farZ);
  KXvec d;
  KXcameraGetDistanceVector(camera, &d);
  KXscene_SetMode(3);
  KXvec up, interest, eye;
  KXcameraGetLookAt(camera, &up, &interest);
  KXcameraGetPosition(camera, &eye);
  KXcameraLookAt(k, &kUp, &interest);
  KXcameraSetPosition(k, &eye);
  // In a room whose entry is already in use, the saved values win over those taken from this
  // camera.
  fn_80179748(d.y, d.z, atan2f(d.x, d.z), fov);
}

// Puts the room's defaults back and leaves the free camera if it is on. Other modes are kept, and
// without an entry the orbit values stay as they are.
void cameraResetFloor(void) {
  if (S().mode == 6) S().mode = 0;
  if (CameraFloorEntry* e = room_entry()) {
    cameraSetHeight(e->defaultHeight);
    cameraSetDistance(e->defaultDistance);
    cameraSetRotY(e->defaultRotationY);
    cameraSetFov(e->defaultFov);
  }
}

void cameraMoveTargetPos(u32, const KXvec* target, f32 duration) {
  CameraPadState& s = S();
  start_move(&s.targetMoveActive, &s.targetMoveEnd, &s.targetMoveStart, &s.targetMoveDuration, &s.targetMoveTime,
             s.position, *target, duration);
}
void cameraMoveTargetOfs(u32, const KXvec* offset, f32 duration) {
  CameraPadState& s = S();
  start_move(&s.targetOffsetMoveActive, &s.targetOffsetMoveEnd, &s.targetOffsetMoveStart, &s.targetOffsetMoveDuration,
             &s.targetOffsetMoveTime, s.view, *offset, duration);
}
void cameraMovePosition(u32, const KXvec* eye, f32 duration) {
  CameraPadState& s = S();
  start_move(&s.positionMoveActive, &s.positionMoveEnd, &s.positionMoveStart, &s.positionMoveDuration,
             &s.positionMoveTime, s.direction, *eye, duration);
}
void cameraMoveRotation(u32, const KXvec* rotation, f32 duration) {
  CameraPadState& s = S();
  start_move(&s.rotationMoveActive, &s.rotationMoveEnd, &s.rotationMoveStart, &s.rotationMoveDuration,
             &s.rotationMoveTime, s.rotation, *rotation, duration);
}
void cameraMoveTargetXYZ(f32 x, f32 y, f32 z, f32 duration) {
  const KXvec v = {x, y, z};
  cameraMoveTargetPos(0, &v, duration);
}
void cameraMovePositionXYZ(f32 x, f32 y, f32 z, f32 duration) {
  const KXvec v = {x, y, z};
  cameraMovePosition(0, &v, duration);
}
void cameraMoveRotationXYZ(f32 x, f32 y, f32 z, f32 duration) {
  const KXvec v = {x, y, z};
  cameraMoveRotation(0, &v, duration);
}

void cameraMoveTarget(u32, u32 group, u32 id, f32 duration) {
  // The point to move to when the model can't be found.
  KXvec target = lbl_80273DC8;
  if (void* model = KXresGetResource(group, id)) KXmodelGetPosition(model, &target);
  // The new target counts at once, but cameraUpdate does not refresh the target's position while
  // moves run. The position therefore glides there first and follows the model afterwards.
  cameraSetTarget(group, id);
  cameraMoveTargetPos(0, &target, duration);
}

static bool any_move(bool withView) {
  const CameraPadState& s = S();
  return s.targetMoveActive || (withView && s.targetOffsetMoveActive) || s.positionMoveActive || s.rotationMoveActive;
}

// Returns 1 while a move runs and 0 when none does. With wait set it gives way to other threads
// until the moves end, so cameraUpdate must be able to run meanwhile. cameraUpdate itself passes
// 0, as waiting there would stop the very steps it waits for.
u32 cameraMoveEndCheck(u32 wait) {
  if (!any_move(true)) return 0;
  if (wait == 0) return 1;
  while (any_move(true)) _threadSwitch();
  return 0;
}

// The same check without the target offset move, which may still be running when this returns 0.
u32 cameraMoveEndCheckSpecial(u32 wait) {
  if (!any_move(false)) return 0;
  if (wait == 0) return 1;
  while (any_move(false)) _threadSwitch();
  return 0;
}

// Freezes the moves where they are: the fields keep their part-way values and do not jump to the
// ends.
void cameraMoveStop(void) {
  CameraPadState& s = S();
  s.targetMoveActive = s.targetOffsetMoveActive = s.positionMoveActive = s.rotationMoveActive = 0;
  s.flags[0] = 0;
}

// Goes back to mode 0 on target (0, 100). Without the fn_801174C4() case, height, distance and
// field of view change at once, while target and yaw move over the duration.
u32 cameraReturn(u32 wait, f32 duration) {
  KXscene_SetMode(0);
  if (fn_801174C4()) {
    fn_80117500();
    fn_80117330(duration);
  } else {
    const CameraFloorEntry* e = room_entry();
    if (e != nullptr) {
      cameraSetHeight(e->defaultHeight);
      cameraSetDistance(e->defaultDistance);
      cameraSetFov(e->defaultFov);
    }
    cameraMoveTarget(0, 0, 100, duration);
    // Without an entry of its own the room turns to the yaw it has.
    cameraMoveRotationXYZ(0.0f, e != nullptr ? e->defaultRotationY : S().rotation.y, 0.0f, duration);
  }
  return cameraMoveEndCheck(wait);
}

static void stop_current_animation() {
  if (S().animationGroup == 0 && S().animationId == 0) return;
  // Looked up before the ids are cleared, because animation_camera() finds the camera by them.
  KXcamera* old = animation_camera();
  S().animationGroup = 0;
  S().animationId = 0;
  if (old != nullptr) KXcameraStopAnimation(old);
}

// Shared start of both kinds of animation. The ids must be stored before the lookup. If the lookup
// fails, the mode and ids stay set, and in mode 4 a cameraUpdate without moves then returns to the
// mode in flags[1].
static KXcamera* play(u32 group, u32 id, u32 frame, u32 loop, u32 mode) {
  stop_current_animation();
  S().flags[1] = u8(KXscene_SetMode(mode));
  S().animationGroup = group;
  S().animationId = id;
  KXcamera* a = animation_camera();
  if (a == nullptr) return nullptr;
  KXcameraSetAnimIndex(a, 0);
  fn_800D1858(a, loop != 0 ? 1 : 0);
  KXcameraSetAnimRate(a, 0.5f);
  KXcameraSetAnimFrame(a, f32(frame));
  KXcameraStartAnimation(a);
  fn_800D258C(a);
  return a;
}

void cameraPlayAnime(u32 group, u32 id, u32 frame, u32 loop) { play(group, id, frame, loop, 4); }

void cameraPlayOffsetAnime(u32 group, u32 id, u32 frame, u32 loop) {
  if (play(group, id, frame, loop, 8) == nullptr) return;
  // Reset on each start, so offsets have to be set after this call to take effect. The mirror bits
  // in flags[2] are not touched.
  S().offsetPosition = KXvec{0.0f, 0.0f, 0.0f};
  S().offsetRotation = KXvec{0.0f, 0.0f, 0.0f};
  S().offsetScale = KXvec{1.0f, 1.0f, 1.0f};
  // play() passed the animation's camera to fn_800D258C. Mode 8 copies its pose into the main
  // camera, so the main one is put in its place.
  fn_800D258C(main_camera());
}

// The fraction is dropped, so frame 12.75 reads as 12. A result of 0 can also mean that no camera
// was found.
s32 cameraGetResAnimFrame(u32 group, u32 id) {
  if (group == 0 || id == 0) return 0;
  KXcamera* c = static_cast<KXcamera*>(KXresGetResource(group, id));
  if (c == nullptr) c = static_cast<KXcamera*>(KXresFindById(id));
  return c != nullptr ? s32(KXcameraGetAnimFrame(c)) : 0;
}

// Returns 1 while the animation runs and 0 once it has ended or if there is none. With sync set it
// waits for the end.
u32 cameraWaitSyncAnime(u32 sync) {
  KXcamera* a = animation_camera();
  if (a == nullptr) return 0;
  if (sync == 0) return KXcameraHasAnimationEnded(a) ? 0 : 1;
  while (!KXcameraHasAnimationEnded(a)) {
    // Off a KX thread there is nothing to switch away from, so the wait is given up and 0 is
    // returned although the animation may still run.
    if (KXthreadGetCurrentThread() == 0) {
      KXlogWrite(KXlogGameText(cameraTexts.waitOffThread, "cameraWaitSyncAnime: not on a KX thread\n"));
      break;
    }
    _threadSwitch();
  }
  return 0;
}

void cameraStopAnime(u32) {
  KXcamera* a = animation_camera();
  S().animationGroup = 0;
  S().animationId = 0;
  if (a != nullptr) KXcameraStopAnimation(a);
}
// Keeps the ids, unlike cameraStopAnime, so cameraStartAnimation can still find the same camera
// and start it again.
void cameraStopAnimation(void) {
  if (KXcamera* a = animation_camera()) KXcameraStopAnimation(a);
}
void cameraStartAnimation(void) {
  if (KXcamera* a = animation_camera()) KXcameraStartAnimation(a);
}
void cameraSetAnimeRate(f32 rate) {
  if (KXcamera* a = animation_camera()) KXcameraSetAnimRate(a, rate);
}

// Runs in two phases: first the inputs change, by timed moves or by following the target, then the
// mode decides which fields are inputs and which are worked out from them.
void cameraUpdate(void) {
  CameraPadState& s = S();
  KXcamera* camera = main_camera();
  if (s.flags[0] == 1) {
    step_move(&s.targetMoveActive, &s.position, s.targetMoveStart, s.targetMoveEnd, s.targetMoveDuration,
              &s.targetMoveTime);
    step_move(&s.targetOffsetMoveActive, &s.view, s.targetOffsetMoveStart, s.targetOffsetMoveEnd,
              s.targetOffsetMoveDuration, &s.targetOffsetMoveTime);
    step_move(&s.positionMoveActive, &s.direction, s.positionMoveStart, s.positionMoveEnd, s.positionMoveDuration,
              &s.positionMoveTime);
    step_move(&s.rotationMoveActive, &s.rotation, s.rotationMoveStart, s.rotationMoveEnd, s.rotationMoveDuration,
              &s.rotationMoveTime);
    if (s.mode == 7) {
      // Mode 7 rebuilds the eye from height, distance and yaw below, so a moved eye has to be
      // turned into those first. An eye at (30, 40, 40) from the position gives height 40 and
      // distance 50. A running rotation move keeps control of the yaw.
      const KXvec d = sub(s.direction, s.position);
      s.height = d.y;
      s.distance = sqrtf(d.x * d.x + d.z * d.z);
      if (!s.rotationMoveActive && s.positionMoveActive) s.rotation.y = atan2f(d.x, d.z);
    } else if (s.mode == 0 || s.mode == 1 || s.mode == 5) {
      if (fn_801174C4() && fn_801174EC()) {
        const KXvec d = sub(s.direction, add(s.position, s.view));
        s.height = d.y;
        s.distance = sqrtf(d.x * d.x + d.z * d.z);
      }
    } else if (s.mode == 8) {
      KXcamera* a = animation_camera();
      // Leaves before the pose is set, and with flags[0] still up, when the offset animation is
      // not running.
      if (a == nullptr || !KXcameraIsAnimating(a) || KXcameraHasAnimationEnded(a)) return;
    }
    // Once the last move ends, the next update takes the other branches again and the target is
    // followed.
    if (cameraMoveEndCheck(0) == 0) s.flags[0] = 0;
  } else if (s.mode == 4) {
    camera = animation_camera();
    // The animation's camera is gone, so the earlier mode and the usual target return, and the
    // switch below already runs in that mode this frame.
    if (camera == nullptr) {
      s.animationGroup = 0;
      s.animationId = 0;
      s.mode = s.flags[1];
      cameraSetTarget(0, 100);
      camera = main_camera();
    }
  } else if (s.mode == 0 || s.mode == 1 || s.mode == 5 || s.mode == 7) {
    cameraRefreshTargetPos();
  }
  switch (s.mode) {
    case 0:
    case 7: {
      // Here the eye is a result: position, height, distance and yaw are the inputs, and a
      // direction set from outside is overwritten.
      s.direction = add(s.position, orbit());
      KXcameraSetPosition(camera, &s.direction);
      const KXvec interest = add(s.position, s.view);
      KXcameraLookAt(camera, &kUp, &interest);
      s.rotation.x = -atan2f(s.height, s.distance);
      keep_perspective_set_fov(camera);
      break;
    }
    case 1:
    case 2: {
      // Here the eye is the input and the orbit values are derived from it, written past the
      // setters so the room's entry is unaffected. The two modes share this step, but of them only
      // mode 1 follows the target above.
      const KXvec interest = add(s.position, s.view);
      KXcameraSetPosition(camera, &s.direction);
      KXcameraLookAt(camera, &kUp, &interest);
      const KXvec d = sub(s.direction, interest);
      s.height = d.y;
      s.distance = sqrtf(d.x * d.x + d.z * d.z);
      s.rotation.y = atan2f(d.x, d.z);
      s.rotation.x = -atan2f(s.height, s.distance);
      keep_perspective_set_fov(camera);
      break;
    }
    case 3: {
      KXcameraSetPosition(camera, &s.direction);
      KXcameraSetRotation(camera, &s.rotation);
      // The rotation is given, so the interest is read back from the camera after turning it, and
      // position is set so that position plus view matches it.
      KXvec up, interest;
      KXcameraGetLookAt(camera, &up, &interest);
      s.position = sub(interest, s.view);
      keep_perspective_set_fov(camera);
      break;
    }
    case 5: pad_rotate(camera); break;
    case 6: pad_move(camera); break;
    case 8:
      offset_animation(camera);
      _cameraLoadCameraMatrix();
      return;
    // Mode 4 arrives here: the animation has already posed its own camera, which is passed on
    // below unchanged.
    default: break;
  }
  fn_800D258C(camera);
  _cameraLoadCameraMatrix();
}

u32 _cameraGetStateSize(void) { return u32(sizeof(CameraPadState)) + kStateBytes; }

void _cameraMakeStateData(void* buffer, u32) {
  auto* p = static_cast<u8*>(buffer);
  memcpy(p, &lbl_80452EC8, sizeof(CameraPadState));
  // The camera's state follows directly after the record, at the offset where
  // _cameraRestoreStateData reads it.
  KXcameraSaveState(camera_for_mode(S().mode), p + sizeof(CameraPadState));
}

void _cameraRestoreStateData(void* data, u32) {
  const auto* p = static_cast<const u8*>(data);
  // The record must be restored first, because its mode and animation ids decide which camera
  // receives the rest.
  memcpy(&lbl_80452EC8, p, sizeof(CameraPadState));
  KXcamera* camera = camera_for_mode(S().mode);
  KXcameraRestoreState(camera, p + sizeof(CameraPadState));
  fn_800D258C(camera);
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_80452EC8, 0x80452EC8);
VASK_DATA_ZERO(lbl_8047B1AC, 0x8047B1AC);

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_80273DC8, 0x80273DC8, 12, 4);

// The three axes the free camera turns about.
VASK_DATA_SWAPPED(lbl_80315540, 0x80315540, 12, 4);
// pad_move pairs this axis with the yaw, the one above with rotation.x and the one below with
// rotation.z.
VASK_DATA_SWAPPED(lbl_8031554C, 0x8031554C, 12, 4);
VASK_DATA_SWAPPED(lbl_80315558, 0x80315558, 12, 4);

// The one text the animation wait forms, its line for a call off a KX thread.
VASK_DATA_TEXTS(cameraTexts);
VASK_DATA_TEXT(cameraTexts, 0, waitOffThread, cameraWaitSyncAnime, 0);
VASK_DATA_OPTIONAL(cameraTexts, "a wait off a KX thread logs its own line");
