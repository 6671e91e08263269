// Room characters in motion: their animations and blends, the motion that follows the
// movement amount, turning, the speed curve and the one collision commit every step goes
// through, and the movement states (move to a target, walk lists, wander, look around).
// Angles are single precision; wrapping uses double fmod, turn targets the single-precision
// 2π, since recordings replay on these exact numbers.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "field/colsys.h"
#include "field/hero_move.h"
#include "people/people.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/video.h"

namespace {

// An entry's state names its scripted movement and subState the phase within it; start functions
// set them, and the movement functions advance them frame by frame. Turning has its own flag and
// target, and targetYaw is also the direction that steps are taken in. A step becomes a wanted
// position, which peopleMoveCommit corrects and writes to the model, while transform keeps the
// point the move began from. Waiting functions poll the entry and switch threads between looks.
// Several fields serve more than one purpose, such as walkListCount and animBlendFactor.
constexpr f32 kTwoPi = 6.2831855f;
constexpr f32 kPi = 3.1415927f;
constexpr f32 kDegToRad = 0.017453292f;
constexpr double kTwoPiD = 6.283185307179586;
constexpr double kPiD = 3.141592653589793;
// The farthest yaw a turn starts from or goes to: a thousand turns of the circle.
constexpr f32 kTurnYawLimit = 1000.0f * kTwoPi;

f32 current_yaw(const PeopleEntry* e) { return KXmodelGetRotationPtr(e->modelHandle)->y; }
// This points at the model's live position, so a caller that needs the place before a move has to
// copy it.
KXvec* position(const PeopleEntry* e) { return KXmodelGetPositionPtr(e->modelHandle); }

// `a` brought into [−π, π] through a double fmod.
f32 wrap_pi(f32 a) {
  // fmod keeps the sign and leaves less than one turn, so a single correction is enough: 4 becomes
  // about -2.283.
  double v = fmod(double(a), kTwoPiD);
  if (v > kPiD) v -= kTwoPiD;
  if (v < -kPiD) v += kTwoPiD;
  return f32(v);
}

// Besides an unknown character, this filters out entries whose model is not there, which the yaw
// and position helpers rely on.
PeopleEntry* with_model(u32 group, u32 index) {
  PeopleEntry* e = peopleFind(group, index);
  return e != nullptr && e->modelHandle != nullptr ? e : nullptr;
}

bool animation_runs(void* model, s32 anim) {
  s32 current = -1, second = -1;
  KXmodelGetAnimIndex(model, &current, &second);
  // A second index other than -1 means a blend, which does not count as running the animation even
  // if the first index matches.
  return !KXmodelHasAnimationEnded(model) && KXmodelIsAnimating(model) && current == anim && second == -1;
}

// Only prepares the turn; peopleTurnUpdate carries it out. Steps follow targetYaw, so a walk heads
// the new way at once while the model is still turning.
void start_turn(PeopleEntry* e, f32 angle, f32 speed) {
  e->turning = 1;
  // The whole turns already in the current yaw are added to the angle: from a yaw of 7, an angle
  // of 1 becomes about 7.283.
  e->targetYaw = peopleUnwrapYaw(current_yaw(e), angle);
  e->turnSpeed = speed;
}

// Yaw 0 looks along +z, and a target straight along +x gives π/2.
f32 yaw_to(const KXvec& from, const KXvec& to) { return atan2f(to.x - from.x, to.z - from.z); }

f32 distance(const KXvec& a, const KXvec& b) {
  KXvec d;
  KXvecSub(&d, &a, &b);
  return vecMag(&d);
}

// The target step: 0 on the way, 1 arrived (placed on the target), 2 no step possible.
int target_step(PeopleEntry* e) {
  const f32 r0 = distance(e->moveTarget, *position(e));
  if (!peopleSetSpeedFromAmount(e->groupId, e->index, e->moveSpeed)) return 2;
  const f32 r1 = distance(e->moveTarget, *position(e));
  // Arrival shows as the distance growing. From 3 away, a step of 5 overshoots to 2 and still
  // counts as on the way; the next step takes it to 7, and the character is put on the target.
  if (r1 > r0) {
    const KXvec target = e->moveTarget;
    // Placement goes through the commit as well, so walls and ground can still shift the final
    // point.
    peopleMoveCommit(e, &target, &e->transform);
    return 1;
  }
  return 0;
}

// The index is not checked here; callers keep it below the capacity.
const KXvec* walk_point(const PeopleEntry* e, u32 i) { return kx_ptr<KXvec>(e->walkList) + i; }

// Ends any movement in progress too, since state goes to 0. An entry without a list is left
// untouched.
void free_walk_list(PeopleEntry* e) {
  if (e->walkListHandle == 0) return;
  fn_800E24B0(e->walkListHandle);
  KXmemFree(e->walkListHandle);
  e->walkList = 0;
  e->walkListHandle = 0;
  e->state = 0;
  e->walkListCapacity = 0;
  e->walkListCount = 0;
  e->subState = 0;
}

// VASK_PAUSE_LOG as "first-last": the game frames whose wander pauses are logged; any
// other value logs none.
struct PauseFrames {
  bool on = false;
  u32 first = 0, last = 0;
  // Both ends of the range are included.
  bool cover(u32 frame) const { return on && frame >= first && frame <= last; }
};

PauseFrames pause_frames() {
  PauseFrames f;
  const char* v = getenv("VASK_PAUSE_LOG");
  char tail = 0;
  unsigned first = 0, last = 0;
  // The digit test refuses the leading spaces and signs that %u accepts, and the extra %c catches
  // trailing text: "100-200" converts two items, "100-200x" three, which is refused.
  if (v != nullptr && v[0] >= '0' && v[0] <= '9' && sscanf(v, "%u-%u%c", &first, &last, &tail) == 2) {
    f.on = true, f.first = first, f.last = last;
  }
  return f;
}

// The timer loses 1 for every fn_800D37CC() frame steps, 0.02 a step at a rate of 50, and stops at
// 0, the value callers take as run out.
f32 count_down(f32 timer) {
  const f32 t = timer - f32(KXgetFrameStep()) / f32(fn_800D37CC());
  return t < 0.0f ? 0.0f : t;
}

}  // namespace

