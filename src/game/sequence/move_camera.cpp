// The move camera: taking the battle camera for a sequence or an owner shot, playing a
// sequence's own camera animation or building a shot (parameters, motion, placement and
// the field-of-view keys), following the owner's target joint every frame, and handing the
// camera back. Every random draw goes through the choices module in the console's order;
// a replay records them.
#include <math.h>
#include "kx/data_decl.h"
#include <string.h>

#include "battle/fight_grid.h"
#include "debug/bcam_log.h"
#include "field/camera.h"
#include "kx/kx_camera.h"
#include "kx/kx_gapp.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "game/main.h"
#include "pelorin/os_stubs.h"
#include "pelorin/vi.h"
#include "sequence/move_camera.h"
#include "sequence/move_camera_shot.h"
#include "sequence_internal.h"
#include "vask/bridge/debug.h"

extern "C" {

// Gate for starting and updating, opened by battleCameraWazaInit. Handing the camera back does not
// look at it.
u8 lbl_8047B3F4 = 0;
// Address of the owner holding the camera; zero means that nobody holds it.
u32 lbl_8047B3EC = 0;
// Address of the holding sequence. Zero while an owner is set marks an owner shot, which ends by
// itself in battleCameraUpdateWaza.
u32 lbl_8047B3F0 = 0;
// Position on the field-of-view keys, in frames. It starts at the plan's counter and grows by the
// frame step at each update.
s32 lbl_8047B3E8 = 0;
f32 lbl_80478CDC = 0;
CameraFovKey lbl_804673D4[2] = {};
// The last camera motion chosen: a word of the console program's initialised data, -1
// before the first shot, which the program starts at itself (no reader with a console
// address says where the disc holds it).
s32 gLastMotionType = -1;
// Filled by build, so a sequence that plays its own animation leaves the values of the shot before
// it.
WazaSequenceCameraParams wazaSequenceCameraParams = {};

}  // extern "C"

