// Character actions above motion and talk: the surprise mark, the drop, the stick's
// displacement, and the box and fence tests that scripts ask each frame.
#include "people/people_actions.h"

#include <math.h>
#include <stdlib.h>

#include "field/camera.h"
#include "field/field_map_objects.h"
#include "field/floor_read.h"
#include "field/hero_move.h"
#include "people/people.h"
#include "kx/kx_gfx.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_vm.h"
#include "pelorin/os_stubs.h"

namespace {

// Script calls look up their character by group and index, then read or change its model. The
// stick displacement and the fence test work together: the test takes the frame's move from the
// stick or from the model, samples it in short steps, asks the triangle test at each sample and,
// when told to, pushes the character back. The box test only reads the position. The drop spreads
// over many frames by giving up its thread each round, so it must run on a thread that can be
// switched.
constexpr f32 kPi = 3.1415927f;
constexpr f32 kTwoPi = 6.2831855f;
constexpr u32 kMarkObject = 0x0F850400u;
constexpr u32 kMarkScript = 0x0596000Eu;
// At 1.3 for each frame step, a fall from 40 lands in the 31st round when the step is 1, in the
// 16th when it is 2.
constexpr f32 kDropHeight = 40.0f;
constexpr f32 kDropSpeed = 1.3f;
constexpr f32 kFenceHalfHeight = 50.0f;

bool trace_natives_on() {
  // The environment is read once, at the first call; a later change has no effect, and any value
  // turns the trace on.
  static const bool on = getenv("VASK_TRACE_NATIVES") != nullptr;
  return on;
}

// The game data's debug switch shows the areas the scripts test.
bool debug_shapes_on() {
  const auto* sw = static_cast<const u8*>(KXresGetResource(0, 2));
  return sw != nullptr && sw[0] != 0;
}

// Vertices go out in the order given, so callers lay them out as low and high pairs along the
// outline.
void debug_shape(const KXvec* points, u16 count) {
  gfxSetFlags(1);
  gfxClearFlags(6);
  gfxSetPrimitive(4);
  gfxBegin(count);
  for (u16 i = 0; i < count; ++i) {
    gfxVtxPos(points[i].x, points[i].y, points[i].z);
    gfxVtxColor4u8(0, 0, 128, 255, 192);
  }
  gfxEnd();
}

// The console's square root: the reciprocal-root estimate refined three times by Newton
// steps in double precision, the product rounded to single. From any estimate within 1/32
// of the true reciprocal root the three steps land on the same single for every tilt the
// clamped stick can make, so the host's reciprocal root serves as the estimate.
f32 console_sqrt(f32 v) {
  // Without this exit a zero would give an infinite estimate, and the Newton steps would turn it
  // into no number at all.
  if (v <= 0.0f) return 0.0f;
  const f64 x = v;
  f64 g = 1.0 / sqrt(x);
  for (int i = 0; i < 3; ++i) g = 0.5 * g * (3.0 - g * g * x);
  return f32(x * g);
}

Vec sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// The operand order sets which way a triangle's normal points, and fn_801870E8 tells the fence's
// two sides apart by it.
Vec cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
f32 dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
f32 length(const Vec& a) { return sqrtf(dot(a, a)); }

}  // namespace