extern "C" {

// ---- Animation

void peopleStartAnimation(PeopleEntry* e, s32 anim, f32 frame, u32 loop) {
  void* m = e->modelHandle;
  e->walkTargetNode = anim;
  // A zero rate ends any blend that peopleUpdateMotion was advancing; otherwise it would go on
  // changing the blend factor of the new animation.
  e->walkAnimRate = 0.0f;
  if (m == nullptr) return;
  KXmodelSetAnimIndex(m, anim);
  KXmodelSetAnimFrame(m, frame);
  KXmodelSetAnimRate(m, 0.5f);
  // The texture animation gets the same index, frame and rate, to stay in step with the motion.
  KXmodelSetTexAnimIndex(m, anim);
  KXmodelSetTexAnimFrame(m, frame);
  KXmodelSetTexAnimRate(m, 0.5f);
  KXmodelSetAnimType(m, loop);
  KXmodelStartAnimation(m);
  KXmodelSetAnimType(m, loop);
}

// Returns 1 only when the animation is started. One already running keeps its frame and only takes
// the new loop type, so asking again each frame does not restart it.
u32 std051_characterSetAnimation(u32 group, u32 index, s32 anim, s32 frame, u32 loop) {
  if (anim < 0) return 0;
  PeopleEntry* e = with_model(group, index);
  if (e == nullptr) return 0;
  if (animation_runs(e->modelHandle, anim)) {
    KXmodelSetAnimType(e->modelHandle, loop);
    return 0;
  }
  peopleStartAnimation(e, anim, f32(frame), loop);
  return 1;
}
u32 peopleSetMotion(u32 group, u32 index, s32 anim, s32 frame, u32 loop) {
  return std051_characterSetAnimation(group, index, anim, frame, loop);
}
// Unlike std051_characterSetAnimation, this starts the animation afresh even if it is already
// running, and returns 0 either way.
u32 std154_characterPlayAnimation(u32 group, u32 index, s32 anim, s32 frame, u32 loop) {
  PeopleEntry* e = with_model(group, index);
  if (e == nullptr || anim < 0) return 0;
  peopleStartAnimation(e, anim, f32(frame), loop);
  return 0;
}

// Sets up a blend between two animations; peopleUpdateMotion moves it on. With 20 frames the
// factor grows by 0.05 for each frame step.
u32 fn_8018B558(u32 group, u32 index, s32 blendAnimation, s32 animation, u32 frames) {
  if (blendAnimation < 0 || animation < 0 || frames == 0) return 0;
  PeopleEntry* e = with_model(group, index);
  if (e == nullptr) return 0;
  void* m = e->modelHandle;
  e->walkTargetNode = animation;
  e->walkAnimRate = 1.0f / f32(frames);
  e->syncMotion = 0.0f;
  auto* km = static_cast<KXmodel*>(m);
  KXmodelSetAnimBlend(km, u32(blendAnimation), u32(animation));
  KXmodelSetAnimFrame(m, 0.0f);
  // The animations themselves stand still; only the blend factor advances.
  KXmodelSetAnimRate(m, 0.0f);
  KXmodelSetBlendFactor(km, 0.0f);
  KXmodelSetAnimType(m, 0);
  KXmodelStartAnimation(m);
  f32 count = 0.0f;
  KXmodelGetFrameCount(m, &count, nullptr);
  // With a frame count of 30, the frames handed over are 28.5 and 0.
  KXmodelSetBlendAnimFrameForce(km, count - 1.5f, 0.0f);
  return 1;
}

u32 peopleStopAnimation(u32 group, u32 index) {
  PeopleEntry* e = with_model(group, index);
  if (e == nullptr) return 0;
  KXmodelStopAnimation(e->modelHandle);
  return 1;
}

// Returns 0 when the motion is over or the character is gone, and 1 only when asked not to wait
// while it still runs. The entry is looked up each round because it can change while other threads
// run.
u32 peopleWaitSyncMotion(u32 group, u32 index, u32 wait) {
  for (;;) {
    PeopleEntry* e = with_model(group, index);
    if (e == nullptr || KXmodelHasAnimationEnded(e->modelHandle)) return 0;
    if (!wait) return 1;
    // A looping motion would not reach its end, so the wait is given up with a log line instead of
    // holding the thread.
    if (KXmodelGetAnimType(e->modelHandle) == 1) {
      KXlogWrite("[%s] people[%d,%d] ループモーションがおわるまでまとうとしました\n", "peopleWaitSyncMotion",
                 s32(group), s32(index));
      return 0;
    }
    _threadSwitch();
  }
}

u32 peopleWaitSyncMotionBlend(u32 group, u32 index, u32 wait) {
  for (;;) {
    PeopleEntry* e = with_model(group, index);
    // The exact comparison works because peopleUpdateMotion stores exactly 1 once the factor
    // passes the end.
    if (e == nullptr || e->syncMotion == 1.0f) return 0;
    if (!wait) return 1;
    if (KXmodelGetAnimType(e->modelHandle) == 1) {
      KXlogWrite("[%s] people[%d,%d] ループモーションがおわるまでまとうとしました\n", "peopleWaitSyncMotionBlend",
                 s32(group), s32(index));
      return 0;
    }
    _threadSwitch();
  }
}

// Looks up the animation for this kind in the character's record. motionIndex is stored first,
// even if the record, the model or the animation turns out to be missing.
void peopleSetMotionIndex(PeopleEntry* e, s32 kind) {
  e->motionIndex = kind;
  const u8* r = peopleInfoBiosGetPtr(e->scriptRef);
  if (r == nullptr || e->modelHandle == nullptr) return;
  s32 anim = -1;
  u32 loop = 0;
  fn_8018F4C8(r, u32(kind), &anim, &loop);
  if (anim < 0) return;
  // The running animation goes on from its present frame; only the loop type is updated.
  if (animation_runs(e->modelHandle, anim)) {
    KXmodelSetAnimType(e->modelHandle, loop);
    return;
  }
  peopleStartAnimation(e, anim, 0.0f, loop);
}
void peopleSetMotionSlot(PeopleEntry* e, s32 kind) { peopleSetMotionIndex(e, kind); }

// Advances a blend for any character, but chooses a motion from the amount only for those flagged
// as walking.
void peopleUpdateMotion(PeopleEntry* e, f32 amount) {
  if (e->modelHandle == nullptr) return;
  if (e->walkAnimRate != 0.0f) {
    // At a rate of 0.05 and a frame step of 2, the factor grows by 0.1 a call.
    const f32 v = f32(KXgetFrameStep()) * e->walkAnimRate + e->syncMotion;
    if (v > 1.0f) {
      e->syncMotion = 1.0f;
      e->walkAnimRate = 0.0f;
    } else {
      e->syncMotion = v;
    }
    KXmodelSetBlendFactor(static_cast<KXmodel*>(e->modelHandle), e->syncMotion);
  }
  if (!(e->flags & PEOPLE_WALKING)) return;
  // Walking at an amount of 1 gives kind 2, running at 2 gives kind 3, and anything below 0.4
  // gives the standing kind.
  const s32 kind = amount < 0.4f ? 1 : amount < 1.5f ? 2 : 3;
  if (kind == e->motionIndex) return;
  // Stored before the lookup, so a kind without an animation is not searched for again every
  // frame.
  e->motionIndex = kind;
  s32 anim = -1;
  u32 loop = 0;
  fn_8018F4C8(peopleInfoBiosGetPtr(e->scriptRef), u32(kind), &anim, &loop);
  if (anim >= 0) peopleSetMotion(e->groupId, e->index, anim, 0, loop);
}

// ---- Turning

f32 peopleUnwrapYaw(f32 current, f32 angle) { return truncf(current / kTwoPi) * kTwoPi + angle; }

u32 peopleStartTurn(u32 group, u32 index, f32 yaw, f32 speed) {
  PeopleEntry* e = with_model(group, index);
  if (e == nullptr) return 0;
  start_turn(e, yaw, speed);
  return 1;
}
u32 peopleTurnToPoint(u32 group, u32 index, f32 x, f32 y, f32 z, f32 speed) {
  PeopleEntry* e = with_model(group, index);
  if (e == nullptr) return 0;
  // The direction is worked out once, so a turn does not follow later movement.
  start_turn(e, yaw_to(*position(e), KXvec{x, y, z}), speed);
  return 1;
}
u32 std165_characterFaceCharacter(u32 group, u32 index, u32 targetGroup, u32 targetIndex, f32 speed) {
  PeopleEntry* e = with_model(group, index);
  // The target is fetched as a model resource, so it needs no people entry of its own.
  void* target = KXresGetResource(targetGroup, targetIndex);
  if (e == nullptr || target == nullptr) return 0;
  start_turn(e, yaw_to(*position(e), *KXmodelGetPositionPtr(target)), speed);
  return 1;
}
u32 std068_characterTurnToAngle(u32 group, u32 index, f32 degrees) {
  PeopleEntry* e = with_model(group, index);
  if (e == nullptr) return 0;
  // The angle is absolute, not relative to the present yaw, and the movement amount doubles as the
  // turning speed.
  start_turn(e, degrees * kDegToRad, e->moveSpeed);
  return 1;
}
u32 peopleStopTurn(u32 group, u32 index) {
  PeopleEntry* e = with_model(group, index);
  if (e == nullptr) return 0;
  e->turning = 0;
  // Later steps follow targetYaw, so it is set to where the model faces now.
  e->targetYaw = current_yaw(e);
  return 1;
}

// Carries out one frame of a turn. Characters led by the stick but not flagged as walking ease
// into the target; others turn at a constant rate. turning is cleared on arrival.
void peopleTurnUpdate(PeopleEntry* e) {
  if (!e->turning || e->modelHandle == nullptr) return;
  KXvec* rot = KXmodelGetRotationPtr(e->modelHandle);
  KXvec r = *rot;
  f32 cur = r.y;
  const u32 step = KXgetFrameStep();
  if ((e->flags & PEOPLE_STICK) && !(e->flags & PEOPLE_WALKING)) {
    const f32 tgt = e->targetYaw;
    // The limit is 1.05π, or 189 degrees. Beyond it the yaw moves by a whole turn, so the
    // character goes round the shorter way.
    if (cur - tgt > 3.2986722f) {
      cur -= kTwoPi;
    } else if (tgt - cur > 3.2986722f) {
      cur += kTwoPi;
    }
    const bool up = tgt > cur;
    // At a turnSpeed of 1 the divisor is 16, so a sixteenth of the remaining angle goes each step;
    // at 2 it is 6. turnSpeed has to stay below 2.6, where the divisor reaches zero.
    const f32 s = (tgt - cur) / ((2.6f - e->turnSpeed) * 10.0f);
    if (fabsf(s) > kDegToRad) {
      cur += f32(step) * s;
    } else {
      // At least one degree a step: easing alone would creep towards the target without reaching
      // it.
      cur += (up ? 1.0f : -1.0f) * kDegToRad * f32(step);
    }
    // Reaching or passing the target puts the yaw exactly on it, so the turn does not swing back.
    if (up ? cur >= tgt : cur <= tgt) {
      cur = tgt;
      e->turning = 0;
    }
  } else {
    f32 tgt = e->targetYaw;
    // The turn brings both angles into one turn of the circle a 2π at a time, as the
    // recordings expect of them; an angle that is no number, infinite or more than a
    // thousand turns away (a damaged restored room) would keep these loops going for good.
    if (!(fabsf(cur) <= kTurnYawLimit) || !(fabsf(tgt) <= kTurnYawLimit)) {
      KXlogWrite("[%s] people[%d,%d]: its yaw or its target is no angle to turn by; the turn ends\n",
                 "peopleTurnUpdate", s32(e->groupId), s32(e->index));
      e->turning = 0;
      return;
    }
    while (cur < 0.0f) cur += kTwoPi;
    while (cur >= kTwoPi) cur -= kTwoPi;
    while (tgt < 0.0f) tgt += kTwoPi;
    while (tgt >= kTwoPi) tgt -= kTwoPi;
    // The factor is π/20, so a turnSpeed of 1 means 9 degrees a step and a half turn takes 20
    // steps.
    const f32 s = 0.15707964f * e->turnSpeed;
    for (u32 i = 0; i < step; ++i) {
      f32 diff = tgt - cur;
      // Picks the shorter way round: from 6.0 to 0.5 the difference is -5.5, which becomes about
      // 0.783.
      if (fabsf(diff) >= kPi) diff += diff > 0.0f ? -kTwoPi : kTwoPi;
      if (s >= fabsf(diff)) {
        cur = tgt;
        e->turning = 0;
        break;
      }
      cur += diff > 0.0f ? s : -s;
    }
  }
  r.y = cur;
  *rot = r;
}

// ---- Speed and stepping

f32 peopleAmountFromSpeeds(f32 d, f32 walk, f32 run) {
  // The inverse scale puts walk at 1 and run at 2: with walk 1 and run 3, a length of 2 gives 1.5.
  // Testing run first means the division by run - walk is reached only when run is the larger.
  if (d >= run) return 2.0f;
  if (d >= walk) return run != 0.0f ? 1.0f + (d - walk) / (run - walk) : 0.0f;
  return walk != 0.0f ? d / walk : 0.0f;
}

// A curve in three straight pieces: 0 at rest, half of walk at 0.4, walk at 1 and run at 2. With
// walk 1 and run 3, an amount of 0.7 gives 0.75 and 1.5 gives 2. Nothing caps it above 2, so
// callers limit the amount where that matters.
f32 peopleSpeedFromAmount(f32 amount, f32 walk, f32 run) {
  if (amount <= 0.4f) return amount / 0.4f * (walk * 0.5f);
  if (amount <= 1.0f) return walk * 0.5f + (amount - 0.4f) / 0.6f * (walk - walk * 0.5f);
  return walk + (run - walk) * (amount - 1.0f);
}

u32 peopleSetWalkSpeed(u32 group, u32 index, f32 amount) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  // The value kept is an amount on the 0..2 scale, not a distance; peopleSpeedFromAmount converts
  // it at each step.
  e->moveSpeed = amount;
  return 1;
}