namespace {

using namespace seqsys;
namespace cam = seq::camera;

constexpr u32 kSceneBattleMove = 7, kSceneBattle = 8, kSceneViewerFree = 2;
constexpr f32 kTargetMoveSeconds = 0.2f;

// Whether the holding sequence plays its own camera animation (the per-frame update leaves
// the camera alone then).
bool g_animated = false;

// Owner and sequence are kept as 32-bit addresses; callers rely on a zero word coming back as
// null.
WazaSequence* current_sequence() { return at<WazaSequence>(lbl_8047B3F0); }
WazaEffect* current_owner() { return at<WazaEffect>(lbl_8047B3EC); }

// Reports to an optional observer. Stage 0 is the request, 1 the target set, 2 the shot built, 3
// an animation started and 4 the target followed; what the value and vectors hold depends on the
// stage.
void hook(s32 stage, WazaEffect* o, WazaSequence* s, u32 value, const f32* a = nullptr, const f32* b = nullptr,
          const f32* c = nullptr) {
  if (pc_bcam_hook != nullptr) pc_bcam_hook(stage, o, s, value, a, b, c);
}

// The top bit of the owner's facing asks for the mirrored shot and sequence flag 0x80 cancels it.
// An owner shot has no flags, so the facing alone decides.
bool reverse_of(const WazaEffect* o, const WazaSequence* s) {
  if ((u8(o->facing) & 0x80) == 0) return false;
  return s == nullptr || (s->flags & 0x80) == 0;
}

f32 root(f32 squared) { return f32(sqrt(f64(squared))); }

// The owner's current motion record, zero without one.
vask::wzx::Motion motion_of(WazaEffect* o) {
  vask::wzx::Motion m;
  if (const u8* r = wazaSequenceOwnerMotionRecord(o, o->motionPhase)) memcpy(&m, r, sizeof m);
  return m;
}

// The joint the camera targets: the sequence's camera byte, or word 2 for an owner shot.
s32 target_joint(WazaEffect* o, WazaSequence* s) { return attach_joint(o, s != nullptr ? s->cameraByte : 2); }

bool battle_log_line() { return pc_battle_log_line() != 0; }

// The options of the motion choice in the order of the draw (motions 3, 0, 1, 2).
void options(WazaSequence* s, s32 out[4]) {
  // Flag order follows the draw order, so out[0] belongs to motion 3. Flags 0x28 give 1, 0, 1, 0:
  // motions 3 and 1.
  static constexpr u32 kFlag[4] = {0x8, 0x10, 0x20, 0x40};
  s32 n = 0;
  for (s32 k = 0; k < 4; ++k) {
    out[k] = s != nullptr && (s->flags & kFlag[k]) != 0 ? 1 : 0;
    n += out[k];
  }
  // No flag set means no restriction, so all four motions are open; an owner shot always comes
  // here.
  if (n == 0)
    for (s32 k = 0; k < 4; ++k) out[k] = 1;
}

// Offsets of a sequence's camera animation.
void animation_offsets(WazaEffect* o, WazaSequence* s, KXvec& p, KXvec& r, KXvec& scale) {
  p = r = KXvec{0, 0, 0};
  scale = KXvec{1, 1, 1};
  void* model = model_of(o);
  // With flag 0x4 the animation stays at the origin instead of following the owner, and the return
  // below comes before the model is needed.
  if (s->flags & 0x4) {
    if ((u8(o->facing) & 0x80) && (s->flags & 0x2000000)) r.y = 3.1415927f;
    if (s->flags & 0x800000) {
      battleGridGetNormalisedScale(&scale);
      if (s->flags & 0x1000000) scale.y = 1.0f;
    }
    return;
  }
  if (model == nullptr) return;
  KXmodelGetPosition(model, &p);
  if (s->flags & 0x4000) {
    // Adds the midpoint of the bound's two centres: y values of 2 and 6 raise the offset by 4.
    if (const KXbound* b = KXmodelGetBound(static_cast<KXmodel*>(model))) {
      p.x += (b->centerStart.x + b->centerEnd.x) * 0.5f;
      p.y += (b->centerStart.y + b->centerEnd.y) * 0.5f;
      p.z += (b->centerStart.z + b->centerEnd.z) * 0.5f;
    }
  }
  if (s->animationMode == 2 && (o->flags & WAZA_EFFECT_NULL) && KXmodelIsRootNullAdded(model)) {
    KXvec null_at;
    KXmodelGetRootPosition(model, &null_at);
    p.y += null_at.y;
  }
  KXmodelGetRotation(model, &r);
  const f32 f = wazaSequenceOwnerGetSizeScale(o);
  scale = KXvec{f, f, f};
}

// Plays the sequence's embedded camera animation; false when it has none.
bool play_animation(WazaEffect* o, WazaSequence* s, bool reverse) {
  // Tested before anything touches the camera, because on false the caller goes on to build a shot
  // instead.
  if (s->resourceB == 0 || KXresGetResource(s->resourceGroup, s->resourceB) == nullptr) return false;
  cameraPlayOffsetAnime(s->resourceGroup, s->resourceB, 0, 0);
  KXvec v[3];
  animation_offsets(o, s, v[0], v[1], v[2]);
  // Sets the reverse value for the animation; let_go puts it back to 0.
  fn_801765F4(u8(reverse ? 4 : 0));
  cameraMoveStop();
  cameraSetOffsetPosition(&v[0]);
  cameraSetOffsetRotation(&v[1]);
  cameraSetOffsetScale(&v[2]);
  fn_800D1070(0);
  cameraUpdate();
  const f32 position[3] = {v[0].x, v[0].y, v[0].z};
  const f32 rotation[3] = {v[1].x, v[1].y, v[1].z};
  const f32 scale[3] = {v[2].x, v[2].y, v[2].z};
  hook(3, o, s, reverse ? 4u : 0u, position, rotation, scale);
  return true;
}

// The shot flags of a sequence.
u32 shot_flags(WazaEffect* o, WazaSequence* s) {
  // Two independent groups. The first picks one low bit, with 0x200000 ahead of 0x200 ahead of
  // 0x400000, and the second adds at most one of 0x20, 0x40 and 0x80. Flags 0x200 and 0x800
  // together give 0x44.
  const u32 f = s->flags;
  u32 shot = 0;
  if (f & 0x200000) {
    shot = 2;
  } else if (f & 0x200) {
    shot = 4;
  } else if (f & 0x400000) {
    KXvec p{0, 0, 0};
    if (void* model = model_of(o)) KXmodelGetPosition(model, &p);
    // The side comes from the sign of the model's z; zero, or no model, counts as positive and
    // gives 8.
    shot = p.z < 0 ? 4 : 8;
  }
  if (f & 0x400) shot |= 0x20;
  else if (f & 0x800) shot |= 0x40;
  else if (f & 0x1000) shot |= 0x80;
  return shot;
}

struct Shot {
  // References to locals of build, so a Shot must not outlive that call.
  const cam::Draws& d;
  const cam::Params& p;
  bool reverse;
  f32 seconds;  // the motion's length
  // Each call uses up one random draw, so adding, dropping or reordering calls shifts every later
  // draw and breaks replays.
  f32 u(f32 a, f32 b) const { return a + (b - a) * d.r(); }
  // Reversing mirrors the angle about the base: base 3 with a drawn 0.5 gives 3.5, or 2.5 when
  // reversed.
  f32 yaw() const {
    const f32 t = u(p.rotation_min, p.rotation_max);
    return reverse ? p.rotation_base - t : p.rotation_base + t;
  }
};

// The update comes last so that the scene's vectors already show the new placement when the
// motions read them back.
void place(f32 distance, f32 height, f32 yaw) {
  cameraSetDistance(distance);
  cameraSetHeight(height);
  cameraSetRotY(yaw);
  cameraUpdate();
}

// Holds the camera where it is over `seconds`.
void hold(f32 seconds) {
  KXvec eye;
  // In this code the scene's direction vector serves as the eye and its position vector as the
  // target, whatever the names suggest.
  KXscene_GetCameraDirectionVector(&eye);
  cameraMovePosition(kSceneBattleMove, &eye, seconds);
}

// Moves the eye straight towards or away from the target, moving in about seven times in ten. The
// move lasts the whole motion or a random part of it that is never shorter than half.
cam::Lengths dolly(const Shot& sh, s32 length, s32 rate) {
  const cam::Draws& d = sh.d;
  const bool in = d.r() <= 0.7f;
  const f32 t1 = in ? 0.3f : 0.5f, t2 = in ? 0.65f : 0.75f;
  const f32 r1 = d.r();
  s32 ticks = length;
  if (r1 >= t1) {
    // A motion of no length has no integer below it (the console's draw would answer its
    // whole 32-bit value): the draw is made and counts as 0.
    const u32 drawn = d.below(d.context, u32(length));
    const s32 below = length > 0 ? s32(drawn) : 0;
    const s32 half = length >> 1;
    // Length 60 has half 30. A draw of 10 gives 30 ticks in the first case and 60 - 10 = 50 in the
    // second; a draw of 45 gives 45 and 30.
    ticks = r1 < t2 ? (half > below ? half : below) : length - (half < below ? half : below);
  }
  const f32 a = sh.u(sh.p.distance_min, sh.p.distance_max);
  const f32 b = sh.u(sh.p.distance_min, sh.p.distance_max);
  // The two drawn distances are sorted so that moving in starts at the larger one and moving out
  // at the smaller.
  const f32 start = in ? (a > b ? a : b) : (a > b ? b : a);
  const f32 end = in ? (a > b ? b : a) : (a > b ? a : b);
  const f32 h = sh.u(sh.p.height_min, sh.p.height_max);
  place(start, h, sh.yaw());
  KXvec eye, target;
  KXscene_GetCameraDirectionVector(&eye);
  KXscene_GetCameraPositionVector(&target);
  const f32 k = start != 0.0f ? end / start : 0.0f;
  // Only the horizontal offset is scaled, and the height stays at h. Going from distance 40 to 20
  // gives k = 0.5, so the eye's x and z offsets from the target are halved.
  const KXvec to{target.x + (eye.x - target.x) * k, target.y + h, target.z + (eye.z - target.z) * k};
  cameraMovePosition(kSceneBattleMove, &to, f32(ticks) / f32(rate));
  const f32 mid = (start + end) * 0.5f;
  return {root(h * h + start * start), root(h * h + mid * mid), root(h * h + end * end)};
}

cam::Lengths side_pan(const Shot& sh) {
  const f32 b = 25.0f + 10.0f * sh.d.r();
  const f32 h = 1.0f + 9.0f * sh.d.r();
  const f32 distance = 20.0f + 30.0f * sh.d.r();
  // The yaw is 0 so that the slide along x below runs across the view. The ranges in the shot's
  // parameters are not used for this motion.
  place(distance, h, 0.0f);
  KXvec eye;
  KXscene_GetCameraDirectionVector(&eye);
  // Starts 10 units to one side and then slides 25 to 35 further the same way; reversing swaps the
  // side.
  eye.x += sh.reverse ? 10.0f : -10.0f;
  KXscene_SetCameraDirectionVector(&eye);
  KXvec to = eye;
  to.x += sh.reverse ? b : -b;
  cameraMovePosition(kSceneBattleMove, &to, sh.seconds);
  const f32 near = root(b * b + h * h), far = root(b * b + h * h + distance * distance);
  return {near, (near + far) * 0.5f, far};
}

cam::Lengths orbit(const Shot& sh, bool turn) {
  const f32 distance = sh.u(sh.p.distance_min, sh.p.distance_max);
  const f32 h = sh.u(sh.p.height_min, sh.p.height_max);
  if (turn) {
    // Declarators are evaluated in order, so a gets the first draw. As two arguments of one call,
    // their order would be unspecified.
    const f32 a = sh.yaw(), b = sh.yaw();
    // Starts at the smaller angle and turns to the larger, so the sweep never runs backwards. The
    // distance stays the same, which is why all three lengths are equal.
    place(distance, h, a < b ? a : b);
    KXvec r;
    KXscene_GetCameraRotationVector(&r);
    cameraMoveRotationXYZ(r.x, a < b ? b : a, r.z, sh.seconds);
  } else {
    place(distance, h, sh.yaw());
    hold(sh.seconds);
  }
  const f32 l = root(distance * distance + h * h);
  return {l, l, l};
}

cam::Lengths fixed(const Shot& sh, f32 distance, f32 h, f32 turn, f32 seconds) {
  place(distance, h, sh.reverse ? sh.p.rotation_base - turn : sh.p.rotation_base + turn);
  hold(seconds);
  const f32 l = root(distance * distance + h * h);
  return {l, l, l};
}

// Builds the shot: parameters, motion, placement and field of view.
void build(WazaEffect* o, WazaSequence* s, u32 shot, bool reverse, s32 shift) {
  const cam::Draws d = cam::engine_draws();
  void* model = model_of(o);
  cam::Bound bound;
  KXvec rot{0, 0, 0};
  if (model != nullptr) {
    if (const KXbound* b = KXmodelGetBound(static_cast<KXmodel*>(model))) {
      bound.extent[0] = b->size.x, bound.extent[1] = b->size.y, bound.extent[2] = b->size.z;
      bound.centre_start_y = b->centerStart.y;
      bound.centre_end_y = b->centerEnd.y;
    }
    KXmodelGetRotation(model, &rot);
  }
  const cam::Params p = cam::_wazaSequenceCameraCalculateParams(bound, rot.y, o->sizeClass, shot);
  const s32 motion =
      cam::_wazaSequenceCameraSelectMotion(d, o->id, s != nullptr, s != nullptr ? s->flags : 0, gLastMotionType);
  if (battle_log_line()) {
    s32 opt[4];
    options(s, opt);
    OSReport("[battle] camera motion %d (last %d, options %d%d%d%d) at retrace %u\n", motion, gLastMotionType, opt[0],
             opt[1], opt[2], opt[3], unsigned(VIGetRetraceCount()));
  }
  // Stored only after the choice and the log line have read the previous motion.
  gLastMotionType = motion;
  const vask::wzx::Motion m = motion_of(o);
  // Used as ticks per second: a length of 90 at a rate of 30 lasts 3 seconds.
  const s32 rate = s32(fn_800D37CC());
  const s32 length = cam::motion_length(m, shift);
  const Shot sh{d, p, reverse, f32(length) / f32(rate)};
  cam::Lengths l;
  switch (motion) {
    case 0: l = dolly(sh, length, rate); break;
    case 1: l = side_pan(sh); break;
    case 2: l = orbit(sh, true); break;
    case 3: l = orbit(sh, false); break;
    // The angle is 27 degrees, against 45 in the default case. This motion's time leaves out the
    // shift that the others include.
    case 4: l = fixed(sh, 110.0f, 25.0f, 0.4712389f, f32(cam::motion_length(m, 0)) / f32(rate)); break;
    default:
      l = fixed(sh, 50.0f * cam::distance_factor(o->sizeClass), sh.u(p.height_min, p.height_max), 0.7853982f,
                sh.seconds);
      break;
  }
  WazaSequenceCameraParams& w = wazaSequenceCameraParams;
  w = WazaSequenceCameraParams{motion,          p.size,       p.height,     p.rotation_min, p.rotation_max,
                               p.rotation_base, p.height_min, p.height_max, p.distance_min, p.distance_max,
                               l.near,          l.middle,     l.far};
  cam::Pattern pattern;
  // A pattern row is chosen for motions 1 to 3 only; the others pass an empty pattern to the plan.
  // Phases 8 and 9 use the longer table.
  if (motion >= 1 && motion <= 3) {
    const s32 slot = o->motionPhase;
    pattern = cam::read_pattern(wazaSequenceCameraGetPattern(slot != 8 && slot != 9 ? 1 : 0, shot), 0);
  }
  const cam::FovPlan plan = cam::_wazaSequenceCameraDoFOV(d, p, l, motion, m, pattern, shot, shift);
  // The plan is local to this call, so its keys are copied out for current_plan to rebuild at each
  // update.
  for (s32 k = 0; k < 2; ++k)
    lbl_804673D4[k] = CameraFovKey{plan.key[k].start, plan.key[k].end, plan.key[k].start_frame, plan.key[k].end_frame};
  lbl_8047B3E8 = plan.counter;
  lbl_80478CDC = plan.key[0].start;
  cameraSetFov(lbl_80478CDC);
}

cam::FovPlan current_plan() {
  cam::FovPlan plan;
  for (s32 k = 0; k < 2; ++k) {
    const CameraFovKey& c = lbl_804673D4[k];
    plan.key[k] = cam::FovKey{c.start, c.end, c.startFrame, c.endFrame};
  }
  plan.counter = lbl_8047B3E8;
  return plan;
}

// Back to no owner: the field camera's reverse value 0, and the move viewer's free camera.
void let_go() {
  fn_801765F4(0);
  lbl_8047B3EC = 0;
  lbl_8047B3F0 = 0;
  g_animated = false;
  if (KXgetVersionMinor() == 2) KXscene_SetMode(kSceneViewerFree);
}

}  // namespace

