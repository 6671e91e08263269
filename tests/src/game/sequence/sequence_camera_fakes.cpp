// Recording fakes of the field camera and the battle grid as the move camera reaches them
// (sequence_wraps.cmake), and its random draws from the tests' scripts.
#include <stdarg.h>
#include <stdio.h>

#include "kx/kx_math.h"
#include "sequence_play_fakes.h"
#include "vask/bridge/debug.h"

namespace sequence_camera_fakes {
namespace {

using namespace seqtest;

// Formats one call as a line and appends it to fakes().camera, so tests compare calls as text and
// in order. The attribute lets the compiler check each argument against the format. Text past 255
// characters is cut off.
__attribute__((format(printf, 1, 2))) void cam(const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  fakes().camera.push_back(buf);
}

// Runs before the script queue is looked at, so a draw from an empty queue counts too. A draw made
// while pc_move_camera_depth is 0 or less also goes into draws_outside, which lets a test tell
// draws inside the move camera from stray ones.
void count_draw() {
  Fakes& f = fakes();
  ++f.draws;
  if (pc_move_camera_depth <= 0) ++f.draws_outside;
}

}  // namespace

extern "C" {

u32 __wrap_KXscene_SetMode(u32 mode) {
  cam("mode %u", mode);
  return 0;
}
void __wrap_cameraMoveStop(void) { cam("move stop"); }
void __wrap_cameraSetTargetExt(u32 group, u32 id, s32 joint) { cam("target %u %u %d", group, id, joint); }
// Leaves no line, so a golden list of camera calls does not show it; cameraUpdate and fn_800D1070
// are silent in the same way.
void __wrap_cameraRefreshTargetPos(void) {}
void __wrap_cameraSetDistance(f32 d) { cam("distance %.3f", d); }
void __wrap_cameraSetHeight(f32 h) { cam("height %.3f", h); }
// Besides the line, the angle is kept as rotation[1], so a later KXscene_GetCameraRotationVector
// reads back the yaw set here.
void __wrap_cameraSetRotY(f32 a) {
  cam("yaw %.4f", a);
  fakes().rotation[1] = a;
}
void __wrap_cameraSetFov(f32 f) { cam("fov %.3f", f); }
void __wrap_cameraUpdate(void) {}
void __wrap_cameraMovePosition(u32 mode, const KXvec* to, f32 seconds) {
  cam("move %u to %.3f,%.3f,%.3f in %.4f", mode, to->x, to->y, to->z, seconds);
}
void __wrap_cameraMoveRotationXYZ(f32 x, f32 y, f32 z, f32 seconds) {
  cam("turn to %.4f,%.4f,%.4f in %.4f", x, y, z, seconds);
}
// The time is printed with one decimal, unlike the four of the other moves: 0.50 and 0.52 seconds
// give the same line.
void __wrap_cameraMoveTargetOfs(u32 mode, const KXvec* to, f32 seconds) {
  cam("target offset %u %.3f,%.3f,%.3f in %.1f", mode, to->x, to->y, to->z, seconds);
}
// The test decides when a camera move is over by setting move_ended; the argument plays no part.
u32 __wrap_cameraMoveEndCheckSpecial(u32) { return fakes().move_ended; }
void __wrap_cameraPlayOffsetAnime(u32 group, u32 id, u32, u32) { cam("camera animation %u %u", group, id); }
void __wrap_cameraStopAnime(u32) { cam("camera animation stop"); }
void __wrap_cameraSetOffsetPosition(const KXvec* v) { cam("offset position %.3f,%.3f,%.3f", v->x, v->y, v->z); }
void __wrap_cameraSetOffsetRotation(const KXvec* v) { cam("offset rotation %.4f,%.4f,%.4f", v->x, v->y, v->z); }
void __wrap_cameraSetOffsetScale(const KXvec* v) { cam("offset scale %.3f,%.3f,%.3f", v->x, v->y, v->z); }
void __wrap_fn_801765F4(u8 reverse) { cam("reverse %d", reverse); }
void __wrap_fn_800D1070(u32) {}
void __wrap_KXscene_GetCameraDirectionVector(KXvec* v) {
  const f32* e = fakes().eye;
  *v = KXvec{e[0], e[1], e[2]};
}
// The direction vector is stored as the eye and read back by the getter above, so code that reads,
// changes and writes it sees its own result.
void __wrap_KXscene_SetCameraDirectionVector(const KXvec* v) {
  cam("eye %.3f,%.3f,%.3f", v->x, v->y, v->z);
  f32* e = fakes().eye;
  e[0] = v->x, e[1] = v->y, e[2] = v->z;
}
void __wrap_KXscene_GetCameraPositionVector(KXvec* v) {
  const f32* t = fakes().target;
  *v = KXvec{t[0], t[1], t[2]};
}
void __wrap_KXscene_GetCameraRotationVector(KXvec* v) {
  const f32* r = fakes().rotation;
  *v = KXvec{r[0], r[1], r[2]};
}
// The position vector is stored as the target, not the eye, and its line says "target at" to keep
// the two apart.
void __wrap_KXscene_SetCameraPositionVector(const KXvec* v) {
  cam("target at %.3f,%.3f,%.3f", v->x, v->y, v->z);
  f32* t = fakes().target;
  t[0] = v->x, t[1] = v->y, t[2] = v->z;
}
void __wrap_KXscene_SetCameraViewVector(const KXvec* v) { cam("view %.3f,%.3f,%.3f", v->x, v->y, v->z); }
f32 __wrap_battleGridGetDistance(u8 side) { return side == 0 ? 30.0f : 0.0f; }
void __wrap_battleCameraDisable(void) { cam("battle camera off"); }
u16 __wrap_battleGridGetNumVexlornsForTrainer(u32) { return fakes().trainer_out; }
u32 __wrap_KXgetVersionMinor(void) { return fakes().version_minor; }

// Takes the next scripted value, or 0.0 once the script is used up, so a test need only script the
// draws it cares about.
f32 __wrap_KXrandf(void) {
  count_draw();
  Fakes& f = fakes();
  if (f.randf.empty()) return 0.0f;
  const f32 r = f.randf.front();
  f.randf.pop_front();
  return r;
}
// A scripted value is reduced to the range asked for: 7 with n = 5 gives 2. With n = 0 it is
// returned as it stands, which avoids a division by zero.
u32 __wrap__fadeEffectGetRandom(u32 n) {
  count_draw();
  Fakes& f = fakes();
  if (f.below.empty()) return 0;
  const u32 v = f.below.front();
  f.below.pop_front();
  return n != 0 ? v % n : v;
}

}  // extern "C"
}  // namespace sequence_camera_fakes