f32 peopleAmountFromMove(u32 group, u32 index, const KXvec* move) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0.0f;
  return peopleAmountFromSpeeds(vecMag(move), e->walkSpeed, e->runSpeed);
}

// Takes one step along targetYaw, which may differ from the way the model faces during a turn. It
// returns 0 only if the character or its model is missing; a blocked step still returns 1.
u32 peopleSetSpeedFromAmount(u32 group, u32 index, f32 amount) {
  PeopleEntry* e = with_model(group, index);
  if (e == nullptr) return 0;
  // At a rate of 50, each step gets a larger amount to make up for there being fewer of them.
  if (fn_800D37CC() == 50) amount *= 1.2f;
  const f32 d = peopleSpeedFromAmount(amount, e->walkSpeed, e->runSpeed);
  KXquat q;
  const KXvec axis{0.0f, 1.0f, 0.0f};
  fn_800E0718(&q, &axis, e->targetYaw);
  const KXvec ahead{0.0f, 0.0f, d};
  KXvec stepv;
  KXvecTransformQuat(&stepv, &q, &ahead);
  vecScale(&stepv, &stepv, f32(KXgetFrameStep()));
  KXvec next = *position(e);
  next.x += stepv.x;
  // The height is left alone; the commit sets it from the ground.
  next.z += stepv.z;
  const KXvec from = e->transform;
  return peopleMoveCommit(e, &next, &from);
}