extern "C" {

void battleCameraWazaInit(void) {
  lbl_8047B3F4 = 1;
  lbl_8047B3EC = 0;
  lbl_8047B3F0 = 0;
  g_animated = false;
}

const u8* wazaSequenceCameraGetPattern(u8 shortTable, u32 shotFlags) {
  const bool s = shortTable != 0;
  const u8* table = s ? lbl_80371F60 : lbl_803721C0;
  const s32 rows = s ? 8 : 13;
  f32 weights[13];
  // The weight is the first four bytes of each row, copied out because the table is plain bytes.
  // The array is sized for the longer table.
  for (s32 i = 0; i < rows; ++i) memcpy(&weights[i], table + WAZA_CAMERA_PATTERN_BYTES * i, 4);
  const s32 row = cam::pattern_row(cam::engine_draws(), s, weights, shotFlags);
  // A row number outside the table falls back to the first row.
  return table + WAZA_CAMERA_PATTERN_BYTES * (row >= 0 && row < rows ? row : 0);
}

void battleCameraStartWaza(WazaEffect* o, WazaSequence* s) {
  if (!lbl_8047B3F4 || o == nullptr) return;
  hook(0, o, s, 0);
  const bool reverse = reverse_of(o, s);
  lbl_8047B3EC = SEQ_A32(o);
  lbl_8047B3F0 = s != nullptr ? SEQ_A32(s) : 0;
  g_animated = false;
  u32 shot = 0x4;
  if (s != nullptr) {
    battleCameraDisable();
    // An embedded animation ends the work here: no target, scene mode, motion or field-of-view key
    // is set, and the update leaves the camera alone.
    if (play_animation(o, s, reverse)) {
      g_animated = true;
      return;
    }
    shot = shot_flags(o, s);
  }
  if (!o->creature) {
    const u16 out = battleGridGetNumVexlornsForTrainer(SEQ_A32(o));
    // Replaces the low five bits and keeps the higher ones: 0x44 becomes 0x50 for a count of 1 and
    // 0x41 for 2. Other counts leave the flags as they are.
    if (out == 1) shot = (shot & ~0x1Fu) | 0x10;
    else if (out == 2) shot = (shot & ~0x1Fu) | 0x1;
  }
  KXscene_SetMode(kSceneBattleMove);
  cameraMoveStop();
  cameraSetTargetExt(o->resGroup, o->motionRes, target_joint(o, s));
  cameraRefreshTargetPos();
  hook(1, o, s, shot);
  // The joint is the target only for the refresh above; it is replaced by -1 before build places
  // the camera, and the update then follows the joint through offsets.
  cameraSetTargetExt(o->resGroup, o->motionRes, -1);
  const s32 shift = o->creature ? 0 : 1;
  build(o, s, shot, reverse, shift);
  cameraUpdate();
  hook(2, o, s, u32(2 * shift + (reverse ? 1 : 0)));
}

void battleCameraUpdateWaza(void) {
  WazaEffect* o = current_owner();
  if (!lbl_8047B3F4 || o == nullptr) return;
  WazaSequence* s = current_sequence();
  if (s != nullptr && g_animated) return;
  const s32 joint = target_joint(o, s);
  void* model = model_of(o);
  // Without a joint, model or part the target is not moved, but the field of view below still
  // advances.
  if (void* part = joint >= 0 && model != nullptr ? KXmodelGetPart(model, joint) : nullptr) {
    KXvec at_joint, rot, scale, ref;
    KXpartGetTransform(part, &at_joint, &rot, &scale);
    // Freed as soon as its transform is copied out; nothing below may use the part.
    KXpartFree(part);
    if (s != nullptr && s->animationMode == 3 && (s->moveIndex == 340 || s->moveIndex == 110)) {
      KXscene_GetCameraPositionVector(&ref);
    } else {
      KXmodelGetPosition(model, &ref);
    }
    // The target moves by an offset from the reference point, not to a world position: a joint at
    // y 12 over a model at y 2 gives 10.
    const KXvec offset{at_joint.x - ref.x, at_joint.y - ref.y, at_joint.z - ref.z};
    const f32 aim_at[3] = {at_joint.x, at_joint.y, at_joint.z};
    const f32 origin[3] = {ref.x, ref.y, ref.z};
    hook(4, o, s, u32(joint), aim_at, origin);
    cameraMoveTargetOfs(kSceneBattleMove, &offset, kTargetMoveSeconds);
  }
  lbl_8047B3E8 += s32(KXgetFrameStep());
  lbl_80478CDC = cam::fov_at(current_plan(), lbl_8047B3E8);
  cameraSetFov(lbl_80478CDC);
  // A sequence keeps the camera until battleCameraEndWaza, even when its motion is over; only an
  // owner shot goes on to hand it back here.
  if (s != nullptr) return;
  if (cameraMoveEndCheckSpecial(0)) {
    KXscene_SetMode(kSceneBattle);
    let_go();
  }
}

// Nothing holds the camera while idle: handing it back then would change the scene mode
// of whatever scene released the sequence system.
void battleCameraEndWaza(void) {
  if (lbl_8047B3EC == 0) return;
  if (WazaSequence* s = current_sequence()) {
    // Only an animated sequence has something to stop. The scene mode is left alone for any
    // sequence, and set back only for an owner shot.
    if (g_animated) cameraStopAnime(SEQ_A32(s));
  } else {
    KXscene_SetMode(kSceneBattle);
  }
  // Must come last, since it clears the sequence and the animation mark tested above.
  let_go();
}

void battleCameraEndOwnerWaza(WazaEffect* o) {
  // Compares the holder first, so an owner that ends late cannot take the camera from the one that
  // took it over.
  if (o != nullptr && lbl_8047B3EC == SEQ_A32(o)) battleCameraEndWaza();
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_804673D4, 0x804673D4);
VASK_DATA_ZERO(lbl_8047B3E8, 0x8047B3E8);
VASK_DATA_ZERO(lbl_8047B3EC, 0x8047B3EC);
VASK_DATA_ZERO(lbl_8047B3F0, 0x8047B3F0);
VASK_DATA_ZERO(lbl_8047B3F4, 0x8047B3F4);

// The move camera's current field of view.
VASK_DATA_SWAPPED(lbl_80478CDC, 0x80478CDC, 4, 4);