extern "C" {

u32 std131_characterSurpriseAnimation(u32 group, u32 index) {
  const u32 current = std093_getCurrentGroupID();
  const u32 mark = std112_modelGetResourceID(kMarkObject);
  // Joint 0 stands in when the character, its record or its head part is not found.
  s32 joint = 0;
  if (PeopleEntry* e = peopleFind(group, index)) {
    const u8* record = peopleInfoBiosGetPtr(e->scriptRef);
    const s32 head = charModelGetHeadPart(record);
    if (record != nullptr && head >= 0) joint = head;
  }
  std070_characterAttachToCharacter(current, mark, group, index, joint);
  PeopleEntry* m = peopleFind(current, mark);
  if (m != nullptr && m->modelHandle != nullptr) {
    fn_800E3CC8(m->modelHandle, 1);
    KXmodelClearShadowFlags(static_cast<KXmodel*>(m->modelHandle), 1);
  }
  std115_mapObjectPlayAnimation(mark, 0, 0, 0);
  soundStartSE(71);
  const u16 key = _vmThreadCreate(15, kMarkScript, 4096, 1, nullptr, 4, current, mark, 0u, 0u);
  // The thread's key stays in the mark's entry; peopleMoveCheck stops waiting for a hidden entry
  // whose flagId is set.
  if (m != nullptr) m->flagId = key;
  return 0;
}

// Blocks the calling thread until the fall and the landing motion are over. It returns 0 in every
// case, also when the character disappears on the way.
u32 std178_characterPlayAnimationAndWait(u32 group, u32 index) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr || e->modelHandle == nullptr) return 0;
  // A copy, because the model moves in the loop below and its starting point is also the landing
  // point.
  const KXvec start = *KXmodelGetPositionPtr(e->modelHandle);
  const f32 ground = start.y;
  fn_8018FB60(e, 1);
  peopleSetHumanCollision(e, 1);
  // While this flag is set, peopleUpdateMotion picks the motion from the movement amount and would
  // replace the falling motion.
  e->flags &= ~PEOPLE_WALKING;
  soundStartSE(1182);
  peopleSetMotionIndex(e, 7);
  f32 h = kDropHeight;
  for (;;) {
    // The clamp at 0 makes the last round land exactly on the ground height, whatever the frame
    // step.
    h = fmaxf(0.0f, h - f32(KXgetFrameStep()) * kDropSpeed);
    // Other threads ran during the switch, so the entry and its model are looked up again before
    // use.
    e = peopleFind(group, index);
    if (e == nullptr || e->modelHandle == nullptr) return 0;
    const KXvec at{start.x, ground + h, start.z};
    peopleApplyPosition(e, &at);
    e->transform = at;
    // The test comes before the switch, so the landing motion starts in the same frame that
    // reaches the ground.
    if (h <= 0.0f) break;
    _threadSwitch();
  }
  peopleSetMotionIndex(e, 8);
  peopleWaitSyncMotion(group, index, 1);
  if ((e = peopleFind(group, index)) != nullptr) peopleSetMotionIndex(e, 1);
  return 0;
}

// Gives the stick's displacement for this frame on the ground plane, y staying 0. Nothing is moved
// here, and an unknown character gives a zero vector.
KXvec fn_80186B5C(u32 group, u32 index) {
  KXvec result{0.0f, 0.0f, 0.0f};
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return result;
  s8 x, y, dx, dy;
  heroReadWalkStick(&x, &y, &dx, &dy);
  // The clamp at 56 and the division by 28 bring each axis to 0..2. A full diagonal would give a
  // tilt of 2.83, so the speed below caps it at 2, which is running speed.
  const s32 cx = x < -56 ? -56 : x > 56 ? 56 : x;
  const s32 cy = y < -56 ? -56 : y > 56 ? 56 : y;
  const f32 fx = f32(abs(cx)) / 28.0f, fy = f32(abs(cy)) / 28.0f;
  const f32 tilt = console_sqrt(fx * fx + fy * fy);
  // The heading is kept unless the second pair of readings goes beyond 1 either way.
  f32 angle = e->targetYaw;
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1) {
    // The angle from the forward axis within one quadrant: the ratio, capped at 5, goes through a
    // sine, so 5 or more gives π/2 and equal axes give about 0.485. An fy near zero skips the
    // division.
    const f32 direction = fy < 0.001f ? kPi / 2.0f : sinf(fminf(5.0f, fx / fy) / 3.1830988f) * (kPi / 2.0f);
    f32 turn;
    // The signs unfold the quadrant angle to the full circle: straight left, cx -56 and cy 0, has
    // direction π/2 and becomes 3π/2.
    if (cx >= 0) {
      turn = cy >= 0 ? direction : kPi - direction;
    } else {
      turn = cy < 0 ? direction + kPi : kTwoPi - direction;
    }
    angle = cameraGetRotY() + turn;
  }
  const f32 speed = peopleSpeedFromAmount(fminf(2.0f, tilt), e->walkSpeed, e->runSpeed) * f32(KXgetFrameStep());
  result.x = sinf(angle) * speed;
  result.z = cosf(angle) * speed;
  return result;
}