// Moves by the offset's x and z as given, without scaling by the frame step. With face set, the
// model then turns towards the direction of the offset.
u32 peopleMoveByVector(u32 group, u32 index, const KXvec* offset, u32 face) {
  PeopleEntry* e = with_model(group, index);
  if (e == nullptr) return 0;
  KXvec next = *position(e);
  next.x += offset->x;
  next.z += offset->z;
  const KXvec from = e->transform;
  peopleMoveCommit(e, &next, &from);
  if (face) {
    e->turning = 1;
    e->turnSpeed = 1.0f;
    e->targetYaw = wrap_pi(atan2f(offset->x, offset->z));
  }
  return 1;
}

// Corrects the wanted position in a fixed order: other characters, walls, then ground. Only the
// model is written; transform is left to the caller, and several callers compare the two
// afterwards.
u32 peopleMoveCommit(PeopleEntry* e, const KXvec* positionIn, const KXvec* from) {
  void* m = e->modelHandle;
  if (m == nullptr) return 1;
  if (const u8* sw = static_cast<const u8*>(KXresGetResource(0, 2))) {
    // With the data's switch on and this bit set, the model goes straight to the wanted place,
    // with no collision or events.
    if (sw[1] != 0 && (fn_800F7BC4(1) & 0x200u) != 0) {
      KXmodelSetPosition(m, positionIn);
      return 1;
    }
  }
  // The event flag is not in this mask, so events are looked up only for characters that also have
  // one of these three.
  if (!(e->flags & (PEOPLE_WALLS | PEOPLE_GROUND | PEOPLE_HUMANS))) {
    KXmodelSetPosition(m, positionIn);
    return 1;
  }
  const KXvec fromRaised{from->x, from->y + 8.5f, from->z};
  const KXvec toRaised{positionIn->x, positionIn->y + 8.5f, positionIn->z};
  const u8* r = peopleInfoBiosGetPtr(e->scriptRef);
  const f32 radius = r != nullptr ? fn_8018F5E4(r) : 3.0f;
  KXvec c = toRaised;
  const Vec* vFrom = reinterpret_cast<const Vec*>(&fromRaised);
  KXfieldQueryTriangle events[4];
  // This first list comes from the wanted move; the second, below, comes from the move as walls
  // and characters have corrected it.
  if (e->flags & PEOPLE_EVENTS) {
    const u32 n = KXcolsys2ThruGetEventID(vFrom, reinterpret_cast<const Vec*>(&toRaised), radius, events);
    heroMoveSetEventList(2, events, n);
  }
  if ((e->flags & PEOPLE_HUMANS) && e->shadowId >= 0) {
    Vec out;
    // Only a result of 6 replaces the position. This comes before the wall sweep, so a correction
    // made here is still checked against the walls.
    if (KXcolsys2HumanCollision(u32(e->shadowId), reinterpret_cast<const Vec*>(from), reinterpret_cast<const Vec*>(&c),
                                &out) == 6) {
      memcpy(&c, &out, sizeof(c));
    }
  }
  if (e->flags & PEOPLE_WALLS) {
    Vec hit;
    if (colsysWallSweep(vFrom, reinterpret_cast<const Vec*>(&c), radius, &hit)) memcpy(&c, &hit, sizeof(c));
  }
  if (e->flags & PEOPLE_EVENTS) {
    const u32 n = colsysPassGetEventID(vFrom, reinterpret_cast<const Vec*>(&c), events);
    heroMoveSetEventList(1, events, n);
  }
  if (e->flags & PEOPLE_GROUND) {
    ColWalkHit hits[8];
    const u32 n = KXcolsys2WalkGetHeight(reinterpret_cast<const Vec*>(&c), hits);
    // Where there is no floor, the height becomes 0.
    if (n == 0) {
      c.y = 0.0f;
    } else if (n == 1) {
      c.y = hits[0].height;
    } else {
      bool found = false;
      f32 best = 0.0f, highest = hits[0].height;
      // n may be larger than the array, so the loop stops at 8 entries.
      for (u32 i = 0; i < n && i < 8; ++i) {
        const f32 h = hits[i].height;
        if (h > highest) highest = h;
        // Takes the highest floor less than 10 above the raised point. Starting from height 0 the
        // point is at 8.5, so of floors at 0, 15 and 30 the one at 15 wins and 30 counts as
        // overhead. With none in range, the highest floor found is used.
        if (h - c.y < 10.0f && (!found || h > best)) {
          best = h;
          found = true;
        }
      }
      c.y = found ? best : highest;
    }
  }
  KXmodelSetPosition(m, &c);
  return 1;
}

// ---- Scripted moves

u32 peopleWalkTo(u32 group, u32 index, u32 face, const KXvec* target) {
  PeopleEntry* e = with_model(group, index);
  if (e == nullptr) return 0;
  e->state = 1;
  e->moveTarget = *target;
  // This lets peopleUpdateMotion choose walking and running motions for the move.
  e->flags |= PEOPLE_WALKING;
  e->moveSpeed = 1.0f;
  e->stuckFrames = 0;
  start_turn(e, yaw_to(*position(e), *target), e->moveSpeed);
  // Clearing the flag leaves targetYaw in place, so the character still heads for the target, but
  // without turning to face it.
  if (!face) e->turning = 0;
  return 1;
}
u32 std061_characterMoveToPosition(u32 group, u32 index, u32 face, f32 x, f32 y, f32 z) {
  const KXvec t{x, y, z};
  return peopleWalkTo(group, index, face, &t);
}

// Walks to a point near another character, on the line between the two, 10 * dist from the target.
// The point is computed once and does not follow a target that moves.
u32 std177_characterMoveToCharacter(u32 group, u32 index, u32 targetGroup, u32 targetIndex, f32 dist, u32 face) {
  PeopleEntry* e = with_model(group, index);
  PeopleEntry* t = with_model(targetGroup, targetIndex);
  if (e == nullptr || t == nullptr) return 0;
  const KXvec P = *position(e), T = *position(t);
  KXvec D;
  KXvecSub(&D, &P, &T);
  const f32 len = vecMag(&D);
  if (len != 0.0f) {
    const f32 s = 10.0f * dist / len;
    // With dist 2 and 50 between them, s is 0.4 and the goal lies 20 from the target. At 1 or more
    // the character is already near enough, so it stops where it is.
    if (s < 1.0f) {
      KXvec goal;
      vecScale(&goal, &D, s);
      KXvecAdd(&goal, &goal, &T);
      return peopleWalkTo(group, index, face, &goal);
    }
  }
  e->state = 0;
  e->turning = 0;
  return 1;
}