// Tests x and z only; height plays no part. The corners may come in any order, the edges count as
// inside, and a character without a model is outside.
u32 std058_characterCheckWithinBounds(u32 group, u32 index, f32 x0, f32 z0, f32 x1, f32 z1) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr || e->modelHandle == nullptr) return 0;
  const KXvec p = *KXmodelGetPositionPtr(e->modelHandle);
  if (trace_natives_on()) {
    static u32 calls = 0;
    // The counter is shared by all characters: the first call and then every thirtieth is logged,
    // whoever it asks about.
    if (calls++ % 30 == 0) {
      OSReport("[bounds] group %u index %u pos %g %g %g box x %g..%g z %g..%g\n", group, index, double(p.x),
               double(p.y), double(p.z), double(x0), double(x1), double(z0), double(z1));
      if (const PeopleEntry* c = peopleFind(std093_getCurrentGroupID(), 2)) {
        KXvec at{0.0f, 0.0f, 0.0f};
        if (c->modelHandle != nullptr) at = *KXmodelGetPositionPtr(c->modelHandle);
        OSReport("[bounds] room char 2: active %u visible %u model %p flags 0x%08X pos %g %g %g\n", unsigned(c->active),
                 unsigned(c->visible), c->modelHandle, unsigned(c->flags), double(at.x), double(at.y), double(at.z));
        pc_model_debug_print(c->modelHandle, "room char 2");
      }
    }
  }
  if (debug_shapes_on()) {
    // The first corner is repeated to close the outline, giving five low and high pairs.
    const f32 corners[5][2] = {{x0, z0}, {x0, z1}, {x1, z1}, {x1, z0}, {x0, z0}};
    KXvec points[10];
    for (int i = 0; i < 5; ++i) {
      points[2 * i] = {corners[i][0], p.y, corners[i][1]};
      points[2 * i + 1] = {corners[i][0], p.y + kFenceHalfHeight, corners[i][1]};
    }
    debug_shape(points, 10);
  }
  const f32 loX = fminf(x0, x1), hiX = fmaxf(x0, x1);
  const f32 loZ = fminf(z0, z1), hiZ = fmaxf(z0, z1);
  return p.x >= loX && p.x <= hiX && p.z >= loZ && p.z <= hiZ ? 1u : 0u;
}

// Tests a point against an upright fence from start to end. On entry contact supplies only the
// height of the fence's middle; it receives the touching point on a hit and stays as it was
// otherwise. normal may be null.
u32 fn_801870E8(Vec* contact, const Vec* point, const Vec* start, const Vec* end, Vec* normal, f32 reach) {
  const f32 y = contact->y;
  const Vec aLow{start->x, y - kFenceHalfHeight, start->z}, aHigh{start->x, y + kFenceHalfHeight, start->z};
  const Vec bLow{end->x, y - kFenceHalfHeight, end->z}, bHigh{end->x, y + kFenceHalfHeight, end->z};
  // The first two triangles face one side, the last two the other: with start at the origin and
  // end along +x, the normals are +z, then -z.
  const Vec tris[4][3] = {{aLow, bLow, aHigh}, {bLow, bHigh, aHigh}, {bLow, aLow, aHigh}, {bLow, aHigh, bHigh}};
  for (const auto& t : tris) {
    Vec n = cross(sub(t[1], t[0]), sub(t[2], t[0]));
    const f32 len = length(n);
    // Ends that share x and z give triangles without area, whose normal could not be scaled to
    // length 1.
    if (len <= 0.0f) continue;
    n = {n.x / len, n.y / len, n.z / len};
    // A point behind this triangle is left to the pair that faces the other way.
    if (KXcolsy2UtilGetSidePlanePoint(&n, &t[0], point) < 0.0f) continue;
    Vec q;
    KXcolsy2UtilGetCpPlanePoint(&q, &n, t, point);
    const Vec d = sub(*point, q);
    if (dot(d, d) < reach * reach && KXcolsy2UtilChkInTri(&q, &t[0], &t[1], &t[2], &n)) {
      *contact = q;
      if (normal != nullptr) *normal = n;
      return 1;
    }
  }
  return 0;
}