// Returns 0 once both the move and the turn are over, 1 if asked not to wait while either goes on.
u32 peopleMoveCheck(u32 group, u32 index, u32 wait) {
  for (;;) {
    PeopleEntry* e = peopleFind(group, index);
    if (e == nullptr || (e->state == 0 && !e->turning)) return 0;
    // A hidden character with its flagId set ends the wait only; its state is left as it was.
    if (e->visible == 0 && e->flagId != 0 && !e->turning) {
      KXlogWrite("[%s]:  移動が終らないので強制的に終了しました\n", "peopleMoveCheck");
      return 0;
    }
    if (!wait) return 1;
    _threadSwitch();
  }
}

void peopleMoveToTarget(PeopleEntry* e) {
  if (e->modelHandle == nullptr) return;
  if (target_step(e) != 0) e->state = 0;
  const KXvec* p = position(e);
  if (fabsf(p->x - e->transform.x) < 0.0001f && fabsf(p->y - e->transform.y) < 0.0001f &&
      fabsf(p->z - e->transform.z) < 0.0001f) {
    // After more than 60 calls in a row without movement, the character is put straight on the
    // target, past any collision, so a script waiting for the move can go on.
    if (++e->stuckFrames > 60) {
      KXmodelSetPosition(e->modelHandle, &e->moveTarget);
      e->transform = e->moveTarget;
      e->state = 0;
      e->stuckFrames = 0;
    }
  } else {
    e->stuckFrames = 0;
  }
}

// ---- Walk lists

u32 peopleReserveWalkList(u32 group, u32 index, u32 count) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  // The entry keeps the capacity in 16 bits: a larger count would leave it smaller than
  // the block (or the block, its size wrapped, smaller than it), and the points added
  // would run past the block.
  if (count > 0xFFFFu) {
    KXlogWrite("peopleReserveWalkList: people[%d,%d] %d points are more than a walk list holds\n", s32(group),
               s32(index), s32(count));
    return 0;
  }
  // The old list goes only after the count is accepted, so a refused count keeps it; a failed
  // allocation does not.
  free_walk_list(e);
  const u16 h = _toolentryAlloc(count * 12u);
  void* p = h != 0 ? KXmemLock(h) : nullptr;
  if (p == nullptr) {
    // A block that was allocated but could not be locked is given back.
    if (h != 0) KXmemFree(h);
    return 0;
  }
  memset(p, 0, count * 12u);
  e->walkListHandle = h;
  e->walkList = kx_addr32(p, __FILE__, __LINE__);
  e->walkListCapacity = u16(count);
  e->walkListCount = 0;
  e->subState = 0;
  return 1;
}

u32 peopleAddWalkList(u32 group, u32 index, f32 x, f32 y, f32 z) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr || e->walkList == 0) return 0;
  if (e->walkListCount >= e->walkListCapacity) {
    KXlogWrite("peopleAddWalkList:  登録リストが多すぎます\n");
    return 0;
  }
  // While the list is being filled, walkListCount is the place of the next point.
  kx_ptr<KXvec>(e->walkList)[e->walkListCount++] = KXvec{x, y, z};
  return 1;
}

u32 peopleStartWalkList(u32 group, u32 index, u32 loop) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  // From here the same field is the walking cursor, and the list's length is its capacity. Points
  // should fill the reserved count before the start, since unfilled places hold zeros and are
  // walked to as well.
  e->walkListCount = 0;
  e->moveSpeed = 1.0f;
  e->subState = 1;
  e->state = loop ? 3 : 2;
  return 1;
}

// Releases the walk list and returns 1 even if there was none.
u32 std075_characterAllocPathAlt(u32 group, u32 index) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  free_walk_list(e);
  return 1;
}

// Walks the list with an even pace round its corners: an ordinary step shows how far the character
// gets this frame, and that length is then laid out along the path from transform.
void peopleMoveWalkList(PeopleEntry* e, u32) {
  if (e->modelHandle == nullptr || e->walkList == 0 || e->walkListCapacity == 0) return;
  if (e->subState == 1) {
    // A point added after the start moves the cursor, up to one past the last point.
    if (e->walkListCount >= e->walkListCapacity) e->walkListCount = 0;
    e->moveTarget = *walk_point(e, e->walkListCount);
    start_turn(e, wrap_pi(yaw_to(*position(e), e->moveTarget)), 1.0f);
    e->subState = 2;
  }
  if (e->subState != 2) return;
  if (!peopleSetSpeedFromAmount(e->groupId, e->index, e->moveSpeed)) return;
  // Measured after the commit, so a step shortened by a wall also shortens the progress along the
  // list.
  f32 travelled = distance(*position(e), e->transform);
  f32 seg = distance(e->moveTarget, e->transform);
  // At most one lap of the list a frame: a looping list whose points lie on one another
  // (or a step of no finite length) would never use the step up. What is left of the step
  // after the lap is not walked.
  for (u32 passed = 0; travelled > seg; ++passed) {
    if (passed == e->walkListCapacity) {
      travelled = seg;
      break;
    }
    // The passed corner becomes the new starting point. With 5 travelled, 3 to the corner and 10
    // to the next point, 2 are left, a fifth of the next segment.
    e->transform = e->moveTarget;
    if (++e->walkListCount >= e->walkListCapacity) {
      if (e->state == 3) {
        e->walkListCount = 0;
      } else {
        const KXvec last = *walk_point(e, e->walkListCapacity - 1u);
        // A list walked once ends exactly on its last point, without a collision check.
        KXmodelSetPosition(e->modelHandle, &last);
        e->transform = last;
        e->state = 0;
        return;
      }
    }
    e->moveTarget = *walk_point(e, e->walkListCount);
    start_turn(e, yaw_to(e->transform, e->moveTarget), 2.0f);
    travelled -= seg;
    seg = distance(e->moveTarget, e->transform);
  }
  KXvec along;
  KXvecSub(&along, &e->moveTarget, &e->transform);
  // A target already at the starting point has no length to divide by, so the character stays
  // there.
  vecScale(&along, &along, seg != 0.0f ? travelled / seg : 0.0f);
  KXvec p;
  KXvecAdd(&p, &e->transform, &along);
  const KXvec from = e->transform;
  peopleMoveCommit(e, &p, &from);
}

// ---- Wander and look around

u32 peopleStartWander(u32 group, u32 index, f32 radius) {
  PeopleEntry* e = with_model(group, index);
  if (e == nullptr) return 0;
  const KXvec p = *position(e);
  e->state = 4;
  e->subState = 0;
  // The present position becomes the centre that every later target is chosen around.
  e->collisionX = p.x, e->collisionY = p.y, e->collisionZ = p.z;
  e->wanderRadius = radius;
  // Here this field is the pause timer; at 0 the first target is chosen without a pause.
  e->animBlendFactor = 0.0f;
  e->waitBase = 5.0f;
  e->waitSpread = 3.0f;
  e->moveSpeed = 1.0f;
  return 1;
}