// Returns 1 if the character's move touches the fence between the two points, and moves the
// character only when push is set.
u32 std170_cameraFocusOnCharacter(u32 group, u32 index, u32 push, f32 x0, f32 z0, f32 x1, f32 z1, f32) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr || e->modelHandle == nullptr) return 0;
  const Vec s{e->transform.x, e->transform.y, e->transform.z};
  Vec move;
  // Under the stick flag the move is the one the stick asks of character 0, 100; otherwise it is
  // what the model has moved since transform.
  if (e->flags & PEOPLE_STICK) {
    const KXvec d = fn_80186B5C(0, 100);
    move = {d.x, d.y, d.z};
  } else {
    const KXvec* p = KXmodelGetPositionPtr(e->modelHandle);
    move = {p->x - s.x, p->y - s.y, p->z - s.z};
  }
  const Vec a{x0, s.y, z0}, b{x1, s.y, z1};
  if (debug_shapes_on()) {
    const KXvec edges[4] = {{x0, s.y - kFenceHalfHeight, z0},
                            {x0, s.y + kFenceHalfHeight, z0},
                            {x1, s.y - kFenceHalfHeight, z1},
                            {x1, s.y + kFenceHalfHeight, z1}};
    debug_shape(edges, 4);
  }
  const u8* record = peopleInfoBiosGetPtr(e->scriptRef);
  const f32 reach = record != nullptr ? fn_8018F5E4(record) : 4.0f;
  const Vec ab = sub(b, a);
  const f32 abLen = length(ab);
  // The squared length divides just below, so a fence without length ends the test here.
  if (abLen < 0.0001f) return 0;
  // The foot of the perpendicular from S on the line AB.
  const f32 t0 = dot(sub(s, a), ab) / (abLen * abLen);
  Vec contact{a.x + ab.x * t0, a.y + ab.y * t0, a.z + ab.z * t0};
  const f32 moveLen = length(move);
  // No sample lies farther than reach from the last, so a fast move cannot jump the fence. With
  // reach 4 and a move of 10 the step is 0.4, and the samples fall at 0.4, 0.8 and, clamped, 1.
  const f32 step = moveLen > 0.0f ? fminf(1.0f, reach / moveLen) : 1.0f;
  Vec p{};
  Vec normal{};
  bool touched = false;
  for (f32 t = 0.0f; t < 1.0f;) {
    t += step;
    const f32 k = fminf(t, 1.0f);
    p = {s.x + move.x * k, s.y + move.y * k, s.z + move.z * k};
    if (fn_801870E8(&contact, &p, &a, &b, &normal, reach)) {
      touched = true;
      break;
    }
  }
  if (!touched) return 0;
  if (!push) return 1;
  Vec q;
  // The distance is a hair over reach because a touch counts only below reach.
  KXcolsy2UtilGetPointExtentionLine(&q, &contact, &p, reach + 0.0001f);
  Vec hit;
  // The way from the start to the pushed point is swept, so the push stops at a wall instead of
  // crossing it.
  if (colsysWallSweep(&s, &q, 4.0f, &hit)) q = hit;
  const KXvec at{q.x, q.y, q.z};
  peopleApplyPosition(e, &at);
  heroMoveSetLockFrame(1);
  return 1;
}

}  // extern "C"