// Prepares looking around in place, with the caller's pause lengths instead of the fixed ones for
// wandering.
u32 fn_801839A0(u32 group, u32 index, f32 waitBase, f32 waitSpread) {
  PeopleEntry* e = with_model(group, index);
  if (e == nullptr) return 0;
  const KXvec p = *position(e);
  e->state = 5;
  e->subState = 0;
  e->collisionX = p.x, e->collisionY = p.y, e->collisionZ = p.z;
  e->animBlendFactor = 0.0f;
  e->waitBase = waitBase;
  e->waitSpread = waitSpread;
  e->moveSpeed = 1.0f;
  return 1;
}

// Cycles through three phases: 0 pauses, 1 picks a target, 2 walks to it. Each call handles one
// phase, so the call that finds the timer run out only moves on to phase 1.
void peopleMoveWander(PeopleEntry* e) {
  if (e->modelHandle == nullptr) return;
  static const PauseFrames entry_frames = pause_frames();
  if (e->subState != 0 && entry_frames.cover(pc_vi_heartbeat)) {
    OSReport("[pause] wander frame %u group %d index %d subState %u left %.4f\n", unsigned(pc_vi_heartbeat),
             s32(e->groupId), s32(e->index), unsigned(e->subState), double(e->animBlendFactor));
  }
  if (e->subState == 0) {
    if (e->animBlendFactor > 0.0f) {
      e->animBlendFactor = count_down(e->animBlendFactor);
      static const PauseFrames step_frames = pause_frames();
      if (step_frames.cover(pc_vi_heartbeat)) {
        OSReport("[pause] frame %u group %d index %d step %u rate %.1f left %.4f\n", unsigned(pc_vi_heartbeat),
                 s32(e->groupId), s32(e->index), unsigned(KXgetFrameStep()), double(fn_800D37CC()),
                 double(e->animBlendFactor));
      }
      return;
    }
    e->subState = 1;
    return;
  }
  if (e->subState == 1) {
    pc_field_pos_log(e, "dir");
    // The depth is raised only around the random draw; every raise needs its matching decrement.
    ++pc_field_depth;
    const f32 a = KXrandf() * 2.0f * kPi;
    --pc_field_depth;
    // Targets lie on the circle round the centre, not inside it: an angle of 0 puts the target a
    // full radius along +z.
    e->moveTarget =
        KXvec{e->collisionX + e->wanderRadius * sinf(a), e->collisionY, e->collisionZ + e->wanderRadius * cosf(a)};
    start_turn(e, wrap_pi(yaw_to(*position(e), e->moveTarget)), 1.0f);
    e->subState = 2;
    return;
  }
  if (e->subState != 2) return;
  const int result = target_step(e);
  if (result == 2) {
    start_turn(e, e->targetYaw + kPi, 1.0f);
  } else if (result == 1) {
    pc_field_pos_log(e, "pause");
    ++pc_field_depth;
    const f32 r = fn_800E0BA0();
    --pc_field_depth;
    // With a base of 5, a spread of 3 and a draw of 0.5, the pause is 6.5.
    e->animBlendFactor = r * e->waitSpread + e->waitBase;
    e->subState = 0;
  }
}

// Waits, turns to look roughly behind, and waits again, without leaving the spot.
void peopleLookAround(PeopleEntry* e) {
  if (e->modelHandle == nullptr) return;
  if (e->subState == 0) {
    if (e->animBlendFactor > 0.0f) {
      e->animBlendFactor = count_down(e->animBlendFactor);
    } else {
      e->subState = 1;
    }
    return;
  }
  if (e->subState == 1) {
    // A half turn plus a random share of a quarter turn: from a targetYaw of 0, a draw of 0.5
    // gives about 3.927.
    const f32 angle = f32(fmod(double(e->targetYaw + kPi + fn_800E0BA0() * (kPi / 2.0f)), kTwoPiD));
    start_turn(e, angle, 1.0f);
    e->subState = 2;
  }
  // Reached in the same call that starts the turn, so the pause runs while the character is still
  // turning.
  if (e->subState == 2) {
    e->animBlendFactor = fn_800E0BA0() * e->waitSpread + e->waitBase;
    e->subState = 0;
  }
}

// ---- Pauses

u32 std231_characterSetPathPaused(u32 group, u32 index, u32 pause) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  // With no movement to hold, the answer is 1 and nothing changes.
  if (e->state == 0) return 1;
  if (!pause) {
    e->talkLock = 0;
    return 0;
  }
  // The standing motion is set only when the lock is first taken, so a script may ask for the
  // pause every frame.
  if (!e->talkLock) {
    e->talkLock = 1;
    peopleSetMotionIndex(e, 1);
  }
  return 1;
}

u32 peopleTalkPause(u32 group, u32 index, u32 pause) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  if (pause) {
    // Pause and release have to alternate: a second pause would save the state of 0 that the first
    // one left. Only wandering and looking around are stopped; other movements keep their state.
    e->prevState = e->state;
    if (e->state == 4 || e->state == 5) e->state = 0;
  } else if (e->prevState == 4 || e->prevState == 5) {
    e->state = e->prevState;
    // Phase 0 with a timer of 1 gives a short wait, after which a new target or direction is
    // chosen and the old one is dropped.
    e->subState = 0;
    e->animBlendFactor = 1.0f;
  }
  return 1;
}

}  // extern "C"
